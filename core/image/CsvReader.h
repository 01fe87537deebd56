#pragma once
// Comma- or tab-separated text read into records of cells: RFC 4180 quoting, LF,
// CRLF or lone CR line ends, UTF-8 with or without a byte order mark.
#include <string>
#include <string_view>
#include <vector>

namespace varo {

struct CsvRecord {
    int line = 0;  // line of the text on which the record begins, from 1
    std::vector<std::string> cells;
    bool openQuote = false;  // a quoted cell runs to the end of the text
    // Every cell blank (and no open quote).
    bool IsBlank() const;
};

// The records of a text one at a time, so that a text of many records never holds
// more than one of them.
class CsvCursor {
public:
    CsvCursor(std::string_view text, char sep) : m_text(text), m_sep(sep) {}
    // The next record into rec (the storage of its cells is reused); false at the end.
    bool Next(CsvRecord& rec);

private:
    std::string_view m_text;
    char m_sep;
    std::size_t m_at = 0;
    int m_line = 1;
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
    std::vector<CsvRecord> Records(char sep) const;
    // The same records one at a time.
    CsvCursor Cursor(char sep) const { return CsvCursor(m_text, sep); }

private:
    std::string_view m_text;
};

// A cell without the blanks (space, tab, CR, LF) around it.
std::string TrimCell(const std::string& s);
// ASCII letters compared without regard to case.
bool EqualNoCase(const std::string& a, const char* b);

}  // namespace varo
