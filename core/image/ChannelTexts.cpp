#include "image/ChannelTexts.h"

#include "config/Profile.h"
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

bool CompanderShown(const std::string& settingsPath)
{
    return ProfileString("setup", "compander", "1", 100, settingsPath) != "0";
}

ChannelLocks ReadChannelLocks(const std::string& settingsPath)
{
    ChannelLocks locks;
    // Only the first character counts, as the dealers' files have it.
    locks.compander = ProfileString("setup", "compander", "1", 100, settingsPath).compare(0, 1, "0") == 0;
    locks.highChannels = ProfileString("setup", "channel", "1", 100, settingsPath).compare(0, 1, "0") == 0;
    return locks;
}

}  // namespace varo
