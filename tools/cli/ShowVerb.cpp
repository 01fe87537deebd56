// qx741-cli show FILE.pgm: the channels in use and the settings of a data file as text.
#include "Cli.h"

#include "config/Lang.h"
#include "image/Codecs.h"
#include "image/MemoryImage.h"
#include "image/ToneTables.h"
#include "image/VaroDoc.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>
#include <vector>

namespace varo::cli {

namespace {

// Terminal columns of a UTF-8 text: wide (CJK) characters count two.
size_t DisplayWidth(const std::string& s)
{
    size_t width = 0;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        width += len >= 3 ? 2 : 1;
        i += len;
    }
    return width;
}

std::string Pad(const std::string& s, size_t width)
{
    size_t w = DisplayWidth(s);
    return w >= width ? s + " " : s + std::string(width - w, ' ');
}

std::string Label(int controlId, const char* fallback)
{
    std::string text = GetLangResource(controlId);
    return text.empty() ? fallback : text;
}

std::string OnOff(int v)
{
    return GetLangText(v ? "IDS_ON" : "IDS_OFF");
}

std::string ListEntry(const char* section, int v)
{
    std::vector<std::string> entries = LoadOptionList(section);
    if (v >= 0 && v < int(entries.size()))
        return entries[size_t(v)];
    return std::to_string(v);
}

// Lists whose first entry is the "off" text and whose n-th entry is n * step.
std::string OffOrScaled(int v, int step)
{
    return v == 0 ? GetLangText("IDS_OFF") : std::to_string(v * step);
}

std::string TransmitText(const ChannelRecord& rec)
{
    std::string r = rec.RxFreqText();
    std::string o = rec.TxOffsetText();
    if (r.empty() || strcasecmp(r.c_str(), o.c_str()) == 0)
        return "";
    int32_t rc = ParseFreqText(r), oc = ParseFreqText(o);
    int32_t t = rc;
    if (rec.OffsetDirection() == 1)
        t = rc - oc;
    else if (rec.OffsetDirection() == 2)
        t = rc + oc;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%03d.%05d", int(t / 100000), int(t % 100000));
    return buf;
}

std::string Heading(int column, const char* fallback)
{
    std::string text = GetLangValue("ChText", "IDS_ChText" + std::to_string(column), "");
    // Headings may carry line breaks for the grid; one line is wanted here.
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text.empty() ? fallback : text;
}

}  // namespace

