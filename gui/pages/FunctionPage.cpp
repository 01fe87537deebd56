#include "pages/FunctionPage.h"

#include "image/Codecs.h"
#include "image/VaroDoc.h"
#include "pages/CellEditors.h"
#include "common/Accelerators.h"
#include "config/Lang.h"
#include "common/Relabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cstring>

namespace varo {

using Getter = int (Settings::*)() const;
using Setter = void (Settings::*)(int);

enum class Column { Left, Middle };

struct CFunctionPage::ListDef {
    int id;
    int labelId;
    const char* caption;  // template text, replaced by the language file
    Column column;
    const char* section;  // entries from this language section, or nullptr: numbers
    bool offFirst;        // numbers after an "IDS_OFF" entry
    int first, last, step;
    bool singleBit;
    bool hidden;
    Getter get;
    Setter set;
};

struct CFunctionPage::CheckDef {
    int id;
    const char* caption;
    bool inverted;  // checked when the bit is 0
    bool hidden;
    Getter get;
    Setter set;
};

namespace {
using L = CFunctionPage::ListDef;
using C = CFunctionPage::CheckDef;

// Lists in the page's layout order (left column, then middle column).
const L Lists[] = {
    {1028, 1027, "扫描模式", Column::Left, "ScanType", false, 0, 0, 0, false, false, &Settings::ScanType, &Settings::SetScanType},
    {1049, 1048, "发射限时", Column::Left, nullptr, true, 15, 900, 15, false, false, &Settings::TxTimeLimit, &Settings::SetTxTimeLimit},
    {1035, 1034, "频率模式", Column::Left, "FreqMode", false, 0, 0, 0, true, false, &Settings::FreqMode, &Settings::SetFreqMode},
    {1043, 1042, "对讲机工作方式(A信道)", Column::Left, "RadioWorkModeA", false, 0, 0, 0, true, false, &Settings::RadioWorkModeA, &Settings::SetRadioWorkModeA},
    {1045, 1044, "对讲机工作方式(B信道)", Column::Left, "RadioWorkModeB", false, 0, 0, 0, true, false, &Settings::RadioWorkModeB, &Settings::SetRadioWorkModeB},
    {1054, 1053, "F1信道显示", Column::Left, "ChannelShowedF1", false, 0, 0, 0, false, false, &Settings::ChannelShowedF1, &Settings::SetChannelShowedF1},
    {1056, 1055, "F2信道显示", Column::Left, "ChannelShowedF2", false, 0, 0, 0, false, false, &Settings::ChannelShowedF2, &Settings::SetChannelShowedF2},
    {1037, 1036, "PTT ID", Column::Left, "PttId", false, 0, 0, 0, false, false, &Settings::PttId, &Settings::SetPttId},
    {1026, 1025, "静噪等级", Column::Left, nullptr, false, 0, 9, 1, false, false, &Settings::SquelchLevel, &Settings::SetSquelchLevel},
    {1059, 1058, "VOX 等级", Column::Left, nullptr, true, 1, 9, 1, false, false, &Settings::VoxLevel, &Settings::SetVoxLevel},
    {1208, 1207, "声控延迟时间[秒]", Column::Left, nullptr, false, 1, 10, 1, false, false, &Settings::VoxDelay, &Settings::SetVoxDelay},
    {1051, 1050, "双守发射", Column::Left, "TxDtr", false, 0, 0, 0, false, false, &Settings::TxDtr, &Settings::SetTxDtr},
    {1047, 1046, "语音报号选择", Column::Left, "Voice", false, 0, 0, 0, true, false, &Settings::Voice, &Settings::SetVoice},
    {1204, 1203, "背景灯", Column::Middle, "Backlight", false, 0, 0, 0, false, false, &Settings::Backlight, &Settings::SetBacklight},
    {1206, 1205, "锁键模式", Column::Middle, "LockKeyMode", false, 0, 0, 0, true, false, &Settings::LockKeyMode, &Settings::SetLockKeyMode},
    {1210, 1209, "自动关机[分]", Column::Middle, nullptr, true, 30, 120, 30, false, false, &Settings::AutoPowerOff, &Settings::SetAutoPowerOff},
    {1212, 1211, "超时预报警时间[秒]", Column::Middle, nullptr, true, 1, 10, 1, false, false, &Settings::TotPreAlert, &Settings::SetTotPreAlert},
    {1214, 1213, "中继设置", Column::Middle, "RepeatSetting", false, 0, 0, 0, false, false, &Settings::RepeatSetting, &Settings::SetRepeatSetting},
    {1216, 1215, "背光等级", Column::Middle, nullptr, false, 0, 10, 1, false, true, &Settings::BacklightLevel, &Settings::SetBacklightLevel},
    {1218, 1217, "工作静音", Column::Middle, "WorkSilent", false, 0, 0, 0, false, false, &Settings::WorkSilent, &Settings::SetWorkSilent},
    {1220, 1219, "屏保时间[秒]", Column::Middle, nullptr, true, 5, 150, 5, false, false, &Settings::ScreenSaverTime, &Settings::SetScreenSaverTime},
    {1222, 1221, "侧键1(短按)", Column::Middle, "SideKey1Short", false, 0, 0, 0, false, false, &Settings::SideKey1Short, &Settings::SetSideKey1Short},
    {1224, 1223, "侧键1(长按)", Column::Middle, "SideKey1Long", false, 0, 0, 0, false, false, &Settings::SideKey1Long, &Settings::SetSideKey1Long},
    {1226, 1225, "侧键2(短按)", Column::Middle, "SideKey2Short", false, 0, 0, 0, false, false, &Settings::SideKey2Short, &Settings::SetSideKey2Short},
    {1228, 1227, "侧键2(长按)", Column::Middle, "SideKey2Long", false, 0, 0, 0, false, false, &Settings::SideKey2Long, &Settings::SetSideKey2Long},
    {1230, 1229, "顶键(短按)", Column::Middle, "TopKeyShort", false, 0, 0, 0, false, false, &Settings::TopKeyShort, &Settings::SetTopKeyShort},
    {1232, 1231, "顶键(长按)", Column::Middle, "TopKeyLong", false, 0, 0, 0, false, false, &Settings::TopKeyLong, &Settings::SetTopKeyLong},
};
constexpr int ListCount = int(sizeof Lists / sizeof Lists[0]);
// Index of the list after which the PTT ID code edit sits in the left column.
constexpr int PttIdCodeAfter = 1037;

// Check boxes: the voice box of the left column first, then the right column.
const C Checks[] = {
    {1039, "语音报号", false, false, &Settings::VoiceEnable, &Settings::SetVoiceEnable},
    {1029, "DTR(双守)", false, true, &Settings::DualWatch, &Settings::SetDualWatch},
    {1030, "发话结束音", false, false, &Settings::RogerBeep, &Settings::SetRogerBeep},
    {1032, "背景灯", false, false, &Settings::BacklightEnable, &Settings::SetBacklightEnable},
    {1033, "省电功能", false, false, &Settings::PowerSave, &Settings::SetPowerSave},
    {1052, "Ani发射", false, false, &Settings::AniSend, &Settings::SetAniSend},
    {1200, "中继开关", false, false, &Settings::RepeaterSwitch, &Settings::SetRepeaterSwitch},
    {1057, "侧音", false, false, &Settings::SideTone, &Settings::SetSideTone},
    {1031, "哔音", true, false, &Settings::Beep, &Settings::SetBeep},
    {1201, "公网模式", false, true, &Settings::PublicNetMode, &Settings::SetPublicNetMode},
    {1202, "中继静音", false, true, &Settings::RepeaterMute, &Settings::SetRepeaterMute},
    {1038, "收音机功能", false, true, &Settings::FmRadioEnable, &Settings::SetFmRadioEnable},
};
constexpr int CheckCount = int(sizeof Checks / sizeof Checks[0]);

void HideControl(QWidget* w) {
    w->setVisible(false);
    w->setEnabled(false);
}
}  // namespace

CFunctionPage::CFunctionPage(CVaroDoc& doc, QWidget* parent) : CPageBase(doc, DialogId, parent) {
    auto* columns = new QHBoxLayout(this);
    auto* left = new QGridLayout;
    auto* middle = new QGridLayout;
    auto* right = new QVBoxLayout;
    for (QGridLayout* g : {left, middle}) {
        g->setColumnStretch(1, 1);
        g->setHorizontalSpacing(8);
    }
    int leftRow = 0, middleRow = 0;
    for (int i = 0; i < ListCount; ++i) {
        const L& d = Lists[i];
        auto* label = new QLabel(QString::fromUtf8(d.caption), this);
        SetCtrlId(label, d.labelId);
        auto* list = new QComboBox(this);
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        list->setMinimumContentsLength(6);
        list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        SetCtrlId(list, d.id);
        label->setBuddy(list);
        if (d.hidden) {
            HideControl(label);
            HideControl(list);
        }
        QGridLayout* g = d.column == Column::Left ? left : middle;
        int& row = d.column == Column::Left ? leftRow : middleRow;
        g->addWidget(label, row, 0);
        g->addWidget(list, row, 1);
        ++row;
        m_lists.push_back(list);
        m_listLabels.push_back(label);
        connect(list, &QComboBox::activated, this, [this, i](int pos) { StoreList(i, pos); });
        if (d.id == PttIdCodeAfter) {
            m_pttIdCodeLabel = new QLabel(QStringLiteral("PTT ID码"), this);
            SetCtrlId(m_pttIdCodeLabel, IDC_PTT_ID_CODE_LABEL);
            m_pttIdCode = new CDtmfEdit(this);
            SetCtrlId(m_pttIdCode, IDC_PTT_ID_CODE);
            left->addWidget(m_pttIdCodeLabel, leftRow, 0);
            left->addWidget(m_pttIdCode, leftRow, 1);
            ++leftRow;
        }
    }
    m_powerOnNameLabel = new QLabel(QStringLiteral("开机名称"), this);
    SetCtrlId(m_powerOnNameLabel, IDC_POWER_ON_NAME_LABEL);
    m_powerOnName = new CCellNameEdit(this);
    SetCtrlId(m_powerOnName, IDC_POWER_ON_NAME);
    // Outside a grid Escape should bring back what the edit showed when it got the
    // focus, not an empty text that the focus loss would then store.
    m_powerOnName->SetRememberOnFocusIn(true);
    middle->addWidget(m_powerOnNameLabel, middleRow, 0);
    middle->addWidget(m_powerOnName, middleRow, 1);
    ++middleRow;
    HideControl(m_powerOnNameLabel);
    HideControl(m_powerOnName);

    for (int i = 0; i < CheckCount; ++i) {
        const C& d = Checks[i];
        auto* box = new QCheckBox(QString::fromUtf8(d.caption), this);
        SetCtrlId(box, d.id);
        if (d.hidden) HideControl(box);
        if (i == 0) left->addWidget(box, leftRow++, 0, 1, 2);
        else right->addWidget(box);
        m_checks.push_back(box);
        connect(box, &QCheckBox::clicked, this, [this, i](bool) { StoreCheck(i); });
    }
    m_checkState.assign(size_t(CheckCount), 0);
    left->setRowStretch(leftRow, 1);
    middle->setRowStretch(middleRow, 1);
    right->addStretch(1);
    columns->addLayout(left, 3);
    columns->addSpacing(12);
    columns->addLayout(middle, 3);
    columns->addSpacing(12);
    columns->addLayout(right, 2);

    connect(m_pttIdCode, &CDtmfEdit::FocusLost, this, &CFunctionPage::CommitPttIdCode);
    connect(m_powerOnName, &CCellNameEdit::FocusLost, this, &CFunctionPage::CommitPowerOnName);
    RouteKeysToAccelerators(this);
    ReloadFromDocument();
}

CFunctionPage::~CFunctionPage() {
    // A focus loss while the children go must not reach a page that is half gone.
    m_pttIdCode->disconnect(this);
    m_powerOnName->disconnect(this);
}

void CFunctionPage::FillList(int index) {
    const L& d = Lists[index];
    QComboBox* list = m_lists[size_t(index)];
    if (d.section) {
        FillOptionList(list, d.section);
    } else {
        QStringList texts;
        if (d.offFirst) texts.append(LangText("IDS_OFF"));
        for (int v = d.first; v <= d.last; v += d.step) texts.append(QString::number(v));
        varo::FillList(list, texts);
    }
    // A value with no entry (a short language section) shows no selection.
    const int pos = (m_doc.SettingsBlock().*d.get)();
    list->setCurrentIndex(pos < list->count() ? pos : -1);
}

void CFunctionPage::ReloadFromDocument() {
    RelabelDialog(this, DialogId);
    // The order of the steps follows the page's data exchange: the first group of
    // lists, the code, the check states, the second group, the name, the boxes.
    static const int firstGroup[] = {1026, 1028, 1035, 1037, 1043, 1045, 1047, 1049, 1051, 1054, 1056, 1059};
    static const int secondGroup[] = {1204, 1206, 1208, 1210, 1212, 1214, 1216, 1218, 1220, 1222, 1224, 1226, 1228, 1230, 1232};
    int index = 0;
    for (int id : firstGroup)
        if (FindList(id, &index)) FillList(index);
    m_pttIdCode->ShowCode(PttIdCodeBytes(m_doc.Image()));
    Settings s = m_doc.SettingsBlock();
    for (int i = 0; i < CheckCount; ++i) {
        const int bit = (s.*Checks[i].get)() ? 1 : 0;
        m_checkState[size_t(i)] = Checks[i].inverted ? 1 - bit : bit;
    }
    for (int id : secondGroup)
        if (FindList(id, &index)) FillList(index);
    m_powerOnName->setMaxLength(PowerOnNameSize);
    m_powerOnName->setText(U8(DecodeNameChars(PowerOnNameBytes(m_doc.Image()), PowerOnNameSize)));
    m_powerOnName->SetRememberedText(m_powerOnName->text());
    for (int i = 0; i < CheckCount; ++i) m_checks[size_t(i)]->setChecked(m_checkState[size_t(i)] != 0);
}

void CFunctionPage::StoreList(int index, int position) {
    const L& d = Lists[index];
    UndoStep step(m_doc, ResourceStepName(d.labelId));
    Settings s = m_doc.SettingsBlock();
    (s.*d.set)(d.singleBit ? (position != 0 ? 1 : 0) : position);
    m_doc.SetModifiedFlag();
}

void CFunctionPage::StoreCheck(int index) {
    for (int i = 0; i < CheckCount; ++i) m_checkState[size_t(i)] = m_checks[size_t(i)]->isChecked() ? 1 : 0;
    const C& d = Checks[index];
    UndoStep step(m_doc, ResourceStepName(d.id));
    const int checked = m_checkState[size_t(index)];
    Settings s = m_doc.SettingsBlock();
    (s.*d.set)(d.inverted ? 1 - checked : checked);
    m_doc.SetModifiedFlag();
}

void CFunctionPage::CommitPttIdCode() {
    uint8_t bytes[PttIdCodeSize];
    m_pttIdCode->ReadCode(bytes);
    uint8_t* stored = PttIdCodeBytes(m_doc.Image());
    if (std::memcmp(bytes, stored, PttIdCodeSize) == 0) return;
    UndoStep step(m_doc, ResourceStepName(IDC_PTT_ID_CODE_LABEL));
    std::memcpy(stored, bytes, PttIdCodeSize);
    m_doc.SetModifiedFlag();
}

void CFunctionPage::CommitPowerOnName() {
    uint8_t bytes[PowerOnNameSize];
    EncodeNameChars(U8(m_powerOnName->text()), PowerOnNameSize, bytes);
    uint8_t* stored = PowerOnNameBytes(m_doc.Image());
    if (std::memcmp(bytes, stored, PowerOnNameSize) == 0) return;
    UndoStep step(m_doc, ResourceStepName(IDC_POWER_ON_NAME_LABEL));
    std::memcpy(stored, bytes, PowerOnNameSize);
    m_doc.SetModifiedFlag();
}

const CFunctionPage::ListDef* CFunctionPage::FindList(int id, int* index) const {
    for (int i = 0; i < ListCount; ++i) {
        if (Lists[i].id == id || Lists[i].labelId == id) {
            if (index) *index = i;
            return &Lists[i];
        }
    }
    return nullptr;
}

QComboBox* CFunctionPage::List(int id) const {
    int i = 0;
    return FindList(id, &i) && Lists[i].id == id ? m_lists[size_t(i)] : nullptr;
}

QCheckBox* CFunctionPage::Check(int id) const {
    for (int i = 0; i < CheckCount; ++i)
        if (Checks[i].id == id) return m_checks[size_t(i)];
    return nullptr;
}

QString CFunctionPage::ControlLabel(int id) const {
    int i = 0;
    if (FindList(id, &i)) return m_listLabels[size_t(i)]->text();
    if (id == IDC_PTT_ID_CODE || id == IDC_PTT_ID_CODE_LABEL) return m_pttIdCodeLabel->text();
    if (id == IDC_POWER_ON_NAME || id == IDC_POWER_ON_NAME_LABEL) return m_powerOnNameLabel->text();
    if (QCheckBox* box = Check(id)) return box->text();
    return QString();
}

QString CFunctionPage::ControlValue(int id) const {
    int i = 0;
    if (FindList(id, &i)) return m_lists[size_t(i)]->currentText();
    if (id == IDC_PTT_ID_CODE || id == IDC_PTT_ID_CODE_LABEL) return m_pttIdCode->text();
    if (id == IDC_POWER_ON_NAME || id == IDC_POWER_ON_NAME_LABEL) return m_powerOnName->text();
    for (int k = 0; k < CheckCount; ++k)
        if (Checks[k].id == id) return LangText(m_checkState[size_t(k)] ? "IDS_YES" : "IDS_NO");
    return QString();
}

}  // namespace varo
