#include "lists/CsvReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace varo {

namespace {

// The size of the byte order mark t begins with: 3, or 0 when it has none.
std::size_t ByteOrderMark(std::string_view t) { return t.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0; }

bool IsUtf8Text(std::string_view t)
{
    std::size_t i = 0;
    const std::size_t n = t.size();
    while (i < n) {
        // Lists are mostly ASCII: sixteen (or eight) bytes at a time while no byte has
        // its top bit set and none is NUL.
#if defined(__SSE2__)
        while (i + 16 <= n) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data() + i));
            if (_mm_movemask_epi8(_mm_or_si128(v, _mm_cmpeq_epi8(v, _mm_setzero_si128()))) != 0)
                break;
            i += 16;
        }
#endif
        while (i + 8 <= n) {
            uint64_t w;
            std::memcpy(&w, t.data() + i, 8);
            const bool high = (w & 0x8080808080808080ULL) != 0;
            const bool zero = ((w - 0x0101010101010101ULL) & ~w & 0x8080808080808080ULL) != 0;
            if (high || zero)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        const unsigned char c = static_cast<unsigned char>(t[i]);
        if (c == 0)
            return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len;
        uint32_t cp;
        if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
        else return false;
        if (i + std::size_t(len) > n)
            return false;
        for (int k = 1; k < len; ++k) {
            const unsigned char d = static_cast<unsigned char>(t[i + std::size_t(k)]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = cp << 6 | (d & 0x3F);
        }
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += std::size_t(len);
    }
    return true;
}

// Where the cells and the lines of 64 bytes end, bit k for byte k: in cut a separator,
// CR or LF, in quoteOrEnd a quote, CR or LF (the rest of a line holds no quote when
// its first bit there is not a quote's).
struct BlockMasks {
    uint64_t cut = 0;
    uint64_t quoteOrEnd = 0;
};

#if defined(__SSE2__)
// Both masks of the 16 bytes at p, into bits 16 * b on.
inline void Hits16(const char* p, char sep, unsigned b, BlockMasks& m)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i end = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
    const __m128i cut = _mm_or_si128(end, _mm_cmpeq_epi8(v, _mm_set1_epi8(sep)));
    const __m128i quote = _mm_or_si128(end, _mm_cmpeq_epi8(v, _mm_set1_epi8('"')));
    m.cut |= uint64_t(uint32_t(_mm_movemask_epi8(cut))) << (16 * b);
    m.quoteOrEnd |= uint64_t(uint32_t(_mm_movemask_epi8(quote))) << (16 * b);
}
#endif

// The masks of the 64 bytes from at (those within the text).
inline BlockMasks EndMasks(std::string_view t, std::size_t at, char sep)
{
    BlockMasks m;
#if defined(__SSE2__)
    if (at + 64 <= t.size()) {
        for (unsigned b = 0; b < 4; ++b)
            Hits16(t.data() + at + 16 * b, sep, b, m);
        return m;
    }
#endif
    const std::size_t n = std::min<std::size_t>(64, t.size() - at);
    for (std::size_t k = 0; k < n; ++k) {
        const char c = t[at + k];
        const uint64_t bit = uint64_t(1) << k;
        if (c == '\r' || c == '\n') {
            m.cut |= bit;
            m.quoteOrEnd |= bit;
        } else if (c == sep) {
            m.cut |= bit;
        } else if (c == '"') {
            m.quoteOrEnd |= bit;
        }
    }
    return m;
}

// Line ends inside a quoted piece: LF, CRLF and a lone CR each count once (a CR
// last in the piece is followed by the closing quote).
int LineEnds(std::string_view s)
{
    int n = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == '\n' || (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n')))
            ++n;
    return n;
}

}  // namespace

std::string TrimCell(std::string_view s) { return std::string(TrimView(s)); }

namespace {
template <class Cells>
bool AllBlank(const Cells& cells, bool openQuote)
{
    if (openQuote)
        return false;
    for (const auto& c : cells)
        if (!TrimView(c).empty())
            return false;
    return true;
}
}  // namespace

bool CsvRecord::IsBlank() const { return AllBlank(cells, openQuote); }

bool CsvRow::IsBlank() const { return AllBlank(cells, openQuote); }

CsvReader::CsvReader(std::string_view text) : m_text(text.substr(ByteOrderMark(text))) {}

bool CsvReader::IsText() const { return IsUtf8Text(m_text); }

std::size_t CsvCursor::SlowCell(std::size_t i, CsvRecord& rec)
{
    const std::string_view t = m_text;
    std::string& cell = rec.m_own.emplace_back();
    ++i;  // the opening quote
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
        if (t[i] == '\n' || (t[i] == '\r' && (i + 1 >= t.size() || t[i + 1] != '\n')))
            ++m_line;
        cell += t[i++];
    }
    if (!closed)
        rec.openQuote = true;
    // Text after a closing quote belongs to the same cell (a quote inside it is text).
    std::size_t e = i;
    while (e < t.size() && t[e] != m_sep && t[e] != '\n' && t[e] != '\r')
        ++e;
    cell.append(t.data() + i, e - i);
    rec.cells.push_back(cell);
    return e;
}

