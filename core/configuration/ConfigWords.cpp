#include "configuration/ConfigWords.h"

#include "image/ChannelTexts.h"
#include "image/ChannelListRow.h"
#include "image/Codecs.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <strings.h>

namespace varo::configfile {

namespace {
bool OneOf(const std::string& t, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (strcasecmp(t.c_str(), w) == 0)
            return true;
    return false;
}
bool IsOnWord(const std::string& t) { return OneOf(t, {"on", "true", "yes"}); }
bool AllDigits(const std::string& t, std::size_t from)
{
    return t.size() > from && std::all_of(t.begin() + std::ptrdiff_t(from), t.end(),
                                          [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

bool IsOffWord(const std::string& t) { return OneOf(t, {"off", "false", "no"}); }

bool Same(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0 || (IsOffWord(a) && IsOffWord(b)) || (IsOnWord(a) && IsOnWord(b));
}

bool SameFrequency(const std::string& a, const std::string& b)
{
    if (Same(a, b))
        return true;
    int64_t x = 0, y = 0;
    bool exactX = true, exactY = true;
    return ParseListMHz(a, x, exactX) && ParseListMHz(b, y, exactY) && exactX && exactY && x == y;
}

std::string ToneText(const std::string& t)
{
    if (IsOffWord(t))
        return NoTone;
    if (t.size() <= 3 && AllDigits(t, 0))
        return t + ".0";
    if (t.size() == 4 && (t[0] == 'D' || t[0] == 'd') && AllDigits(t, 1))
        return t + "N";
    return t;
}

std::string JoinValues(const std::vector<std::string>& values)
{
    std::string out;
    for (const std::string& v : values)
        out += (out.empty() ? "" : ", ") + v;
    return out;
}

std::string MHz(int64_t count)
{
    return FormatFreq(int32_t(std::clamp<int64_t>(count, 0, MaxFreqCount)));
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
