/*
 * Turns the high-channel lock setting into a lock object, splits channel lists by it and writes
 * channel numbers as text. Open and Kept ask Locked in opposite senses, so each number given lands
 * in exactly one of the two results.
 */
#include "image/ChannelLock.h"

#include <algorithm>

#include "config/ProgramSettings.h"

namespace varo {

ChannelLock ChannelLock::FromSettings(const std::string& settingsPath)
{
    return ChannelLock(ProgramSettings(settingsPath).HighChannelsLocked());
}

// A number outside 1..128 is never locked, so it comes back here and not from Kept.
std::vector<int> ChannelLock::Open(const std::vector<int>& channels) const
{
    std::vector<int> out;
    for (int n : channels)
        if (!Locked(n))
            out.push_back(n);
    return out;
}

std::vector<int> ChannelLock::Kept(const std::vector<int>& channels) const
{
    std::vector<int> out;
    for (int n : channels)
        if (Locked(n))
            out.push_back(n);
    return out;
}

std::string ChannelRangesText(std::vector<int> channels)
{
    std::sort(channels.begin(), channels.end());
    channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
    std::string out;
    // Each pass takes one run from i to j: 5, 3, 4, 4, 9 is sorted to 3, 4, 5, 9 and gives "3-5,
    // 9".
    for (std::size_t i = 0; i < channels.size();) {
        std::size_t j = i;
        while (j + 1 < channels.size() && channels[j + 1] == channels[j] + 1)
            ++j;
        if (!out.empty())
            out += ", ";
        out += std::to_string(channels[i]);
        if (j > i)
            out += "-" + std::to_string(channels[j]);
        i = j + 1;
    }
    return out;
}

}  // namespace varo
