#pragma once
// The rules by which a channel takes a typed receive or transmit frequency, shared by
// the channel table, the channel lists and the command-line tool, so that a channel
// stored from any of them holds the same bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "image/MemoryImage.h"

namespace varo {

// Bytes 8-12 of a channel of a new document: no tones, no flags, high power, in the
// scan list, step 0.
constexpr uint8_t NewChannelOptions[5] = {0x00, 0x00, 0x00, 0x48, 0x00};
// Bytes 8-12 of a channel the user cleared: as above, but out of the scan list.
constexpr uint8_t ClearedChannelOptions[5] = {0x00, 0x00, 0x00, 0x08, 0x00};
// A cleared name: reads as empty text.
constexpr uint8_t ClearedChannelName[ChannelNameSize] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00};

// The options of a channel coming into use (its receive frequency was empty): an
// erased record (a read of an empty radio, a file made elsewhere) would switch on
// every option, so all five option bytes 0xFF take NewChannelOptions; options the
// user stored stay, also in a channel that was empty.
void StartChannel(ChannelRecord rec);

// Offset direction and offset of a channel from its receive and transmit counts
// (-1: empty receive / transmit off): transmit below receive gives direction 1,
// above direction 2, equal direction 0 with offset 0. Transmit off is direction 1
// with an offset equal to the receive frequency. Both -1: direction 0 and an empty
// offset. Of byte 11 only the direction bits change.
void SetTransmit(ChannelRecord rec, int32_t rx, int32_t tx);

// The channels and fields a dealer's setting.ini locks against change: channels
// 100-128, and the compander of every channel (ProgramSettings says which). The
// table and the configuration file both ask here.
constexpr int FirstLockableChannel = 100;
struct ChannelLocks {
    bool highChannels = false;
    bool compander = false;
    bool ChannelLocked(int n) const { return highChannels && n >= FirstLockableChannel; }
    // The last channel that may be changed: 99 with the high channels locked, else 128.
    int LastOpen() const { return highChannels ? FirstLockableChannel - 1 : ChannelCount; }
    // Of the given channels those that may be changed, and those that may not, each
    // in the order given.
    std::vector<int> Open(const std::vector<int>& channels) const;
    std::vector<int> Kept(const std::vector<int>& channels) const;
};
class ProgramSettings;
ChannelLocks ReadChannelLocks(const ProgramSettings& settings);

// "100-103, 105, 128": channel numbers (ascending) with runs joined.
std::string ChannelRangesText(std::vector<int> channels);

// Channel n (1..128) has a receive frequency; false for any other n.
bool ChannelInUse(const uint8_t* image, int n);

// Empties channel n (1..128) as the channel table does when its receive frequency is
// cleared: both frequencies empty, bytes 8-12 ClearedChannelOptions, name cleared.
void ClearChannel(uint8_t* image, int n);

}  // namespace varo
