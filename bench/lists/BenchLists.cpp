// Time of a channel-list export and import of 128 channels (every tone mode, every
// Duplex): WriteChannelList, then ParseChannelList and ApplyChannelList of its text.
// Prints the best and the mean of many runs. Then the time and the peak of heap
// memory of reading a list as large as a list may be that is all blank lines but
// one row (by Location, as an import reads it, and in order, as a paste does).
// Last, qx741-cli import of a list of 10^5 rows, most of them left out, as a whole
// process against awk counting the lines of the same file (the programs beside this
// one), with the largest resident size of the process.
#include "BenchTimes.h"
#include "channels/ChannelEdit.h"
#include "image/Codecs.h"
#include "lists/ChannelList.h"
#include "support/HeapCount.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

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
        rec.SetRxFreq(Frequency::Typed(Frequency(rx).Text()).OnGrid(Band));
        const std::string r = rec.RxFreqText();
        const std::string tx =
            n % 4 == 0 ? ""
            : n % 4 == 1
                ? r
                : Frequency(int32_t(Frequency::Typed(r).Count()) + (n % 4 == 2 ? 60000 : -60000)).Text();
        SetTransmit(rec, rec.RxFreq(), tx.empty() ? -1 : int32_t(Frequency::Typed(tx).Count()));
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

namespace {

// Seconds one run of argv takes (stdout and stderr to /dev/null); -1 when it cannot run.
// maxRssKb: the largest resident size of the process, in kB.
double RunSeconds(std::vector<std::string> args, long* maxRssKb = nullptr)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto t0 = std::chrono::steady_clock::now();
    const int rc = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) return -1;
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (maxRssKb) *maxRssKb = usage.ru_maxrss;
    return seconds;
}

// The folder of this program, where qx741-cli and its files are.
std::string ProgramFolder(const char* argv0)
{
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    const std::string self = n > 0 ? std::string(buf, std::size_t(n)) : std::string(argv0);
    return self.substr(0, self.rfind('/'));
}

}  // namespace

namespace {

// qx741-cli import of 10^5 rows, nine in ten outside the band, as a whole process.
// Run first: a process started from this one counts this one's resident size as its
// own until it execs, so this one is kept small until then.
void WholeProcessImport(const char* argv0)
{
    const std::string bin = ProgramFolder(argv0);
    char dirTemplate[] = "/tmp/bench_lists.XXXXXX";
    if (const char* dir = mkdtemp(dirTemplate)) {
        const std::string file = std::string(dir) + "/big.csv", out = std::string(dir) + "/out.pgm";
        {
            std::ofstream csv(file);
            csv << "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,Mode,Power\n";
            for (int i = 1; i <= 100000; ++i)
                csv << i << ",N" << i << "," << (i % 10 == 0 ? "146.520" : "12.500") << ",,,,,,FM,High\n";
        }
        const std::string small = std::string(dir) + "/small.csv";
        std::ofstream(small) << "Location,Frequency\n1,146.52\n";
        struct stat st {};
        stat(file.c_str(), &st);
        // The best of eleven runs each, taken in turn: this machine's speed drifts.
        // The largest resident size, against the tool's own floor (the import of a
        // list of one row).
        double awk = 1e300, byLocation = 1e300, inOrder = 1e300;
        long rss = 0, rssInOrder = 0, floorRss = 0, r = 0;
        for (int i = 0; i < 11; ++i) {
            awk = std::min(awk, RunSeconds({"/usr/bin/awk", "-F,", "{n++} END {print n}", file}));
            byLocation = std::min(byLocation,
                                  RunSeconds({bin + "/qx741-cli", "--folder", bin, "import", file, out}, &r));
            rss = std::max(rss, r);
            inOrder = std::min(
                inOrder,
                RunSeconds({bin + "/qx741-cli", "--folder", bin, "import", file, out, "--from", "1"}, &r));
            rssInOrder = std::max(rssInOrder, r);
            RunSeconds({bin + "/qx741-cli", "--folder", bin, "import", small, out}, &r);
            floorRss = std::max(floorRss, r);
        }
        const double text = double(st.st_size) / 1024.0;
        std::printf("list of 100000 rows (%.0f kB), 90%% left out: awk counts its lines in %.1f ms;\n", text,
                    awk * 1000);
        std::printf(
            "  qx741-cli import by Location %.1f ms (%.1f x awk), in list order %.1f ms (%.1f x awk)\n",
            byLocation * 1000, byLocation / awk, inOrder * 1000, inOrder / awk);
        std::printf("  target: at most 50 ms as a whole process\n");
        std::printf(
            "  largest resident size: by Location %ld kB (%.1f x the text), in list order %ld kB (%.1f x);\n"
            "  the tool's own floor (a list of one row) %ld kB: above it %.1f x and %.1f x the text\n",
            rss, double(rss) / text, rssInOrder, double(rssInOrder) / text, floorRss,
            double(rss - floorRss) / text, double(rssInOrder - floorRss) / text);
        std::printf("  target: at most 4 x the text\n");
        std::remove(file.c_str());
        std::remove(small.c_str());
        std::remove(out.c_str());
        rmdir(dir);
    }
}

}  // namespace

int main(int, char** argv)
{
    WholeProcessImport(argv[0]);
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
                        b.what, big.size(),
                        placement == ListPlacement::ByLocation ? "by Location" : "in order",
                        Micros(t1 - t0) / 1000.0, double(peak.Held()) / 1e3,
                        double(peak.Held()) / double(big.size()), list.rows.size());
        }
    }
    std::printf("  target: heap peak within a small multiple of the text\n");

    return sink == 0 ? 1 : 0;
}
