#pragma once
// Edits of the channel table that decide bytes: the frequency commits of a cell
// (on the rules of ChannelEdit.h) and the row commands (insert, move, sort, fill
// down). None of them marks the document modified (the caller does, from the result).
#include <cstdint>
#include <string>
#include <vector>

#include "image/ChannelEdit.h"
#include "image/MemoryImage.h"

namespace varo {

// How a stored frequency differs from the text typed.
enum class FreqAdjust {
    None,
    AboveBand,  // replaced by the upper limit
    BelowBand,  // replaced by the lower limit
    InHole,     // inside the hole of a dual-band table: replaced by the lower limit
    Snapped,    // put on the tuning grid
};

struct FreqCommit {
    bool modified = false;               // the commit marks the document modified
    FreqAdjust adjust = FreqAdjust::None;
    std::string stored;                  // the committed column's text as now shown
    // A receive commit whose transmit frequency, moved with it, would have left the
    // band: where it would have gone, and the transmit text stored instead.
    std::string txWanted;
    std::string txStored;
};

// Receive cell of channel n committed with typed. A new channel (no offset yet)
// starts simplex; a channel in use keeps its split: transmit moves by the same
// amount (simplex stays simplex, an offset and its direction stay, transmit off
// stays off), a transmit frequency pushed out of the band is clamped. "" clears
// the channel.
FreqCommit CommitRxFreq(uint8_t* image, int n, const std::string& typed, const BandLimits& limits);
// Transmit cell of channel n committed with typed; "" switches transmit off.
FreqCommit CommitTxFreq(uint8_t* image, int n, const std::string& typed, const BandLimits& limits);

// Inserts an empty channel at n; channels n..last-1 move down one. Refused (false,
// nothing changes) when channel last is in use or n lies outside 1..last.
bool InsertEmptyChannel(uint8_t* image, int n, int last = ChannelCount);
// Exchanges channels a and b with their names.
void SwapChannels(uint8_t* image, int a, int b);
// Moves each of the given channels one place up (delta -1) or down (+1) within
// first..last, with its name; the channel passed over takes its place. A channel
// at the end of the range stays, and so does one that would run into it. Returns
// the channels' new numbers, in order.
std::vector<int> MoveChannels(uint8_t* image, std::vector<int> channels, int delta, int first = 1,
                              int last = ChannelCount);

enum class ChannelSortKey { RxFreq, Name };
// Reorders the given channels among their own positions: by receive frequency
// or by name (case-insensitive), equal keys in their old order, empty channels
// last. False when nothing moved.
bool SortChannels(uint8_t* image, const std::vector<int>& channels, ChannelSortKey key);

// The option and tone columns of the table (a cell commit and a fill down store them).
enum class ChannelField { RxTone, TxTone, Power, Bcl, Narrow, ScanAdd, Reverse, PttId, Compander };
int ChannelFieldValue(const ChannelRecord& r, ChannelField f);
void SetChannelField(ChannelRecord& r, ChannelField f, int v);
// Copies field of channel from into every channel in use of targets (transmit
// tones only into channels that transmit). Returns the number of channels changed.
int FillDown(uint8_t* image, int from, const std::vector<int>& targets, ChannelField field);

// The first channel two images differ in, and the part of it shown first in the
// table (the receive frequency when the channel came into use or went out of it,
// or only bytes no column shows changed): undo and redo bring that cell into view.
enum class ChannelPart { RxFreq, TxFreq, Field, Name };
struct ChannelChange {
    int channel = 0;  // 1..128; 0 when no channel differs
    ChannelPart part = ChannelPart::RxFreq;
    ChannelField field = ChannelField::RxTone;  // when part is Field
};
ChannelChange FirstChannelChange(const uint8_t* before, const uint8_t* after);

}  // namespace varo
