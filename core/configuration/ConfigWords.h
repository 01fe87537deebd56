#pragma once
// The words and values of a configuration file: its keys, the value lists it
// takes, and how a record's values are written there.
#include "channels/ChannelRows.h"
#include "image/Frequency.h"
#include "image/MemoryImage.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace varo::configfile {

// ---------------------------------------------------------------- names

struct KeyOfControl {
    int id;
    const char* key;
};
// The function page's lists and check boxes by control id.
inline const KeyOfControl SettingKeys[] = {
    {1028, "scan_type"},
    {1049, "tx_time_limit"},
    {1035, "frequency_mode"},
    {1043, "work_mode_a"},
    {1045, "work_mode_b"},
    {1054, "channel_display_f1"},
    {1056, "channel_display_f2"},
    {1037, "ptt_id"},
    {1026, "squelch_level"},
    {1059, "vox_level"},
    {1208, "vox_delay"},
    {1051, "dual_watch_tx"},
    {1047, "voice_language"},
    {1204, "backlight_mode"},
    {1206, "key_lock_mode"},
    {1210, "auto_power_off"},
    {1212, "tot_pre_alert"},
    {1214, "repeater_setting"},
    {1216, "backlight_level"},
    {1218, "silent_operation"},
    {1220, "screen_saver"},
    {1222, "side_key_1_short"},
    {1224, "side_key_1_long"},
    {1226, "side_key_2_short"},
    {1228, "side_key_2_long"},
    {1230, "top_key_short"},
    {1232, "top_key_long"},
    {1039, "voice_announcement"},
    {1029, "dual_watch"},
    {1030, "roger_beep"},
    {1032, "backlight"},
    {1033, "battery_save"},
    {1052, "ani_transmit"},
    {1200, "repeater"},
    {1057, "side_tone"},
    {1031, "key_beep"},
    {1201, "public_network_mode"},
    {1202, "repeater_mute"},
    {1038, "fm_radio"},
};

inline const std::vector<std::string> OffOn = {"off", "on"};
inline const std::vector<std::string> LowHigh = {"low", "high"};
inline const std::vector<std::string> WideNarrow = {"wide", "narrow"};
inline const std::vector<std::string> Directions = {"none", "minus", "plus"};
inline const char NoTone[] = "off";
inline const char NoFrequency[] = "off";

struct ChannelOption {
    const char* key;
    ChannelField field;
    const std::vector<std::string>* values;
};
inline const ChannelOption ChannelOptions[] = {
    {"power", ChannelField::Power, &LowHigh},         {"bcl", ChannelField::Bcl, &OffOn},
    {"bandwidth", ChannelField::Narrow, &WideNarrow}, {"scan_add", ChannelField::ScanAdd, &OffOn},
    {"reverse", ChannelField::Reverse, &OffOn},       {"ptt_id", ChannelField::PttId, &OffOn},
    {"compander", ChannelField::Compander, &OffOn},
};
// The VFO page shows the same options but scan add (hidden there), and a step.
inline bool VfoShows(ChannelField f)
{
    return f != ChannelField::ScanAdd;
}

inline const char* const ChannelKeys[] = {"rx",      "tx",     "offset",    "direction", "rx_tone",
                                          "tx_tone", "power",  "bcl",       "bandwidth", "scan_add",
                                          "reverse", "ptt_id", "compander", "name"};
inline const char* const VfoKeys[] = {"rx",        "tx",      "rx_tone", "tx_tone",   "power", "bcl",
                                      "bandwidth", "reverse", "ptt_id",  "compander", "step"};

// Equal texts, case ignored; off and on also match the words YAML 1.1 and 1.2 tools
// write for them (false, no; true, yes), so a file a YAML library rewrote reads the same.
bool Same(const std::string& a, const std::string& b);
bool IsOffWord(const std::string& t);
// Two frequency texts of the same count in MHz (145.5 and 145.50000), or Same texts.
bool SameFrequency(const std::string& a, const std::string& b);
// A number with a signed exponent (5.0e-05, as YAML tools write small and large
// numbers) as its decimal text (0.000050); any other text as it is.
std::string DecimalText(const std::string& t);

// A tone as the table writes it: "off" for any off word, "123.0" for "123", "D152N"
// for "D152" (the normal polarity); other texts as they are.
std::string ToneText(const std::string& t);
std::string JoinValues(const std::vector<std::string>& values);

// ---------------------------------------------------------------- values as written

std::string MHz(int64_t count);
std::string FmText(int value);

// What the channel table shows of channel n, as the file writes it.
struct ChannelTextsOf {
    std::string rx, tx, rxTone, txTone, name;
    int options[sizeof ChannelOptions / sizeof ChannelOptions[0]];
};
ChannelTextsOf ReadChannel(const uint8_t* image, int record, bool isChannel);
// The transmit frequency of a record as a count: 0 when it does not transmit or
// the sum is out of range (the channel table then shows no transmit frequency).
int32_t TransmitCount(const ChannelRecord& rec);
std::string ListText(const std::vector<std::string>& entries, int pos);
std::string BandComment(const BandLimits& lim);

}  // namespace varo::configfile
