#pragma once
// The columns of a channel list: their names, the values written for cells a row
// does not use, and how a cell reads as a number or a tone. Shared by the list's
// reader, its row checks and its writer.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "image/MemoryImage.h"
#include "lists/CsvReader.h"

namespace varo {

enum ListColumn {
    ColLocation,
    ColName,
    ColFrequency,
    ColDuplex,
    ColOffset,
    ColTone,
    ColRTone,
    ColCTone,
    ColDtcsCode,
    ColDtcsPolarity,
    ColRxDtcsCode,
    ColCrossMode,
    ColMode,
    ColTStep,
    ColSkip,
    ColPower,
    ColComment,
    ColUrCall,
    ColRpt1Call,
    ColRpt2Call,
    ColDvCode,
    ListColumnCount
};
extern const char* const ListColumnNames[ListColumnCount];
// The columns that carry a field of the radio: a row blank in all of them but
// Location is an empty channel.
extern const ListColumn CarriedColumns[14];

// Values written for the tone cells a row does not use, and read for blank ones.
extern const char DefaultCtcss[];
extern const char DefaultDcs[];
extern const char DefaultPolarity[];
extern const char DefaultCrossMode[];

using ListColumnPositions = std::array<int, ListColumnCount>;
// Column positions of a header record; -1 for a column it lacks.
ListColumnPositions HeaderColumns(const CsvRecord& r);

// The cells of one data record by column; a missing column reads as blank. The
// cells are views into the record: a ListCells lives no longer than the record.
struct ListCells {
    const CsvRecord& rec;
    const ListColumnPositions& pos;
    std::string_view Raw(ListColumn c) const  // as written
    {
        const int p = pos[std::size_t(c)];
        return p >= 0 && std::size_t(p) < rec.cells.size() ? std::string_view(rec.cells[std::size_t(p)])
                                                           : std::string_view();
    }
    std::string_view operator[](ListColumn c) const { return TrimView(Raw(c)); }  // trimmed
};
// In a list separated by semicolons (as spreadsheets save it where a comma is the
// decimal mark) a comma in a number cell is its decimal point: made one in rec.
void PointDecimalCommas(CsvRecord& rec, const ListColumnPositions& pos);

// A whole number of digits only (at most nine); false otherwise.
inline bool ParseWhole(std::string_view s, int& out)
{
    if (s.empty() || s.size() > 9) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}
// 10 Hz count -> "146.520000".
std::string MHzText(int64_t count);

// "88.5" (blank: the default) -> ToneIndex 1..50, 0 when the radio has no such tone.
ToneIndex CtcssIndex(std::string_view cell);
// "023" or "23" (blank: the default) with polarity letter 'N' or 'R' -> ToneIndex
// 51..258, 0 when the radio has no such code.
ToneIndex DcsIndex(std::string_view cell, char polarity);
bool IsCtcss(ToneIndex t);
bool IsDcs(ToneIndex t);
std::string CtcssText(ToneIndex t);
std::string DcsCodeText(ToneIndex t);
char PolarityLetter(ToneIndex t);

}  // namespace varo
