#include "configuration/ConfigWords.h"

#include "channels/ChannelTexts.h"
#include "image/Codecs.h"

#include <algorithm>
#include <iterator>
#include <strings.h>

namespace varo::configfile {

bool Same(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

std::string JoinValues(const std::vector<std::string>& values)
{
    std::string out;
    for (const std::string& v : values)
        out += (out.empty() ? "" : ", ") + v;
    return out;
}

std::string MHz(int64_t count)
{
    return Frequency(int32_t(std::clamp<int64_t>(count, 0, MaxFreqCount))).Text();
}

std::string FmText(int value)
{
    const std::string t = FmValueToText(value);
    return t.empty() ? NoFrequency : t;
}

ChannelTextsOf ReadChannel(const uint8_t* image, int record, bool isChannel)
{
    const ChannelRecord rec(const_cast<uint8_t*>(image), record);  // read only
    ChannelTextsOf t;
    t.rx = rec.RxFreqText();
    t.tx = TransmitFreqText(rec);
    if (t.tx.empty())
        t.tx = NoFrequency;
    t.rxTone = ToneLabel(rec.RxTone(), NoTone);
    t.txTone = ToneLabel(rec.TxTone(), NoTone);
    for (std::size_t i = 0; i < std::size(ChannelOptions); ++i)
        t.options[i] = ChannelFieldValue(rec, ChannelOptions[i].field) ? 1 : 0;
    if (isChannel)
        t.name = DecodeNameChars(ChannelNameBytes(image, record), ChannelNameSize);
    return t;
}

int32_t TransmitCount(const ChannelRecord& rec)
{
    const TransmitFreq t = ChannelTransmit(rec);
    return t.off || !t.valid ? 0 : t.count;
}

std::string ListText(const std::vector<std::string>& entries, int pos)
{
    return pos >= 0 && pos < int(entries.size()) ? entries[std::size_t(pos)] : std::to_string(pos);
}

std::string BandComment(const BandLimits& lim)
{
    std::string text = MHz(lim.Lower) + "-" + MHz(lim.Upper) + " MHz";
    if (lim.GapLow > 0 && lim.GapHigh > lim.GapLow)
        text += ", not " + MHz(lim.GapLow) + "-" + MHz(lim.GapHigh) + " MHz";
    return text;
}

}  // namespace varo::configfile
