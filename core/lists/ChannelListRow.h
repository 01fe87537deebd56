#pragma once
// One data row of a channel list: why a row is left out or stored changed, the
// row checked column by column into a ListRow, and a checked row stored into a
// channel.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "image/MemoryImage.h"

namespace varo {

struct ListCells;

// Why a row was left out (up to LeftOutEnd) or what was changed in a stored row.
enum class ListReason : uint8_t {
    // left out
    NoLocation,     // Location blank or not a whole number
    LocationRange,  // Location names no channel 1..128
    LocationTwice,  // an earlier row already stored this channel (detail: its line)
    NoChannelLeft,  // in list order the row finds no open channel up to channel 128
    BadFrequency,   // Frequency blank or not a number
    FreqOutOfBand,  // receive frequency outside the document's band
    FreqInGap,      // receive frequency in the hole of a dual-band radio
    BadDuplex,      // Duplex not "", "+", "-", "split" or "off"
    BadOffset,      // Offset not a number (or blank with "split")
    TxOutOfBand,    // transmit frequency outside the band or in its hole
    BadToneMode,    // Tone not "", "Tone", "TSQL", "DTCS" or "Cross"
    BadCrossMode,   // CrossMode not "A->B" of "Tone", "DTCS" and ""
    BadCtcss,       // a CTCSS tone the radio does not offer
    BadDcs,         // a DCS code the radio does not offer
    BadPolarity,    // DtcsPolarity not two letters N/R
    BadMode,        // Mode other than FM and NFM
    BadSkip,        // Skip not "", "S" or "P"
    BadPower,       // Power neither High/Low/H/L nor a watt figure
    OpenQuote,      // a quoted cell runs to the end of the text
    ChannelLocked,  // the row's channel is locked (ChannelLocks)
    LeftOutEnd,
    // stored with a change
    NameCut,        // longer than 8 characters (detail: the name stored)
    NameEnded,      // characters the radio cannot hold left out, accents dropped (detail: the name stored)
    FreqSnapped,    // receive frequency moved onto the channel grid (detail: stored MHz)
    TxSnapped,      // transmit frequency moved onto the grid (detail: stored MHz)
    OffsetSigned,   // Offset written with a sign beside its Duplex: its size used (detail: stored MHz)
    ColumnIgnored,  // a cell the row does not use held no value of its column (detail: column "cell")
    DcsDefaulted,   // DtcsCode blank on a row that uses DTCS: the code stored (detail: "D023N")
};

// A row left out or changed.
struct ListNote {
    int line = 0;  // line of the text on which the row begins, from 1
    ListReason reason = ListReason::NoLocation;
    int channel = 0;       // the channel a row left out names by Location, 0 when none
    std::string location;  // the row's Location cell as written
    std::string detail;    // the cell at fault, or the value stored instead

    bool LeftOut() const { return reason < ListReason::LeftOutEnd; }
};
// The notes of a list, in text order. A list of 10^5 rows left out has as many: in
// blocks that are never moved as they grow, so the notes are never in memory twice.
using ListNotes = std::deque<ListNote>;

// One row that can be stored: every field the columns carry, checked and converted.
struct ListRow {
    int line = 0;
    int ordinal = 0;  // position among the data rows of the text, from 0
    std::string location;
    int channel = 0;      // 1..128 by Location; 0 when read in list order until placed
    bool empty = false;   // only a Location: the row empties its channel
    int32_t rxCount = 0;  // receive frequency, 10 Hz units, on the grid
    int32_t txCount = 0;  // transmit frequency, 10 Hz units; -1 = transmit off
    ToneIndex rxTone = 0;
    ToneIndex txTone = 0;
    bool narrow = false;
    bool scanAdd = true;
    bool highPower = true;
    std::string name;  // the Name cell as written (stored through EncodeNameChars)
};

// The checks of one data row, in column order (frequency, transmit, tones, mode,
// skip, power, name); the first that fails leaves the row out. On success row is
// filled, changes holds what was stored differently, and the result is LeftOutEnd;
// otherwise the reason, with detail the cell at fault. A row that will not be
// stored (stored false) is not given its name, which never leaves a row out.
ListReason CheckListRow(const ListCells& cells, const BandLimits& limits, ListRow& row, ListNotes& changes,
                        std::string& detail, bool stored = true);

// Writes a checked row into channel n.
void StoreListRow(uint8_t* image, int n, const ListRow& row);

// ---- The rules of a row's columns, shared with the configuration file ----
// A receive frequency: LeftOutEnd with count on the channel grid (moved: it is not
// what was written), or BadFrequency, FreqOutOfBand, FreqInGap. Never clamped.
ListReason CheckListReceive(std::string_view text, const BandLimits& limits, int32_t& count, bool& moved);
// The transmit frequency of a receive count by duplex "" (simplex), "+" or "-" with
// offsetText, "split" with offsetText the transmit frequency, or "off" (txCount -1).
// LeftOutEnd, or BadDuplex, BadOffset, TxOutOfBand with the text at fault in detail.
ListReason CheckListTransmit(int32_t rxCount, std::string_view duplex, std::string_view offsetText,
                             const BandLimits& limits, int32_t& txCount, bool& moved, std::string& detail);
// What a name of size characters keeps (stored) and what it loses (NameEnded, NameCut).
std::vector<ListReason> CheckListName(const std::string& name, int size, std::string& stored);
// The frequencies of a checked row into channel n (a channel coming into use takes
// its options by StartChannel); txCount -1 is transmit off.
void StoreListFrequencies(uint8_t* image, int n, int32_t rxCount, int32_t txCount);
// A name into channel n: one that reads as the stored one keeps its bytes.
void StoreListName(uint8_t* image, int n, const std::string& name);

}  // namespace varo
