#pragma once
// Texts of a channel or VFO record that several views share (the channel table,
// the VFO page, qx741-cli show) and the switch that hides the compander column.
#include "image/MemoryImage.h"

#include <string>

namespace varo {

// The transmit frequency as the pages derive it from receive, offset and direction:
// "" when the receive field is empty or the offset text equals the receive text
// (transmit off), else the "%03d.%05d" text. valid is false when the result would be
// below 0 or above 999.99999 MHz (a corrupt record); the text is then "".
std::string TransmitFreqText(const ChannelRecord& rec, bool& valid);

// The compander column is shown unless "compander" of section "setup" is exactly "0".
bool CompanderShown(const std::string& settingsPath);

// The channels and fields a dealer's setting.ini locks against change: "channel" of
// section "setup" starting with "0" locks channels 100-128, "compander" starting
// with "0" the compander of every channel. The table, the lists' paste and the
// configuration file all ask here.
constexpr int FirstLockableChannel = 100;
struct ChannelLocks {
    bool highChannels = false;
    bool compander = false;
    bool ChannelLocked(int n) const { return highChannels && n >= FirstLockableChannel; }
    // The last channel that may be changed.
    int LastOpenChannel() const { return highChannels ? FirstLockableChannel - 1 : ChannelCount; }
};
ChannelLocks ReadChannelLocks(const std::string& settingsPath);

}  // namespace varo
