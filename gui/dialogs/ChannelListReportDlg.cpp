#include "dialogs/ChannelListReportDlg.h"

#include "common/Relabel.h"
#include "image/ChannelListReport.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace varo {

void ChannelListReportDlg::ShowIfAny(const ChannelList& list, const ListStoreResult& result, QWidget* parent) {
    if (ListReportLines(list).empty() && result.emptied == 0 && result.keptLocked == 0)
        return;
    ChannelListReportDlg dlg(list, result, parent);
    dlg.exec();
}

namespace {
QStringList Lines(const ChannelList& list) {
    QStringList lines;
    for (const std::string& line : ListReportLines(list))
        lines << U8(line);
    return lines;
}
}  // namespace

ChannelListReportDlg::ChannelListReportDlg(const ChannelList& list, const ListStoreResult& result, QWidget* parent)
    : ChannelListReportDlg(LangText("IDS_LIST_REPORT"), U8(ListSummaryText(list, result)), Lines(list), parent) {}

ChannelListReportDlg::ChannelListReportDlg(const QString& title, const QString& summary, const QStringList& lines,
                                           QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    m_summary = new QLabel(summary, this);
    m_summary->setWordWrap(true);
    m_lines = new QPlainTextEdit(this);
    m_lines->setReadOnly(true);
    // Long lines wrap: a report is read, not scrolled sideways.
    m_lines->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_lines->setPlainText(lines.join(QLatin1Char('\n')));
    m_lines->setMinimumSize(560, 220);
    m_copy = new QPushButton(LangText("IDS_LIST_COPY"), this);
    connect(m_copy, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(Summary() + QLatin1Char('\n') + ReportText() + QLatin1Char('\n')); });
    auto* close = new QPushButton(LangText("IDS_LIST_CLOSE"), this);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addWidget(m_copy);
    row->addStretch(1);
    row->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_lines, 1);
    layout->addLayout(row);
}

QString ChannelListReportDlg::Summary() const { return m_summary->text(); }
QString ChannelListReportDlg::ReportText() const { return m_lines->toPlainText(); }

}  // namespace varo