namespace {
// Bytes at the end of t that may begin a UTF-8 sequence the next piece completes.
std::size_t OpenSequence(std::string_view t)
{
    const std::size_t n = t.size();
    for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
        const auto c = static_cast<unsigned char>(t[n - back]);
        if ((c & 0xC0) == 0xC0) {
            const std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            return len > back ? back : 0;
        }
        if ((c & 0xC0) != 0x80)
            return 0;
    }
    return 0;
}
}  // namespace

CsvWindow::CsvWindow(CsvRead read, std::size_t maxBytes, std::size_t piece)
    : m_read(std::move(read)), m_piece(std::max<std::size_t>(piece, 1)), m_max(maxBytes)
{
    Slide(0);
}

CsvWindow::CsvWindow(std::string_view text, std::size_t maxBytes) : m_wholeText(text), m_max(maxBytes)
{
    m_inMemory = true;
    m_started = m_end = true;
    m_tooLarge = text.size() > maxBytes;
    m_base = ByteOrderMark(text);
    m_text = !m_tooLarge && IsUtf8Text(Text());
}

std::size_t CsvWindow::Slide(std::size_t keep)
{
    if (m_inMemory)
        return 0;  // all of it is here
    const std::size_t drop = m_pinned ? 0 : std::min(keep, m_checked);
    if (drop > 0) {
        std::memmove(m_buf.get(), m_buf.get() + drop, m_size - drop);
        m_size -= drop;
        m_checked -= drop;
        m_base += drop;
    }
    if (m_end)
        return drop;
    // The buffer filled up: a piece, or twice what is kept (a record, or pinned a
    // start, longer than half a piece), so that a long record is read in few steps.
    const std::size_t want = std::max(m_piece, 2 * m_size);
    if (m_capacity < want) {
        std::unique_ptr<char[]> bigger(new char[want]);
        if (m_size > 0)
            std::memcpy(bigger.get(), m_buf.get(), m_size);
        m_buf = std::move(bigger);
        m_capacity = want;
    }
    const std::size_t fill = m_capacity - m_size;
    std::size_t got = 0;
    while (got < fill && !m_end) {
        // One byte beyond maxBytes tells a text that is too large.
        const std::size_t room = std::min(fill - got, m_max + 1 - m_total);
        const std::ptrdiff_t n = room == 0 ? 0 : m_read(m_buf.get() + m_size, room);
        if (n < 0)
            m_failed = true;
        if (n <= 0) {
            m_end = true;
            break;
        }
        m_size += std::size_t(n);
        m_total += std::size_t(n);
        got += std::size_t(n);
        if (m_total > m_max) {
            m_tooLarge = true;
            m_end = true;
        }
    }
    if (!m_started && (m_size >= 3 || m_end)) {
        m_started = true;
        if (const std::size_t mark = ByteOrderMark(Text())) {
            std::memmove(m_buf.get(), m_buf.get() + mark, m_size - mark);
            m_size -= mark;
            m_base += mark;
        }
    }
    // What has come in, up to a sequence the next piece may complete.
    const std::string_view fresh = Text().substr(m_checked);
    const std::size_t open = m_end ? 0 : OpenSequence(fresh);
    if (m_started) {
        m_text = m_text && IsUtf8Text(fresh.substr(0, fresh.size() - open));
        m_checked = m_size - open;
    }
    return drop;
}

void CsvWindow::ReadToEnd()
{
    if (m_inMemory)
        return;
    m_pinned = false;
    while (!m_end)
        Slide(m_checked);
}

CsvCursor::CsvCursor(CsvWindow& window, char sep)
    : m_window(window.InMemory() ? nullptr : &window), m_text(window.Text()), m_sep(sep)
{
    // A text all in memory is read as one (nothing more will come); a cursor made
    // after the window moved on starts where the window begins now.
}

void CsvCursor::Slide(std::size_t keep)
{
    const std::size_t moved = m_window->Slide(keep);
    m_text = m_window->Text();
    m_at -= moved;
    // The block of separators found is no longer where it was.
    m_maskAt = std::size_t(-1) / 2;
}

namespace {
// The first byte at or after p whose bit is set in the cut mask (Cut) or in the
// quote-or-end mask; the end of the text if none. The block from at moves on as
// needed (to p itself, when p is not in it).
template <bool Cut>
inline std::size_t NextBit(std::string_view t, char sep, std::size_t p, std::size_t& at, BlockMasks& m)
{
    for (;;) {
        if (p - at >= 64) {
            at = p;
            m = EndMasks(t, p, sep);
        }
        const uint64_t bits = (Cut ? m.cut : m.quoteOrEnd) >> (p - at);
        if (bits)
            return p + std::size_t(__builtin_ctzll(bits));
        p = at + 64;
        if (p >= t.size())
            return t.size();
    }
}
}  // namespace

