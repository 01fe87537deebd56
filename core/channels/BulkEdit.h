#pragma once
// One set of values stored into many channels at once (Edit > Edit N channels):
// each value given goes into every channel of the selection that is in use and
// may be changed; a value not given keeps each channel's own. Transmit changes go
// through CommitTxFreq, so a transmit frequency outside the band is clamped and
// said as a typed one is. Nothing here marks the document modified.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "channels/ChannelEdit.h"
#include "channels/ChannelRows.h"
#include "image/Frequency.h"

namespace varo {

// How a channel transmits against its receive frequency.
enum class TransmitShift { Simplex, Minus, Plus, Off };

struct BulkEdit {
    // The option and tone columns, by ChannelField; a field left out keeps its value.
    std::vector<std::pair<ChannelField, int>> fields;
    // The direction of the offset; without one, a given offset goes into the
    // channels that have a direction (plus or minus) and keeps it.
    std::optional<TransmitShift> shift;
    // The offset in 10 Hz counts; without one, plus and minus keep each channel's.
    std::optional<int32_t> offset;
    bool Empty() const { return fields.empty() && !shift && !offset; }
};

// A transmit frequency the band did not take: where rx plus the offset would have
// gone, and what was stored.
struct BulkNotice {
    int channel = 0;
    FreqAdjust adjust = FreqAdjust::None;
    std::string wanted;
    std::string stored;
};

struct BulkEditResult {
    std::vector<int> changed;       // channels whose bytes changed
    std::vector<int> skippedEmpty;  // channels of the selection not in use
    std::vector<int> kept;          // locked channels of the selection, kept as they were
    bool companderKept = false;     // a compander value was given but the compander is locked
    std::vector<BulkNotice> notices;
};

BulkEditResult ApplyBulkEdit(uint8_t* image, const std::vector<int>& channels, const BulkEdit& edit,
                             const BandLimits& limits, const ChannelLocks& lock);

// A typed offset ("0.6", "5") as a count; nothing when it is not a number or lies
// outside 0..MaxFreqCount.
std::optional<int32_t> ParseOffset(const std::string& text);

}  // namespace varo
