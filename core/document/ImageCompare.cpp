/*
 * Compares two memory images of the same size and returns their differences as lines of field
 * name, old text and new text. CompareImages walks the image field by field through one Comparison
 * object, which turns both sides of a field into text and reports it when the texts differ. Each
 * report also marks the field's bytes as explained, and Finish then lists the differing bytes left
 * unmarked, so it has to come last. The order of the calls in CompareImages is the order of the
 * lines in the result. Names and values are looked up in the language file during the comparison.
 */
#include "document/ImageCompare.h"

#include "config/Lang.h"
#include "image/Codecs.h"
#include "image/MemoryImage.h"
#include "image/SettingFields.h"

#include <cstdio>
#include <functional>

namespace varo {

namespace {

using Getter = int (Settings::*)() const;

// 0xD00-0xD0F, by byte.
struct SettingField {
    const char* key;
    int byte;  // offset from SettingsOffset
    Getter get;
};
// Settings that share a byte each have their own row and are compared separately, so two of them
// changed in byte 0x1 give two lines. The order of the rows is the order of the lines.
const SettingField SettingFields[] = {
    {"IDS_CMP_SQUELCHLEVEL", 0x0, &Settings::SquelchLevel},
    {"IDS_CMP_SCANTYPE", 0x1, &Settings::ScanType},
    {"IDS_CMP_DUALWATCH", 0x1, &Settings::DualWatch},
    {"IDS_CMP_ROGERBEEP", 0x1, &Settings::RogerBeep},
    {"IDS_CMP_BEEP", 0x1, &Settings::Beep},
    {"IDS_CMP_BACKLIGHTENABLE", 0x1, &Settings::BacklightEnable},
    {"IDS_CMP_POWERSAVE", 0x1, &Settings::PowerSave},
    {"IDS_CMP_FREQMODE", 0x1, &Settings::FreqMode},
    {"IDS_CMP_PTTID", 0x2, &Settings::PttId},
    {"IDS_CMP_FMRADIOENABLE", 0x2, &Settings::FmRadioEnable},
    {"IDS_CMP_VOICEENABLE", 0x2, &Settings::VoiceEnable},
    {"IDS_CMP_RADIOGRAMWORKMODE", 0x2, &Settings::RadiogramWorkMode},
    {"IDS_CMP_RADIOWORKMODEA", 0x2, &Settings::RadioWorkModeA},
    {"IDS_CMP_RADIOWORKMODEB", 0x2, &Settings::RadioWorkModeB},
    {"IDS_CMP_VOICE", 0x2, &Settings::Voice},
    {"IDS_CMP_TXTIMELIMIT", 0x3, &Settings::TxTimeLimit},
    {"IDS_CMP_TXDTR", 0x4, &Settings::TxDtr},
    {"IDS_CMP_ANISEND", 0x4, &Settings::AniSend},
    {"IDS_CMP_CHANNELSHOWEDF1", 0x4, &Settings::ChannelShowedF1},
    {"IDS_CMP_CHANNELSHOWEDF2", 0x4, &Settings::ChannelShowedF2},
    {"IDS_CMP_SIDETONE", 0x5, &Settings::SideTone},
    {"IDS_CMP_BACKLIGHT", 0x5, &Settings::Backlight},
    {"IDS_CMP_REPEATERSWITCH", 0x5, &Settings::RepeaterSwitch},
    {"IDS_CMP_LOCKKEYMODE", 0x5, &Settings::LockKeyMode},
    {"IDS_CMP_PUBLICNETMODE", 0x5, &Settings::PublicNetMode},
    {"IDS_CMP_REPEATERMUTE", 0x5, &Settings::RepeaterMute},
    {"IDS_CMP_VOXLEVEL", 0x6, &Settings::VoxLevel},
    {"IDS_CMP_VOXDELAY", 0x6, &Settings::VoxDelay},
    {"IDS_CMP_FIRSTFMCHANNEL", 0x7, &Settings::FirstFmChannel},
    {"IDS_CMP_FIRSTCHANNELA", 0x8, &Settings::FirstChannelA},
    {"IDS_CMP_FIRSTCHANNELB", 0x9, &Settings::FirstChannelB},
    {"IDS_CMP_AUTOPOWEROFF", 0xA, &Settings::AutoPowerOff},
    {"IDS_CMP_TOTPREALERT", 0xA, &Settings::TotPreAlert},
    {"IDS_CMP_REPEATSETTING", 0xB, &Settings::RepeatSetting},
    {"IDS_CMP_BACKLIGHTLEVEL", 0xB, &Settings::BacklightLevel},
    {"IDS_CMP_WORKSILENT", 0xC, &Settings::WorkSilent},
    {"IDS_CMP_SCREENSAVERTIME", 0xC, &Settings::ScreenSaverTime},
    {"IDS_CMP_SIDEKEY1SHORT", 0xD, &Settings::SideKey1Short},
    {"IDS_CMP_SIDEKEY1LONG", 0xD, &Settings::SideKey1Long},
    {"IDS_CMP_SIDEKEY2SHORT", 0xE, &Settings::SideKey2Short},
    {"IDS_CMP_SIDEKEY2LONG", 0xE, &Settings::SideKey2Long},
    {"IDS_CMP_TOPKEYSHORT", 0xF, &Settings::TopKeyShort},
    {"IDS_CMP_TOPKEYLONG", 0xF, &Settings::TopKeyLong},
};

// The setting as the pages show it: the entry of its list, "On"/"Off" for a check
// box (the way the box shows it), the number where no page names the value.
std::string SettingText(Getter get, uint8_t* image)
{
    // The getter identifies the setting: its address is looked up first among the lists, then
    // among the check boxes, and a setting found in neither falls through to its plain number.
    const Settings s(image);
    const int v = (s.*get)();
    for (int k = 0; k < SettingListCount; ++k) {
        if (SettingLists[k].get != get) continue;
        const std::vector<std::string> entries = SettingListEntries(SettingLists[k]);
        // A value beyond the list is shown as a number, so it stays visible: with three entries, 1
        // gives the second entry and 5 gives "5".
        return v >= 0 && v < int(entries.size()) ? entries[size_t(v)] : std::to_string(v);
    }
    for (int k = 0; k < SettingCheckCount; ++k)
        if (SettingChecks[k].get == get)
            return GetLangText((v != 0) != SettingChecks[k].inverted ? "IDS_ON" : "IDS_OFF");
    if (get == &Settings::RadiogramWorkMode) {
        const std::vector<std::string> entries = LoadOptionList("RadiogramWorkMode");
        return v >= 0 && v < int(entries.size()) ? entries[size_t(v)] : std::to_string(v);
    }
    return std::to_string(v);
}

// "+" or "\u2212" for a transmit frequency above or below the receive frequency, as
// the transmit frequency the pages show has it; nothing for simplex.
std::string DirectionText(int direction)
{
    // Values other than 1 and 2 give the same empty text, so a change between two of them produces
    // no direction line and is left to the byte list of Finish.
    switch (direction) {
    case 1: return "\xE2\x88\x92";
    case 2: return "+";
    default: return "";
    }
}

// The entry of an option list by its index, counted from 0, or the index itself when the list has
// no such entry.
std::string EntryText(const char* section, int v)
{
    const std::vector<std::string> entries = LoadOptionList(section);
    return v >= 0 && v < int(entries.size()) ? entries[size_t(v)] : std::to_string(v);
}

// Pads with zeros to at least the given number of digits: Hex(5, 2) is "05" and Hex(0xD00, 3) is
// "D00".
std::string Hex(int v, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, v);
    return text;
}

class Comparison {
public:
    // Both images are copied because the field readers take a non-const pointer while the caller's
    // images are const. Each pointer must give ImageSize readable bytes. No byte is explained at
    // the start.
    Comparison(const uint8_t* before, const uint8_t* after)
        : m_a(before, before + ImageSize), m_b(after, after + ImageSize), m_explained(ImageSize)
    {}

