#pragma once
// One data row of a channel list: checked column by column into a ListRow, and a
// checked row stored into a channel.
#include <cstdint>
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

// ---- The rules of a row's columns, shared with the configuration file ----

// MHz text with at most nine integer digits -> count in 10 Hz units; exact is false
// when non-zero digits below 10 Hz were dropped. False when it is not a number.
bool ParseListMHz(const std::string& text, int64_t& count, bool& exact);
// A receive frequency: LeftOutEnd with count on the channel grid (moved: it is not
// what was written), or BadFrequency, FreqOutOfBand, FreqInGap. Never clamped.
ListReason CheckListReceive(const std::string& text, const BandLimits& limits, int32_t& count,
                            bool& moved);
// The transmit frequency of a receive count by duplex "" (simplex), "+" or "-" with
// offsetText, "split" with offsetText the transmit frequency, or "off" (txCount -1).
// LeftOutEnd, or BadDuplex, BadOffset, TxOutOfBand with the text at fault in detail.
ListReason CheckListTransmit(int32_t rxCount, const std::string& duplex, const std::string& offsetText,
                             const BandLimits& limits, int32_t& txCount, bool& moved,
                             std::string& detail);
// What a name of size characters keeps (stored) and what it loses (NameEnded, NameCut).
std::vector<ListReason> CheckListName(const std::string& name, int size, std::string& stored);
// The frequencies of a checked row into channel n (a channel coming into use takes
// its options by StartChannel); txCount -1 is transmit off.
void StoreListFrequencies(uint8_t* image, int n, int32_t rxCount, int32_t txCount);
// A name into channel n: one that reads as the stored one keeps its bytes.
void StoreListName(uint8_t* image, int n, const std::string& name);

}  // namespace varo
