#include "pages/ChannelPage.h"

#include "image/ChannelEdit.h"
#include "image/Codecs.h"
#include "image/VaroDoc.h"
#include "pages/CellEditors.h"
#include "pages/GridCtrl.h"
#include "common/Accelerators.h"
#include "config/Lang.h"
#include "config/Profile.h"
#include "common/Relabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QVBoxLayout>
#include <cstring>

namespace varo {

namespace {
constexpr int ColumnWidths[CChannelPage::ColumnCount] = {40, 90, 80, 90, 80, 65, 80, 65, 80, 65, 65, 80, 80};
constexpr int HeadingHeight = 40;
constexpr int ChannelRowHeight = 21;
constexpr int FirstLockableChannel = 100;  // "channel" = 0 locks channels 100-128

// Single-line centred cells; headings that may wrap are centred on two lines.
constexpr int CellFlags = Qt::AlignCenter;
constexpr int WrapFlags = Qt::AlignCenter | Qt::TextWordWrap;

QString SetupValue(const char* key, const char* def) {
    return U8(ProfileString("setup", key, def, 100, g_settingsPath));
}
// The compander is switched off only by the exact value "0"; the lock of its
// cells looks only at the first character.
bool CompanderOff() { return SetupValue("compander", "1") == QLatin1String("0"); }
bool CompanderLocked() { return SetupValue("compander", "1").startsWith(QLatin1Char('0')); }
bool HighChannelsLocked() { return SetupValue("channel", "1").startsWith(QLatin1Char('0')); }

QColor GrayText(const QWidget* w) { return w->palette().color(QPalette::Disabled, QPalette::WindowText); }
QColor ButtonFace(const QWidget* w) { return w->palette().color(QPalette::Button); }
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

    m_grid = new CGridCtrl(this);
    SetCtrlId(m_grid, IDC_GRID);
    m_grid->SetDefaultFlags(CellFlags);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(m_grid, 1);

    // The editors live on the grid's viewport so they move with a scrolled cell.
    QWidget* vp = m_grid->viewport();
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
        e->SetFocusTarget(m_grid);
    HideEditors();

