// Feeds arbitrary bytes to the channel-list reader, by Location and in order, over a
// single-band and a dual-band radio. Nothing may crash or read out of bounds; a text
// that is not a list stores nothing; storing a list touches only the channel records
// and names; and what is stored exports to a list that reads back whole and
// exports again byte for byte. Read one record at a time, the text gives the
// records it gives whole.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "channels/ChannelEdit.h"
#include "image/Codecs.h"
#include "lists/ChannelList.h"
#include "lists/ChannelListReport.h"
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
        if ((i >= first && i < end) || (i >= names && i < namesEnd)) continue;
        if (a[size_t(i)] != b[size_t(i)]) return false;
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
    if (!ok) std::abort();
}

// Read one at a time, the records are those of the whole text, and a record that is
// not blank has a cell that is not.
void CheckOneAtATime(std::string_view text)
{
    for (char sep : {',', ';', '\t'}) {
        const std::vector<CsvRecord> whole = CsvReader(text).Records(sep);
        CsvReader reader(text, sep);
        CsvRecord rec;
        std::size_t i = 0;
        while (reader.Next(rec)) {
            Check(i < whole.size() && rec.line == whole[i].line && rec.openQuote == whole[i].openQuote &&
                  rec.cells == whole[i].cells && !rec.cells.empty());
            Check(i == 0 || rec.line > whole[i - 1].line);
            ++i;
        }
        Check(i == whole.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckOneAtATime(text);
    for (const BandLimits& lim : Limits) {
        const std::vector<uint8_t> base = BaseImage(lim);
        for (ListPlacement placement : {ListPlacement::ByLocation, ListPlacement::InOrder}) {
            ChannelList list = ParseChannelList(text, lim, placement);
            Check(ListReportLines(list).size() == ListReport(list).size());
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
                const ListStoreResult kept =
                    ApplyChannelList(img.data(), locked, mode, ChannelLocks{true, false});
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
