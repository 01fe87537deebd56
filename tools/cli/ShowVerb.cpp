// qx741-cli show FILE.pgm: what the pages show of a data file, as text: the channels in
// use, the VFOs, the FM radio and the function settings.
#include "Cli.h"

#include "channels/ChannelEdit.h"
#include "channels/ChannelTexts.h"
#include "config/Lang.h"
#include "config/ProgramSettings.h"
#include "document/VaroDoc.h"
#include "image/Codecs.h"
#include "image/MemoryImage.h"
#include "image/SettingFields.h"
#include "image/ToneTables.h"

#include <algorithm>
#include <cstdio>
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
    if (v >= 0 && v < int(entries.size())) return entries[size_t(v)];
    return std::to_string(v);
}

std::string Heading(int column, const char* fallback)
{
    std::string text = GetLangValue("ChText", "IDS_ChText" + std::to_string(column), "");
    // Headings may carry line breaks for the grid; one line is wanted here.
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text.empty() ? fallback : text;
}

// Columns padded to their widest cell, trailing blanks removed.
void PrintTable(const std::vector<std::vector<std::string>>& table)
{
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
    if (table.size() == 1) std::printf("-\n");
}

struct Row {
    std::string label, value;
};

void PrintRows(const std::vector<Row>& rows)
{
    size_t width = 0;
    for (const Row& r : rows)
        width = std::max(width, DisplayWidth(r.label));
    for (const Row& r : rows) {
        std::string line = Pad(r.label, width + 1) + r.value;
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        std::printf("%s\n", line.c_str());
    }
}

std::string Choice(int v, const char* key0, const char* key1)
{
    return GetLangText(v ? key1 : key0);
}

// "+" or "-" for a shifted transmit frequency, "" for simplex or no transmit.
std::string DirectionText(const ChannelRecord& rec, const std::string& transmitText)
{
    if (transmitText.empty()) return "";
    switch (rec.OffsetDirection()) {
    case 1: return "-";
    case 2: return "+";
    default: return "";
    }
}

// The transmit frequency as the pages show it: for direction 0 (and 3, which reads
// 0) the receive text as stored, else receive moved by the offset; a sum the display
// cannot hold (a corrupt record) is named, where the page shows nothing.
std::string TransmitText(const ChannelRecord& rec)
{
    const TransmitFreq t = ChannelTransmit(rec);
    return t.valid ? TransmitFreqText(rec) : CliText("IDS_CLI_INVALID", "invalid");
}

void PrintChannels(uint8_t* image, const std::string& off)
{
    const bool compander = ProgramSettings().CompanderShown();
    const std::string direction = CliText("IDS_CLI_OFFSETDIR", "Offset");
    std::vector<std::vector<std::string>> table;
    std::vector<std::string> heading = {
        Heading(0, "CH"),   Heading(1, "RX MHz"),   Heading(2, "RX tone"), Heading(3, "TX MHz"),
        direction,          Heading(4, "TX tone"),  Heading(5, "Power"),   Heading(6, "BCL"),
        Heading(7, "Band"), Heading(8, "Scan add"), Heading(9, "Reverse"), Heading(10, "PTT ID")};
    if (compander) heading.push_back(Heading(11, "Compander"));
    heading.push_back(Heading(12, "Name"));
    table.push_back(heading);
    for (int n = 1; n <= ChannelCount; ++n) {
        ChannelRecord rec(image, n);
        if (rec.RxFreqEmpty()) continue;
        const std::string tx = TransmitText(rec);
        std::vector<std::string> row = {
            std::to_string(n), rec.RxFreqText(), ToneLabel(rec.RxTone(), off), tx,
            // A channel that does not transmit has no encode tone, as on the page.
            DirectionText(rec, tx), rec.NoTransmit() ? std::string() : ToneLabel(rec.TxTone(), off),
            Choice(rec.HighPower(), "IDS_LOW", "IDS_HIGH"), Choice(rec.Bcl(), "IDS_OFF", "IDS_ON"),
            Choice(rec.Narrow(), "IDS_WIDE", "IDS_NARROW"), Choice(rec.ScanAdd(), "IDS_OFF", "IDS_ADD"),
            Choice(rec.FreqReverse(), "IDS_OFF", "IDS_ON"), Choice(rec.PttIdEnable(), "IDS_OFF", "IDS_ON")};
        if (compander) row.push_back(Choice(rec.Compander(), "IDS_OFF", "IDS_ON"));
        row.push_back(DecodeNameChars(ChannelNameBytes(image, n), ChannelNameSize));
        table.push_back(row);
    }
    PrintTable(table);
}

