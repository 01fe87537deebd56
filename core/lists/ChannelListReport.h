#pragma once
// The report of a channel list read: the texts of its notes, its summary and why a
// text is not a list, from the language file ([String] section).
#include <cstddef>
#include <memory>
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
// by reason with counts, then one line per note. A line is made when it is asked
// for: a list of 10^5 rows left out has as many lines. The list must outlive it.
class ListReport {
public:
    explicit ListReport(const ChannelList& list);
    std::size_t size() const { return m_head.size() + m_notes; }
    std::string Line(std::size_t i) const;
    // The same after what out holds.
    void AppendLine(std::size_t i, std::string& out) const;
    struct NoteWords;

private:
    const ChannelList& m_list;
    std::vector<std::string> m_head;  // the lines before the notes
    std::size_t m_notes = 0;          // lines of notes after them
    std::shared_ptr<const NoteWords> m_words;  // the texts of the notes' lines
};
// Every line of the report.
std::vector<std::string> ListReportLines(const ChannelList& list);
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
