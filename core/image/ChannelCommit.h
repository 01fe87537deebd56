#pragma once
// A typed receive or transmit frequency committed into a channel or a VFO, on the
// rules of ChannelEdit.h, saying how what was stored differs from what was typed. Nothing
// here marks the document modified (the caller does, from the result).
#include <cstdint>
#include <string>

#include "image/Codecs.h"
#include "image/MemoryImage.h"

namespace varo {

struct FreqCommit {
    bool modified = false;               // the commit marks the document modified
    FreqAdjust adjust = FreqAdjust::None;
    std::string stored;                  // the committed column's text as now shown
    // A receive commit whose transmit frequency, moved with it, would have left the
    // band: where it would have gone, and the transmit text stored instead.
    std::string txWanted;
    std::string txStored;
};

// Receive cell of channel n committed with typed. A new channel (no offset yet)
// starts simplex; a channel in use keeps its split: transmit moves by the same
// amount (simplex stays simplex, an offset and its direction stay, transmit off
// stays off), a transmit frequency pushed out of the band is clamped. "" clears
// the channel.
FreqCommit CommitRxFreq(uint8_t* image, int n, const std::string& typed, const BandLimits& limits);
// Transmit cell of channel n committed with typed; "" switches transmit off.
FreqCommit CommitTxFreq(uint8_t* image, int n, const std::string& typed, const BandLimits& limits);

// A VFO's frequency fields committed together, on the channel rules and the VFO's
// own: the receive text clamped to the band (an empty one takes the lower limit, so
// no VFO is programmed at 0 MHz), the transmit text clamped the same way (empty:
// no transmit), both put on the grid and then rounded to the VFO's step; direction
// and offset follow from the two.
void CommitVfoFreqs(ChannelRecord rec, const std::string& rxTyped, const std::string& txTyped,
                    const BandLimits& limits);
// A count rounded to the step of position stepIndex (0..5; another reads 0): the
// 6.25 kHz steps (1 and 3) take the 6.25 kHz point inside the same kHz, else the
// nearer 5 kHz point; the others the nearer 5 kHz point.
int32_t RoundToStep(int32_t v, int stepIndex);

}  // namespace varo
