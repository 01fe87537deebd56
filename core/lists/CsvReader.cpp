/*
 * Turns delimited text into records of cells, and supplies the UTF-8 check and the cell helpers
 * for trimming and caseless comparison. Next scans from a stored position and line number, which
 * it moves past each record, so successive calls walk the text once. The separator and the line
 * end bytes sit in a lookup table that must be filled before the first scan. IsText looks at the
 * whole text and Records reads through a copy, so neither disturbs a walk in progress.
 */
#include "lists/CsvReader.h"

#include <cstdint>
#include <cstring>

namespace varo {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool IsUtf8Text(std::string_view t)
{
    for (std::size_t i = 0; i < t.size();) {
        // Lists are mostly ASCII: eight bytes at a time while none has its top bit set
        // and none is NUL (a quarter of the time of the whole import otherwise).
        uint64_t w;
        // The first term finds a byte with its top bit set; the subtraction borrows into the top
        // bit of a zero byte, which finds NUL. A block with either is left to the byte steps
        // below. memcpy allows the read at an unaligned position.
        while (i + 8 <= t.size() && (std::memcpy(&w, t.data() + i, 8), true) &&
               ((w & 0x8080808080808080ULL) | ((w - 0x0101010101010101ULL) & ~w & 0x8080808080808080ULL)) ==
                   0)
            i += 8;
        if (i >= t.size()) break;
        const auto c = static_cast<unsigned char>(t[i]);
        if (c == 0) return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        uint32_t cp;
        // C0 and C1 could only begin overlong forms, so two-byte sequences need no range check
        // later.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else
            return false;
        if (i + len > t.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto d = static_cast<unsigned char>(t[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = cp << 6 | (d & 0x3F);
        }
        // E0 80 80 decodes to 0, below 0x800, and is refused as overlong; ED A0 80 decodes to
        // 0xD800, a surrogate.
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += len;
    }
    return true;
}

bool Blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::string_view TrimView(std::string_view s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && Blank(s[b]))
        ++b;
    while (e > b && Blank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

std::string TrimCell(std::string_view s)
{
    return std::string(TrimView(s));
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool CsvRecord::IsBlank() const
{
    if (openQuote) return false;
    for (const std::string& c : cells)
        if (!TrimView(c).empty()) return false;
    return true;
}

CsvReader::CsvReader(std::string_view text, char sep)
    : m_text(text.substr(0, 3) == ByteOrderMark ? text.substr(3) : text), m_sep(sep)
{
    SetSeparator(sep);
}

void CsvReader::SetSeparator(char sep)
{
    m_sep = sep;
    m_stop.fill(false);
    // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
    m_stop[static_cast<unsigned char>(sep)] = m_stop['\r'] = m_stop['\n'] = true;
}

bool CsvReader::IsText() const
{
    return IsUtf8Text(m_text);
}

bool CsvReader::Next(CsvRecord& rec)
{
    const std::string_view t = m_text;
    std::size_t i = m_at;
    // A line end closing the text adds no record: "a\n" gives one, while "a," gives one record
    // with an empty second cell.
    if (i >= t.size()) return false;
    rec.line = m_line;
    rec.openQuote = false;
    std::size_t n = 0;  // cells read into rec
    for (;;) {
        if (n == rec.cells.size()) rec.cells.emplace_back();
        std::string& cell = rec.cells[n++];
        cell.clear();
        if (i < t.size() && t[i] == '"') {
            ++i;
            bool closed = false;
            while (i < t.size()) {
                if (t[i] == '"') {
                    if (i + 1 < t.size() && t[i + 1] == '"') {
                        cell += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                // A line end inside quotes is text, and still a line of the text.
                if (t[i] == '\n' || (t[i] == '\r' && (i + 1 >= t.size() || t[i + 1] != '\n'))) ++m_line;
                cell += t[i++];
            }
            rec.openQuote = rec.openQuote || !closed;
        }
        // Up to the separator or the line end (after a closing quote too; a quote
        // there is text).
        const std::size_t from = i;
        while (i < t.size() && !m_stop[static_cast<unsigned char>(t[i])])
            ++i;
        // Appends rather than assigns, so "ab"c with its quotes reads as abc.
        cell.append(t.data() + from, i - from);
        if (i >= t.size()) break;
        if (t[i] == m_sep) {
            ++i;
            continue;
        }
        i += (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ? 2 : 1;
        ++m_line;
        break;
    }
    // Drops cells left over from a longer record read into rec before.
    rec.cells.resize(n);
    m_at = i;
    return true;
}

std::vector<CsvRecord> CsvReader::Records(char sep) const
{
    std::vector<CsvRecord> out;
    CsvReader reader = *this;
    reader.SetSeparator(sep);
    // The copy may start mid-text, so position and line are both set back; m_text has already lost
    // its byte order mark.
    reader.m_at = 0;
    reader.m_line = 1;
    CsvRecord rec;
    while (reader.Next(rec))
        out.push_back(rec);
    return out;
}

}  // namespace varo
