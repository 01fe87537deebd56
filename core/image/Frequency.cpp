#include "image/Frequency.h"

#include <cstdio>

namespace varo {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Moves the decimal point five places to the right: "145.5" -> "14550000.0".
// The text then starts with the count's digits.
std::string ShiftPointFive(std::string_view text)
{
    std::string t(text);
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
        if (v > MaxFreqCount) v = int64_t(MaxFreqCount) + 1;  // stays small; saturated below
    }
    if (negative) return 0;
    return v > MaxFreqCount ? MaxFreqCount : int32_t(v);
}

}  // namespace

bool ParseDecimal(std::string_view s, int decimals, int64_t& out, bool& exact)
{
    // Every frequency cell of a list goes through here: one pass, no loops to scale.
    static constexpr int64_t Pow10[] = {1,      10,      100,      1000,      10000,
                                        100000, 1000000, 10000000, 100000000, 1000000000};
    if (decimals < 0 || decimals > 9) return false;
    const char* p = s.data();
    const char* const end = p + s.size();
    const char* const intStart = p;
    int64_t whole = 0;
    while (p != end && unsigned(*p - '0') < 10) {
        if (p - intStart == 9) return false;  // a tenth integer digit
        whole = whole * 10 + (*p++ - '0');
    }
    const bool intDigits = p != intStart;
    int64_t frac = 0;
    int fracDigits = 0;
    exact = true;
    if (p != end && *p == '.') {
        const char* const fracStart = ++p;
        for (; p != end && unsigned(*p - '0') < 10; ++p) {
            if (fracDigits < decimals) {
                frac = frac * 10 + (*p - '0');
                ++fracDigits;
            } else if (*p != '0') {
                exact = false;
            }
        }
        if (p == fracStart && !intDigits) return false;
    }
    if ((!intDigits && fracDigits == 0) || p != end) return false;
    out = whole * Pow10[decimals] + frac * Pow10[decimals - fracDigits];
    return true;
}

Frequency Frequency::Typed(std::string_view text)
{
    if (text.empty()) return Frequency();
    return Frequency(LeadingCount(ShiftPointFive(text)));
}

std::optional<Frequency> Frequency::Cell(std::string_view text, bool* exact)
{
    int64_t value = 0;
    bool allDigitsKept = true;
    if (!ParseDecimal(text, 5, value, allDigitsKept)) return std::nullopt;
    if (exact) *exact = allDigitsKept;
    return Frequency(value);
}

int32_t ClampToBand(int64_t count, const BandLimits& limits)
{
    if (count > limits.Upper) return limits.Upper;
    if (count < limits.Lower) return limits.Lower;
    return int32_t(count);
}

FreqEntry Frequency::Enter(std::string_view text, const BandLimits& limits)
{
    FreqEntry e;
    if (text.empty()) return e;
    e.empty = false;
    const int32_t typed = int32_t(Typed(text).Count());
    const int32_t clamped = ClampToBand(typed, limits);
    if (clamped != typed) e.adjust = typed > limits.Upper ? FreqAdjust::AboveBand : FreqAdjust::BelowBand;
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

std::array<uint8_t, 4> Frequency::Bcd() const
{
    std::array<uint8_t, 4> out{0xFF, 0xFF, 0xFF, 0xFF};
    if (IsNone()) return out;
    int64_t v = m_count > MaxFreqCount ? MaxFreqCount : m_count;
    for (uint8_t& b : out) {
        const int lo = int(v % 10);
        v /= 10;
        const int hi = int(v % 10);
        v /= 10;
        b = uint8_t(hi << 4 | lo);
    }
    return out;
}

std::string Frequency::Text() const
{
    if (IsNone()) return {};
    char buf[40];
    std::snprintf(buf, sizeof buf, "%03lld.%05lld", static_cast<long long>(m_count / 100000),
                  static_cast<long long>(m_count % 100000));
    return buf;
}

std::string Frequency::StoredText(const uint8_t* b)
{
    if (b[3] > 0x99) return {};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%x%x.%x%02x%02x", unsigned(b[3]), unsigned(b[2] >> 4),
                  unsigned(b[2] & 0x0F), unsigned(b[1]), unsigned(b[0]));
    return buf;
}

Frequency Frequency::FromBcd(const uint8_t* b)
{
    if (b[3] > 0x99) return Frequency();
    // The text's leading zero of byte 3 adds nothing to the count, so every nibble
    // is taken; a non-digit ends the number, as it ends the text's reading.
    int32_t count = 0;
    for (int i = 3; i >= 0; --i)
        for (const int nibble : {b[i] >> 4, b[i] & 0x0F}) {
            if (nibble > 9) return Frequency(count);
            count = count * 10 + nibble;
        }
    return Frequency(count);
}

std::array<uint8_t, 4> Frequency::TypedBcd(std::string_view text, bool snap, const BandLimits& limits)
{
    std::array<uint8_t, 4> out{0xFF, 0xFF, 0xFF, 0xFF};
    if (text.empty()) return out;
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
    if (v > MaxFreqCount) v = MaxFreqCount;
    if (InBandHole(v, limits)) v = limits.Lower < 0 ? 0 : limits.Lower;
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
    if (result > MaxFreqCount) result = MaxFreqCount / 500 * 500;
    return int32_t(result);
}

Frequency Frequency::OnGrid(const BandLimits& limits) const
{
    if (IsNone()) return *this;
    return Frequency(SnapToGrid(int32_t(m_count > MaxFreqCount ? MaxFreqCount : m_count), limits));
}

int Frequency::BandSide(const BandLimits& limits) const
{
    if (IsNone()) return 0;
    if (m_count > limits.Upper) return 1;
    if (m_count < limits.Lower) return -1;
    return 0;
}

}  // namespace varo
