#include "image/ChannelList.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "config/Lang.h"
#include "image/ChannelEdit.h"
#include "image/Codecs.h"
#include "image/ToneTables.h"

namespace varo {

namespace {

// ---------------------------------------------------------------- columns

enum Column {
    ColLocation, ColName, ColFrequency, ColDuplex, ColOffset, ColTone, ColRTone, ColCTone,
    ColDtcsCode, ColDtcsPolarity, ColRxDtcsCode, ColCrossMode, ColMode, ColTStep, ColSkip,
    ColPower, ColComment, ColUrCall, ColRpt1Call, ColRpt2Call, ColDvCode, ColumnCount
};
const char* const ColumnNames[ColumnCount] = {
    "Location", "Name",     "Frequency", "Duplex",      "Offset",   "Tone",     "rToneFreq",
    "cToneFreq", "DtcsCode", "DtcsPolarity", "RxDtcsCode", "CrossMode", "Mode", "TStep",
    "Skip",     "Power",    "Comment",   "URCALL",      "RPT1CALL", "RPT2CALL", "DVCODE",
};
// The columns that carry a field of the radio: a row blank in all of them but
// Location is an empty channel.
constexpr Column CarriedColumns[] = {ColName, ColFrequency, ColDuplex, ColOffset, ColTone,
                                     ColRTone, ColCTone, ColDtcsCode, ColDtcsPolarity,
                                     ColRxDtcsCode, ColCrossMode, ColMode, ColSkip, ColPower};

// Values written for the tone cells a row does not use, and read for blank ones.
const char DefaultCtcss[] = "88.5";
const char DefaultDcs[] = "023";
const char DefaultPolarity[] = "NN";
const char DefaultCrossMode[] = "Tone->Tone";

// ---------------------------------------------------------------- text

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trim(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && IsSpace(s[b]))
        ++b;
    while (e > b && IsSpace(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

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

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF) without NUL.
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
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += std::size_t(len);
    }
    return true;
}

// Characters of a UTF-8 text.
std::size_t CharCount(const std::string& s)
{
    std::size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

// ---------------------------------------------------------------- records

struct Record {
    int line = 0;
    std::vector<std::string> cells;
    bool openQuote = false;
};

// RFC 4180 records, read one at a time so that a text of many records never holds
// more than one: a quote opens a quoted cell only at the start of the cell; inside
// it a doubled quote is one quote and separators and line ends are text. A record
// ends at LF, CRLF or a lone CR outside quotes.
class RecordReader {
public:
    RecordReader(std::string_view text, char sep) : m_t(text), m_sep(sep) {}

    // The next record into rec (its cells' storage is reused); false at the end.
    bool Next(Record& rec)
    {
        if (m_i >= m_t.size())
            return false;
        const std::string_view t = m_t;
        std::size_t i = m_i;
        rec.line = m_line;
        rec.openQuote = false;
        std::size_t used = 0;
        auto cell = [&]() -> std::string& {
            if (used == rec.cells.size())
                rec.cells.emplace_back();
            std::string& c = rec.cells[used];
            return c;
        };
        std::string* current = &cell();
        current->clear();
        bool atCellStart = true;
        bool ended = false;
        while (i < t.size() && !ended) {
            const char c = t[i];
            if (atCellStart && c == '"') {
                ++i;
                bool closed = false;
                while (i < t.size()) {
                    if (t[i] == '"') {
                        if (i + 1 < t.size() && t[i + 1] == '"') {
                            *current += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    if (t[i] == '\n' || (t[i] == '\r' && (i + 1 >= t.size() || t[i + 1] != '\n')))
                        ++m_line;
                    *current += t[i++];
                }
                if (!closed)
                    rec.openQuote = true;
                atCellStart = false;
                continue;
            }
            atCellStart = false;
            if (c == m_sep) {
                ++used;
                current = &cell();
                current->clear();
                atCellStart = true;
                ++i;
            } else if (c == '\n' || c == '\r') {
                i += (c == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ? 2 : 1;
                ++m_line;
                ended = true;
            } else {
                // Plain text up to the next separator, quote or line end in one go.
                std::size_t e = i + 1;
                while (e < t.size() && t[e] != m_sep && t[e] != '\n' && t[e] != '\r')
                    ++e;
                current->append(t.data() + i, e - i);
                i = e;
            }
        }
        rec.cells.resize(used + 1);
        m_i = i;
        return true;
    }

private:
    std::string_view m_t;
    char m_sep;
    std::size_t m_i = 0;
    int m_line = 1;
};

bool IsBlankRecord(const Record& r)
{
    if (r.openQuote)
        return false;
    for (const std::string& c : r.cells)
        if (!Trim(c).empty())
            return false;
    return true;
}

// Column positions of a header record; -1 for a column it lacks.
std::array<int, ColumnCount> HeaderColumns(const Record& r)
{
    std::array<int, ColumnCount> pos;
    pos.fill(-1);
    for (std::size_t i = 0; i < r.cells.size(); ++i) {
        const std::string name = Trim(r.cells[i]);
        for (int c = 0; c < ColumnCount; ++c)
            if (pos[std::size_t(c)] < 0 && EqualNoCase(name, ColumnNames[c]))
                pos[std::size_t(c)] = int(i);
    }
    return pos;
}

// ---------------------------------------------------------------- numbers

// A whole number of digits only (at most nine); false otherwise.
bool ParseWhole(const std::string& s, int& out)
{
    if (s.empty() || s.size() > 9)
        return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

// A decimal "123.456789" scaled by 10^decimals; exact is false when non-zero digits
// beyond those decimals were dropped. At most nine integer digits.
bool ParseScaled(const std::string& s, int decimals, int64_t& out, bool& exact)
{
    std::size_t i = 0;
    int64_t whole = 0;
    int intDigits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        if (++intDigits > 9)
            return false;
        whole = whole * 10 + (s[i++] - '0');
    }
    int64_t frac = 0;
    int fracDigits = 0;
    exact = true;
    if (i < s.size() && s[i] == '.') {
        ++i;
        const std::size_t start = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            if (fracDigits < decimals) {
                frac = frac * 10 + (s[i] - '0');
                ++fracDigits;
            } else if (s[i] != '0') {
                exact = false;
            }
            ++i;
        }
        if (i == start && intDigits == 0)
            return false;
    }
    if (intDigits == 0 && fracDigits == 0)
        return false;
    if (i != s.size())
        return false;
    for (; fracDigits < decimals; ++fracDigits)
        frac *= 10;
    int64_t scale = 1;
    for (int k = 0; k < decimals; ++k)
        scale *= 10;
    out = whole * scale + frac;
    return true;
}

// MHz text -> 10 Hz count; exact is false when digits below 10 Hz were dropped.
bool ParseMHz(const std::string& s, int64_t& count, bool& exact)
{
    return ParseScaled(s, 5, count, exact);
}

// 10 Hz count -> "146.520000".
std::string MHzText(int64_t count)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld.%05lld0", static_cast<long long>(count / 100000),
                  static_cast<long long>(count % 100000));
    return buf;
}

bool InBand(int64_t v, const BandLimits& lim) { return v >= lim.Lower && v <= lim.Upper; }


// ---------------------------------------------------------------- tones

// Tenths of Hz of the CTCSS labels.
int CtcssTenths(const char* label)
{
    int64_t v = 0;
    bool exact = true;
    ParseScaled(label, 1, v, exact);
    return int(v);
}

// "88.5" (blank: the default) -> ToneIndex 1..50, 0 when the radio has no such tone.
ToneIndex CtcssIndex(const std::string& cell)
{
    const std::string s = cell.empty() ? std::string(DefaultCtcss) : cell;
    int64_t tenths = 0;
    bool exact = true;
    if (!ParseScaled(s, 1, tenths, exact) || !exact)
        return 0;
    for (int i = 0; i < CtcssToneCount; ++i)
        if (CtcssTenths(CtcssToneLabels[i]) == tenths)
            return i + 1;
    return 0;
}

// "023" or "23" (blank: the default) with polarity letter 'N' or 'R' -> ToneIndex
// 51..258, 0 when the radio has no such code.
ToneIndex DcsIndex(const std::string& cell, char polarity)
{
    const std::string s = cell.empty() ? std::string(DefaultDcs) : cell;
    int code = 0;
    if (!ParseWhole(s, code) || code > 777)
        return 0;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", code);
    for (int i = 0; i < DcsCodeCount; ++i)
        if (std::strncmp(DcsNormalLabels[i] + 1, digits, 3) == 0)
            return (polarity == 'R' ? 155 : 51) + i;
    return 0;
}

bool IsCtcss(ToneIndex t) { return t >= 1 && t <= 50; }
bool IsDcs(ToneIndex t) { return t >= 51 && t <= 258; }
std::string CtcssText(ToneIndex t) { return CtcssToneLabels[t - 1]; }
std::string DcsCodeText(ToneIndex t)
{
    return std::string(t >= 155 ? DcsInvertedLabels[t - 155] + 1 : DcsNormalLabels[t - 51] + 1, 3);
}
char PolarityLetter(ToneIndex t) { return t >= 155 ? 'R' : 'N'; }

// ---------------------------------------------------------------- rows

struct Cells {
    const Record& rec;
    const std::array<int, ColumnCount>& pos;
    std::string Raw(Column c) const
    {
        const int p = pos[std::size_t(c)];
        return p >= 0 && std::size_t(p) < rec.cells.size() ? rec.cells[std::size_t(p)] : std::string();
    }
    std::string operator[](Column c) const { return Trim(Raw(c)); }
};

// The checks of one data row; on success row is filled and changes holds the changes.
// Returns LeftOutEnd on success, else the reason it is left out (detail set).
ListReason CheckRow(const Cells& cells, const BandLimits& lim, ListRow& row,
                    std::vector<ListNote>& changes, std::string& detail)
{
    auto fail = [&](ListReason r, const std::string& d) {
        detail = d;
        return r;
    };
    const std::string location = cells[ColLocation];
    bool allBlank = true;
    for (Column c : CarriedColumns)
        if (!cells[c].empty())
            allBlank = false;
    if (allBlank) {
        row.empty = true;
        return ListReason::LeftOutEnd;
    }

    // Receive frequency: not clamped; outside the band the row is left out.
    const std::string freq = cells[ColFrequency];
    int64_t rx = 0;
    bool exact = true;
    if (!ParseMHz(freq, rx, exact))
        return fail(ListReason::BadFrequency, freq);
    if (!InBand(rx, lim))
        return fail(ListReason::FreqOutOfBand, freq);
    if (InBandHole(rx, lim))
        return fail(ListReason::FreqInGap, freq);
    const int32_t rxSnapped = SnapToGrid(int32_t(rx), lim);
    if (!InBand(rxSnapped, lim) || InBandHole(rxSnapped, lim))
        return fail(ListReason::FreqOutOfBand, freq);
    if (rxSnapped != rx || !exact)
        changes.push_back({row.line, location, ListReason::FreqSnapped, MHzText(rxSnapped)});
    row.rxCount = rxSnapped;

    // Transmit frequency.
    const std::string duplex = cells[ColDuplex], offsetCell = cells[ColOffset];
    int64_t offset = 0;
    bool offsetExact = true;
    const bool split = EqualNoCase(duplex, "split");
    if (!offsetCell.empty() && !ParseMHz(offsetCell, offset, offsetExact))
        return fail(ListReason::BadOffset, offsetCell);
    if (split && offsetCell.empty())
        return fail(ListReason::BadOffset, offsetCell);
    int64_t tx = rxSnapped;
    if (duplex.empty()) {
        tx = rxSnapped;
    } else if (duplex == "+" || duplex == "-") {
        // The offset is stored as given, as the TxOffset field always is.
        tx = duplex == "+" ? rxSnapped + offset : rxSnapped - offset;
        if (!InBand(tx, lim) || InBandHole(tx, lim))
            return fail(ListReason::TxOutOfBand, MHzText(std::max<int64_t>(tx, 0)));
        if (!offsetExact)
            changes.push_back({row.line, location, ListReason::TxSnapped, MHzText(tx)});
    } else if (split) {
        // As a typed transmit frequency: on the grid, then direction and offset derived.
        if (!InBand(offset, lim) || InBandHole(offset, lim))
            return fail(ListReason::TxOutOfBand, offsetCell);
        tx = SnapToGrid(int32_t(offset), lim);
        if (!InBand(tx, lim) || InBandHole(tx, lim))
            return fail(ListReason::TxOutOfBand, offsetCell);
        if (tx != offset || !offsetExact)
            changes.push_back({row.line, location, ListReason::TxSnapped, MHzText(tx)});
    } else if (EqualNoCase(duplex, "off")) {
        tx = -1;
    } else {
        return fail(ListReason::BadDuplex, duplex);
    }
    row.txCount = int32_t(tx);

    // Tones: transmit side first.
    const std::string polarity = cells[ColDtcsPolarity];
    std::string pol = polarity.empty() ? std::string(DefaultPolarity) : polarity;
    for (char& c : pol)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    if (pol.size() != 2 || (pol[0] != 'N' && pol[0] != 'R') || (pol[1] != 'N' && pol[1] != 'R'))
        return fail(ListReason::BadPolarity, polarity);
    enum Side { None, Ctcss, Dcs };
    auto sideOf = [](const std::string& s, Side& out) {
        if (s.empty()) out = None;
        else if (EqualNoCase(s, "Tone")) out = Ctcss;
        else if (EqualNoCase(s, "DTCS")) out = Dcs;
        else return false;
        return true;
    };
    const std::string toneMode = cells[ColTone];
    Side txSide = None, rxSide = None;
    Column txCtcss = ColRTone, rxCtcss = ColCTone, txDcs = ColDtcsCode, rxDcs = ColDtcsCode;
    if (toneMode.empty()) {
    } else if (EqualNoCase(toneMode, "Tone")) {
        txSide = Ctcss;
    } else if (EqualNoCase(toneMode, "TSQL")) {
        txSide = rxSide = Ctcss;
        txCtcss = ColCTone;
    } else if (EqualNoCase(toneMode, "DTCS")) {
        txSide = rxSide = Dcs;
    } else if (EqualNoCase(toneMode, "Cross")) {
        const std::string cross = cells[ColCrossMode].empty() ? std::string(DefaultCrossMode)
                                                              : cells[ColCrossMode];
        const std::size_t arrow = cross.find("->");
        if (arrow == std::string::npos || !sideOf(Trim(cross.substr(0, arrow)), txSide) ||
            !sideOf(Trim(cross.substr(arrow + 2)), rxSide))
            return fail(ListReason::BadCrossMode, cells[ColCrossMode]);
        rxDcs = ColRxDtcsCode;
    } else {
        return fail(ListReason::BadToneMode, toneMode);
    }
    auto tone = [&](Side side, Column ctcss, Column dcs, char letter, ToneIndex& out) {
        out = 0;
        if (side == Ctcss) {
            out = CtcssIndex(cells[ctcss]);
            if (!out)
                return fail(ListReason::BadCtcss, cells[ctcss]);
        } else if (side == Dcs) {
            out = DcsIndex(cells[dcs], letter);
            if (!out)
                return fail(ListReason::BadDcs, cells[dcs]);
        }
        return ListReason::LeftOutEnd;
    };
    ListReason r = tone(txSide, txCtcss, txDcs, pol[0], row.txTone);
    if (r != ListReason::LeftOutEnd)
        return r;
    r = tone(rxSide, rxCtcss, rxDcs, pol[1], row.rxTone);
    if (r != ListReason::LeftOutEnd)
        return r;

    const std::string mode = cells[ColMode];
    if (mode.empty() || EqualNoCase(mode, "FM"))
        row.narrow = false;
    else if (EqualNoCase(mode, "NFM"))
        row.narrow = true;
    else
        return fail(ListReason::BadMode, mode);

    const std::string skip = cells[ColSkip];
    if (skip.empty())
        row.scanAdd = true;
    else if (EqualNoCase(skip, "S") || EqualNoCase(skip, "P"))
        row.scanAdd = false;
    else
        return fail(ListReason::BadSkip, skip);

    const std::string power = cells[ColPower];
    if (power.empty() || EqualNoCase(power, "High") || EqualNoCase(power, "H")) {
        row.highPower = true;
    } else if (EqualNoCase(power, "Low") || EqualNoCase(power, "L")) {
        row.highPower = false;
    } else {
        std::string watts = power;
        if (!watts.empty() && (watts.back() == 'W' || watts.back() == 'w'))
            watts = Trim(watts.substr(0, watts.size() - 1));
        int64_t tenths = 0;
        bool ignored = true;
        if (!ParseScaled(watts, 1, tenths, ignored))
            return fail(ListReason::BadPower, power);
        row.highPower = tenths >= 20;  // 2 W and above
    }

    // The name as the name editor stores it; what it loses is reported.
    row.name = cells.Raw(ColName);
    uint8_t bytes[ChannelNameSize];
    EncodeNameChars(row.name, ChannelNameSize, bytes);
    const std::string stored = DecodeNameChars(bytes, ChannelNameSize);
    // Letters fold to capitals; every other difference is a loss. Eight characters
    // stored means the name was whole up to the cut.
    std::string upper = row.name;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    if (upper != stored) {
        if (stored.size() < ChannelNameSize)
            changes.push_back({row.line, location, ListReason::NameEnded, stored});
        if (CharCount(row.name) > ChannelNameSize)
            changes.push_back({row.line, location, ListReason::NameCut, stored});
    }
    return ListReason::LeftOutEnd;
}

// Writes a checked row into channel n.
void StoreRow(uint8_t* image, int n, const ListRow& row)
{
    if (row.empty) {
        ClearChannel(image, n);
        return;
    }
    ChannelRecord rec(image, n);
    const bool wasEmpty = rec.RxFreqEmpty();
    const std::string oldName = DecodeNameChars(ChannelNameBytes(image, n), ChannelNameSize);
    if (wasEmpty)
        std::memcpy(rec.Bytes() + ChannelRecord::FlagsAt, NewChannelOptions,
                    sizeof NewChannelOptions);
    // The counts are on the grid already: packed as they are.
    const BandLimits none{0, 0, 0, 0};
    const std::string rxText = FormatFreq(row.rxCount);
    const auto rx = FreqTextToBcd(rxText, false, none);
    std::memcpy(rec.RxFreqBytes(), rx.data(), 4);
    SetTransmitFromTexts(rec, rxText, row.txCount < 0 ? std::string() : FormatFreq(row.txCount));
    rec.SetRxTone(row.rxTone);
    rec.SetTxTone(row.txTone);
    rec.SetNarrow(row.narrow);
    rec.SetScanAdd(row.scanAdd);
    rec.SetHighPower(row.highPower);

    uint8_t* name = ChannelNameBytes(image, n);
    uint8_t bytes[ChannelNameSize];
    EncodeNameChars(row.name, ChannelNameSize, bytes);
    const std::string newName = DecodeNameChars(bytes, ChannelNameSize);
    // A name that reads as before keeps its bytes (so an export read back changes
    // nothing); an empty one is stored cleared, as a new document has it.
    if (newName != oldName) {
        if (newName.empty())
            std::memcpy(name, ClearedChannelName, ChannelNameSize);
        else
            std::memcpy(name, bytes, ChannelNameSize);
    }
}

// ---------------------------------------------------------------- texts

std::string Replace(std::string text, const std::string& mark, const std::string& value)
{
    const std::size_t at = text.find(mark);
    if (at != std::string::npos)
        text.replace(at, mark.size(), value);
    return text;
}

std::string Quoted(const std::string& cell, char sep)
{
    if (cell.find_first_of(std::string(1, sep) + "\"\r\n") == std::string::npos)
        return cell;
    std::string out = "\"";
    for (char c : cell) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace

int ChannelList::LeftOutCount() const
{
    return int(std::count_if(notes.begin(), notes.end(), [](const ListNote& n) { return n.LeftOut(); }));
}

int ChannelList::ChangedCount() const
{
    // A row may carry more than one change; count rows.
    int count = 0, lastLine = -1;
    for (const ListNote& n : notes)
        if (!n.LeftOut() && n.line != lastLine) {
            ++count;
            lastLine = n.line;
        }
    return count;
}

ChannelList ParseChannelList(std::string_view text, const BandLimits& limits,
                             ListPlacement placement)
{
    ChannelList list;
    if (text.size() > MaxChannelListBytes) {
        list.problem = ListProblem::TooLarge;
        return list;
    }
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    if (!IsUtf8Text(text)) {
        list.problem = ListProblem::NotText;
        return list;
    }
    // The separator is the one with which the first non-blank record names the
    // required columns: a comma for CSV, a tab for the clipboard's rows. Blank
    // records are skipped as they are read: a text of blank lines costs no memory.
    Record rec;
    RecordReader afterHeader(text, ',');
    std::array<int, ColumnCount> pos{};
    bool found = false;
    for (char sep : {',', '\t'}) {
        RecordReader reader(text, sep);
        bool any = false;
        while ((any = reader.Next(rec)) && IsBlankRecord(rec)) {
        }
        if (!any)
            break;
        pos = HeaderColumns(rec);
        if (pos[ColFrequency] >= 0 && (placement == ListPlacement::InOrder || pos[ColLocation] >= 0)) {
            list.separator = sep;
            afterHeader = reader;
            found = true;
            break;
        }
    }
    if (!found) {
        list.problem = ListProblem::NoHeader;
        return list;
    }
    list.problem = ListProblem::None;
    auto nextData = [&rec](RecordReader& reader) {
        while (reader.Next(rec))
            if (!IsBlankRecord(rec))
                return true;
        return false;
    };

    // A list whose smallest Location is 0 counts from 0: a first pass over the text
    // finds it, so that no record needs keeping for the second.
    if (placement == ListPlacement::ByLocation) {
        int smallest = -1;
        RecordReader reader = afterHeader;
        while (nextData(reader)) {
            int v = 0;
            if (ParseWhole(Cells{rec, pos}[ColLocation], v) && (smallest < 0 || v < smallest))
                smallest = v;
        }
        list.zeroBased = smallest == 0;
    }

    int storedLine[ChannelCount + 1] = {};
    RecordReader reader = afterHeader;
    for (int k = 0; nextData(reader); ++k) {
        list.dataRows = k + 1;
        const Cells cells{rec, pos};
        ListRow row;
        row.line = rec.line;
        row.ordinal = k;
        row.location = cells[ColLocation];
        auto leaveOut = [&](ListReason r, const std::string& d) {
            const bool named = row.channel >= 1 && row.channel <= ChannelCount;
            list.notes.push_back({row.line, row.location, r, d, named ? row.channel : 0});
        };
        if (rec.openQuote) {
            leaveOut(ListReason::OpenQuote, "");
            continue;
        }
        if (placement == ListPlacement::ByLocation) {
            int v = 0;
            if (!ParseWhole(row.location, v)) {
                leaveOut(ListReason::NoLocation, row.location);
                continue;
            }
            row.channel = list.zeroBased ? v + 1 : v;
            if (row.channel < 1 || row.channel > ChannelCount) {
                leaveOut(ListReason::LocationRange, row.location);
                continue;
            }
        }
        std::vector<ListNote> changes;
        std::string detail;
        const ListReason r = CheckRow(cells, limits, row, changes, detail);
        if (r != ListReason::LeftOutEnd) {
            leaveOut(r, detail);
            continue;
        }
        if (row.channel > 0) {
            if (storedLine[row.channel] != 0) {
                leaveOut(ListReason::LocationTwice, std::to_string(storedLine[row.channel]));
                continue;
            }
            storedLine[row.channel] = row.line;
        }
        list.notes.insert(list.notes.end(), changes.begin(), changes.end());
        list.rows.push_back(std::move(row));
    }
    return list;
}

namespace {

// Rows that turn out not to be stored after all (aimed at a locked channel, or
// beyond the last channel) leave the rows for the notes: the reason, the channel
// they named, and no longer the changes noted for them. Notes stay in line order.
struct RowLeftOut {
    std::size_t row;
    ListReason reason;
    int channel;
};
void LeaveOutRows(ChannelList& list, const std::vector<RowLeftOut>& out)
{
    if (out.empty())
        return;
    std::vector<ListRow> kept;
    kept.reserve(list.rows.size() - out.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < list.rows.size(); ++i) {
        ListRow& row = list.rows[i];
        if (next < out.size() && out[next].row == i) {
            const RowLeftOut& o = out[next++];
            const int line = row.line;
            list.notes.erase(std::remove_if(list.notes.begin(), list.notes.end(),
                                            [line](const ListNote& n) { return !n.LeftOut() && n.line == line; }),
                             list.notes.end());
            const int named = o.channel >= 1 && o.channel <= ChannelCount ? o.channel : 0;
            list.notes.push_back({line, row.location, o.reason, "", named});
            continue;
        }
        kept.push_back(std::move(row));
    }
    list.rows = std::move(kept);
    std::stable_sort(list.notes.begin(), list.notes.end(),
                     [](const ListNote& a, const ListNote& b) { return a.line < b.line; });
}

}  // namespace

ListStoreResult ApplyChannelList(uint8_t* image, ChannelList& list, ListMode mode, const ChannelLock& lock)
{
    ListStoreResult result;
    result.replace = mode == ListMode::Replace;
    if (!list.IsList())
        return result;
    // With no row to go by, Replace would only empty every channel.
    if (result.replace && list.dataRows == 0) {
        result.refused = true;
        return result;
    }
    std::vector<RowLeftOut> locked;
    for (std::size_t i = 0; i < list.rows.size(); ++i)
        if (lock.Locked(list.rows[i].channel))
            locked.push_back({i, ListReason::ChannelLocked, list.rows[i].channel});
    LeaveOutRows(list, locked);

    bool wasInUse[ChannelCount + 1] = {};
    for (int n = 1; n <= ChannelCount; ++n)
        wasInUse[n] = ChannelInUse(image, n);
    bool named[ChannelCount + 1] = {};
    for (const ListRow& row : list.rows) {
        if (row.channel < 1 || row.channel > ChannelCount)
            continue;
        StoreRow(image, row.channel, row);
        named[row.channel] = true;
        ++result.stored;
    }
    // A row left out loses nothing: its channel keeps what it held.
    for (const ListNote& note : list.notes)
        if (note.LeftOut() && note.channel >= 1 && note.channel <= ChannelCount)
            named[note.channel] = true;
    // A channel already empty stays as it is; a locked one keeps what it holds.
    if (result.replace)
        for (int n = 1; n <= ChannelCount; ++n) {
            if (named[n] || !wasInUse[n])
                continue;
            if (lock.Locked(n))
                ++result.keptLocked;
            else
                ClearChannel(image, n);
        }
    for (int n = 1; n <= ChannelCount; ++n)
        if (wasInUse[n] && !ChannelInUse(image, n))
            ++result.emptied;
    return result;
}

int PasteChannelList(uint8_t* image, ChannelList& list, int firstChannel, const ChannelLock& lock)
{
    if (!list.IsList() || firstChannel < 1 || firstChannel > ChannelCount)
        return 0;
    std::vector<RowLeftOut> out;
    for (std::size_t i = 0; i < list.rows.size(); ++i) {
        const int n = firstChannel + list.rows[i].ordinal;
        if (n > ChannelCount)
            out.push_back({i, ListReason::NoChannelLeft, 0});
        else if (lock.Locked(n))
            out.push_back({i, ListReason::ChannelLocked, n});
    }
    LeaveOutRows(list, out);
    int count = 0;
    for (const ListRow& row : list.rows) {
        StoreRow(image, firstChannel + row.ordinal, row);
        ++count;
    }
    return count;
}

std::vector<int> ChannelsInUse(const uint8_t* image)
{
    std::vector<int> out;
    for (int n = 1; n <= ChannelCount; ++n)
        if (ChannelInUse(image, n))
            out.push_back(n);
    return out;
}

std::string WriteChannelList(const uint8_t* image, const std::vector<int>& channels, char separator)
{
    const char* eol = separator == ',' ? "\r\n" : "\n";
    std::string out;
    out.reserve(96 * (channels.size() + 1));
    auto line = [&](const std::array<std::string, ColumnCount>& cells) {
        for (int c = 0; c < ColumnCount; ++c) {
            if (c)
                out += separator;
            out += Quoted(cells[std::size_t(c)], separator);
        }
        out += eol;
    };
    std::array<std::string, ColumnCount> cells;
    for (int c = 0; c < ColumnCount; ++c)
        cells[std::size_t(c)] = ColumnNames[c];
    line(cells);

    uint8_t* bytes = const_cast<uint8_t*>(image);  // read only
    for (int n : channels) {
        if (n < 1 || n > ChannelCount)
            continue;
        cells.fill(std::string());
        cells[ColLocation] = std::to_string(n);
        const ChannelRecord rec(bytes, n);
        if (rec.RxFreqEmpty()) {
            line(cells);
            continue;
        }
        cells[ColName] = DecodeNameChars(ChannelNameBytes(image, n), ChannelNameSize);
        const int32_t rx = ParseFreqText(rec.RxFreqText());
        cells[ColFrequency] = MHzText(rx);
        cells[ColOffset] = MHzText(0);
        if (rec.NoTransmit()) {
            cells[ColDuplex] = "off";
        } else {
            const int32_t tx = ParseFreqText(TransmitFreqText(rec));
            if (tx != rx) {
                cells[ColDuplex] = tx > rx ? "+" : "-";
                cells[ColOffset] = MHzText(tx > rx ? tx - rx : rx - tx);
            }
        }

        // The simplest mode that carries the pair of tones.
        const ToneIndex t = rec.TxTone(), r = rec.RxTone();
        cells[ColRTone] = cells[ColCTone] = DefaultCtcss;
        cells[ColDtcsCode] = cells[ColRxDtcsCode] = DefaultDcs;
        cells[ColDtcsPolarity] = DefaultPolarity;
        cells[ColCrossMode] = DefaultCrossMode;
        if (t == 0 && r == 0) {
        } else if (IsCtcss(t) && r == 0) {
            cells[ColTone] = "Tone";
            cells[ColRTone] = CtcssText(t);
        } else if (IsCtcss(t) && t == r) {
            cells[ColTone] = "TSQL";
            cells[ColRTone] = cells[ColCTone] = CtcssText(t);
        } else if (IsDcs(t) && IsDcs(r) && DcsCodeText(t) == DcsCodeText(r)) {
            cells[ColTone] = "DTCS";
            cells[ColDtcsCode] = cells[ColRxDtcsCode] = DcsCodeText(t);
            cells[ColDtcsPolarity] = std::string{PolarityLetter(t), PolarityLetter(r)};
        } else {
            cells[ColTone] = "Cross";
            std::string cross;
            if (IsCtcss(t)) {
                cross = "Tone";
                cells[ColRTone] = CtcssText(t);
            } else if (IsDcs(t)) {
                cross = "DTCS";
                cells[ColDtcsCode] = DcsCodeText(t);
            }
            cross += "->";
            if (IsCtcss(r)) {
                cross += "Tone";
                cells[ColCTone] = CtcssText(r);
            } else if (IsDcs(r)) {
                cross += "DTCS";
                cells[ColRxDtcsCode] = DcsCodeText(r);
            }
            cells[ColCrossMode] = cross;
            cells[ColDtcsPolarity] = std::string{IsDcs(t) ? PolarityLetter(t) : 'N',
                                                 IsDcs(r) ? PolarityLetter(r) : 'N'};
        }
        cells[ColMode] = rec.Narrow() ? "NFM" : "FM";
        cells[ColTStep] = "5.00";
        cells[ColSkip] = rec.ScanAdd() ? "" : "S";
        cells[ColPower] = rec.HighPower() ? "High" : "Low";
        line(cells);
    }
    return out;
}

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
    }
    return {};
}

std::string ListNoteText(const ListNote& note)
{
    std::string at = Replace(GetLangText("IDS_LIST_NOTE_AT"), "%1", std::to_string(note.line));
    at = Replace(at, "%2", note.location);
    std::string text = at + " " +
                       GetLangText(note.LeftOut() ? "IDS_LIST_LEFT_OUT" : "IDS_LIST_CHANGED") +
                       " " + ListReasonText(note.reason);
    if (note.reason == ListReason::LocationTwice)
        text += " " + note.detail;
    else if (!note.detail.empty() || note.reason == ListReason::NameCut ||
             note.reason == ListReason::NameEnded)
        text += " \"" + note.detail + "\"";
    return text;
}

std::vector<std::string> ListReportLines(const ChannelList& list)
{
    std::vector<std::string> lines;
    if (!list.IsList()) {
        lines.push_back(ListProblemText(list.problem));
        return lines;
    }
    if (list.zeroBased)
        lines.push_back(GetLangText("IDS_LIST_ZERO_BASED"));
    for (const ListNote& n : list.notes)
        lines.push_back(ListNoteText(n));
    return lines;
}

std::string ListSummaryText(const ChannelList& list, int stored)
{
    std::string s = Replace(GetLangText("IDS_LIST_SUMMARY"), "%1", std::to_string(stored));
    s = Replace(s, "%2", std::to_string(list.LeftOutCount()));
    return Replace(s, "%3", std::to_string(list.ChangedCount()));
}

std::string ListSummaryText(const ChannelList& list, const ListStoreResult& result)
{
    std::string s = ListSummaryText(list, result.stored);
    if (result.replace || result.emptied > 0)
        s += " " + Replace(GetLangText("IDS_LIST_EMPTIED"), "%1", std::to_string(result.emptied));
    if (result.keptLocked > 0)
        s += " " + Replace(GetLangText("IDS_LIST_KEPT_LOCKED"), "%1", std::to_string(result.keptLocked));
    return s;
}

std::string ListRefusedText() { return GetLangText("IDS_LIST_NO_ROWS_REPLACE"); }

std::string ListProblemText(ListProblem problem)
{
    switch (problem) {
    case ListProblem::NotText: return GetLangText("IDS_LIST_NOT_TEXT");
    case ListProblem::NoHeader: return GetLangText("IDS_LIST_NO_HEADER");
    case ListProblem::TooLarge: return GetLangText("IDS_LIST_TOO_LARGE");
    case ListProblem::None: break;
    }
    return {};
}

}  // namespace varo
