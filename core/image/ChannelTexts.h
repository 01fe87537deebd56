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

}  // namespace varo
