/*
 * Checks how channel records, settings, FM values, names and calibration bytes are laid out in the
 * memory image and read back. The record classes work directly on the image's bytes: a test writes
 * through a setter or pokes raw bytes, then compares the getter, the bytes, or both. Where an
 * accessor computes from BCD digits, a slower path through the texts serves as the reference and
 * is run over large sets of patterns, corrupt ones included. Indexes out of range must leave the
 * image as it was. Tests build their own images, so they do not depend on each other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "channels/ChannelTexts.h"
#include "image/Codecs.h"
#include "image/MemoryImage.h"

using namespace varo;

namespace {

// An image with each byte at 0xFF, the state in which frequency fields and FM values read as
// empty. The vector is built with parentheses because braces would be taken as a list of two
// elements. It owns the bytes, so records made from data() are usable only as long as the Image
// lives.
struct Image {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(ImageSize, 0xFF);
    uint8_t* data() { return bytes.data(); }
};

const BandLimits Vhf{13600000, 17399500, 0, 0};

// Receive, offset (packed as typed) and direction -> the transmit text the views
// show; a result below 0 or above 999.99999 MHz is a corrupt record, not a text.
TEST(ChannelTexts, TransmitFreqText)
{
    // Direction 1 subtracts the offset and 2 adds it: 14550000 less 60000 is 14490000, shown as
    // 144.90000. 900.00000 plus 099.99999 comes to exactly 99999999, the highest valid count, and
    // 000.50000 less 000.50001 to -1, which is invalid.
    struct Case {
        const char* rx;
        const char* offset;
        int direction;
        const char* text;
        bool valid;
    } cases[] = {
        {"145.50000", "000.60000", 0, "145.50000", true},
        {"145.50000", "000.60000", 1, "144.90000", true},
        {"145.50000", "000.60000", 2, "146.10000", true},
        {"145.50000", "145.50000", 1, "", true},  // transmit off
        {"", "000.60000", 2, "", true},           // empty channel
        {"145.00000", "200.00000", 1, "", false},
        {"900.00000", "200.00000", 2, "", false},
        {"900.00000", "099.99999", 2, "999.99999", true},
        {"000.50000", "000.50001", 1, "", false},
    };
    for (const Case& c : cases) {
        Image img;
        ChannelRecord rec(img.data(), 1);
        // Snap is false, so the digits are packed as typed and the band has no effect: 900.00000
        // is stored although Vhf ends at 173.99500.
        auto rx = Frequency::TypedBcd(c.rx, false, Vhf);
        std::memcpy(rec.RxFreqBytes(), rx.data(), 4);
        rec.SetTxOffsetText(c.offset);
        rec.SetOffsetDirection(c.direction);
        const TransmitFreq t = ChannelTransmit(rec);
        // Off and invalid both show an empty text here; the valid flag in the next check tells
        // them apart.
        EXPECT_EQ(t.off || !t.valid ? std::string() : Frequency(t.count).Text(), c.text)
            << c.rx << " " << c.offset << " " << c.direction;
        EXPECT_EQ(t.valid, c.valid) << c.rx << " " << c.offset << " " << c.direction;
    }
}

// The transmit frequency is worked out from the fields' bytes; it comes out as
// the texts of the fields gave it (the reference here): for pairs of patterns,
// equal and not, corrupt and empty ones included, in every direction.
TEST(ChannelTexts, TransmitReadsAsTheTexts)
{
    // Whether got is what the texts give: off when the receive text is empty or
    // equal to the offset's, else the receive count moved by the offset's.
    const auto asTheTexts = [](const ChannelRecord& rec, const TransmitFreq& got) {
        // Equality is judged on the texts, so two corrupt fields with the same text also switch
        // transmit off, whatever the direction.
        const std::string r = rec.RxFreqText(), o = rec.TxOffsetText();
        if (r.empty() || strcasecmp(r.c_str(), o.c_str()) == 0) return got.off;
        const int direction = rec.OffsetDirection();
        const int64_t sign = direction == 1 ? -1 : direction == 2 ? 1 : 0;
        // An empty offset has a negative count and must act as 0; without the max it would shift
        // the result by its own value.
        const int64_t tx =
            int32_t(Frequency::Typed(r).Count()) + sign * std::max<int64_t>(Frequency::Typed(o).Count(), 0);
        // An invalid result must also carry count 0, so a stale or out-of-range number in it
        // counts as a difference.
        const bool valid = tx >= 0 && tx <= MaxFreqCount;
        return !got.off && got.valid == valid && got.count == (valid ? tx : 0);
    };
    Image img;
    ChannelRecord rec(img.data(), 9);
    long pairs = 0, differing = 0;
    std::string first;
    // Each call overwrites both fields and the direction bits, so one record serves for all pairs.
    // Direction 3 is included although it reads back as 0. Differences are counted and only the
    // first is kept as text, because a failure message per pair could run to hundreds of
    // thousands.
    const auto check = [&](const uint8_t* rx, const uint8_t* offset) {
        std::memcpy(rec.RxFreqBytes(), rx, 4);
        std::memcpy(rec.TxOffsetBytes(), offset, 4);
        for (int direction = 0; direction < 4; ++direction) {
            rec.SetOffsetDirection(direction);
            ++pairs;
            if (asTheTexts(rec, ChannelTransmit(rec))) continue;
            if (differing++ == 0)
                first = rec.RxFreqText() + " / " + rec.TxOffsetText() + " / " + std::to_string(direction);
        }
    };
    // Sixteen patterns, each paired with each, itself included. They mix empty fields, digits that
    // differ in one place such as 14 55 and 15 55, and bytes with a non-digit at various places.
    const uint8_t fields[][4] = {
        {0xFF, 0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x00, 0x9A}, {0x12, 0x34, 0x56, 0xA0},
        {0x00, 0x00, 0x55, 0x14}, {0x00, 0x00, 0x55, 0x15}, {0x00, 0x00, 0x50, 0x04},
        {0x00, 0x00, 0x00, 0x05}, {0x00, 0x00, 0x00, 0x50}, {0x00, 0x00, 0x05, 0x00},
        {0x00, 0xA0, 0x55, 0x14}, {0x00, 0x00, 0x0C, 0x14}, {0x99, 0x99, 0x99, 0x99},
        {0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x06, 0x00}, {0x00, 0x00, 0x60, 0x00},
        {0x0A, 0x00, 0x00, 0x00},
    };
    for (const auto& rx : fields)
        for (const auto& offset : fields)
            check(rx, offset);
    // Every mix of 0, 9 and the lowest and highest non-digit: each field with itself
    // and with its reverse.
    const uint8_t nibbles[] = {0x0, 0x9, 0xA, 0xF};
    uint8_t a[4], reversed[4];
    for (int code = 0; code < 1 << 16; ++code) {
        // The 16 bits of code choose eight nibbles, two bits each, the high nibble of a byte
        // first. For code 0x1B the lowest bits are 3 and then 2, so byte 0 is 0xFA; the next are 1
        // and 0, so byte 1 is 0x90.
        for (int k = 0; k < 4; ++k)
            a[k] = uint8_t(nibbles[code >> (4 * k) & 3] << 4 | nibbles[code >> (4 * k + 2) & 3]);
        for (int k = 0; k < 4; ++k)
            reversed[k] = a[3 - k];
        // The first call covers equal fields, which must read as off; the second covers the other
        // cases, as reversing usually changes the pattern.
        check(a, a);
        check(a, reversed);
    }
    // Guards against a loop that silently runs short: 256 listed pairs and 131072 generated ones,
    // times four directions, make 525312.
    EXPECT_EQ(pairs, 4L * (16 * 16 + 2 * (1 << 16)));
    EXPECT_EQ(differing, 0) << "first: " << first;
}

// Records are 16 bytes long and follow each other from the start of the image, so record 128
// begins at 0x800. The last valid index is 130.
TEST(ChannelRecord, RecordsSitAtTheirOffsets)
{
    Image img;
    struct Case {
        int r;
        int offset;
    } cases[] = {{0, 0x000}, {1, 0x010}, {128, 0x800}, {129, 0x810}, {130, 0x820}};
    for (const auto& c : cases) {
        ChannelRecord rec(img.data(), c.r);
        EXPECT_TRUE(rec.IsValid());
        EXPECT_EQ(rec.Bytes(), img.data() + c.offset) << c.r;
    }
}

// A record with a bad index accepts setter calls, but they must not reach the image. A second
// record made with the same index still reads empty, so those writes do not show up there either.
TEST(ChannelRecord, BadIndexNeverTouchesTheImage)
{
    Image img;
    const auto before = img.bytes;
    for (int r : {-1, 131, 100000}) {
        ChannelRecord rec(img.data(), r);
        EXPECT_FALSE(rec.IsValid());
        rec.SetRxFreq(Frequency::Typed("145").OnGrid(Vhf));
        rec.SetHighPower(1);
        EXPECT_TRUE(ChannelRecord(img.data(), r).RxFreqEmpty());
    }
    EXPECT_EQ(img.bytes, before);
}

// The receive frequency takes bytes 0 to 3 and the offset bytes 4 to 7. The receive value is put
// on the grid first, 14500600 becoming 14500625, while the offset is stored digit by digit and
// loses one leading zero when read.
TEST(ChannelRecord, FrequencyFields)
{
    Image img;
    ChannelRecord rec(img.data(), 5);
    EXPECT_TRUE(rec.RxFreqEmpty());
    EXPECT_EQ(rec.RxFreqText(), "");
    rec.SetRxFreq(Frequency::Typed("145.006").OnGrid(Vhf));  // snapped
    EXPECT_EQ(rec.RxFreqText(), "145.00625");
    rec.SetTxOffsetText("005.00000");  // as typed
    EXPECT_EQ(rec.TxOffsetText(), "05.00000");
    const uint8_t expected[8] = {0x25, 0x06, 0x50, 0x14, 0x00, 0x00, 0x50, 0x00};
    EXPECT_EQ(std::memcmp(rec.Bytes(), expected, 8), 0);
    // A frequency made from an empty text clears the field to 0xFF instead of storing zeros, which
    // would read as a frequency of 0.
    rec.SetRxFreq(Frequency::Typed("").OnGrid(Vhf));
    EXPECT_TRUE(rec.RxFreqEmpty());
    EXPECT_EQ(rec.Bytes()[3], 0xFF);
}

// The counts come from the BCD digits directly and read as the fields' texts do:
// the text path, kept here as the reference, over every byte value at each place
// and every mix of the nibbles that decide the reading (0, a digit, 9, the lowest
// and the highest non-digit), the corrupt fields included.
TEST(ChannelRecord, CountsReadAsTheirTexts)
{
    // Expected counts for both fields. In a corrupt field the digits before the first non-digit,
    // read from the last byte backwards, are the count as they stand: 14 55 A0 gives 1455 and 14
    // 0C gives 140. A last byte above 0x99 makes the field empty, -1, whereas 0x1A still gives 1.
    struct Case {
        uint8_t bytes[4];
        int32_t count;
    } cases[] = {
        {{0x00, 0x00, 0x55, 0x14}, 14550000}, {{0x05, 0x00, 0x00, 0x00}, 5},
        {{0x99, 0x99, 0x99, 0x99}, 99999999}, {{0xFF, 0xFF, 0xFF, 0xFF}, -1},
        {{0x00, 0x00, 0x00, 0x9A}, -1},       {{0x00, 0xA0, 0x55, 0x14}, 1455},
        {{0x00, 0x00, 0x00, 0x1A}, 1},        {{0x00, 0x00, 0x00, 0x0A}, 0},
        {{0x00, 0x00, 0xB0, 0x14}, 14},       {{0x00, 0x00, 0x0C, 0x14}, 140},
    };
    Image img;
    ChannelRecord rec(img.data(), 7);
    for (const Case& c : cases) {
        std::memcpy(rec.RxFreqBytes(), c.bytes, 4);
        std::memcpy(rec.TxOffsetBytes(), c.bytes, 4);
        EXPECT_EQ(rec.RxFreq(), c.count) << rec.RxFreqText();
        EXPECT_EQ(rec.TxOffset(), c.count) << rec.TxOffsetText();
    }

    // Receive field and offset field hold different patterns (a and the reverse of a).
    const auto reference = [](const ChannelRecord& r, bool receive) {
        if (receive) return r.RxFreqEmpty() ? -1 : int32_t(Frequency::Typed(r.RxFreqText()).Count());
        return r.TxOffsetEmpty() ? -1 : int32_t(Frequency::Typed(r.TxOffsetText()).Count());
    };
    long patterns = 0, differing = 0;
    std::string first;
    // The offset gets the bytes in reverse order, so a getter that read the wrong field would be
    // caught wherever the pattern is not symmetric.
    const auto check = [&](const uint8_t* a) {
        for (int i = 0; i < 4; ++i) {
            rec.RxFreqBytes()[i] = a[i];
            rec.TxOffsetBytes()[i] = a[3 - i];
        }
        ++patterns;
        if (rec.RxFreq() == reference(rec, true) && rec.TxOffset() == reference(rec, false)) return;
        if (differing++ == 0) first = rec.RxFreqText() + " / " + rec.TxOffsetText();
    };
    const uint8_t nibbles[] = {0x0, 0x4, 0x9, 0xA, 0xF};
    uint8_t a[4];
    // Counts through all 5 to the power 8 nibble choices. Each byte uses two base-5 digits of
    // code, the lower one for its high nibble: code 7 is 2 and 1, so byte 0 is 0x94.
    for (int code = 0; code < 5 * 5 * 5 * 5 * 5 * 5 * 5 * 5; ++code) {
        for (int k = 0, rest = code; k < 4; ++k, rest /= 25)
            a[k] = uint8_t(nibbles[rest % 5] << 4 | nibbles[rest / 5 % 5]);
        check(a);
    }
    // Values around the limits of a BCD byte, used to fill the three places that are not being
    // swept.
    const uint8_t others[] = {0x00, 0x09, 0x37, 0x90, 0x99, 0x9A, 0xA9, 0xFF};
    for (int place = 0; place < 4; ++place)
        for (int value = 0; value < 256; ++value)
            for (int code = 0; code < 8 * 8 * 8; ++code) {
                // The swept place takes value and uses up no digit of code; rest is divided only
                // for the other three places, so 512 codes cover their combinations exactly.
                for (int k = 0, rest = code; k < 4; ++k) {
                    if (k == place) {
                        a[k] = uint8_t(value);
                    } else {
                        a[k] = others[rest % 8];
                        rest /= 8;
                    }
                }
                check(a);
            }
    // 390625 nibble mixes plus 4 places times 256 values times 512 fillings. A changed loop bound
    // or list length must be matched here.
    EXPECT_EQ(patterns, 390625L + 4 * 256 * 512);
    EXPECT_EQ(differing, 0) << "first: " << first;
}

// Emptiness hangs on the last byte of a field: 0x99 is still a digit pair, 0x9A and 0xA0 are not.
// Transmit is off when the receive field is empty or both fields are equal; an empty offset alone
// does not switch it off.
TEST(ChannelRecord, RecordTests)
{
    struct Case {
        uint8_t bytes[8];
        bool rxEmpty, offsetEmpty, noTx;
    } cases[] = {
        {{0x00, 0x00, 0x55, 0x14, 0x00, 0x00, 0x00, 0x00}, false, false, false},
        {{0x00, 0x00, 0x00, 0x9A, 0x00, 0x00, 0x00, 0x00}, true, false, true},
        {{0x12, 0x34, 0x56, 0xA0, 0x00, 0x00, 0x00, 0x9A}, true, true, true},
        {{0x99, 0x99, 0x99, 0x99, 0xFF, 0xFF, 0xFF, 0xFF}, false, true, false},
        {{0x00, 0x00, 0x55, 0x14, 0x00, 0x00, 0x55, 0x14}, false, false, true},
        {{0x00, 0x00, 0x55, 0x14, 0x00, 0x00, 0x55, 0x15}, false, false, false},
    };
    for (const auto& c : cases) {
        Image img;
        // Byte 16 is where record 1 starts, so the eight bytes fill its receive and offset fields.
        std::memcpy(img.data() + 16, c.bytes, 8);
        ChannelRecord rec(img.data(), 1);
        EXPECT_EQ(rec.RxFreqEmpty(), c.rxEmpty);
        EXPECT_EQ(rec.TxOffsetEmpty(), c.offsetEmpty);
        EXPECT_EQ(rec.NoTransmit(), c.noTx);
    }
}

// The inverted flag adds 104 only to stored bytes 51 to 154: 51 becomes 155 and 154 becomes 258.
// Tones up to 50 ignore it, 155 reads the same with and without it, and bytes from 156 on read as
// no tone.
TEST(ChannelRecord, ToneReading)
{
    struct Case {
        uint8_t byte;
        bool inverted;
        ToneIndex tone;
    } cases[] = {
        {0, false, 0},    {1, false, 1},    {50, true, 50},    {51, false, 51},
        {51, true, 155},  {154, true, 258}, {154, false, 154}, {155, false, 155},
        {155, true, 155}, {156, false, 0},  {200, false, 0},   {255, true, 0},
    };
    for (const auto& c : cases) {
        Image img;
        ChannelRecord rec(img.data(), 3);
        // 0x30 sets both inverted flags, one for receive and one for transmit, so a single
        // expected tone serves both getters.
        rec.Bytes()[8] = c.inverted ? 0x30 : 0x00;
        rec.Bytes()[9] = c.byte;
        rec.Bytes()[10] = c.byte;
        EXPECT_EQ(rec.RxTone(), c.tone) << int(c.byte) << ' ' << c.inverted;
        EXPECT_EQ(rec.TxTone(), c.tone) << int(c.byte) << ' ' << c.inverted;
    }
}

// The reverse of reading: a tone from 155 up is stored less 104 with the flag set, so 258 becomes
// byte 154. Lower tones must clear the flag, or a normal code would read back as inverted.
TEST(ChannelRecord, ToneStoring)
{
    struct Case {
        ToneIndex tone;
        uint8_t byte;
        int inverted;
    } cases[] = {
        {0, 0, 0}, {50, 50, 0}, {154, 154, 0}, {155, 51, 1}, {258, 154, 1},
    };
    for (const auto& c : cases) {
        Image img;
        ChannelRecord rec(img.data(), 130);
        rec.Bytes()[8] = 0x08;  // compander on stays on
        rec.SetRxTone(c.tone);
        EXPECT_EQ(rec.Bytes()[9], c.byte);
        EXPECT_EQ(rec.RxToneInverted(), c.inverted);
        EXPECT_EQ(rec.RxTone(), c.tone);
        rec.SetTxTone(c.tone);
        EXPECT_EQ(rec.Bytes()[10], c.byte);
        EXPECT_EQ(rec.TxToneInverted(), c.inverted);
        EXPECT_EQ(rec.Compander(), 1);
        // 0xCF masks out the two inverted flags. What remains must be just the compander bit, so
        // neither tone setter disturbed its neighbours in the shared byte.
        EXPECT_EQ(rec.Bytes()[8] & 0xCF, 0x08);
    }
}

// Byte 11 packs six switches above the two direction bits. It starts at 0, so after a setter the
// whole byte must equal that switch's bit, and clearing it must give 0 again.
TEST(ChannelRecord, OptionBits)
{
    Image img;
    ChannelRecord rec(img.data(), 7);
    rec.Bytes()[11] = 0x00;
    struct Case {
        void (ChannelRecord::*set)(int);
        int (ChannelRecord::*get)() const;
        uint8_t bit;
    } cases[] = {
        {&ChannelRecord::SetFreqReverse, &ChannelRecord::FreqReverse, 0x04},
        {&ChannelRecord::SetHighPower, &ChannelRecord::HighPower, 0x08},
        {&ChannelRecord::SetBcl, &ChannelRecord::Bcl, 0x10},
        {&ChannelRecord::SetNarrow, &ChannelRecord::Narrow, 0x20},
        {&ChannelRecord::SetScanAdd, &ChannelRecord::ScanAdd, 0x40},
        {&ChannelRecord::SetPttIdEnable, &ChannelRecord::PttIdEnable, 0x80},
    };
    for (const auto& c : cases) {
        (rec.*c.set)(5);  // any non-zero value sets the bit
        EXPECT_EQ(rec.Bytes()[11], c.bit);
        EXPECT_EQ((rec.*c.get)(), 1);
        (rec.*c.set)(0);
        EXPECT_EQ(rec.Bytes()[11], 0);
    }
    rec.SetOffsetDirection(2);
    EXPECT_EQ(rec.OffsetDirection(), 2);
    // From 0xFF, direction 1 replaces only the two lowest bits, giving 0xFD. A value of 6 is cut
    // to 2 and gives 0xFE, leaving the switches alone.
    rec.Bytes()[11] = 0xFF;
    EXPECT_EQ(rec.OffsetDirection(), 0);  // a stored 3 reads 0
    rec.SetOffsetDirection(1);
    EXPECT_EQ(rec.Bytes()[11], 0xFD);
    rec.SetOffsetDirection(6);  // masked to two bits
    EXPECT_EQ(rec.Bytes()[11], 0xFE);
    rec.SetStepIndex(5);
    EXPECT_EQ(rec.StepIndex(), 5);
    // A step of 6 is stored unchanged but reads as 0, so the range check sits in the getter and
    // the raw byte keeps what was written.
    rec.SetStepIndex(6);
    EXPECT_EQ(rec.StepIndex(), 0);
    EXPECT_EQ(rec.Bytes()[12], 6);
}

// One row per settings field: getter, setter, and the value the getter shows for
// an all-ones field. Where each field lies is found by writing it, not copied here.
struct FieldCase {
    const char* name;
    int (Settings::*get)() const;
    void (Settings::*set)(int);
    // Not always the widest value: a getter whose field holds a number out of range gives a
    // replacement, such as 0 for SquelchLevel and 2 for ScanType.
    int readOfAllOnes;
};

// Builds a row from one name, so getter and setter must be called Name and SetName. A new setting
// needs a row here, or the tiling test finds no owner for a byte that it alone uses.
#define F(Name, ones)                                                                                        \
    {                                                                                                        \
#Name, &Settings::Name, &Settings::Set##Name, ones                                                   \
    }
const FieldCase Fields[] = {
    F(SquelchLevel, 0),
    F(ScanType, 2),
    F(DualWatch, 1),
    F(RogerBeep, 1),
    F(Beep, 1),
    F(BacklightEnable, 1),
    F(PowerSave, 1),
    F(FreqMode, 1),
    F(PttId, 3),
    F(FmRadioEnable, 1),
    F(VoiceEnable, 1),
    F(RadiogramWorkMode, 1),
    F(RadioWorkModeA, 1),
    F(RadioWorkModeB, 1),
    F(Voice, 1),
    F(TxTimeLimit, 0),
    F(TxDtr, 3),
    F(AniSend, 1),
    F(ChannelShowedF1, 2),
    F(ChannelShowedF2, 2),
    F(SideTone, 1),
    F(Backlight, 3),
    F(RepeaterSwitch, 1),
    F(LockKeyMode, 1),
    F(PublicNetMode, 1),
    F(RepeaterMute, 1),
    F(VoxLevel, 0),
    F(VoxDelay, 0),
    F(FirstFmChannel, 255),
    F(FirstChannelA, 255),
    F(FirstChannelB, 255),
    F(AutoPowerOff, 0),
    F(TotPreAlert, 0),
    F(RepeatSetting, 0),
    F(BacklightLevel, 0),
    F(WorkSilent, 0),
    F(ScreenSaverTime, 0),
    F(SideKey1Short, 15),
    F(SideKey1Long, 15),
    F(SideKey2Short, 15),
    F(SideKey2Long, 15),
    F(TopKeyShort, 15),
    F(TopKeyLong, 15),
};
#undef F

// The bits of the whole image a field's setter owns: those that its widest value
// sets on an all-zero image.
std::vector<uint8_t> Footprint(const FieldCase& f)
{
    // The image starts at zero, so each bit that is set afterwards was set by this setter.
    // 0x7FFFFFFF has all its value bits set and fills the field to its full width.
    std::vector<uint8_t> bytes(ImageSize, 0x00);
    Settings s(bytes.data());
    (s.*f.set)(0x7FFFFFFF);
    return bytes;
}

// Every field lies inside the settings record, in one byte; no two fields share a
// bit; every byte of the record belongs to some field.
TEST(Settings, FieldsTileTheRecord)
{
    // Collects the bits claimed so far, one entry per byte of the record. A field is checked
    // against it before its own bits are added, so an overlap is reported with the name of the
    // later field.
    std::vector<uint8_t> owned(SettingsSize, 0x00);
    for (const auto& f : Fields) {
        const std::vector<uint8_t> bits = Footprint(f);
        int bytesUsed = 0;
        for (int i = 0; i < ImageSize; ++i) {
            if (!bits[size_t(i)]) continue;
            ++bytesUsed;
            ASSERT_GE(i, SettingsOffset) << f.name << " writes outside its record";
            ASSERT_LT(i, SettingsOffset + SettingsSize) << f.name << " writes outside its record";
            const int at = i - SettingsOffset;
            EXPECT_EQ(owned[size_t(at)] & bits[size_t(i)], 0) << f.name << " shares a bit of byte " << at;
            owned[size_t(at)] |= bits[size_t(i)];
        }
        EXPECT_EQ(bytesUsed, 1) << f.name;
    }
    // One claimed bit is enough for a byte to pass; unclaimed bits next to it are not reported.
    for (int at = 0; at < SettingsSize; ++at)
        EXPECT_NE(owned[size_t(at)], 0) << "byte " << at << " of the record has no field";
}

TEST(Settings, EachSetterChangesOnlyItsBits)
{
    for (const auto& f : Fields) {
        const std::vector<uint8_t> bits = Footprint(f);
        // Finds the one byte the field lives in by its first non-zero footprint entry, counted
        // from the start of the record. If the footprint were empty, the search would stop at the
        // end of the image and the assert below would fail before the mask is read.
        const int byte =
            int(std::find_if(bits.begin() + SettingsOffset, bits.end(), [](uint8_t b) { return b != 0; }) -
                bits.begin()) -
            SettingsOffset;
        ASSERT_LT(byte, SettingsSize) << f.name;
        const uint8_t mask = bits[size_t(SettingsOffset + byte)];
        // The three start values show that neighbouring bits survive both as 0 and as 1. With mask
        // 0x0C and start 0xA5, writing 0 leaves 0xA1 and writing the widest value gives 0xAD.
        for (uint8_t start : {uint8_t(0x00), uint8_t(0xFF), uint8_t(0xA5)}) {
            Image img;
            Settings s(img.data());
            const auto before = img.bytes;
            img.data()[SettingsOffset + byte] = start;
            (s.*f.set)(0);
            EXPECT_EQ(img.data()[SettingsOffset + byte], start & ~mask) << f.name;
            // A value far too wide for the field is masked, never spills over.
            (s.*f.set)(0x7FFFFFFF);
            EXPECT_EQ(img.data()[SettingsOffset + byte], (start & ~mask) | mask) << f.name;
            EXPECT_EQ((s.*f.get)(), f.readOfAllOnes) << f.name;
            // The field's byte is put back by hand, so comparing the whole image then proves that
            // no other byte was changed.
            img.data()[SettingsOffset + byte] = before[SettingsOffset + byte];
            EXPECT_EQ(img.bytes, before) << f.name;
        }
    }
}

// Byte is the position within the settings record, and stored is the whole byte, so neighbours
// sharing it change too. VoxDelay sits in the high half of its byte, hence 0x90 for 9, and
// ScreenSaverTime in the top five bits, hence the shift by 3. Most rows come in pairs around the
// limit: 60 still reads as 60, while 61 reads as 0.
TEST(Settings, OutOfRangeReads)
{
    struct Case {
        const char* name;
        int (Settings::*get)() const;
        int byte;
        uint8_t stored;
        int read;
    } cases[] = {
        {"ScanType 3", &Settings::ScanType, 0x1, 0x03, 2},
        {"ScanType 2", &Settings::ScanType, 0x1, 0x02, 2},
        {"SquelchLevel 10", &Settings::SquelchLevel, 0x0, 10, 0},
        {"SquelchLevel 9", &Settings::SquelchLevel, 0x0, 9, 9},
        // Off and 15-900 s in steps of 15: positions 0-60 read as stored.
        {"TxTimeLimit 7", &Settings::TxTimeLimit, 0x3, 7, 7},
        {"TxTimeLimit 8", &Settings::TxTimeLimit, 0x3, 8, 8},
        {"TxTimeLimit 12 (180 s)", &Settings::TxTimeLimit, 0x3, 12, 12},
        {"TxTimeLimit 60", &Settings::TxTimeLimit, 0x3, 60, 60},
        {"TxTimeLimit 61", &Settings::TxTimeLimit, 0x3, 61, 0},
        {"VoxLevel 10", &Settings::VoxLevel, 0x6, 0x0A, 0},
        {"VoxDelay 9", &Settings::VoxDelay, 0x6, 0x90, 9},
        {"VoxDelay 10", &Settings::VoxDelay, 0x6, 0xA0, 0},
        {"AutoPowerOff 5", &Settings::AutoPowerOff, 0xA, 0x05, 0},
        {"AutoPowerOff 4", &Settings::AutoPowerOff, 0xA, 0x04, 4},
        {"TotPreAlert 11", &Settings::TotPreAlert, 0xA, 0xB0, 0},
        {"TotPreAlert 10", &Settings::TotPreAlert, 0xA, 0xA0, 10},
        {"RepeatSetting 7", &Settings::RepeatSetting, 0xB, 0x07, 0},
        {"BacklightLevel 11", &Settings::BacklightLevel, 0xB, 0xB0, 0},
        {"WorkSilent 6", &Settings::WorkSilent, 0xC, 0x06, 0},
        {"ScreenSaverTime 31", &Settings::ScreenSaverTime, 0xC, 31 << 3, 0},
        {"ScreenSaverTime 30", &Settings::ScreenSaverTime, 0xC, 30 << 3, 30},
        {"ChannelShowedF1 3", &Settings::ChannelShowedF1, 0x4, 0x30, 2},
        {"ChannelShowedF2 3", &Settings::ChannelShowedF2, 0x4, 0xC0, 2},
        {"Beep on is a cleared bit", &Settings::Beep, 0x1, 0xEF, 0},
    };
    for (const auto& c : cases) {
        Image img;
        Settings s(img.data());
        img.data()[SettingsOffset + c.byte] = c.stored;
        EXPECT_EQ((s.*c.get)(), c.read) << c.name;
    }
}

TEST(Settings, BacklightChangesBitsTwoAndThreeOnly)
{
    Image img;
    img.data()[0xD05] = 0x00;
    Settings(img.data()).SetBacklight(3);
    EXPECT_EQ(img.data()[0xD05], 0x0C);
    // 0xF3 has all bits set but the two of the field, so storing 1 must add 0x04 alone and give
    // 0xF7.
    img.data()[0xD05] = 0xF3;
    Settings(img.data()).SetBacklight(1);
    EXPECT_EQ(img.data()[0xD05], 0xF7);
}

// Slots are numbered from 1 and take two bytes each, high byte first. Slot 24 is therefore at
// 0x8A0 plus 46, which is 0x8CE, and 430 is stored as 01 AE.
TEST(FmValues, BigEndianAtTheirSlots)
{
    Image img;
    SetFmValue(img.data(), FmChannelBase, 1, 0x01AF);
    EXPECT_EQ(img.data()[0x8A0], 0x01);
    EXPECT_EQ(img.data()[0x8A1], 0xAF);
    SetFmValue(img.data(), FmChannelBase, 24, 430);
    EXPECT_EQ(img.data()[0x8CE], 0x01);
    EXPECT_EQ(img.data()[0x8CF], 0xAE);
    EXPECT_EQ(FmValue(img.data(), FmChannelBase, 24), 430);
    EXPECT_EQ(FmValueToText(FmValue(img.data(), FmChannelBase, 24)), "108.0");
    SetFmValue(img.data(), FmFrequencyBase, 1, 233);
    EXPECT_EQ(img.data()[0x8E0], 0x00);
    EXPECT_EQ(img.data()[0x8E1], 0xE9);
    // Slot 2 was not written, so it still holds the cleared value; the write to slot 1 did not
    // spill into it.
    EXPECT_EQ(FmValue(img.data(), FmChannelBase, 2), 0xFFFF);
    for (int v : {431, 500, 0xFFFF})
        EXPECT_EQ(FmValueToText(v), "");
}

// The valid slots depend on the base: 1 to 24 for channels and 1 alone for the single frequency. A
// base other than these two is refused as well. A refused write changes nothing, and a refused
// read gives the empty value.
TEST(FmValues, OutsideTheFieldsIsIgnored)
{
    Image img;
    const auto before = img.bytes;
    struct Case {
        int base, n;
    } cases[] = {{FmChannelBase, 0}, {FmChannelBase, 25}, {FmFrequencyBase, 2}, {0xFFF, 1}, {-4, 1}};
    for (const auto& c : cases) {
        SetFmValue(img.data(), c.base, c.n, 0);
        EXPECT_EQ(FmValue(img.data(), c.base, c.n), FmEmptyValue);
    }
    EXPECT_EQ(img.bytes, before);
}

// Channel names lie 8 bytes apart and are numbered from 1, so name 128 is at 0x900 plus 127 times
// 8, which is 0xCF8.
TEST(RawFields, Offsets)
{
    Image img;
    EXPECT_EQ(ChannelNameBytes(img.data(), 1), img.data() + 0x900);
    EXPECT_EQ(ChannelNameBytes(img.data(), 128), img.data() + 0xCF8);
    EXPECT_EQ(PowerOnNameBytes(img.data()), img.data() + 0x890);
    EXPECT_EQ(PttIdCodeBytes(img.data()), img.data() + 0xD20);
    EXPECT_EQ(BandInfoBytes(img.data()), img.data() + 0xF00);
    const auto before = img.bytes;
    for (int n : {0, 129, -1}) {
        // For a bad number the pointer must lead outside the image yet still be writable for a
        // full name, since callers write through it without checking.
        uint8_t* p = ChannelNameBytes(img.data(), n);
        EXPECT_TRUE(p < img.data() || p >= img.data() + ImageSize);
        std::memset(p, 0, ChannelNameSize);
    }
    EXPECT_EQ(img.bytes, before);
}

// Positions run through separate blocks that are not in address order: 0 to 31 from 0xFE0, 32 to
// 34 from 0xFB0, 35 to 37 from 0xFB4, 38 to 42 from 0xF10, and 43 to 194 from 0xF18. Position 194
// is thus 0xF18 plus 151, which is 0xFAF. A position outside gives -1.
TEST(Calibration, Positions)
{
    struct Case {
        int p;
        int address;
    } cases[] = {
        {0, 0xFE0},  {31, 0xFFF}, {32, 0xFB0}, {34, 0xFB2},  {35, 0xFB4}, {37, 0xFB6}, {38, 0xF10},
        {42, 0xF14}, {43, 0xF18}, {44, 0xF19}, {194, 0xFAF}, {195, -1},   {1000, -1},  {-1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalibrationAddress(c.p), c.address) << c.p;
}

TEST(Calibration, EveryOfferedPositionIsItsOwnByteInTheArea)
{
    // Remembers which position claimed each address, so that a clash names both positions. The
    // asserts on the range come first because the address is then used as an index.
    std::vector<int> owner(ImageSize, -1);
    for (int p = 0; p < CalibrationPositionCount(); ++p) {
        const int at = CalibrationAddress(p);
        ASSERT_GE(at, CalibrationValuesBegin) << p;
        ASSERT_LT(at, ImageSize) << p;
        EXPECT_EQ(owner[at], -1) << "positions " << owner[at] << " and " << p;
        owner[at] = p;
    }
    // These addresses lie in the gaps between or before the blocks and must stay without a
    // position, so they cannot be edited by way of one.
    for (int at : {0xF08, 0xF0F, 0xF15, 0xF17, 0xFB3})
        EXPECT_EQ(owner[at], -1) << std::hex << at;
}

TEST(Calibration, ValuesReadAndWriteTheByte)
{
    Image img;
    SetCalibrationValue(img.data(), 43, 0x12);
    EXPECT_EQ(img.data()[0xF18], 0x12);
    EXPECT_EQ(CalibrationValue(img.data(), 43), 0x12);
    const auto before = img.bytes;
    // The position count itself is the first invalid position. Writes there are dropped and reads
    // give 0, which looks the same as a stored 0, so a caller has to check the position to tell
    // them apart.
    SetCalibrationValue(img.data(), CalibrationPositionCount(), 0);
    SetCalibrationValue(img.data(), 5000, 0);
    EXPECT_EQ(img.bytes, before);
    EXPECT_EQ(CalibrationValue(img.data(), 5000), 0);
}

}  // namespace
