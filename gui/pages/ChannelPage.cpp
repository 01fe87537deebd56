#include "pages/ChannelPage.h"

#include "common/Accelerators.h"
#include "common/Relabel.h"
#include "config/Lang.h"
#include "config/Profile.h"
#include "image/ChannelTableEdit.h"
#include "image/Codecs.h"
#include "image/VaroDoc.h"
#include "pages/CellEditors.h"
#include "pages/ChannelTable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolTip>
#include <QVBoxLayout>
#include <cstring>

namespace varo {

namespace {
constexpr int AdjustTipMilliseconds = 4000;
}  // namespace

CChannelPage::CChannelPage(CVaroDoc& doc, QWidget* parent) : CPageBase(doc, DialogId, parent) {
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
        m_band[i]->setReadOnly(true);
        m_band[i]->setFocusPolicy(Qt::NoFocus);
        m_band[i]->setMaximumWidth(90);
        SetCtrlId(m_band[i], bandIds[i]);
        top->addWidget(m_band[i]);
    }
    top->addStretch(1);

    m_model = new ChannelTableModel(doc, this);
    m_table = new ChannelTable(this);
    SetCtrlId(m_table, IDC_GRID);
    m_table->SetTableModel(m_model);
    m_delegate = static_cast<ChannelCellDelegate*>(m_table->itemDelegate());
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(m_table, 1);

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
    for (CCellEditorState* e : {static_cast<CCellEditorState*>(m_freqEdit), static_cast<CCellEditorState*>(m_rxTone),
                                static_cast<CCellEditorState*>(m_txTone), static_cast<CCellEditorState*>(m_option),
                                static_cast<CCellEditorState*>(m_nameEdit)})
        e->SetFocusTarget(m_table);
    for (QWidget* w : {static_cast<QWidget*>(m_freqEdit), static_cast<QWidget*>(m_rxTone),
                       static_cast<QWidget*>(m_txTone), static_cast<QWidget*>(m_option),
                       static_cast<QWidget*>(m_nameEdit)})
        HideEditor(w);

    m_delegate->m_open = [this](const QModelIndex& index, const QRect& rect) { return OpenEditor(index, rect); };
    m_delegate->m_commit = [this](QWidget* editor, QStyledItemDelegate::EndEditHint hint) { CommitEditor(editor, hint); };
    m_delegate->m_hide = [this](QWidget* editor) { HideEditor(editor); };

    connect(m_freqEdit, &CCellFreqEdit::FocusLost, this, [this] { CommitFrequency(); });
    connect(m_nameEdit, &CCellNameEdit::FocusLost, this, [this] { CommitName(); });
    connect(m_option, &QComboBox::activated, this, [this](int) { CommitOption(); });
    connect(m_option, &CCellComboBox::FocusLost, this, [this] {
        // Leaving the two-choice list without choosing stores nothing.
        if (!BeginCommit()) return;
        EndCommit(m_option, QStyledItemDelegate::NoHint);
    });
    for (CCellToneCombo* list : {m_rxTone, m_txTone}) {
        connect(list, &QComboBox::activated, this, [this, list](int) {
            // Choosing a tone ends the edit: the focus loss commits it.
            if (list->hasFocus()) m_table->setFocus(Qt::OtherFocusReason);
            else CommitTone(list);
        });
        connect(list, &CCellComboBox::FocusLost, this, [this, list] { CommitTone(list); });
    }
    RouteKeysToAccelerators(this);
    ReloadFromDocument();
}

CChannelPage::~CChannelPage() {
    // A focus loss while the children go must not reach a page that is half gone.
    m_delegate->m_open = nullptr;
    m_delegate->m_commit = nullptr;
    m_delegate->m_hide = nullptr;
    for (QWidget* w : {static_cast<QWidget*>(m_freqEdit), static_cast<QWidget*>(m_rxTone),
                       static_cast<QWidget*>(m_txTone), static_cast<QWidget*>(m_option),
                       static_cast<QWidget*>(m_nameEdit), static_cast<QWidget*>(m_table)})
        w->disconnect(this);
}

void CChannelPage::ReloadFromDocument() {
    CloseEditorWithoutCommit();
    RelabelDialog(this, DialogId);
    const char* bandKeys[4] = {"showVMIN0", "showVMAX0", "showUMIN0", "showUMAX0"};
    for (int i = 0; i < 4; ++i) m_band[i]->setText(U8(ProfileString("ModelInfo", bandKeys[i], "", 30, g_settingsPath)));
    FillToneList(m_rxTone);
    FillToneList(m_txTone);
    m_model->Reload(m_table->fontMetrics(), palette());
    m_table->ApplyColumnLayout();
}

void CChannelPage::RefreshRow(int n) { m_model->RefreshChannel(n); }

QWidget* CChannelPage::EditorOfColumn(int col) const {
    switch (col) {
    case ColRxFreq: case ColTxFreq: return m_freqEdit;
    case ColRxTone: return m_rxTone;
    case ColTxTone: return m_txTone;
    case ColName: return m_nameEdit;
    case ColPower: case ColBcl: case ColNarrow: case ColScanAdd: case ColReverse: case ColPttId: case ColCompander:
        return m_option;
    default: return nullptr;
    }
}

