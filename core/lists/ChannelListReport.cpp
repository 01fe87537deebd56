#include "lists/ChannelListReport.h"

#include "config/Lang.h"
#include "lists/ChannelListColumns.h"
#include "lists/ListOrder.h"
#include "lists/ShortCopy.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <functional>
#include <memory>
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

std::string ListReasonSummaryText(ListReason reason)
{
    // Texts that go on with the row's detail ("stored as", "from line") have a
    // shorter one for the count of rows.
    switch (reason) {
    case ListReason::LocationTwice: return GetLangText("IDS_LIST_SUM_LOCATION_TWICE");
    case ListReason::NameCut: return GetLangText("IDS_LIST_SUM_NAME_CUT");
    case ListReason::NameEnded: return GetLangText("IDS_LIST_SUM_NAME_ENDED");
    case ListReason::FreqSnapped: return GetLangText("IDS_LIST_SUM_FREQ_SNAPPED");
    case ListReason::TxSnapped: return GetLangText("IDS_LIST_SUM_TX_SNAPPED");
    case ListReason::OffsetSigned: return GetLangText("IDS_LIST_SUM_OFFSET_SIGNED");
    case ListReason::ColumnIgnored: return GetLangText("IDS_LIST_SUM_COLUMN_IGNORED");
    case ListReason::DcsDefaulted: return GetLangText("IDS_LIST_SUM_DCS_DEFAULTED");
    default: return ListReasonText(reason);
    }
}

