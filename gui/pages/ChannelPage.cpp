/*
 * Runs the channel page: a table of the document's channels and a few editors shared by its cells.
 * Opening an editor records its cell in m_editRow and m_editCol; a key or a focus loss then leads
 * to a commit method, which works between BeginCommit and EndCommit so that one edit is stored
 * once. Row commands from menus and keys meet in OnEditCommand, which deals with an open editor,
 * asks CanRun and calls the method that does the work. After channels change, ShowChangedChannels
 * brings the table and the count up to date.
 */
#include "pages/ChannelPage.h"

#include "channels/BulkEdit.h"
#include "channels/ChannelCommit.h"
#include "channels/ChannelEdit.h"
#include "channels/ChannelRows.h"
#include "common/Accelerators.h"
#include "common/CommandIds.h"
#include "common/Contrast.h"
#include "common/QtPrompts.h"
#include "common/Relabel.h"
#include "config/Lang.h"
#include "config/ProgramSettings.h"
#include "config/ViewSettings.h"
#include "document/DocumentChanges.h"
#include "document/UndoHistory.h"
#include "document/VaroDoc.h"
#include "image/Codecs.h"
#include "lists/ChannelList.h"
#include "lists/ChannelListReport.h"
#include "pages/CellEditors.h"
#include "pages/ChannelFilterModel.h"
#include "pages/ChannelTable.h"
#include "pages/FilterBar.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>
#include <cstring>

