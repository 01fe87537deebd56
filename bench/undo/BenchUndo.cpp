// Figures of the undo history in the running program: the time of one undo and
// one redo including the reload of the pages it changed and the repaint, and the
// heap that 1000 single-field edits hold. Runs on the offscreen platform unless a
// display is given.
#include "BenchApp.h"
#include "app/MainFrame.h"
#include "app/VaroApp.h"
#include "app/VaroView.h"
#include "common/QtPrompts.h"
#include "document/UndoHistory.h"
#include "document/VaroDoc.h"
#include "image/Codecs.h"
#include "image/MemoryImage.h"
#include <QTabWidget>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <string>

using namespace varo;

namespace {
// Bytes the allocator has handed out.
std::size_t HeapInUse()
{
    return mallinfo2().uordblks;
}
}  // namespace

int main(int argc, char* argv[])
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qapp(argc, argv);
    QTemporaryDir folder;
    CVaroApp app;
    if (!StartBenchApp("bench_undo", folder, app)) return 1;
    CVaroDoc& doc = app.m_doc;

    // 1000 steps as the pages record them: a named change of one channel field,
    // of the channels in the rows shown first, so that every undo repaints a row.
    const int steps = int(UndoHistory::DefaultLimit);
    const int shownChannels = 8;
    const std::size_t heapBefore = HeapInUse();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < steps; ++i) {
        const int channel = 1 + i % shownChannels;
        UndoStep step(doc, LangStepName("IDS_STEP_CHANNEL", {FixedStepName(std::to_string(channel)),
                                                             FixedStepName("receive frequency")}));
        doc.Record(channel).SetRxFreq(
            Frequency::Typed(Frequency(doc.Limits().Lower + 500 * (i + 1)).Text()).OnGrid(doc.Limits()));
        doc.SetModifiedFlag();
    }
    const double recordUs = double(t.nsecsElapsed()) / 1e3 / steps;
    const std::size_t heapHeld = HeapInUse() - heapBefore;

    // Undo and redo as the Edit menu runs them: restore, reload the pages whose
    // bytes changed, repaint; with the channel page shown (its table repaints)
    // and with another page shown.
    const int runs = 100;
    struct Figures {
        double undoMs, reloadMs, redoMs;
    } shown[2] = {};
    for (int tab = 0; tab < 2; ++tab) {
        app.View()->Tabs()->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        qint64 reloadNs = 0;
        t.restart();
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer r;
            r.start();
            doc.Undo();
            reloadNs += r.nsecsElapsed();
            QCoreApplication::processEvents();
        }
        shown[tab].undoMs = double(t.nsecsElapsed()) / 1e6 / runs;
        shown[tab].reloadMs = double(reloadNs) / 1e6 / runs;
        t.restart();
        for (int i = 0; i < runs; ++i) {
            doc.Redo();
            QCoreApplication::processEvents();
        }
        shown[tab].redoMs = double(t.nsecsElapsed()) / 1e6 / runs;
    }

    // The history alone, without the pages.
    doc.m_onUpdateAllViews = nullptr;
    t.restart();
    for (int i = 0; i < runs; ++i)
        doc.Undo();
    const double coreUs = double(t.nsecsElapsed()) / 1e3 / runs;

    std::printf("platform:                      %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("steps held:                    %zu\n",
                doc.History().UndoCount() + doc.History().RedoCount());
    std::printf("record one step:               %.1f us\n", recordUs);
    const char* const pages[2] = {"channel page shown ", "function page shown"};
    for (int tab = 0; tab < 2; ++tab) {
        std::printf("undo of a channel edit, %s: %.2f ms (mean of %d, with the repaint; goal at most 2 ms; "
                    "restore and reload %.2f ms)\n",
                    pages[tab], shown[tab].undoMs, runs, shown[tab].reloadMs);
        std::printf("redo of a channel edit, %s: %.2f ms (goal at most 2 ms)\n", pages[tab],
                    shown[tab].redoMs);
    }
    std::printf("undo in the document only:     %.1f us\n", coreUs);
    std::printf("heap held by %d single-field edits: %.1f KB (goal at most 200 KB; the history's own count "
                "%.1f KB)\n",
                steps, double(heapHeld) / 1024, double(doc.History().MemoryBytes()) / 1024);
    return 0;
}
