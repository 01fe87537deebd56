#pragma once
// The transmit frequency of a channel or VFO record, as a count and as the text the
// views show (the channel table, the printout, qx741-cli show).
#include "image/MemoryImage.h"

#include <cstdint>
#include <string>

namespace varo {

struct TransmitFreq {
    bool off = true;    // an empty receive field, or the offset equal to it: no transmit
    bool valid = true;  // false when the sum leaves 0..MaxFreqCount (a corrupt record)
    int32_t count = 0;  // when transmitting and valid: the transmit frequency
};
// The receive frequency moved by the offset in its direction (direction 0: the
// receive frequency itself).
TransmitFreq ChannelTransmit(const ChannelRecord& rec);

// The transmit frequency as the channel table shows it: "" when off or invalid, else
// its "%03d.%05d" text; direction 0 shows the receive text as stored (it may carry
// hex digits).
std::string TransmitFreqText(const ChannelRecord& rec);

}  // namespace varo
