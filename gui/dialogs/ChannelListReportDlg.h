#pragma once
// What a channel-list import stored, left out and changed: the summary line and one
// line per row of the report, read-only and selectable so it can be copied.
#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;

namespace varo {

class ChannelListReportDlg : public QDialog {
    Q_OBJECT
public:
    ChannelListReportDlg(const QString& summary, const QStringList& lines, QWidget* parent = nullptr);

    QString Summary() const;
    QString ReportText() const;

private:
    QLabel* m_summary = nullptr;
    QPlainTextEdit* m_lines = nullptr;
};

}  // namespace varo
