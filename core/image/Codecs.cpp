#include "image/Codecs.h"

#include <strings.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace varo {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Moves the decimal point five places to the right: "145.5" -> "14550000.0".
// The text then starts with the count's digits.
std::string ShiftPointFive(const std::string& text)
{
    std::string t = text;
    if (t.find('.') == std::string::npos)
        t += ".00000";
    else
        t += "00000";
    const std::size_t c = t.find('.');
    // At least five characters follow the first point, so c + 6 <= size.
    t.insert(c + 6, 1, '.');
    t.erase(c, 1);
    return t;
}

// The leading integer of a text (blanks, optional sign, digits), computed in
// 64 bits and saturated to 0..MaxFreqCount: a long input must not wrap round
// into an in-band frequency.
int32_t LeadingCount(const std::string& t)
{
    std::size_t i = 0;
    while (i < t.size() && IsBlank(t[i]))
        ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        negative = t[i] == '-';
        ++i;
    }
    int64_t v = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
        v = v * 10 + (t[i] - '0');
        if (v > MaxFreqCount)
            v = int64_t(MaxFreqCount) + 1;  // stays small; saturated below
    }
    if (negative)
        return 0;
    return v > MaxFreqCount ? MaxFreqCount : int32_t(v);
}

int NibbleOf(char ch)
{
    if (ch <= '9')
        return (ch - '0') & 0x0F;
    return (ch - 55) & 0x0F;
}

int NameCode(unsigned char ch)
{
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'Z') return ch - 'A' + 12;
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 12;
    switch (ch) {
    case '-': return 10;
    case ' ': return 11;
    case '_': return 38;
    case '+': return 39;
    case '*': return 40;
    default: return -1;
    }
}

char NameChar(uint8_t code)
{
    if (code <= 9) return char('0' + code);
    if (code == 10) return '-';
    if (code == 11) return ' ';
    if (code <= 37) return char('A' + code - 12);
    if (code == 38) return '_';
    if (code == 39) return '+';
    if (code == 40) return '*';
    return 0;
}

int DtmfCode(unsigned char ch)
{
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'D') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'd') return ch - 'a' + 10;
    return -1;
}

}  // namespace

bool ParseDecimal(const std::string& s, int decimals, int64_t& out, bool& exact)
{
    std::size_t i = 0;
    int64_t whole = 0;
    int intDigits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        if (++intDigits > 9)
            return false;
        whole = whole * 10 + (s[i++] - '0');
    }
    int64_t frac = 0;
    int fracDigits = 0;
    exact = true;
    if (i < s.size() && s[i] == '.') {
        ++i;
        const std::size_t start = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            if (fracDigits < decimals) {
                frac = frac * 10 + (s[i] - '0');
                ++fracDigits;
            } else if (s[i] != '0') {
                exact = false;
            }
            ++i;
        }
        if (i == start && intDigits == 0)
            return false;
    }
    if (intDigits == 0 && fracDigits == 0)
        return false;
    if (i != s.size())
        return false;
    for (; fracDigits < decimals; ++fracDigits)
        frac *= 10;
    int64_t scale = 1;
    for (int k = 0; k < decimals; ++k)
        scale *= 10;
    out = whole * scale + frac;
    return true;
}

FreqReading ReadFreqText(const std::string& text)
{
    FreqReading r;
    r.count = LeadingCount(ShiftPointFive(text));
    bool exact = true;
    r.number = ParseDecimal(text, 5, r.value, exact);
    r.exact = r.number && exact;
    if (!r.number)
        r.value = 0;
    return r;
}

int32_t ParseFreqText(const std::string& text)
{
    return ReadFreqText(text).count;
}

int32_t ClampToBand(int64_t count, const BandLimits& limits)
{
    if (count > limits.Upper)
        return limits.Upper;
    if (count < limits.Lower)
        return limits.Lower;
    return int32_t(count);
}

FreqEntry EnterFreq(const std::string& text, const BandLimits& limits)
{
    FreqEntry e;
    if (text.empty())
        return e;
    e.empty = false;
    const int32_t typed = ParseFreqText(text);
    const int32_t clamped = ClampToBand(typed, limits);
    if (clamped != typed)
        e.adjust = typed > limits.Upper ? FreqAdjust::AboveBand : FreqAdjust::BelowBand;
    e.count = SnapToGrid(clamped, limits);
    // After a clamp nothing else is named; otherwise the hole or the grid.
    if (e.adjust == FreqAdjust::None) {
        if (InBandHole(typed, limits))
            e.adjust = FreqAdjust::InHole;
        else if (e.count != typed)
            e.adjust = FreqAdjust::Snapped;
    }
    return e;
}

