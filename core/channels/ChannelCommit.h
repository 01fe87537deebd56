#pragma once
// A typed receive or transmit frequency committed into a channel, on the rules of
// ChannelEdit.h, saying how what was stored differs from what was typed. Nothing
// here marks the document modified (the caller does, from the result).
#include <cstdint>
#include <string>

#include "image/Codecs.h"
#include "image/MemoryImage.h"

namespace varo {

struct FreqCommit {
    bool modified = false;  // a byte of the channel (record or name) changed
    FreqAdjust adjust = FreqAdjust::None;
    std::string stored;  // the committed column's text as now shown
    // A receive commit whose transmit frequency, moved with it, would have left the
    // band: where it would have gone, and the transmit text stored instead.
    std::string txWanted;
    std::string txStored;
};

// Receive cell of channel n committed with typed. A new channel (no offset yet)
// starts simplex; a channel in use keeps its split: transmit moves by the same
// amount (simplex stays simplex, an offset and its direction stay, transmit off
// stays off), a transmit frequency pushed out of the band is clamped. "" clears
// a channel in use; an empty channel stays as it is.
FreqCommit CommitRxFreq(uint8_t* image, int n, const std::string& typed, const BandLimits& limits);
// Transmit cell of channel n committed with typed; "" switches transmit off.
FreqCommit CommitTxFreq(uint8_t* image, int n, const std::string& typed, const BandLimits& limits);

}  // namespace varo
