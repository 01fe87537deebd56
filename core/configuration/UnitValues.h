#pragma once
// Values per radio of a fleet: a CSV table with a Port column and one column per
// configuration key, named by its dotted path (power_on_name, ptt_id_code,
// channels.5.name, settings.squelch_level). Each row becomes a configuration tree
// for its port, applied over the file every radio gets; a blank cell sets nothing.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "configuration/ConfigTree.h"

namespace varo {

struct UnitRow {
    int port = 0;
    int line = 0;
    ConfigNode values;  // the row's keys, each at its cell (line, cell number)
    std::vector<std::pair<std::string, std::string>> cells;  // key path and value, in column order
};

struct UnitTable {
    std::vector<std::string> keys;  // the key columns, in order
    std::vector<UnitRow> rows;      // in the order of the ports given
    std::vector<ConfigNote> problems;
    bool Ok() const { return problems.empty(); }
};

// Reads the table for the ports given. A table that is not text or has no Port
// column, a row without a port number (3 or COM3, 1-255) or for a port not in ports,
// a second row for a port, a port without a row, a key column named twice or naming
// no value (qx741_configuration) and a non-blank cell beyond the header's columns are
// problems (line and cell number); the values themselves are checked when applied.
UnitTable ReadUnitTable(std::string_view text, const std::vector<int>& ports);

// A station's roster: the same table, but the Port column is optional and rows
// are kept in the order of the text, one per radio. A row without a port goes to
// whichever port gets a radio first; rows may share a port; a port needs no row.
// A Port cell that is not a port number, or names a port not in ports, and a key
// column named twice are problems.
UnitTable ReadRoster(std::string_view text, const std::vector<int>& ports);

// "power_on_name=UNIT1, channels.5.name=ALPHA": the keys a row sets, each with the
// value image (the row's image) holds, as an export writes it: a name cut or left
// short, a frequency moved onto the grid reads as stored, not as the cell was.
struct BandLimits;
struct ConfigVocabulary;
std::string UnitValuesText(const UnitRow& row, const uint8_t* image, const BandLimits& limits,
                           const ConfigVocabulary& words);

// The image of every row of table, in its order: base with the row applied over it
// (channels not named stay) and fixed up as a write does. notes gets the table's
// problems and every problem and note of the values, in the order of the text;
// false when one is an error (then no image is of use).
class CVaroDoc;
struct ChannelLocks;
struct ConfigVocabulary;
bool UnitImages(const CVaroDoc& base, const UnitTable& table, const ChannelLocks& locks,
                const ConfigVocabulary& words, std::vector<std::vector<uint8_t>>& images,
                std::vector<ConfigNote>& notes);

// What a station hands out: without a roster (roster null) the template alone,
// fixed up as a write does; with one, a row per roster row (numbered from 1), its
// values applied to the template as UnitImages does. notes and the result as
// UnitImages.
struct StationRow;
bool StationRows(const CVaroDoc& base, const UnitTable* roster, const ChannelLocks& locks,
                 const ConfigVocabulary& words, std::vector<StationRow>& rows,
                 std::vector<ConfigNote>& notes);

}  // namespace varo
