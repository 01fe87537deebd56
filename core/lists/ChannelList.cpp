#include "lists/ChannelList.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "channels/ChannelEdit.h"
#include "lists/ChannelListColumns.h"
#include "lists/ChannelListRow.h"
#include "channels/ChannelTexts.h"
#include "image/Codecs.h"
#include "lists/CsvReader.h"

namespace varo {

namespace {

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

ListRowCounts ChannelList::RowCounts() const
{
    ListRowCounts counts;
    int lastChanged = -1;
    for (const ListNote& n : notes) {
        if (n.LeftOut()) {
            ++counts.leftOut;
        } else if (n.line != lastChanged) {
            ++counts.changed;
            lastChanged = n.line;
        }
    }
    return counts;
}

namespace {

// Rows that turn out not to be stored after all (aimed at a locked channel, beyond
// the last channel, or at 128 in a list counting from 0) leave the rows for the notes: the reason, the channel
// they named, and no longer the changes noted for them. Notes stay in line order.
struct RowLeftOut {
    std::size_t row;
    ListReason reason;
    int channel;
    std::string detail;
};
void LeaveOutRows(ChannelList& list, const std::vector<RowLeftOut>& out)
{
    if (out.empty())
        return;
    std::vector<ListNote>& notes = list.notes.Items();
    const auto old = std::ptrdiff_t(notes.size());
    std::vector<int> lines;  // ascending: rows are in text order
    lines.reserve(out.size());
    for (const RowLeftOut& o : out) {
        const ListRow& row = list.rows[o.row];
        lines.push_back(row.line);
        const int named = o.channel >= 1 && o.channel <= ChannelCount ? o.channel : 0;
        list.notes.Add(row.line, row.location, o.reason, o.detail, named);
    }
    // The rows kept close up where they are.
    std::size_t next = 0, kept = 0;
    for (std::size_t i = 0; i < list.rows.size(); ++i) {
        if (next < out.size() && out[next].row == i) {
            ++next;
            continue;
        }
        if (kept != i)
            list.rows[kept] = std::move(list.rows[i]);
        ++kept;
    }
    list.rows.resize(kept);
    // The changes noted for the rows left out go; the new notes follow the others,
    // and both, in line order, are merged where the notes are (a list of many notes
    // is not copied into fresh memory).
    const auto changed = std::remove_if(notes.begin(), notes.begin() + old, [&lines](const ListNote& n) {
        return !n.LeftOut() && std::binary_search(lines.begin(), lines.end(), n.line);
    });
    const auto mid = notes.erase(changed, notes.begin() + old);
    std::inplace_merge(notes.begin(), mid, notes.end(),
                       [](const ListNote& a, const ListNote& b) { return a.line < b.line; });
}

}  // namespace

namespace {

// What the whole text turned out to be, as far as the window read it.
ListProblem TextProblem(const CsvWindow& window)
{
    if (window.TooLarge())
        return ListProblem::TooLarge;
    if (!window.IsText())
        return ListProblem::NotText;
    return ListProblem::None;
}

ChannelList Refused(ListProblem problem)
{
    ChannelList list;
    list.problem = problem;
    return list;
}

// The list in the text that window reads (of about textSize bytes). A text that is
// too large or not text is refused as a whole, whatever its rows: as soon as that
// is known in memory, after its last piece when it is read a piece at a time.
ChannelList ParseWindow(CsvWindow& window, std::size_t textSize, const BandLimits& limits, ListPlacement placement)
{
    if (TextProblem(window) != ListProblem::None) {
        window.ReadToEnd();
        return Refused(TextProblem(window));
    }
    ChannelList list;
    // The separator is the one with which the first non-blank record names the
    // required columns: a comma for CSV, a semicolon for the CSV of spreadsheets where
    // the comma is the decimal mark, a tab for the clipboard's rows. Blank
    // records are skipped as they are read: a text of blank lines costs no memory.
    // Each separator reads from the start: the window keeps it until one is found.
    window.Pin(true);
    CsvRecord rec;
    CsvCursor afterHeader(window, ',');
    ListColumnPositions pos{};
    bool found = false;
    for (char sep : {',', ';', '\t'}) {
        CsvCursor cursor(window, sep);
        bool any = false;
        while ((any = cursor.Next(rec)) && rec.IsBlank()) {
        }
        if (!any)
            break;
        pos = HeaderColumns(rec);
        if (pos[ColFrequency] >= 0 && (placement == ListPlacement::InOrder || pos[ColLocation] >= 0)) {
            list.separator = sep;
            afterHeader = cursor;
            found = true;
            break;
        }
    }
    if (!found) {
        window.ReadToEnd();
        const ListProblem problem = TextProblem(window);
        return Refused(problem != ListProblem::None ? problem : ListProblem::NoHeader);
    }
    window.Pin(false);
    list.problem = ListProblem::None;
    // A row is read only as far as what may leave it out: by Location its Location
    // (a row beyond the last channel is left out for it alone), in list order its
    // Location and Frequency (the first check of a row that is not blank). The other
    // cells are read for a row that goes on to be checked.
    const std::size_t wanted =
        placement == ListPlacement::ByLocation
            ? std::size_t(pos[ColLocation]) + 1
            : std::size_t(std::max(pos[ColLocation], pos[ColFrequency])) + 1;
    auto nextData = [&rec, wanted](CsvCursor& cursor) {
        while (cursor.Next(rec, wanted))
            if (rec.partial || !rec.IsBlank())
                return true;
        return false;
    };

    // One pass. A list whose smallest Location is 0 counts from 0, which is known only
    // at its end: until then a row is named by its Location v and kept as channel
    // v + 1. Only Location 0 and 128 read differently in the two countings, and a
    // Location 0 makes the list count from 0; so afterwards the channels of a list
    // counting from 1 move down by one, and in a list counting from 0 the rows of
    // Location 128 are left out as beyond the last channel.
    const bool byLocation = placement == ListPlacement::ByLocation;
    const bool decimalComma = list.separator == ';';
    bool sawZero = false;
    std::vector<int> linesAt128;  // of the rows of Location 128 (few)
    int storedLine[ChannelCount + 2] = {};
    // A list of many rows left out would grow its notes (and in list order its rows)
    // many times over, each time a copy into fresh memory: once there are many, room
    // for as many more as the rest of the text is likely to give is taken at once.
    CsvCursor& cursor = afterHeader;
    // In list order the rows that find no channel become notes too (PlaceInListOrder):
    // the notes' room counts them.
    auto roomFor = [textSize, &cursor](auto& items, std::size_t counted) {
        // Looked at every 64 rows: room for what 64 rows can add is kept spare.
        constexpr std::size_t Many = 1024, Spare = 1024;
        if (counted < Many || items.capacity() - items.size() > Spare)
            return;
        const double read = double(std::max<std::size_t>(cursor.Offset(), 1));
        const double size = double(std::max(textSize, cursor.Offset()));
        const auto likely = std::size_t(double(counted) * size / read * 1.05) + Spare;
        items.reserve(std::max(likely, items.size() * 2));
    };
    for (int k = 0; nextData(cursor); ++k) {
        if ((k & 63) == 0) {
            roomFor(list.notes, list.notes.size() + (byLocation ? 0 : list.rows.size()));
            roomFor(list.rows, list.rows.size());
        }
        list.dataRows = k + 1;
        const ListCells cells(rec, pos, decimalComma);
        const std::string_view location = cells[ColLocation];
        // In order a Location names nothing.
        int v = -1;
        const bool whole = byLocation && ParseWhole(location, v);
        sawZero = sawZero || (whole && v == 0);
        auto leaveOut = [&](ListReason r, std::string_view d, int channel) {
            list.notes.Add(rec.line, location, r, d, channel);
        };
        if (rec.openQuote) {
            leaveOut(ListReason::OpenQuote, "", 0);
            continue;
        }
        int channel = 0;
        if (byLocation) {
            if (!whole) {
                leaveOut(ListReason::NoLocation, location, 0);
                continue;
            }
            if (v > ChannelCount) {
                leaveOut(ListReason::LocationRange, location, 0);
                continue;
            }
            channel = v + 1;
            if (v == ChannelCount)
                linesAt128.push_back(rec.line);
        }
        if (rec.partial) {
            // The row's check would leave it out for its receive frequency first.
            const std::string_view freq = cells[ColFrequency];
            int32_t count = 0;
            bool moved = false;
            const ListReason r = freq.empty() ? ListReason::LeftOutEnd : CheckListReceive(freq, limits, count, moved);
            if (r != ListReason::LeftOutEnd) {
                leaveOut(r, freq, channel);
                continue;
            }
            cursor.Reread(rec);
        }
        ListRow row;
        row.line = rec.line;
        row.ordinal = k;
        row.channel = channel;
        row.location.assign(cells[ColLocation]);
        std::string detail;
        const std::size_t changesAt = list.notes.size();
        // In order, a row after the 128th that can be stored finds no channel however
        // the rows are placed (from which channel, around which locks): it is checked
        // only for what could leave it out, and noted so at once.
        const bool placeable = byLocation || list.rows.size() < std::size_t(ChannelCount);
        const ListReason r = CheckListRow(cells, limits, row, list.notes, detail, placeable);
        if (r != ListReason::LeftOutEnd || !placeable) {
            list.notes.Items().resize(changesAt);
            if (r != ListReason::LeftOutEnd)
                list.notes.Add(rec.line, row.location, r, detail, row.channel);
            else
                list.notes.Add(rec.line, row.location, ListReason::NoChannelLeft);
            continue;
        }
        if (row.channel > 0) {
            if (storedLine[row.channel] != 0) {
                list.notes.Items().resize(changesAt);
                list.notes.Add(rec.line, row.location, ListReason::LocationTwice,
                               std::to_string(storedLine[row.channel]), row.channel);
                continue;
            }
            storedLine[row.channel] = row.line;
        }
        list.rows.push_back(std::move(row));
    }
    if (TextProblem(window) != ListProblem::None)
        return Refused(TextProblem(window));
    if (!byLocation)
        return list;

    list.zeroBased = sawZero;
    if (!list.zeroBased) {
        for (ListRow& row : list.rows)
            --row.channel;
        for (ListNote& note : list.notes.Items())
            if (note.channel > 0)
                --note.channel;
    } else if (!linesAt128.empty()) {
        // Beyond the last channel after all: a row left out keeps its one note, with
        // that reason; a row stored leaves the rows as rows left out after reading do.
        auto at128 = [&linesAt128](int line) {
            return std::binary_search(linesAt128.begin(), linesAt128.end(), line);
        };
        for (ListNote& note : list.notes.Items())
            if (note.LeftOut() && at128(note.line))
                list.notes.Change(note, ListReason::LocationRange, note.Location(), 0);
        std::vector<RowLeftOut> out;
        for (std::size_t i = 0; i < list.rows.size(); ++i)
            if (at128(list.rows[i].line))
                out.push_back({i, ListReason::LocationRange, 0, list.rows[i].location});
        LeaveOutRows(list, out);
    }
    return list;
}

}  // namespace

ChannelList ParseChannelList(std::string_view text, const BandLimits& limits, ListPlacement placement)
{
    CsvWindow window(text, MaxChannelListBytes);
    return ParseWindow(window, text.size(), limits, placement);
}

ChannelList ParseChannelList(const CsvRead& read, std::size_t textSize, const BandLimits& limits,
                             ListPlacement placement)
{
    // Pieces of 256 KiB, or of the whole text when it is smaller.
    const std::size_t piece = std::clamp<std::size_t>(textSize + 1, 4096, std::size_t(64) << 10);
    CsvWindow window(read, MaxChannelListBytes, piece);
    return ParseWindow(window, textSize, limits, placement);
}

ListStoreResult ApplyChannelList(uint8_t* image, ChannelList& list, ListMode mode, const ChannelLocks& lock)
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
        if (lock.ChannelLocked(list.rows[i].channel))
            locked.push_back({i, ListReason::ChannelLocked, list.rows[i].channel, ""});
    LeaveOutRows(list, locked);

