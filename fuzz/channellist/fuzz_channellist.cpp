// Feeds arbitrary bytes to the channel-list reader, by Location and in order, over a
// single-band and a dual-band radio. Nothing may crash or read out of bounds; a text
// that is not a list stores nothing; storing a list touches only the channel records
// and names; and what is stored exports to a list that reads back whole and
// exports again byte for byte. Read a few bytes at a time, the text gives the
// records it gives in memory.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "channels/ChannelEdit.h"
#include "lists/ChannelList.h"
#include "lists/ChannelListReport.h"
#include "image/Codecs.h"
#include "lists/CsvReader.h"

using namespace varo;

namespace {

const BandLimits Limits[] = {{13600000, 17399500, 0, 0}, {13600000, 51999500, 17400000, 40000000}};

// An image as a new document leaves it, with channel 1 in use.
std::vector<uint8_t> BaseImage(const BandLimits& lim)
{
    std::vector<uint8_t> img(ImageSize, 0xFF);
    for (int n = 1; n <= ChannelCount; ++n) {
        ChannelRecord rec(img.data(), n);
        std::memcpy(rec.Bytes() + ChannelRecord::FlagsAt, NewChannelOptions, 5);
        std::memcpy(ChannelNameBytes(img.data(), n), ClearedChannelName, ChannelNameSize);
    }
    ChannelRecord one(img.data(), 1);
    one.SetRxFreq(Frequency::Typed(Frequency(lim.Lower).Text()).OnGrid(lim));
    SetTransmit(one, one.RxFreq(), one.RxFreq());
    return img;
}

// True when only channel records 1..128 and their names differ.
bool OnlyChannelsChanged(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    const int first = FirstChannelRecord * RecordSize, end = (ChannelCount + 1) * RecordSize;
    const int names = ChannelNameBase + ChannelNameSize, namesEnd = names + ChannelCount * ChannelNameSize;
    for (int i = 0; i < ImageSize; ++i) {
        if ((i >= first && i < end) || (i >= names && i < namesEnd))
            continue;
        if (a[size_t(i)] != b[size_t(i)])
            return false;
    }
    return true;
}

// Channels 100-128 and their names are as they were.
bool LockedChannelsKept(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    for (int n = FirstLockableChannel; n <= ChannelCount; ++n) {
        if (std::memcmp(a.data() + n * RecordSize, b.data() + n * RecordSize, RecordSize) != 0 ||
            std::memcmp(ChannelNameBytes(a.data(), n), ChannelNameBytes(b.data(), n), ChannelNameSize) != 0)
            return false;
    }
    return true;
}

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// Read a few bytes at a time through a window of small pieces, the records (partly,
// then again whole) and the verdict on the text are those of the text in memory.
void CheckReadInPieces(std::string_view text)
{
    const std::size_t piece = text.empty() ? 1 : 1 + std::size_t(uint8_t(text[0]) % 16);
    for (char sep : {',', ';'}) {
        const std::vector<CsvRow> whole = CsvReader(text).Records(sep);
        std::size_t at = 0;
        CsvWindow window(
            [&](char* p, std::size_t most) {
                const std::size_t n = std::min({most, std::size_t(5), text.size() - at});
                std::memcpy(p, text.data() + at, n);
                at += n;
                return std::ptrdiff_t(n);
            },
            MaxChannelListBytes, piece);
        CsvCursor cursor(window, sep);
        CsvRecord rec;
        std::size_t i = 0;
        while (cursor.Next(rec, 2)) {
            // Read partly, the first cells (at least two, not all blank) of the record.
            Check(i < whole.size() && rec.cells.size() <= whole[i].cells.size() &&
                  std::equal(rec.cells.begin(), rec.cells.end(), whole[i].cells.begin()));
            if (rec.partial) {
                Check(rec.cells.size() >= 2 && rec.cells.size() < whole[i].cells.size() && !rec.IsBlank());
                cursor.Reread(rec);
            }
            Check(i < whole.size() && rec.line == whole[i].line && rec.openQuote == whole[i].openQuote &&
                  std::vector<std::string>(rec.cells.begin(), rec.cells.end()) == whole[i].cells);
            ++i;
        }
        Check(i == whole.size() && window.IsText() == CsvReader(text).IsText());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckReadInPieces(text);
    for (const BandLimits& lim : Limits) {
        const std::vector<uint8_t> base = BaseImage(lim);
        for (ListPlacement placement : {ListPlacement::ByLocation, ListPlacement::InOrder}) {
            ChannelList list = ParseChannelList(text, lim, placement);
            (void)ListReportLines(list);
            std::vector<uint8_t> img = base;
            if (!list.IsList()) {
                Check(list.rows.empty() && list.notes.empty());
                Check(ApplyChannelList(img.data(), list, ListMode::Replace, ChannelLocks{}).stored == 0);
                Check(PasteChannelList(img.data(), list, 1, ChannelLocks{}) == 0);
                Check(img == base);
                continue;
            }
            Check(int(list.rows.size()) + list.LeftOutCount() <= list.dataRows);
            if (placement == ListPlacement::InOrder) {
                ChannelList pasted = list;
                PasteChannelList(img.data(), pasted, 100, ChannelLocks{});
                Check(OnlyChannelsChanged(base, img));
                // Locked, nothing of channels 100-128 changes.
                img = base;
                PasteChannelList(img.data(), list, 90, ChannelLocks{true, false});
                Check(OnlyChannelsChanged(base, img) && LockedChannelsKept(base, img));
                continue;
            }
            for (ListMode mode : {ListMode::Merge, ListMode::Replace}) {
                img = base;
                ChannelList locked = list;
                const ListStoreResult kept = ApplyChannelList(img.data(), locked, mode, ChannelLocks{true, false});
                Check(LockedChannelsKept(base, img));
                Check(kept.refused == (mode == ListMode::Replace && list.dataRows == 0));
                img = base;
                ApplyChannelList(img.data(), list, mode, ChannelLocks{});
                Check(OnlyChannelsChanged(base, img));
                // What was stored reads back whole and writes the same list again.
                const std::string csv = WriteChannelList(img.data(), ChannelsInUse(img.data()));
                ChannelList again = ParseChannelList(csv, lim);
                Check(again.IsList() && again.LeftOutCount() == 0 && !again.zeroBased);
                std::vector<uint8_t> copy = base;
                if (ApplyChannelList(copy.data(), again, ListMode::Replace, ChannelLocks{}).refused)
                    continue;  // nothing in use: no row to replace with
                Check(WriteChannelList(copy.data(), ChannelsInUse(copy.data())) == csv);
            }
        }
    }
    return 0;
}
