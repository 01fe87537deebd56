#pragma once
// Rows that a list read at its Locations cannot place but list order can: those whose
// Location lies past the last channel, as in a list numbered on through several bands.
#include "image/ChannelList.h"
#include "image/ChannelListColumns.h"

namespace varo {

// Whether note is a row left out because its Location lies past the last channel
// (beyond 128; beyond 127 in a list that counts from 0).
inline bool PastLastChannel(const ListNote& note, bool zeroBased)
{
    int location = 0;
    return note.reason == ListReason::LocationRange && ParseWhole(note.Location(), location) &&
           location > (zeroBased ? ChannelCount - 1 : ChannelCount);
}
// How many rows of a list read ByLocation were left out so.
int RowsPastLastChannel(const ChannelList& list);

}  // namespace varo