    bool wasInUse[ChannelCount + 1] = {};
    for (int n = 1; n <= ChannelCount; ++n)
        wasInUse[n] = ChannelInUse(image, n);
    bool named[ChannelCount + 1] = {};
    for (const ListRow& row : list.rows) {
        if (row.channel < 1 || row.channel > ChannelCount)
            continue;
        StoreListRow(image, row.channel, row);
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
            if (lock.ChannelLocked(n))
                ++result.keptLocked;
            else
                ClearChannel(image, n);
        }
    for (int n = 1; n <= ChannelCount; ++n)
        if (wasInUse[n] && !ChannelInUse(image, n))
            ++result.emptied;
    return result;
}

void PlaceInListOrder(ChannelList& list, int firstChannel, const ChannelLocks& locks)
{
    int next = std::max(firstChannel, 1);
    std::vector<RowLeftOut> out;
    for (std::size_t i = 0; i < list.rows.size(); ++i) {
        while (next <= ChannelCount && locks.ChannelLocked(next))
            ++next;
        if (next > ChannelCount) {
            out.push_back({i, ListReason::NoChannelLeft, 0, ""});
            continue;
        }
        list.rows[i].channel = next++;
    }
    LeaveOutRows(list, out);
}

int PasteChannelList(uint8_t* image, ChannelList& list, int firstChannel, const ChannelLocks& lock)
{
    if (!list.IsList() || firstChannel < 1 || firstChannel > ChannelCount)
        return 0;
    std::vector<RowLeftOut> out;
    for (std::size_t i = 0; i < list.rows.size(); ++i) {
        const int n = firstChannel + list.rows[i].ordinal;
        if (n > ChannelCount)
            out.push_back({i, ListReason::NoChannelLeft, 0, ""});
        else if (lock.ChannelLocked(n))
            out.push_back({i, ListReason::ChannelLocked, n, ""});
    }
    LeaveOutRows(list, out);
    int count = 0;
    for (const ListRow& row : list.rows) {
        StoreListRow(image, firstChannel + row.ordinal, row);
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

namespace {
// Receive and transmit on either side of the 200 MHz line between the two bands.
bool CrossBand(int32_t rx, int32_t tx)
{
    constexpr int32_t BandLine = 20000000;
    return tx > 0 && (rx < BandLine) != (tx < BandLine);
}
}  // namespace

std::string WriteChannelList(const uint8_t* image, const std::vector<int>& channels, char separator)
{
    const char* eol = separator == ',' ? "\r\n" : "\n";
    std::string out;
    out.reserve(96 * (channels.size() + 1));
    auto line = [&](const std::array<std::string, ListColumnCount>& cells) {
        for (int c = 0; c < ListColumnCount; ++c) {
            if (c)
                out += separator;
            out += Quoted(cells[std::size_t(c)], separator);
        }
        out += eol;
    };
    std::array<std::string, ListColumnCount> cells;
    for (int c = 0; c < ListColumnCount; ++c)
        cells[std::size_t(c)] = ListColumnNames[c];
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
        const int32_t rx = rec.RxFreq();
        cells[ColFrequency] = MHzText(rx);
        cells[ColOffset] = MHzText(0);
        if (rec.NoTransmit()) {
            cells[ColDuplex] = "off";
        } else {
            // A corrupt record's transmit frequency beyond what can be held reads 0.
            const int32_t tx = ChannelTransmit(rec).count;
            if (CrossBand(rx, tx)) {
                // A pair across the two bands is a split: the offset would say nothing.
                cells[ColDuplex] = "split";
                cells[ColOffset] = MHzText(tx);
            } else if (tx != rx) {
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

}  // namespace varo
