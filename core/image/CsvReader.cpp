/*
 * Splits separated text into records with a cursor that remembers its position and line number
 * between calls. CsvReader strips the byte order mark and can check the encoding; Records then
 * runs a cursor over the text until Next returns false. Malformed quoting does not stop the
 * reading: a quote left open takes in the rest of the text and is reported in the record's
 * openQuote.
 */
#include "image/CsvReader.h"

#include <cstdint>
#include <cstring>

namespace varo {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsUtf8Text(std::string_view t)
{
    std::size_t i = 0;
    while (i < t.size()) {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        if (c == 0)
            return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len;
        uint32_t cp;
        // Starting at C2 already excludes the overlong two-byte forms, since C0 and C1 could only
        // encode values below 0x80. The longer forms need the check of cp after the loop.
        if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
        else return false;
        if (i + std::size_t(len) > t.size())
            return false;
        for (int k = 1; k < len; ++k) {
            const unsigned char d = static_cast<unsigned char>(t[i + std::size_t(k)]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = cp << 6 | (d & 0x3F);
        }
        // For example E0 80 80 decodes to 0, below 0x800, and is refused as overlong; ED A0 80
        // decodes to D800, a surrogate.
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += std::size_t(len);
    }
    return true;
}

}  // namespace

std::string TrimCell(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && IsSpace(s[b]))
        ++b;
    while (e > b && IsSpace(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// Folds A-Z by hand, so the result does not depend on the process locale.
bool EqualNoCase(const std::string& a, const char* b)
{
    const std::size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

bool CsvRecord::IsBlank() const
{
    if (openQuote)
        return false;
    for (const std::string& c : cells)
        if (!TrimCell(c).empty())
            return false;
    return true;
}

CsvReader::CsvReader(std::string_view text) : m_text(text)
{
    // If the mark stayed, it would become part of the first cell, and a quote after it would no
    // longer stand at the start of that cell.
    if (m_text.size() >= 3 && m_text.substr(0, 3) == "\xEF\xBB\xBF")
        m_text.remove_prefix(3);
}

bool CsvReader::IsText() const { return IsUtf8Text(m_text); }

bool CsvCursor::Next(CsvRecord& rec)
{
    const std::string_view t = m_text;
    std::size_t i = m_at;
    // Also reached after a final line end, so "a\n" gives one record and no empty one after it. An
    // empty line between others does give a record, with one empty cell.
    if (i >= t.size())
        return false;
    rec.line = m_line;
    rec.openQuote = false;
    std::size_t used = 0;
    // Adding a cell can move the vector's elements, so cell must be taken anew from each call.
    auto nextCell = [&]() -> std::string& {
        if (used == rec.cells.size())
            rec.cells.emplace_back();
        std::string& c = rec.cells[used];
        c.clear();
        return c;
    };
    std::string* cell = &nextCell();
    bool atCellStart = true;
    bool ended = false;
    while (i < t.size() && !ended) {
        const char c = t[i];
        if (atCellStart && c == '"') {
            ++i;
            bool closed = false;
            while (i < t.size()) {
                if (t[i] == '"') {
                    // A doubled quote stands for one and does not close the cell: "a""b" in quotes
                    // reads as a"b.
                    if (i + 1 < t.size() && t[i + 1] == '"') {
                        *cell += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                // Line ends inside quotes stay in the cell but still count, so the line numbers of
                // later records remain right. The CR of a CRLF is passed over here and its LF
                // counted.
                if (t[i] == '\n' || (t[i] == '\r' && (i + 1 >= t.size() || t[i + 1] != '\n')))
                    ++m_line;
                *cell += t[i++];
            }
            if (!closed)
                rec.openQuote = true;
            // Text after the closing quote is added to the same cell, and a further quote there is
            // plain text.
            atCellStart = false;
            continue;
        }
        atCellStart = false;
        if (c == m_sep) {
            ++used;
            cell = &nextCell();
            atCellStart = true;
            ++i;
        } else if (c == '\n' || c == '\r') {
            i += (c == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ? 2 : 1;
            ++m_line;
            ended = true;
        } else {
            // Plain text up to the next separator or line end in one piece (a quote
            // inside a cell is text).
            std::size_t e = i + 1;
            while (e < t.size() && t[e] != m_sep && t[e] != '\n' && t[e] != '\r')
                ++e;
            cell->append(t.data() + i, e - i);
            i = e;
        }
    }
    // Drops cells left over from a longer record read before into the same rec.
    rec.cells.resize(used + 1);
    m_at = i;
    return true;
}

std::vector<CsvRecord> CsvReader::Records(char sep) const
{
    std::vector<CsvRecord> out;
    // Each call makes its own cursor, so it starts again at the beginning of the text.
    CsvCursor cursor(m_text, sep);
    CsvRecord rec;
    while (cursor.Next(rec))
        out.push_back(rec);
    return out;
}

}  // namespace varo
