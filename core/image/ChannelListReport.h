#pragma once
// The report of a channel list read: the texts of its notes, its summary and why a
// text is not a list, from the language file ([String] section).
#include <string>
#include <vector>

#include "image/ChannelList.h"

namespace varo {

std::string ListReasonText(ListReason reason);
// "Line 7, Location 12: left out: <reason> (<detail>)". The Locations of a list that
// counts from 0 are named as it writes them (0-127).
std::string ListNoteText(const ListNote& note, bool zeroBased = false);
// What a report shows: the counting from 0 when it applies, then one line per note.
std::vector<std::string> ListReportLines(const ChannelList& list);
// How many channels were stored, rows left out and rows stored with a change.
std::string ListSummaryText(const ChannelList& list, int stored);
// The same for an import; a Replace also says how many channels it emptied, and
// how many locked channels it kept.
std::string ListSummaryText(const ChannelList& list, const ListStoreResult& result);
// Why a Replace was refused (result.refused).
std::string ListRefusedText();
// Why a text is not a list.
// Why a text is not a list: a file's, or (clipboard) the clipboard's.
std::string ListProblemText(ListProblem problem, bool clipboard = false);

}  // namespace varo
