#pragma once
// The rules by which a VFO takes its typed frequencies, shared by the VFO page and
// the configuration file, so that a VFO stored from either holds the same bytes.
// They are the channel rules (the band, the grid) and the VFO's own step.
#include <cstdint>
#include <string>

#include "image/MemoryImage.h"

namespace varo {

constexpr int MaxStepIndex = 5;  // step positions 0-5; above reads as 0

// Rounds a count (10 Hz) to the VFO's step: the 6.25 kHz grid for step positions 1
// and 3, the nearest 5 kHz otherwise (a position outside 0-5 counts as 0).
int32_t RoundToStep(int32_t v, int stepIndex);

// Stores the typed receive and transmit texts of a VFO record: both kept inside the
// band (above it the upper limit, below it and a text without digits the lower
// limit; an empty receive text takes the lower limit too, a VFO at 0 MHz being of no
// use), put on the grid and rounded to the record's step; then offset and direction
// from the pair. An empty transmit text is transmit 0 (direction minus, offset equal
// to the receive frequency), which shows as no transmit frequency.
void CommitVfoFrequencies(ChannelRecord rec, const std::string& rxText, const std::string& txText,
                          const BandLimits& limits);

}  // namespace varo
