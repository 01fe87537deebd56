#include "image/ChannelTexts.h"

#include "image/Codecs.h"

#include <strings.h>

namespace varo {

std::string TransmitFreqText(const ChannelRecord& rec, bool& valid)
{
    valid = true;
    const std::string r = rec.RxFreqText(), o = rec.TxOffsetText();
    if (r.empty() || strcasecmp(r.c_str(), o.c_str()) == 0)
        return "";
    // In 64 bits: a corrupt offset may exceed the receive frequency or push the sum
    // past what the display can hold.
    const int64_t rx = ParseFreqText(r), offset = ParseFreqText(o);
    int64_t tx = rx;
    if (rec.OffsetDirection() == 1)
        tx = rx - offset;
    else if (rec.OffsetDirection() == 2)
        tx = rx + offset;
    if (tx < 0 || tx > MaxFreqCount) {
        valid = false;
        return "";
    }
    return FormatFreq(int32_t(tx));
}

}  // namespace varo
