/*
 * Holds the function settings as two constant tables and turns a list row into the texts a user
 * picks from. Each row ties a control's ids and caption to a pair of Settings member functions, so
 * code that walks a table can read and write a field through get and set without knowing it by
 * name. A list takes its entries either from a language section or from a number range, and
 * SettingListEntries makes that choice.
 */
#include "image/SettingFields.h"

#include "config/Lang.h"

namespace varo {

namespace {
// Names for the middleColumn value, so that it stands out from the bare true and false of the
// other flags in a row.
constexpr bool Left = false, Middle = true;
}

// The values go by position, so a member moved within SettingList shifts the meaning of the rows.
// Rows with a section leave first, last and step at 0, since those numbers are not used. A row
// with nullptr needs a step above 0, or the loop in SettingListEntries would not end.
// PttIdCodeAfterList refers to the row with id 1037, so the two must change together.
const SettingList SettingLists[] = {
    {1028, 1027, "扫描模式", Left, "ScanType", false, 0, 0, 0, false, false, &Settings::ScanType,
     &Settings::SetScanType},
    {1049, 1048, "发射限时", Left, nullptr, true, 15, 900, 15, false, false, &Settings::TxTimeLimit,
     &Settings::SetTxTimeLimit},
    {1035, 1034, "频率模式", Left, "FreqMode", false, 0, 0, 0, true, false, &Settings::FreqMode,
     &Settings::SetFreqMode},
    {1043, 1042, "对讲机工作方式(A信道)", Left, "RadioWorkModeA", false, 0, 0, 0, true, false,
     &Settings::RadioWorkModeA, &Settings::SetRadioWorkModeA},
    {1045, 1044, "对讲机工作方式(B信道)", Left, "RadioWorkModeB", false, 0, 0, 0, true, false,
     &Settings::RadioWorkModeB, &Settings::SetRadioWorkModeB},
    {1054, 1053, "F1信道显示", Left, "ChannelShowedF1", false, 0, 0, 0, false, false,
     &Settings::ChannelShowedF1, &Settings::SetChannelShowedF1},
    {1056, 1055, "F2信道显示", Left, "ChannelShowedF2", false, 0, 0, 0, false, false,
     &Settings::ChannelShowedF2, &Settings::SetChannelShowedF2},
    {1037, 1036, "PTT ID", Left, "PttId", false, 0, 0, 0, false, false, &Settings::PttId,
     &Settings::SetPttId},
    {1026, 1025, "静噪等级", Left, nullptr, false, 0, 9, 1, false, false, &Settings::SquelchLevel,
     &Settings::SetSquelchLevel},
    {1059, 1058, "VOX 等级", Left, nullptr, true, 1, 9, 1, false, false, &Settings::VoxLevel,
     &Settings::SetVoxLevel},
    {1208, 1207, "声控延迟时间[秒]", Left, nullptr, false, 1, 10, 1, false, false, &Settings::VoxDelay,
     &Settings::SetVoxDelay},
    {1051, 1050, "双守发射", Left, "TxDtr", false, 0, 0, 0, false, false, &Settings::TxDtr,
     &Settings::SetTxDtr},
    {1047, 1046, "语音报号选择", Left, "Voice", false, 0, 0, 0, true, false, &Settings::Voice,
     &Settings::SetVoice},
    {1204, 1203, "背景灯", Middle, "Backlight", false, 0, 0, 0, false, false, &Settings::Backlight,
     &Settings::SetBacklight},
    {1206, 1205, "锁键模式", Middle, "LockKeyMode", false, 0, 0, 0, true, false, &Settings::LockKeyMode,
     &Settings::SetLockKeyMode},
    {1210, 1209, "自动关机[分]", Middle, nullptr, true, 30, 120, 30, false, false, &Settings::AutoPowerOff,
     &Settings::SetAutoPowerOff},
    {1212, 1211, "超时预报警时间[秒]", Middle, nullptr, true, 1, 10, 1, false, false, &Settings::TotPreAlert,
     &Settings::SetTotPreAlert},
    {1214, 1213, "中继设置", Middle, "RepeatSetting", false, 0, 0, 0, false, false, &Settings::RepeatSetting,
     &Settings::SetRepeatSetting},
    {1216, 1215, "背光等级", Middle, nullptr, false, 0, 10, 1, false, true, &Settings::BacklightLevel,
     &Settings::SetBacklightLevel},
    {1218, 1217, "工作静音", Middle, "WorkSilent", false, 0, 0, 0, false, false, &Settings::WorkSilent,
     &Settings::SetWorkSilent},
    {1220, 1219, "屏保时间[秒]", Middle, nullptr, true, 5, 150, 5, false, false, &Settings::ScreenSaverTime,
     &Settings::SetScreenSaverTime},
    {1222, 1221, "侧键1(短按)", Middle, "SideKey1Short", false, 0, 0, 0, false, false,
     &Settings::SideKey1Short, &Settings::SetSideKey1Short},
    {1224, 1223, "侧键1(长按)", Middle, "SideKey1Long", false, 0, 0, 0, false, false, &Settings::SideKey1Long,
     &Settings::SetSideKey1Long},
    {1226, 1225, "侧键2(短按)", Middle, "SideKey2Short", false, 0, 0, 0, false, false,
     &Settings::SideKey2Short, &Settings::SetSideKey2Short},
    {1228, 1227, "侧键2(长按)", Middle, "SideKey2Long", false, 0, 0, 0, false, false, &Settings::SideKey2Long,
     &Settings::SetSideKey2Long},
    {1230, 1229, "顶键(短按)", Middle, "TopKeyShort", false, 0, 0, 0, false, false, &Settings::TopKeyShort,
     &Settings::SetTopKeyShort},
    {1232, 1231, "顶键(长按)", Middle, "TopKeyLong", false, 0, 0, 0, false, false, &Settings::TopKeyLong,
     &Settings::SetTopKeyLong},
};
// The header declares the array without a size, so the count has to be taken here, where the rows
// are known. It follows by itself when a row is added.
const int SettingListCount = int(sizeof SettingLists / sizeof SettingLists[0]);

// Beep is the one row with inverted set: its box is checked when the bit is 0. Code that shows or
// stores a box has to apply that flag itself, as get and set are plain accessors here.
const SettingCheck SettingChecks[] = {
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
const int SettingCheckCount = int(sizeof SettingChecks / sizeof SettingChecks[0]);

std::vector<std::string> SettingListEntries(const SettingList& list)
{
    // A section wins over the number range: offFirst, first, last and step are ignored then.
    if (list.section) return LoadOptionList(list.section);
    std::vector<std::string> texts;
    if (list.offFirst) texts.push_back(GetLangText("IDS_OFF"));
    // last is included: AutoPowerOff runs from 30 to 120 by 30 after the off text, which gives
    // five entries with 30 at index 1. Without offFirst the first number is at index 0, so for
    // VoxDelay index 0 holds 1.
    for (int v = list.first; v <= list.last; v += list.step)
        texts.push_back(std::to_string(v));
    return texts;
}

}  // namespace varo
