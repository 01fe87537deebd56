#pragma once
// The radio's 4096-byte configuration memory and typed views over its fields.
// Views hold a pointer into the image and never copy it: every setter writes
// straight through. Setters change only the image; marking the document
// modified is the caller's job.
#include <cstddef>
#include <cstdint>
#include <string>

#include "image/Frequency.h"

namespace varo {

constexpr int ImageSize = 0x1000;  // 0x000-0xFFF, 4096 bytes

// Combined tone number: 0 none, 1-50 CTCSS, 51-154 DCS normal, 155-258 DCS inverted.
using ToneIndex = int;
constexpr int ToneCount = 259;  // ToneIndex 0..258

// ---- Regions of the image (offsets = radio addresses) ----
constexpr int RecordSize = 16;
constexpr int RecordCount = 131;       // records 0..130
constexpr int VfoF1Record = 0;         // 0x000-0x00F
constexpr int FirstChannelRecord = 1;  // 0x010-0x80F: channels 1..128 at n * 16
constexpr int ChannelCount = 128;
constexpr int UnusedRecord = 129;         // 0x810-0x81F
constexpr int VfoF2Record = 130;          // 0x820-0x82F
constexpr int PowerOnNameOffset = 0x890;  // 0x890-0x895
constexpr int PowerOnNameSize = 6;
constexpr int FmChannelBase = 0x8A0;  // 0x8A0-0x8CF: FmChannel 1..24, 16-bit big-endian
constexpr int FmChannelCount = 24;
constexpr int FmFrequencyBase = 0x8E0;  // 0x8E0-0x8E1: FmFrequency (n = 1)
constexpr int FmEmptyValue = 431;       // 0x01AF; any value above 430 is shown as empty
constexpr int FmMaxValue = 430;         // 108.0 MHz
constexpr int ChannelNameBase = 0x8F8;  // name of channel n at 0x8F8 + 8n (0x900-0xCFF)
constexpr int ChannelNameSize = 8;
constexpr int SettingsOffset = 0xD00;  // 0xD00-0xD0F
constexpr int SettingsSize = 16;
constexpr int PttIdCodeOffset = 0xD20;  // 0xD20-0xD25
constexpr int PttIdCodeSize = 6;
constexpr int ChannelEmptyMapOffset = 0xD30;  // 0xD30-0xD3F, bit per channel, 1 = empty
constexpr int ChannelEmptyMapSize = 16;
constexpr int ModelTagOffset = 0xD40;  // 0xD40-0xD45, "HQX742"
constexpr int ModelTagSize = 6;
constexpr int BandInfoOffset = 0xF00;  // 0xF00-0xF07, four BCD limits of 100 kHz, LSB first
constexpr int BandInfoSize = 8;
// The calibration area 0xF00-0xFFF, BandInfo then the calibration values, belongs
// to the service mode: the normal write stops before it, the service transfers
// cover it.
constexpr int CalibrationAreaBegin = BandInfoOffset;
constexpr int CalibrationAreaEnd = ImageSize;                          // one past the last byte
constexpr int CalibrationValuesBegin = BandInfoOffset + BandInfoSize;  // 0xF08-0xFFF
constexpr int NormalWriteEnd = CalibrationAreaBegin;

// A 16-byte channel record: r = 0 (VfoF1), 1..128 (channels), 129, 130 (VfoF2).
// An index outside 0..130 gives a view over a private scratch record (all 0xFF,
// reads as empty; writes go nowhere), so a bad index can never touch the image.
class ChannelRecord {
public:
    ChannelRecord(uint8_t* image, int r);

    bool IsValid() const { return m_valid; }
    uint8_t* Bytes() const { return m_bytes; }  // the 16 bytes of the record
    uint8_t* RxFreqBytes() const { return m_bytes + RxFreqAt; }
    uint8_t* TxOffsetBytes() const { return m_bytes + TxOffsetAt; }

    // Frequencies as text: "" for an empty field, else the "%x%x.%x%02x%02x" form.
    std::string RxFreqText() const;
    std::string TxOffsetText() const;
    void SetTxOffsetText(const std::string& text);  // packed as typed ("%03d.%05d"), not snapped
    // The same as counts of 10 Hz, -1 for an empty field. A field with digits that
    // are not decimal reads as its text does. The setters pack the count as it is
    // (the caller has put it on the grid); -1 empties the field.
    int32_t RxFreq() const;
    void SetRxFreq(int32_t count);
    void SetRxFreq(Frequency f);  // none empties the field
    int32_t TxOffset() const;
    void SetTxOffset(int32_t count);

