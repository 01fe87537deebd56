#include "image/ChannelTexts.h"

#include "image/Codecs.h"

#include <strings.h>

namespace varo {

TransmitFreq ChannelTransmit(const ChannelRecord& rec)
{
    TransmitFreq t;
    const std::string r = rec.RxFreqText(), o = rec.TxOffsetText();
    if (r.empty() || strcasecmp(r.c_str(), o.c_str()) == 0)
        return t;
    t.off = false;
    // In 64 bits: a corrupt offset may exceed the receive frequency or push the sum
    // past what the display can hold.
    const int64_t rx = rec.RxFreq(), offset = ParseFreqText(o);
    int64_t tx = rx;
    if (rec.OffsetDirection() == 1)
        tx = rx - offset;
    else if (rec.OffsetDirection() == 2)
        tx = rx + offset;
    t.valid = tx >= 0 && tx <= MaxFreqCount;
    t.count = t.valid ? int32_t(tx) : 0;
    return t;
}

std::string TransmitFreqText(const ChannelRecord& rec)
{
    const TransmitFreq t = ChannelTransmit(rec);
    if (t.off || !t.valid)
        return {};
    if (rec.OffsetDirection() != 1 && rec.OffsetDirection() != 2)
        return rec.RxFreqText();
    return FormatFreq(t.count);
}

}  // namespace varo
