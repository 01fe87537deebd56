// The grid on its own: focus movement, the begin-edit notification, hidden
// columns and the print operations.
#include "PagesFixture.h"
#include "support/QtTestMain.h"
#include "pages/CellPainting.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>

using namespace varo;

// Tests the grid without a page or document around it: a table of 40 rows and 4 columns in which
// row 0 is the heading and column 0 holds the row numbers. Before each test, init gives the cells
// texts of the form row/column and fixed sizes, so expected positions can be worked out by hand,
// and puts the focus on cell 5/2. Edits are observed through the BeginEdit signal, since the grid
// only announces them and the test opens no editor. The printing test uses the row routine
// directly and not the grid.
class GridTest : public QObject {
    Q_OBJECT
    std::unique_ptr<CGridCtrl> m_grid;

private slots:
    void init() {
        m_grid = std::make_unique<CGridCtrl>();
        QVERIFY(m_grid->SetRowCount(40));
        QVERIFY(m_grid->SetColumnCount(4));
        QVERIFY(m_grid->SetFixedRowCount(1));
        QVERIFY(m_grid->SetFixedColumnCount(1));
        for (int c = 0; c < 4; ++c) m_grid->SetColumnWidth(c, 50);
        // The fixed sizes decide the page step tested in keys: 300 pixels less the 30 of the
        // heading leave room for 13 full rows of 20.
        m_grid->SetRowHeight(0, 30);
        for (int r = 1; r < 40; ++r) {
            m_grid->SetRowHeight(r, 20);
            for (int c = 0; c < 4; ++c) m_grid->SetItemText(r, c, QString("%1/%2").arg(r).arg(c));
        }
        m_grid->resize(260, 300);
        QVERIFY(ShowActive(m_grid.get()));
        // Showing the window can change its size, so the size is set again for the page step to
        // come out right.
        m_grid->resize(260, 300);
        m_grid->setFocus();
        m_grid->SetFocusCell(5, 2);
    }
    void cleanup() { m_grid.reset(); }