namespace {

// "Location is not one of 1-128", or 0-127 for a list that counts from 0: the
// Locations as the list writes them.
std::string RangeText(bool zeroBased)
{
    return FillLangArgs(ListReasonText(ListReason::LocationRange), {zeroBased ? "0-127" : "1-128"});
}

char* Put(char* p, std::string_view s) { return PutText(p, s); }

// A text put in every line of a report: kept with room after it, so that it is
// copied in blocks of fixed size, most in one (what is put after it overwrites the
// rest; the line has that room too).
class Piece {
public:
    static constexpr std::size_t Slack = 32;
    Piece() : m_text(Slack, '\0') {}
    explicit Piece(const std::string& text) : m_size(text.size()), m_text(text + std::string(Slack, '\0')) {}
    std::size_t size() const { return m_size; }
    char* PutInto(char* p) const
    {
        const char* t = m_text.data();
        std::memcpy(p, t, Slack);
        if (m_size > Slack) {
            std::memcpy(p + Slack, t + Slack, Slack);
            for (std::size_t k = 2 * Slack; k < m_size; k += Slack)
                std::memcpy(p + k, t + k, Slack);
        }
        return p + m_size;
    }

private:
    std::size_t m_size = 0;
    std::string m_text;
};

// A note's line in three pieces around its line number, Location and detail, each
// made once per report and reason however many lines use it (a list of many rows
// left out has as many lines): head "Line ", middle ", Location "", and per reason
// the rest up to the detail ("": left out: <reason> "").
class NoteTexts {
public:
    NoteTexts(bool zeroBased, std::string_view linePrefix)
        : m_leftOut(GetLangText("IDS_LIST_LEFT_OUT")), m_changed(GetLangText("IDS_LIST_CHANGED")),
          m_zeroBased(zeroBased)
    {
        // The text names the line (%1) before the Location (%2) in both languages; a
        // text that does not is filled in whole for each line.
        const std::string at = GetLangText("IDS_LIST_NOTE_AT");
        const std::size_t one = at.find("%1"), two = at.find("%2");
        m_split = one != std::string::npos && two != std::string::npos && one < two &&
                  at.find('%', one + 2) == two && at.find('%', two + 2) == std::string::npos;
        if (m_split) {
            m_head = Piece(std::string(linePrefix) + at.substr(0, one));
            m_middle = Piece(at.substr(one + 2, two - one - 2));
            m_after = at.substr(two + 2);
        } else {
            m_head = Piece(std::string(linePrefix));
            m_at = at;
        }
        MakeTails();
    }
    // The most WriteNote writes for n.
    [[gnu::always_inline]] std::size_t Size(const ListNote& n) const
    {
        const std::size_t texts = n.LocationSize() + n.DetailSize();
        if (m_split)
            return m_fixedSize + texts;
        const std::size_t at = FillLangArgs(m_at, {std::to_string(n.line), std::string(n.Location())}).size();
        return m_head.size() + at + m_longestTail + texts + 1 + Piece::Slack;
    }
    // In the loop over the notes: a call per line costs more than its body.
    [[gnu::always_inline]] char* WriteNote(char* p, const ListNote& n)
    {
        p = m_head.PutInto(p);
        if (m_split) {
            p = m_lines.Put(p, uint32_t(n.line));
            p = m_middle.PutInto(p);
            p = n.PutLocation(p);
        } else {
            p = Put(p, FillLangArgs(m_at, {std::to_string(n.line), std::string(n.Location())}));
        }
        const Tails& tails = m_tails[std::size_t(n.reason)];
        if (!tails.showEmpty && n.DetailSize() == 0)
            return tails.bare.PutInto(p);
        p = tails.detailed.PutInto(p);
        p = n.PutDetail(p);
        *p = '"';
        return p + tails.closed;
    }

private:
    struct Tails {
        Piece bare;      // after the Location up to the end, with no detail
        Piece detailed;  // after the Location up to the detail
        bool showEmpty;  // the detail shown even when it is empty
        bool closed;     // the detail in quotes
    };
    // The detail of these follows as it is; of the others in quotes.
    static bool Unquoted(ListReason r) { return r == ListReason::LocationTwice || r == ListReason::ColumnIgnored; }
    // A name note shows the name stored even when it is empty.
    static bool QuotedAlways(ListReason r) { return r == ListReason::NameCut || r == ListReason::NameEnded; }
    void MakeTails()
    {
        for (std::size_t i = 0; i < m_tails.size(); ++i) {
            const auto r = ListReason(i);
            if (r == ListReason::LeftOutEnd)
                continue;
            const std::string reason = r == ListReason::LocationRange ? RangeText(m_zeroBased) : ListReasonText(r);
            Tails& t = m_tails[i];
            const std::string bare = m_after + " " + (r < ListReason::LeftOutEnd ? m_leftOut : m_changed) + " " + reason;
            t.bare = Piece(bare);
            t.detailed = Piece(bare + (Unquoted(r) ? " " : " \""));
            t.showEmpty = QuotedAlways(r) || Unquoted(r);
            t.closed = !Unquoted(r);
            m_longestTail = std::max(m_longestTail, t.detailed.size() + 1);
        }
        m_fixedSize = m_head.size() + m_middle.size() + 16 + m_longestTail + 1 + Piece::Slack;
    }
    std::string m_leftOut, m_changed;
    bool m_zeroBased;
    bool m_split = false;
    Piece m_head, m_middle;
    std::string m_after, m_at;
    std::array<Tails, std::size_t(ListReason::DcsDefaulted) + 1> m_tails{};
    std::size_t m_longestTail = 0;  // with its closing quote
    std::size_t m_fixedSize = 0;    // of a line split around its number, but for the texts
    SteppedDecimal m_lines;         // notes come in line order
};

// The report line by line into out: out.Text(line) for the lines before the notes;
// for each note p = out.Begin(most), the note written from p, out.End(after it).
template <class Out>
void ForEachReportLine(const ChannelList& list, Out& out, std::string_view linePrefix)
{
    if (!list.IsList()) {
        out.Text(ListProblemText(list.problem));
        return;
    }
    if (list.zeroBased)
        out.Text(GetLangText("IDS_LIST_ZERO_BASED"));
    // A summary by reason first, with counts, in the order each reason first shows;
    // rows whose Location lies past the last channel first of all, as they can still
    // be placed in list order.
    // Counted first, with the rows past the last channel where no note's reason is;
    // then the order is found from the first notes, which as a rule show every reason.
    constexpr auto Past = std::size_t(ListReason::LeftOutEnd);
    std::array<int, std::size_t(ListReason::DcsDefaulted) + 1> perReason{};
    for (const ListNote& n : list.notes)
        ++perReason[PastLastChannel(n) ? Past : std::size_t(n.reason)];
    const int beyond = perReason[Past];
    std::size_t reasons = 0;
    for (std::size_t r = 0; r < perReason.size(); ++r)
        reasons += r != Past && perReason[r] > 0;
    std::vector<ListReason> order;  // of first appearance
    std::array<bool, std::size_t(ListReason::DcsDefaulted) + 1> seen{};
    for (auto n = list.notes.begin(); order.size() < reasons; ++n) {
        if (PastLastChannel(*n) || seen[std::size_t(n->reason)])
            continue;
        seen[std::size_t(n->reason)] = true;
        order.push_back(n->reason);
    }
    std::vector<std::pair<ListReason, int>> counts;
    for (ListReason r : order)
        counts.emplace_back(r, perReason[std::size_t(r)]);
    auto count = [&](int rows, const std::string& what) {
        out.Text(FillLangArgs(GetLangText(rows == 1 ? "IDS_LIST_COUNT_ONE" : "IDS_LIST_COUNT_MANY"),
                              {std::to_string(rows), what}));
    };
    if (beyond > 0)
        count(beyond, GetLangText("IDS_LIST_SUGGEST_LIST_ORDER"));
    for (const auto& c : counts)
        count(c.second, c.first == ListReason::LocationRange ? RangeText(list.zeroBased)
                                                             : ListReasonSummaryText(c.first));
    NoteTexts texts(list.zeroBased, linePrefix);
    for (const ListNote& n : list.notes)
        out.End(texts.WriteNote(out.Begin(texts.Size(n)), n));
}

// Lines as strings, for a report shown in a window.
struct LinesOut {
    std::vector<std::string>& lines;
    std::string line;
    void Text(std::string text) { lines.push_back(std::move(text)); }
    char* Begin(std::size_t most)
    {
        line.resize(most);
        return line.data();
    }
    void End(char* p)
    {
        line.resize(std::size_t(p - line.data()));
        lines.push_back(line);
    }
};

// Lines after a prefix and ended by a line feed, into a buffer handed on in pieces.
class PiecesOut {
public:
    PiecesOut(std::string_view prefix, const std::function<void(std::string_view)>& write)
        : m_prefix(prefix), m_write(write)
    {
        Take(Piece + 4096);
    }
    ~PiecesOut() { Flush(); }
    PiecesOut(const PiecesOut&) = delete;
    PiecesOut& operator=(const PiecesOut&) = delete;

