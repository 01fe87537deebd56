#include "lists/ListOrder.h"

#include <algorithm>

namespace varo {

int RowsPastLastChannel(const ChannelList& list)
{
    return int(std::count_if(list.notes.begin(), list.notes.end(),
                             [](const ListNote& n) { return PastLastChannel(n); }));
}

}  // namespace varo
