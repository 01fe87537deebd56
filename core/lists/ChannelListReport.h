#pragma once
// The report of a channel list read: the texts of its notes, its summary and why a
// text is not a list, from the language file ([String] section).
#include <cstddef>
#include <cstdint>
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
// by reason with counts, then one line per note; shown, the lines of one reason stop
// after the first ShownRowsPerReason, and a line at the end says how many more rows
// of it there are (a list of junk lines would otherwise report many times its own
// size). A line is made when it is asked for. The list must outlive the report.
constexpr std::size_t ShownRowsPerReason = 1000;
class ListReport {
public:
    enum Lines { Shown, Every };
    explicit ListReport(const ChannelList& list, Lines lines = Shown);
    std::size_t size() const { return m_head.size() + m_notes + m_more.size(); }
    std::string Line(std::size_t i) const;
    // The same after what out holds.
    void AppendLine(std::size_t i, std::string& out) const;
    struct NoteWords;

private:
    const ChannelList& m_list;
    std::vector<std::string> m_head;           // the lines before the notes
    std::size_t m_notes = 0;                   // lines of notes after them
    std::vector<uint32_t> m_shown;             // the notes shown, when not all are
    std::vector<std::string> m_more;           // after the notes: how many more rows of a reason
    std::shared_ptr<const NoteWords> m_words;  // the texts of the notes' lines
};
// The lines of the report.
std::vector<std::string> ListReportLines(const ChannelList& list,
                                         ListReport::Lines lines = ListReport::Shown);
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
