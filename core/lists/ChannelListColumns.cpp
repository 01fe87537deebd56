/*
 * Ties the columns of a channel list to the radio's tone indexes and frequency counts, in both
 * directions. HeaderColumns turns a header record into positions by which the cells of later
 * records are found. CtcssIndex and DcsIndex search the tone tables and answer 0 for no match;
 * CtcssText, DcsCodeText and PolarityLetter go back from an index to cell text.
 */
#include "lists/ChannelListColumns.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "image/Codecs.h"
#include "image/ToneTables.h"

namespace varo {

// Indexed by ListColumn, so the order here has to stay that of the enum.
const char* const ListColumnNames[ListColumnCount] = {
    "Location",  "Name",     "Frequency",    "Duplex",     "Offset",    "Tone",     "rToneFreq",
    "cToneFreq", "DtcsCode", "DtcsPolarity", "RxDtcsCode", "CrossMode", "Mode",     "TStep",
    "Skip",      "Power",    "Comment",      "URCALL",     "RPT1CALL",  "RPT2CALL", "DVCODE",
};
const ListColumn CarriedColumns[14] = {
    ColName,     ColFrequency,    ColDuplex,     ColOffset,    ColTone, ColRTone, ColCTone,
    ColDtcsCode, ColDtcsPolarity, ColRxDtcsCode, ColCrossMode, ColMode, ColSkip,  ColPower};

const char DefaultCtcss[] = "88.5";
const char DefaultDcs[] = "023";
const char DefaultPolarity[] = "NN";
const char DefaultCrossMode[] = "Tone->Tone";

namespace {

// Tenths of Hz of the CTCSS labels.
int CtcssTenths(const char* label)
{
    int64_t v = 0;
    bool exact = true;
    ParseDecimal(label, 1, v, exact);
    return int(v);
}

}  // namespace

ListColumnPositions HeaderColumns(const CsvRecord& r)
{
    ListColumnPositions pos;
    pos.fill(-1);
    for (std::size_t i = 0; i < r.cells.size(); ++i) {
        const std::string_view name = TrimView(r.cells[i]);
        for (int c = 0; c < ListColumnCount; ++c)
            if (pos[std::size_t(c)] < 0 && EqualNoCase(name, ListColumnNames[c]))
                pos[std::size_t(c)] = int(i);
    }
    return pos;
}

void PointDecimalCommas(CsvRecord& rec, const ListColumnPositions& pos)
{
    for (ListColumn c : {ColFrequency, ColOffset, ColRTone, ColCTone, ColTStep, ColPower}) {
        const int p = pos[std::size_t(c)];
        if (p >= 0 && std::size_t(p) < rec.cells.size())
            std::replace(rec.cells[std::size_t(p)].begin(), rec.cells[std::size_t(p)].end(), ',', '.');
    }
}

std::string MHzText(int64_t count)
{
    char buf[32];
    // 14652000 splits into 146 and 52000. The %05 keeps leading zeros, so 14600500 becomes
    // 146.005000, and the closing 0 is the sixth decimal, which a count of 10 Hz cannot hold.
    std::snprintf(buf, sizeof buf, "%lld.%05lld0", static_cast<long long>(count / 100000),
                  static_cast<long long>(count % 100000));
    return buf;
}

ToneIndex CtcssIndex(std::string_view cell)
{
    const std::string_view s = cell.empty() ? std::string_view(DefaultCtcss) : cell;
    int64_t tenths = 0;
    bool exact = true;
    if (!ParseDecimal(s, 1, tenths, exact) || !exact) return 0;
    for (int i = 0; i < CtcssToneCount; ++i)
        if (CtcssTenths(CtcssToneLabels[i]) == tenths) return i + 1;
    return 0;
}

ToneIndex DcsIndex(std::string_view cell, char polarity)
{
    const std::string_view s = cell.empty() ? std::string_view(DefaultDcs) : cell;
    int code = 0;
    // The limit keeps digits at three characters: 2310 would otherwise be compared by its first
    // three alone, as 231.
    if (!ParseWhole(s, code) || code > 777) return 0;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", code);
    // Both polarities are looked up in the normal table, so a code must have the same place in
    // both halves: place 0 is index 51, or 155 with 'R'.
    for (int i = 0; i < DcsCodeCount; ++i)
        if (std::strncmp(DcsNormalLabels[i] + 1, digits, 3) == 0) return (polarity == 'R' ? 155 : 51) + i;
    return 0;
}

bool IsCtcss(ToneIndex t)
{
    return t >= 1 && t <= 50;
}
bool IsDcs(ToneIndex t)
{
    return t >= 51 && t <= 258;
}
std::string CtcssText(ToneIndex t)
{
    // Needs an index that IsCtcss accepts; 0 would read before the table.
    return CtcssToneLabels[t - 1];
}
std::string DcsCodeText(ToneIndex t)
{
    return std::string(t >= 155 ? DcsInvertedLabels[t - 155] + 1 : DcsNormalLabels[t - 51] + 1, 3);
}
char PolarityLetter(ToneIndex t)
{
    return t >= 155 ? 'R' : 'N';
}

}  // namespace varo
