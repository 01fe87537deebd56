/*
 * Ties two frequency edits, a mode list and the channel table to the document's image. Both edits
 * commit when they lose the focus, each inside an UndoStep, and after a channel is written the
 * model is told to show it again. The table's delegate calls back into the page to open, commit
 * and hide one shared cell editor: m_editRow carries the channel from opening to commit, and
 * m_committing keeps the focus loss of a closing editor from committing again. ReloadFromDocument
 * fills all of this from the image and the language texts, and the constructor ends with it.
 */
#include "pages/FmPage.h"

#include "common/Accelerators.h"
#include "common/CommandIds.h"
#include "common/Relabel.h"
#include "config/Lang.h"
#include "document/VaroDoc.h"
#include "image/Codecs.h"
#include "pages/CellEditors.h"
#include "pages/ChannelTable.h"
#include "pages/FilterBar.h"
#include "pages/FmTable.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace varo {

namespace {
// An explicit hide outlasts the showing of the parent, so these controls do not appear together
// with the page.
void HideControl(QWidget* w)
{
    w->setVisible(false);
    w->setEnabled(false);
}
}  // namespace

CFmPage::CFmPage(CVaroDoc& doc, QWidget* parent) : PageBase(doc, DialogId, parent)
{
    auto* freqLabel = new QLabel(QStringLiteral("收音机频率"), this);
    SetCtrlId(freqLabel, IDC_FREQ_LABEL);
    m_freqEdit = new CCellFreqEdit(this);
    SetCtrlId(m_freqEdit, IDC_FREQ_EDIT);
    // Escape brings back the frequency shown when editing began.
    m_freqEdit->SetRememberOnFocusIn(true);
    freqLabel->setBuddy(m_freqEdit);
    auto* modeLabel = new QLabel(QStringLiteral("FM工作方式"), this);
    SetCtrlId(modeLabel, IDC_WORK_MODE_LABEL);
    m_workMode = new QComboBox(this);
    SetCtrlId(m_workMode, IDC_WORK_MODE_LIST);
    m_workMode->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    modeLabel->setBuddy(m_workMode);

    auto* fields = new QGridLayout;
    fields->addWidget(freqLabel, 0, 0);
    fields->addWidget(m_freqEdit, 0, 1);
    fields->addWidget(modeLabel, 1, 0);
    fields->addWidget(m_workMode, 1, 1);
    fields->setColumnStretch(2, 1);

    m_model = new FmTableModel(m_doc, this);
    m_table = new FmTable(this);
    SetCtrlId(m_table, IDC_GRID);
    m_table->SetTableModel(m_model);
    // The cast relies on FmTable's constructor, which installs a ChannelCellDelegate as its item
    // delegate.
    m_delegate = static_cast<ChannelCellDelegate*>(m_table->itemDelegate());
    // The editor lives on the table's viewport so that it moves with a scrolled cell.
    m_cellEdit = new CCellFreqEdit(m_table->viewport());
    SetCtrlId(m_cellEdit, IDC_CELL_EDIT);
    m_cellEdit->SetFocusTarget(m_table);
    m_cellEdit->HideEditor();
    // The three callbacks capture the page, so the destructor has to clear them before the page's
    // children are destroyed.
    m_delegate->m_open = [this](const QModelIndex& index, const QRect& rect) {
        return OpenCellEditor(index, rect);
    };
    m_delegate->m_commit = [this](QWidget*, QStyledItemDelegate::EndEditHint hint) { CommitChannel(hint); };
    m_delegate->m_hide = [this](QWidget*) { m_cellEdit->HideEditor(); };

    // Kept from the page's template; nothing shows or uses them.
    m_hiddenCellList = new CCellComboBox(this);
    SetCtrlId(m_hiddenCellList, IDC_HIDDEN_CELL_LIST);
    m_hiddenFreqList = new QComboBox(this);
    SetCtrlId(m_hiddenFreqList, IDC_HIDDEN_FREQ_LIST);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetCtrlId(ok, 1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetCtrlId(cancel, 2);
    for (QWidget* w : {static_cast<QWidget*>(m_hiddenCellList), static_cast<QWidget*>(m_hiddenFreqList),
                       static_cast<QWidget*>(ok), static_cast<QWidget*>(cancel)})
        HideControl(w);

    // The fields, the filter and the list as one column centred in the page; the list
    // grows with the window's height.
    m_filterBar = new FilterBar(this);
    auto* column = new QVBoxLayout;
    column->addLayout(fields);
    column->addWidget(m_filterBar);
    column->addWidget(m_table, 1);
    auto* main = new QHBoxLayout(this);
    main->addStretch(1);
    main->addLayout(column);
    main->addStretch(1);
    connect(m_filterBar, &FilterBar::TextChanged, this, &CFmPage::ApplyFilter);
    connect(m_filterBar, &FilterBar::Closed, this, [this] { m_table->setFocus(Qt::OtherFocusReason); });

    connect(m_freqEdit, &CCellFreqEdit::FocusLost, this, &CFmPage::CommitFrequency);
    connect(m_cellEdit, &CCellFreqEdit::FocusLost, this, [this] { CommitChannel(); });
    // The activated signal comes only from a choice by the user, so the setCurrentIndex in
    // ReloadFromDocument neither writes to the image nor opens an undo step.
    connect(m_workMode, &QComboBox::activated, this, [this](int pos) {
        UndoStep step(m_doc, ResourceStepName(IDC_WORK_MODE_LABEL));
        m_doc.SettingsBlock().SetRadiogramWorkMode(pos != 0 ? 1 : 0);
        m_doc.SetModifiedFlag();
    });
    RouteKeysToAccelerators(this);
    // Comes last because it uses the model, the table, the edits, the lists and the filter bar,
    // which must all exist by then.
    ReloadFromDocument();
}

CFmPage::~CFmPage()
{
    // A focus loss while the children go must not reach a page that is half gone.
    m_delegate->m_open = nullptr;
    m_delegate->m_commit = nullptr;
    m_delegate->m_hide = nullptr;
    m_freqEdit->disconnect(this);
    m_cellEdit->disconnect(this);
}

void CFmPage::FillHiddenLists()
{
    // Room for the values 0 to FmMaxValue, which are FmMaxValue + 1 texts, and for the "OFF" added
    // below. A value counts tenths from 65: 0 gives "65M0", and 123 gives 123 / 10 + 65 = 77 and
    // 123 % 10 = 3, so "77M3".
    QStringList texts;
    texts.reserve(FmMaxValue + 2);
    for (int v = 0; v <= FmMaxValue; ++v)
        texts.append(QString::asprintf("%dM%d", v / 10 + 65, v % 10));
    // Filled before "OFF" is appended, so only the cell list offers that entry.
    FillList(m_hiddenFreqList, texts);
    texts.append(QStringLiteral("OFF"));
    FillList(m_hiddenCellList, texts);
    m_hiddenFreqList->setCurrentIndex(FmValue(m_doc.Image(), FmFrequencyBase, 1));
}

void CFmPage::ReloadFromDocument()
{
    // The open editor goes first and its text is dropped: it belongs to the state before the
    // reload, and a later focus loss would write it over the image now being shown.
    CloseCellEditorWithoutCommit();
    RelabelDialog(this, DialogId);
    m_model->Reload();
    SetSpokenName(m_table, LangText("IDS_A11Y_FM_TABLE"));
    m_table->ApplyHeadings();
    FillHiddenLists();
    // The current frequency is read like a list with a single entry at FmFrequencyBase, hence the
    // index 1.
    m_freqEdit->setText(U8(FmValueToText(FmValue(m_doc.Image(), FmFrequencyBase, 1))));
    // Editing may already have begun (the edit kept the focus across the reload).
    m_freqEdit->SetRememberedText(m_freqEdit->text());
    FillOptionList(m_workMode, "RadiogramWorkMode");
    const int mode = m_doc.SettingsBlock().RadiogramWorkMode();
    // The image may hold a mode the list has no entry for; then nothing is selected. With two
    // entries, mode 1 selects the second, while mode 5 gives -1.
    m_workMode->setCurrentIndex(mode < m_workMode->count() ? mode : -1);
    m_filterBar->Relabel();
    // Has to follow the model's reload: the frequencies may be different now, so the same filter
    // text can find other channels.
    ApplyFilter();
}

void CFmPage::ApplyFilter()
{
    const int shown = m_table->SetFilterText(m_filterBar->Text());
    m_filterBar->SetCount(LangText("IDS_FILTER_COUNT").arg(shown).arg(FmChannelCount));
}

bool CFmPage::OnEditCommand(int id)
{
    // False tells the caller that the page did not handle the command.
    if (id != ID_EDIT_FIND) return false;
    m_filterBar->Open();
    return true;
}

void CFmPage::CommitFrequency()
{
    // Escape has put back the text shown when editing began: nothing to store.
    if (m_freqEdit->TakeEscaped()) return;
    UndoStep step(m_doc, LangStepName("IDS_STEP_FM_FREQ"));
    // The text is turned into a value and back, so the field shows how the stored value reads and
    // not what was typed. The step is declared before the write and lives to the end of the
    // function, so it spans the change.
    const int v = FmTextToValue(U8(m_freqEdit->text()));
    m_freqEdit->setText(U8(FmValueToText(v)));
    SetFmValue(m_doc.Image(), FmFrequencyBase, 1, v);
    m_doc.SetModifiedFlag();
}

QWidget* CFmPage::OpenCellEditor(const QModelIndex& index, const QRect& rect)
{
    // CommitChannel stores into this channel and not into the table's current one, which may have
    // moved on by the time the editor loses the focus.
    m_editRow = FmTableModel::ChannelOf(index);
    SetSpokenName(m_cellEdit, m_model->CellName(m_editRow));
    m_cellEdit->ShowOverCell(rect, m_model->CellText(m_editRow));
    return m_cellEdit;
}

void CFmPage::CommitChannel(QStyledItemDelegate::EndEditHint hint)
{
    if (m_committing) return;
    m_committing = true;
    // A copy, because Finish may open the next channel's editor, and OpenCellEditor then
    // overwrites m_editRow while this commit is still running.
    const int n = m_editRow;
    {
        // The inner block ends the undo step right after the write, before the next editor can
        // open.
        UndoStep step(m_doc, LangStepName("IDS_STEP_FM_CHANNEL", {FixedStepName(std::to_string(n))}));
        SetFmValue(m_doc.Image(), FmChannelBase, n, FmTextToValue(U8(m_cellEdit->text())));
        m_doc.SetModifiedFlag();
    }
    m_model->RefreshChannel(n);
    // The view hides the editor and, by hint, opens the next channel's.
    if (m_table->IsEditorActive())
        m_delegate->Finish(m_cellEdit, hint);
    else
        m_cellEdit->HideEditor();
    m_committing = false;
}

void CFmPage::CloseCellEditorWithoutCommit()
{
    // A reload that arrives in the middle of a commit leaves the editor alone; the commit closes
    // it itself.
    if (!m_table->IsEditorActive() || m_committing) return;
    // With the flag set, the focus loss caused by closing makes CommitChannel return at once,
    // which is what discards the text.
    m_committing = true;
    m_delegate->Finish(m_cellEdit);
    m_committing = false;
}

}  // namespace varo
