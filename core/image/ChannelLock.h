#pragma once
// The lock of the high channels: with "channel" of section "setup" beginning with
// "0", channels 100-128 cannot be changed by any path (the table's cells and row
// commands, a paste, an import in either mode). Every such path asks this class.
#include <string>
#include <vector>

#include "image/MemoryImage.h"

namespace varo {

class ChannelLock {
public:
    static constexpr int FirstLockable = 100;

    // Nothing locked.
    ChannelLock() = default;
    explicit ChannelLock(bool highLocked) : m_highLocked(highLocked) {}
    // The lock the settings file at settingsPath asks for.
    static ChannelLock FromSettings(const std::string& settingsPath);

    bool HighLocked() const { return m_highLocked; }
    // Channel n (1..128) cannot be changed.
    bool Locked(int n) const { return m_highLocked && n >= FirstLockable && n <= ChannelCount; }
    // The last channel that may be changed: 99 when locked, else 128.
    int LastOpen() const { return m_highLocked ? FirstLockable - 1 : ChannelCount; }
    // The channels of the given ones that may be changed, and those that may not,
    // each in the order given.
    std::vector<int> Open(const std::vector<int>& channels) const;
    std::vector<int> Kept(const std::vector<int>& channels) const;

private:
    bool m_highLocked = false;
};

// "100-103, 105, 128": channel numbers (ascending) with runs joined.
std::string ChannelRangesText(std::vector<int> channels);

}  // namespace varo
