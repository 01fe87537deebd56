/*
 * Builds the texts that tell a user what became of a channel list, from the notes, flags and
 * counts the list and its store result carry. ListReportLines gives the full report: a single
 * problem line for a text that is not a list, otherwise a count per reason followed by one line
 * per note. NoteText composes such a line, and NoteTexts holds the looked-up language texts for as
 * long as one report is being built. The ListSummaryText overloads give the short form, and can
 * only report stored, emptied and kept channels as the caller passes them in.
 */
#include "image/ChannelListReport.h"

#include "config/Lang.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace varo {

std::string ListReasonText(ListReason reason)
{
    switch (reason) {
    case ListReason::NoLocation: return GetLangText("IDS_LIST_NO_LOCATION");
    case ListReason::LocationRange: return GetLangText("IDS_LIST_LOCATION_RANGE");
    case ListReason::LocationTwice: return GetLangText("IDS_LIST_LOCATION_TWICE");
    case ListReason::NoChannelLeft: return GetLangText("IDS_LIST_NO_CHANNEL_LEFT");
    case ListReason::BadFrequency: return GetLangText("IDS_LIST_BAD_FREQUENCY");
    case ListReason::FreqOutOfBand: return GetLangText("IDS_LIST_FREQ_OUT_OF_BAND");
    case ListReason::FreqInGap: return GetLangText("IDS_LIST_FREQ_IN_GAP");
    case ListReason::BadDuplex: return GetLangText("IDS_LIST_BAD_DUPLEX");
    case ListReason::BadOffset: return GetLangText("IDS_LIST_BAD_OFFSET");
    case ListReason::TxOutOfBand: return GetLangText("IDS_LIST_TX_OUT_OF_BAND");
    case ListReason::BadToneMode: return GetLangText("IDS_LIST_BAD_TONE_MODE");
    case ListReason::BadCrossMode: return GetLangText("IDS_LIST_BAD_CROSS_MODE");
    case ListReason::BadCtcss: return GetLangText("IDS_LIST_BAD_CTCSS");
    case ListReason::BadDcs: return GetLangText("IDS_LIST_BAD_DCS");
    case ListReason::BadPolarity: return GetLangText("IDS_LIST_BAD_POLARITY");
    case ListReason::BadMode: return GetLangText("IDS_LIST_BAD_MODE");
    case ListReason::BadSkip: return GetLangText("IDS_LIST_BAD_SKIP");
    case ListReason::BadPower: return GetLangText("IDS_LIST_BAD_POWER");
    case ListReason::OpenQuote: return GetLangText("IDS_LIST_OPEN_QUOTE");
    case ListReason::ChannelLocked: return GetLangText("IDS_LIST_CHANNEL_LOCKED");
    // A boundary value rather than a reason: CheckListRow returns it for a row that passed, so it
    // has no text and falls through to the empty string.
    case ListReason::LeftOutEnd: break;
    case ListReason::NameCut: return GetLangText("IDS_LIST_NAME_CUT");
    case ListReason::NameEnded: return GetLangText("IDS_LIST_NAME_ENDED");
    case ListReason::FreqSnapped: return GetLangText("IDS_LIST_FREQ_SNAPPED");
    case ListReason::TxSnapped: return GetLangText("IDS_LIST_TX_SNAPPED");
    case ListReason::OffsetSigned: return GetLangText("IDS_LIST_OFFSET_SIGNED");
    case ListReason::ColumnIgnored: return GetLangText("IDS_LIST_COLUMN_IGNORED");
    case ListReason::DcsDefaulted: return GetLangText("IDS_LIST_DCS_DEFAULTED");
    }
    return {};
}

namespace {

// The texts of a report, each looked up in the language file once however many
// lines use it (a list of many rows left out has as many lines).
class NoteTexts {
public:
    const std::string& At() { return Once(m_at, "IDS_LIST_NOTE_AT"); }
    const std::string& Kind(bool leftOut)
    {
        return leftOut ? Once(m_leftOut, "IDS_LIST_LEFT_OUT") : Once(m_changed, "IDS_LIST_CHANGED");
    }
    const std::string& Reason(ListReason r)
    {
        const std::size_t i = std::size_t(r);
        // The vector is indexed by the reason's value and grows on demand. Growing may move the
        // entries, so a returned reference holds only until the next call with a higher reason;
        // NoteText copies the text at once.
        if (i >= m_reasons.size())
            m_reasons.resize(i + 1);
        // A separate flag, not an empty text, marks an entry as looked up, so a lookup that yields
        // an empty text is not repeated for every note either.
        if (!m_reasons[i].looked) {
            m_reasons[i].text = ListReasonText(r);
            m_reasons[i].looked = true;
        }
        return m_reasons[i].text;
    }

private:
    struct Text {
        std::string text;
        bool looked = false;
    };
    static const std::string& Once(Text& t, const char* key)
    {
        if (!t.looked) {
            t.text = GetLangText(key);
            t.looked = true;
        }
        return t.text;
    }
    Text m_at, m_leftOut, m_changed;
    std::vector<Text> m_reasons;
};

std::string NoteText(const ListNote& note, bool zeroBased, NoteTexts& texts)
{
    // The LocationRange text has a place for the valid range, which must be given as the list
    // itself counts, or the user would be told 1-128 about a list numbered 0-127.
    const std::string reason = note.reason == ListReason::LocationRange
                                   ? FillLangArgs(texts.Reason(note.reason), {zeroBased ? "0-127" : "1-128"})
                                   : texts.Reason(note.reason);
    std::string text = FillLangArgs(texts.At(), {std::to_string(note.line), note.location}) + " " +
                       texts.Kind(note.LeftOut()) + " " + reason;
    // The detail of LocationTwice is the line number of the row that took the channel first, so it
    // stands bare. Cell contents are quoted, and for the two name reasons the quotes appear even
    // around an empty detail, while other reasons without a detail end after their text.
    if (note.reason == ListReason::LocationTwice || note.reason == ListReason::ColumnIgnored)
        text += " " + note.detail;
    else if (!note.detail.empty() || note.reason == ListReason::NameCut ||
             note.reason == ListReason::NameEnded)
        text += " \"" + note.detail + "\"";
    return text;
}

}  // namespace

