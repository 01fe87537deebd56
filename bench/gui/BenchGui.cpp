// Figures of the application shell: start-up to the first shown window, one full
// RefreshAll (menus, band limits, every page reloaded), and the resident memory
// after start-up. Runs on the offscreen platform unless a display is given.
#include "BenchApp.h"
#include "common/QtPrompts.h"
#include "app/VaroApp.h"
#include "app/MainFrame.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace varo;

namespace {
long VmRssKb() {
    std::ifstream f("/proc/self/status");
    for (std::string line; std::getline(f, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}
}  // namespace

int main(int argc, char* argv[]) {
    const auto start = std::chrono::steady_clock::now();
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qapp(argc, argv);
    QTemporaryDir folder;
    CVaroApp app;
    if (!StartBenchApp("bench_gui", folder, app))
        return 1;
    const double startupMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const long rssKb = VmRssKb();

    const int runs = 20;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < runs; ++i) {
        app.RefreshAll();
        QCoreApplication::processEvents();
    }
    const double refreshMs = double(t.nsecsElapsed()) / 1e6 / runs;

    std::printf("platform:                 %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("start-up to shown window: %.1f ms (aim < 250 ms)\n", startupMs);
    std::printf("RefreshAll:               %.2f ms (mean of %d, with repaint)\n", refreshMs, runs);
    std::printf("VmRSS after start-up:     %.1f MB (aim < 60 MB)\n", rssKb / 1024.0);
    return 0;
}
