#pragma once
// Commands on whole channels: insert, exchange, move, sort, and the option fields
// that a cell and a fill down store. Nothing here marks the document modified.
#include <cstdint>
#include <vector>

#include "image/MemoryImage.h"

namespace varo {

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

// The keys channels sort by: every column of the channel table.
enum class ChannelSortKey {
    RxFreq,
    Name,
    RxTone,
    TxFreq,
    TxTone,
    Power,
    Bcl,
    Narrow,
    ScanAdd,
    Reverse,
    PttId,
    Compander
};
// Channels a and b (both in use) by key, ascending: negative when a comes first,
// 0 when the key is equal. Names compare case-insensitively, an unnamed channel
// after the named; a channel that does not transmit after those that do; tones by
// their place in the tone list.
int CompareChannels(const uint8_t* image, int a, int b, ChannelSortKey key);
// Whether channel a is listed before b in an order by key (descending reverses the
// whole key, unnamed and not transmitting included, but not the rule that empty
// channels come last).
bool ChannelSortsBefore(const uint8_t* image, int a, int b, ChannelSortKey key, bool descending = false);
// Reorders the given channels among their own positions by key, equal keys in
// their old order, empty channels last. False when nothing moved.
bool SortChannels(uint8_t* image, const std::vector<int>& channels, ChannelSortKey key,
                  bool descending = false);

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