std::array<uint8_t, 4> CountToBcd(int32_t count)
{
    std::array<uint8_t, 4> out{0xFF, 0xFF, 0xFF, 0xFF};
    if (count < 0)
        return out;
    int64_t v = count > MaxFreqCount ? MaxFreqCount : count;
    for (uint8_t& b : out) {
        const int lo = int(v % 10);
        v /= 10;
        const int hi = int(v % 10);
        v /= 10;
        b = uint8_t(hi << 4 | lo);
    }
    return out;
}

std::string FormatFreq(int32_t count)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%03d.%05d", int(count / 100000), int(count % 100000));
    return buf;
}

std::string BcdToFreqText(const uint8_t* b)
{
    if (b[3] > 0x99)
        return {};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%x%x.%x%02x%02x", unsigned(b[3]), unsigned(b[2] >> 4),
                  unsigned(b[2] & 0x0F), unsigned(b[1]), unsigned(b[0]));
    return buf;
}

std::array<uint8_t, 4> FreqTextToBcd(const std::string& text, bool snap, const BandLimits& limits)
{
    std::array<uint8_t, 4> out{0xFF, 0xFF, 0xFF, 0xFF};
    if (text.empty())
        return out;
    std::string t = ShiftPointFive(text);
    if (snap) {
        const int32_t v = SnapToGrid(LeadingCount(t), limits);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%08dL", int(v));
        t = buf;
    }
    // A missing character (a text shorter than eight after the shift) packs as 0.
    auto d = [&](std::size_t i) { return i < t.size() ? (t[i] & 0x0F) : 0; };
    out[0] = uint8_t(d(6) << 4 | d(7));
    out[1] = uint8_t(d(4) << 4 | d(5));
    out[2] = uint8_t(d(2) << 4 | d(3));
    out[3] = uint8_t(d(0) << 4 | d(1));
    return out;
}

bool InBandHole(int64_t count, const BandLimits& limits)
{
    return limits.Lower < 20000000 && limits.Upper >= 20000000 && limits.GapLow < count &&
           count < limits.GapHigh;
}

int32_t SnapToGrid(int32_t value, const BandLimits& limits)
{
    int64_t v = value < 0 ? 0 : value;
    if (v > MaxFreqCount)
        v = MaxFreqCount;
    if (InBandHole(v, limits))
        v = limits.Lower < 0 ? 0 : limits.Lower;
    int64_t result;
    const int64_t e = ((v + 75) / 625) * 625;
    if (v / 100 == e / 100) {
        result = e;
    } else {
        const int64_t q = (v / 500) * 500;
        result = (v - q) > (q + 500 - v) ? q + 500 : q;
    }
    // The top of the range would round up to nine digits; keep it on the
    // highest grid point that still packs into eight BCD digits.
    if (result > MaxFreqCount)
        result = MaxFreqCount / 500 * 500;
    return int32_t(result);
}

int CheckBand(const std::string& text, const BandLimits& limits)
{
    if (text.empty())
        return 0;
    const int32_t v = ParseFreqText(text);
    if (v > limits.Upper)
        return 1;
    if (v < limits.Lower)
        return -1;
    return 0;
}

std::string BandLimitText(int side, const BandLimits& limits)
{
    return FormatFreq(side <= 0 ? limits.Lower : limits.Upper);
}

std::string ToneLabel(int i, const std::string& noneText)
{
    if (i >= 1 && i <= 50)
        return CtcssToneLabels[i - 1];
    if (i >= 51 && i <= 154)
        return DcsNormalLabels[i - 51];
    if (i >= 155 && i <= 258)
        return DcsInvertedLabels[i - 155];
    return noneText;
}

ToneIndex ToneFromLabel(const std::string& label, const std::string& noneText)
{
    if (strcasecmp(label.c_str(), noneText.c_str()) == 0)
        return 0;
    for (int i = 1; i < ToneCount; ++i)
        if (strcasecmp(label.c_str(), ToneLabel(i, noneText).c_str()) == 0)
            return i;
    return -1;
}

std::string FmValueToText(int v)
{
    if (v < 0 || v > FmMaxValue)
        return {};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d.%d", v / 10 + 65, v % 10);
    return buf;
}

int FmTextToValue(const std::string& text)
{
    // Read the leading decimal number independent of the process locale (the
    // GUI may have switched LC_NUMERIC to one with a decimal comma).
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    double x = 0.0;
    const char* begin = text.data() + i;
    const char* end = text.data() + text.size();
    if (begin < end && *begin != '+') {
        double parsed = 0.0;
        auto res = std::from_chars(begin, end, parsed, std::chars_format::general);
        if (res.ec == std::errc())
            x = parsed;
        else if (res.ec == std::errc::result_out_of_range)
            return FmEmptyValue;
    }
    const double tenths = std::trunc(x * 10.0);
    // Anything not representable (NaN, infinities, huge values) counts as empty.
    if (!(tenths >= 650.0 && tenths <= 1080.0))
        return FmEmptyValue;
    return int(tenths) - 650;
}

