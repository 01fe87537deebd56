// The channel table as the user arranges the view: sorted by a heading, filtered,
// with columns hidden and moved, and many channels edited at once. What is checked
// is which channel a gesture changed (the bytes of the image), that the view itself
// changes no byte and no undo step, and what is kept across a restart.
#include "app/MainFrame.h"
#include "app/VaroApp.h"
#include "app/VaroView.h"
#include "channels/ChannelCommit.h"
#include "channels/ChannelEdit.h"
#include "channels/ChannelTexts.h"
#include "common/CommandIds.h"
#include "common/Relabel.h"
#include "config/Lang.h"
#include "config/Profile.h"
#include "dialogs/BulkEditDlg.h"
#include "dialogs/ChannelListReportDlg.h"
#include "dialogs/ListImportDlg.h"
#include "document/VaroDoc.h"
#include "image/Codecs.h"
#include "image/MemoryImage.h"
#include "lists/ChannelList.h"
#include "pages/ChannelFilterModel.h"
#include "pages/ChannelPage.h"
#include "pages/ChannelTable.h"
#include "pages/FilterBar.h"
#include "pages/FmPage.h"
#include "pages/FmTable.h"
#include "support/AppFixture.h"
#include "support/GridClicks.h"
#include "support/QtTestMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <cstring>
#include <memory>

using namespace varo;

namespace {

using C = CChannelPage;

// Channel n: receive frequency in MHz as text, receive tone and name.
struct Channel {
    int n;
    const char* freq;
    int tone;
    const char* name;
};

// Five channels whose orders by frequency, tone and name all differ from channel order.
const Channel Fixture[] = {
    {1, "146.00000", 3, "DELTA"},   {2, "145.00000", 1, "ECHO"},  {3, "147.00000", 5, "ALPHA"},
    {4, "144.50000", 2, "CHARLIE"}, {5, "145.50000", 4, "BRAVO"},
};

}  // namespace

class TableViewTest : public QObject {
    Q_OBJECT
    std::unique_ptr<AppFixture> m_fx;

    CVaroApp& App() { return *m_fx->app; }
    CMainFrame* Frame() { return App().MainFrame(); }
    CChannelPage* Page() { return App().View()->ChannelPage(); }
    ChannelTable* Table() { return Page()->Table(); }
    uint8_t* Image() { return App().m_doc.Image(); }
    QString Cell(int n, int col) { return Page()->Model()->CellText(n, col); }