    // Reports the field when its text differs; its bytes then count as explained.
    void Field(const std::string& name, int address, int size,
               const std::function<std::string(uint8_t*)>& text)
    {
        // For a record just taken into use the old side is empty text, whatever its bytes hold, so
        // a field is reported exactly when its new text is not empty.
        std::string a = m_intoUse ? std::string() : text(m_a.data());
        std::string b = text(m_b.data());
        // The texts decide, not the bytes: bytes that differ but read the same give no line here
        // and stay unexplained, so that Finish can list them.
        if (a != b) Report(name, address, size, a, b);
    }

    // A frequency field by its count (-1: empty), shown in the one frequency format.
    void Frequency(const std::string& name, int address, const std::function<int32_t(uint8_t*)>& count)
    {
        // Counts are compared before formatting. With the old side forced to -1, a new count of -1
        // gives no line either.
        const int32_t a = m_intoUse ? -1 : count(m_a.data()), b = count(m_b.data());
        if (a == b) return;
        Report(name, address, 4, FreqShown(a), FreqShown(b));
    }

    void Record(const std::string& prefix, int r, bool withName, int channel)
    {
        const int at = r * RecordSize;
        const std::string off = GetLangText("IDS_OFF");
        auto rec = [r](uint8_t* image) { return ChannelRecord(image, r); };
        auto name = [&](const char* key) { return prefix + " " + GetLangText(key); };
        const bool emptyA = rec(m_a.data()).RxFreqEmpty();
        const bool emptyB = rec(m_b.data()).RxFreqEmpty();
        // Returning here also skips the channel's name, so differing name bytes of an unused
        // channel appear in the byte list too.
        if (emptyA && emptyB) return;  // what an unused record holds is listed byte by byte, if at all
        Frequency(name("IDS_CMP_RXFREQ"), at, [&](uint8_t* i) { return rec(i).RxFreq(); });
        if (emptyB) {
            // A channel cleared: its frequency says it; the other fields of an unused
            // record are leftovers.
            for (int k = at; k < at + RecordSize; ++k)
                m_explained[size_t(k)] = true;
            if (withName) NameField(name("IDS_CMP_NAME"), channel);
            return;
        }
        // A channel taken into use: every field it now has, from empty, since what
        // the unused record held before means nothing. A simplex channel has no
        // offset to show.
        m_intoUse = emptyA;
        // Marked up front, because fields whose new text is empty are not reported and would
        // otherwise leave leftovers of the old record in the byte list. The name lies outside the
        // record and is not covered by this.
        for (int k = at; m_intoUse && k < at + RecordSize; ++k)
            m_explained[size_t(k)] = true;
        // In a record used on both sides the offset is compared even for simplex; only a record
        // just taken into use leaves it out.
        if (!m_intoUse || rec(m_b.data()).OffsetDirection() != 0)
            Frequency(name("IDS_CMP_TXOFFSET"), at + 4, [&](uint8_t* i) { return rec(i).TxOffset(); });
        // The byte ranges of the two tones and the compander overlap from at + 8 on. Each field is
        // still compared by its own text, so a change of the transmit tone alone gives one line,
        // although it marks all three bytes as explained.
        Field(name("IDS_CMP_RXTONE"), at + 8, 2, [&](uint8_t* i) { return ToneLabel(rec(i).RxTone(), off); });
        Field(name("IDS_CMP_TXTONE"), at + 8, 3, [&](uint8_t* i) { return ToneLabel(rec(i).TxTone(), off); });
        Field(name("IDS_CMP_COMPANDER"), at + 8, 1, [&](uint8_t* i) { return OnOff(rec(i).Compander()); });
        const int opt = at + ChannelRecord::OptionsAt;
        Field(name("IDS_CMP_OFFSETDIRECTION"), opt, 1,
              [&](uint8_t* i) { return DirectionText(rec(i).OffsetDirection()); });
        Field(name("IDS_CMP_FREQREVERSE"), opt, 1, [&](uint8_t* i) { return OnOff(rec(i).FreqReverse()); });
        Field(name("IDS_CMP_POWER"), opt, 1,
              [&](uint8_t* i) { return GetLangText(rec(i).HighPower() ? "IDS_HIGH" : "IDS_LOW"); });
        Field(name("IDS_CMP_BCL"), opt, 1, [&](uint8_t* i) { return OnOff(rec(i).Bcl()); });
        Field(name("IDS_CMP_BANDWIDTH"), opt, 1,
              [&](uint8_t* i) { return GetLangText(rec(i).Narrow() ? "IDS_NARROW" : "IDS_WIDE"); });
        Field(name("IDS_CMP_SCANADD"), opt, 1, [&](uint8_t* i) { return OnOff(rec(i).ScanAdd()); });
        Field(name("IDS_CMP_CHPTTID"), opt, 1, [&](uint8_t* i) { return OnOff(rec(i).PttIdEnable()); });
        Field(name("IDS_CMP_STEP"), at + ChannelRecord::StepAt, 1,
              [&](uint8_t* i) { return EntryText("Step", rec(i).StepIndex()); });
        if (withName) NameField(name("IDS_CMP_NAME"), channel);
        // Has to follow the name, which is also shown from empty, and must not be left out: the
        // fields compared next would otherwise lose their old values.
        m_intoUse = false;
    }