std::string DecodeNameChars(const uint8_t* bytes, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) {
        const char c = NameChar(bytes[i]);
        if (!c)
            break;
        s += c;
    }
    return s;
}

void EncodeNameChars(const std::string& text, int n, uint8_t* out)
{
    bool ended = false;
    for (int i = 0; i < n; ++i) {
        int code = -1;
        if (!ended && std::size_t(i) < text.size())
            code = NameCode(static_cast<unsigned char>(text[i]));
        if (code < 0)
            ended = true;
        out[i] = ended ? 0xFF : uint8_t(code);
    }
}

namespace {

// Base letters of U+00C0..U+017F (Latin-1 and Latin Extended-A), "" where none.
const char* const LatinBase[0x180 - 0xC0] = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    "D", "N", "O", "O", "O", "O", "O", "", "O", "U", "U", "U", "U", "Y", "TH", "SS",
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    "D", "N", "O", "O", "O", "O", "O", "", "O", "U", "U", "U", "U", "Y", "TH", "Y",
    "A", "A", "A", "A", "A", "A", "C", "C", "C", "C", "C", "C", "C", "C", "D", "D",
    "D", "D", "E", "E", "E", "E", "E", "E", "E", "E", "E", "E", "G", "G", "G", "G",
    "G", "G", "G", "G", "H", "H", "H", "H", "I", "I", "I", "I", "I", "I", "I", "I",
    "I", "I", "IJ", "IJ", "J", "J", "K", "K", "K", "L", "L", "L", "L", "L", "L", "L",
    "L", "L", "L", "N", "N", "N", "N", "N", "N", "N", "N", "N", "O", "O", "O", "O",
    "O", "O", "OE", "OE", "R", "R", "R", "R", "R", "R", "S", "S", "S", "S", "S", "S",
    "S", "S", "T", "T", "T", "T", "T", "T", "U", "U", "U", "U", "U", "U", "U", "U",
    "U", "U", "U", "U", "W", "W", "Y", "Y", "Y", "Z", "Z", "Z", "Z", "Z", "Z", "S",
};

}  // namespace

FittedName FitName(const std::string& text, int n)
{
    FittedName out;
    std::string kept;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // One character of UTF-8 (a broken sequence counts byte by byte).
        std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (i + len > text.size())
            len = 1;
        uint32_t cp = c;
        if (len > 1) {
            cp = c & (0xFF >> (len + 1));
            for (std::size_t k = 1; k < len; ++k)
                cp = cp << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        i += len;
        std::string part;
        if (cp < 0x80 && NameCode(static_cast<unsigned char>(cp)) >= 0) {
            part = char(cp >= 'a' && cp <= 'z' ? cp - 'a' + 'A' : cp);
        } else if (cp >= 0xC0 && cp < 0x180) {
            part = LatinBase[cp - 0xC0];
            out.changed = true;
        } else {
            out.changed = true;  // left out
        }
        kept += part;
    }
    if (kept.size() > std::size_t(n)) {
        kept.resize(std::size_t(n));
        out.cut = true;
    }
    out.text = kept;
    return out;
}

std::vector<uint8_t> EncodeNameChars(const std::string& text, int n)
{
    std::vector<uint8_t> out(n > 0 ? std::size_t(n) : 0);
    if (n > 0)
        EncodeNameChars(text, n, out.data());
    return out;
}

std::string DecodeDtmfDigits(const uint8_t* bytes)
{
    static const char digits[] = "0123456789ABCD";
    std::string s;
    for (int i = 0; i < PttIdCodeSize && bytes[i] <= 13; ++i)
        s += digits[bytes[i]];
    return s;
}

void EncodeDtmfDigits(const std::string& text, uint8_t* out)
{
    bool ended = false;
    for (int i = 0; i < PttIdCodeSize; ++i) {
        int code = -1;
        if (!ended && std::size_t(i) < text.size())
            code = DtmfCode(static_cast<unsigned char>(text[i]));
        if (code < 0)
            ended = true;
        out[i] = ended ? 0xFF : uint8_t(code);
    }
}

std::array<uint8_t, 6> EncodeDtmfDigits(const std::string& text)
{
    std::array<uint8_t, 6> out{};
    EncodeDtmfDigits(text, out.data());
    return out;
}

std::vector<uint8_t> HexTextToBytes(const std::string& text, int digits)
{
    std::vector<uint8_t> out;
    for (int i = 0; i + 1 < digits; i += 2) {
        const std::size_t a = std::size_t(i), b = std::size_t(i + 1);
        const int hi = a < text.size() ? NibbleOf(text[a]) : 0;
        const int lo = b < text.size() ? NibbleOf(text[b]) : 0;
        out.push_back(uint8_t(hi << 4 | lo));
    }
    return out;
}

}  // namespace varo
