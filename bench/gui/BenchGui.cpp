// Figures of the application shell measured inside the process: start-up from
// main() to the first shown window, one full RefreshAll (menus, band limits, every
// page reloaded), the resident memory after start-up, and how often the settings
// and language files were checked against the disk at start-up, for one import of
// 128 channels and for a RefreshAll. Runs on the offscreen platform unless a display
// is given. (The start-up against a bare Qt program, from exec to the first
// painted frame under a virtual X server, is bench/startup.)
#include "BenchApp.h"
#include "app/MainFrame.h"
#include "app/VaroApp.h"
#include "app/VaroView.h"
#include "common/QtPrompts.h"
#include "config/Profile.h"
#include "dialogs/ChannelListReportDlg.h"
#include "document/DocumentChanges.h"
#include "image/Codecs.h"
#include "image/MemoryImage.h"
#include "lists/ChannelList.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QTabWidget>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>

using namespace varo;

namespace {
long VmRssKb()
{
    std::ifstream f("/proc/self/status");
    for (std::string line; std::getline(f, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}
}  // namespace

int main(int argc, char* argv[])
{
    const auto start = std::chrono::steady_clock::now();
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qapp(argc, argv);
    QTemporaryDir folder;
    CVaroApp app;
    if (!StartBenchApp("bench_gui", folder, app)) return 1;
    const double startupMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const long rssKb = VmRssKb();
    const uint64_t startupChecks = ProfileDiskChecks();

    // One import of a list of 128 channels, as File > Import runs it once the file
    // is read: parse, store in one step, show the pages anew, repaint.
    std::vector<uint8_t> source(ImageSize, 0xFF);
    for (int n = 1; n <= ChannelCount; ++n)
        ChannelRecord(source.data(), n)
            .SetRxFreq(Frequency::Typed(Frequency(app.m_doc.Limits().Lower + 2500 * n).Text())
                           .OnGrid(app.m_doc.Limits()));
    std::vector<int> all;
    for (int n = 1; n <= ChannelCount; ++n)
        all.push_back(n);
    const std::string listText = WriteChannelList(source.data(), all);
    QCoreApplication::processEvents();
    uint64_t checks = ProfileDiskChecks();
    ChannelList list = ParseChannelList(listText, app.m_doc.Limits());
    const int stored = StoreImportedList(app.m_doc, list, ListMode::Replace).stored;
    const uint64_t importChecks = ProfileDiskChecks() - checks;
    QCoreApplication::processEvents();
    checks = ProfileDiskChecks();
    app.RefreshAll();
    const uint64_t refreshChecks = ProfileDiskChecks() - checks;

    const int runs = 20;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < runs; ++i) {
        app.RefreshAll();
        QCoreApplication::processEvents();
    }
    const double refreshMs = double(t.nsecsElapsed()) / 1e6 / runs;

    // The pages not shown at start-up are built at their tab's first showing: the
    // time from the switch to the page painted.
    double firstShowMs[4] = {};
    for (int tab = 1; tab < 4; ++tab) {
        t.restart();
        app.View()->Tabs()->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        firstShowMs[tab] = double(t.nsecsElapsed()) / 1e6;
    }
    app.View()->Tabs()->setCurrentIndex(0);
    QCoreApplication::processEvents();
    t.restart();
    for (int i = 0; i < runs; ++i) {
        app.RefreshAll();
        QCoreApplication::processEvents();
    }
    const double refreshAllPagesMs = double(t.nsecsElapsed()) / 1e6 / runs;

    // A list of 10^5 rows, nine in ten outside the band, imported as File > Import
    // does once the file is read: parsed, stored, its report shown (painted, scrolled
    // to the end) and closed. The memory before, while shown and after (glibc asked
    // to give freed memory back first, as it would in time).
    std::string bigList = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,Mode,Power\n";
    for (int i = 1; i <= 100000; ++i)
        bigList += std::to_string(i) + ",N" + std::to_string(i) + "," + (i % 10 == 0 ? "146.520" : "12.500") +
                   ",,,,,,FM,High\n";
    malloc_trim(0);
    const long beforeKb = VmRssKb();
    long shownKb = 0;
    double shownMs = 0;
    {
        t.restart();
        ChannelList big = ParseChannelList(bigList, app.m_doc.Limits(), ListPlacement::InOrder);
        const ListStoreResult result = StoreImportedList(app.m_doc, big, ListMode::Merge, 1);
        std::unique_ptr<ChannelListReportDlg> dlg =
            ChannelListReportDlg::ForList(big, result, app.MainFrame());
        dlg->show();
        QCoreApplication::processEvents();
        shownMs = double(t.nsecsElapsed()) / 1e6;
        dlg->LinesView()->scrollToBottom();
        QCoreApplication::processEvents();
        shownKb = VmRssKb();
        dlg->close();
    }
    QCoreApplication::processEvents();
    malloc_trim(0);
    const long afterKb = VmRssKb();

    std::printf("platform:                 %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("start-up from main() to the shown window, inside the process: %.1f ms (aim < 250 ms;\n"
                "  against a bare Qt program from exec to the first frame: bench/startup/startup.sh)\n",
                startupMs);
    std::printf("RefreshAll:               %.2f ms (mean of %d, with repaint; the channel page built)\n",
                refreshMs, runs);
    std::printf("RefreshAll, all pages built: %.2f ms\n", refreshAllPagesMs);
    std::printf(
        "first showing of a page (built, shown, painted): function %.1f ms, VFO %.1f ms, FM %.1f ms\n",
        firstShowMs[1], firstShowMs[2], firstShowMs[3]);
    std::printf("VmRSS after start-up:     %.1f MB (aim < 60 MB)\n", rssKb / 1024.0);
    std::printf(
        "import of a list of 100000 rows (%zu bytes) with its report: shown in %.1f ms;\n"
        "  VmRSS before %.1f MB, report shown %.1f MB, report closed %.1f MB (%+.1f MB; aim within 5 MB)\n",
        bigList.size(), shownMs, beforeKb / 1024.0, shownKb / 1024.0, afterKb / 1024.0,
        (afterKb - beforeKb) / 1024.0);
    std::printf("file checks against the disk (settings and language files):\n");
    std::printf("  start-up:               %llu\n", (unsigned long long)startupChecks);
    std::printf("  one import of %d channels (parse, store, pages shown anew): %llu\n", stored,
                (unsigned long long)importChecks);
    std::printf("  one RefreshAll:         %llu (a lookup touches no file; the files are checked once\n"
                "                          per pass of the event loop)\n",
                (unsigned long long)refreshChecks);
    return 0;
}