    void Fill()
    {
        CVaroDoc& doc = App().m_doc;
        for (const Channel& c : Fixture) {
            CommitRxFreq(doc.Image(), c.n, c.freq, doc.Limits());
            doc.Record(c.n).SetRxTone(c.tone);
            EncodeNameChars(c.name, ChannelNameSize, ChannelNameBytes(doc.Image(), c.n));
        }
        doc.SetModifiedFlag(false);
        doc.ClearHistory();
        doc.UpdateAllViews();
    }
    bool Start()
    {
        m_fx->app = StartApp(m_fx->folder);
        if (!m_fx->app) return false;
        QApplication::setActiveWindow(Frame());
        Frame()->activateWindow();
        if (!QTest::qWaitForWindowActive(Frame())) return false;
        App().View()->Tabs()->setCurrentIndex(0);
        Table()->setFocus();
        return true;
    }
    void Restart()
    {
        m_fx->app.reset();
        QVERIFY(Start());
    }
    void ClickHeading(int col)
    {
        QHeaderView* h = Table()->horizontalHeader();
        Table()->ScrollToCell(1, col);
        const QPoint at(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    void ClickCorner()
    {
        auto* corner = Table()->findChild<QAbstractButton*>();
        QVERIFY(corner);
        QTest::mouseClick(corner, Qt::LeftButton);
    }
    void ClickNumber(int n, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Table()->ScrollToCell(n, C::ColRxFreq);
        QHeaderView* h = Table()->verticalHeader();
        const QModelIndex row = Table()->ViewIndex(n, 0);
        QVERIFY(row.isValid());
        const QPoint at(h->width() / 2,
                        h->sectionViewportPosition(row.row()) + h->sectionSize(row.row()) / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, mods, at);
    }
    void ClickCell(int n, int col)
    {
        Table()->ScrollToCell(n, col);
        QTest::mouseClick(Table()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          Table()->CellRect(n, col).center());
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* w = QApplication::focusWidget();
        QTest::keyClick(w ? w : Table(), key, mods);
    }
    // Types into the open editor (its text selected) and presses Enter.
    void Type(const QString& text)
    {
        QWidget* w = QApplication::focusWidget();
        QVERIFY(w);
        QTest::keyClick(w, Qt::Key_Backspace);
        QTest::keyClicks(w, text);
        QTest::keyClick(w, Qt::Key_Return);
    }
    void Trigger(int id)
    {
        QAction* a = Frame()->Action(id);
        QVERIFY(a);
        Frame()->UpdateChannelItems();
        a->trigger();
    }
    // Channels of the rows shown, top to bottom, as far as those in use go.
    std::vector<int> ShownInUse()
    {
        std::vector<int> out;
        for (int n : Table()->ShownChannels())
            if (ChannelInUse(Image(), n)) out.push_back(n);
        return out;
    }
    QByteArray Bytes() { return QByteArray(reinterpret_cast<const char*>(Image()), ImageSize); }
    // The heading's context menu: checks col's entry (or the restore entry, col -1).
    void UseHeadingMenu(int col)
    {
        bool done = false;
        QTimer::singleShot(50, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            const QString want = col >= 0 ? Page()->Model()->Heading(col) : LangText("IDS_COLUMNS_RESTORE");
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && a->text() == want) {
                    done = true;
                    a->trigger();
                }
            menu->close();
        });
        QHeaderView* h = Table()->horizontalHeader();
        emit h->customContextMenuRequested(QPoint(h->sectionViewportPosition(0) + 5, h->height() / 2));
        QVERIFY(done);
    }

private slots:
    void init()
    {
        m_fx = std::make_unique<AppFixture>(AppFixture::Later{});
        m_fx->folder.WriteSettings();
        QVERIFY(Start());
        Fill();
    }
    void cleanup() { m_fx.reset(); }

