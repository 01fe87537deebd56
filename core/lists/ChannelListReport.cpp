/*
 * Turns the notes and counts of a channel list into lines of text from the language file.
 * ListReport counts the notes by reason when it is built, puts those counts into head lines and
 * picks the notes to show; a note's own line is made only when Line or AppendLine asks for it. The
 * texts these lines share are fetched once, into NoteWords. ListReportLines collects a whole
 * report, and the summary functions give a short account of what storing did to the channels.
 */
#include "lists/ChannelListReport.h"

#include "config/Lang.h"
#include "lists/ListOrder.h"

#include <array>
#include <iterator>
#include <string>
#include <vector>

namespace varo {

namespace {
// The language key of each reason's text, in the order of ListReason; and, for the
// texts that go on with the row's detail ("stored as", "from line"), a shorter one
// for the count of rows.
const char* const ReasonKeys[][2] = {
    {"IDS_LIST_NO_LOCATION", nullptr},
    {"IDS_LIST_LOCATION_RANGE", nullptr},
    {"IDS_LIST_LOCATION_TWICE", "IDS_LIST_SUM_LOCATION_TWICE"},
    {"IDS_LIST_NO_CHANNEL_LEFT", nullptr},
    {"IDS_LIST_BAD_FREQUENCY", nullptr},
    {"IDS_LIST_FREQ_OUT_OF_BAND", nullptr},
    {"IDS_LIST_FREQ_IN_GAP", nullptr},
    {"IDS_LIST_BAD_DUPLEX", nullptr},
    {"IDS_LIST_BAD_OFFSET", nullptr},
    {"IDS_LIST_TX_OUT_OF_BAND", nullptr},
    {"IDS_LIST_BAD_TONE_MODE", nullptr},
    {"IDS_LIST_BAD_CROSS_MODE", nullptr},
    {"IDS_LIST_BAD_CTCSS", nullptr},
    {"IDS_LIST_BAD_DCS", nullptr},
    {"IDS_LIST_BAD_POLARITY", nullptr},
    {"IDS_LIST_BAD_MODE", nullptr},
    {"IDS_LIST_BAD_SKIP", nullptr},
    {"IDS_LIST_BAD_POWER", nullptr},
    {"IDS_LIST_OPEN_QUOTE", nullptr},
    {"IDS_LIST_CHANNEL_LOCKED", nullptr},
    {nullptr, nullptr},  // LeftOutEnd
    {"IDS_LIST_NAME_CUT", "IDS_LIST_SUM_NAME_CUT"},
    {"IDS_LIST_NAME_ENDED", "IDS_LIST_SUM_NAME_ENDED"},
    {"IDS_LIST_FREQ_SNAPPED", "IDS_LIST_SUM_FREQ_SNAPPED"},
    {"IDS_LIST_TX_SNAPPED", "IDS_LIST_SUM_TX_SNAPPED"},
    {"IDS_LIST_OFFSET_SIGNED", "IDS_LIST_SUM_OFFSET_SIGNED"},
    {"IDS_LIST_COLUMN_IGNORED", "IDS_LIST_SUM_COLUMN_IGNORED"},
    {"IDS_LIST_DCS_DEFAULTED", "IDS_LIST_SUM_DCS_DEFAULTED"},
};
// Catches a missing or extra row only. A new reason also needs its row at the place of its enum
// value, or the reasons after it get each other's texts.
static_assert(std::size(ReasonKeys) == std::size_t(ListReason::DcsDefaulted) + 1, "a key for each reason");
}  // namespace

std::string ListReasonText(ListReason reason)
{
    // LeftOutEnd has no key and gives an empty text, so a null key never reaches GetLangText.
    const char* key = ReasonKeys[std::size_t(reason)][0];
    return key ? GetLangText(key) : std::string();
}

std::string ListReasonSummaryText(ListReason reason)
{
    const char* key = ReasonKeys[std::size_t(reason)][1];
    return key ? GetLangText(key) : ListReasonText(reason);
}

namespace {

// "Location is not one of 1-128", or 0-127 for a list that counts from 0: the
// Locations as the list writes them.
std::string RangeText(bool zeroBased)
{
    return FillLangArgs(ListReasonText(ListReason::LocationRange), {zeroBased ? "0-127" : "1-128"});
}

// The detail of these follows as it is; of the others in quotes.
bool Unquoted(ListReason r)
{
    return r == ListReason::LocationTwice || r == ListReason::ColumnIgnored;
}
// A name note shows the name stored even when it is empty.
bool QuotedAlways(ListReason r)
{
    return r == ListReason::NameCut || r == ListReason::NameEnded;
}

}  // namespace

// The texts of the notes' lines.
struct ListReport::NoteWords {
    // Kept whole beside its split parts, because PutNoteLine fills it in for each note when split
    // is false.
    std::string at = GetLangText("IDS_LIST_NOTE_AT");
    std::string leftOut = GetLangText("IDS_LIST_LEFT_OUT");
    std::string changed = GetLangText("IDS_LIST_CHANGED");
    std::array<std::string, std::size_t(ListReason::DcsDefaulted) + 1> reasons;
    // The line (%1) comes before the Location (%2) in both languages: the text around
    // them is put as it is, which takes a fifth of the time of filling it in.
    bool split = false;
    std::string head, middle, after;
    explicit NoteWords(bool zeroBased)
    {
        const std::size_t one = at.find("%1"), two = at.find("%2");
        // True only if %1 and %2 stand once each, in this order, with no other percent sign in the
        // text. "Line %1, Location %2:" would give the head "Line ", the middle ", Location " and
        // the rest ":". Any other pattern goes through FillLangArgs.
        split = one != std::string::npos && two != std::string::npos && one < two &&
                at.find('%', one + 2) == two && at.find('%', two + 2) == std::string::npos &&
                at.find('%') == one;
        if (split) {
            head = at.substr(0, one);
            middle = at.substr(one + 2, two - one - 2);
            after = at.substr(two + 2);
        }
        // The range text depends on how the list counts, so one NoteWords serves only lists with
        // the same zeroBased. The entry for LeftOutEnd comes out empty.
        for (std::size_t r = 0; r < reasons.size(); ++r)
            reasons[r] = ListReason(r) == ListReason::LocationRange ? RangeText(zeroBased)
                                                                    : ListReasonText(ListReason(r));
    }
};

namespace {

// Appends to line without clearing it, so a caller can gather several lines in one buffer.
void PutNoteLine(const ListNote& n, const ListReport::NoteWords& w, std::string& line)
{
    if (w.split)
        line.append(w.head)
            .append(std::to_string(n.line))
            .append(w.middle)
            .append(n.location)
            .append(w.after);
    else
        line += FillLangArgs(w.at, {std::to_string(n.line), n.location});
    line.append(" ")
        .append(n.LeftOut() ? w.leftOut : w.changed)
        .append(" ")
        .append(w.reasons[std::size_t(n.reason)]);
    // With an empty detail most lines end at the reason, but a NameCut note whose stored name is
    // empty ends in a bare pair of quotes, which shows that nothing was left of the name.
    if (Unquoted(n.reason))
        line.append(" ").append(n.detail);
    else if (!n.detail.empty() || QuotedAlways(n.reason))
        line.append(" \"").append(n.detail).append("\"");
}

}  // namespace

std::string ListNoteText(const ListNote& note, bool zeroBased)
{
    std::string line;
    // Fetches the text of every reason for this single line; for a whole list a ListReport shares
    // one set among its notes.
    PutNoteLine(note, ListReport::NoteWords(zeroBased), line);
    return line;
}

ListReport::ListReport(const ChannelList& list, Lines lines)
    : m_list(list), m_words(std::make_shared<NoteWords>(list.zeroBased))
{
    // Without a list there are no rows to sum up, so the problem is the only line of the report.
    if (!list.IsList()) {
        m_head.push_back(ListProblemText(list.problem));
        return;
    }
    if (list.zeroBased) m_head.push_back(GetLangText("IDS_LIST_ZERO_BASED"));
    // A summary by reason first, with counts, in the order each reason first shows;
    // rows whose Location lies past the last channel first of all, as they can still
    // be placed in list order.
    constexpr auto Past = std::size_t(ListReason::LeftOutEnd);  // no note's reason
    std::vector<std::size_t> order;
    std::array<std::size_t, std::size_t(ListReason::DcsDefaulted) + 1> perReason{};
    bool many = false;
    for (const ListNote& n : list.notes) {
        // Rows past the last channel are counted in the slot of LeftOutEnd, apart from the other
        // notes with their reason, so no row shows up in two counts.
        const std::size_t r = PastLastChannel(n) ? Past : std::size_t(n.reason);
        // The count before the increment is 0 only at the first note of a reason, which fixes its
        // place in order. Past is held back here and put in front after the loop.
        if (perReason[r]++ == 0 && r != Past) order.push_back(r);
        many = many || perReason[r] > ShownRowsPerReason;
    }
    if (perReason[Past] > 0) order.insert(order.begin(), Past);
    auto count = [](std::size_t rows, const std::string& what) {
        return FillLangArgs(GetLangText(rows == 1 ? "IDS_LIST_COUNT_ONE" : "IDS_LIST_COUNT_MANY"),
                            {std::to_string(rows), what});
    };
    auto what = [](std::size_t r) {
        return r == Past ? GetLangText("IDS_LIST_SUGGEST_LIST_ORDER") : ListReasonSummaryText(ListReason(r));
    };
    for (std::size_t r : order)
        m_head.push_back(count(perReason[r], what(r)));
    m_notes = list.notes.size();
    // m_shown stays empty on this path, which AppendLine takes to mean that notes are reached by
    // their own index.
    if (lines == Every || !many) return;
    // A second pass is needed because only the full counts tell whether anything must be cut. Each
    // reason keeps its first notes, and the shown ones stay in text order across reasons.
    std::array<std::size_t, std::size_t(ListReason::DcsDefaulted) + 1> shown{};
    for (std::size_t i = 0; i < list.notes.size(); ++i) {
        const ListNote& n = list.notes[i];
        if (shown[PastLastChannel(n) ? Past : std::size_t(n.reason)]++ < ShownRowsPerReason)
            m_shown.push_back(uint32_t(i));
    }
    m_notes = m_shown.size();
    // Closing lines follow the order of the summary. Were the limit 5, a reason with 12 rows would
    // get 5 note lines and a closing line for the other 7.
    for (std::size_t r : order)
        if (perReason[r] > ShownRowsPerReason) {
            const std::size_t more = perReason[r] - ShownRowsPerReason;
            m_more.push_back(FillLangArgs(GetLangText(more == 1 ? "IDS_LIST_MORE_ONE" : "IDS_LIST_MORE_MANY"),
                                          {std::to_string(more), what(r)}));
        }
}

std::string ListReport::Line(std::size_t i) const
{
    std::string line;
    AppendLine(i, line);
    return line;
}

void ListReport::AppendLine(std::size_t i, std::string& out) const
{
    // Head lines, note lines and closing lines form one run of indexes. With 2 head lines and 10
    // notes shown, i = 5 is the shown note at place 3 and i = 12 is the first closing line. i must
    // lie below size(), as the last branch does not check it.
    if (i < m_head.size())
        out += m_head[i];
    else if (i - m_head.size() < m_notes)
        PutNoteLine(m_list.notes[m_shown.empty() ? i - m_head.size() : m_shown[i - m_head.size()]], *m_words,
                    out);
    else
        out += m_more[i - m_head.size() - m_notes];
}

std::vector<std::string> ListReportLines(const ChannelList& list, ListReport::Lines which)
{
    const ListReport report(list, which);
    std::vector<std::string> lines;
    lines.reserve(report.size());
    for (std::size_t i = 0; i < report.size(); ++i)
        lines.push_back(report.Line(i));
    return lines;
}

std::string ListSummaryText(const ChannelList& list, int stored)
{
    // Counts rows, not notes: a row stored with two changes has two notes.
    const ListRowCounts counts = list.RowCounts();
    return FillLangArgs(
        GetLangText("IDS_LIST_SUMMARY"),
        {std::to_string(stored), std::to_string(counts.leftOut), std::to_string(counts.changed)});
}

std::string ListSummaryText(const ChannelList& list, const ListStoreResult& result)
{
    // To be called after storing, since ApplyChannelList and PasteChannelList move rows aimed at
    // locked channels into the notes, and the left-out count has to include them.
    std::string s;
    if (result.pasted) {
        const ListRowCounts counts = list.RowCounts();
        s = FillLangArgs(
            GetLangText("IDS_LIST_SUMMARY_PASTE"),
            {std::to_string(result.stored), std::to_string(counts.leftOut), std::to_string(counts.changed)});
    } else {
        s = ListSummaryText(list, result.stored);
    }
    // A Replace names the number of emptied channels even when it is 0; otherwise the sentence
    // appears only if some were emptied.
    if (result.replace || result.emptied > 0)
        s += " " + FillLangArgs(GetLangText("IDS_LIST_EMPTIED"), {std::to_string(result.emptied)});
    if (result.keptLocked > 0)
        s += " " + FillLangArgs(GetLangText("IDS_LIST_KEPT_LOCKED"), {std::to_string(result.keptLocked)});
    return s;
}

std::string ListRefusedText()
{
    return GetLangText("IDS_LIST_NO_ROWS_REPLACE");
}

std::string ListProblemText(ListProblem problem, bool clipboard)
{
    // There is no default case, so a compiler that checks enum switches can point out a new
    // problem that lacks a text. None gives an empty string.
    switch (problem) {
    case ListProblem::NotText: return GetLangText(clipboard ? "IDS_LIST_CLIP_NOT_TEXT" : "IDS_LIST_NOT_TEXT");
    case ListProblem::NoHeader:
        return GetLangText(clipboard ? "IDS_LIST_CLIP_NO_HEADER" : "IDS_LIST_NO_HEADER");
    case ListProblem::TooLarge:
        return GetLangText(clipboard ? "IDS_LIST_CLIP_TOO_LARGE" : "IDS_LIST_TOO_LARGE");
    case ListProblem::None: break;
    }
    return {};
}

}  // namespace varo