namespace varo {

namespace {
constexpr int AdjustTipMilliseconds = 8000;

// The notice under a cell: a window of its own that the user reads, never one that
// is used. It takes no click, key or focus (a click where it lies reaches the cell
// below), and the next click, key or wheel turn anywhere in the program closes it.
class CellNotice : public QLabel {
public:
    explicit CellNotice(QWidget* parent)
        : QLabel(parent, Qt::ToolTip | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    // From the next turn of the event loop: the click or key that committed the
    // value (a press elsewhere moves the focus before the press is delivered) is
    // not the next one.
    void showEvent(QShowEvent* e) override
    {
        QTimer::singleShot(0, this, [this] {
            // The notice may have been hidden again before this timer fires. Installing the filter
            // then would leave it on the application, because hideEvent, which removes it, has
            // already run.
            if (isVisible()) qApp->installEventFilter(this);
        });
        QLabel::showEvent(e);
    }
    void hideEvent(QHideEvent* e) override
    {
        qApp->removeEventFilter(this);
        QLabel::hideEvent(e);
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            hide();  // and the event goes on where it was going
            break;
        default: break;
        }
        return QLabel::eventFilter(watched, e);
    }
};

// A column named in a step, in words (the headings are abbreviated), as the
// comparison names the field.
StepName FieldStepName(int col)
{
    switch (col) {
    case CChannelPage::ColRxFreq: return LangStepName("IDS_CMP_RXFREQ");
    case CChannelPage::ColRxTone: return LangStepName("IDS_CMP_RXTONE");
    case CChannelPage::ColTxFreq: return LangStepName("IDS_CMP_TXFREQ");
    case CChannelPage::ColTxTone: return LangStepName("IDS_CMP_TXTONE");
    case CChannelPage::ColPower: return LangStepName("IDS_CMP_POWER");
    case CChannelPage::ColBcl: return LangStepName("IDS_CMP_BCL");
    case CChannelPage::ColNarrow: return LangStepName("IDS_CMP_BANDWIDTH");
    case CChannelPage::ColScanAdd: return LangStepName("IDS_CMP_SCANADD");
    case CChannelPage::ColReverse: return LangStepName("IDS_CMP_FREQREVERSE");
    case CChannelPage::ColPttId: return LangStepName("IDS_CMP_CHPTTID");
    case CChannelPage::ColCompander: return LangStepName("IDS_CMP_COMPANDER");
    default: return LangStepName("IDS_CMP_NAME");
    }
}

// "Channel 5 receive frequency"
StepName CellStepName(int n, int col)
{
    return LangStepName("IDS_STEP_CHANNEL", {FixedStepName(std::to_string(n)), FieldStepName(col)});
}

// Gives the field behind a column. The two frequencies and the name are not plain fields: for them
// the result is false and field is left unset, so callers must test the result before they read
// it. Fill down uses the same test to decide whether a column can be filled.
bool FieldOfColumn(int col, ChannelField& field)
{
    switch (col) {
    case CChannelPage::ColRxTone: field = ChannelField::RxTone; return true;
    case CChannelPage::ColTxTone: field = ChannelField::TxTone; return true;
    case CChannelPage::ColPower: field = ChannelField::Power; return true;
    case CChannelPage::ColBcl: field = ChannelField::Bcl; return true;
    case CChannelPage::ColNarrow: field = ChannelField::Narrow; return true;
    case CChannelPage::ColScanAdd: field = ChannelField::ScanAdd; return true;
    case CChannelPage::ColReverse: field = ChannelField::Reverse; return true;
    case CChannelPage::ColPttId: field = ChannelField::PttId; return true;
    case CChannelPage::ColCompander: field = ChannelField::Compander; return true;
    default: return false;
    }
}
}  // namespace

// Builds the page once; texts that depend on the language or the document are filled in by
// ReloadFromDocument at the end. The order matters: the editors need the table's viewport as their
// parent, the callbacks need the delegate, and the stored columns are read before the first
// layout.
CChannelPage::CChannelPage(CVaroDoc& doc, QWidget* parent) : PageBase(doc, DialogId, parent)
{
    auto* top = new QHBoxLayout;
    m_modelCaption = new QLabel(QStringLiteral("型号"), this);
    SetCtrlId(m_modelCaption, IDC_MODEL_CAPTION);
    m_modelLabel = new QLabel(QStringLiteral("QX741"), this);
    SetCtrlId(m_modelLabel, IDC_MODEL_LABEL);
    top->addWidget(m_modelCaption);
    top->addWidget(m_modelLabel);
    top->addSpacing(24);
    const char* fixedTexts[4] = {"VHF", "-", "UHF", "-"};
    const int bandIds[4] = {IDC_VHF_MIN, IDC_VHF_MAX, IDC_UHF_MIN, IDC_UHF_MAX};
    for (int i = 0; i < 4; ++i) {
        if (i == 2) top->addSpacing(16);
        auto* l = new QLabel(QString::fromLatin1(fixedTexts[i]), this);
        SetCtrlId(l, IDC_PLACEHOLDER);
        top->addWidget(l);
        m_band[i] = new QLineEdit(this);
        // Read-only, yet reached by Tab and the band's mnemonic, so the keyboard
        // can read and copy the limits as the mouse can.
        m_band[i]->setReadOnly(true);
        m_band[i]->setFocusPolicy(Qt::StrongFocus);
        m_band[i]->setMaximumWidth(90);
        SetCtrlId(m_band[i], bandIds[i]);
        top->addWidget(m_band[i]);
        // The even boxes are the low limits. Their labels go to m_bandLabel[0] (i = 0, VHF) and
        // m_bandLabel[1] (i = 2, UHF), where ReloadFromDocument sets their texts; as buddies, a
        // mnemonic in the label moves the focus to the box.
        if (i % 2 == 0) {
            m_bandLabel[i / 2] = l;
            l->setBuddy(m_band[i]);
        }
    }
    top->addStretch(1);

    m_model = new ChannelTableModel(doc, this);
    m_table = new ChannelTable(this);
    SetCtrlId(m_table, IDC_GRID);
    m_table->SetTableModel(m_model);
    // The cast is unchecked: the table's item delegate must be a ChannelCellDelegate by now.
    m_delegate = static_cast<ChannelCellDelegate*>(m_table->itemDelegate());
    m_filterBar = new FilterBar(this);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(m_filterBar);
    main->addWidget(m_table, 1);
    for (int i = 0; i < 3; ++i)
        setTabOrder(m_band[i], m_band[i + 1]);
    setTabOrder(m_band[3], m_table);

    // The editors live on the table's viewport so they move with a scrolled cell.
    QWidget* vp = m_table->viewport();
    m_freqEdit = new CCellFreqEdit(vp);
    SetCtrlId(m_freqEdit, IDC_FREQ_EDIT);
    m_rxTone = new CCellToneCombo(vp);
    SetCtrlId(m_rxTone, IDC_RX_TONE_LIST);
    m_txTone = new CCellToneCombo(vp);
    SetCtrlId(m_txTone, IDC_TX_TONE_LIST);
    m_option = new CCellComboBox(vp);
    SetCtrlId(m_option, IDC_OPTION_LIST);
    m_nameEdit = new CCellNameEdit(vp);
    SetCtrlId(m_nameEdit, IDC_NAME_EDIT);
    for (CellEditorState* e :
         {static_cast<CellEditorState*>(m_freqEdit), static_cast<CellEditorState*>(m_rxTone),
          static_cast<CellEditorState*>(m_txTone), static_cast<CellEditorState*>(m_option),
          static_cast<CellEditorState*>(m_nameEdit)})
        e->SetFocusTarget(m_table);
    for (QWidget* w :
         {static_cast<QWidget*>(m_freqEdit), static_cast<QWidget*>(m_rxTone), static_cast<QWidget*>(m_txTone),
          static_cast<QWidget*>(m_option), static_cast<QWidget*>(m_nameEdit)})
        HideEditor(w);

    // The three callbacks tie the table's delegate to the page's shared editors. They hold a bare
    // pointer to the page, which is why the destructor takes them away again.
    m_delegate->m_open = [this](const QModelIndex& index, const QRect& rect) {
        return OpenEditor(index, rect);
    };
    m_delegate->m_commit = [this](QWidget* editor, QStyledItemDelegate::EndEditHint hint) {
        CommitEditor(editor, hint);
    };
    m_delegate->m_hide = [this](QWidget* editor) { HideEditor(editor); };

    connect(m_freqEdit, &CCellFreqEdit::FocusLost, this, [this] { CommitFrequency(); });
    connect(m_nameEdit, &CCellNameEdit::FocusLost, this, [this] { CommitName(); });
    // Qt emits activated when the user picks an entry, even the one already shown, but not when
    // code fills the list. OpenEditor can therefore refill the list without storing anything.
    connect(m_option, &QComboBox::activated, this, [this](int) { CommitOption(); });
    connect(m_option, &CCellComboBox::FocusLost, this, [this] {
        // Leaving the two-choice list without choosing stores nothing.
        if (!BeginCommit()) return;
        EndCommit(m_option, QStyledItemDelegate::NoHint);
    });
    for (CCellToneCombo* list : {m_rxTone, m_txTone}) {
        connect(list, &QComboBox::activated, this, [this, list](int) {
            // Choosing a tone ends the edit: the focus loss commits it.
            if (list->hasFocus())
                m_table->setFocus(Qt::OtherFocusReason);
            else
                CommitTone(list);
        });
        connect(list, &CCellComboBox::FocusLost, this, [this, list] { CommitTone(list); });
    }
    // The notice of a changed frequency is a window of its own: a tool tip hides
    // at the key release or focus change that follows the commit, before anyone
    // has seen it.
    m_notice = new CellNotice(this);
    m_notice->setObjectName(QStringLiteral("AdjustNotice"));
    m_notice->setForegroundRole(QPalette::ToolTipText);
    m_notice->setBackgroundRole(QPalette::ToolTipBase);
    m_notice->setAutoFillBackground(true);
    m_notice->setFrameShape(QFrame::Box);
    m_notice->setMargin(4);
    m_noticeTimer = new QTimer(this);
    m_noticeTimer->setSingleShot(true);
    m_noticeTimer->setInterval(AdjustTipMilliseconds);
    connect(m_noticeTimer, &QTimer::timeout, m_notice, &QWidget::hide);
    connect(m_table, &QWidget::customContextMenuRequested, this, &CChannelPage::ShowContextMenu);
    connect(m_table, &ChannelTable::KeyCommand, this, &CChannelPage::OnKeyCommand);
    connect(m_table, &ChannelTable::LayoutChanged, this, [this] {
        // The model gets the fonts and the palette anew before the columns are laid out, as it
        // does in ReloadFromDocument.
        m_model->Reload(m_table->fontMetrics(), m_table->horizontalHeader()->fontMetrics(), palette());
        m_table->ApplyColumnLayout();
    });
    connect(m_filterBar, &FilterBar::TextChanged, this, [this](const QString& text) {
        m_table->Filter()->SetFilterText(text);
        UpdateCount();
    });
    connect(m_filterBar, &FilterBar::Closed, this, [this] { m_table->setFocus(Qt::OtherFocusReason); });
    connect(m_table, &ChannelTable::ColumnsChanged, this, &CChannelPage::StoreColumns);
    QHeaderView* headings = m_table->horizontalHeader();
    headings->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(headings, &QWidget::customContextMenuRequested, this, [this, headings](const QPoint& pos) {
        QMenu menu(this);
        FillColumnMenu(&menu);
        menu.exec(headings->mapToGlobal(pos));
    });
    // Columns and hide-empty are set before ReloadFromDocument, so that its layout, its row
    // refresh and its count already follow them. The filter is set directly here because
    // UpdateCount runs at the end of the reload.
    ReadColumns();
    m_table->Filter()->SetHideEmpty(ViewSettings(g_programFolder).HideEmptyChannels());
    RouteKeysToAccelerators(this);
    ReloadFromDocument();
}

// The child widgets are destroyed by the base class, after this class's own members are gone.
// Callbacks and signal handlers that use those members must be cut off here.
CChannelPage::~CChannelPage()
{
    // A focus loss while the children go must not reach a page that is half gone.
    m_delegate->m_open = nullptr;
    m_delegate->m_commit = nullptr;
    m_delegate->m_hide = nullptr;
    for (QWidget* w :
         {static_cast<QWidget*>(m_freqEdit), static_cast<QWidget*>(m_rxTone), static_cast<QWidget*>(m_txTone),
          static_cast<QWidget*>(m_option), static_cast<QWidget*>(m_nameEdit), static_cast<QWidget*>(m_table)})
        w->disconnect(this);
}

// Shows the document and the language afresh. An open editor is closed first, without storing,
// because the tone lists it may belong to are filled again below. The model is reloaded before the
// columns are laid out, and the count comes last since it reads the rows the filter lets through.
void CChannelPage::ReloadFromDocument()
{
    CloseEditorWithoutCommit();
    RelabelDialog(this, DialogId);
    m_bandLabel[0]->setText(LangText("IDS_BAND_VHF_LABEL"));
    m_bandLabel[1]->setText(LangText("IDS_BAND_UHF_LABEL"));
    const ProgramSettings settings;
    // In the order of the m_band boxes: an even index is a low limit, an odd one a high limit, and
    // the first two belong to VHF. Index 2 is thus the low UHF limit, for the value here and for
    // the spoken name below.
    const BandLabel bands[4] = {BandLabel::VhfLow, BandLabel::VhfHigh, BandLabel::UhfLow, BandLabel::UhfHigh};
    for (int i = 0; i < 4; ++i)
        m_band[i]->setText(U8(settings.Band(bands[i], 30)));
    // The band limits sit between "VHF", "-" and "UHF": they are named in full.
    for (int i = 0; i < 4; ++i)
        SetSpokenName(m_band[i], LangText(i % 2 ? "IDS_A11Y_BAND_HIGH" : "IDS_A11Y_BAND_LOW")
                                     .arg(i < 2 ? QStringLiteral("VHF") : QStringLiteral("UHF")));
    SetSpokenName(m_table, LangText("IDS_A11Y_CHANNEL_TABLE"));
    FillToneList(m_rxTone);
    FillToneList(m_txTone);
    m_model->Reload(m_table->fontMetrics(), m_table->horizontalHeader()->fontMetrics(), palette());
    m_table->ApplyColumnLayout();
    m_filterBar->Relabel();
    m_table->RefreshRows();
    UpdateCount();
}

void CChannelPage::RefreshRow(int n)
{
    m_model->RefreshChannel(n);
}

// For channels that were changed elsewhere than in the open editor, whose text is dropped. The
// cells are renewed before the rows are sorted and filtered, so that both work on the new values.
void CChannelPage::ShowChannelsAnew(const std::vector<int>& channels)
{
    CloseEditorWithoutCommit();
    for (int n : channels)
        m_model->RefreshChannel(n);
    m_table->RefreshRows();
    UpdateCount();
}

// One editor serves several columns: both frequencies share a line edit, the seven two-choice
// columns share one list. The cases must agree with those in OpenEditor, which names the editor
// found here and then shows the one its own switch picks.
QWidget* CChannelPage::EditorOfColumn(int col) const
{
    switch (col) {
    case ColRxFreq:
    case ColTxFreq: return m_freqEdit;
    case ColRxTone: return m_rxTone;
    case ColTxTone: return m_txTone;
    case ColName: return m_nameEdit;
    case ColPower:
    case ColBcl:
    case ColNarrow:
    case ColScanAdd:
    case ColReverse:
    case ColPttId:
    case ColCompander: return m_option;
    default: return nullptr;
    }
}

QWidget* CChannelPage::DefaultControl() const
{
    return m_table;
}

void CChannelPage::hideEvent(QHideEvent* e)
{
    // The notice is a window of its own, so hiding the page does not take it along.
    m_notice->hide();
    PageBase::hideEvent(e);
}

// Places the column's shared editor over the cell and returns it, or null for a column without
// one. The row and column kept here are what the commit methods store to later, so they must stay
// unchanged until the edit ends.
QWidget* CChannelPage::OpenEditor(const QModelIndex& index, const QRect& rect)
{
    m_notice->hide();
    m_model->ReadTexts();
    m_editRow = m_table->ChannelAt(index);
    m_editCol = index.column();
    m_openEditor = EditorOfColumn(m_editCol);
    const QString text = m_model->CellText(m_editRow, m_editCol);
    // An editor is named by its cell (a drop-down list on Linux says its entry as
    // its name, so the cell goes into its description too).
    if (m_openEditor) {
        SetSpokenName(m_openEditor, m_model->CellName(m_editRow, m_editCol));
        m_openEditor->setAccessibleDescription(m_model->CellName(m_editRow, m_editCol));
    }
    switch (m_editCol) {
    case ColRxFreq:
    case ColTxFreq: m_freqEdit->ShowOverCell(rect, text); return m_freqEdit;
    case ColRxTone: m_rxTone->ShowOverCell(rect, text); return m_rxTone;
    case ColTxTone: m_txTone->ShowOverCell(rect, text); return m_txTone;
    case ColPower:
    case ColBcl:
    case ColNarrow:
    case ColScanAdd:
    case ColReverse:
    case ColPttId:
    case ColCompander:
        // The list is filled for each cell, as its two texts depend on the column. The order is
        // part of the storing: CommitOption takes entry 1 as the value 1 and anything else as 0.
        m_option->clear();
        m_option->addItem(m_model->OptionText(m_editCol, 0));
        m_option->addItem(m_model->OptionText(m_editCol, 1));
        m_option->ShowOverCell(rect, text);
        return m_option;
    case ColName: m_nameEdit->ShowOverCell(rect, text); return m_nameEdit;
    default: return nullptr;
    }
}

void CChannelPage::HideEditor(QWidget* editor)
{
    // Forgotten before the widget is hidden, so that code reached through the hiding already finds
    // no editor open.
    if (editor == m_openEditor) m_openEditor = nullptr;
    if (auto* line = qobject_cast<CellLineEdit*>(editor))
        line->HideEditor();
    else if (auto* list = qobject_cast<CCellComboBox*>(editor))
        list->HideEditor();
}

// The way in from the delegate; the focus-loss handlers call the same commit methods directly. The
// hint is passed on to EndCommit, which lets the view move to another cell after the value is
// stored.
void CChannelPage::CommitEditor(QWidget* editor, QStyledItemDelegate::EndEditHint hint)
{
    if (editor == m_freqEdit) {
        CommitFrequency(hint);
    } else if (editor == m_nameEdit) {
        CommitName(hint);
    } else if (editor == m_rxTone || editor == m_txTone) {
        CommitTone(static_cast<CCellToneCombo*>(editor), hint);
    } else if (editor == m_option) {
        // Leaving the two-choice list with Tab stores the entry shown when it was changed.
        if (m_option->currentText() != m_model->CellText(m_editRow, m_editCol)) {
            CommitOption(hint);
        } else if (BeginCommit()) {
            EndCommit(m_option, hint);
        }
    }
}

// Ends the edit through the same guard as a commit: the focus loss caused by hiding the editor
// finds m_committing set and stores nothing. While a commit is already running, this does nothing.
void CChannelPage::CloseEditorWithoutCommit()
{
    if (m_openEditor && BeginCommit()) EndCommit(m_openEditor, QStyledItemDelegate::NoHint);
}

// Hiding the editor or moving the focus inside a commit reports a focus loss
// again; that one must not commit a second time.
bool CChannelPage::BeginCommit()
{
    // A true result must be followed by EndCommit on every path out of the caller. Otherwise the
    // flag stays set and later edits are ignored.
    if (m_committing) return false;
    m_committing = true;
    m_model->ReadTexts();
    return true;
}

void CChannelPage::EndCommit(QWidget* editor, QStyledItemDelegate::EndEditHint hint)
{
    // The view hides the editor and, by hint, opens the next cell's.
    if (editor == m_openEditor)
        m_delegate->Finish(editor, hint);
    else
        HideEditor(editor);
    // Released last: the focus losses from the lines above must still find it set.
    m_committing = false;
}

// Tells the user when the stored frequency differs from the typed one. There can be two lines, one
// for the entered frequency and one for a transmit frequency that was changed along with the
// receive one. With neither, nothing is shown and m_lastTip keeps its earlier text.
void CChannelPage::ShowAdjustTip(int n, int col, const QString& typed, const FreqCommit& result)
{
    const char* key = nullptr;
    switch (result.adjust) {
    case FreqAdjust::None: break;
    case FreqAdjust::AboveBand: key = "IDS_FREQ_ABOVE_BAND"; break;
    case FreqAdjust::BelowBand: key = "IDS_FREQ_BELOW_BAND"; break;
    case FreqAdjust::InHole: key = "IDS_FREQ_IN_BAND_HOLE"; break;
    case FreqAdjust::Snapped: key = "IDS_FREQ_SNAPPED"; break;
    }
    QStringList lines;
    if (key) lines << LangText(key).arg(typed, U8(result.stored));
    // The transmit frequency that followed the receive one was clamped too.
    if (!result.txWanted.empty())
        lines << LangText("IDS_FREQ_TX_CLAMPED").arg(U8(result.txWanted), U8(result.txStored));
    if (lines.isEmpty()) return;
    m_lastTip = lines.join(QLatin1Char('\n'));
    // At the cell, under it, for some seconds; the status bar keeps the text.
    const QRect cell = m_table->CellRect(n, col);
    QWidget* vp = m_table->viewport();
    m_notice->setText(m_lastTip);
    // The tool-tip colours of the window's palette, the text kept readable (some
    // dark themes give tool tips light text on a light face).
    QPalette tip = palette();
    tip.setColor(QPalette::ToolTipText,
                 ReadableOn(tip.color(QPalette::ToolTipBase), tip.color(QPalette::ToolTipText)));
    m_notice->setPalette(tip);
    m_notice->adjustSize();
    // A window is placed in screen coordinates, so the cell's corner is mapped from the viewport;
    // the notice starts two pixels below the cell's bottom left.
    m_notice->move(vp->mapToGlobal(cell.bottomLeft() + QPoint(0, 2)));
    m_notice->show();
    m_notice->raise();
    // Starting a running timer begins the interval again, so a second notice gets its full time.
    m_noticeTimer->start();
    // A screen reader announces the notice: the focus stays in the table.
    QAccessibleEvent alert(m_notice, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    QAccessibleEvent named(m_notice, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    // The status bar has one line, so the lines are joined with semicolons here and with line
    // breaks in the notice.
    emit StatusMessage(lines.join(QStringLiteral("; ")));
}

// Stores the typed frequency. CommitRxFreq or CommitTxFreq writes to the image and reports in its
// result whether anything was modified, what was stored, and how it was adjusted; the modified
// flag and the notice follow from that.
void CChannelPage::CommitFrequency(QStyledItemDelegate::EndEditHint hint)
{
    if (!BeginCommit()) return;
    // Copied now because EndCommit may open the next cell's editor, and OpenEditor overwrites
    // m_editRow and m_editCol. The notice below still needs the cell that was edited.
    const int n = m_editRow, col = m_editCol;
    // Escape has put back the text shown when editing began: nothing to store
    // (storing it again could snap a frequency the radio holds off the grid).
    if (m_freqEdit->TakeEscaped()) {
        EndCommit(m_freqEdit, hint);
        return;
    }
    const QString typed = m_freqEdit->text();
    UndoStep step(m_doc, CellStepName(n, col));
    const FreqCommit r = col == ColRxFreq ? CommitRxFreq(m_doc.Image(), n, U8(typed), m_doc.Limits())
                                          : CommitTxFreq(m_doc.Image(), n, U8(typed), m_doc.Limits());
    if (r.modified) m_doc.SetModifiedFlag();
    // The whole channel is renewed, as a new receive frequency can change the transmit frequency
    // as well.
    m_model->RefreshChannel(n);
    EndCommit(m_freqEdit, hint);
    // Must come after EndCommit: opening the next cell's editor hides the notice, so one shown
    // earlier would vanish at once.
    ShowAdjustTip(n, col, typed, r);
}

void CChannelPage::CommitTone(CCellToneCombo* list, QStyledItemDelegate::EndEditHint hint)
{
    if (!BeginCommit()) return;
    const int n = m_editRow;
    UndoStep step(m_doc, CellStepName(n, m_editCol));
    ChannelRecord rec = m_doc.Record(n);
    // The list position is the tone index that is stored. With no entry selected currentIndex is
    // -1, which becomes 0.
    const int index = std::max(0, list->currentIndex());
    if (list == m_rxTone)
        rec.SetRxTone(index);
    else
        rec.SetTxTone(index);
    m_doc.SetModifiedFlag();
    m_model->RefreshChannel(n);
    EndCommit(list, hint);
}

void CChannelPage::CommitOption(QStyledItemDelegate::EndEditHint hint)
{
    if (!BeginCommit()) return;
    const int n = m_editRow;
    UndoStep step(m_doc, CellStepName(n, m_editCol));
    ChannelRecord rec = m_doc.Record(n);
    // The field is looked up from the column being edited. A column without a plain field leaves
    // the record as it is.
    if (ChannelField field; FieldOfColumn(m_editCol, field))
        SetChannelField(rec, field, m_option->currentIndex() == 1 ? 1 : 0);
    m_doc.SetModifiedFlag();
    m_model->RefreshChannel(n);
    EndCommit(m_option, hint);
}

// Encodes the text into exactly ChannelNameSize bytes and compares those with the stored ones. An
// unchanged name makes no undo step and does not mark the document as modified; the editor is
// closed either way.
void CChannelPage::CommitName(QStyledItemDelegate::EndEditHint hint)
{
    if (!BeginCommit()) return;
    const int n = m_editRow;
    uint8_t bytes[ChannelNameSize];
    EncodeNameChars(U8(m_nameEdit->text()), ChannelNameSize, bytes);
    uint8_t* stored = ChannelNameBytes(m_doc.Image(), n);
    if (std::memcmp(bytes, stored, ChannelNameSize) != 0) {
        UndoStep step(m_doc, CellStepName(n, ColName));
        std::memcpy(stored, bytes, ChannelNameSize);
        m_doc.SetModifiedFlag();
        m_model->RefreshChannel(n);
    }
    EndCommit(m_nameEdit, hint);
}

// ---- row commands and the clipboard ----

const std::vector<CChannelPage::CommandEntry>& CChannelPage::Commands()
{
    // The row commands in menu order; an entry with id 0 is a separator. The table also decides
    // which ids OnEditCommand accepts, so a new command needs an entry here, a case in CanRun,
    // whose default is false, and a case in OnEditCommand that carries it out.
    static const std::vector<CommandEntry> commands = {
        {ID_EDIT_CUT, "Menu_Edit_Cut"},
        {ID_EDIT_COPY, "Menu_Edit_Copy"},
        {ID_EDIT_PASTE, "Menu_Edit_Paste"},
        {0, nullptr},
        {ID_EDIT_CLEAR, "Menu_Edit_DeleteChannels"},
        {ID_EDIT_INSERT_CHANNEL, "Menu_Edit_InsertChannel"},
        {ID_EDIT_MOVE_UP, "Menu_Edit_MoveUp"},
        {ID_EDIT_MOVE_DOWN, "Menu_Edit_MoveDown"},
        {0, nullptr},
        {ID_EDIT_SORT_BY_FREQ, "Menu_Edit_SortByFreq"},
        {ID_EDIT_SORT_BY_NAME, "Menu_Edit_SortByName"},
        {ID_EDIT_SORT_BY_COLUMN, "Menu_Edit_SortByColumn"},
        {ID_EDIT_FILL_DOWN, "Menu_Edit_FillDown"},
        {ID_EDIT_EDIT_CHANNELS, "Menu_Edit_EditSeveral"},
        {0, nullptr},
        {ID_EDIT_FIND, "Menu_Edit_Find"},
        {ID_EDIT_GOTO_CHANNEL, "Menu_Edit_GoToChannel"},
    };
    return commands;
}

QString CChannelPage::CommandText(int id) const
{
    // "Edit 5 Channels…" once several are selected.
    if (id == ID_EDIT_EDIT_CHANNELS && m_table->SelectedChannels().size() > 1)
        return LangText("Menu_Edit_EditChannels").arg(m_table->SelectedChannels().size());
    for (const CommandEntry& c : Commands())
        if (c.id == id && c.key) return LangText(c.key);
    return QString();
}

const ChannelLocks& CChannelPage::Lock() const
{
    // The model reads its texts before its locks are asked for. The lock checks of the commands go
    // through this method for that reason.
    m_model->ReadTexts();
    return m_model->Lock();
}

int CChannelPage::LastEditableChannel() const
{
    return Lock().LastOpen();
}

// The selected channels without the locked ones. Commands that change channels work on this list,
// while copying and the reports use the full selection.
std::vector<int> CChannelPage::EditableSelection() const
{
    return Lock().Open(m_table->SelectedChannels());
}

// Names the locked channels among those given in the status bar, as ranges; says nothing when
// there are none.
void CChannelPage::ReportKept(const std::vector<int>& channels)
{
    const std::vector<int> kept = Lock().Kept(channels);
    if (!kept.empty())
        emit StatusMessage(LangText("IDS_CHANNELS_KEPT_LOCKED").arg(U8(ChannelRangesText(kept))));
}

bool CChannelPage::HasRowSelection() const
{
    return m_table->HasRowSelection();
}

// Moves the focused cell to a change, for instance one to show to the user. The changed part is
// turned into a column, for a plain field by searching the columns for the one FieldOfColumn maps
// to it. Channel numbers below 1 are ignored.
void CChannelPage::ShowChannelChange(const ChannelChange& change)
{
    if (change.channel < 1) return;
    int col = ColRxFreq;
    switch (change.part) {
    case ChannelPart::RxFreq: col = ColRxFreq; break;
    case ChannelPart::TxFreq: col = ColTxFreq; break;
    case ChannelPart::Name: col = ColName; break;
    case ChannelPart::Field:
        for (int c = 0; c < ColumnCount; ++c)
            if (ChannelField f; FieldOfColumn(c, f) && f == change.field) col = c;
        break;
    }
    // The focus cannot be shown in a hidden column, so it falls back to the receive frequency.
    if (m_table->isColumnHidden(col)) col = ColRxFreq;
    m_table->SetCurrentCell(change.channel, col);
    m_table->ScrollToCell(change.channel, col);
}

// Whether a command can run now. The context menu greys its entries by it, and OnEditCommand asks
// it again, so a command started by a key meets the same conditions.
bool CChannelPage::CanRun(int id) const
{
    const int n = m_table->CurrentChannel();
    switch (id) {
    // Copying changes nothing, so locked channels may be selected.
    case ID_EDIT_COPY: return !m_table->SelectedChannels().empty();
    // The number is tested first: below 1 there is no focused channel to ask the locks about.
    case ID_EDIT_PASTE: return n >= 1 && !Lock().ChannelLocked(n);
    // Inserting and moving shift channels to their neighbours by number: in a
    // sorted or filtered view those are not the rows beside them, so the commands
    // wait for channel order.
    case ID_EDIT_INSERT_CHANNEL: return n >= 1 && !Lock().ChannelLocked(n) && !m_table->ShowsOtherOrder();
    case ID_EDIT_MOVE_UP:
    case ID_EDIT_MOVE_DOWN: return !EditableSelection().empty() && !m_table->ShowsOtherOrder();
    // Commands that change the selected channels need one that is not locked.
    case ID_EDIT_CUT:
    case ID_EDIT_CLEAR:
    case ID_EDIT_SORT_BY_FREQ:
    case ID_EDIT_SORT_BY_NAME: return !EditableSelection().empty();
    case ID_EDIT_SORT_BY_COLUMN: return m_table->IsSorted() && !EditableSelection().empty();
    case ID_EDIT_EDIT_CHANNELS: return m_table->SelectedChannels().size() > 1 && !EditableSelection().empty();
    case ID_EDIT_FIND:
    case ID_EDIT_GOTO_CHANNEL: return true;
    case ID_EDIT_FILL_DOWN: {
        // The top selected channel's value in the focused column goes into the others.
        ChannelField field;
        const std::vector<int> channels = EditableSelection();
        // The order of the tests matters: front() may be called only once the list is known to
        // hold channels.
        return FieldOfColumn(m_table->CurrentColumn(), field) && channels.size() > 1 &&
               !m_model->IsReadOnly(channels.front(), m_table->CurrentColumn());
    }
    default: return false;
    }
}

// The single way in for row commands. False means the id is not one of this page's; a known
// command that cannot run now still gives true, so the caller knows it was dealt with.
bool CChannelPage::OnEditCommand(int id)
{
    bool known = false;
    for (const CommandEntry& c : Commands())
        known = known || (c.id == id && id != 0);
    if (!known) return false;
    // A command from the menu while an editor is open: copy, cut and paste edit
    // its text; the row commands store the edit first.
    if (auto* line = qobject_cast<QLineEdit*>(m_openEditor)) {
        if (id == ID_EDIT_COPY) {
            line->copy();
            return true;
        }
        if (id == ID_EDIT_CUT) {
            line->cut();
            return true;
        }
        if (id == ID_EDIT_PASTE) {
            line->paste();
            return true;
        }
    }
    // Moving the focus makes the open editor report its focus loss, which stores the edit. If an
    // editor is open even after that, the next line closes it without storing. CanRun comes after
    // both, since the stored value can change its answer.
    if (m_openEditor) m_table->setFocus(Qt::OtherFocusReason);
    if (m_openEditor) CloseEditorWithoutCommit();
    if (!CanRun(id)) return true;
    // A command on whole channels highlights them first: the focused cell's row
    // when nothing is selected, every channel for a sort of the whole table.
    switch (id) {
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
    case ID_EDIT_CLEAR:
    case ID_EDIT_MOVE_UP:
    case ID_EDIT_MOVE_DOWN: m_table->HighlightChannels(m_table->SelectedChannels()); break;
    case ID_EDIT_SORT_BY_FREQ:
    case ID_EDIT_SORT_BY_NAME:
    case ID_EDIT_SORT_BY_COLUMN:
        // Fewer than two open channels selected means the whole table is sorted, as SortSelection
        // decides again for itself. With only channel 5 selected, the channels from 1 to the last
        // open one are highlighted.
        if (EditableSelection().size() < 2) {
            std::vector<int> all;
            for (int n = 1; n <= LastEditableChannel(); ++n)
                all.push_back(n);
            m_table->HighlightChannels(all);
        } else {
            m_table->HighlightChannels(m_table->SelectedChannels());
        }
        break;
    default: break;
    }
    switch (id) {
    case ID_EDIT_COPY: CopyChannels(); break;
    case ID_EDIT_CUT: {
        // Copied before anything is deleted. The copy holds the locked channels too, while the
        // deletion leaves them in place and ReportKept names them. The inner block ends the undo
        // step before the report.
        CopyChannels();
        {
            UndoStep step(m_doc, LangStepName("IDS_STEP_CUT"));
            DeleteChannels(EditableSelection());
        }
        ReportKept(m_table->SelectedChannels());
        break;
    }
    case ID_EDIT_PASTE: PasteChannels(); break;
    case ID_EDIT_CLEAR: {
        {
            UndoStep step(m_doc, LangStepName("IDS_STEP_DELETE_CHANNELS"));
            DeleteChannels(EditableSelection());
        }
        ReportKept(m_table->SelectedChannels());
        break;
    }
    case ID_EDIT_INSERT_CHANNEL: InsertChannel(); break;
    case ID_EDIT_MOVE_UP: MoveSelection(-1); break;
    case ID_EDIT_MOVE_DOWN: MoveSelection(1); break;
    case ID_EDIT_SORT_BY_FREQ: SortSelection(int(ChannelSortKey::RxFreq)); break;
    case ID_EDIT_SORT_BY_NAME: SortSelection(int(ChannelSortKey::Name)); break;
    case ID_EDIT_SORT_BY_COLUMN: SortSelection(-1); break;
    case ID_EDIT_FILL_DOWN: FillDown(); break;
    case ID_EDIT_EDIT_CHANNELS: emit BulkEditRequested(); break;
    case ID_EDIT_FIND: m_filterBar->Open(); break;
    case ID_EDIT_GOTO_CHANNEL: OpenGoTo(); break;
    default: break;
    }
    return true;
}

// The modifiers are not looked at here: the table must send a key through KeyCommand only when it
// is meant as a command.
void CChannelPage::OnKeyCommand(int key, Qt::KeyboardModifiers)
{
    switch (key) {
    case Qt::Key_Delete: OnEditCommand(ID_EDIT_CLEAR); break;
    case Qt::Key_Up: OnEditCommand(ID_EDIT_MOVE_UP); break;
    case Qt::Key_Down: OnEditCommand(ID_EDIT_MOVE_DOWN); break;
    default: break;
    }
}

void CChannelPage::ShowContextMenu(const QPoint& pos)
{
    // Built anew each time, so the texts and the enabled entries fit the present selection.
    QMenu menu(this);
    for (const CommandEntry& c : Commands()) {
        if (c.id == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* a = menu.addAction(MenuTextWithKey(CommandText(c.id), c.id, KeysOfWindow(this)));
        a->setEnabled(CanRun(c.id));
        const int id = c.id;
        connect(a, &QAction::triggered, this, [this, id] { OnEditCommand(id); });
    }
    menu.exec(m_table->viewport()->mapToGlobal(pos));
}

// Used after commands that can touch many channels. All of them are renewed, not just the selected
// ones, because inserting, moving and sorting also change their neighbours. The rows are refreshed
// after the values they are sorted and filtered by.
void CChannelPage::ShowChangedChannels()
{
    m_model->ReadTexts();
    m_model->RefreshChannels(1, ChannelCount);
    m_table->RefreshRows();
    UpdateCount();
}

void CChannelPage::CopyChannels()
{
    // Written as tab-separated text, locked channels included.
    const std::string text = WriteChannelList(m_doc.Image(), m_table->SelectedChannels(), '\t');
    QApplication::clipboard()->setText(U8(text));
}

// Clears the channels that are in use and leaves empty ones untouched. Locks are not checked here
// and no undo step is opened: the caller passes open channels and holds the step.
void CChannelPage::DeleteChannels(const std::vector<int>& channels)
{
    for (int n : channels)
        if (ChannelInUse(m_doc.Image(), n)) ClearChannel(m_doc.Image(), n);
    ShowChangedChannels();
}

// Stores the clipboard's list from the focused channel on. Text that is no channel list brings up
// a message and changes nothing.
void CChannelPage::PasteChannels()
{
    const int first = m_table->CurrentChannel();
    const std::string text = U8(QApplication::clipboard()->text());
    ChannelList list = ParseChannelList(text, m_doc.Limits(), ListPlacement::InOrder);
    if (!list.IsList()) {
        QtPrompts::ShowBox(this, {LangText("IDS_ERROR"), U8(ListProblemText(list.problem, true)),
                                  PromptIcon::Error, QMessageBox::Ok});
        return;
    }
    // Rows that would land on locked channels are left out and named in the report.
    const int stored = StorePastedList(m_doc, list, first);
    ShowChangedChannels();
    // The channels the stored rows went to.
    const int last = list.rows.empty() ? first : first + list.rows.back().ordinal;
    // With channel 10 focused and the last row at ordinal 4, the rows reach channel 14. If channel
    // 12 is the last open one, the selection ends there.
    m_table->SelectChannels(first, std::min(last, Lock().LastOpen()));
    std::vector<int> kept;
    for (const ListNote& note : list.notes)
        if (note.reason == ListReason::ChannelLocked) kept.push_back(note.channel);
    ReportKept(kept);
    emit ListPasted(list, stored);
}

// Makes room at the focused channel by shifting the following ones up to the last open channel.
// That one has nowhere to go, so the command is refused with a message while it is in use.
void CChannelPage::InsertChannel()
{
    const int n = m_table->CurrentChannel(), last = LastEditableChannel();
    if (ChannelInUse(m_doc.Image(), last)) {
        QtPrompts::ShowBox(this, {LangText("IDS_PROMPT"), LangText("IDS_INSERT_CHANNEL_IN_USE").arg(last),
                                  PromptIcon::Warning, QMessageBox::Ok});
        return;
    }
    {
        UndoStep step(m_doc, LangStepName("IDS_STEP_INSERT_CHANNEL", {FixedStepName(std::to_string(n))}));
        InsertEmptyChannel(m_doc.Image(), n, last);
    }
    ShowChangedChannels();
}

// Moves the open selected channels by delta, -1 being towards lower numbers, and takes the
// selection and the focused cell along.
void CChannelPage::MoveSelection(int delta)
{
    // Reported first, while the table still has the selection the user made.
    ReportKept(m_table->SelectedChannels());
    const std::vector<int> channels = EditableSelection();
    const int current = m_table->CurrentChannel(), col = std::max(m_table->CurrentColumn(), 0);
    std::vector<int> moved;
    {
        UndoStep step(m_doc, LangStepName(delta < 0 ? "IDS_STEP_MOVE_UP" : "IDS_STEP_MOVE_DOWN"));
        // moved[i] is the new number of channels[i]; the loop below relies on the two lists
        // matching in length and order.
        moved = MoveChannels(m_doc.Image(), channels, delta, 1, LastEditableChannel());
    }
    ShowChangedChannels();
    // The selection and the focused cell go with the channels.
    QItemSelection selection;
    // With channels 5 and 6 moved up to 4 and 5 and the focus on 6, the focus goes to 5. A focused
    // channel outside the moved ones keeps its number.
    int newCurrent = current;
    for (size_t i = 0; i < channels.size(); ++i) {
        selection.select(m_table->ViewIndex(moved[i], 0), m_table->ViewIndex(moved[i], ColumnCount - 1));
        if (channels[i] == current) newCurrent = moved[i];
    }
    QItemSelectionModel* sel = m_table->selectionModel();
    // NoUpdate moves the focus without altering the selection; the next line then replaces the
    // selection with the moved rows.
    sel->setCurrentIndex(m_table->ViewIndex(newCurrent, col), QItemSelectionModel::NoUpdate);
    sel->select(selection, QItemSelectionModel::ClearAndSelect);
}

// Sorts the stored channels, unlike a click on a heading, which orders only the rows shown. The
// key is a ChannelSortKey as a number, or -1 for the view's column. With fewer than two open
// channels selected, the channels from 1 to the last open one are sorted.
void CChannelPage::SortSelection(int key)
{
    std::vector<int> channels = EditableSelection();
    if (channels.size() < 2) {
        // One channel is no order: the command sorts the whole table.
        channels.clear();
        for (int n = 1; n <= LastEditableChannel(); ++n)
            channels.push_back(n);
    }
    // -1: by the column and in the direction the view is sorted by.
    const bool byView = key < 0;
    // Read before the view may be set back to channel order further down.
    const int viewCol = m_table->SortColumn();
    if (byView && (viewCol < 0 || viewCol >= ColumnCount)) return;
    const ChannelSortKey sortKey = byView ? ColumnSortKey(viewCol) : ChannelSortKey(key);
    // The two sorts with a fixed key are ascending; only a sort by the view's column can go
    // downwards.
    const bool descending = byView && m_table->SortOrder() == Qt::DescendingOrder;
    {
        const StepName name = byView ? LangStepName("IDS_STEP_SORT_COLUMN", {FieldStepName(viewCol)})
                                     : LangStepName(sortKey == ChannelSortKey::RxFreq ? "IDS_STEP_SORT_FREQ"
                                                                                      : "IDS_STEP_SORT_NAME");
        UndoStep step(m_doc, name);
        SortChannels(m_doc.Image(), channels, sortKey, descending);
    }
    // The whole table now stands in the order the view showed: channel order shows it.
    if (byView && int(channels.size()) == LastEditableChannel()) m_table->SortByColumn(-1);
    ShowChangedChannels();
    // A sort of every open channel is one of the whole table, the locked ones kept.
    std::vector<int> asked = m_table->SelectedChannels();
    if (int(channels.size()) == LastEditableChannel()) {
        asked.clear();
        for (int n = 1; n <= ChannelCount; ++n)
            asked.push_back(n);
    }
    ReportKept(asked);
}

// Copies the focused column's value from the first open selected channel into the others. A locked
// channel at the top of the selection is passed over as the source, since the list holds open
// channels only.
void CChannelPage::FillDown()
{
    const std::vector<int> channels = EditableSelection();
    const int col = m_table->CurrentColumn();
    ChannelField field;
    if (channels.empty() || !FieldOfColumn(col, field)) return;
    {
        UndoStep step(m_doc, LangStepName("IDS_STEP_FILL_DOWN", {FieldStepName(col)}));
        ::varo::FillDown(m_doc.Image(), channels.front(), channels, field);
    }
    ShowChangedChannels();
    ReportKept(m_table->SelectedChannels());
}

// ---- the view: filter, hidden empty channels, columns, go to, many channels ----

void CChannelPage::SetHideEmpty(bool hide)
{
    m_table->Filter()->SetHideEmpty(hide);
    UpdateCount();
}

bool CChannelPage::HideEmpty() const
{
    return m_table->Filter()->HideEmpty();
}

QString CChannelPage::CountText() const
{
    return m_filterBar->CountText();
}

// Shows the number of visible rows beside the number there could be without the text filter. With
// hide-empty on, 40 of 128 channels in use and 3 matching the text, the numbers are 3 and 40; with
// hide-empty off the second is 128.
void CChannelPage::UpdateCount()
{
    const ChannelFilterModel* filter = m_table->Filter();
    int could = 0;
    for (int n = 1; n <= ChannelCount; ++n)
        could += !filter->HideEmpty() || m_model->InUse(n);
    m_filterBar->SetCount(LangText("IDS_FILTER_COUNT").arg(filter->rowCount()).arg(could));
}

void CChannelPage::OpenGoTo()
{
    bool ok = false;
    // The dialog starts at the focused channel, or at 1 when there is none. Cancelling leaves ok
    // false and the focus where it was.
    const int current = std::max(m_table->CurrentChannel(), 1);
    const int n = QInputDialog::getInt(this, LangText("IDS_GOTO_CHANNEL_TITLE"),
                                       LangText("IDS_GOTO_CHANNEL_PROMPT"), current, 1, ChannelCount, 1, &ok);
    if (ok) GoToChannel(n);
}

// Focuses channel n and scrolls to it; numbers outside the table are ignored. A text filter that
// hides the channel is cleared for it, but hide-empty is the user's setting and stays.
void CChannelPage::GoToChannel(int n)
{
    if (n < 1 || n > ChannelCount) return;
    ChannelFilterModel* filter = m_table->Filter();
    if (!filter->Shows(n) && !filter->FilterText().isEmpty()) m_filterBar->Clear();
    // Asked again after the clearing. A channel that is still not shown gets a message instead of
    // the focus.
    if (!filter->Shows(n)) {
        emit StatusMessage(LangText("IDS_GOTO_CHANNEL_HIDDEN").arg(n));
        return;
    }
    int col = std::max(m_table->CurrentColumn(), 0);
    // The focused column may have been hidden since; the first shown column takes its place.
    if (m_table->isColumnHidden(col))
        col = m_table->ShownColumns().empty() ? 0 : m_table->ShownColumns().front();
    m_table->SetCurrentCell(n, col);
    m_table->ScrollToCell(n, col);
    m_table->setFocus(Qt::OtherFocusReason);
}

std::vector<int> CChannelPage::BulkChannels() const
{
    return m_table->SelectedChannels();
}

// Applies one edit to the selected channels as a single undo step and sums up the result in the
// status bar: how many changed, which were skipped as empty or kept as locked, and which transmit
// frequencies were adjusted.
void CChannelPage::StoreBulkEdit(const BulkEdit& edit)
{
    if (m_openEditor) CloseEditorWithoutCommit();
    // Kept in a list because the refresh below can reorder or hide rows. The same channels are
    // highlighted afterwards.
    const std::vector<int> channels = BulkChannels();
    m_model->ReadTexts();
    BulkEditResult r;
    {
        UndoStep step(
            m_doc, LangStepName("IDS_STEP_EDIT_CHANNELS", {FixedStepName(std::to_string(channels.size()))}));
        r = ApplyBulkEdit(m_doc.Image(), channels, edit, m_doc.Limits(), Lock());
        if (!r.changed.empty()) m_doc.SetModifiedFlag();
    }
    ShowChangedChannels();
    m_table->HighlightChannels(channels);
    QStringList lines;
    lines << LangText("IDS_EDIT_CHANNELS_DONE").arg(r.changed.size());
    if (!r.skippedEmpty.empty())
        lines << LangText("IDS_EDIT_CHANNELS_EMPTY")
                     .arg(r.skippedEmpty.size())
                     .arg(U8(ChannelRangesText(r.skippedEmpty)));
    if (!r.kept.empty()) lines << LangText("IDS_CHANNELS_KEPT_LOCKED").arg(U8(ChannelRangesText(r.kept)));
    if (r.companderKept) lines << LangText("IDS_EDIT_CHANNELS_COMPANDER_LOCKED");
    for (const BulkNotice& note : r.notices) {
        // A snapped frequency has its own text; the other adjustments are reported as clamped.
        const char* key = note.adjust == FreqAdjust::Snapped ? "IDS_EDIT_CHANNELS_TX_SNAPPED"
                                                             : "IDS_EDIT_CHANNELS_TX_CLAMPED";
        lines << LangText(key).arg(note.channel).arg(U8(note.wanted), U8(note.stored));
    }
    m_lastTip = lines.join(QStringLiteral("; "));
    emit StatusMessage(m_lastTip);
}

// Adds a checkable entry for each column the settings allow, in the order of the table, and one to
// restore the columns. The caller owns the menu.
void CChannelPage::FillColumnMenu(QMenu* menu)
{
    const std::vector<int> shown = m_table->ShownColumns();
    for (int col : m_table->ColumnOrder()) {
        // The compander column the settings switch off is no choice.
        if (col == ColCompander && m_model->CompanderHidden()) continue;
        QString text = m_model->Heading(col);
        // A single ampersand in a menu text marks a mnemonic, so a heading "A&B" is passed as
        // "A&&B" to appear as written.
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* a = menu->addAction(text);
        // The entry gets its state before toggled is connected, so building the menu does not
        // change a column.
        a->setCheckable(true);
        a->setChecked(m_table->ColumnChosen(col));
        // The last column shown stays.
        a->setEnabled(!(shown.size() == 1 && shown.front() == col));
        connect(a, &QAction::toggled, this, [this, col](bool on) { m_table->SetColumnChosen(col, on); });
    }
    menu->addSeparator();
    connect(menu->addAction(LangText("IDS_COLUMNS_RESTORE")), &QAction::triggered, this,
            &CChannelPage::RestoreColumns);
}

// Chooses all columns, puts them in order from 0 up and stores the result.
void CChannelPage::RestoreColumns()
{
    std::vector<int> order;
    for (int c = 0; c < ColumnCount; ++c) {
        order.push_back(c);
        m_table->SetColumnChosen(c, true);
    }
    m_table->SetColumnOrder(order);
    StoreColumns();
}

void CChannelPage::StoreColumns()
{
    const ViewSettings view(g_programFolder);
    std::vector<int> hidden;
    for (int c = 0; c < ColumnCount; ++c)
        if (!m_table->ColumnChosen(c)) hidden.push_back(c);
    QtPrompts prompts(this);
    // The hidden columns are written only when the order was stored, so after a failure the second
    // write is not tried.
    if (prompts.Stored(view.SetColumnOrder(m_table->ColumnOrder())))
        prompts.Stored(view.SetHiddenColumns(hidden));
}

void CChannelPage::ReadColumns()
{
    const ViewSettings view(g_programFolder);
    // Blocks the table's signals until the method returns. Otherwise a ColumnsChanged sent while
    // the columns are being set could make StoreColumns write back a half-read arrangement.
    const QSignalBlocker quiet(m_table);
    for (int c : view.HiddenColumns(ColumnCount))
        m_table->SetColumnChosen(c, false);
    m_table->SetColumnOrder(view.ColumnOrder(ColumnCount));
}

}  // namespace varo
