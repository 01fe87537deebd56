#pragma once
// Comma- or tab-separated text read into records of cells: RFC 4180 quoting, LF,
// CRLF or lone CR line ends, UTF-8 with or without a byte order mark.
#include <cstdint>
#include <deque>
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
};

// A record that owns its cells, for readers that keep every record.
struct CsvRow {
    int line = 0;
    std::vector<std::string> cells;
    bool openQuote = false;
    bool IsBlank() const;
};

// The records of a text one at a time, so that a text of many records never holds
// more than one of them.
class CsvCursor {
public:
    CsvCursor(std::string_view text, char sep) : m_text(text), m_sep(sep) {}
    // The next record into rec (the storage of its cells is reused); false at the end.
    // With cells: a record whose first that many cells are not all blank, and whose
    // rest holds no quote, is read only that far (rec.partial) — a reader that may
    // leave the record out for its first cells need not split the others.
    bool Next(CsvRecord& rec, std::size_t cells = std::size_t(-1));
    // The record rec (read last, partly) again, whole.
    void Reread(CsvRecord& rec);
    // How far into the text the records read so far reach.
    std::size_t Offset() const { return m_at; }

private:
    // A quoted cell that is not one piece of the text, from its opening quote at i:
    // built as the quoting rules say, up to its separator or line end.
    std::size_t SlowCell(std::size_t i, CsvRecord& rec);

    std::string_view m_text;
    char m_sep;
    std::size_t m_at = 0;
    int m_line = 1;
    // Where the separators and line ends of 64 bytes from m_maskAt are (bit k for
    // m_maskAt + k): found for a block at once, then read bit by bit.
    // m_maskAt starts beyond any text, so the first cell finds its block.
    std::size_t m_maskAt = std::size_t(-1) / 2;
    uint64_t m_mask = 0;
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
// ASCII letters compared without regard to case.
bool EqualNoCase(std::string_view a, const char* b);

}  // namespace varo
