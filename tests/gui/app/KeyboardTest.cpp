// The keyboard's paths through the window: Tab into and out of the channel table,
// the band fields' mnemonics, and the focus after a page switch, an undo or a redo.
#include "app/MainFrame.h"
#include "app/VaroView.h"
#include "common/CommandIds.h"
#include "document/VaroDoc.h"
#include "pages/CellEditors.h"
#include "pages/ChannelPage.h"
#include "pages/ChannelTable.h"
#include "pages/FunctionPage.h"
#include "support/QtTestMain.h"
#include "support/ShellFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

using namespace varo;

namespace {

constexpr int SquelchList = 1026;  // function page

// The widget with the keyboard focus, once the keys have been handled.
QWidget* Focused()
{
    QCoreApplication::processEvents();
    return QApplication::focusWidget();
}

// Presses key on whatever has the focus, as the keyboard does.
void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* at = QApplication::focusWidget();
    QVERIFY(at);
    QTest::keyClick(at, key, mods);
}

int LastShownColumn(ChannelTable* table)
{
    int col = CChannelPage::ColumnCount - 1;
    while (col > 0 && table->isColumnHidden(col))
        --col;
    return col;
}

}  // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    // Tab goes from cell to cell and row to row inside the table, leaves it after the
    // last cell of channel 128 and before the first of channel 1 (Shift+Tab), and
    // comes back; the band fields above it are on the way and have mnemonics.
    void tabLeavesTheChannelTableAtItsEnds()
    {
        AppFixture fx(AppStart().Active());
        QVERIFY(fx.app);
        CChannelPage* page = fx.app->View()->ChannelPage();
        ChannelTable* table = page->Table();
        auto* uhfMax = qobject_cast<QLineEdit*>(FindCtrl(page, CChannelPage::IDC_UHF_MAX));
        auto* vhfMin = qobject_cast<QLineEdit*>(FindCtrl(page, CChannelPage::IDC_VHF_MIN));
        auto* uhfMin = qobject_cast<QLineEdit*>(FindCtrl(page, CChannelPage::IDC_UHF_MIN));
        QVERIFY(uhfMax && vhfMin && uhfMin);
        const int last = LastShownColumn(table);
        table->setFocus();
        QTRY_VERIFY(table->hasFocus());

        // Inside: from the last cell of a row to the first of the next, and back.
        table->SetCurrentCell(5, last);
        Press(Qt::Key_Tab);
        QCOMPARE(Focused(), table);
        QCOMPARE(table->CurrentChannel(), 6);
        QCOMPARE(table->CurrentColumn(), 0);
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(table->CurrentChannel(), 5);
        QCOMPARE(table->CurrentColumn(), last);

        // After channel 128's last cell: out of the table, to a control that is shown.
        table->SetCurrentCell(ChannelCount, last);
        Press(Qt::Key_Tab);
        QWidget* after = Focused();
        QVERIFY(after && after != table && !table->isAncestorOf(after));
        QVERIFY(after->isVisible());
        QCOMPARE(table->CurrentChannel(), int(ChannelCount));
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(Focused(), table);
        QCOMPARE(table->CurrentChannel(), int(ChannelCount));

        // Before channel 1's first cell: back to the band fields above the table.
        table->SetCurrentCell(1, 0);
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(Focused(), uhfMax);
        QCOMPARE(table->CurrentChannel(), 1);
        Press(Qt::Key_Tab);
        QCOMPARE(Focused(), table);

        // The mnemonics of the bands reach their fields, which stay read-only.
        Press(Qt::Key_V, Qt::AltModifier);
        QCOMPARE(Focused(), vhfMin);
        Press(Qt::Key_U, Qt::AltModifier);
        QCOMPARE(Focused(), uhfMin);
        const QString limit = uhfMin->text();
        Press(Qt::Key_1);
        QCOMPARE(uhfMin->text(), limit);
        QVERIFY(uhfMin->isReadOnly());
    }

    // After Ctrl+Tab the keys go to the page shown; after an undo or redo that shows
    // another page they go to what it changed: on the channel table its cell, where
    // the arrows then move.
    void focusFollowsThePageShown()
    {
        AppFixture fx(AppStart().Active());
        QVERIFY(fx.app);
        CVaroView* view = fx.app->View();
        CChannelPage* page = view->ChannelPage();
        ChannelTable* table = page->Table();
        table->setFocus();
        QTRY_VERIFY(table->hasFocus());
        table->SetCurrentCell(3, CChannelPage::ColRxFreq);
        Press(Qt::Key_Return);
        QVERIFY(page->FreqEdit()->hasFocus());
        QTest::keyClicks(page->FreqEdit(), "145.5");
        Press(Qt::Key_Return);
        QCOMPARE(Focused(), table);

        // Ctrl+Tab: the function page, with the keys on one of its controls.
        Press(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(view->Tabs()->currentIndex(), 1);
        QWidget* there = Focused();
        QVERIFY(there && view->FunctionPage()->isAncestorOf(there) && there->isVisible());
        QComboBox* squelch = view->FunctionPage()->List(SquelchList);
        squelch->setFocus();
        QTRY_VERIFY(squelch->hasFocus());
        Press(Qt::Key_Down);
        // Ctrl+Shift+Tab and back: the page's own control has the keys again.
        Press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(view->Tabs()->currentIndex(), 0);
        QCOMPARE(Focused(), table);
        Press(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(Focused(), squelch);

        // Undo of the squelch stays on its page; the next one shows channel 3's cell.
        Press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(view->Tabs()->currentIndex(), 1);
        QCOMPARE(Focused(), squelch);
        Press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(view->Tabs()->currentIndex(), 0);
        QCOMPARE(Focused(), table);
        QCOMPARE(table->CurrentChannel(), 3);
        QCOMPARE(table->CurrentColumn(), int(CChannelPage::ColRxFreq));
        Press(Qt::Key_Down);
        QCOMPARE(table->CurrentChannel(), 4);

        // Redo from the function page shows the channel again, with the keys there.
        Press(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(Focused(), squelch);
        Press(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(view->Tabs()->currentIndex(), 0);
        QCOMPARE(Focused(), table);
        QCOMPARE(table->CurrentChannel(), 3);
        QCOMPARE(U8(fx.app->m_doc.Record(3).RxFreqText()), QStringLiteral("145.50000"));
    }
};

VARO_TEST_MAIN(KeyboardTest)

#include "KeyboardTest.moc"