    // Single-bit fields return 0 or 1; a setter sets the bit for any non-zero value.
    int Compander() const;
    void SetCompander(int v);
    int RxToneInverted() const;  // set by SetRxTone
    int TxToneInverted() const;  // set by SetTxTone
    ToneIndex RxTone() const;
    void SetRxTone(ToneIndex t);  // byte 9 + inversion bit
    ToneIndex TxTone() const;
    void SetTxTone(ToneIndex t);  // byte 10 + inversion bit
    int OffsetDirection() const;
    void SetOffsetDirection(int v);  // 0 same, 1 minus, 2 plus; 3 reads 0
    int FreqReverse() const;
    void SetFreqReverse(int v);
    int HighPower() const;
    void SetHighPower(int v);
    int Bcl() const;
    void SetBcl(int v);
    int Narrow() const;
    void SetNarrow(int v);
    int ScanAdd() const;
    void SetScanAdd(int v);
    int PttIdEnable() const;
    void SetPttIdEnable(int v);
    int StepIndex() const;
    void SetStepIndex(int v);  // above 5 reads 0

    bool RxFreqEmpty() const;    // byte 3 above 0x99
    bool TxOffsetEmpty() const;  // byte 7 above 0x99
    bool NoTransmit() const;     // RxFreq empty, or bytes 0-3 equal bytes 4-7

    // Byte positions inside the record.
    static constexpr int RxFreqAt = 0;    // bytes 0-3: BCD, LSB first, 10 Hz
    static constexpr int TxOffsetAt = 4;  // bytes 4-7: BCD, LSB first, 10 Hz
    static constexpr int FlagsAt = 8;     // byte 8: compander, tone inversion bits
    static constexpr int RxToneAt = 9;    // byte 9
    static constexpr int TxToneAt = 10;   // byte 10
    static constexpr int OptionsAt = 11;  // byte 11: direction, reverse, power, bcl, narrow, scan, ptt id
    static constexpr int StepAt = 12;     // byte 12

private:
    uint8_t* m_bytes;
    bool m_valid;
};

// Name of channel n = 1..128: 8 raw bytes at 0x8F8 + 8n. Another n gives a
// private scratch buffer (all 0xFF), never a byte outside the names.
uint8_t* ChannelNameBytes(uint8_t* image, int n);
const uint8_t* ChannelNameBytes(const uint8_t* image, int n);
uint8_t* PowerOnNameBytes(uint8_t* image);  // 6 raw bytes
uint8_t* PttIdCodeBytes(uint8_t* image);    // 6 raw bytes
uint8_t* BandInfoBytes(uint8_t* image);     // 8 raw bytes
const uint8_t* BandInfoBytes(const uint8_t* image);

// FM values: 16-bit big-endian at base + 2(n-1); base FmChannelBase (n = 1..24)
// or FmFrequencyBase (n = 1). The raw value is returned; a position outside
// those fields reads FmEmptyValue and is never written.
int FmValue(const uint8_t* image, int base, int n);
void SetFmValue(uint8_t* image, int base, int n, int v);

// The settings block 0xD00-0xD0F. Getters apply the out-of-range rules of the
// map (most return 0); setters mask the value to the field's width and keep
// the other bits of the byte.
class Settings {
public:
    explicit Settings(uint8_t* image) : m_bytes(image + SettingsOffset) {}
    uint8_t* Bytes() const { return m_bytes; }

