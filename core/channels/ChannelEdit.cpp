/*
 * Writes the channel bytes that change when a channel comes into use, gets a transmit frequency or
 * is emptied, and tells which channels are locked or in use. The edits go straight into the
 * caller's image through a ChannelRecord view. Frequencies come in as counts, and transmit is kept
 * as a distance from receive plus a direction.
 */
#include "channels/ChannelEdit.h"

#include "config/ProgramSettings.h"

#include <algorithm>
#include <cstring>

namespace varo {

void StartChannel(ChannelRecord rec)
{
    uint8_t* options = rec.Bytes() + ChannelRecord::FlagsAt;
    // One byte other than 0xFF is enough to keep all five as stored.
    if (std::all_of(options, options + 5, [](uint8_t b) { return b == 0xFF; }))
        std::memcpy(options, NewChannelOptions, sizeof NewChannelOptions);
}

void SetTransmit(ChannelRecord rec, int32_t rx, int32_t tx)
{
    if (rx < 0 && tx < 0) {
        rec.SetTxOffset(-1);
        rec.SetOffsetDirection(0);
        return;
    }
    // Transmit off reads as a transmit frequency of 0: below any receive frequency.
    const int32_t r = rx < 0 ? 0 : rx, x = tx < 0 ? 0 : tx;
    // Counts 14500000 and 14440000 give offset 60000, direction 1. With transmit off x is 0, so
    // the offset becomes r itself.
    rec.SetTxOffset(x < r ? r - x : x - r);
    rec.SetOffsetDirection(x < r ? 1 : x > r ? 2 : 0);
}

ChannelLocks ReadChannelLocks(const ProgramSettings& settings)
{
    ChannelLocks locks;
    locks.highChannels = settings.HighChannelsLocked();
    locks.compander = settings.CompanderLocked();
    return locks;
}

std::vector<int> ChannelLocks::Open(const std::vector<int>& channels) const
{
    std::vector<int> out;
    for (int n : channels)
        if (!ChannelLocked(n)) out.push_back(n);
    return out;
}

std::vector<int> ChannelLocks::Kept(const std::vector<int>& channels) const
{
    std::vector<int> out;
    for (int n : channels)
        if (ChannelLocked(n)) out.push_back(n);
    return out;
}

std::string ChannelRangesText(std::vector<int> channels)
{
    std::sort(channels.begin(), channels.end());
    channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
    std::string out;
    // Each pass takes one run and i jumps past it: 5, 3, 4, 9, 4 is by now 3, 4, 5, 9 and gives
    // "3-5, 9".
    for (std::size_t i = 0; i < channels.size();) {
        std::size_t j = i;
        while (j + 1 < channels.size() && channels[j + 1] == channels[j] + 1)
            ++j;
        if (!out.empty()) out += ", ";
        out += std::to_string(channels[i]);
        if (j > i) out += "-" + std::to_string(channels[j]);
        i = j + 1;
    }
    return out;
}

bool ChannelInUse(const uint8_t* image, int n)
{
    // The record view needs a mutable pointer; nothing is written through it.
    return n >= 1 && n <= ChannelCount && !ChannelRecord(const_cast<uint8_t*>(image), n).RxFreqEmpty();
}

void ClearChannel(uint8_t* image, int n)
{
    if (n < 1 || n > ChannelCount) return;
    ChannelRecord rec(image, n);
    // Only the frequencies, the five option bytes and the name are rewritten; any other byte of
    // the record keeps its value.
    std::memset(rec.RxFreqBytes(), 0xFF, 4);
    std::memset(rec.TxOffsetBytes(), 0xFF, 4);
    std::memcpy(rec.Bytes() + ChannelRecord::FlagsAt, ClearedChannelOptions, sizeof ClearedChannelOptions);
    std::memcpy(ChannelNameBytes(image, n), ClearedChannelName, sizeof ClearedChannelName);
}

}  // namespace varo
