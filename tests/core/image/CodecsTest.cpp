/*
 * Checks, with tables of worked values, how texts become stored numbers and bytes and how those
 * become texts again: frequencies, tones, FM values, names, DTMF codes and hex. A frequency is a
 * count of 10 Hz steps, so 145.5 is 14550000. A typed text is read into such a count, may be moved
 * into the band and onto the channel grid, and is then packed as BCD or shown as text. The tests
 * share nothing but constant band limits, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "image/Codecs.h"

using namespace varo;

namespace {

// Limits are counts of 10 Hz, lower then upper: 13600000 is 136.00000 MHz. The last two numbers
// bound a hole inside the range; 0, 0 leaves none, since no count lies between them.
const BandLimits Vhf{13600000, 17399500, 0, 0};
const BandLimits DualBand{13600000, 47999500, 17400000, 40000000};
const BandLimits Wide{10000000, 52000000, 0, 0};

using Bytes4 = std::array<uint8_t, 4>;

// Digits past the fifth decimal are cut, not rounded: 145.123456 gives 14512345. A text that
// starts with no number, or with a minus, counts 0. 4294.9672960 MHz is 2 to the power 32 in
// hertz, which 32 bits would wrap to 0.
TEST(Frequency, TypedReadsTheLeadingNumber)
{
    struct Case {
        const char* text;
        int32_t count;
    } cases[] = {
        {"145", 14500000},
        {"145.5", 14550000},
        {".5", 50000},
        {"145.123456", 14512345},
        {"", 0},
        {"0", 0},
        {"  145.5", 14550000},
        {"abc", 0},
        {"-145", 0},
        {"999.99999", 99999999},
        {"1.2.3", 12},
        {"145.", 14500000},
        // Long inputs saturate instead of wrapping into the band.
        {"4294.9672960", MaxFreqCount},
        {"999999999999", MaxFreqCount},
        {"42949673.00000", MaxFreqCount},
        {"1000", MaxFreqCount},
    };
    // The max folds the negative count of "no frequency" into 0, so this table cannot tell "" from
    // "0"; the IsNone check further down does.
    for (const auto& c : cases)
        EXPECT_EQ(std::max<int64_t>(Frequency::Typed(c.text).Count(), 0), c.count) << '"' << c.text << '"';
}

TEST(FormatFreq, Table)
{
    EXPECT_EQ(Frequency(14550000).Text(), "145.50000");
    EXPECT_EQ(Frequency(5000000).Text(), "050.00000");
    EXPECT_EQ(Frequency(0).Text(), "000.00000");
    EXPECT_EQ(Frequency(99999999).Text(), "999.99999");
}

// Four bytes hold eight BCD digits, lowest pair first: 25 06 00 14 reads from the end as 14 00 06
// 25, so 140.00625. One leading zero is dropped and no more, hence 00.00000 for zero bytes. A last
// byte of 0x9A, just past the highest BCD pair, reads as empty.
TEST(BcdToFreqText, Table)
{
    struct Case {
        Bytes4 bytes;
        const char* text;
    } cases[] = {
        {{0x00, 0x00, 0x55, 0x14}, "145.50000"}, {{0x00, 0x00, 0x50, 0x04}, "45.00000"},
        {{0x00, 0x00, 0x00, 0x00}, "00.00000"},  {{0xFF, 0xFF, 0xFF, 0xFF}, ""},
        {{0x00, 0x00, 0x00, 0x05}, "50.00000"},  {{0x00, 0x00, 0x00, 0x9A}, ""},
        {{0x99, 0x99, 0x99, 0x99}, "999.99999"}, {{0x25, 0x06, 0x00, 0x14}, "140.00625"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Frequency::StoredText(c.bytes.data()), c.text) << c.text;
}

// With snap the count goes to the grid before packing: 145.00600 is 14500600, becomes 14500625 and
// is stored as 25 06 50 14. An empty text gives 0xFF bytes, because zero bytes are the valid
// frequency 0.
TEST(FreqTextToBcd, Table)
{
    struct Case {
        const char* text;
        bool snap;
        Bytes4 bytes;
    } cases[] = {
        {"145.5", true, {0x00, 0x00, 0x55, 0x14}},
        {"", true, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"", false, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"000.00000", false, {0x00, 0x00, 0x00, 0x00}},
        {"005.00000", false, {0x00, 0x00, 0x50, 0x00}},
        {"145.00600", true, {0x25, 0x06, 0x50, 0x14}},
        {"50", true, {0x00, 0x00, 0x00, 0x05}},
        // Saturated input is snapped and still packs into eight digits.
        {"99999999999", true, {0x00, 0x95, 0x99, 0x99}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Frequency::TypedBcd(c.text, c.snap, Wide), c.bytes) << c.text << " snap " << c.snap;
}

// Two grids are at work. A count close to a 6.25 kHz point takes it: 14500600 and 14500650 both
// lie 25 from 14500625. Further off, the 5 kHz grid decides, so 14500700, 75 away, falls to
// 14500500. Snapping does not clamp to the band: 0 stays 0 although Vhf starts at 13600000.
TEST(SnapToGrid, WorkedValues)
{
    struct Case {
        int32_t in, out;
    } cases[] = {
        {14550000, 14550000},
        {14500600, 14500625},
        {14500650, 14500625},
        {14500500, 14500500},
        {14500550, 14500500},
        {14500700, 14500500},
        {14500800, 14501000},
        {14501300, 14501500},
        {14502000, 14502000},
        {14500750, 14500500},  // exactly between two 5 kHz points goes down
        {0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SnapToGrid(c.in, Vhf), c.out) << c.in;
}

// A count strictly inside the hole goes to the lower band limit, not to the nearer edge. Both
// edges belong to the band: 17400000 stays, while 17400100 becomes 13600000.
TEST(SnapToGrid, BandHole)
{
    EXPECT_EQ(SnapToGrid(30000000, DualBand), 13600000);
    EXPECT_EQ(SnapToGrid(17400000, DualBand), 17400000);
    EXPECT_EQ(SnapToGrid(40000000, DualBand), 40000000);
    EXPECT_EQ(SnapToGrid(17400100, DualBand), 13600000);
    // A band table entirely above 200 MHz has no hole.
    const BandLimits uhf{40000000, 47999500, 17400000, 40000000};
    EXPECT_EQ(SnapToGrid(30000000, uhf), 30000000);
}

// The nearest 5 kHz point to 99999999 is 100000000, whose ninth digit would not fit into four BCD
// bytes.
TEST(SnapToGrid, TopOfRangeStaysEightDigits)
{
    EXPECT_LE(SnapToGrid(99999999, Wide), MaxFreqCount);
    EXPECT_LE(SnapToGrid(99999990, Wide), MaxFreqCount);
}

// The result is the side on which a text misses the band: -1 below, 0 inside or empty, 1 above.
// Both limits count as inside, so 519.995 gives 0 and 520 gives 1.
TEST(CheckBand, Table)
{
    const BandLimits limits{13600000, 51999500, 0, 0};
    struct Case {
        const char* text;
        int result;
    } cases[] = {
        {"520", 1}, {"519.995", 0}, {"136", 0},       {"135.99999", -1},
        {"", 0},    {"x", -1},      {"4294.9673", 1},  // saturates high, is not wrapped into the band
    };
    for (const auto& c : cases)
        EXPECT_EQ(Frequency::Typed(c.text).BandSide(limits), c.result) << c.text;
    EXPECT_EQ(Frequency((-1) <= 0 ? (limits).Lower : (limits).Upper).Text(), "136.00000");
    EXPECT_EQ(Frequency((0) <= 0 ? (limits).Lower : (limits).Upper).Text(), "136.00000");
    EXPECT_EQ(Frequency((1) <= 0 ? (limits).Lower : (limits).Upper).Text(), "519.99500");
}

// Indexes 1 to 50 are tones in hertz, 51 to 154 the normal codes and 155 to 258 the same codes
// inverted. An index outside 0 to 258 gets the caller's text for off.
TEST(ToneLabel, Table)
{
    struct Case {
        int index;
        const char* label;
    } cases[] = {
        {0, "OFF"},     {1, "67.0"},    {9, "88.5"},    {50, "254.1"}, {51, "D023N"},
        {154, "D754N"}, {155, "D023I"}, {258, "D754I"}, {259, "OFF"},  {-1, "OFF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToneLabel(c.index, "OFF"), c.label) << c.index;
    // Each half holds 104 codes, so adding 104 to an index changes only the last letter of its
    // label: 51 is D023N and 155 is D023I.
    for (int i = 51; i <= 154; ++i) {
        std::string inverted = ToneLabel(i, "");
        inverted.back() = 'I';
        EXPECT_EQ(ToneLabel(i + 104, ""), inverted);
    }
}

// A value counts steps of 0.1 from 65.0, so 233 is 88.3 and 430 is 108.0, the last one with a
// text.
TEST(FmCodec, ValueToText)
{
    struct Case {
        int v;
        const char* text;
    } cases[] = {
        {0, "65.0"}, {430, "108.0"}, {233, "88.3"}, {431, ""}, {500, ""}, {0xFFFF, ""}, {-1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FmValueToText(c.v), c.text) << c.v;
}

// 431, one past the highest value, is the single answer for a text that is empty, out of range or
// no finite number. A second decimal is dropped: 88.35 gives 233.
TEST(FmCodec, TextToValue)
{
    struct Case {
        const char* text;
        int v;
    } cases[] = {
        {"65", 0},       {"108", 430},
        {"64.9", 431},   {"108.1", 431},
        {"88.3", 233},   {"", 431},
        {"abc", 431},    {" 88.3", 233},
        {"88.35", 233},  {"1e400", 431},
        {"nan", 431},    {"inf", 431},
        {"-88", 431},    {"99999999999999999999", 431},
        {"8.83e1", 233},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FmTextToValue(c.text), c.v) << '"' << c.text << '"';
}

// Codes 0 to 9 are the digits, 10 is the hyphen, 11 the blank, 12 to 37 the letters A to Z, then
// come _ + and *. Lower case is stored as upper case. Encoding stops at the first character
// without a code, and 0xFF fills the rest: A.B keeps only the A.
TEST(NameChars, Encode)
{
    // The literal with \xA4 is split before its A because A is a hex digit and would otherwise
    // become part of the escape.
    struct Case {
        const char* text;
        int n;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"ab-1", 8, {0x0C, 0x0D, 0x0A, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"A.B", 8, {0x0C, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"Z_+* 9", 6, {37, 38, 39, 40, 11, 9}},
        {"ABCDEFGHIJ", 6, {12, 13, 14, 15, 16, 17}},
        {"", 6, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"\xC3\xA4"
         "A",
         6,
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodeNameChars(c.text, c.n), c.bytes) << c.text;
}

// Reading ends at the first code above 40, whatever follows: the zero bytes after the 0xFF run
// would be digits but are not shown.
TEST(NameChars, Decode)
{
    const uint8_t cleared[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00};
    EXPECT_EQ(DecodeNameChars(cleared, 8), "");
    const uint8_t name[8] = {12, 13, 10, 1, 11, 38, 39, 40};
    EXPECT_EQ(DecodeNameChars(name, 8), "AB-1 _+*");
    EXPECT_EQ(DecodeNameChars(name, 3), "AB-");
    const uint8_t stop[6] = {37, 41, 12, 12, 12, 12};
    EXPECT_EQ(DecodeNameChars(stop, 6), "Z");
}

// Letters A to D are 10 to 13. The characters * and # have no code here and end the text, and a
// seventh digit is cut.
TEST(DtmfDigits, EncodeDecode)
{
    using Bytes6 = std::array<uint8_t, 6>;
    struct Case {
        const char* text;
        Bytes6 bytes;
    } cases[] = {
        {"12*3", {1, 2, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"abcd09", {10, 11, 12, 13, 0, 9}},
        {"#1", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"1234567", {1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodeDtmfDigits(c.text), c.bytes) << c.text;
    const uint8_t code[6] = {1, 13, 10, 14, 5, 5};
    EXPECT_EQ(DecodeDtmfDigits(code), "1DA");
}

// The second argument counts hex digits, not bytes, so 8 gives four bytes. Missing digits become
// 0: 601 turns into 60 10 00 00.
TEST(HexTextToBytes, Table)
{
    EXPECT_EQ(HexTextToBytes("6013401700400048", 16),
              (std::vector<uint8_t>{0x60, 0x13, 0x40, 0x17, 0x00, 0x40, 0x00, 0x48}));
    EXPECT_EQ(HexTextToBytes("6a", 2), HexTextToBytes("6A", 2));
    EXPECT_EQ(HexTextToBytes("6A", 2), std::vector<uint8_t>{0x6A});
    EXPECT_EQ(HexTextToBytes("60134017", 8), (std::vector<uint8_t>{0x60, 0x13, 0x40, 0x17}));
    // A short text never reads past its end.
    EXPECT_EQ(HexTextToBytes("601", 8), (std::vector<uint8_t>{0x60, 0x10, 0x00, 0x00}));
}

}  // namespace

// The one reading of a frequency text: as the pages take it and as the lists do.
TEST(Codecs, AFrequencyTextReadsAsTypedAndAsACell)
{
    // The count column is what Typed gives, the other three what Cell gives. Cell values need 64
    // bits, as 999999999 MHz is 99999999900000 counts.
    const struct {
        const char* text;
        int32_t count;
        bool number;
        int64_t value;
        bool exact;
    } cases[] = {
        {"145.5", 14550000, true, 14550000, true},
        {"145", 14500000, true, 14500000, true},
        {".5", 50000, true, 50000, true},
        {"145.500004", 14550000, true, 14550000, false},  // a digit below 10 Hz dropped
        {"145.500000", 14550000, true, 14550000, true},   // zeros are no loss
        {" 145.5", 14550000, false, 0, false},            // the pages skip blanks, the lists do not
        {"+145.5", 14550000, false, 0, false},
        {"-1", 0, false, 0, false},
        {"", 0, false, 0, false},
        {".", 0, false, 0, false},
        {"abc", 0, false, 0, false},
        {"999999999", MaxFreqCount, true, 99999999900000, true},  // the lists see the size
        {"1234567890", MaxFreqCount, false, 0, false},            // ten integer digits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Frequency typed = Frequency::Typed(c.text);
        EXPECT_EQ(typed.IsNone(), *c.text == 0);  // only "" is no frequency
        EXPECT_EQ(typed.IsNone() ? 0 : typed.Count(), c.count);
        bool exact = false;
        const std::optional<Frequency> cell = Frequency::Cell(c.text, &exact);
        EXPECT_EQ(cell.has_value(), c.number);
        EXPECT_EQ(cell ? cell->Count() : 0, c.value);
        EXPECT_EQ(cell && exact, c.exact);
    }
    // A comma is no decimal point in a cell (a semicolon list's commas are made points
    // before its cells are read: ChannelListTest).
    EXPECT_FALSE(Frequency::Cell("145,5"));
    // Texts as the pages show them and back: none shows nothing.
    EXPECT_EQ(Frequency(14550000).Text(), "145.50000");
    EXPECT_EQ(Frequency(-1).Text(), "");
    EXPECT_EQ(Frequency::Typed(Frequency(43912500).Text()).Count(), 43912500);
}

// A typed frequency as a channel takes it, and what the entry says about it.
TEST(Codecs, EnterFreqClampsThenSnaps)
{
    // The hole is checked as well as the limits: 300 lies inside it and lands on the lower limit
    // with its own adjust value. abc counts 0 and is therefore below the band.
    const BandLimits dual{13600000, 51999500, 17400000, 40000000};
    const struct {
        const char* text;
        bool empty;
        int32_t count;
        FreqAdjust adjust;
    } cases[] = {
        {"", true, 0, FreqAdjust::None},
        {"145.5", false, 14550000, FreqAdjust::None},
        {"145.503", false, 14550500, FreqAdjust::Snapped},
        {"100", false, 13600000, FreqAdjust::BelowBand},
        {"600", false, 51999500, FreqAdjust::AboveBand},
        {"300", false, 13600000, FreqAdjust::InHole},
        {"abc", false, 13600000, FreqAdjust::BelowBand},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const FreqEntry e = Frequency::Enter(c.text, dual);
        EXPECT_EQ(e.empty, c.empty);
        EXPECT_EQ(e.count, c.count);
        EXPECT_EQ(int(e.adjust), int(c.adjust));
        if (!e.empty) {
            // Below 100 MHz Text keeps a leading zero that StoredText drops, 050.00000 against
            // 50.00000, so the first character is cut before comparing.
            EXPECT_EQ(Frequency::StoredText(Frequency(e.count).Bcd().data()),
                      Frequency(e.count).Text().substr(e.count < 10000000 ? 1 : 0));
        }
    }
    EXPECT_EQ(Frequency(-1).Bcd(), (std::array<uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Frequency(14550625).Bcd(), (std::array<uint8_t, 4>{0x25, 0x06, 0x55, 0x14}));
}
