#pragma once
// Frequencies: counts of 10 Hz, their texts, their 4 BCD bytes in the image, the
// band and the tuning grid. Pure functions; none of them fails or shows a message.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace varo {

constexpr int32_t MaxFreqCount = 99999999;  // valid counts: 0 .. 99999999 (10 Hz units)

// Frequency counts in 10 Hz units (145.5 MHz = 14550000).
struct BandLimits {
    int32_t Lower;    // lowest frequency of the band
    int32_t Upper;    // highest frequency of the band
    int32_t GapLow;   // hole of a dual-band radio: lower edge (0 = none)
    int32_t GapHigh;  // hole of a dual-band radio: upper edge
};

// The one reading of a MHz text.
struct FreqReading {
    // As the pages take a typed text: the leading number (blanks and a sign before
    // it allowed, the rest ignored), decimals beyond the fifth dropped, saturated to
    // 0..MaxFreqCount (negative reads 0).
    int32_t count = 0;
    // As the lists take a cell: the whole text is a decimal number ("146.52", ".5",
    // "146") with at most nine integer digits; value is then its count, unsaturated.
    bool number = false;
    int64_t value = 0;
    // number, and no non-zero digit below 10 Hz was dropped.
    bool exact = false;
};
FreqReading ReadFreqText(const std::string& text);
// Only the list's reading (number, value, exact; count left 0), for readers of many
// cells that have no use for the typed count.
FreqReading ReadFreqNumber(std::string_view text);
// ReadFreqText(text).count.
int32_t ParseFreqText(const std::string& text);
// A decimal "123.456789" scaled by 10^decimals; exact is false when non-zero digits
// beyond those decimals were dropped. At most nine integer digits; false otherwise.
bool ParseDecimal(std::string_view s, int decimals, int64_t& out, bool& exact);

// How a frequency stored differs from the text it came from.
enum class FreqAdjust {
    None,
    AboveBand,  // replaced by the upper limit
    BelowBand,  // replaced by the lower limit
    InHole,     // inside the hole of a dual-band table: replaced by the lower limit
    Snapped,    // put on the tuning grid
};
// A typed frequency as a channel takes it: clamped to the band, then put on the
// grid. empty for "" (count 0).
struct FreqEntry {
    bool empty = true;
    int32_t count = 0;
    FreqAdjust adjust = FreqAdjust::None;
};
FreqEntry EnterFreq(const std::string& text, const BandLimits& limits);
// A count inside the band: below Lower gives Lower, above Upper gives Upper.
int32_t ClampToBand(int64_t count, const BandLimits& limits);
// 4 BCD bytes (LSB first) of a count 0..MaxFreqCount; a negative count gives
// FF FF FF FF (an empty field).
std::array<uint8_t, 4> CountToBcd(int32_t count);
// Canonical "%03d.%05d" text of a count.
std::string FormatFreq(int32_t count);
// 4 BCD bytes (LSB first) -> "%x%x.%x%02x%02x" text; "" when byte 3 is above 0x99.
std::string BcdToFreqText(const uint8_t* bytes);
// The count that text reads as (ParseFreqText), straight from the digits: the
// nibbles from the most significant down, up to the first one above 9 (a corrupt
// field); -1 when byte 3 is above 0x99 (an empty field).
int32_t BcdToCount(const uint8_t* bytes);
// Text -> 4 BCD bytes. "" gives FF FF FF FF. snap: parsed, put on the grid and
// packed as a count; otherwise the digits are packed as typed.
std::array<uint8_t, 4> FreqTextToBcd(const std::string& text, bool snap, const BandLimits& limits);
// Puts a count on the tuning grid (6.25 kHz inside the same kHz, else 5 kHz),
// replacing a count inside the hole of a dual-band table by the lower limit.
int32_t SnapToGrid(int32_t v, const BandLimits& limits);
// True for a count inside the hole between the two bands of a dual-band table (which
// SnapToGrid replaces by the lower limit).
bool InBandHole(int64_t count, const BandLimits& limits);
// -1 below Lower, +1 above Upper, 0 inside or for "".
int CheckBand(const std::string& text, const BandLimits& limits);
// Canonical text of Lower (side <= 0) or Upper (side > 0).
std::string BandLimitText(int side, const BandLimits& limits);

}  // namespace varo
