/*
 * Turns the text of a channel list into checked rows and notes, stores those rows into a memory
 * image, and writes channels back out as text. ParseChannelList touches no image: it finds the
 * separator and header, then sends data rows through CheckListRow, so a faulty row costs only
 * itself. ApplyChannelList places rows by the channel their Location named, PasteChannelList by
 * their ordinal from a first channel, and both return how many rows they stored. The notes matter
 * after parsing too: a Replace reads them to spare channels whose rows were left out.
 */
#include "image/ChannelList.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "image/ChannelEdit.h"
#include "image/ChannelListColumns.h"
#include "image/ChannelListRow.h"
#include "image/ChannelTexts.h"
#include "image/Codecs.h"
#include "image/CsvReader.h"

namespace varo {

namespace {

std::string Quoted(const std::string& cell, char sep)
{
    // Only a cell holding the separator, a quote or a line break is wrapped; inner quotes are
    // doubled, so a"b becomes "a""b".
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
    // Counting rows this way needs the notes of one row to stand next to each other, which parsing
    // ensures by appending them together and PasteChannelList keeps by its stable sort.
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
    const CsvReader csv(text);
    if (!csv.IsText()) {
        list.problem = ListProblem::NotText;
        return list;
    }
    // The separator is the one with which the first non-blank record names the
    // required columns: a comma for CSV, a tab for the clipboard's rows.
    std::vector<CsvRecord> records;
    std::size_t header = 0;
    ListColumnPositions pos{};
    bool found = false;
    for (char sep : {',', '\t'}) {
        records = csv.Records(sep);
        header = 0;
        while (header < records.size() && records[header].IsBlank())
            ++header;
        if (header == records.size())
            break;
        pos = HeaderColumns(records[header]);
        if (pos[ColFrequency] >= 0 && (placement == ListPlacement::InOrder || pos[ColLocation] >= 0)) {
            list.separator = sep;
            found = true;
            break;
        }
    }
    if (!found) {
        list.problem = ListProblem::NoHeader;
        return list;
    }
    list.problem = ListProblem::None;

    // These pointers reach into records, which still holds the split by the accepted separator and
    // must not change from here on.
    std::vector<const CsvRecord*> data;
    for (std::size_t i = header + 1; i < records.size(); ++i)
        if (!records[i].IsBlank())
            data.push_back(&records[i]);
    list.dataRows = int(data.size());

    // A list whose smallest Location is 0 counts from 0.
    if (placement == ListPlacement::ByLocation) {
        int smallest = -1;
        for (const CsvRecord* r : data) {
            int v = 0;
            // Locations that are not numbers are passed over here and get their note below. With
            // 0, 1 and 5 the smallest is 0, so they become channels 1, 2 and 6.
            if (ParseWhole(ListCells{*r, pos}[ColLocation], v) && (smallest < 0 || v < smallest))
                smallest = v;
        }
        list.zeroBased = smallest == 0;
    }

    // Indexed by channel number; 0 means no row has taken that channel yet.
    int storedLine[ChannelCount + 1] = {};
    for (std::size_t k = 0; k < data.size(); ++k) {
        const CsvRecord& rec = *data[k];
        const ListCells cells{rec, pos};
        ListRow row;
        row.line = rec.line;
        // The ordinal counts left-out rows as well, so a paste keeps their gaps: with the second
        // of three rows left out, a paste at channel 10 fills 10 and 12.
        row.ordinal = int(k);
        row.location = cells[ColLocation];
        auto leaveOut = [&](ListReason r, const std::string& d) {
            // A channel number goes into the note only when it is in range; ApplyChannelList uses
            // it to keep that channel in a Replace.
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
        // Changes are held back until the row is accepted, so a row left out here reports its one
        // reason and no changes.
        std::vector<ListNote> changes;
        std::string detail;
        const ListReason r = CheckListRow(cells, limits, row, changes, detail);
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

int ApplyChannelList(uint8_t* image, const ChannelList& list, ListMode mode)
{
    if (!list.IsList())
        return 0;
    bool named[ChannelCount + 1] = {};
    int count = 0;
    for (const ListRow& row : list.rows) {
        // A row that names no channel is neither stored nor counted here.
        if (row.channel < 1 || row.channel > ChannelCount)
            continue;
        StoreListRow(image, row.channel, row);
        named[row.channel] = true;
        ++count;
    }
    // A row left out loses nothing: its channel keeps what it held.
    for (const ListNote& note : list.notes)
        if (note.LeftOut() && note.channel >= 1 && note.channel <= ChannelCount)
            named[note.channel] = true;
    // A channel already empty stays as it is.
    if (mode == ListMode::Replace)
        for (int n = 1; n <= ChannelCount; ++n)
            if (!named[n] && !ChannelRecord(image, n).RxFreqEmpty())
                ClearChannel(image, n);
    return count;
}

int PasteChannelList(uint8_t* image, ChannelList& list, int firstChannel, int lastChannel)
{
    lastChannel = std::min(lastChannel, int(ChannelCount));
    if (!list.IsList() || firstChannel < 1 || firstChannel > lastChannel)
        return 0;
    int count = 0;
    for (const ListRow& row : list.rows) {
        // With firstChannel 10 and lastChannel 12, ordinals 0 to 2 are stored and ordinal 3 gets a
        // NoChannelLeft note.
        const int n = firstChannel + row.ordinal;
        if (n > lastChannel) {
            list.notes.push_back({row.line, row.location, ListReason::NoChannelLeft, ""});
            continue;
        }
        StoreListRow(image, n, row);
        ++count;
    }
    // The new notes were appended at the end; sorting puts them back among the others by line, and
    // stability keeps the order within one row.
    std::stable_sort(list.notes.begin(), list.notes.end(),
                     [](const ListNote& a, const ListNote& b) { return a.line < b.line; });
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
        // Cleared for every channel so that no cell carries over from the previous one; an empty
        // channel writes its Location alone.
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
            if (tx != rx) {
                cells[ColDuplex] = tx > rx ? "+" : "-";
                // The offset is written without a sign, which Duplex carries: receive 145.6 and
                // transmit 145.0 MHz give "-" and 0.6 MHz.
                cells[ColOffset] = MHzText(tx > rx ? tx - rx : rx - tx);
            }
        }

        // The simplest mode that carries the pair of tones.
        const ToneIndex t = rec.TxTone(), r = rec.RxTone();
        // Tone columns the chosen mode does not use keep these defaults; the branches below
        // overwrite only what they need.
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
            // Equal codes are enough here: the two polarities may differ, as the polarity cell
            // carries one letter for each side, transmit first.
            cells[ColTone] = "DTCS";
            cells[ColDtcsCode] = cells[ColRxDtcsCode] = DcsCodeText(t);
            cells[ColDtcsPolarity] = std::string{PolarityLetter(t), PolarityLetter(r)};
        } else {
            cells[ColTone] = "Cross";
            // Each side is named apart, and a side without a tone leaves its half empty: DCS on
            // transmit alone gives "DTCS->", CTCSS on receive alone "->Tone".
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
