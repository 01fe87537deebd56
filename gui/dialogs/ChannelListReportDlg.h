#pragma once
// What a channel-list import stored, left out and changed: the summary line and one
// line per row of the report, read-only and selectable so it can be copied. A
// configuration's import shows its problems and notes in the same dialog.
#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace varo {

struct ChannelList;
struct ListStoreResult;

class ChannelListReportDlg : public QDialog {
    Q_OBJECT
public:
    // The report of list as it was stored (result).
    ChannelListReportDlg(const ChannelList& list, const ListStoreResult& result, QWidget* parent = nullptr);
    // A report given as its title, summary and lines.
    ChannelListReportDlg(const QString& title, const QString& summary, const QStringList& lines,
                         QWidget* parent = nullptr);
    // Shows the report modally when it has a line (a row left out or changed, or the
    // counting from 0) or channels were emptied or kept locked; a list stored whole
    // over nothing needs none.
    static void ShowIfAny(const ChannelList& list, const ListStoreResult& result, QWidget* parent);

    QString Summary() const;
    QString ReportText() const;
    QPushButton* CopyButton() const { return m_copy; }
    QPlainTextEdit* LinesView() const { return m_lines; }

private:
    QPushButton* m_copy = nullptr;
    QLabel* m_summary = nullptr;
    QPlainTextEdit* m_lines = nullptr;
};

}  // namespace varo
