/*
 * Compares configuration words by meaning and turns the numbers of an image into the texts written
 * to the file. The rewriting helpers return a text they do not recognise unchanged, so any value
 * can be passed through them. On the output side a channel or VFO record becomes a set of texts
 * and option positions. A value without a usable text falls back to a fixed word or to its bare
 * number.
 */
#include "configuration/ConfigWords.h"

#include "channels/ChannelTexts.h"
#include "image/Codecs.h"
#include "lists/ChannelListRow.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <strings.h>

namespace varo::configfile {

namespace {
bool OneOf(const std::string& t, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (strcasecmp(t.c_str(), w) == 0) return true;
    return false;
}
bool IsOnWord(const std::string& t)
{
    return OneOf(t, {"on", "true", "yes"});
}
// False when nothing follows from. The size test comes first and keeps the iterator arithmetic
// inside the string.
bool AllDigits(const std::string& t, std::size_t from)
{
    return t.size() > from && std::all_of(t.begin() + std::ptrdiff_t(from), t.end(),
                                          [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

bool IsOffWord(const std::string& t)
{
    return OneOf(t, {"off", "false", "no"});
}

bool Same(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0 || (IsOffWord(a) && IsOffWord(b)) ||
           (IsOnWord(a) && IsOnWord(b));
}

bool SameFrequency(const std::string& a, const std::string& b)
{
    if (Same(a, b)) return true;
    // Equal counts are not enough: both texts must parse and both flags must still be true before
    // the counts decide.
    bool exactX = true, exactY = true;
    const std::optional<Frequency> x = Frequency::Cell(a, &exactX), y = Frequency::Cell(b, &exactY);
    return x && y && exactX && exactY && x->Count() == y->Count();
}

std::string DecimalText(const std::string& t)
{
    const std::size_t e = t.find_first_of("eE");
    if (e == std::string::npos || e == 0 || e + 1 >= t.size()) return t;
    std::string digits;
    // The place of the decimal point within digits, -1 until one is seen. A second point therefore
    // reaches the last branch, which returns the text as it came.
    int point = -1;
    for (std::size_t i = 0; i < e; ++i) {
        if (t[i] == '.' && point < 0)
            point = int(digits.size());
        else if (t[i] >= '0' && t[i] <= '9')
            digits += t[i];
        else
            return t;
    }
    if (digits.empty()) return t;
    if (point < 0) point = int(digits.size());
    // The exponent has its sign, as YAML 1.1 floats have it: a field of hex digits
    // reads as text ("62.709e6"), never as a number.
    if (t[e + 1] != '-' && t[e + 1] != '+') return t;
    const std::size_t signAt = e + 2;
    // At most two exponent digits, which keeps std::stoi from overflowing and the zero padding
    // short.
    if (!AllDigits(t, signAt) || t.size() - signAt > 2) return t;  // past any frequency
    const int exponent = std::stoi(t.substr(signAt)) * (t[e + 1] == '-' ? -1 : 1);
    point += exponent;
    // For 5.0e-05 the digits are 50 and the point is 1 - 5 = -4, so five zeros go in front and the
    // point moves to 1, giving 0.000050.
    if (point <= 0) {
        digits.insert(0, std::size_t(1 - point), '0');
        point = 1;
    }
    // 1e+02 has one digit and its point at 3, so two zeros are added: 100. 1.455e+02 is split
    // after its third digit instead: 145.5.
    if (point >= int(digits.size())) return digits + std::string(std::size_t(point) - digits.size(), '0');
    return digits.substr(0, std::size_t(point)) + "." + digits.substr(std::size_t(point));
}

std::string ToneText(const std::string& t)
{
    if (IsOffWord(t)) return NoTone;
    if (t.size() <= 3 && AllDigits(t, 0)) return t + ".0";
    if (t.size() == 4 && (t[0] == 'D' || t[0] == 'd') && AllDigits(t, 1)) return t + "N";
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
    // Clamped while still 64 bits wide, because narrowing first could turn a large count into an
    // unrelated one.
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
    if (t.tx.empty()) t.tx = NoFrequency;
    t.rxTone = ToneLabel(rec.RxTone(), NoTone);
    t.txTone = ToneLabel(rec.TxTone(), NoTone);
    // Reduced to 0 or 1, since the writer uses the result as an index into a list of two values.
    for (std::size_t i = 0; i < std::size(ChannelOptions); ++i)
        t.options[i] = ChannelFieldValue(rec, ChannelOptions[i].field) ? 1 : 0;
    if (isChannel) t.name = DecodeNameChars(ChannelNameBytes(image, record), ChannelNameSize);
    return t;
}

int32_t TransmitCount(const ChannelRecord& rec)
{
    const TransmitFreq t = ChannelTransmit(rec);
    return t.off || !t.valid ? 0 : t.count;
}

std::string ListText(const std::vector<std::string>& entries, int pos)
{
    // A position the list does not have is written as its number, so the stored value stays
    // visible in the file.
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