QWidget* CChannelPage::OpenEditor(const QModelIndex& index, const QRect& rect) {
    m_model->ReadTexts();
    m_editRow = ChannelTableModel::ChannelOf(index);
    m_editCol = index.column();
    m_openEditor = EditorOfColumn(m_editCol);
    const QString text = m_model->CellText(m_editRow, m_editCol);
    switch (m_editCol) {
    case ColRxFreq:
    case ColTxFreq:
        m_freqEdit->ShowOverCell(rect, text);
        return m_freqEdit;
    case ColRxTone:
        m_rxTone->ShowOverCell(rect, text);
        return m_rxTone;
    case ColTxTone:
        m_txTone->ShowOverCell(rect, text);
        return m_txTone;
    case ColPower: case ColBcl: case ColNarrow: case ColScanAdd: case ColReverse: case ColPttId: case ColCompander:
        m_option->clear();
        m_option->addItem(m_model->OptionText(m_editCol, 0));
        m_option->addItem(m_model->OptionText(m_editCol, 1));
        m_option->ShowOverCell(rect, text);
        return m_option;
    case ColName:
        m_nameEdit->ShowOverCell(rect, text);
        return m_nameEdit;
    default:
        return nullptr;
    }
}

void CChannelPage::HideEditor(QWidget* editor) {
    if (editor == m_openEditor) m_openEditor = nullptr;
    if (auto* line = qobject_cast<CCellLineEdit*>(editor)) line->HideEditor();
    else if (auto* list = qobject_cast<CCellComboBox*>(editor)) list->HideEditor();
}

void CChannelPage::CommitEditor(QWidget* editor, QStyledItemDelegate::EndEditHint hint) {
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

void CChannelPage::CloseEditorWithoutCommit() {
    if (m_openEditor && BeginCommit()) EndCommit(m_openEditor, QStyledItemDelegate::NoHint);
}

// Hiding the editor or moving the focus inside a commit reports a focus loss
// again; that one must not commit a second time.
bool CChannelPage::BeginCommit() {
    if (m_committing) return false;
    m_committing = true;
    m_model->ReadTexts();
    return true;
}

void CChannelPage::EndCommit(QWidget* editor, QStyledItemDelegate::EndEditHint hint) {
    // The view hides the editor and, by hint, opens the next cell's.
    if (editor == m_openEditor) m_delegate->Finish(editor, hint);
    else HideEditor(editor);
    m_committing = false;
}

void CChannelPage::ShowAdjustTip(int n, int col, const QString& typed, const FreqCommit& result) {
    const char* key = nullptr;
    switch (result.adjust) {
    case FreqAdjust::None: return;
    case FreqAdjust::AboveBand: key = "IDS_FREQ_ABOVE_BAND"; break;
    case FreqAdjust::BelowBand: key = "IDS_FREQ_BELOW_BAND"; break;
    case FreqAdjust::InHole: key = "IDS_FREQ_IN_BAND_HOLE"; break;
    case FreqAdjust::Snapped: key = "IDS_FREQ_SNAPPED"; break;
    }
    m_lastTip = LangText(key).arg(typed, U8(result.stored));
    const QRect cell = m_table->CellRect(n, col);
    QWidget* vp = m_table->viewport();
    QToolTip::showText(vp->mapToGlobal(cell.bottomLeft()), m_lastTip, vp, cell, AdjustTipMilliseconds);
}

void CChannelPage::CommitFrequency(QStyledItemDelegate::EndEditHint hint) {
    if (!BeginCommit()) return;
    const int n = m_editRow, col = m_editCol;
    const QString typed = m_freqEdit->text();
    const FreqCommit r = col == ColRxFreq ? CommitRxFreq(m_doc.Image(), n, U8(typed), m_doc.Limits())
                                          : CommitTxFreq(m_doc.Image(), n, U8(typed), m_doc.Limits());
    if (r.modified) m_doc.SetModifiedFlag();
    m_model->RefreshChannel(n);
    EndCommit(m_freqEdit, hint);
    ShowAdjustTip(n, col, typed, r);
}

void CChannelPage::CommitTone(CCellToneCombo* list, QStyledItemDelegate::EndEditHint hint) {
    if (!BeginCommit()) return;
    const int n = m_editRow;
    ChannelRecord rec = m_doc.Record(n);
    const int index = std::max(0, list->currentIndex());
    if (list == m_rxTone) rec.SetRxTone(index);
    else rec.SetTxTone(index);
    m_doc.SetModifiedFlag();
    m_model->RefreshChannel(n);
    EndCommit(list, hint);
}

void CChannelPage::CommitOption(QStyledItemDelegate::EndEditHint hint) {
    if (!BeginCommit()) return;
    const int n = m_editRow;
    ChannelRecord rec = m_doc.Record(n);
    const int v = m_option->currentIndex() == 1 ? 1 : 0;
    switch (m_editCol) {
    case ColPower: rec.SetHighPower(v); break;
    case ColBcl: rec.SetBcl(v); break;
    case ColNarrow: rec.SetNarrow(v); break;
    case ColScanAdd: rec.SetScanAdd(v); break;
    case ColReverse: rec.SetFreqReverse(v); break;
    case ColPttId: rec.SetPttIdEnable(v); break;
    case ColCompander: rec.SetCompander(v); break;
    default: break;
    }
    m_doc.SetModifiedFlag();
    m_model->RefreshChannel(n);
    EndCommit(m_option, hint);
}

void CChannelPage::CommitName(QStyledItemDelegate::EndEditHint hint) {
    if (!BeginCommit()) return;
    const int n = m_editRow;
    uint8_t bytes[ChannelNameSize];
    EncodeNameChars(U8(m_nameEdit->text()), ChannelNameSize, bytes);
    uint8_t* stored = ChannelNameBytes(m_doc.Image(), n);
    if (std::memcmp(bytes, stored, ChannelNameSize) != 0) {
        std::memcpy(stored, bytes, ChannelNameSize);
        m_doc.SetModifiedFlag();
        m_model->RefreshChannel(n);
    }
    EndCommit(m_nameEdit, hint);
}

}  // namespace varo
