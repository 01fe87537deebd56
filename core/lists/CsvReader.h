#pragma once
// Comma- or tab-separated text read into records of cells: RFC 4180 quoting, LF,
// CRLF or lone CR line ends, UTF-8 with or without a byte order mark.
#include <cstdint>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace varo {

// One record as a cursor reads it: the cells are views into the text, or into the
// record's own storage for a cell whose text is not one piece of it (a doubled quote,
// text after a closing quote). They stay valid until the next record is read into it.
// A list of many rows is read without copying a cell.
struct CsvRecord {
    int line = 0;  // line of the text on which the record begins, from 1
    std::vector<std::string_view> cells;
    bool openQuote = false;  // a quoted cell runs to the end of the text
    // Only the first cells were read (CsvCursor::Next with a count): the rest of the
    // record holds no quote, and one of the cells read is not blank.
    bool partial = false;
    // Every cell blank (and no open quote).
    bool IsBlank() const;

    CsvRecord() = default;
    CsvRecord(const CsvRecord&) = delete;
    CsvRecord& operator=(const CsvRecord&) = delete;

private:
    friend class CsvCursor;
    std::deque<std::string> m_own;
    std::size_t m_start = 0;  // where the record begins in the text
    // Read partly: where the cells not read begin and where their line ends.
    std::size_t m_rest = 0, m_restEnd = 0;
};

// A record that owns its cells, for readers that keep every record.
struct CsvRow {
    int line = 0;
    std::vector<std::string> cells;
    bool openQuote = false;
    bool IsBlank() const;
};

// Reads the next piece of a text into p (at most most bytes): how many it put, 0 at
// the end of the text, -1 when it could not read (the reader knows why).
using CsvRead = std::function<std::ptrdiff_t(char* p, std::size_t most)>;

// A text that is read a piece at a time into a buffer that holds only what the
// records not yet read need (and, while pinned, everything from the start), so
// that a large file is never in memory whole. Checks what it reads as CsvReader
// does: strict UTF-8 without NUL, at most maxBytes; a leading byte order mark is
// dropped.
class CsvWindow {
public:
    // Pieces of piece bytes (at least that much is read each time more is needed).
    CsvWindow(CsvRead read, std::size_t maxBytes, std::size_t piece = std::size_t(256) << 10);
    // A text all in memory (not copied: it must outlive the window).
    CsvWindow(std::string_view text, std::size_t maxBytes);
    CsvWindow(const CsvWindow&) = delete;
    CsvWindow& operator=(const CsvWindow&) = delete;

    // What is in memory now, from Base() of the text on.
    std::string_view Text() const
    {
        return m_inMemory ? m_wholeText.substr(m_base) : std::string_view(m_buf.get(), m_size);
    }
    std::size_t Base() const { return m_base; }
    bool InMemory() const { return m_inMemory; }
    bool AtEnd() const { return m_end; }
    // Drops the text before keep (not while pinned) and reads one more piece;
    // returns how far the text in memory moved down.
    std::size_t Slide(std::size_t keep);
    // Keeps everything from the start: the records can be read again.
    void Pin(bool pinned) { m_pinned = pinned; }
    // Reads and checks the rest (nothing of it is kept).
    void ReadToEnd();
    bool IsText() const { return m_text; }
    bool TooLarge() const { return m_tooLarge; }
    bool Failed() const { return m_failed; }

private:
    CsvRead m_read;
    std::size_t m_piece = 0;
    bool m_inMemory = false;  // the text is m_wholeText, all of it
    std::string_view m_wholeText;
    std::size_t m_max;
    std::unique_ptr<char[]> m_buf;  // not cleared first: only what is read is touched
    std::size_t m_capacity = 0;
    std::size_t m_size = 0;     // bytes of m_buf in use
    std::size_t m_checked = 0;  // of them, checked as UTF-8 so far
    std::size_t m_base = 0;     // where m_buf begins in the text
    std::size_t m_total = 0;    // bytes read so far
    bool m_started = false, m_end = false, m_pinned = false;
    bool m_text = true, m_tooLarge = false, m_failed = false;
};

// The records of a text one at a time, so that a text of many records never holds
// more than one of them.
class CsvCursor {
public:
    CsvCursor(std::string_view text, char sep) : m_text(text), m_sep(sep) {}
    // The records of a text read through window, from its start; the records read
    // stay valid until the next is read, as with a text in memory.
    CsvCursor(CsvWindow& window, char sep);
    // The next record into rec (the storage of its cells is reused); false at the end.
    // With cells: a record whose first that many cells are not all blank, and whose
    // rest holds no quote, is read only that far (rec.partial) — a reader that may
    // leave the record out for its first cells need not split the others.
    bool Next(CsvRecord& rec, std::size_t cells = std::size_t(-1));
    // The record rec (read last, partly) whole: the cells not read are added.
    void Reread(CsvRecord& rec);
    // How far into the text the records read so far reach.
    std::size_t Offset() const { return (m_window ? m_window->Base() : 0) + m_at; }

private:
    bool NextHere(CsvRecord& rec, std::size_t cells);
    void Slide(std::size_t keep);
    // A quoted cell that is not one piece of the text, from its opening quote at i:
    // built as the quoting rules say, up to its separator or line end.
    std::size_t SlowCell(std::size_t i, CsvRecord& rec);

    CsvWindow* m_window = nullptr;  // where more text comes from, if any
    std::string_view m_text;
    char m_sep;
    std::size_t m_at = 0;
    int m_line = 1;
    // Where the separators and line ends (m_cutMask) and the quotes and line ends
    // (m_quoteMask) of 64 bytes from m_maskAt are (bit k for m_maskAt + k): found for
    // a block at once, then read bit by bit. m_maskAt starts beyond any text, so the
    // first cell finds its block.
    std::size_t m_maskAt = std::size_t(-1) / 2;
    uint64_t m_cutMask = 0;
    uint64_t m_quoteMask = 0;
};

class CsvReader {
public:
    // The text is not copied: it must outlive the reader. A leading byte order mark
    // is dropped.
    explicit CsvReader(std::string_view text);

    // Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF) without NUL.
    bool IsText() const;
    // The records with sep between cells. A quote opens a quoted cell only at the
    // start of the cell; inside it a doubled quote is one quote and separators and
    // line ends are text. A record ends at LF, CRLF or a lone CR outside quotes.
    std::vector<CsvRow> Records(char sep) const;
    // The same records one at a time.
    CsvCursor Cursor(char sep) const { return CsvCursor(m_text, sep); }

private:
    std::string_view m_text;
};

// A cell without the blanks (space, tab, CR, LF) around it.
inline std::string_view TrimView(std::string_view s)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t b = 0, e = s.size();
    while (b < e && blank(s[b]))
        ++b;
    while (e > b && blank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}
std::string TrimCell(std::string_view s);
// ASCII letters compared without regard to case (b's length is known where it is a
// literal: no strlen for each cell compared).
inline bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

}  // namespace varo
