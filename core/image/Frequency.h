#pragma once
// Frequencies: counts of 10 Hz, their texts, their 4 BCD bytes in the image, the
// band and the tuning grid. Nothing here fails or shows a message.
#include <array>
#include <cstdint>
#include <optional>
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

// A typed frequency as a channel takes it (Frequency::Enter): how what is stored
// differs from the text.
enum class FreqAdjust {
    None,
    AboveBand,  // replaced by the upper limit
    BelowBand,  // replaced by the lower limit
    InHole,     // inside the hole of a dual-band table: replaced by the lower limit
    Snapped,    // put on the tuning grid
};
struct FreqEntry {
    bool empty = true;  // "" (count 0)
    int32_t count = 0;
    FreqAdjust adjust = FreqAdjust::None;
};

// A frequency: a count of 10 Hz, or none (an empty field). The only way from a text to a
// frequency and back: as typed into an edit, as a table or list cell, as the pages show
// it, and as the 4 BCD bytes (LSB first) of a record.
class Frequency {
public:
    Frequency() = default;  // none
    explicit Frequency(int64_t count) : m_count(count < 0 ? -1 : count) {}

    // As an edit takes a typed text: the leading number (blanks and a sign before it
    // allowed, the rest ignored), decimals beyond the fifth dropped, saturated to
    // 0..MaxFreqCount (negative reads 0). "" is none.
    static Frequency Typed(std::string_view text);
    // As a table or list cell takes it: the whole text is a decimal number ("146.52",
    // ".5", "146") with at most nine integer digits, its count unsaturated (a list
    // separated by semicolons has its decimal commas made points first, in every number
    // column: PointDecimalCommas). exact is false when a non-zero digit below 10 Hz was
    // dropped. Nothing when it is not a number.
    static std::optional<Frequency> Cell(std::string_view text, bool* exact = nullptr);
    // As a channel takes a typed text: clamped to the band, then put on the grid.
    static FreqEntry Enter(std::string_view text, const BandLimits& limits);
    // The count 4 BCD bytes hold, straight from the digits: the nibbles from the most
    // significant down, up to the first one above 9 (a corrupt field); none when byte 3
    // is above 0x99.
    static Frequency FromBcd(const uint8_t* bytes);
    // 4 BCD bytes as the pages show a stored field: "%x%x.%x%02x%02x", "" when byte 3
    // is above 0x99.
    static std::string StoredText(const uint8_t* bytes);
    // A typed text packed into 4 BCD bytes; "" gives FF FF FF FF. snap: read, put on the
    // grid and packed as a count; otherwise the digits are packed as typed.
    static std::array<uint8_t, 4> TypedBcd(std::string_view text, bool snap, const BandLimits& limits);

    bool IsNone() const { return m_count < 0; }
    int64_t Count() const { return m_count; }  // -1 when none
    // As the pages show a frequency: "%03d.%05d"; "" for none.
    std::string Text() const;
    // FF FF FF FF for none; a count above MaxFreqCount packs as MaxFreqCount.
    std::array<uint8_t, 4> Bcd() const;
    // On the tuning grid (SnapToGrid); none stays none.
    Frequency OnGrid(const BandLimits& limits) const;
    // -1 below Lower, +1 above Upper, 0 inside or for none.
    int BandSide(const BandLimits& limits) const;

private:
    int64_t m_count = -1;
};

// A decimal "123.456789" scaled by 10^decimals; exact is false when non-zero digits
// beyond those decimals were dropped. At most nine integer digits; false otherwise.
bool ParseDecimal(std::string_view s, int decimals, int64_t& out, bool& exact);

// The band and the grid, on counts.
// A count inside the band: below Lower gives Lower, above Upper gives Upper.
int32_t ClampToBand(int64_t count, const BandLimits& limits);
// Puts a count on the tuning grid (6.25 kHz inside the same kHz, else 5 kHz),
// replacing a count inside the hole of a dual-band table by the lower limit.
int32_t SnapToGrid(int32_t v, const BandLimits& limits);
// True for a count inside the hole between the two bands of a dual-band table (which
// SnapToGrid replaces by the lower limit).
bool InBandHole(int64_t count, const BandLimits& limits);

}  // namespace varo
