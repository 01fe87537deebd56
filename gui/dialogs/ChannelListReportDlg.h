#pragma once
// What a channel-list import stored, left out and changed: the summary line and one
// line per row of the report, read-only and selectable so it can be copied or saved
// as a text file. A configuration's import shows its problems and notes in the same
// dialog.
#include <QDialog>
#include <QStringList>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace varo {

struct ChannelList;
struct ListStoreResult;

class ChannelListReportDlg : public QDialog {
    Q_OBJECT
public:
    // Save… asks this for the name of the text file, over the dialog ("" when the
    // user cancelled). Without one the dialog offers no Save….
    using NameChooser = std::function<QString(QWidget* dialog)>;

    // A report given as its title, summary and lines.
    ChannelListReportDlg(const QString& title, const QString& summary, const QStringList& lines,
                         NameChooser chooseName = {}, QWidget* parent = nullptr);
    // Shows the report of list as it was stored (result) modally when it has a line
    // (a row left out or changed, or the counting from 0) or channels were emptied
    // or kept locked; a list stored whole over nothing needs none.
    static void ShowIfAny(const ChannelList& list, const ListStoreResult& result, QWidget* parent,
                          NameChooser chooseName = {});

    QString Summary() const;
    // The lines as given, joined by line feeds.
    QString ReportText() const;
    // What Copy puts on the clipboard and Save… writes: the summary line, then the
    // lines, each ended by a line feed.
    QString FullText() const;
    QPushButton* CopyButton() const { return m_copy; }
    QPushButton* SaveButton() const { return m_save; }
    QPlainTextEdit* LinesView() const { return m_lines; }
    // Where the report was saved last; empty before.
    QLabel* SavedNote() const { return m_saved; }

private:
    // Save…: the name from the chooser, the text written whole or not at all; a
    // failure (the backup folder, a folder that cannot be written) is shown with
    // the path and the reason, and the dialog stays.
    void OnSave();

    NameChooser m_chooseName;
    QString m_report;  // as given, not as the view shows it
    QPushButton* m_copy = nullptr;
    QPushButton* m_save = nullptr;
    QLabel* m_summary = nullptr;
    QPlainTextEdit* m_lines = nullptr;
    QLabel* m_saved = nullptr;
};

}  // namespace varo
