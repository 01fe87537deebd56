#pragma once
// One data row of a channel list: checked column by column into a ListRow, and a
// checked row stored into a channel.
#include <string>
#include <vector>

#include "image/ChannelList.h"
#include "image/ChannelListColumns.h"

namespace varo {

// The checks of one data row, in column order (frequency, transmit, tones, mode,
// skip, power, name); the first that fails leaves the row out. On success row is
// filled, changes holds what was stored differently, and the result is LeftOutEnd;
// otherwise the reason, with detail the cell at fault.
ListReason CheckListRow(const ListCells& cells, const BandLimits& limits, ListRow& row,
                        std::vector<ListNote>& changes, std::string& detail);

// Writes a checked row into channel n.
void StoreListRow(uint8_t* image, int n, const ListRow& row);

}  // namespace varo