    int SquelchLevel() const;
    void SetSquelchLevel(int v);  // 0xD00 bits 0-7, 0-9
    int ScanType() const;
    void SetScanType(int v);  // 0xD01 bits 0-1, 3 reads 2
    int DualWatch() const;
    void SetDualWatch(int v);  // 0xD01 bit 2
    int RogerBeep() const;
    void SetRogerBeep(int v);  // 0xD01 bit 3
    int Beep() const;
    void SetBeep(int v);  // 0xD01 bit 4, raw: 0 = beep ON
    int BacklightEnable() const;
    void SetBacklightEnable(int v);  // 0xD01 bit 5
    int PowerSave() const;
    void SetPowerSave(int v);  // 0xD01 bit 6
    int FreqMode() const;
    void SetFreqMode(int v);  // 0xD01 bit 7
    int PttId() const;
    void SetPttId(int v);  // 0xD02 bits 0-1
    int FmRadioEnable() const;
    void SetFmRadioEnable(int v);  // 0xD02 bit 2
    int VoiceEnable() const;
    void SetVoiceEnable(int v);  // 0xD02 bit 3
    int RadiogramWorkMode() const;
    void SetRadiogramWorkMode(int v);  // 0xD02 bit 4
    int RadioWorkModeA() const;
    void SetRadioWorkModeA(int v);  // 0xD02 bit 5
    int RadioWorkModeB() const;
    void SetRadioWorkModeB(int v);  // 0xD02 bit 6
    int Voice() const;
    void SetVoice(int v);  // 0xD02 bit 7
    int TxTimeLimit() const;
    void SetTxTimeLimit(int v);  // 0xD03 bits 0-7, above 60 reads 0
    int TxDtr() const;
    void SetTxDtr(int v);  // 0xD04 bits 0-1
    int AniSend() const;
    void SetAniSend(int v);  // 0xD04 bit 3
    int ChannelShowedF1() const;
    void SetChannelShowedF1(int v);  // 0xD04 bits 4-5, 3 reads 2
    int ChannelShowedF2() const;
    void SetChannelShowedF2(int v);  // 0xD04 bits 6-7, 3 reads 2
    int SideTone() const;
    void SetSideTone(int v);  // 0xD05 bit 0
    int Backlight() const;
    void SetBacklight(int v);  // 0xD05 bits 2-3
    int RepeaterSwitch() const;
    void SetRepeaterSwitch(int v);  // 0xD05 bit 4
    int LockKeyMode() const;
    void SetLockKeyMode(int v);  // 0xD05 bit 5
    int PublicNetMode() const;
    void SetPublicNetMode(int v);  // 0xD05 bit 6
    int RepeaterMute() const;
    void SetRepeaterMute(int v);  // 0xD05 bit 7
    int VoxLevel() const;
    void SetVoxLevel(int v);  // 0xD06 bits 0-3, above 9 reads 0
    int VoxDelay() const;
    void SetVoxDelay(int v);  // 0xD06 bits 4-7, above 9 reads 0
    int FirstFmChannel() const;
    void SetFirstFmChannel(int v);  // 0xD07 bits 0-7
    int FirstChannelA() const;
    void SetFirstChannelA(int v);  // 0xD08 bits 0-7
    int FirstChannelB() const;
    void SetFirstChannelB(int v);  // 0xD09 bits 0-7
    int AutoPowerOff() const;
    void SetAutoPowerOff(int v);  // 0xD0A bits 0-3, above 4 reads 0
    int TotPreAlert() const;
    void SetTotPreAlert(int v);  // 0xD0A bits 4-7, above 10 reads 0
    int RepeatSetting() const;
    void SetRepeatSetting(int v);  // 0xD0B bits 0-3, above 6 reads 0
    int BacklightLevel() const;
    void SetBacklightLevel(int v);  // 0xD0B bits 4-7, above 10 reads 0
    int WorkSilent() const;
    void SetWorkSilent(int v);  // 0xD0C bits 0-2, above 5 reads 0
    int ScreenSaverTime() const;
    void SetScreenSaverTime(int v);  // 0xD0C bits 3-7, above 30 reads 0
    int SideKey1Short() const;
    void SetSideKey1Short(int v);  // 0xD0D bits 0-3
    int SideKey1Long() const;
    void SetSideKey1Long(int v);  // 0xD0D bits 4-7
    int SideKey2Short() const;
    void SetSideKey2Short(int v);  // 0xD0E bits 0-3
    int SideKey2Long() const;
    void SetSideKey2Long(int v);  // 0xD0E bits 4-7
    int TopKeyShort() const;
    void SetTopKeyShort(int v);  // 0xD0F bits 0-3
    int TopKeyLong() const;
    void SetTopKeyLong(int v);  // 0xD0F bits 4-7

private:
    uint8_t* m_bytes;
};

// Calibration list positions p = 0, 1, ... each address one byte of the
// calibration area. Only positions whose byte lies in 0xF08-0xFFF and is not
// shared with another position are offered (0..CalibrationPositionCount()-1).
int CalibrationPositionCount();
int CalibrationAddress(int p);                           // image offset, or -1 when not offered
int CalibrationValue(const uint8_t* image, int p);       // 0-255; 0 for a position not offered
void SetCalibrationValue(uint8_t* image, int p, int v);  // ignored for a position not offered

}  // namespace varo
