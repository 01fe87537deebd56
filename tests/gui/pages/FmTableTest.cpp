// The FM list's table on the FM page: focus movement by key, opening the editor by
// click and by Enter (typing starts nothing), Tab from an open editor, and the
// printed rows of a table.
#include "support/PagesFixture.h"
#include "support/QtTestMain.h"

#include "pages/CellEditors.h"
#include "pages/CellPainting.h"
#include "pages/FmPage.h"

#include <QHeaderView>
#include <QImage>
#include <QPainter>

using namespace varo;

// Exercises the FM list as a keyboard and mouse user meets it: moving the current channel, opening
// and leaving the cell editor, and scrolling. The page is built over an image where channel n
// holds 10 * n, that is 65.0 + n MHz, so a stored value tells which channel was touched. Key
// events go to the table while no editor is open and to the editor once it is, and the focus must
// return to the table when the editor closes. The last test needs no page data: it paints two
// table rows into an image and samples pixels.
class FmTableTest : public QObject {
    Q_OBJECT
    std::unique_ptr<PageTestEnv> m_env;
    std::unique_ptr<CFmPage> m_page;

    FmTable* Table() const { return m_page->Table(); }
    CCellFreqEdit* Editor() const { return m_page->CellEdit(); }

private slots:
    void init()
    {
        m_env = std::make_unique<PageTestEnv>();
        // The values go in before the page is built, so no reload is needed. The largest, 240 for
        // channel 24, stands for 89.0 and stays inside the valid range.
        for (int n = 1; n <= FmChannelCount; ++n)
            SetFmValue(m_env->Image(), FmChannelBase, n, 10 * n);
        m_page = std::make_unique<CFmPage>(m_env->Doc(), nullptr);
        // A small page keeps part of the 24 channels out of view, which the scrolling checks
        // depend on.
        m_page->resize(400, 300);
        QVERIFY(ShowActive(m_page.get()));
        Table()->setFocus();
        // Focus may arrive only after events are processed, so this waits for it; keys sent
        // earlier could miss the table.
        QTRY_VERIFY(Table()->hasFocus());
        Table()->SetCurrentChannel(5);
        // The frequency edit that had the focus stored its text on leaving.
        m_env->Doc().SetModifiedFlag(false);
    }
    void cleanup()
    {
        m_page.reset();
        m_env.reset();
    }

    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("channel");
        // Each row gives the key, its modifiers, the starting channel and the expected channel.
        // The enums are cast to int because QFETCH needs exactly the type the column was declared
        // with.
        QTest::newRow("down") << int(Qt::Key_Down) << 0 << 5 << 6;
        QTest::newRow("up") << int(Qt::Key_Up) << 0 << 5 << 4;
        QTest::newRow("up stops at the first") << int(Qt::Key_Up) << 0 << 1 << 1;
        QTest::newRow("down stops at the last") << int(Qt::Key_Down) << 0 << 24 << 24;
        QTest::newRow("left stays") << int(Qt::Key_Left) << 0 << 5 << 5;
        QTest::newRow("right stays") << int(Qt::Key_Right) << 0 << 5 << 5;
        QTest::newRow("home") << int(Qt::Key_Home) << 0 << 20 << 1;
        QTest::newRow("end") << int(Qt::Key_End) << 0 << 5 << 24;
        QTest::newRow("ctrl+home") << int(Qt::Key_Home) << int(Qt::ControlModifier) << 20 << 1;
        QTest::newRow("ctrl+end") << int(Qt::Key_End) << int(Qt::ControlModifier) << 5 << 24;
        QTest::newRow("tab") << int(Qt::Key_Tab) << 0 << 5 << 6;
        QTest::newRow("tab stops at the last") << int(Qt::Key_Tab) << 0 << 24 << 24;
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so the test sends that
        // pair.
        QTest::newRow("shift+tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << 5 << 4;
        QTest::newRow("shift+tab stops at the first")
            << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << 1 << 1;
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, start);
        Table()->SetCurrentChannel(start);
        // This QByteArray constructor copies the bytes, so the comparison at the end is against
        // the state before the key and not against the live image.
        const QByteArray before(reinterpret_cast<const char*>(m_env->Image()), ImageSize);
        QTest::keyClick(Table(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTEST(Table()->CurrentChannel(), "channel");
        QVERIFY(Table()->hasFocus());  // the focus never leaves the list
        QVERIFY(!Editor()->isVisible());
        // A partly visible cell is enough here; opening the editor asks for the whole cell to be
        // in view.
        QVERIFY(Table()->viewport()->rect().intersects(Table()->CellRect(Table()->CurrentChannel())));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(m_env->Image()), ImageSize), before);
    }

    void pageKeys()
    {
        Table()->SetCurrentChannel(1);
        QTest::keyClick(Table(), Qt::Key_PageDown);
        const int down = Table()->CurrentChannel();
        // The page size depends on the row height, so only a range is checked: more than one row
        // down and not past the last channel.
        QVERIFY2(down > 2 && down <= 24, qPrintable(QString::number(down)));
        QVERIFY(Table()->viewport()->rect().intersects(Table()->CellRect(down)));
        QTest::keyClick(Table(), Qt::Key_PageUp);
        QCOMPARE(Table()->CurrentChannel(), 1);
    }

    void clickOrEnterOpensTheEditorTypingDoesNot()
    {
        // The headings and typing open nothing.
        QHeaderView* numbers = Table()->verticalHeader();
        // Sections count from 0, so this is the heading of channel 4; the 5 pixels put the click
        // inside the section and off its border.
        QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {},
                          QPoint(numbers->width() / 2, numbers->sectionViewportPosition(3) + 5));
        QHeaderView* top = Table()->horizontalHeader();
        QTest::mouseClick(top->viewport(), Qt::LeftButton, {}, QPoint(20, top->height() / 2));
        QTest::keyClicks(Table(), "12a");
        QVERIFY(!Editor()->isVisible());
        QCOMPARE(FmValue(m_env->Image(), FmChannelBase, 5), 50);
        QVERIFY(!m_env->Doc().IsModified());

        // The press moves the focus cell; the release on the same cell opens the editor.
        const QPoint at = Table()->CellRect(4).center();
        // Press and release are sent separately so that the state between them can be checked; a
        // single mouseClick would hide it.
        QTest::mousePress(Table()->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(Table()->CurrentChannel(), 4);
        QVERIFY(!Editor()->isVisible());
        QTest::mouseRelease(Table()->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(Editor()->isVisible());
        QCOMPARE(Editor()->geometry(), Table()->CellRect(4));
        QCOMPARE(Editor()->text(), m_page->Model()->CellText(4));
        // The whole text is selected on opening, so the first typed character replaces the old
        // frequency.
        QCOMPARE(Editor()->selectedText(), Editor()->text());
        QTest::keyClick(Editor(), Qt::Key_Escape);
        QVERIFY(!Editor()->isVisible());
        QCOMPARE(FmValue(m_env->Image(), FmChannelBase, 4), 40);
        QVERIFY(Table()->hasFocus());

        // Enter on a channel below the visible part scrolls it into view first.
        Table()->SetCurrentChannel(24);
        QTest::keyClick(Table(), Qt::Key_Return);
        QVERIFY(Editor()->isVisible());
        QVERIFY(Table()->viewport()->rect().contains(Table()->CellRect(24)));
        QCOMPARE(Editor()->geometry(), Table()->CellRect(24));
        QTest::keyClicks(Editor(), "99.5");  // over the selected text
        QTest::keyClick(Editor(), Qt::Key_Return);
        // 99.5 is stored as 995 - 650 = 345.
        QCOMPARE(FmValue(m_env->Image(), FmChannelBase, 24), 345);
        QCOMPARE(m_page->Model()->CellText(24), QStringLiteral("99.5"));
    }

    // Tab in an open editor stores it and opens the next channel's; at the last
    // channel it only stores. Shift+Tab goes back.
    void tabFromTheEditorMovesOn()
    {
        ClickFmCell(Table(), 22);
        QVERIFY(Editor()->isVisible());
        QTest::keyClicks(Editor(), "88");
        QTest::keyClick(Editor(), Qt::Key_Tab);
        QCOMPARE(FmValue(m_env->Image(), FmChannelBase, 22), 230);
        QVERIFY(Editor()->isVisible());
        QCOMPARE(Table()->CurrentChannel(), 23);
        QCOMPARE(Editor()->geometry(), Table()->CellRect(23));
        // Nothing is selected by hand here, so the editor opened by Tab must have its text
        // selected already. Otherwise 90 would be mixed into the 88.0 that channel 23 got from
        // init (230), and the 250 expected below would not be stored.
        QTest::keyClicks(Editor(), "90");
        QTest::keyClick(Editor(), Qt::Key_Tab);
        QCOMPARE(FmValue(m_env->Image(), FmChannelBase, 23), 250);
        QTest::keyClicks(Editor(), "100");
        QTest::keyClick(Editor(), Qt::Key_Tab);
        QCOMPARE(FmValue(m_env->Image(), FmChannelBase, 24), 350);
        QVERIFY(!Editor()->isVisible());
        QCOMPARE(Table()->CurrentChannel(), 24);
        QVERIFY(Table()->hasFocus());
        // Going back, 66 is stored in channel 2 as 660 - 650 = 10, replacing 20. The 10 checked
        // last in channel 1 is its own value from init, kept by Escape.
        Table()->SetCurrentChannel(2);
        QTest::keyClick(Table(), Qt::Key_Return);
        QTest::keyClicks(Editor(), "66");
        QTest::keyClick(Editor(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(FmValue(m_env->Image(), FmChannelBase, 2), 10);
        QCOMPARE(Table()->CurrentChannel(), 1);
        QVERIFY(Editor()->isVisible());
        QTest::keyClick(Editor(), Qt::Key_Escape);
        QCOMPARE(FmValue(m_env->Image(), FmChannelBase, 1), 10);
    }

    // The printed rows of a table (the channel table prints through this routine).
    void printing()
    {
        std::vector<PrintedCell> heading, row;
        for (int c = 0; c < 4; ++c) {
            heading.push_back({50, QString("H%1").arg(c), Qt::AlignCenter});
            // The third cell gets width 0, so the row is 150 pixels wide under a heading of 4 * 50
            // = 200.
            row.push_back({c == 2 ? 0 : 50, QString("1/%1").arg(c), Qt::AlignCenter});
        }
        QImage img(220, 60, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so the white checks below need this fill.
        img.fill(Qt::white);
        {
            // The inner block ends the painter before the image is read.
            QPainter p(&img);
            PrintCellRow(p, heading, 0, 30, true, false);
            // Moves the origin below the 30-pixel heading, so the 20-pixel row covers y 30 to 49.
            p.translate(0, 30);
            PrintCellRow(p, row, 0, 20, false, false);
        }
        // Grid lines along the left edge and between the columns, nothing past the
        // table; the hidden column takes no room.
        QCOMPARE(img.pixelColor(0, 40), QColor(Qt::black));
        // A cell's right line is its last pixel column: 49 for the first cell, 149 for the last
        // cell of the row and 199 for the heading. The bottom line of the row is at 30 + 20 - 1 =
        // 49.
        QCOMPARE(img.pixelColor(49, 40), QColor(Qt::black));
        QCOMPARE(img.pixelColor(25, 49), QColor(Qt::black));
        QCOMPARE(img.pixelColor(149, 40), QColor(Qt::black));
        // x = 175 is under the heading's fourth cell but past the row's end at 150, so it stays
        // white only if the zero-width cell took no room.
        QCOMPARE(img.pixelColor(175, 40), QColor(Qt::white));
        QCOMPARE(img.pixelColor(199, 10), QColor(Qt::black));
        QCOMPARE(img.pixelColor(215, 40), QColor(Qt::white));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file,
// not in a header.
VARO_TEST_MAIN(FmTableTest)

#include "FmTableTest.moc"