// The VFO page: both VFOs with the labels of the F1 group.
void PrintVfos(uint8_t* image, const std::string& off)
{
    std::printf("\n%s\n", GetLangText("IDS_VFOFREQ").c_str());
    std::vector<std::vector<std::string>> table;
    table.push_back({"", Label(1093, "RX frequency"), Label(1097, "RX tone"), Label(1095, "TX frequency"),
                     CliText("IDS_CLI_OFFSETDIR", "Offset"), Label(1099, "TX tone"), Label(1101, "Power"),
                     Label(1103, "BCL"), Label(1105, "Bandwidth"), Label(1111, "Reverse"),
                     Label(1113, "PTT ID"), Label(1109, "Step"), Label(1140, "Compander")});
    const int records[2] = {VfoF1Record, VfoF2Record};
    for (int v = 0; v < 2; ++v) {
        ChannelRecord rec(image, records[v]);
        const std::string tx = TransmitText(rec);
        table.push_back(
            {v == 0 ? "F1" : "F2", rec.RxFreqText(), ToneLabel(rec.RxTone(), off), tx, DirectionText(rec, tx),
             ToneLabel(rec.TxTone(), off), Choice(rec.HighPower(), "IDS_LOW", "IDS_HIGH"),
             Choice(rec.Bcl(), "IDS_OFF", "IDS_ON"), Choice(rec.Narrow(), "IDS_WIDE", "IDS_NARROW"),
             Choice(rec.FreqReverse(), "IDS_OFF", "IDS_ON"), Choice(rec.PttIdEnable(), "IDS_OFF", "IDS_ON"),
             ListEntry("Step", rec.StepIndex()), Choice(rec.Compander(), "IDS_OFF", "IDS_ON")});
    }
    PrintTable(table);
}

// The FM page: the frequency, the work mode and the channels that hold one.
void PrintFm(uint8_t* image)
{
    std::printf("\n%s\n", GetLangText("IDS_RADIOFM").c_str());
    Settings s(image);
    PrintRows({{Label(1090, "FM frequency (MHz)"), FmValueToText(FmValue(image, FmFrequencyBase, 1))},
               {Label(1040, "FM work mode"), ListEntry("RadiogramWorkMode", s.RadiogramWorkMode())}});
    std::vector<std::vector<std::string>> table;
    table.push_back({GetLangValue("RadiogramText", "IDS_RadiogramText0", "CH", 30),
                     GetLangValue("RadiogramText", "IDS_RadiogramText1", "MHz", 30)});
    for (int n = 1; n <= FmChannelCount; ++n) {
        std::string text = FmValueToText(FmValue(image, FmChannelBase, n));
        if (!text.empty()) table.push_back({std::to_string(n), text});
    }
    PrintTable(table);
}

// The function page in its order: the lists (the PTT ID code after the PTT ID list),
// the power-on name, then the check boxes; fields the page hides are left out.
void PrintSettings(uint8_t* image)
{
    Settings s(image);
    std::vector<Row> rows;
    for (int i = 0; i < SettingListCount; ++i) {
        const SettingList& d = SettingLists[i];
        if (d.hidden) continue;
        const std::vector<std::string> entries = SettingListEntries(d);
        const int pos = (s.*d.get)();
        rows.push_back(
            {Label(d.labelId, d.caption), pos >= 0 && pos < int(entries.size()) ? entries[size_t(pos)] : ""});
        if (d.id == PttIdCodeAfterList)
            rows.push_back({Label(1060, "PTT ID code"), DecodeDtmfDigits(PttIdCodeBytes(image))});
    }
    rows.push_back({Label(1066, "Power-on name"), DecodeNameChars(PowerOnNameBytes(image), PowerOnNameSize)});
    for (int i = 0; i < SettingCheckCount; ++i) {
        const SettingCheck& d = SettingChecks[i];
        if (d.hidden) continue;
        const int bit = (s.*d.get)() ? 1 : 0;
        rows.push_back({Label(d.id, d.caption), OnOff(d.inverted ? 1 - bit : bit)});
    }
    std::printf("\n");
    PrintRows(rows);
}

}  // namespace

int RunShow(Invocation& inv)
{
    if (!ExpectOperands(inv, inv.args, 1)) return ExitUsage;
    if (int rc = LoadProgramFolder(inv)) return rc;
    const std::string& file = inv.args[0];
    CVaroDoc doc;
    if (int rc = LoadInput(file, doc)) return rc;
    uint8_t* image = doc.Image();
    const std::string off = GetLangText("IDS_OFF");
    std::printf("%s\n", file.c_str());
    PrintChannels(image, off);
    PrintVfos(image, off);
    PrintFm(image);
    PrintSettings(image);
    return 0;
}

}  // namespace varo::cli
