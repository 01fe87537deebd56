#pragma once
// Channel lists: the CSV columns that radio programming tools share
//   Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,
//   DtcsPolarity,RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,
//   RPT1CALL,RPT2CALL,DVCODE
// read into checked rows and written from the image. The same columns separated by
// tabs carry rows on the clipboard.
//
// Reading never touches an image: the whole text is parsed and every row checked
// first, so a text that is not a list, or a row that cannot be stored, changes
// nothing. Every row left out or stored with a change is noted with its line, its
// Location and the reason; the notes are data, their texts come from the language
// file (lists/ChannelListReport.h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "channels/ChannelEdit.h"
#include "image/MemoryImage.h"
#include "lists/ChannelListRow.h"
#include "lists/CsvReader.h"

namespace varo {

enum class ListProblem {
    None,      // a list
    NotText,   // NUL bytes or not UTF-8
    NoHeader,  // no header row naming at least the required columns
    TooLarge,  // more than MaxChannelListBytes
};

// Far beyond any list of 128 channels: a larger text is not one. Readers of files
// read one byte more and let ParseChannelList say so.
constexpr std::size_t MaxChannelListBytes = std::size_t(4) << 20;

// How rows find their channel.
enum class ListPlacement {
    ByLocation,  // Location names the channel (a list whose smallest Location is 0 counts from 0)
    InOrder,     // Location ignored: rows go to consecutive channels (PasteChannelList);
                 // a row after the 128th that can be stored is noted NoChannelLeft as read
};

// Rows left out, and rows stored with a change (a row may carry more than one).
struct ListRowCounts {
    int leftOut = 0;
    int changed = 0;
};

struct ChannelList {
    ListProblem problem = ListProblem::NoHeader;
    char separator = ',';       // the separator the header was found with
    bool zeroBased = false;     // Locations count from 0 (channel = Location + 1)
    int dataRows = 0;           // rows read after the header (blank records not counted)
    std::vector<ListRow> rows;  // rows that can be stored, in text order
    ListNotes notes;            // rows left out or changed, in text order

    bool IsList() const { return problem == ListProblem::None; }
    ListRowCounts RowCounts() const;
    int LeftOutCount() const { return RowCounts().leftOut; }
    int ChangedCount() const { return RowCounts().changed; }
};

// Reads a list: CSV (RFC 4180 quoting; separated by commas, or by semicolons with a
// decimal comma in numbers) or tab-separated text with a header row;
// UTF-8 with or without a BOM; LF, CRLF or a lone CR. The header must name Location
// and Frequency (InOrder: Frequency); other columns are found by name, any order,
// unknown ones ignored, a missing one reads as blank; a column named twice is read
// from its first. Frequencies are checked against limits. A record blank in every
// cell is skipped.
ChannelList ParseChannelList(std::string_view text, const BandLimits& limits,
                             ListPlacement placement = ListPlacement::ByLocation);

enum class ListMode {
    Replace,  // every channel no row names is emptied (ClearChannel); a row left out
              // still names its channel, which keeps what it held
    Merge,    // channels the list does not store stay as they are
};

struct ListStoreResult {
    bool replace = false;  // the list was applied in Replace mode
    bool refused = false;  // Replace of a list without rows: it would only empty
                           // every channel, so nothing was changed
    int stored = 0;        // channels stored from rows
    int emptied = 0;       // channels in use before, empty after
    int keptLocked = 0;    // locked channels in use that Replace left as they were
    bool pasted = false;   // the rows were pasted, not imported (for the report's words)
};

// Stores a list read ByLocation into the image. A row into a channel that was empty
// starts from the new-channel values; into a channel in use it keeps the fields the
// columns do not carry (compander, BCL, reverse, PTT ID, step). A row aimed at a
// channel the lock keeps moves from list.rows to list.notes (ChannelLocked), and
// Replace never empties a locked channel. Nothing else of the image changes.
ListStoreResult ApplyChannelList(uint8_t* image, ChannelList& list, ListMode mode, const ChannelLocks& lock);

// Gives the rows of a list read InOrder their channels in the order of the list: the
// k-th row that can be stored goes to the k-th channel from firstChannel on that the
// lock leaves open (rows left out take none), so ApplyChannelList stores them there.
// Rows for which no channel is left move from list.rows to list.notes (NoChannelLeft).
void PlaceInListOrder(ChannelList& list, int firstChannel, const ChannelLocks& locks);

// Stores the rows of a list at firstChannel, firstChannel + 1, ... in text order,
// whatever their Location: data row k goes to firstChannel + k, so a row left out
// leaves its channel as it was. Rows that would land beyond channel 128 (NoChannelLeft)
// or on a locked channel (ChannelLocked) move from list.rows to list.notes, so none is
// dropped unsaid. Returns the number of channels stored.
int PasteChannelList(uint8_t* image, ChannelList& list, int firstChannel, const ChannelLocks& lock);

// Channels 1..128 whose receive frequency is set, in order.
std::vector<int> ChannelsInUse(const uint8_t* image);

// The header and one row per given channel, in the order given: all 21 columns,
// Location = channel number, frequencies in MHz with six decimals; an empty channel
// gives a row with only its Location. separator ',' (CSV, CRLF line ends) or '\t'
// (clipboard, LF line ends). Cells holding the separator, a quote or a line end are
// quoted.
std::string WriteChannelList(const uint8_t* image, const std::vector<int>& channels, char separator = ',');

}  // namespace varo
