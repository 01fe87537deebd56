// Time of ReloadFromDocument of the four pages, what a language switch or a read
// from the radio costs. Prints the average over many runs after a warm-up.
#include "PageBench.h"
#include "config/Lang.h"
#include "document/VaroDoc.h"
#include "pages/ChannelPage.h"
#include "pages/FmPage.h"
#include "pages/FunctionPage.h"
#include "pages/VfoPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace varo;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // bench_pages [runs] [--shot FILE]: FILE receives a picture of the channel table.
    int runs = 50;
    QString shot;
    for (int i = 1; i < argc; ++i) {
        if (QString(argv[i]) == QLatin1String("--shot") && i + 1 < argc)
            shot = QString::fromLocal8Bit(argv[++i]);
        else
            runs = std::max(1, atoi(argv[i]));
    }

    PageBench bench;
    CVaroDoc& doc = bench.doc;
    // A full table: every channel in use, with tones and names.
    for (int n = 1; n <= ChannelCount; ++n) {
        ChannelRecord r(doc.Image(), n);
        r.SetRxFreq(Frequency::Typed(n % 4 ? "145.5" : "435.125").OnGrid(doc.Limits()));
        r.SetTxOffsetText("000.60000");
        r.SetOffsetDirection(1 + n % 2);
        r.SetRxTone(n % 259);
        r.SetTxTone((n * 7) % 259);
    }

    QTabWidget tabs;
    auto* channel = new CChannelPage(doc, &tabs);
    auto* function = new CFunctionPage(doc, &tabs);
    auto* vfo = new CVfoPage(doc, &tabs);
    auto* fm = new CFmPage(doc, &tabs);
    tabs.addTab(channel, "Channels");
    tabs.addTab(function, "Function");
    tabs.addTab(vfo, "VFO");
    tabs.addTab(fm, "FM");
    tabs.resize(1100, 700);
    tabs.show();
    app.processEvents();

    PageBase* pages[4] = {channel, function, vfo, fm};
    const char* names[4] = {"channel", "function", "vfo", "fm"};
    for (int w = 0; w < 5; ++w)
        for (PageBase* p : pages)
            p->ReloadFromDocument();
    double perPage[4] = {};
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < runs; ++i) {
        for (int k = 0; k < 4; ++k) {
            QElapsedTimer t;
            t.start();
            pages[k]->ReloadFromDocument();
            perPage[k] += double(t.nsecsElapsed()) / 1e6;
        }
        app.processEvents();  // the repaint a reload causes
    }
    const double all = double(total.nsecsElapsed()) / 1e6 / runs;
    if (!shot.isEmpty()) {
        tabs.setCurrentIndex(0);
        app.processEvents();
        if (!tabs.grab().save(shot)) std::fprintf(stderr, "%s: cannot be written\n", qPrintable(shot));
    }
    std::printf("ReloadFromDocument, average of %d runs after warm-up:\n", runs);
    double sum = 0;
    for (int k = 0; k < 4; ++k) {
        std::printf("  %-9s %8.3f ms\n", names[k], perPage[k] / runs);
        sum += perPage[k] / runs;
    }
    std::printf("  all four  %8.3f ms (with the repaint: %.3f ms)\n", sum, all);
    return 0;
}
