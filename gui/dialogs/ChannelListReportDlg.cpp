#include "dialogs/ChannelListReportDlg.h"

#include "common/QtPrompts.h"
#include "common/Relabel.h"
#include "config/AtomicFile.h"
#include "lists/ChannelListReport.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace varo {

namespace {
QStringList Lines(const std::vector<std::string>& report) {
    QStringList lines;
    lines.reserve(int(report.size()));
    for (const std::string& line : report)
        lines << U8(line);
    return lines;
}
}  // namespace

void ChannelListReportDlg::ShowIfAny(const ChannelList& list, const ListStoreResult& result, QWidget* parent,
                                     NameChooser chooseName) {
    // The lines are made once: a list of many rows left out has as many.
    const std::vector<std::string> report = ListReportLines(list);
    if (report.empty() && result.emptied == 0 && result.keptLocked == 0)
        return;
    ChannelListReportDlg dlg(LangText("IDS_LIST_REPORT"), U8(ListSummaryText(list, result)), Lines(report),
                             std::move(chooseName), parent);
    dlg.exec();
}

ChannelListReportDlg::ChannelListReportDlg(const QString& title, const QString& summary, const QStringList& lines,
                                           NameChooser chooseName, QWidget* parent)
    : QDialog(parent), m_chooseName(std::move(chooseName)), m_report(lines.join(QLatin1Char('\n'))) {
    setWindowTitle(title);
    m_summary = new QLabel(summary, this);
    m_summary->setWordWrap(true);
    m_lines = new QPlainTextEdit(this);
    m_lines->setReadOnly(true);
    // Long lines wrap: a report is read, not scrolled sideways.
    m_lines->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_lines->setPlainText(m_report);
    m_lines->setMinimumSize(560, 220);
    m_saved = new QLabel(this);
    m_saved->setWordWrap(true);
    m_saved->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_saved->hide();
    m_copy = new QPushButton(LangText("IDS_LIST_COPY"), this);
    connect(m_copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(FullText()); });
    auto* row = new QHBoxLayout;
    row->addWidget(m_copy);
    if (m_chooseName) {
        m_save = new QPushButton(LangText("IDS_LIST_SAVE"), this);
        connect(m_save, &QPushButton::clicked, this, &ChannelListReportDlg::OnSave);
        row->addWidget(m_save);
    }
    row->addStretch(1);
    auto* close = new QPushButton(LangText("IDS_LIST_CLOSE"), this);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_lines, 1);
    layout->addWidget(m_saved);
    layout->addLayout(row);
    LabelControls(this);  // the report's lines are named by the summary above them
    close->setFocus();
}

QString ChannelListReportDlg::Summary() const { return m_summary->text(); }
QString ChannelListReportDlg::ReportText() const { return m_report; }

QString ChannelListReportDlg::FullText() const {
    return Summary() + QLatin1Char('\n') + (m_report.isEmpty() ? QString() : m_report + QLatin1Char('\n'));
}

void ChannelListReportDlg::OnSave() {
    const QString path = m_chooseName(this);
    if (path.isEmpty())
        return;
    const QByteArray text = FullText().toUtf8();
    std::string error;
    // The writer refuses the backup folder as every writer but the backups' does.
    if (!WriteFileAtomic(U8(path), reinterpret_cast<const uint8_t*>(text.constData()), std::size_t(text.size()),
                         error)) {
        QtPrompts(this).Notify("IDS_ERROR", "", PromptIcon::Error, error);
        return;
    }
    m_saved->setText(LangText("IDS_LIST_REPORT_SAVED").arg(path));
    m_saved->show();
}

}  // namespace varo