std::string ListNoteText(const ListNote& note, bool zeroBased)
{
    NoteTexts texts;
    return NoteText(note, zeroBased, texts);
}

std::vector<std::string> ListReportLines(const ChannelList& list)
{
    std::vector<std::string> lines;
    // A text refused as a whole gets its problem as the only line; no counts or notes follow.
    if (!list.IsList()) {
        lines.push_back(ListProblemText(list.problem));
        return lines;
    }
    if (list.zeroBased)
        lines.push_back(GetLangText("IDS_LIST_ZERO_BASED"));
    // A summary by reason first, with counts, in the order each reason first shows;
    // rows whose Location lies past the last channel first of all, as they can still
    // be placed in list order.
    const int last = list.zeroBased ? ChannelCount - 1 : ChannelCount;
    int beyond = 0;
    std::vector<std::pair<ListReason, int>> counts;
    for (const ListNote& n : list.notes) {
        // At most nine digits are let through, so the largest value is 999999999 and std::stoi
        // below can neither overflow an int nor meet a character it cannot read.
        const bool digits = !n.location.empty() && n.location.size() < 10 &&
                            n.location.find_first_not_of("0123456789") == std::string::npos;
        // In a list counting from 1, Location 130 is beyond the last channel, 128; in one counting
        // from 0, Location 128 already is, as the last is 127. These rows are left out of counts,
        // so LocationRange is counted there only for Locations of another kind.
        if (n.reason == ListReason::LocationRange && digits && std::stoi(n.location) > last) {
            ++beyond;
            continue;
        }
        // A linear search over a vector keeps the order in which reasons first appear, which a map
        // sorted by reason would lose.
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == n.reason; });
        if (it == counts.end())
            counts.emplace_back(n.reason, 1);
        else
            ++it->second;
    }
    auto count = [&](int rows, std::string what) {
        if (!what.empty() && what.back() == ':')  // a text that goes on with the row's detail
            what.pop_back();
        lines.push_back(FillLangArgs(GetLangText(rows == 1 ? "IDS_LIST_COUNT_ONE" : "IDS_LIST_COUNT_MANY"),
                                     {std::to_string(rows), what}));
    };
    if (beyond > 0)
        count(beyond, GetLangText("IDS_LIST_SUGGEST_LIST_ORDER"));
    for (const auto& c : counts)
        count(c.second, c.first == ListReason::LocationRange
                            ? FillLangArgs(ListReasonText(c.first), {list.zeroBased ? "0-127" : "1-128"})
                            : ListReasonText(c.first));
    // One cache serves the whole loop; ListNoteText makes a new one per call and so looks its
    // texts up each time.
    NoteTexts texts;
    lines.reserve(lines.size() + list.notes.size());
    for (const ListNote& n : list.notes)
        lines.push_back(NoteText(n, list.zeroBased, texts));
    return lines;
}

std::string ListSummaryText(const ChannelList& list, int stored)
{
    // The figures come from different places: stored is the caller's count, while the other two
    // are worked out from the notes, so notes added by a paste must be in the list before this is
    // called.
    return FillLangArgs(GetLangText("IDS_LIST_SUMMARY"), {std::to_string(stored), std::to_string(list.LeftOutCount()),
                                                          std::to_string(list.ChangedCount())});
}

std::string ListSummaryText(const ChannelList& list, const ListStoreResult& result)
{
    std::string s = result.pasted ? FillLangArgs(GetLangText("IDS_LIST_SUMMARY_PASTE"),
                                                 {std::to_string(result.stored), std::to_string(list.LeftOutCount()),
                                                  std::to_string(list.ChangedCount())})
                                  : ListSummaryText(list, result.stored);
    // A Replace names its emptied count even when it is 0; any other store mentions it only when
    // channels were emptied.
    if (result.replace || result.emptied > 0)
        s += " " + FillLangArgs(GetLangText("IDS_LIST_EMPTIED"), {std::to_string(result.emptied)});
    if (result.keptLocked > 0)
        s += " " + FillLangArgs(GetLangText("IDS_LIST_KEPT_LOCKED"), {std::to_string(result.keptLocked)});
    return s;
}

std::string ListRefusedText() { return GetLangText("IDS_LIST_NO_ROWS_REPLACE"); }

std::string ListProblemText(ListProblem problem, bool clipboard)
{
    // The clipboard flag only picks the wording. ListProblem::None gives an empty string.
    switch (problem) {
    case ListProblem::NotText: return GetLangText(clipboard ? "IDS_LIST_CLIP_NOT_TEXT" : "IDS_LIST_NOT_TEXT");
    case ListProblem::NoHeader: return GetLangText(clipboard ? "IDS_LIST_CLIP_NO_HEADER" : "IDS_LIST_NO_HEADER");
    case ListProblem::TooLarge: return GetLangText(clipboard ? "IDS_LIST_CLIP_TOO_LARGE" : "IDS_LIST_TOO_LARGE");
    case ListProblem::None: break;
    }
    return {};
}

}  // namespace varo
