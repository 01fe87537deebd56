#pragma once
// Text separated by commas, semicolons or tabs read into records of cells: RFC 4180
// quoting, LF, CRLF or lone CR line ends, UTF-8 with or without a byte order mark.
#include <array>
#include <cstddef>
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

// The records of a text one at a time, from its start. The text is not copied: it
// must outlive the reader. A leading byte order mark is dropped.
class CsvReader {
public:
    explicit CsvReader(std::string_view text, char sep = ',');

    // Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF) without NUL.
    bool IsText() const;
    // The next record into rec (the storage of its cells is reused); false at the end.
    // A quote opens a quoted cell only at the start of the cell; inside it a doubled
    // quote is one quote and separators and line ends are text. A record ends at LF,
    // CRLF or a lone CR outside quotes.
    bool Next(CsvRecord& rec);
    // Every record of the text with sep between cells.
    std::vector<CsvRecord> Records(char sep) const;

private:
    void SetSeparator(char sep);
    std::string_view m_text;
    char m_sep;
    std::array<bool, 256> m_stop;  // the bytes that end an unquoted cell
    std::size_t m_at = 0;
    int m_line = 1;
};

// A cell without the blanks (space, tab, CR, LF) around it.
std::string_view TrimView(std::string_view s);
std::string TrimCell(std::string_view s);
// ASCII letters compared without regard to case.
bool EqualNoCase(std::string_view a, std::string_view b);

}  // namespace varo
