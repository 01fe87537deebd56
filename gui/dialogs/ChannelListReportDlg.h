#pragma once
// What a channel-list import stored, left out and changed: the summary line and one
// line per row of the report, shown through a model that makes only the lines in
// view (a list of 10^5 rows left out has as many), selectable so they can be copied,
// and saved whole as a text file. A configuration's import shows its problems and
// notes in the same dialog.
#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

class QLabel;
class QListView;
class QPushButton;

namespace varo {

struct ChannelList;
struct ListStoreResult;
class ReportLinesModel;

class ChannelListReportDlg : public QDialog {
    Q_OBJECT
public:
    // Save… asks this for the name of the text file, over the dialog ("" when the
    // user cancelled). Without one the dialog offers no Save….
    using NameChooser = std::function<QString(QWidget* dialog)>;
    // Lines made when asked for: how many, and line i of them.
    struct Lines {
        int count = 0;
        std::function<QString(int)> line;
    };

    // A report given as its title, summary and lines.
    ChannelListReportDlg(const QString& title, const QString& summary, const QStringList& lines,
                         NameChooser chooseName = {}, QWidget* parent = nullptr);
    // A report whose lines shown (shown) may be fewer than those Copy and Save… write (every).
    ChannelListReportDlg(const QString& title, const QString& summary, Lines shown, Lines every,
                         NameChooser chooseName = {}, QWidget* parent = nullptr);
    ~ChannelListReportDlg() override;
    // The report of list as it was stored (result) when it has a line (a row left out
    // or changed, or the counting from 0) or channels were emptied or kept locked; a
    // list stored whole over nothing needs none (nullptr). The list must outlive it.
    static std::unique_ptr<ChannelListReportDlg> ForList(const ChannelList& list,
                                                         const ListStoreResult& result, QWidget* parent,
                                                         NameChooser chooseName = {});
    // The same, shown modally.
    static void ShowIfAny(const ChannelList& list, const ListStoreResult& result, QWidget* parent,
                          NameChooser chooseName = {});

    QString Summary() const;
    // The lines shown, joined by line feeds.
    QString ReportText() const;
    // What Copy puts on the clipboard and Save… writes: the summary line, then every
    // line, each ended by a line feed.
    QString FullText() const;
    QPushButton* CopyButton() const { return m_copy; }
    QPushButton* SaveButton() const { return m_save; }
    QListView* LinesView() const { return m_lines; }
    // Where the report was saved last; empty before.
    QLabel* SavedNote() const { return m_saved; }

private:
    // Save…: the name from the chooser, the text written whole or not at all; a
    // failure (the backup folder, a folder that cannot be written) is shown with
    // the path and the reason, and the dialog stays.
    void OnSave();

    NameChooser m_chooseName;
    Lines m_every;
    ReportLinesModel* m_model = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_save = nullptr;
    QLabel* m_summary = nullptr;
    QListView* m_lines = nullptr;
    QLabel* m_saved = nullptr;
};

}  // namespace varo