    void Text(const std::string& text) { End(Put(Put(Begin(m_prefix.size() + text.size()), m_prefix), text)); }
    // Room for a line of at most most bytes (the note's own line carries the prefix).
    char* Begin(std::size_t most)
    {
        const std::size_t need = most + 1;
        if (std::size_t(m_end - m_at) < need) {
            Flush();
            if (need > std::size_t(m_end - m_buf.get()))
                Take(need);
        }
        return m_at;
    }
    void End(char* p)
    {
        *p++ = '\n';
        m_at = p;
        if (p >= m_full)
            Flush();
    }

private:
    // Pieces of a few hundred KiB: few writes, and the memory of one piece only.
    static constexpr std::size_t Piece = std::size_t(64) << 10;
    void Take(std::size_t capacity)
    {
        m_buf.reset(new char[capacity]);
        m_at = m_buf.get();
        m_end = m_at + capacity;
        m_full = m_at + Piece;
    }
    void Flush()
    {
        if (m_at != m_buf.get())
            m_write(std::string_view(m_buf.get(), std::size_t(m_at - m_buf.get())));
        m_at = m_buf.get();
    }
    std::string_view m_prefix;
    const std::function<void(std::string_view)>& m_write;
    std::unique_ptr<char[]> m_buf;  // not cleared first: only what is written is touched
    char* m_at = nullptr;           // where the next line goes
    char* m_end = nullptr;          // of the buffer
    char* m_full = nullptr;         // a piece written: handed on
};

}  // namespace

std::string ListNoteText(const ListNote& note, bool zeroBased)
{
    NoteTexts texts(zeroBased, "");
    std::string text(texts.Size(note), '\0');
    text.resize(std::size_t(texts.WriteNote(text.data(), note) - text.data()));
    return text;
}

std::vector<std::string> ListReportLines(const ChannelList& list)
{
    std::vector<std::string> lines;
    lines.reserve(list.notes.size() + 8);
    LinesOut out{lines, {}};
    ForEachReportLine(list, out, "");
    return lines;
}

void WriteListReport(const ChannelList& list, std::string_view linePrefix,
                     const std::function<void(std::string_view)>& write)
{
    PiecesOut out(linePrefix, write);
    ForEachReportLine(list, out, linePrefix);
}

std::string ListSummaryText(const ChannelList& list, int stored)
{
    const ListRowCounts counts = list.RowCounts();
    return FillLangArgs(GetLangText("IDS_LIST_SUMMARY"), {std::to_string(stored), std::to_string(counts.leftOut),
                                                          std::to_string(counts.changed)});
}

std::string ListSummaryText(const ChannelList& list, const ListStoreResult& result)
{
    std::string s;
    if (result.pasted) {
        const ListRowCounts counts = list.RowCounts();
        s = FillLangArgs(GetLangText("IDS_LIST_SUMMARY_PASTE"), {std::to_string(result.stored),
                                                                std::to_string(counts.leftOut),
                                                                std::to_string(counts.changed)});
    } else {
        s = ListSummaryText(list, result.stored);
    }
    if (result.replace || result.emptied > 0)
        s += " " + FillLangArgs(GetLangText("IDS_LIST_EMPTIED"), {std::to_string(result.emptied)});
    if (result.keptLocked > 0)
        s += " " + FillLangArgs(GetLangText("IDS_LIST_KEPT_LOCKED"), {std::to_string(result.keptLocked)});
    return s;
}

std::string ListRefusedText() { return GetLangText("IDS_LIST_NO_ROWS_REPLACE"); }

std::string ListProblemText(ListProblem problem, bool clipboard)
{
    switch (problem) {
    case ListProblem::NotText: return GetLangText(clipboard ? "IDS_LIST_CLIP_NOT_TEXT" : "IDS_LIST_NOT_TEXT");
    case ListProblem::NoHeader: return GetLangText(clipboard ? "IDS_LIST_CLIP_NO_HEADER" : "IDS_LIST_NO_HEADER");
    case ListProblem::TooLarge: return GetLangText(clipboard ? "IDS_LIST_CLIP_TOO_LARGE" : "IDS_LIST_TOO_LARGE");
    case ListProblem::None: break;
    }
    return {};
}

}  // namespace varo
