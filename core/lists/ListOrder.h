#pragma once
// Rows that a list read at its Locations cannot place but list order can: those whose
// Location lies past the last channel, as in a list numbered on through several bands.
#include <algorithm>

#include "lists/ChannelList.h"

#include <cstdint>

namespace varo {

// Whether note is a row left out because its Location lies past the last channel
// (beyond 128; beyond 127 in a list that counts from 0). The reader leaves a row out
// as naming no channel only so: a Location that is no number has a reason of its
// own, and a list with a Location 0 counts from 0.
inline bool PastLastChannel(const ListNote& note)
{
    return note.reason == ListReason::LocationRange;
}
// How many rows of a list read ByLocation were left out so.
inline int RowsPastLastChannel(const ChannelList& list)
{
    return int(std::count_if(list.notes.begin(), list.notes.end(), PastLastChannel));
}

// Where an import puts a list unless the user says otherwise. A list with rows past
// the last channel goes in list order from the first free channel, so taking the
// offer as it stands loses none of them; any other list goes to its Locations.
struct ListPlacementChoice {
    bool inOrder = false;
    int firstChannel = 1;  // the first channel the lock leaves open and nothing uses, else 1
};
ListPlacementChoice DefaultListPlacement(const ChannelList& list, const uint8_t* image,
                                         const ChannelLocks& locks);

}  // namespace varo