void CsvCursor::Reread(CsvRecord& rec)
{
    if (!rec.partial) {
        m_at = rec.m_start;
        m_line = rec.line;
        Next(rec);
        return;
    }
    // What was left of a record read partly is plain cells up to its line end (no
    // quote, no line end inside): it is split on from there, the cells read kept.
    // The cursor's blocks stay where the next record is.
    const std::string_view t = m_text;
    const std::size_t end = rec.m_restEnd;
    std::size_t maskAt = m_maskAt;
    BlockMasks masks{m_cutMask, m_quoteMask};
    for (std::size_t i = rec.m_rest;;) {
        const std::size_t e = NextBit<true>(t, m_sep, i, maskAt, masks);
        rec.cells.emplace_back(t.data() + i, e - i);  // e is within the text
        if (e >= end)
            break;
        i = e + 1;
    }
    rec.partial = false;
}

// In line in Next, its one caller: a record costs one call.
[[gnu::always_inline]] inline bool CsvCursor::NextHere(CsvRecord& rec, std::size_t cells)
{
    const std::string_view t = m_text;
    std::size_t i = m_at;
    if (i >= t.size())
        return false;
    rec.line = m_line;
    rec.m_start = i;
    rec.openQuote = false;
    rec.partial = false;
    rec.cells.clear();
    if (!rec.m_own.empty())
        rec.m_own.clear();
    const char sep = m_sep;
    // Kept in registers while the record's cells are stored (the stores could
    // otherwise be taken to change them).
    std::size_t maskAt = m_maskAt;
    BlockMasks masks{m_cutMask, m_quoteMask};
    bool text = false;         // a cell read so far is not blank
    std::size_t quoteAt = 0;   // a quote found ahead on the line: no partial read up to it
    for (;;) {
        // One cell from i.
        if (i < t.size() && t[i] == '"') {
            // A quoted cell that is one piece of the text: no doubled quote inside,
            // nothing but its separator or line end after it.
            const void* q = std::memchr(t.data() + i + 1, '"', t.size() - i - 1);
            const std::size_t close = q ? std::size_t(static_cast<const char*>(q) - t.data()) : t.size();
            const std::size_t after = close + 1;
            if (close < t.size() &&
                (after == t.size() || t[after] == sep || t[after] == '\n' || t[after] == '\r')) {
                const std::string_view inside = t.substr(i + 1, close - i - 1);
                m_line += LineEnds(inside);
                rec.cells.push_back(inside);
                i = after;
            } else {
                i = SlowCell(i, rec);
            }
        } else {
            // The first separator or line end from i, read off the block's mask.
            const std::size_t e = NextBit<true>(t, sep, i, maskAt, masks);
            rec.cells.emplace_back(t.data() + i, e - i);  // e is within the text
            i = e;
        }
        if (i >= t.size())
            break;
        const char c = t[i];
        if (c == sep) {
            ++i;
            // Each cell before a separator is looked at once, until one is not blank
            // (most are known by a first byte above a space).
            if (!text) {
                const std::string_view last = rec.cells.back();
                text = (!last.empty() && static_cast<unsigned char>(last[0]) > ' ') || !TrimView(last).empty();
            }
            if (rec.cells.size() >= cells && text && i > quoteAt) {
                // The rest up to the line end, unless a quote makes it more than that.
                const std::size_t end = NextBit<false>(t, sep, i, maskAt, masks);
                if (end >= t.size() || t[end] != '"') {
                    rec.partial = true;
                    rec.m_rest = i;
                    rec.m_restEnd = end;
                    i = end;
                    if (i >= t.size())
                        break;
                    i += (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ? 2 : 1;
                    ++m_line;
                    break;
                }
                quoteAt = end;
            }
            continue;
        }
        // A line end (the cell ended at nothing else).
        i += (c == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ? 2 : 1;
        ++m_line;
        break;
    }
    m_at = i;
    m_maskAt = maskAt;
    m_cutMask = masks.cut;
    m_quoteMask = masks.quoteOrEnd;
    return true;
}

bool CsvCursor::Next(CsvRecord& rec, std::size_t cells)
{
    for (;;) {
        // Through a window, a record is read once the window holds it whole: it ends
        // before the end of what has been read, or the text ends there.
        if (m_window) {
            m_text = m_window->Text();
            if (m_at >= m_text.size() && !m_window->AtEnd()) {
                Slide(m_at);
                continue;
            }
        }
        const std::size_t start = m_at;
        const int line = m_line;
        if (!NextHere(rec, cells))
            return false;
        if (!m_window || m_at < m_text.size() || m_window->AtEnd())
            return true;
        m_at = start;
        m_line = line;
        Slide(start);
    }
}

std::vector<CsvRow> CsvReader::Records(char sep) const
{
    std::vector<CsvRow> out;
    CsvCursor cursor(m_text, sep);
    CsvRecord rec;
    while (cursor.Next(rec)) {
        CsvRow row;
        row.line = rec.line;
        row.openQuote = rec.openQuote;
        row.cells.assign(rec.cells.begin(), rec.cells.end());
        out.push_back(std::move(row));
    }
    return out;
}

}  // namespace varo
