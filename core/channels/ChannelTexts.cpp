#include "channels/ChannelTexts.h"

#include "image/Codecs.h"

#include <algorithm>

namespace varo {

TransmitFreq ChannelTransmit(const ChannelRecord& rec)
{
    TransmitFreq t;
    // The two fields' texts are equal exactly when their bytes are (NoTransmit): the
    // text of a field that is not empty tells its four bytes.
    if (rec.NoTransmit()) return t;
    t.off = false;
    // In 64 bits: a corrupt offset may exceed the receive frequency or push the sum
    // past what the display can hold. An empty offset counts 0.
    const int64_t rx = rec.RxFreq(), offset = std::max(rec.TxOffset(), 0);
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
    if (t.off || !t.valid) return {};
    if (rec.OffsetDirection() != 1 && rec.OffsetDirection() != 2) return rec.RxFreqText();
    return Frequency(t.count).Text();
}

}  // namespace varo