    void NameField(const std::string& name, int channel)
    {
        // Name slots are indexed by the channel number itself, so channel 1 uses the second slot,
        // unlike the records, which are counted from FirstChannelRecord.
        const int at = ChannelNameBase + ChannelNameSize * channel;
        Field(name, at, ChannelNameSize, [channel](uint8_t* i) {
            return DecodeNameChars(ChannelNameBytes(i, channel), ChannelNameSize);
        });
    }

    std::vector<FieldDifference> Finish()
    {
        // A differing byte is either covered by a line already made or gets one here, in ascending
        // order of address. An unnamed bit that changed in the same byte as a reported field gets
        // no line of its own.
        for (int i = 0; i < ImageSize; ++i) {
            if (m_a[size_t(i)] != m_b[size_t(i)] && !m_explained[size_t(i)])
                m_out.push_back({i, GetLangText("IDS_CMP_BYTE") + " 0x" + Hex(i, 3), Hex(m_a[size_t(i)], 2),
                                 Hex(m_b[size_t(i)], 2)});
        }
        return m_out;
    }

    static std::string OnOff(int v) { return GetLangText(v ? "IDS_ON" : "IDS_OFF"); }

private:
    // The field's bytes count as explained by the line.
    void Report(const std::string& name, int address, int size, const std::string& a, const std::string& b)
    {
        // Empty texts are replaced only here, after the comparison, so that the callers can test
        // for a difference on the plain texts.
        m_out.push_back({address, name, Shown(a), Shown(b)});
        for (int i = address; i < address + size && i < ImageSize; ++i)
            m_explained[size_t(i)] = true;
    }
    static std::string FreqShown(int32_t count)
    {
        // The qualifier is needed: inside this class the plain name Frequency means the method
        // above, not the type.
        return count < 0 ? std::string() : varo::Frequency(count).Text();
    }

