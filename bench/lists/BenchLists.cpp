// Time of a channel-list export and import of 128 channels (every tone mode, every
// Duplex): WriteChannelList, then ParseChannelList and ApplyChannelList of its text.
// Prints the best and the mean of many runs. Then the time and the peak of heap
// memory of reading a list as large as a list may be that is all blank lines but
// one row (by Location, as an import reads it, and in order, as a paste does).
#include "BenchTimes.h"
#include "image/ChannelEdit.h"
#include "image/ChannelList.h"
#include "image/Codecs.h"
#include "support/HeapCount.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace varo;

namespace {

using Clock = BenchClock;

const BandLimits Band{13600000, 51999500, 17400000, 40000000};

std::vector<uint8_t> FullImage()
{
    std::vector<uint8_t> img(ImageSize, 0xFF);
    const ToneIndex tones[] = {0, 9, 13, 51, 52, 155, 160, 30};
    for (int n = 1; n <= ChannelCount; ++n) {
        ChannelRecord rec(img.data(), n);
        std::memcpy(rec.Bytes() + ChannelRecord::FlagsAt, NewChannelOptions, 5);
        const int32_t rx = (n % 2 ? 14400000 : 43000000) + n * 2500;
        rec.SetRxFreqText(FormatFreq(rx), Band);
        const std::string r = rec.RxFreqText();
        const std::string tx = n % 4 == 0 ? "" : n % 4 == 1 ? r : FormatFreq(ParseFreqText(r) + (n % 4 == 2 ? 60000 : -60000));
        SetTransmit(rec, rec.RxFreq(), tx.empty() ? -1 : ParseFreqText(tx));
        rec.SetRxTone(tones[n % 8]);
        rec.SetTxTone(tones[(n / 8) % 8]);
        rec.SetNarrow(n % 3 == 0);
        rec.SetHighPower(n % 5 != 0);
        const std::string name = "CH" + std::to_string(n) + "-RPT";
        EncodeNameChars(name, ChannelNameSize, ChannelNameBytes(img.data(), n));
    }
    return img;
}

}  // namespace

int main()
{
    const int runs = 2000;
    const std::vector<uint8_t> image = FullImage();
    const std::vector<int> channels = ChannelsInUse(image.data());
    Figures exportTime, importTime, parseTime;
    std::string text;
    size_t sink = 0;
    for (int i = 0; i < runs; ++i) {
        auto t0 = Clock::now();
        text = WriteChannelList(image.data(), channels);
        auto t1 = Clock::now();
        exportTime.Add(Micros(t1 - t0));
        sink += text.size();
    }
    std::vector<uint8_t> target(ImageSize, 0xFF);
    int stored = 0;
    for (int i = 0; i < runs; ++i) {
        std::fill(target.begin(), target.end(), uint8_t(0xFF));
        auto t0 = Clock::now();
        ChannelList list = ParseChannelList(text, Band);
        auto t1 = Clock::now();
        stored = ApplyChannelList(target.data(), list, ListMode::Replace, ChannelLocks{}).stored;
        auto t2 = Clock::now();
        parseTime.Add(Micros(t1 - t0));
        importTime.Add(Micros(t2 - t0));
        sink += list.notes.size();
    }
    std::printf("channel list of %zu rows, %zu bytes; %d runs each\n", channels.size(), text.size(), runs);
    std::printf("  export (WriteChannelList)            best %8.1f us  mean %8.1f us\n", exportTime.best,
                exportTime.Mean());
    std::printf("  import: parse and check              best %8.1f us  mean %8.1f us\n", parseTime.best,
                parseTime.Mean());
    std::printf("  import: parse, check and store       best %8.1f us  mean %8.1f us  (%d stored)\n",
                importTime.best, importTime.Mean(), stored);
    std::printf("  target: under 5000 us each\n");

    // One row among blank lines, up to the largest text a list may be.
    const std::string row = "Location,Name,Frequency\n1,ONE,146.52\n";
    struct Blank {
        const char* what;
        const char* line;
    } blanks[] = {{"blank lines (LF)", "\n"}, {"blank rows of a spreadsheet (,,,CRLF)", ",,,\r\n"}};
    for (const Blank& b : blanks) {
        std::string big = row;
        const std::size_t lineSize = std::strlen(b.line);
        while (big.size() + lineSize <= MaxChannelListBytes)
            big += b.line;
        for (ListPlacement placement : {ListPlacement::ByLocation, ListPlacement::InOrder}) {
            const HeapPeak peak;
            auto t0 = Clock::now();
            ChannelList list = ParseChannelList(big, Band, placement);
            auto t1 = Clock::now();
            sink += list.rows.size();
            std::printf("%s, %zu bytes, read %s: %8.1f ms, heap peak %9.1f kB (%.3f x the text), %zu row\n",
                        b.what, big.size(), placement == ListPlacement::ByLocation ? "by Location" : "in order",
                        Micros(t1 - t0) / 1000.0, double(peak.Held()) / 1e3,
                        double(peak.Held()) / double(big.size()), list.rows.size());
        }
    }
    std::printf("  target: heap peak within a small multiple of the text\n");
    return sink == 0 ? 1 : 0;
}
