#include "pages/FmPage.h"

#include "image/Codecs.h"
#include "image/VaroDoc.h"
#include "pages/CellEditors.h"
#include "pages/GridCtrl.h"
#include "common/Accelerators.h"
#include "config/Lang.h"
#include "common/Relabel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace varo {

namespace {
constexpr int CellFlags = Qt::AlignCenter;
constexpr int NumberColumnWidth = 70;
constexpr int FrequencyColumnWidth = 170;
constexpr int HeadingHeight = 28;
constexpr int ChannelRowHeight = 21;

void HideControl(QWidget* w) {
    w->setVisible(false);
    w->setEnabled(false);
}
}  // namespace

CFmPage::CFmPage(CVaroDoc& doc, QWidget* parent) : PageBase(doc, DialogId, parent) {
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

    m_grid = new CGridCtrl(this);
    SetCtrlId(m_grid, IDC_GRID);
    m_grid->SetDefaultFlags(CellFlags);
    m_grid->setMinimumWidth(NumberColumnWidth + FrequencyColumnWidth + 24);
    m_grid->setMaximumWidth(NumberColumnWidth + FrequencyColumnWidth + 24);
    m_cellEdit = new CCellFreqEdit(m_grid->viewport());
    SetCtrlId(m_cellEdit, IDC_CELL_EDIT);
    m_cellEdit->SetFocusTarget(m_grid);
    m_cellEdit->HideEditor();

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

    auto* gridRow = new QHBoxLayout;
    gridRow->addWidget(m_grid);
    gridRow->addStretch(1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(fields);
    main->addLayout(gridRow, 1);

    connect(m_freqEdit, &CCellFreqEdit::FocusLost, this, &CFmPage::CommitFrequency);
    connect(m_cellEdit, &CCellFreqEdit::FocusLost, this, &CFmPage::CommitChannel);
    connect(m_grid, &CGridCtrl::BeginEdit, this, &CFmPage::BeginCellEdit);
    connect(m_workMode, &QComboBox::activated, this, [this](int pos) {
        UndoStep step(m_doc, ResourceStepName(IDC_WORK_MODE_LABEL));
        m_doc.SettingsBlock().SetRadiogramWorkMode(pos != 0 ? 1 : 0);
        m_doc.SetModifiedFlag();
    });
    RouteKeysToAccelerators(this);
    ReloadFromDocument();
}

CFmPage::~CFmPage() {
    // A focus loss while the children go must not reach a page that is half gone.
    m_freqEdit->disconnect(this);
    m_cellEdit->disconnect(this);
}

bool CFmPage::SetUpGrid() {
    if (!m_grid->SetRowCount(RowCount) || !m_grid->SetColumnCount(2) || !m_grid->SetFixedRowCount(1) ||
        !m_grid->SetFixedColumnCount(1)) {
        QMessageBox::critical(this, QString(), QStringLiteral("Out of memory."));
        return false;
    }
    m_grid->SetColumnWidth(0, NumberColumnWidth);
    m_grid->SetColumnWidth(1, FrequencyColumnWidth);
    m_grid->SetRowHeight(0, HeadingHeight);
    for (int r = 1; r < RowCount; ++r) m_grid->SetRowHeight(r, ChannelRowHeight);
    return true;
}

void CFmPage::FillGrid() {
    m_grid->SetRedraw(false, false);
    QString heading;  // a missing key keeps the heading of the column before
    for (int c = 0; c < 2; ++c) {
        const std::string text = GetLangValue("RadiogramText", "IDS_RadiogramText" + std::to_string(c), "", 30);
        if (!text.empty()) heading = U8(text);
        m_grid->SetItem(0, c, heading, CellFlags);
    }
    for (int n = 1; n <= FmChannelCount; ++n) {
        m_grid->SetItem(n, 0, QString::number(n), CellFlags);
        m_cellEdit->HideEditor();
        m_grid->SetItem(n, 1, U8(FmValueToText(FmValue(m_doc.Image(), FmChannelBase, n))), CellFlags);
        m_grid->RedrawRow(n);
    }
    m_grid->SetRedraw(true, true);
}

void CFmPage::FillHiddenLists() {
    QStringList texts;
    texts.reserve(FmMaxValue + 2);
    for (int v = 0; v <= FmMaxValue; ++v) texts.append(QString::asprintf("%dM%d", v / 10 + 65, v % 10));
    FillList(m_hiddenFreqList, texts);
    texts.append(QStringLiteral("OFF"));
    FillList(m_hiddenCellList, texts);
    m_hiddenFreqList->setCurrentIndex(FmValue(m_doc.Image(), FmFrequencyBase, 1));
}

void CFmPage::ReloadFromDocument() {
    RelabelDialog(this, DialogId);
    if (m_grid->GetRowCount() == RowCount || SetUpGrid()) FillGrid();
    FillHiddenLists();
    m_freqEdit->setText(U8(FmValueToText(FmValue(m_doc.Image(), FmFrequencyBase, 1))));
    // Editing may already have begun (the edit kept the focus across the reload).
    m_freqEdit->SetRememberedText(m_freqEdit->text());
    FillOptionList(m_workMode, "RadiogramWorkMode");
    const int mode = m_doc.SettingsBlock().RadiogramWorkMode();
    m_workMode->setCurrentIndex(mode < m_workMode->count() ? mode : -1);
}

void CFmPage::CommitFrequency() {
    // Escape has put back the text shown when editing began: nothing to store.
    if (m_freqEdit->TakeEscaped()) return;
    UndoStep step(m_doc, LangStepName("IDS_STEP_FM_FREQ"));
    const int v = FmTextToValue(U8(m_freqEdit->text()));
    m_freqEdit->setText(U8(FmValueToText(v)));
    SetFmValue(m_doc.Image(), FmFrequencyBase, 1, v);
    m_doc.SetModifiedFlag();
}

void CFmPage::BeginCellEdit(int row, int, const QString& text, const QRect& globalRect) {
    const QRect rect(m_grid->viewport()->mapFromGlobal(globalRect.topLeft()), globalRect.size());
    m_editRow = row;
    m_grid->SetEditorActive(true);
    m_cellEdit->ShowOverCell(rect, text);
}

void CFmPage::CommitChannel() {
    m_grid->SetEditorActive(false);
    const int n = m_editRow;
    UndoStep step(m_doc, LangStepName("IDS_STEP_FM_CHANNEL", {FixedStepName(std::to_string(n))}));
    const int v = FmTextToValue(U8(m_cellEdit->text()));
    SetFmValue(m_doc.Image(), FmChannelBase, n, v);
    m_grid->SetItemText(n, 1, U8(FmValueToText(FmValue(m_doc.Image(), FmChannelBase, n))));
    m_doc.SetModifiedFlag();
    m_grid->RedrawRow(n);
    m_cellEdit->HideEditor();
}

}  // namespace varo
