// Time of language lookups as a page reload makes them: 1000 GetLangText and
// 1000 LoadOptionList calls with a warm per-thread cache, for a file old enough
// to be trusted by its timestamps and for one just written (whose bytes are
// compared again on every read until it is a few seconds old).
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

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void Measure(const char* label) {
    const std::vector<std::string> keys = {"IDS_ON",  "IDS_OFF", "IDS_HIGH", "IDS_LOW",
                                           "IDS_WIDE", "IDS_NARROW", "IDS_ADD", "Menu_File_New"};
    const std::vector<std::string> lists = {"ScanType", "SideKey1Short", "Step", "TxDtr",
                                            "TestData"};
    // Warm up: the first read parses the file.
    auto c0 = Clock::now();
    GetLangText("IDS_ON");
    auto c1 = Clock::now();

    size_t sink = 0;
    auto t0 = Clock::now();
    for (int i = 0; i < 1000; ++i) sink += GetLangText(keys[size_t(i) % keys.size()]).size();
    auto t1 = Clock::now();
    for (int i = 0; i < 1000; ++i) sink += LoadOptionList(lists[size_t(i) % lists.size()]).size();
    auto t2 = Clock::now();
    std::printf("%s\n", label);
    std::printf("  first lookup (parse)        %9.1f us\n", Micros(c1 - c0));
    std::printf("  1000 x GetLangText          %9.1f us  (%.2f us each)\n", Micros(t1 - t0),
                Micros(t1 - t0) / 1000);
    std::printf("  1000 x LoadOptionList       %9.1f us  (%.2f us each; lists of 3-195 entries)\n",
                Micros(t2 - t1), Micros(t2 - t1) / 1000);
    if (sink == 0) std::printf("(no texts)\n");
}

bool Copy(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    return bool(in) && bool(out);
}

}  // namespace

int main(int argc, char** argv) {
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
    Measure("english.lang, just written (bytes compared on each read):");

    const timespec old[2] = {{946684800, 0}, {946684800, 0}};
    utimensat(AT_FDCWD, g_languagePath.c_str(), old, 0);
    // Let the status-change time age beyond the racy window.
    std::printf("(waiting 3.5 s for the file to age)\n");
    usleep(3500000);
    Measure("english.lang, settled (one stat per read):");

    unlink(g_languagePath.c_str());
    rmdir(folder.c_str());
    return 0;
}
