#include "lists/ChannelList.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "channels/ChannelEdit.h"
#include "channels/ChannelTexts.h"
#include "image/Codecs.h"
#include "lists/ChannelListColumns.h"
#include "lists/ChannelListRow.h"
#include "lists/CsvReader.h"

namespace varo {

namespace {

std::string Quoted(const std::string& cell, char sep)
{
    if (cell.find_first_of(std::string(1, sep) + "\"\r\n") == std::string::npos) return cell;
    std::string out = "\"";
    for (char c : cell) {
        if (c == '"') out += '"';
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
// the last channel, or at 128 in a list counting from 0) leave the rows for the
// notes: the reason, the channel they named, and no longer the changes noted for
// them. Notes stay in line order.
struct RowLeftOut {
    std::size_t row;
    ListReason reason;
    int channel;
    std::string detail;
};
void LeaveOutRows(ChannelList& list, const std::vector<RowLeftOut>& out)
{
    if (out.empty()) return;
    std::vector<int> lines;  // ascending: rows are in text order
    ListNotes added;
    for (const RowLeftOut& o : out) {
        const ListRow& row = list.rows[o.row];
        lines.push_back(row.line);
        const int named = o.channel >= 1 && o.channel <= ChannelCount ? o.channel : 0;
        added.push_back({row.line, o.reason, named, row.location, o.detail});
    }
    std::vector<ListRow> kept;
    for (std::size_t i = 0, next = 0; i < list.rows.size(); ++i) {
        if (next < out.size() && out[next].row == i)
            ++next;
        else
            kept.push_back(std::move(list.rows[i]));
    }
    list.rows = std::move(kept);
    ListNotes notes;
    for (ListNote& n : list.notes)
        if (n.LeftOut() || !std::binary_search(lines.begin(), lines.end(), n.line))
            notes.push_back(std::move(n));
    list.notes.clear();
    std::merge(std::make_move_iterator(notes.begin()), std::make_move_iterator(notes.end()),
               std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()),
               std::back_inserter(list.notes),
               [](const ListNote& a, const ListNote& b) { return a.line < b.line; });
}

ChannelList Refused(ListProblem problem)
{
    ChannelList list;
    list.problem = problem;
    return list;
}

bool IsCommentRecord(const CsvRecord& rec)
{
    return !rec.cells.empty() && !rec.cells[0].empty() && rec.cells[0][0] == '#';
}

}  // namespace

ChannelList ParseChannelList(std::string_view text, const BandLimits& limits, ListPlacement placement)
{
    if (text.size() > MaxChannelListBytes) return Refused(ListProblem::TooLarge);
    if (!CsvReader(text).IsText()) return Refused(ListProblem::NotText);
    // The separator is the one with which the first non-blank record names the
    // required columns: a comma for CSV, a semicolon for the CSV of spreadsheets where
    // the comma is the decimal mark, a tab for the clipboard's rows.
    ChannelList list;
    CsvRecord rec;
    CsvReader reader(text);
    ListColumnPositions pos{};
    bool found = false;
    for (char sep : {',', ';', '\t'}) {
        reader = CsvReader(text, sep);
        bool any = false;
        // Lines before the header that begin with "#" say what the list is (as the
        // stock lists do): no record of it.
        while ((any = reader.Next(rec)) && (rec.IsBlank() || IsCommentRecord(rec))) {}
        if (!any) break;
        pos = HeaderColumns(rec);
        if (pos[ColFrequency] >= 0 && (placement == ListPlacement::InOrder || pos[ColLocation] >= 0)) {
            list.separator = sep;
            found = true;
            break;
        }
    }
    if (!found) return Refused(ListProblem::NoHeader);
    list.problem = ListProblem::None;

    // A list whose smallest Location is 0 counts from 0, which is known only at its
    // end: until then a row is named by its Location v and kept as channel v + 1.
    // Only Location 0 and 128 read differently in the two countings, and a Location 0
    // makes the list count from 0; so afterwards the channels of a list counting from
    // 1 move down by one, and in a list counting from 0 the rows of Location 128 are
    // left out as beyond the last channel.
    const bool byLocation = placement == ListPlacement::ByLocation;
    bool sawZero = false;
    std::vector<int> linesAt128;
    int storedLine[ChannelCount + 2] = {};
    for (int k = 0; reader.Next(rec);) {
        if (rec.IsBlank()) continue;
        list.dataRows = ++k;
        if (list.separator == ';') PointDecimalCommas(rec, pos);
        const ListCells cells{rec, pos};
        const std::string location(cells[ColLocation]);
        auto leaveOut = [&](ListReason r, std::string_view detail, int channel) {
            list.notes.push_back({rec.line, r, channel, location, std::string(detail)});
        };
        // In order a Location names nothing.
        int v = -1;
        const bool whole = byLocation && ParseWhole(location, v);
        sawZero = sawZero || (whole && v == 0);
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
            if (v == ChannelCount) linesAt128.push_back(rec.line);
        }
        ListRow row;
        row.line = rec.line;
        row.ordinal = k - 1;
        row.channel = channel;
        row.location = location;
        std::string detail;
        const std::size_t changesAt = list.notes.size();
        // In order, a row after the 128th that can be stored finds no channel however
        // the rows are placed (from which channel, around which locks): it is checked
        // only for what could leave it out, and noted so at once.
        const bool placeable = byLocation || list.rows.size() < std::size_t(ChannelCount);
        const ListReason r = CheckListRow(cells, limits, row, list.notes, detail, placeable);
        if (r != ListReason::LeftOutEnd || !placeable) {
            list.notes.resize(changesAt);
            if (r != ListReason::LeftOutEnd)
                leaveOut(r, detail, channel);
            else
                leaveOut(ListReason::NoChannelLeft, "", 0);
            continue;
        }
        if (channel > 0) {
            if (storedLine[channel] != 0) {
                list.notes.resize(changesAt);
                leaveOut(ListReason::LocationTwice, std::to_string(storedLine[channel]), channel);
                continue;
            }
            storedLine[channel] = row.line;
        }
        list.rows.push_back(std::move(row));
    }
    if (!byLocation) return list;

