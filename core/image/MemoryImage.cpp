/*
 * Reads and writes single fields of the configuration image in place, with no copy kept between
 * calls. A view adds a fixed byte position to its pointer and goes through shared helpers for
 * bits, tones and BCD frequencies. Range rules are mostly applied on reading, while setters mostly
 * just cut a value to its field's width. A bad record or name index leads to a scratch buffer; a
 * bad FM or calibration position reads a fixed value and ignores writes.
 */
#include "image/MemoryImage.h"

#include <cstring>

#include "image/Frequency.h"

namespace varo {

namespace {

// Target of views made with a bad index: refilled on every use so that a
// previous write through such a view is never read back.
uint8_t* Scratch()
{
    // One buffer per thread serves bad records and bad names alike, so two such views share their
    // bytes and making the second wipes the first. A name needs 8 of the 16 bytes.
    thread_local uint8_t scratch[RecordSize];
    std::memset(scratch, 0xFF, sizeof scratch);
    return scratch;
}

int GetBits(const uint8_t* p, int bit, int width)
{
    // Only one byte is read, so bit + width must not exceed 8. Example: 0xA4 with bit 4 and width
    // 4 gives 0x0A.
    return (*p >> bit) & ((1 << width) - 1);
}

void SetBits(uint8_t* p, int bit, int width, int value)
{
    // The mask clears the field and also trims the value, so neighbouring bits survive a value
    // that is too wide: 5 in a 2-bit field is stored as 1.
    const int mask = ((1 << width) - 1) << bit;
    *p = uint8_t((*p & ~mask) | ((unsigned(value) << bit) & unsigned(mask)));
}

int GetFlag(const uint8_t* p, int bit)
{
    return (*p >> bit) & 1;
}
void SetFlag(uint8_t* p, int bit, int value)
{
    // Reduced to 0 or 1 first, because SetBits keeps only the lowest bit here and a value of 2
    // would clear the flag.
    SetBits(p, bit, 1, value != 0 ? 1 : 0);
}

// A value read through a rule: above max reads as `over`.
int Limited(int v, int max, int over = 0)
{
    // Affects the reading only; the stored bits stay as they are until a setter replaces them.
    return v > max ? over : v;
}

// Byte 8 bits of the record.
constexpr int CompanderBit = 3;       // byte 8 bit 3
constexpr int RxToneInvertedBit = 4;  // byte 8 bit 4
constexpr int TxToneInvertedBit = 5;  // byte 8 bit 5
// Byte 11 bits of the record.
constexpr int OffsetDirectionBit = 0;  // byte 11 bits 0-1
constexpr int FreqReverseBit = 2;      // byte 11 bit 2
constexpr int HighPowerBit = 3;        // byte 11 bit 3
constexpr int BclBit = 4;              // byte 11 bit 4
constexpr int NarrowBit = 5;           // byte 11 bit 5
constexpr int ScanAddBit = 6;          // byte 11 bit 6
constexpr int PttIdEnableBit = 7;      // byte 11 bit 7

// Joins the tone byte and its inversion bit into one ToneIndex. The bit counts only for bytes
// 51-154, which it moves up by 104: 51 becomes 155 and 154 becomes 258. Byte 155 reads as 155 with
// or without the bit, and anything higher reads as no tone.
ToneIndex ReadTone(int byte, int inverted)
{
    if (byte <= 50) return byte;
    if (byte <= 154) return inverted ? byte + 104 : byte;
    if (byte == 155) return 155;
    return 0;
}

// Reverse of ReadTone. An index outside 0..258 is stored as no tone. The flag is written for every
// tone, so a former inverted tone leaves no bit behind: 155 stores byte 51 with the bit set, 51
// stores the same byte with it clear.
void WriteTone(uint8_t* toneByte, uint8_t* flags, int invBit, ToneIndex t)
{
    if (t < 0 || t >= ToneCount) t = 0;
    SetFlag(flags, invBit, t > 154);
    *toneByte = uint8_t(t < 155 ? t : t - 104);
}

}  // namespace

// ---------------------------------------------------------------- records

ChannelRecord::ChannelRecord(uint8_t* image, int r)
    : m_bytes(nullptr), m_valid(image != nullptr && r >= 0 && r < RecordCount)
{
    // Chosen in the body because m_bytes is declared before m_valid and is therefore initialised
    // before the validity is known.
    m_bytes = m_valid ? image + r * RecordSize : Scratch();
}

std::string ChannelRecord::RxFreqText() const
{
    return Frequency::StoredText(m_bytes + RxFreqAt);
}

std::string ChannelRecord::TxOffsetText() const
{
    return Frequency::StoredText(m_bytes + TxOffsetAt);
}

void ChannelRecord::SetTxOffsetText(const std::string& text)
{
    // Without snapping the limits are not consulted, so zeros will do. Digits are taken by
    // position, which is why the text needs three integer digits: "000.60000" packs as 00 00 06
    // 00.
    const auto b = Frequency::TypedBcd(text, false, BandLimits{0, 0, 0, 0});
    std::memcpy(m_bytes + TxOffsetAt, b.data(), 4);
}

int32_t ChannelRecord::RxFreq() const
{
    // Eight digits at most, so the count fits 32 bits. Bytes 00 00 55 14 give 14550000, which is
    // 145.5 MHz.
    return int32_t(Frequency::FromBcd(m_bytes + RxFreqAt).Count());
}

void ChannelRecord::SetRxFreq(int32_t count)
{
    // A negative count becomes a Frequency of none, which packs as FF FF FF FF; one above
    // MaxFreqCount packs as MaxFreqCount.
    const auto b = Frequency(count).Bcd();
    std::memcpy(m_bytes + RxFreqAt, b.data(), 4);
}

void ChannelRecord::SetRxFreq(Frequency f)
{
    const auto b = f.Bcd();
    std::memcpy(m_bytes + RxFreqAt, b.data(), 4);
}

int32_t ChannelRecord::TxOffset() const
{
    return int32_t(Frequency::FromBcd(m_bytes + TxOffsetAt).Count());
}

void ChannelRecord::SetTxOffset(int32_t count)
{
    const auto b = Frequency(count).Bcd();
    std::memcpy(m_bytes + TxOffsetAt, b.data(), 4);
}

int ChannelRecord::Compander() const
{
    return GetFlag(m_bytes + FlagsAt, CompanderBit);
}
void ChannelRecord::SetCompander(int v)
{
    SetFlag(m_bytes + FlagsAt, CompanderBit, v);
}
int ChannelRecord::RxToneInverted() const
{
    // The raw bit, which can be set even beside a tone byte that ReadTone reads without regard to
    // it.
    return GetFlag(m_bytes + FlagsAt, RxToneInvertedBit);
}
int ChannelRecord::TxToneInverted() const
{
    return GetFlag(m_bytes + FlagsAt, TxToneInvertedBit);
}

ToneIndex ChannelRecord::RxTone() const
{
    return ReadTone(m_bytes[RxToneAt], RxToneInverted());
}
void ChannelRecord::SetRxTone(ToneIndex t)
{
    // Touches two bytes of the record, the tone byte and one bit of the flags byte; the compander
    // bit and the other tone's bit are kept.
    WriteTone(m_bytes + RxToneAt, m_bytes + FlagsAt, RxToneInvertedBit, t);
}
ToneIndex ChannelRecord::TxTone() const
{
    return ReadTone(m_bytes[TxToneAt], TxToneInverted());
}
void ChannelRecord::SetTxTone(ToneIndex t)
{
    WriteTone(m_bytes + TxToneAt, m_bytes + FlagsAt, TxToneInvertedBit, t);
}

int ChannelRecord::OffsetDirection() const
{
    return Limited(GetBits(m_bytes + OptionsAt, OffsetDirectionBit, 2), 2);
}
void ChannelRecord::SetOffsetDirection(int v)
{
    // Keeps the low two bits: 3 is stored but reads back as 0, and 4 is stored as 0.
    SetBits(m_bytes + OptionsAt, OffsetDirectionBit, 2, v);
}
int ChannelRecord::FreqReverse() const
{
    return GetFlag(m_bytes + OptionsAt, FreqReverseBit);
}
void ChannelRecord::SetFreqReverse(int v)
{
    SetFlag(m_bytes + OptionsAt, FreqReverseBit, v);
}
int ChannelRecord::HighPower() const
{
    return GetFlag(m_bytes + OptionsAt, HighPowerBit);
}
void ChannelRecord::SetHighPower(int v)
{
    SetFlag(m_bytes + OptionsAt, HighPowerBit, v);
}
int ChannelRecord::Bcl() const
{
    return GetFlag(m_bytes + OptionsAt, BclBit);
}
void ChannelRecord::SetBcl(int v)
{
    SetFlag(m_bytes + OptionsAt, BclBit, v);
}
int ChannelRecord::Narrow() const
{
    return GetFlag(m_bytes + OptionsAt, NarrowBit);
}
void ChannelRecord::SetNarrow(int v)
{
    SetFlag(m_bytes + OptionsAt, NarrowBit, v);
}
int ChannelRecord::ScanAdd() const
{
    return GetFlag(m_bytes + OptionsAt, ScanAddBit);
}
void ChannelRecord::SetScanAdd(int v)
{
    SetFlag(m_bytes + OptionsAt, ScanAddBit, v);
}
int ChannelRecord::PttIdEnable() const
{
    return GetFlag(m_bytes + OptionsAt, PttIdEnableBit);
}
void ChannelRecord::SetPttIdEnable(int v)
{
    SetFlag(m_bytes + OptionsAt, PttIdEnableBit, v);
}
int ChannelRecord::StepIndex() const
{
    // An erased byte of 0xFF therefore reads as step 0.
    return Limited(m_bytes[StepAt], 5);
}
void ChannelRecord::SetStepIndex(int v)
{
    SetBits(m_bytes + StepAt, 0, 8, v);
}

bool ChannelRecord::RxFreqEmpty() const
{
    // The highest BCD byte is 0x99, so a larger one cannot hold two digits. Frequency::FromBcd and
    // StoredText use the same test, so all three agree on what is empty.
    return m_bytes[RxFreqAt + 3] > 0x99;
}
bool ChannelRecord::TxOffsetEmpty() const
{
    return m_bytes[TxOffsetAt + 3] > 0x99;
}
bool ChannelRecord::NoTransmit() const
{
    // Compares the raw bytes, not the decoded counts. An empty TxOffset beside a filled RxFreq
    // does not count as NoTransmit.
    return RxFreqEmpty() || std::memcmp(m_bytes + RxFreqAt, m_bytes + TxOffsetAt, 4) == 0;
}

// ---------------------------------------------------------------- raw fields

uint8_t* ChannelNameBytes(uint8_t* image, int n)
{
    // Channels count from 1, so the base lies one name before the first: channel 1 is at 0x900 and
    // channel 128 at 0xCF8. A null image also gives the scratch buffer.
    if (!image || n < 1 || n > ChannelCount) return Scratch();
    return image + ChannelNameBase + ChannelNameSize * n;
}

const uint8_t* ChannelNameBytes(const uint8_t* image, int n)
{
    // The cast lets both overloads share one range check; the image is not written here, and the
    // result is const again.
    return ChannelNameBytes(const_cast<uint8_t*>(image), n);
}

uint8_t* PowerOnNameBytes(uint8_t* image)
{
    // Unlike the channel names, this and the next accessors do not check for null, so the image
    // must exist.
    return image + PowerOnNameOffset;
}
uint8_t* PttIdCodeBytes(uint8_t* image)
{
    return image + PttIdCodeOffset;
}
uint8_t* BandInfoBytes(uint8_t* image)
{
    return image + BandInfoOffset;
}
const uint8_t* BandInfoBytes(const uint8_t* image)
{
    return image + BandInfoOffset;
}

namespace {
// Offset of FM value n at base, or -1 when that is not an FM field.
int FmOffset(int base, int n)
{
    // Two bytes per value, so channel 24 starts at 0x8CE. The base must be exactly one of the two
    // constants; an address inside the table is refused.
    if (base == FmChannelBase && n >= 1 && n <= FmChannelCount) return base + 2 * (n - 1);
    if (base == FmFrequencyBase && n == 1) return base;
    return -1;
}
}  // namespace

int FmValue(const uint8_t* image, int base, int n)
{
    const int at = FmOffset(base, n);
    if (at < 0) return FmEmptyValue;
    // High byte first: 0x01 0xAE reads as 430. Values above FmMaxValue are returned unchanged.
    return image[at] << 8 | image[at + 1];
}

void SetFmValue(uint8_t* image, int base, int n, int v)
{
    const int at = FmOffset(base, n);
    if (at < 0) return;
    // Stores the low 16 bits without a check against FmMaxValue.
    image[at] = uint8_t((v >> 8) & 0xFF);
    image[at + 1] = uint8_t(v & 0xFF);
}

// ---------------------------------------------------------------- settings

#define VARO_BITS(Name, byteAt, bit, width, readExpr)                                                        \
    int Settings::Name() const                                                                               \
    {                                                                                                        \
        const int v = GetBits(m_bytes + (byteAt), bit, width);                                               \
        return readExpr;                                                                                     \
    }                                                                                                        \
    void Settings::Set##Name(int v)                                                                          \
    {                                                                                                        \
        SetBits(m_bytes + (byteAt), bit, width, v);                                                          \
    }
// Single-bit counterpart of VARO_BITS: it needs no read rule, and its setter takes any non-zero
// value as 1.
#define VARO_FLAG(Name, byteAt, bit)                                                                         \
    int Settings::Name() const                                                                               \
    {                                                                                                        \
        return GetFlag(m_bytes + (byteAt), bit);                                                             \
    }                                                                                                        \
    void Settings::Set##Name(int v)                                                                          \
    {                                                                                                        \
        SetFlag(m_bytes + (byteAt), bit, v);                                                                 \
    }

// Byte positions are relative to SettingsOffset, which the constructor has already added. The last
// argument is an expression over v, the raw field, and acts in the getter alone:
// SetSquelchLevel(12) stores 12, yet SquelchLevel() returns 0. Rows that share a byte must not
// overlap in bits, or setting one would change the other.
VARO_BITS(SquelchLevel, 0x0, 0, 8, Limited(v, 9))
VARO_BITS(ScanType, 0x1, 0, 2, Limited(v, 2, 2))
VARO_FLAG(DualWatch, 0x1, 2)
VARO_FLAG(RogerBeep, 0x1, 3)
VARO_FLAG(Beep, 0x1, 4)
VARO_FLAG(BacklightEnable, 0x1, 5)
VARO_FLAG(PowerSave, 0x1, 6)
VARO_FLAG(FreqMode, 0x1, 7)
VARO_BITS(PttId, 0x2, 0, 2, v)
VARO_FLAG(FmRadioEnable, 0x2, 2)
VARO_FLAG(VoiceEnable, 0x2, 3)
VARO_FLAG(RadiogramWorkMode, 0x2, 4)
VARO_FLAG(RadioWorkModeA, 0x2, 5)
VARO_FLAG(RadioWorkModeB, 0x2, 6)
VARO_FLAG(Voice, 0x2, 7)
VARO_BITS(TxTimeLimit, 0x3, 0, 8, Limited(v, 60))
VARO_BITS(TxDtr, 0x4, 0, 2, v)
VARO_FLAG(AniSend, 0x4, 3)
VARO_BITS(ChannelShowedF1, 0x4, 4, 2, Limited(v, 2, 2))
VARO_BITS(ChannelShowedF2, 0x4, 6, 2, Limited(v, 2, 2))
VARO_FLAG(SideTone, 0x5, 0)
VARO_BITS(Backlight, 0x5, 2, 2, v)
VARO_FLAG(RepeaterSwitch, 0x5, 4)
VARO_FLAG(LockKeyMode, 0x5, 5)
VARO_FLAG(PublicNetMode, 0x5, 6)
VARO_FLAG(RepeaterMute, 0x5, 7)
VARO_BITS(VoxLevel, 0x6, 0, 4, Limited(v, 9))
VARO_BITS(VoxDelay, 0x6, 4, 4, Limited(v, 9))
VARO_BITS(FirstFmChannel, 0x7, 0, 8, v)
VARO_BITS(FirstChannelA, 0x8, 0, 8, v)
VARO_BITS(FirstChannelB, 0x9, 0, 8, v)
VARO_BITS(AutoPowerOff, 0xA, 0, 4, Limited(v, 4))
VARO_BITS(TotPreAlert, 0xA, 4, 4, Limited(v, 10))
VARO_BITS(RepeatSetting, 0xB, 0, 4, Limited(v, 6))
VARO_BITS(BacklightLevel, 0xB, 4, 4, Limited(v, 10))
VARO_BITS(WorkSilent, 0xC, 0, 3, Limited(v, 5))
VARO_BITS(ScreenSaverTime, 0xC, 3, 5, Limited(v, 30))
VARO_BITS(SideKey1Short, 0xD, 0, 4, v)
VARO_BITS(SideKey1Long, 0xD, 4, 4, v)
VARO_BITS(SideKey2Short, 0xE, 0, 4, v)
VARO_BITS(SideKey2Long, 0xE, 4, 4, v)
VARO_BITS(TopKeyShort, 0xF, 0, 4, v)
VARO_BITS(TopKeyLong, 0xF, 4, 4, v)

#undef VARO_BITS
#undef VARO_FLAG

// ---------------------------------------------------------------- calibration

// From position 195 on, the 0xEED + p rule would reach the bytes of
// positions 32-37 (0xFB0-0xFB6) and then 0-31, so the list stops there.
int CalibrationPositionCount()
{
    // The last position, 194, maps to 0xFAF, just below the byte of position 32.
    return 195;
}

// Position order is not address order: the list starts with the top 32 bytes of the image and then
// jumps back. Bytes between the ranges, such as 0xFB3 and 0xF15-0xF17, have no position.
int CalibrationAddress(int p)
{
    int at;
    if (p < 0 || p >= CalibrationPositionCount()) return -1;
    if (p <= 31)
        at = 0xFE0 + p;  // 0xFE0-0xFFF
    else if (p <= 34)
        at = 0xF90 + p;  // 0xFB0-0xFB2
    else if (p <= 37)
        at = 0xF91 + p;  // 0xFB4-0xFB6
    else if (p <= 42)
        at = 0xEEA + p;  // 0xF10-0xF14
    else
        at = 0xEED + p;  // 0xF18-0xFAF
    // The ranges above all pass this test; it keeps a changed range from reaching the BandInfo
    // bytes or running past the image.
    if (at < CalibrationValuesBegin || at >= CalibrationAreaEnd) return -1;
    return at;
}

int CalibrationValue(const uint8_t* image, int p)
{
    // 0 is also a possible stored value, so only CalibrationAddress tells whether a position is
    // offered.
    const int at = CalibrationAddress(p);
    return at < 0 ? 0 : image[at];
}

void SetCalibrationValue(uint8_t* image, int p, int v)
{
    // Only the low 8 bits are stored, so 256 becomes 0.
    const int at = CalibrationAddress(p);
    if (at >= 0) image[at] = uint8_t(v & 0xFF);
}

}  // namespace varo
