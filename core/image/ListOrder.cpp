/*
 * Counts the left-out rows of a list whose Location lies past the last channel.
 */
#include "image/ListOrder.h"

#include "image/ChannelListColumns.h"

#include <algorithm>

namespace varo {

bool PastLastChannel(const ListNote& note, bool zeroBased)
{
    // A Location of 128 is past the end only when the list counts from 0.
    int location = 0;
    return note.reason == ListReason::LocationRange && ParseWhole(note.location, location) &&
           location > (zeroBased ? ChannelCount - 1 : ChannelCount);
}

int RowsPastLastChannel(const ChannelList& list)
{
    return int(std::count_if(list.notes.begin(), list.notes.end(),
                             [&](const ListNote& n) { return PastLastChannel(n, list.zeroBased); }));
}

}  // namespace varo