    list.zeroBased = sawZero;
    if (!list.zeroBased) {
        for (ListRow& row : list.rows)
            --row.channel;
        for (ListNote& note : list.notes)
            if (note.channel > 0) --note.channel;
    } else if (!linesAt128.empty()) {
        // Beyond the last channel after all: a row left out keeps its one note, with
        // that reason; a row stored leaves the rows as rows left out after reading do.
        auto at128 = [&linesAt128](int line) {
            return std::binary_search(linesAt128.begin(), linesAt128.end(), line);
        };
        for (ListNote& note : list.notes)
            if (note.LeftOut() && at128(note.line)) {
                note.reason = ListReason::LocationRange;
                note.detail = note.location;
                note.channel = 0;
            }
        std::vector<RowLeftOut> out;
        for (std::size_t i = 0; i < list.rows.size(); ++i)
            if (at128(list.rows[i].line))
                out.push_back({i, ListReason::LocationRange, 0, list.rows[i].location});
        LeaveOutRows(list, out);
    }
    return list;
}

ListStoreResult ApplyChannelList(uint8_t* image, ChannelList& list, ListMode mode, const ChannelLocks& lock)
{
    ListStoreResult result;
    result.replace = mode == ListMode::Replace;
    if (!list.IsList()) return result;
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
        if (row.channel < 1 || row.channel > ChannelCount) continue;
        StoreListRow(image, row.channel, row);
        named[row.channel] = true;
        ++result.stored;
    }
    // A row left out loses nothing: its channel keeps what it held.
    for (const ListNote& note : list.notes)
        if (note.LeftOut() && note.channel >= 1 && note.channel <= ChannelCount) named[note.channel] = true;
    // A channel already empty stays as it is; a locked one keeps what it holds.
    if (result.replace)
        for (int n = 1; n <= ChannelCount; ++n) {
            if (named[n] || !wasInUse[n]) continue;
            if (lock.ChannelLocked(n))
                ++result.keptLocked;
            else
                ClearChannel(image, n);
        }
    for (int n = 1; n <= ChannelCount; ++n)
        if (wasInUse[n] && !ChannelInUse(image, n)) ++result.emptied;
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
    if (!list.IsList() || firstChannel < 1 || firstChannel > ChannelCount) return 0;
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
        if (ChannelInUse(image, n)) out.push_back(n);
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
            if (c) out += separator;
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
        if (n < 1 || n > ChannelCount) continue;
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
            cells[ColDtcsPolarity] =
                std::string{IsDcs(t) ? PolarityLetter(t) : 'N', IsDcs(r) ? PolarityLetter(r) : 'N'};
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