    void keys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("startRow");
        QTest::addColumn<int>("startCol");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::newRow("down") << int(Qt::Key_Down) << 0 << 5 << 2 << 6 << 2;
        QTest::newRow("up stops at the first row") << int(Qt::Key_Up) << 0 << 1 << 2 << 1 << 2;
        QTest::newRow("left stops at the number column") << int(Qt::Key_Left) << 0 << 5 << 1 << 5 << 1;
        QTest::newRow("right") << int(Qt::Key_Right) << 0 << 5 << 2 << 5 << 3;
        // Home and End keep the column and change only the row. Row 1 is the first they can reach,
        // because row 0 is the heading.
        QTest::newRow("home") << int(Qt::Key_Home) << 0 << 20 << 3 << 1 << 3;
        QTest::newRow("end") << int(Qt::Key_End) << 0 << 5 << 3 << 39 << 3;
        // One page is 13 rows, so row 5 leads to row 18.
        QTest::newRow("page down") << int(Qt::Key_PageDown) << 0 << 5 << 2 << 18 << 2;
        QTest::newRow("tab") << int(Qt::Key_Tab) << 0 << 5 << 2 << 5 << 3;
        // Columns 1 to 3 can take the focus, so Tab from column 3 goes on at column 1 of the next
        // row, and Shift+Tab from column 1 goes to column 3 of the row above.
        QTest::newRow("tab wraps") << int(Qt::Key_Tab) << 0 << 5 << 3 << 6 << 1;
        QTest::newRow("shift+tab wraps") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << 5 << 1 << 4 << 3;
    }
    void keys() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, startRow);
        QFETCH(int, startCol);
        m_grid->SetFocusCell(startRow, startCol);
        QTest::keyClick(m_grid.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTEST(m_grid->FocusRow(), "row");
        QTEST(m_grid->FocusColumn(), "col");
        QVERIFY(m_grid->hasFocus());
    }

    void beginEdit() {
        QSignalSpy spy(m_grid.get(), &CGridCtrl::BeginEdit);
        // The added 1 is a second state bit. It must still be there after the clicks, which shows
        // that they leave the cell's state alone.
        m_grid->SetItemState(3, 2, CGridCtrl::StateReadOnly | 1);
        ClickCell(m_grid.get(), 3, 2);  // read-only
        QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, m_grid->CellRect(3, 0).center());  // fixed
        QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, m_grid->CellRect(0, 2).center());  // heading
        QTest::keyClicks(m_grid.get(), "12a");  // typing starts nothing
        // None of the four attempts above may send the signal, so the counts that follow start
        // from zero.
        QCOMPARE(spy.count(), 0);
        QCOMPARE(m_grid->GetItemState(3, 2), CGridCtrl::StateReadOnly | 1);

        QTest::mousePress(m_grid->viewport(), Qt::LeftButton, {}, m_grid->CellRect(4, 2).center());
        QCOMPARE(spy.count(), 0);  // the release begins the edit
        QCOMPARE(m_grid->FocusRow(), 4);
        QTest::mouseRelease(m_grid->viewport(), Qt::LeftButton, {}, m_grid->CellRect(4, 2).center());
        QCOMPARE(spy.count(), 1);
        // The signal carries row, column, cell text and the cell's rectangle, in that order.
        QCOMPARE(spy.at(0).at(0).toInt(), 4);
        QCOMPARE(spy.at(0).at(1).toInt(), 2);
        QCOMPARE(spy.at(0).at(2).toString(), QStringLiteral("4/2"));
        const QRect global = spy.at(0).at(3).toRect();
        // The rectangle comes in screen coordinates. Its corner is mapped back to the viewport
        // before it can be compared with CellRect; the size needs no mapping.
        QCOMPARE(QRect(m_grid->viewport()->mapFromGlobal(global.topLeft()), global.size()), m_grid->CellRect(4, 2));

        // Enter on a row below the visible part scrolls it into view first.
        m_grid->SetFocusCell(39, 1);
        QTest::keyClick(m_grid.get(), Qt::Key_Return);
        QCOMPARE(spy.count(), 2);
        const QRect r = m_grid->CellRect(39, 1);
        QVERIFY(m_grid->viewport()->rect().contains(r));
        QCOMPARE(spy.at(1).at(0).toInt(), 39);
    }

    void hiddenColumn() {
        m_grid->SetColumnWidth(2, 0);
        QCOMPARE(m_grid->CellRect(4, 2).width(), 0);
        // QRect::right() is the last pixel inside the cell, so the + 1 gives the first pixel after
        // column 1. Column 3 has to start there when column 2 has no width.
        QCOMPARE(m_grid->CellRect(4, 3).left(), m_grid->CellRect(4, 1).right() + 1);
        int row = 0, col = 0;
        QVERIFY(m_grid->CellAt(m_grid->CellRect(4, 3).center(), row, col));
        QCOMPARE(col, 3);
        QVERIFY(!m_grid->IsCellEditable(4, 2));
        // Row 99 lies outside the 40 rows and reads as an empty text.
        QCOMPARE(m_grid->GetItemText(99, 1), QString());
    }

    // The printed rows of a table (the channel table prints through the same routine).
    void printing() {
        std::vector<PrintedCell> heading, row;
        for (int c = 0; c < 4; ++c) {
            heading.push_back({50, QString("H%1").arg(c), Qt::AlignCenter});
            // Width 0 hides column 2 in this row only, while the heading above keeps all four
            // columns.
            row.push_back({c == 2 ? 0 : 50, QString("1/%1").arg(c), Qt::AlignCenter});
        }
        QImage img(220, 60, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            PrintCellRow(p, heading, 0, 30, true, false);
            // The row is drawn from y = 0 again, so the origin is moved down by the height of the
            // heading.
            p.translate(0, 30);
            PrintCellRow(p, row, 0, 20, false, false);
        }
        // Grid lines along the left edge and between the columns, nothing past the
        // table; the hidden column takes no room.
        QCOMPARE(img.pixelColor(0, 40), QColor(Qt::black));
        QCOMPARE(img.pixelColor(49, 40), QColor(Qt::black));
        QCOMPARE(img.pixelColor(25, 49), QColor(Qt::black));
        // The visible columns are 0, 1 and 3, and 3 * 50 pixels end at x = 149. At x = 175 the row
        // must already be blank, while the heading still has its right line at x = 199.
        QCOMPARE(img.pixelColor(149, 40), QColor(Qt::black));
        QCOMPARE(img.pixelColor(175, 40), QColor(Qt::white));
        QCOMPARE(img.pixelColor(199, 10), QColor(Qt::black));
        QCOMPARE(img.pixelColor(215, 40), QColor(Qt::white));
    }
};

VARO_TEST_MAIN(GridTest)

#include "GridTest.moc"