int RunShow(Invocation& inv)
{
    if (!ExpectOperands(inv, inv.args, 1))
        return ExitUsage;
    if (int rc = LoadProgramFolder(inv))
        return rc;
    const std::string& file = inv.args[0];
    CVaroDoc doc;
    if (int rc = LoadInput(file, doc))
        return rc;
    uint8_t* image = doc.Image();
    const std::string off = GetLangText("IDS_OFF");

    std::printf("%s\n", file.c_str());
    // Columns: number, rx, rx tone, tx, tx tone, power, bandwidth, name.
    std::vector<std::vector<std::string>> table;
    table.push_back({Heading(0, "CH"), Heading(1, "RX MHz"), Heading(2, "RX tone"),
                     Heading(3, "TX MHz"), Heading(4, "TX tone"), Heading(5, "Power"),
                     Heading(7, "Band"), Heading(12, "Name")});
    for (int n = 1; n <= ChannelCount; ++n) {
        ChannelRecord rec(image, n);
        if (rec.RxFreqEmpty())
            continue;
        std::string tx = TransmitText(rec);
        table.push_back({std::to_string(n), rec.RxFreqText(), ToneLabel(rec.RxTone(), off), tx,
                         tx.empty() ? "" : ToneLabel(rec.TxTone(), off),
                         GetLangText(rec.HighPower() ? "IDS_HIGH" : "IDS_LOW"),
                         GetLangText(rec.Narrow() ? "IDS_NARROW" : "IDS_WIDE"),
                         DecodeNameChars(ChannelNameBytes(image, n), ChannelNameSize)});
    }
    std::vector<size_t> columnWidth(table[0].size(), 0);
    for (const auto& row : table)
        for (size_t c = 0; c < row.size(); ++c)
            columnWidth[c] = std::max(columnWidth[c], DisplayWidth(row[c]) + 2);
    for (const auto& row : table) {
        std::string line;
        for (size_t c = 0; c < row.size(); ++c)
            line += c + 1 < row.size() ? Pad(row[c], columnWidth[c]) : row[c];
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        std::printf("%s\n", line.c_str());
    }
    if (table.size() == 1)
        std::printf("-\n");

    Settings s(image);
    struct Row {
        std::string label, value;
    };
    const std::vector<Row> rows = {
        {Label(1027, "Scan type"), ListEntry("ScanType", s.ScanType())},
        {Label(1048, "TX time limit"), OffOrScaled(s.TxTimeLimit(), 15)},
        {Label(1034, "Frequency mode"), ListEntry("FreqMode", s.FreqMode())},
        {Label(1042, "Work mode A"), ListEntry("RadioWorkModeA", s.RadioWorkModeA())},
        {Label(1044, "Work mode B"), ListEntry("RadioWorkModeB", s.RadioWorkModeB())},
        {Label(1053, "F1 channel display"), ListEntry("ChannelShowedF1", s.ChannelShowedF1())},
        {Label(1055, "F2 channel display"), ListEntry("ChannelShowedF2", s.ChannelShowedF2())},
        {Label(1036, "PTT ID"), ListEntry("PttId", s.PttId())},
        {Label(1060, "PTT ID code"), DecodeDtmfDigits(PttIdCodeBytes(image))},
        {Label(1025, "Squelch level"), std::to_string(s.SquelchLevel())},
        {Label(1058, "VOX level"), OffOrScaled(s.VoxLevel(), 1)},
        {Label(1207, "VOX delay"), std::to_string(s.VoxDelay() + 1)},
        {Label(1050, "Dual-watch TX"), ListEntry("TxDtr", s.TxDtr())},
        {Label(1046, "Voice"), ListEntry("Voice", s.Voice())},
        {Label(1039, "Voice prompts"), OnOff(s.VoiceEnable())},
        {Label(1203, "Backlight mode"), ListEntry("Backlight", s.Backlight())},
        {Label(1205, "Key lock mode"), ListEntry("LockKeyMode", s.LockKeyMode())},
        {Label(1209, "Auto power off"), OffOrScaled(s.AutoPowerOff(), 30)},
        {Label(1211, "TOT pre-alert"), OffOrScaled(s.TotPreAlert(), 1)},
        {Label(1213, "Repeater setting"), ListEntry("RepeatSetting", s.RepeatSetting())},
        {Label(1217, "Work silent"), ListEntry("WorkSilent", s.WorkSilent())},
        {Label(1219, "Screen saver"), OffOrScaled(s.ScreenSaverTime(), 5)},
        {Label(1221, "Side key 1 short"), ListEntry("SideKey1Short", s.SideKey1Short())},
        {Label(1223, "Side key 1 long"), ListEntry("SideKey1Long", s.SideKey1Long())},
        {Label(1225, "Side key 2 short"), ListEntry("SideKey2Short", s.SideKey2Short())},
        {Label(1227, "Side key 2 long"), ListEntry("SideKey2Long", s.SideKey2Long())},
        {Label(1229, "Top key short"), ListEntry("TopKeyShort", s.TopKeyShort())},
        {Label(1231, "Top key long"), ListEntry("TopKeyLong", s.TopKeyLong())},
        {Label(1030, "Roger beep"), OnOff(s.RogerBeep())},
        {Label(1032, "Backlight"), OnOff(s.BacklightEnable())},
        {Label(1033, "Battery save"), OnOff(s.PowerSave())},
        {Label(1052, "ANI send"), OnOff(s.AniSend())},
        {Label(1200, "Repeater switch"), OnOff(s.RepeaterSwitch())},
        {Label(1057, "Side tone"), OnOff(s.SideTone())},
        {Label(1031, "Key beep"), OnOff(!s.Beep())},  // stored inverted: 0 = beep on
    };
    std::printf("\n");
    size_t width = 0;
    for (const Row& r : rows)
        width = std::max(width, DisplayWidth(r.label));
    for (const Row& r : rows)
        std::printf("%s %s\n", Pad(r.label, width + 1).c_str(), r.value.c_str());
    return 0;
}

}  // namespace varo::cli
