/*
 * Shows an import's report as a summary over a list of lines, and copies or saves it as text.
 * Lines travel as a count and a function that makes line i, so a long report costs text only for
 * rows that are asked for. Two such sources are kept: the model holds the lines on view, and
 * m_every holds those that Copy and Save write. ForList() builds both from a channel list, while
 * the string-list constructor uses the same lines for both.
 */
#include "dialogs/ChannelListReportDlg.h"

#include "common/QtPrompts.h"
#include "common/Relabel.h"
#include "config/AtomicFile.h"
#include "lists/ChannelListReport.h"

#include <QAbstractListModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace varo {

// The lines of a report as rows: a row's text is made when the view paints it.
class ReportLinesModel : public QAbstractListModel {
public:
    // The line source moves into the model, which keeps it and whatever its function has captured
    // for as long as the dialog lives.
    ReportLinesModel(ChannelListReportDlg::Lines lines, QObject* parent)
        : QAbstractListModel(parent), m_lines(std::move(lines))
    {}
    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A flat list: a valid parent is a row, and rows have no children.
        return parent.isValid() ? 0 : m_lines.count;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_lines.count) return {};
        // A line too long for the window is read whole in its tip.
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return m_lines.line(index.row());
        return {};
    }
    const ChannelListReportDlg::Lines& Lines() const { return m_lines; }

private:
    ChannelListReportDlg::Lines m_lines;
};

namespace {
ChannelListReportDlg::Lines FromList(const QStringList& lines)
{
    // The lambda holds its own copy of the list, so the caller's may go away; QStringList shares
    // its data, which keeps that copy cheap.
    return {int(lines.size()), [lines](int i) { return lines[i]; }};
}
ChannelListReportDlg::Lines FromReport(const std::shared_ptr<const ListReport>& report)
{
    // The shared pointer in the lambda keeps the report alive after ForList() has returned.
    return {int(report->size()), [report](int i) { return U8(report->Line(std::size_t(i))); }};
}
// Joins the lines in one of two ways. For "a" and "b", ended false gives "a\nb", with feeds only
// between the lines, and ended true gives "a\nb\n". No lines give an empty text either way.
QString Joined(const ChannelListReportDlg::Lines& lines, bool ended)
{
    QString text;
    for (int i = 0; i < lines.count; ++i) {
        if (i > 0 && !ended) text += QLatin1Char('\n');
        text += lines.line(i);
        if (ended) text += QLatin1Char('\n');
    }
    return text;
}
}  // namespace

std::unique_ptr<ChannelListReportDlg> ChannelListReportDlg::ForList(const ChannelList& list,
                                                                    const ListStoreResult& result,
                                                                    QWidget* parent, NameChooser chooseName)
{
    auto shown = std::make_shared<const ListReport>(list);
    // An empty report alone is not enough to stay silent: channels emptied or kept locked are told
    // in the summary, so the dialog then opens even with no lines.
    if (shown->size() == 0 && result.emptied == 0 && result.keptLocked == 0) return nullptr;
    auto every = std::make_shared<const ListReport>(list, ListReport::Every);
    return std::make_unique<ChannelListReportDlg>(LangText("IDS_LIST_REPORT"),
                                                  U8(ListSummaryText(list, result)), FromReport(shown),
                                                  FromReport(every), std::move(chooseName), parent);
}

// Blocks until the dialog is closed, so the list and the result need to live only as long as this
// call.
void ChannelListReportDlg::ShowIfAny(const ChannelList& list, const ListStoreResult& result, QWidget* parent,
                                     NameChooser chooseName)
{
    if (const std::unique_ptr<ChannelListReportDlg> dlg =
            ForList(list, result, parent, std::move(chooseName)))
        dlg->exec();
}

// Delegates with two separate sources over the same lines, so what is shown and what is saved
// agree.
ChannelListReportDlg::ChannelListReportDlg(const QString& title, const QString& summary,
                                           const QStringList& lines, NameChooser chooseName, QWidget* parent)
    : ChannelListReportDlg(title, summary, FromList(lines), FromList(lines), std::move(chooseName), parent)
{}

// The chooser is moved into m_chooseName before the body runs, so the body must test the member
// and not the emptied parameter.
ChannelListReportDlg::ChannelListReportDlg(const QString& title, const QString& summary, Lines shown,
                                           Lines every, NameChooser chooseName, QWidget* parent)
    : QDialog(parent), m_chooseName(std::move(chooseName)), m_every(std::move(every))
{
    setWindowTitle(title);
    m_summary = new QLabel(summary, this);
    m_summary->setWordWrap(true);
    // The dialog owns the model, as a view does not take ownership of the model set on it.
    m_model = new ReportLinesModel(std::move(shown), this);
    m_lines = new QListView(this);
    // Every row one line high: the view lays out 10^5 rows without making one.
    m_lines->setUniformItemSizes(true);
    m_lines->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lines->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_lines->setModel(m_model);
    m_lines->setMinimumSize(560, 220);
    // Ctrl+C copies the lines selected.
    auto* copySelected = new QAction(m_lines);
    copySelected->setShortcut(QKeySequence::Copy);
    // The shortcut works only while the list has the focus, so Ctrl+C in the saved note still
    // copies the text selected there.
    copySelected->setShortcutContext(Qt::WidgetShortcut);
    connect(copySelected, &QAction::triggered, this, [this] {
        QModelIndexList rows = m_lines->selectionModel()->selectedRows();
        // The selection comes in no promised order; sorting by index puts the copied lines in the
        // order of the report.
        std::sort(rows.begin(), rows.end());
        QStringList lines;
        for (const QModelIndex& i : rows)
            lines << i.data().toString();
        QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
    });
    m_lines->addAction(copySelected);
    m_saved = new QLabel(this);
    m_saved->setWordWrap(true);
    m_saved->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_saved->hide();
    m_copy = new QPushButton(LangText("IDS_LIST_COPY"), this);
    connect(m_copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(FullText()); });
    auto* row = new QHBoxLayout;
    row->addWidget(m_copy);
    // Without a chooser m_save stays null, so SaveButton() can return nullptr. OnSave() is
    // connected only here and can therefore call the chooser unchecked.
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

ChannelListReportDlg::~ChannelListReportDlg() = default;

QString ChannelListReportDlg::Summary() const
{
    return m_summary->text();
}
// Reads the model's lines, while FullText() reads m_every; the two can differ in number.
QString ChannelListReportDlg::ReportText() const
{
    return Joined(m_model->Lines(), false);
}

// Makes every line anew at each call, so a long report takes its full cost here and not when the
// dialog opens.
QString ChannelListReportDlg::FullText() const
{
    return Summary() + QLatin1Char('\n') + Joined(m_every, true);
}

// An empty name means the user cancelled, and nothing changes. A failed write leaves the note of
// an earlier save as it was, since the note is set only after success.
void ChannelListReportDlg::OnSave()
{
    const QString path = m_chooseName(this);
    if (path.isEmpty()) return;
    const QByteArray text = FullText().toUtf8();
    std::string error;
    // The writer refuses the backup folder as every writer but the backups' does.
    if (!WriteFileAtomic(U8(path), reinterpret_cast<const uint8_t*>(text.constData()),
                         std::size_t(text.size()), error)) {
        QtPrompts(this).Notify("IDS_ERROR", "", PromptIcon::Error, error);
        return;
    }
    m_saved->setText(LangText("IDS_LIST_REPORT_SAVED").arg(path));
    m_saved->show();
}

}  // namespace varo
