/*
 * Offers list order when rows lie past the last channel, and separately the lowest open, unused
 * channel as a start.
 */
#include "lists/ListOrder.h"

#include <algorithm>

namespace varo {

ListPlacementChoice DefaultListPlacement(const ChannelList& list, const uint8_t* image,
                                         const ChannelLocks& locks)
{
    ListPlacementChoice choice;
    // The binary search below needs these channel numbers in ascending order.
    const std::vector<int> inUse = ChannelsInUse(image);
    for (int n = 1; n <= locks.LastOpen(); ++n) {
        if (!std::binary_search(inUse.begin(), inUse.end(), n)) {
            choice.firstChannel = n;
            break;
        }
    }
    choice.inOrder = RowsPastLastChannel(list) > 0;
    return choice;
}

}  // namespace varo