    static std::string Shown(const std::string& v) { return v.empty() ? GetLangText("IDS_CMP_EMPTY") : v; }

    std::vector<uint8_t> m_a, m_b;
    // One flag for each byte of the image, set by Report and by Record.
    std::vector<bool> m_explained;
    std::vector<FieldDifference> m_out;
    bool m_intoUse = false;  // the record compared is empty in the first image
};

}  // namespace

std::vector<FieldDifference> CompareImages(const uint8_t* before, const uint8_t* after)
{
    Comparison c(before, after);
    // The VFO records have no name, so the channel number passed here is not used.
    c.Record(GetLangText("IDS_CMP_VFOA"), VfoF1Record, false, 0);
    const std::string channel = GetLangText("IDS_CMP_CHANNEL");
    for (int n = 1; n <= ChannelCount; ++n)
        c.Record(channel + " " + std::to_string(n), FirstChannelRecord + n - 1, true, n);
    c.Record(GetLangText("IDS_CMP_VFOB"), VfoF2Record, false, 0);
    c.Field(GetLangText("IDS_CMP_POWERONNAME"), PowerOnNameOffset, PowerOnNameSize,
            [](uint8_t* i) { return DecodeNameChars(PowerOnNameBytes(i), PowerOnNameSize); });
    const std::string fm = GetLangText("IDS_CMP_FMCHANNEL");
    // The values take two bytes each and are numbered from 1, so channel 3 lies at FmChannelBase +
    // 4.
    for (int n = 1; n <= FmChannelCount; ++n)
        c.Field(fm + " " + std::to_string(n), FmChannelBase + 2 * (n - 1), 2,
                [n](uint8_t* i) { return FmValueToText(FmValue(i, FmChannelBase, n)); });
    // The single frequency is read as entry 1 of a table that begins at its own address.
    c.Field(GetLangText("IDS_CMP_FMFREQUENCY"), FmFrequencyBase, 2,
            [](uint8_t* i) { return FmValueToText(FmValue(i, FmFrequencyBase, 1)); });
    for (const SettingField& f : SettingFields)
        c.Field(GetLangText(f.key), SettingsOffset + f.byte, 1,
                [&f](uint8_t* i) { return SettingText(f.get, i); });
    c.Field(GetLangText("IDS_CMP_MODELTAG"), ModelTagOffset, ModelTagSize, [](uint8_t* i) {
        std::string text;
        for (int k = 0; k < ModelTagSize; ++k) {
            const uint8_t b = i[ModelTagOffset + k];
            // Printable ASCII is kept and other bytes are written as escapes, so a zero byte shows
            // as \x00 instead of ending the text.
            text += b >= 0x20 && b < 0x7F ? std::string(1, char(b)) : "\\x" + Hex(b, 2);
        }
        return text;
    });
    c.Field(GetLangText("IDS_CMP_PTTIDCODE"), PttIdCodeOffset, PttIdCodeSize,
            [](uint8_t* i) { return DecodeDtmfDigits(PttIdCodeBytes(i)); });
    c.Field(GetLangText("IDS_CMP_BANDINFO"), BandInfoOffset, BandInfoSize, [](uint8_t* i) {
        std::string text;
        const uint8_t* b = BandInfoBytes(i);
        for (int k = 0; k < BandInfoSize; ++k)
            text += (k ? " " : "") + Hex(b[k], 2);
        return text;
    });
    const std::vector<std::string> items = LoadOptionList("TestData");
    const std::string calibration = GetLangText("IDS_CMP_CALIBRATION");
    for (int p = 0; p < CalibrationPositionCount(); ++p) {
        // A position without a name in the list, or with an empty one, is shown by its number,
        // counted from 0.
        const std::string name = p < int(items.size()) && !items[size_t(p)].empty()
                                     ? calibration + " " + items[size_t(p)]
                                     : calibration + " " + std::to_string(p);
        c.Field(name, CalibrationAddress(p), 1,
                [p](uint8_t* i) { return std::to_string(CalibrationValue(i, p)); });
    }
    return c.Finish();
}

std::string DifferenceLine(const FieldDifference& d)
{
    // The escapes are the UTF-8 bytes of the arrow U+2192. Empty values were already replaced by
    // Report, so they need no handling here.
    return d.field + " " + d.before + " \xE2\x86\x92 " + d.after;
}

}  // namespace varo
