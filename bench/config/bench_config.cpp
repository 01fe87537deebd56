// Time of language lookups as a page reload makes them: 1000 GetLangText and
// 1000 LoadOptionList calls within one turn (no look at the disk), and the cost of
// the check each new turn makes, for a file old enough to be trusted by its
// timestamps and for one just written (whose bytes are compared again at each
// turn until it is a few seconds old).
#include "config/Lang.h"
#include "config/Profile.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace varo;

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

void Measure(const char* label)
{
    const std::vector<std::string> keys = {"IDS_ON",   "IDS_OFF",    "IDS_HIGH", "IDS_LOW",
                                           "IDS_WIDE", "IDS_NARROW", "IDS_ADD",  "Menu_File_New"};
    const std::vector<std::string> lists = {"ScanType", "SideKey1Short", "Step", "TxDtr", "TestData"};
    // Warm up: the first read parses the file.
    auto c0 = Clock::now();
    GetLangText("IDS_ON");
    auto c1 = Clock::now();

    size_t sink = 0;
    const uint64_t before = ProfileDiskChecks();
    auto t0 = Clock::now();
    for (int i = 0; i < 1000; ++i)
        sink += GetLangText(keys[size_t(i) % keys.size()]).size();
    auto t1 = Clock::now();
    for (int i = 0; i < 1000; ++i)
        sink += LoadOptionList(lists[size_t(i) % lists.size()]).size();
    auto t2 = Clock::now();
    const uint64_t checks = ProfileDiskChecks();
    const int turns = 100;
    for (int i = 0; i < turns; ++i) {
        NoticeFileChanges();
        sink += GetLangText("IDS_ON").size();
    }
    auto t3 = Clock::now();
    std::printf("%s\n", label);
    std::printf("  first lookup (parse)        %9.1f us\n", Micros(c1 - c0));
    std::printf("  1000 x GetLangText          %9.1f us  (%.2f us each)\n", Micros(t1 - t0),
                Micros(t1 - t0) / 1000);
    std::printf("  1000 x LoadOptionList       %9.1f us  (%.2f us each; lists of 3-195 entries)\n",
                Micros(t2 - t1), Micros(t2 - t1) / 1000);
    std::printf("  disk checks in those 2000 lookups: %llu\n", (unsigned long long)(checks - before));
    std::printf("  a new turn (check and one lookup) %9.1f us each (%d turns, %llu checks)\n",
                Micros(t3 - t2) / turns, turns, (unsigned long long)(ProfileDiskChecks() - checks));
    if (sink == 0) std::printf("(no texts)\n");
}

bool Copy(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    return bool(in) && bool(out);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string res = argc > 1 ? argv[1] : VARO_RES_DIR;
    char tmpl[] = "/tmp/bench-config-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const std::string folder = tmpl;
    SetProgramFolder(folder);
    g_languagePath = folder + "/english.lang";
    if (!Copy(res + "/english.lang", g_languagePath)) {
        std::fprintf(stderr, "%s/english.lang: cannot copy\n", res.c_str());
        return 1;
    }
    Measure("english.lang, just written (bytes compared at each turn's check):");

    const timespec old[2] = {{946684800, 0}, {946684800, 0}};
    utimensat(AT_FDCWD, g_languagePath.c_str(), old, 0);
    // Let the status-change time age beyond the racy window.
    std::printf("(waiting 3.5 s for the file to age)\n");
    usleep(3500000);
    NoticeFileChanges();
    Measure("english.lang, settled (one stat at each turn's check):");

    unlink(g_languagePath.c_str());
    rmdir(folder.c_str());
    return 0;
}
