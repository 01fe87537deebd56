// Time of the channel table's bulk edits: a paste of 128 rows through the page
// (parse, store, one undo step, the table shown again) and one undo and redo of
// that step with the page refresh a view does; the view sorted by a column and
// filtered by a text over 128 channels in use. Prints averages after a warm-up.
#include "PageBench.h"
#include "common/CommandIds.h"
#include "config/Lang.h"
#include "document/VaroDoc.h"
#include "lists/ChannelList.h"
#include "pages/ChannelFilterModel.h"
#include "pages/ChannelPage.h"
#include "pages/ChannelTable.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace varo;

namespace {

template <class F>
double AverageMs(int runs, QApplication& app, F&& f)
{
    double sum = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        sum += double(t.nsecsElapsed()) / 1e6;
        app.processEvents();  // the repaint, outside the figure
    }
    return sum / runs;
}
}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 50;

    PageBench bench;
    CVaroDoc& doc = bench.doc;
    // 128 rows with offsets, tones and names, as a spreadsheet would hand them over.
    std::vector<int> all;
    for (int n = 1; n <= ChannelCount; ++n) {
        ChannelRecord r(doc.Image(), n);
        r.SetRxFreq(Frequency::Typed(n % 4 ? "145.5" : "435.125").OnGrid(doc.Limits()));
        r.SetTxOffsetText("000.60000");
        r.SetOffsetDirection(1 + n % 2);
        r.SetRxTone(n % 259);
        r.SetTxTone((n * 7) % 259);
        all.push_back(n);
    }
    const std::string rows = WriteChannelList(doc.Image(), all, '\t');
    bench.NewDocument();

    CChannelPage page(doc, nullptr);
    page.resize(1100, 700);
    page.show();
    doc.m_onUpdateAllViews = [&page] { page.ReloadFromDocument(); };
    app.processEvents();
    QApplication::clipboard()->setText(QString::fromStdString(rows));
    page.Table()->SetCurrentCell(1, CChannelPage::ColRxFreq);

    // The core alone: read and store the 128 rows.
    const double core = AverageMs(runs, app, [&] {
        ChannelList list = ParseChannelList(rows, doc.Limits(), ListPlacement::InOrder);
        uint8_t image[ImageSize];
        std::copy(doc.Image(), doc.Image() + ImageSize, image);
        PasteChannelList(image, list, 1, ChannelLocks{});
    });
    // Through the page: each paste is one step (undone after, outside the figure,
    // so that every paste changes the image).
    for (int w = 0; w < 3; ++w) {
        page.OnEditCommand(ID_EDIT_PASTE);
        doc.Undo();
    }
    double paste = 0, undo = 0, redo = 0;
    for (int i = 0; i < runs; ++i) {
        page.Table()->SetCurrentCell(1, CChannelPage::ColRxFreq);
        paste += AverageMs(1, app, [&] { page.OnEditCommand(ID_EDIT_PASTE); });
        undo += AverageMs(1, app, [&] { doc.Undo(); });
        redo += AverageMs(1, app, [&] { doc.Redo(); });
        doc.Undo();
    }
    // The view over the 128 channels the paste stored: sorted by name and by receive
    // tone, each way, and back; filtered by a text that most rows hold, and cleared.
    page.OnEditCommand(ID_EDIT_PASTE);
    ChannelTable* table = page.Table();
    const double sort = AverageMs(runs, app,
                                  [&] {
                                      table->SortByColumn(CChannelPage::ColRxTone, Qt::AscendingOrder);
                                      table->SortByColumn(CChannelPage::ColRxTone, Qt::DescendingOrder);
                                      table->SortByColumn(-1);
                                  }) /
                        3;
    const double filter = AverageMs(runs, app,
                                    [&] {
                                        table->Filter()->SetFilterText(QStringLiteral("145"));
                                        table->Filter()->SetFilterText(QString());
                                    }) /
                          2;
    std::printf("Channel table, average of %d runs after warm-up:\n", runs);
    std::printf("  parse and store 128 pasted rows (core)        %8.3f ms\n", core);
    std::printf("  paste of 128 rows on the page (one step)      %8.3f ms\n", paste / runs);
    std::printf("  undo of that step with the page refresh       %8.3f ms\n", undo / runs);
    std::printf("  redo of that step with the page refresh       %8.3f ms\n", redo / runs);
    std::printf("  the view sorted by a column (128 in use)      %8.3f ms\n", sort);
    std::printf("  the view filtered by a text (128 in use)      %8.3f ms\n", filter);
    return 0;
}