    // A heading click sorts the rows shown, again descending; the number heading
    // and Esc return to channel order. No byte changes and no step is recorded.
    void headingClicksSortOnlyTheView()
    {
        const QByteArray before = Bytes();
        ClickHeading(C::ColName);
        QCOMPARE(Table()->SortColumn(), int(C::ColName));
        QCOMPARE(Table()->horizontalHeader()->sortIndicatorSection(), int(C::ColName));
        QCOMPARE(ShownInUse(), (std::vector<int>{3, 5, 4, 1, 2}));
        // The row numbers are the channels' own.
        QCOMPARE(Table()->model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("3"));
        ClickHeading(C::ColName);
        QCOMPARE(Table()->SortOrder(), Qt::DescendingOrder);
        QCOMPARE(Table()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(ShownInUse(), (std::vector<int>{2, 1, 4, 5, 3}));
        // Empty channels stay at the bottom either way.
        QCOMPARE(Table()->ShownChannels().front(), 2);
        QVERIFY(!ChannelInUse(Image(), Table()->ShownChannels().back()));
        ClickCorner();
        QVERIFY(!Table()->IsSorted());
        QCOMPARE(Table()->ShownChannels().front(), 1);
        ClickHeading(C::ColRxFreq);
        QCOMPARE(ShownInUse(), (std::vector<int>{4, 2, 5, 1, 3}));
        ClickHeading(C::ColRxTone);
        QCOMPARE(ShownInUse(), (std::vector<int>{2, 4, 1, 5, 3}));
        Table()->setFocus();
        Key(Qt::Key_Escape);
        QVERIFY(!Table()->IsSorted());
        QCOMPARE(Table()->ShownChannels(), [] {
            std::vector<int> all;
            for (int n = 1; n <= ChannelCount; ++n)
                all.push_back(n);
            return all;
        }());
        QCOMPARE(Bytes(), before);
        QVERIFY(!App().m_doc.IsModified());
        QVERIFY(!App().m_doc.CanUndo());
    }

    // Sorted by name, the top row is channel 3: a cell edited there changes channel 3
    // only, and undo puts it back; the rows stay where they were while editing.
    void sortThenEditThenUndo()
    {
        ClickHeading(C::ColName);
        QCOMPARE(Table()->ShownChannels().front(), 3);
        const QByteArray before = Bytes();
        // The top row, in the frequency column.
        QTest::mouseClick(Table()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          Table()->visualRect(Table()->model()->index(0, C::ColRxFreq)).center());
        QVERIFY(Table()->IsEditorActive());
        Type(QStringLiteral("144.000"));
        QCOMPARE(Cell(3, C::ColRxFreq), QStringLiteral("144.00000"));
        for (int n : {1, 2, 4, 5})
            QCOMPARE(Cell(n, C::ColRxFreq), QString::fromLatin1(Fixture[n - 1].freq));
        QCOMPARE(Table()->ShownChannels().front(), 3);
        // The second row shown: channel 5 (BRAVO).
        QCOMPARE(Table()->ShownChannels()[1], 5);
        ClickCell(5, C::ColName);
        Type(QStringLiteral("BETA"));
        QCOMPARE(Cell(5, C::ColName), QStringLiteral("BETA"));
        Trigger(ID_EDIT_UNDO);
        Trigger(ID_EDIT_UNDO);
        QCOMPARE(Bytes(), before);
        QVERIFY(Table()->IsSorted());
    }

    // Edit > Sort by the Sorted Column renumbers the channels as the view shows
    // them, one step, the locked channels kept; the view is then in channel order.
    void sortByTheSortedColumnRenumbersTheChannels()
    {
        // Channel 100 in use and locked.
        CVaroDoc& doc = App().m_doc;
        CommitRxFreq(doc.Image(), 100, "144.00000", doc.Limits());
        doc.ClearHistory();
        ProfileWriteString("setup", "channel", "0", g_settingsPath);
        const QByteArray before = Bytes();
        QByteArray locked(reinterpret_cast<const char*>(Image() + RecordSize * 100), RecordSize);
        ClickHeading(C::ColRxFreq);
        ClickHeading(C::ColRxFreq);  // descending
        Table()->setFocus();
        Trigger(ID_EDIT_SORT_BY_COLUMN);
        QVERIFY(!Table()->IsSorted());
        const char* const expected[] = {"147.00000", "146.00000", "145.50000", "145.00000", "144.50000"};
        for (int n = 1; n <= 5; ++n)
            QCOMPARE(Cell(n, C::ColRxFreq), QString::fromLatin1(expected[n - 1]));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(Image() + RecordSize * 100), RecordSize), locked);
        QVERIFY(Frame()->StatusMessage().contains(QStringLiteral("100-128")));
        QCOMPARE(Cell(1, C::ColName), QStringLiteral("ALPHA"));
        Trigger(ID_EDIT_UNDO);
        QCOMPARE(Bytes(), before);
        QVERIFY(!App().m_doc.CanUndo());
    }

    // Row commands that shift channels by number wait for channel order; the others
    // take the channels shown.
    void rowCommandsWhileSorted()
    {
        ClickHeading(C::ColName);
        ClickNumber(5);
        QVERIFY(!Page()->CanRun(ID_EDIT_MOVE_UP));
        QVERIFY(!Page()->CanRun(ID_EDIT_INSERT_CHANNEL));
        QVERIFY(Page()->CanRun(ID_EDIT_CLEAR));
        // The second row shown (BRAVO, channel 5) and the third (CHARLIE, channel 4).
        ClickNumber(4, Qt::ShiftModifier);
        QCOMPARE(Table()->SelectedChannels(), (std::vector<int>{4, 5}));
        Key(Qt::Key_Delete);
        QVERIFY(!ChannelInUse(Image(), 4) && !ChannelInUse(Image(), 5));
        for (int n : {1, 2, 3})
            QVERIFY(ChannelInUse(Image(), n));
        Key(Qt::Key_Escape);
        ClickNumber(2);
        QVERIFY(Page()->CanRun(ID_EDIT_MOVE_UP));
    }

    // Ctrl+F filters by name, frequency or tone; the count says how many; a paste at
    // a row shown stores into that channel and the ones after it; Esc clears.
    void filterThenPaste()
    {
        // Channel 4 (CHARLIE) on the clipboard.
        ClickNumber(4);
        Key(Qt::Key_Insert, Qt::ControlModifier);
        Key(Qt::Key_F, Qt::ControlModifier);
        FilterBar* bar = Page()->FilterField();
        QVERIFY(bar->isVisible());
        QTRY_VERIFY(bar->Field()->hasFocus());
        QTest::keyClicks(bar->Field(), QStringLiteral("a"));  // ALPHA, BRAVO, CHARLIE, DELTA
        QCOMPARE(Table()->ShownChannels(), (std::vector<int>{1, 3, 4, 5}));
        QCOMPARE(bar->CountText(), LangText("IDS_FILTER_COUNT").arg(4).arg(128));
        bar->Field()->selectAll();
        QTest::keyClicks(bar->Field(), QStringLiteral("145.5"));  // a frequency
        QCOMPARE(Table()->ShownChannels(), (std::vector<int>{5}));
        bar->Field()->selectAll();
        QTest::keyClicks(bar->Field(), QStringLiteral("echo"));
        QCOMPARE(Table()->ShownChannels(), (std::vector<int>{2}));
        // Move and insert wait; paste goes to the channel shown.
        ClickNumber(2);
        QVERIFY(!Page()->CanRun(ID_EDIT_MOVE_DOWN));
        QVERIFY(!Page()->CanRun(ID_EDIT_INSERT_CHANNEL));
        const QByteArray channel3 = Bytes().mid(RecordSize * 3, RecordSize);
        Key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Cell(2, C::ColName), QStringLiteral("CHARLIE"));
        QCOMPARE(Bytes().mid(RecordSize * 2, RecordSize), Bytes().mid(RecordSize * 4, RecordSize));
        QCOMPARE(Bytes().mid(RecordSize * 3, RecordSize), channel3);
        // Channel 2 no longer holds "echo": the rows are filtered again.
        QCOMPARE(Table()->ShownChannels(), std::vector<int>{});
        QCOMPARE(bar->CountText(), LangText("IDS_FILTER_COUNT").arg(0).arg(128));
        bar->Field()->setFocus();
        QTest::keyClick(bar->Field(), Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
        QCOMPARE(int(Table()->ShownChannels().size()), int(ChannelCount));
        QTRY_VERIFY(Table()->hasFocus());
        Trigger(ID_EDIT_UNDO);
        QCOMPARE(Cell(2, C::ColName), QStringLiteral("ECHO"));
    }

    // Ctrl+G asks for a number and focuses that channel; one the text filter hides
    // clears the filter, an empty one hidden by View > Hide Empty Channels is said.
    void goToChannel()
    {
        ModalWatch<QInputDialog> answer([](QInputDialog* d) {
            auto* box = d->findChild<QSpinBox*>();
            box->selectAll();
            QTest::keyClicks(box, QStringLiteral("77"));
            QTest::keyClick(box, Qt::Key_Return);
        });
        Key(Qt::Key_G, Qt::ControlModifier);
        QVERIFY(answer.Seen());
        QCOMPARE(Table()->CurrentChannel(), 77);
        Page()->FilterField()->Open();
        QTest::keyClicks(Page()->FilterField()->Field(), QStringLiteral("ALPHA"));
        Page()->GoToChannel(2);
        QVERIFY(!Page()->FilterField()->isVisible());
        QCOMPARE(Table()->CurrentChannel(), 2);
        Trigger(ID_VIEW_HIDE_EMPTY);
        Page()->GoToChannel(50);
        QCOMPARE(Frame()->StatusMessage(), LangText("IDS_GOTO_CHANNEL_HIDDEN").arg(50));
        QCOMPARE(Table()->CurrentChannel(), 2);
    }

    // View > Hide Empty Channels hides the channels not in use, and is kept.
    void hideEmptyChannelsIsKept()
    {
        QAction* hide = Frame()->Action(ID_VIEW_HIDE_EMPTY);
        QVERIFY(hide->isCheckable() && !hide->isChecked());
        hide->trigger();
        QCOMPARE(Table()->ShownChannels(), (std::vector<int>{1, 2, 3, 4, 5}));
        QCOMPARE(Page()->CountText(), LangText("IDS_FILTER_COUNT").arg(5).arg(5));
        // A deleted channel goes from view at once.
        ClickNumber(3);
        Key(Qt::Key_Delete);
        QCOMPARE(Table()->ShownChannels(), (std::vector<int>{1, 2, 4, 5}));
        Restart();
        QVERIFY(Frame()->Action(ID_VIEW_HIDE_EMPTY)->isChecked());
        QCOMPARE(Table()->ShownChannels(), ChannelsInUse(Image()));  // those of a new document
        Frame()->Action(ID_VIEW_HIDE_EMPTY)->trigger();
        QCOMPARE(int(Table()->ShownChannels().size()), int(ChannelCount));
        Restart();
        QVERIFY(!Frame()->Action(ID_VIEW_HIDE_EMPTY)->isChecked());
    }

    // Columns hidden from the headings' menu and moved by a drag of a heading are
    // kept across a restart, the printout follows them, the last column fills the
    // width, and "All Columns in Their Own Order" restores them.
    void hideMoveAndRestoreColumnsAcrossARestart()
    {
        UseHeadingMenu(C::ColBcl);
        QVERIFY(Table()->isColumnHidden(C::ColBcl));
        const int fullWidth = Table()->TotalColumnWidth();
        // The transmit frequency's heading dragged onto the first heading.
        QHeaderView* h = Table()->horizontalHeader();
        Table()->horizontalScrollBar()->setValue(0);
        const int from = h->sectionViewportPosition(C::ColTxFreq) + h->sectionSize(C::ColTxFreq) / 2;
        const int y = h->height() / 2;
        QTest::mousePress(h->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(from, y));
        for (int x = from; x > 2; x -= 10)
            QTest::mouseMove(h->viewport(), QPoint(x, y));
        QTest::mouseMove(h->viewport(), QPoint(2, y));
        QTest::mouseRelease(h->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(2, y));
        QVERIFY(!Table()->IsSorted());  // a drag is no click
        QCOMPARE(Table()->ColumnOrder().front(), int(C::ColTxFreq));
        QVERIFY(h->stretchLastSection());
        Restart();
        QVERIFY(Table()->isColumnHidden(C::ColBcl));
        QVERIFY(!Table()->ColumnChosen(C::ColBcl));
        QCOMPARE(Table()->ColumnOrder().front(), int(C::ColTxFreq));
        QCOMPARE(Table()->ShownColumns().front(), int(C::ColTxFreq));
        QCOMPARE(Table()->TotalColumnWidth(), fullWidth);
        const std::vector<int> shown = Table()->ShownColumns();
        QVERIFY(std::find(shown.begin(), shown.end(), int(C::ColBcl)) == shown.end());
        UseHeadingMenu(-1);
        QVERIFY(!Table()->isColumnHidden(C::ColBcl));
        QCOMPARE(Table()->ColumnOrder().front(), int(C::ColRxFreq));
        Restart();
        QVERIFY(!Table()->isColumnHidden(C::ColBcl));
        QCOMPARE(Table()->ColumnOrder().front(), int(C::ColRxFreq));
        QCOMPARE(Table()->TotalColumnWidth(), fullWidth + Page()->Model()->ColumnWidth(C::ColBcl));
    }

    // One dialog for channels 3-6 and 99-101: the values set go into every channel in
    // use that is not locked; empty channels are skipped and counted; a transmit
    // frequency the offset pushes out of the band is stored as the table stores it,
    // and said; the whole edit is one undo step.
    void editManyChannelsAtOnce()
    {
        CVaroDoc& doc = App().m_doc;
        for (int n : {99, 100, 101})
            CommitRxFreq(doc.Image(), n, "146.00000", doc.Limits());
        // Channel 5 near the top of the band: plus 5 MHz leaves it.
        const std::string top = Frequency(doc.Limits().Upper - 100000).Text();
        CommitRxFreq(doc.Image(), 5, top, doc.Limits());
        doc.ClearHistory();
        doc.UpdateAllViews();
        ProfileWriteString("setup", "channel", "0", g_settingsPath);
        const QByteArray before = Bytes();
        // What the table would store for channel 5's transmit frequency.
        std::vector<uint8_t> copy(Image(), Image() + ImageSize);
        const std::string wanted = Frequency(doc.Limits().Upper + 400000).Text();
        const FreqCommit expected = CommitTxFreq(copy.data(), 5, wanted, doc.Limits());

        ClickNumber(3);
        ClickNumber(6, Qt::ShiftModifier);
        ClickNumber(99, Qt::ControlModifier);
        ClickNumber(100, Qt::ControlModifier | Qt::ShiftModifier);
        ClickNumber(101, Qt::ControlModifier);
        QCOMPARE(Table()->SelectedChannels(), (std::vector<int>{3, 4, 5, 6, 99, 100, 101}));
        Frame()->UpdateChannelItems();
        QCOMPARE(Frame()->Action(ID_EDIT_EDIT_CHANNELS)->text(), LangText("Menu_Edit_EditChannels").arg(7));
        ModalWatch<BulkEditDlg> fill([](BulkEditDlg* d) {
            // Power low, narrow, transmit tone 7, plus 5 MHz.
            d->FieldList(ChannelField::Power)->setCurrentIndex(1);
            d->FieldList(ChannelField::Narrow)->setCurrentIndex(2);
            d->FieldList(ChannelField::TxTone)->setCurrentIndex(1 + 7);
            d->ShiftList()->setCurrentIndex(3);
            d->OffsetEdit()->setFocus();
            QTest::keyClicks(d->OffsetEdit(), QStringLiteral("5"));
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (b->isDefault()) QTest::mouseClick(b, Qt::LeftButton);
        });
        Trigger(ID_EDIT_EDIT_CHANNELS);
        QVERIFY(fill.Seen());
        for (int n : {3, 4, 99}) {
            const ChannelRecord rec = doc.Record(n);
            QCOMPARE(rec.HighPower(), 0);
            QCOMPARE(rec.Narrow(), 1);
            QCOMPARE(int(rec.TxTone()), 7);
            QCOMPARE(U8(TransmitFreqText(rec)), Frequency(rec.RxFreq() + 500000).Text().c_str());
        }
        QCOMPARE(U8(TransmitFreqText(doc.Record(5))), U8(expected.stored));
        QVERIFY(expected.adjust != FreqAdjust::None);
        // Channel 6 empty, 100 and 101 locked: as they were.
        for (int n : {6, 100, 101})
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(Image() + RecordSize * n), RecordSize),
                     before.mid(RecordSize * n, RecordSize));
        const QString said = Frame()->StatusMessage();
        QVERIFY2(said.contains(LangText("IDS_EDIT_CHANNELS_DONE").arg(4)), qPrintable(said));
        QVERIFY2(said.contains(LangText("IDS_EDIT_CHANNELS_EMPTY").arg(1).arg(QStringLiteral("6"))),
                 qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("100-101")), qPrintable(said));
        QVERIFY2(said.contains(U8(expected.stored)), qPrintable(said));
        QVERIFY(doc.IsModified());
        Trigger(ID_EDIT_UNDO);
        QCOMPARE(Bytes(), before);
        QVERIFY(!doc.CanUndo());
    }

    // The FM list has the same filter field.
    void fmListFilter()
    {
        CFmPage* fm = App().View()->FmPage();
        App().View()->Tabs()->setCurrentIndex(3);
        for (const auto& [n, text] : {std::pair<int, const char*>{1, "88.5"}, {2, "101.1"}, {3, "98.8"}}) {
            ClickFmCell(fm->Table(), n);
            Type(QString::fromLatin1(text));
        }
        fm->Table()->setFocus();
        QTRY_VERIFY(fm->Table()->hasFocus());
        Key(Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(fm->FilterField()->Field()->hasFocus());
        const QString first = QStringLiteral("8");
        QTest::keyClicks(fm->FilterField()->Field(), first);
        int shown = 0;
        for (int n = 1; n <= 24; ++n) {
            const bool show = !fm->Table()->isRowHidden(n - 1);
            QCOMPARE(show, fm->Model()->CellText(n).contains(first));
            shown += show;
        }
        QCOMPARE(shown, 2);  // 88.5 and 98.8
        QCOMPARE(fm->FilterField()->CountText(), LangText("IDS_FILTER_COUNT").arg(shown).arg(24));
        QTest::keyClick(fm->FilterField()->Field(), Qt::Key_Escape);
        for (int n = 1; n <= 24; ++n)
            QVERIFY(!fm->Table()->isRowHidden(n - 1));
    }

    // File > Import Stock List offers the shipped lists by their names; one goes
    // through the import dialog, and the status bar says it stored receive only.
    void importStockListFromTheFileMenu()
    {
        QVERIFY(QDir(m_fx->folder.Path()).mkdir(QStringLiteral("stock")));
        for (const QString& name :
             QDir(QStringLiteral(VARO_RES_DIR "/stock")).entryList({"*.csv"}, QDir::Files))
            QVERIFY(QFile::copy(QStringLiteral(VARO_RES_DIR "/stock/") + name,
                                m_fx->folder.File("stock/" + name)));
        auto* stock = Frame()->findChild<QMenu*>(QStringLiteral("StockMenu"));
        QVERIFY(stock);
        QCOMPARE(stock->title(), LangText("Menu_File_ImportStock"));
        stock->popup(QPoint(0, 0));
        QTRY_VERIFY(stock->isVisible());
        QStringList titles;
        QAction* weather = nullptr;
        for (QAction* a : stock->actions()) {
            titles << a->text();
            if (a->text() == QStringLiteral("NOAA Weather Radio")) weather = a;
        }
        stock->hide();
        QCOMPARE(titles, (QStringList{"Amateur radio", "FRS", "International marine VHF", "MURS",
                                      "NOAA Weather Radio", "PMR446"}));
        QVERIFY(weather && weather->toolTip().contains(QStringLiteral("transmit off")));
        ModalWatch<ListImportDlg> replace(
            [](ListImportDlg* dlg) { QTest::mouseClick(dlg->ReplaceButton(), Qt::LeftButton); });
        ModalWatch<ChannelListReportDlg> report([](ChannelListReportDlg* dlg) { dlg->accept(); });
        weather->trigger();
        QVERIFY(replace.Seen());
        QCOMPARE(ChannelsInUse(Image()), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
        for (int n = 1; n <= 7; ++n) {
            QVERIFY(App().m_doc.Record(n).NoTransmit());
            QCOMPARE(Cell(n, C::ColTxFreq), QString());
        }
        QCOMPARE(Cell(1, C::ColName), QStringLiteral("WX1"));
        QCOMPARE(Frame()->StatusMessage(),
                 LangText("IDS_STOCK_IMPORTED").arg(QStringLiteral("noaa-weather")).arg(7) +
                     QStringLiteral("; ") + LangText("IDS_STOCK_RECEIVE_ONLY").arg(7));
        Trigger(ID_EDIT_UNDO);
        QCOMPARE(Cell(1, C::ColName), QStringLiteral("DELTA"));
    }
};

VARO_TEST_MAIN(TableViewTest)
#include "TableViewTest.moc"
