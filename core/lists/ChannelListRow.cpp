#include "lists/ChannelListRow.h"

#include "lists/ChannelListColumns.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "channels/ChannelEdit.h"
#include "image/Codecs.h"

namespace varo {

namespace {

bool InBand(int64_t v, const BandLimits& lim)
{
    return v >= lim.Lower && v <= lim.Upper;
}

// What every column's check works on.
struct RowCheck {
    const ListCells& cells;
    const BandLimits& lim;
    ListRow& row;
    ListNotes& changes;
    std::string& detail;
    std::string location;

    ListReason Fail(ListReason r, std::string_view d)
    {
        detail.assign(d);
        return r;
    }
    void Changed(ListReason r, const std::string& d) { changes.push_back({row.line, r, 0, location, d}); }
};

constexpr ListReason Passed = ListReason::LeftOutEnd;

// Receive frequency: not clamped; outside the band the row is left out.
ListReason CheckFrequency(RowCheck& c)
{
    const std::string_view freq = c.cells[ColFrequency];
    bool moved = false;
    const ListReason r = CheckListReceive(freq, c.lim, c.row.rxCount, moved);
    if (r != Passed) return c.Fail(r, freq);
    if (moved) c.Changed(ListReason::FreqSnapped, MHzText(c.row.rxCount));
    return Passed;
}

// Transmit frequency from Duplex and Offset, against the receive frequency checked.
// Exported lists often write the Offset of a "-" row with its sign too, and leave
// something in the Offset of a row that does not use it: neither loses the row.
ListReason CheckTransmit(RowCheck& c)
{
    const std::string_view duplex = c.cells[ColDuplex];
    std::string_view offset = c.cells[ColOffset];
    const bool shifted = duplex == "+" || duplex == "-";
    if (!shifted && !EqualNoCase(duplex, "split") && !offset.empty() && !Frequency::Cell(offset)) {
        c.Changed(ListReason::ColumnIgnored,
                  std::string(ListColumnNames[ColOffset]) + " \"" + std::string(offset) + "\"");
        offset = {};
    }
    const bool signedOffset = shifted && !offset.empty() && (offset[0] == '-' || offset[0] == '+');
    if (signedOffset) offset = TrimView(offset.substr(1));
    bool moved = false;
    const ListReason r =
        CheckListTransmit(c.row.rxCount, duplex, offset, c.lim, c.row.txCount, moved, c.detail);
    if (r != Passed) {
        if (r == ListReason::BadOffset) c.detail.assign(c.cells[ColOffset]);
        return r;
    }
    if (signedOffset)
        c.Changed(ListReason::OffsetSigned, MHzText(std::abs(int64_t(c.row.txCount) - c.row.rxCount)));
    if (moved) c.Changed(ListReason::TxSnapped, MHzText(c.row.txCount));
    return Passed;
}

// Tone, CrossMode, the tone and code cells and DtcsPolarity: transmit side first.
ListReason CheckTones(RowCheck& c)
{
    const ListCells& cells = c.cells;
    enum Side { None, Ctcss, Dcs };
    auto sideOf = [](std::string_view s, Side& out) {
        if (s.empty())
            out = None;
        else if (EqualNoCase(s, "Tone"))
            out = Ctcss;
        else if (EqualNoCase(s, "DTCS"))
            out = Dcs;
        else
            return false;
        return true;
    };
    const std::string_view toneMode = cells[ColTone];
    Side txSide = None, rxSide = None;
    ListColumn txCtcss = ColRTone, rxCtcss = ColCTone, txDcs = ColDtcsCode, rxDcs = ColDtcsCode;
    if (toneMode.empty()) {
    } else if (EqualNoCase(toneMode, "Tone")) {
        txSide = Ctcss;
    } else if (EqualNoCase(toneMode, "TSQL")) {
        txSide = rxSide = Ctcss;
        txCtcss = ColCTone;
    } else if (EqualNoCase(toneMode, "DTCS")) {
        txSide = rxSide = Dcs;
    } else if (EqualNoCase(toneMode, "Cross")) {
        const std::string_view cross =
            cells[ColCrossMode].empty() ? std::string_view(DefaultCrossMode) : cells[ColCrossMode];
        const std::size_t arrow = cross.find("->");
        if (arrow == std::string_view::npos || !sideOf(TrimView(cross.substr(0, arrow)), txSide) ||
            !sideOf(TrimView(cross.substr(arrow + 2)), rxSide))
            return c.Fail(ListReason::BadCrossMode, cells[ColCrossMode]);
        rxDcs = ColRxDtcsCode;
    } else {
        return c.Fail(ListReason::BadToneMode, toneMode);
    }
    // DtcsPolarity counts only for a row that uses DTCS; elsewhere what it holds is
    // ignored, with a note when it is no polarity.
    const std::string_view polarity = cells[ColDtcsPolarity];
    std::string pol(polarity.empty() ? std::string_view(DefaultPolarity) : polarity);
    for (char& ch : pol)
        if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
    const bool polarityValid =
        pol.size() == 2 && (pol[0] == 'N' || pol[0] == 'R') && (pol[1] == 'N' || pol[1] == 'R');
    if (!polarityValid) {
        if (txSide == Dcs || rxSide == Dcs) return c.Fail(ListReason::BadPolarity, polarity);
        c.Changed(ListReason::ColumnIgnored,
                  std::string(ListColumnNames[ColDtcsPolarity]) + " \"" + std::string(polarity) + "\"");
        pol = DefaultPolarity;
    }
    bool defaultNoted = false;  // both sides of DTCS read one code column: one note
    auto tone = [&](Side side, ListColumn ctcss, ListColumn dcs, char letter, ToneIndex& out) {
        out = 0;
        if (side == Ctcss) {
            out = CtcssIndex(cells[ctcss]);
            if (!out) return c.Fail(ListReason::BadCtcss, cells[ctcss]);
        } else if (side == Dcs) {
            out = DcsIndex(cells[dcs], letter);
            if (!out) return c.Fail(ListReason::BadDcs, cells[dcs]);
            // A blank code is read as the default one: say which was stored.
            if (cells[dcs].empty() && !(defaultNoted && dcs == ColDtcsCode)) {
                c.Changed(ListReason::DcsDefaulted, ToneLabel(out, ""));
                defaultNoted = dcs == ColDtcsCode;
            }
        }
        return Passed;
    };
    const ListReason r = tone(txSide, txCtcss, txDcs, pol[0], c.row.txTone);
    if (r != Passed) return r;
    return tone(rxSide, rxCtcss, rxDcs, pol[1], c.row.rxTone);
}

ListReason CheckMode(RowCheck& c)
{
    const std::string_view mode = c.cells[ColMode];
    if (mode.empty() || EqualNoCase(mode, "FM"))
        c.row.narrow = false;
    else if (EqualNoCase(mode, "NFM"))
        c.row.narrow = true;
    else
        return c.Fail(ListReason::BadMode, mode);
    return Passed;
}

ListReason CheckSkip(RowCheck& c)
{
    const std::string_view skip = c.cells[ColSkip];
    if (skip.empty())
        c.row.scanAdd = true;
    else if (EqualNoCase(skip, "S") || EqualNoCase(skip, "P"))
        c.row.scanAdd = false;
    else
        return c.Fail(ListReason::BadSkip, skip);
    return Passed;
}

ListReason CheckPower(RowCheck& c)
{
    const std::string_view power = c.cells[ColPower];
    if (power.empty() || EqualNoCase(power, "High") || EqualNoCase(power, "H")) {
        c.row.highPower = true;
    } else if (EqualNoCase(power, "Low") || EqualNoCase(power, "L")) {
        c.row.highPower = false;
    } else {
        std::string_view watts = power;
        if (!watts.empty() && (watts.back() == 'W' || watts.back() == 'w'))
            watts = TrimView(watts.substr(0, watts.size() - 1));
        int64_t tenths = 0;
        bool ignored = true;
        if (!ParseDecimal(watts, 1, tenths, ignored)) return c.Fail(ListReason::BadPower, power);
        c.row.highPower = tenths >= 20;  // 2 W and above
    }
    return Passed;
}

// The name as the name editor stores it; what it loses is reported. Never leaves
// the row out.
ListReason CheckName(RowCheck& c)
{
    c.row.name.assign(c.cells.Raw(ColName));
    std::string stored;
    for (ListReason loss : CheckListName(c.row.name, ChannelNameSize, stored))
        c.Changed(loss, stored);
    return Passed;
}

}  // namespace

ListReason CheckListRow(const ListCells& cells, const BandLimits& limits, ListRow& row, ListNotes& changes,
                        std::string& detail, bool stored)
{
    bool allBlank = true;
    for (ListColumn col : CarriedColumns)
        if (!TrimView(cells.Raw(col)).empty()) {
            allBlank = false;
            break;
        }
    if (allBlank) {
        row.empty = true;
        return Passed;
    }
    RowCheck check{cells, limits, row, changes, detail, std::string(cells[ColLocation])};
    for (ListReason (*column)(RowCheck&) :
         {CheckFrequency, CheckTransmit, CheckTones, CheckMode, CheckSkip, CheckPower}) {
        const ListReason r = column(check);
        if (r != Passed) return r;
    }
    return stored ? CheckName(check) : Passed;
}

void StoreListRow(uint8_t* image, int n, const ListRow& row)
{
    if (row.empty) {
        ClearChannel(image, n);
        return;
    }
    StoreListFrequencies(image, n, row.rxCount, row.txCount);
    ChannelRecord rec(image, n);
    rec.SetRxTone(row.rxTone);
    rec.SetTxTone(row.txTone);
    rec.SetNarrow(row.narrow);
    rec.SetScanAdd(row.scanAdd);
    rec.SetHighPower(row.highPower);
    StoreListName(image, n, row.name);
}

ListReason CheckListReceive(std::string_view text, const BandLimits& lim, int32_t& count, bool& moved)
{
    bool exact = true;
    const std::optional<Frequency> cell = Frequency::Cell(text, &exact);
    if (!cell) return ListReason::BadFrequency;
    const int64_t rx = cell->Count();
    if (!InBand(rx, lim)) return ListReason::FreqOutOfBand;
    if (InBandHole(rx, lim)) return ListReason::FreqInGap;
    const int32_t snapped = SnapToGrid(int32_t(rx), lim);
    if (!InBand(snapped, lim) || InBandHole(snapped, lim)) return ListReason::FreqOutOfBand;
    moved = snapped != rx || !exact;
    count = snapped;
    return Passed;
}

ListReason CheckListTransmit(int32_t rxCount, std::string_view duplex, std::string_view offsetText,
                             const BandLimits& lim, int32_t& txCount, bool& moved, std::string& detail)
{
    int64_t offset = 0;
    bool offsetExact = true;
    moved = false;
    detail.assign(offsetText);
    const bool split = EqualNoCase(duplex, "split");
    if (!offsetText.empty()) {
        const std::optional<Frequency> cell = Frequency::Cell(offsetText, &offsetExact);
        if (!cell) return ListReason::BadOffset;
        offset = cell->Count();
    }
    if (split && offsetText.empty()) return ListReason::BadOffset;
    int64_t tx = rxCount;
    if (duplex.empty()) {
        tx = rxCount;
    } else if (duplex == "+" || duplex == "-") {
        // The offset is stored as given, as the TxOffset field always is.
        tx = duplex == "+" ? rxCount + offset : rxCount - offset;
        if (!InBand(tx, lim) || InBandHole(tx, lim)) {
            detail = MHzText(std::max<int64_t>(tx, 0));
            return ListReason::TxOutOfBand;
        }
        moved = !offsetExact;
    } else if (split) {
        // As a typed transmit frequency: on the grid, then direction and offset derived.
        if (!InBand(offset, lim) || InBandHole(offset, lim)) return ListReason::TxOutOfBand;
        tx = SnapToGrid(int32_t(offset), lim);
        if (!InBand(tx, lim) || InBandHole(tx, lim)) return ListReason::TxOutOfBand;
        moved = tx != offset || !offsetExact;
    } else if (EqualNoCase(duplex, "off")) {
        tx = -1;
    } else {
        detail.assign(duplex);
        return ListReason::BadDuplex;
    }
    txCount = int32_t(tx);
    detail.clear();
    return Passed;
}

std::vector<ListReason> CheckListName(const std::string& name, int size, std::string& stored)
{
    // Letters fold to capitals without a note; one note for any other change, and
    // "cut" only when it was cut.
    const FittedName fitted = FitName(name, size);
    stored = fitted.text;
    if (fitted.cut) return {ListReason::NameCut};
    if (fitted.changed) return {ListReason::NameEnded};
    return {};
}

void StoreListFrequencies(uint8_t* image, int n, int32_t rxCount, int32_t txCount)
{
    if (n < 1 || n > ChannelCount) return;
    ChannelRecord rec(image, n);
    if (rec.RxFreqEmpty()) StartChannel(rec);
    // The counts are on the grid already: packed as they are.
    rec.SetRxFreq(rxCount);
    SetTransmit(rec, rxCount, txCount);
}

void StoreListName(uint8_t* image, int n, const std::string& text)
{
    if (n < 1 || n > ChannelCount) return;
    uint8_t* name = ChannelNameBytes(image, n);
    uint8_t bytes[ChannelNameSize];
    EncodeNameChars(FitName(text, ChannelNameSize).text, ChannelNameSize, bytes);
    const std::string newName = DecodeNameChars(bytes, ChannelNameSize);
    // A name that reads as before keeps its bytes (so an export read back changes
    // nothing); an empty one is stored cleared, as a new document has it.
    if (newName != DecodeNameChars(name, ChannelNameSize)) {
        if (newName.empty())
            std::memcpy(name, ClearedChannelName, ChannelNameSize);
        else
            std::memcpy(name, bytes, ChannelNameSize);
    }
}

}  // namespace varo