    connect(m_grid, &CGridCtrl::BeginEdit, this, &CChannelPage::BeginCellEdit);
    connect(m_freqEdit, &CCellFreqEdit::FocusLost, this, &CChannelPage::CommitFrequency);
    connect(m_nameEdit, &CCellNameEdit::FocusLost, this, &CChannelPage::CommitName);
    connect(m_option, &QComboBox::activated, this, [this](int) { CommitOption(); });
    connect(m_option, &CCellComboBox::FocusLost, this, [this] {
        // Leaving the two-choice list without choosing stores nothing.
        m_grid->SetEditorActive(false);
        m_option->HideEditor();
    });
    for (CCellToneCombo* list : {m_rxTone, m_txTone}) {
        connect(list, &QComboBox::activated, this, [this, list](int) {
            // Choosing a tone ends the edit: the focus loss commits it.
            m_grid->SetEditorActive(false);
            if (list->hasFocus()) m_grid->setFocus(Qt::OtherFocusReason);
            else CommitTone(list);
        });
        connect(list, &CCellComboBox::FocusLost, this, [this, list] { CommitTone(list); });
    }
    RouteKeysToAccelerators(this);
    ReloadFromDocument();
}

CChannelPage::~CChannelPage() {
    // A focus loss while the children go must not reach a page that is half gone.
    for (QWidget* w : {static_cast<QWidget*>(m_freqEdit), static_cast<QWidget*>(m_rxTone),
                       static_cast<QWidget*>(m_txTone), static_cast<QWidget*>(m_option),
                       static_cast<QWidget*>(m_nameEdit), static_cast<QWidget*>(m_grid)})
        w->disconnect(this);
}

ChannelRecord CChannelPage::Record(int n) { return ChannelRecord(m_doc.Image(), n); }

void CChannelPage::HideEditors() {
    const bool wasOpen = m_freqEdit->isVisible() || m_rxTone->isVisible() || m_txTone->isVisible() ||
                         m_option->isVisible() || m_nameEdit->isVisible();
    m_freqEdit->HideEditor();
    m_rxTone->HideEditor();
    m_txTone->HideEditor();
    m_option->HideEditor();
    m_nameEdit->HideEditor();
    if (wasOpen) m_grid->SetEditorActive(false);
}

void CChannelPage::ReloadFromDocument() {
    RelabelDialog(this, DialogId);
    ReadTexts();
    const char* bandKeys[4] = {"showVMIN0", "showVMAX0", "showUMIN0", "showUMAX0"};
    for (int i = 0; i < 4; ++i) m_band[i]->setText(U8(ProfileString("ModelInfo", bandKeys[i], "", 30, g_settingsPath)));
    FillToneList(m_rxTone);
    FillToneList(m_txTone);
    if (m_grid->GetRowCount() != RowCount && !SetUpGrid()) return;
    m_grid->SetRedraw(false, false);
    WriteHeadings();
    for (int n = 1; n <= ChannelCount; ++n) {
        m_grid->SetItem(n, ColNumber, QString::number(n), CellFlags);
        RefreshRow(n);
    }
    m_grid->SetRedraw(true, true);
}

bool CChannelPage::SetUpGrid() {
    if (!m_grid->SetRowCount(RowCount) || !m_grid->SetColumnCount(ColumnCount) ||
        !m_grid->SetFixedRowCount(1) || !m_grid->SetFixedColumnCount(1)) {
        QMessageBox::critical(this, QString(), QStringLiteral("Out of memory."));
        return false;
    }
    const bool companderOff = CompanderOff();
    for (int c = 0; c < ColumnCount; ++c)
        m_grid->SetColumnWidth(c, (c == ColCompander && companderOff) ? 0 : ColumnWidths[c]);
    m_grid->SetRowHeight(0, HeadingHeight);
    for (int r = 1; r < RowCount; ++r) m_grid->SetRowHeight(r, ChannelRowHeight);
    return true;
}

void CChannelPage::WriteHeadings() {
    const bool english = SetupValue("language", "").startsWith(QLatin1Char('e'));
    const bool companderOff = CompanderOff();
    std::string heading;  // a missing key keeps the heading of the column before
    for (int c = 0; c < ColumnCount; ++c) {
        heading = GetLangValue("ChText", "IDS_ChText" + std::to_string(c), heading, 30);
        // Beyond the columns that always wrap, a heading wider than its column wraps
        // too, so a longer translation is not cut off.
        const bool wrap = (c >= ColRxFreq && c <= ColTxTone) || (english && (c == ColNarrow || c == ColReverse)) ||
                          m_grid->fontMetrics().horizontalAdvance(U8(heading)) > m_grid->GetColumnWidth(c) - 6;
        m_grid->SetItem(0, c, (c == ColCompander && companderOff) ? QString() : U8(heading),
                        wrap ? WrapFlags : CellFlags);
    }
}

void CChannelPage::ReadTexts() {
    m_texts.off = LangText("IDS_OFF");
    m_texts.offStd = U8(m_texts.off);
    m_texts.on = LangText("IDS_ON");
    m_texts.low = LangText("IDS_LOW");
    m_texts.high = LangText("IDS_HIGH");
    m_texts.wide = LangText("IDS_WIDE");
    m_texts.narrow = LangText("IDS_NARROW");
    m_texts.add = LangText("IDS_ADD");
    m_texts.companderOff = CompanderOff();
    m_texts.companderLocked = CompanderLocked();
    m_texts.highChannelsLocked = HighChannelsLocked();
}

QString CChannelPage::OptionText(int col, int value) const {
    switch (col) {
    case ColPower: return value ? m_texts.high : m_texts.low;
    case ColNarrow: return value ? m_texts.narrow : m_texts.wide;
    case ColScanAdd: return value ? m_texts.add : m_texts.off;
    default: return value ? m_texts.on : m_texts.off;
    }
}

QString CChannelPage::CellText(int n, int col) {
    ChannelRecord rec = Record(n);
    switch (col) {
    case ColRxFreq: return U8(rec.RxFreqText());
    case ColRxTone: return U8(ToneLabel(rec.RxTone(), m_texts.offStd));
    case ColTxTone: return U8(ToneLabel(rec.TxTone(), m_texts.offStd));
    case ColTxFreq: return U8(TransmitFreqText(rec));
    case ColPower: return OptionText(col, rec.HighPower());
    case ColBcl: return OptionText(col, rec.Bcl());
    case ColNarrow: return OptionText(col, rec.Narrow());
    case ColScanAdd: return OptionText(col, rec.ScanAdd());
    case ColReverse: return OptionText(col, rec.FreqReverse());
    case ColPttId: return OptionText(col, rec.PttIdEnable());
    case ColCompander: return m_texts.companderOff ? QString() : OptionText(col, rec.Compander());
    case ColName: return U8(DecodeNameChars(ChannelNameBytes(m_doc.Image(), n), ChannelNameSize));
    default: return QString();
    }
}

void CChannelPage::RefreshCell(int n, int col) { m_grid->SetItemText(n, col, CellText(n, col)); }

void CChannelPage::RefreshRow(int n) {
    ChannelRecord rec = Record(n);
    const bool empty = rec.RxFreqEmpty();
    const bool txOff = !empty && rec.NoTransmit();
    const QColor gray = GrayText(this);
    for (int c = ColRxFreq; c < ColumnCount; ++c) {
        const bool ro = c != ColRxFreq && (empty || (c == ColTxTone && txOff));
        const unsigned st = m_grid->GetItemState(n, c);
        m_grid->SetItemState(n, c, ro ? (st | CGridCtrl::StateReadOnly) : (st & ~CGridCtrl::StateReadOnly));
        m_grid->SetItemFgColour(n, c, ro ? gray : QColor());
    }
    auto lock = [&](int c) {
        m_grid->SetItemState(n, c, m_grid->GetItemState(n, c) | CGridCtrl::StateReadOnly);
        m_grid->SetItemBkColour(n, c, ButtonFace(this));
        m_grid->SetItemFgColour(n, c, gray);
    };
    if (m_texts.companderLocked) lock(ColCompander);
    if (n >= FirstLockableChannel && m_texts.highChannelsLocked)
        for (int c = ColRxFreq; c < ColumnCount; ++c) lock(c);
    if (empty) {
        for (int c = ColRxFreq; c < ColumnCount; ++c) m_grid->SetItemText(n, c, QString());
    } else {
        HideEditors();
        for (int c = ColRxFreq; c < ColumnCount; ++c)
            m_grid->SetItemText(n, c, (c == ColTxTone && txOff) ? QString() : CellText(n, c));
    }
    m_grid->RedrawRow(n);
}

void CChannelPage::BeginCellEdit(int row, int col, const QString& text, const QRect& globalRect) {
    const QRect rect(m_grid->viewport()->mapFromGlobal(globalRect.topLeft()), globalRect.size());
    ReadTexts();
    m_editRow = row;
    m_editCol = col;
    if (col <= ColNumber || col >= ColumnCount) return;  // the number column has no editor
    m_grid->SetEditorActive(true);
    switch (col) {
    case ColRxFreq:
    case ColTxFreq:
        m_freqEdit->ShowOverCell(rect, text);
        break;
    case ColRxTone:
        m_rxTone->ShowOverCell(rect, text);
        break;
    case ColTxTone:
        m_txTone->ShowOverCell(rect, text);
        break;
    case ColPower: case ColBcl: case ColNarrow: case ColScanAdd: case ColReverse: case ColPttId: case ColCompander:
        m_option->clear();
        m_option->addItem(OptionText(col, 0));
        m_option->addItem(OptionText(col, 1));
        m_option->ShowOverCell(rect, text);
        break;
    case ColName:
        m_nameEdit->ShowOverCell(rect, text);
        break;
    }
}

QString CChannelPage::ClampToBand(const QString& text) const {
    // The band test and the limit texts are the core's, as on the VFO page ("" passes).
    return U8(ClampFreqText(U8(text), m_doc.Limits()));
}

void CChannelPage::UpdateOffset(const QString& rxText, const QString& txText) {
    SetTransmitFromTexts(Record(m_editRow), U8(rxText), U8(txText));
}

// Hiding the editor or moving the focus inside a commit reports a focus loss
// again; that one must not commit a second time.
bool CChannelPage::BeginCommit() {
    if (m_committing) return false;
    m_committing = true;
    ReadTexts();
    m_grid->SetEditorActive(false);
    return true;
}

void CChannelPage::CommitFrequency() {
    if (!BeginCommit()) return;
    const int n = m_editRow;
    ChannelRecord rec = Record(n);
    const BandLimits& lim = m_doc.Limits();
    QString t = m_freqEdit->text();
    const bool hadNoOffset = rec.TxOffsetEmpty();
    if (m_editCol == ColRxFreq) {
        t = ClampToBand(t);
        if (QString::compare(t, U8(rec.RxFreqText()), Qt::CaseInsensitive) != 0) m_doc.SetModifiedFlag();
        rec.SetRxFreqText(U8(t), lim);
        m_rxText = U8(rec.RxFreqText());
        m_txText = m_rxText.isEmpty() ? QString() : m_grid->GetItemText(n, ColTxFreq);
        UpdateOffset(m_rxText, m_txText);
        RefreshCell(n, ColRxFreq);
        if (t.isEmpty()) {
            // A cleared channel loses its offset, tones, switches, step and name.
            ClearChannel(m_doc.Image(), n);
            RefreshCell(n, ColTxFreq);
        }
        if (hadNoOffset) {
            // A new channel starts with transmit equal to receive.
            rec.SetRxFreqText(U8(m_rxText), lim);
            m_txText = m_rxText;
            rec.SetTxOffsetText("000.00000");
            UpdateOffset(m_rxText, m_txText);
            RefreshCell(n, ColTxFreq);
        }
    } else if (m_editCol == ColTxFreq) {
        t = ClampToBand(t);
        m_rxText = U8(rec.RxFreqText());
        m_txText = U8(SnappedFreqText(U8(t), lim));
        UpdateOffset(m_rxText, m_txText);
        RefreshCell(n, ColTxFreq);
        if (t.isEmpty()) {
            rec.SetTxTone(0);
            RefreshCell(n, ColTxTone);
        }
        m_doc.SetModifiedFlag();
    }
    m_freqEdit->HideEditor();
    RefreshRow(n);
    m_committing = false;
}

void CChannelPage::CommitTone(CCellToneCombo* list) {
    if (!BeginCommit()) return;
    const int n = m_editRow;
    ChannelRecord rec = Record(n);
    const int index = std::max(0, list->currentIndex());
    const int col = list == m_rxTone ? ColRxTone : ColTxTone;
    if (list == m_rxTone) rec.SetRxTone(index);
    else rec.SetTxTone(index);
    RefreshCell(n, col);
    m_doc.SetModifiedFlag();
    m_grid->RedrawRow(n);
    list->HideEditor();
    m_committing = false;
}

void CChannelPage::CommitOption() {
    if (!BeginCommit()) return;
    const int n = m_editRow;
    ChannelRecord rec = Record(n);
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
    RefreshCell(n, m_editCol);
    if (m_option->hasFocus()) m_grid->setFocus(Qt::OtherFocusReason);
    m_option->HideEditor();
    m_committing = false;
}

void CChannelPage::CommitName() {
    if (!BeginCommit()) return;
    const int n = m_editRow;
    uint8_t bytes[ChannelNameSize];
    EncodeNameChars(U8(m_nameEdit->text()), ChannelNameSize, bytes);
    uint8_t* stored = ChannelNameBytes(m_doc.Image(), n);
    if (std::memcmp(bytes, stored, ChannelNameSize) != 0) {
        std::memcpy(stored, bytes, ChannelNameSize);
        RefreshCell(n, ColName);
        m_doc.SetModifiedFlag();
    }
    m_nameEdit->HideEditor();
    m_committing = false;
}

}  // namespace varo
