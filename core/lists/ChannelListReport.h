#pragma once
// The report of a channel list read: the texts of its notes, its summary and why a
// text is not a list, from the language file ([String] section).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lists/ChannelList.h"

namespace varo {

std::string ListReasonText(ListReason reason);
// The reason as the report's summary counts it: without the row's detail.
std::string ListReasonSummaryText(ListReason reason);
// "Line 7, Location 12: left out: <reason> (<detail>)". The Locations of a list that
// counts from 0 are named as it writes them (0-127).
std::string ListNoteText(const ListNote& note, bool zeroBased = false);
// What a report shows: the counting from 0 when it applies, a summary of the notes
// by reason with counts, then one line per note.
std::vector<std::string> ListReportLines(const ChannelList& list);
// The same lines, each after linePrefix and ended by a line feed, handed to write in
// pieces of a few hundred KiB: a list of 10^5 rows left out has as many lines.
void WriteListReport(const ChannelList& list, std::string_view linePrefix,
                     const std::function<void(std::string_view)>& write);
// How many channels were stored, rows left out and rows stored with a change.
std::string ListSummaryText(const ChannelList& list, int stored);
// The same for an import; a Replace also says how many channels it emptied, and
// how many locked channels it kept.
std::string ListSummaryText(const ChannelList& list, const ListStoreResult& result);
// Why a Replace was refused (result.refused).
std::string ListRefusedText();
// Why a text is not a list: a file's, or (clipboard) the clipboard's.
std::string ListProblemText(ListProblem problem, bool clipboard = false);

}  // namespace varo
