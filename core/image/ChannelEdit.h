#pragma once
// The rules by which a channel takes a typed receive or transmit frequency, shared by
// the channel table, the channel lists and the command-line tool, so that a channel
// stored from any of them holds the same bytes.
#include <cstdint>
#include <string>

#include "image/MemoryImage.h"

namespace varo {

// Bytes 8-12 of a channel of a new document: no tones, no flags, high power, in the
// scan list, step 0.
constexpr uint8_t NewChannelOptions[5] = {0x00, 0x00, 0x00, 0x48, 0x00};
// Bytes 8-12 of a channel the user cleared: as above, but out of the scan list.
constexpr uint8_t ClearedChannelOptions[5] = {0x00, 0x00, 0x00, 0x08, 0x00};
// A cleared name: reads as empty text.
constexpr uint8_t ClearedChannelName[ChannelNameSize] = {0xFF, 0xFF, 0xFF, 0xFF,
                                                         0xFF, 0x00, 0x00, 0x00};

// A typed frequency kept inside the band: below Lower gives the Lower text, above
// Upper the Upper text ("%03d.%05d"); "" and texts inside the band stay as typed.
std::string ClampFreqText(const std::string& text, const BandLimits& limits);

// A typed frequency as a receive frequency field would store and show it: snapped to
// the grid; "" stays "".
std::string SnappedFreqText(const std::string& text, const BandLimits& limits);

// Offset direction (0 none, 1 below, 2 above) and offset text of a transmit
// frequency against a receive frequency; equal frequencies give 0 and "000.00000".
struct TransmitSplit {
    int direction = 0;
    std::string offset;
};
TransmitSplit SplitTransmit(const std::string& rxText, const std::string& txText);

// Direction and offset of a channel from its receive and transmit texts: transmit
// below receive gives direction 1, above direction 2, equal direction 0 with offset
// 0. An empty transmit text therefore gives direction 1 with an offset equal to the
// receive frequency: transmit off. Both texts empty: direction 0 and an empty offset.
// Of byte 11 only the direction bits change.
void SetTransmitFromTexts(ChannelRecord rec, const std::string& rxText, const std::string& txText);

// The transmit frequency as the channel table shows it: "" for an empty channel and
// for transmit off, else the receive frequency moved by the offset ("%03d.%05d"), or
// the receive text itself for direction 0.
std::string TransmitFreqText(const ChannelRecord& rec);

// The channels and fields a dealer's setting.ini locks against change: channels
// 100-128, and the compander of every channel (ProgramSettings says which). The
// table and the configuration file both ask here.
constexpr int FirstLockableChannel = 100;
struct ChannelLocks {
    bool highChannels = false;
    bool compander = false;
    bool ChannelLocked(int n) const { return highChannels && n >= FirstLockableChannel; }
};
class ProgramSettings;
ChannelLocks ReadChannelLocks(const ProgramSettings& settings);

// Channel n (1..128) has a receive frequency; false for any other n.
bool ChannelInUse(const uint8_t* image, int n);

// Empties channel n (1..128) as the channel table does when its receive frequency is
// cleared: both frequencies empty, bytes 8-12 ClearedChannelOptions, name cleared.
void ClearChannel(uint8_t* image, int n);

}  // namespace varo
