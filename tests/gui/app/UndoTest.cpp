// Undo and redo through the Edit menu and its keys, and the keys of the
// accelerator table on every page, driven through the running application.
#include "app/MainFrame.h"
#include "app/VaroApp.h"
#include "app/VaroView.h"
#include "channels/ChannelCommit.h"
#include "common/CommandIds.h"
#include "common/Relabel.h"
#include "config/Lang.h"
#include "dialogs/ComPortDlg.h"
#include "dialogs/PasswordDlg.h"
#include "dialogs/ProgressDlg.h"
#include "dialogs/TestModeDlg.h"
#include "document/VaroDoc.h"
#include "image/Codecs.h"
#include "image/MemoryImage.h"
#include "pages/CellEditors.h"
#include "pages/ChannelPage.h"
#include "pages/ChannelTable.h"
#include "pages/ChannelTableModel.h"
#include "pages/FmPage.h"
#include "pages/FunctionPage.h"
#include "pages/VfoPage.h"
#include "support/AppFixture.h"
#include "support/QtTestMain.h"
#include "support/ScriptedFileChooser.h"
#include "support/ShellFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace varo;

namespace {

constexpr int SquelchList = 1026;  // function page, label 1025 "Squelch level"
// The label's number, not the list's: ResourceStepName takes it to get the text that the undo step
// shows in the menu.
constexpr int SquelchLabel = 1025;
// Gives the bare name of the power setting. The step's full name puts "VFO F1 " in front of it, so
// tests that compare menu texts have to add that prefix themselves.
constexpr int PowerLabelF1 = 1101;

// File dialogs that answer with path.
struct Chooser {
    // The lambda keeps its own copy of path and ignores its argument, so one Chooser gives the
    // same file to each question asked. newAndOpenStartAnEmptyHistory relies on this when it saves
    // to a file and then opens it again.
    Chooser(CVaroApp& app, const QString& path) : chooser(app, [path](bool) { return path; }) {}
    ScriptedFileChooser chooser;
};

// Shows page tab, focuses w and waits for the focus to arrive.
bool FocusOn(CVaroApp& app, int tab, QWidget* w)
{
    // The window has to be active first: in Qt a widget reports hasFocus() only while its window
    // holds the application's focus, so the wait at the end would otherwise run out.
    QApplication::setActiveWindow(app.MainFrame());
    if (!QTest::qWaitForWindowActive(app.MainFrame())) return false;
    // The page is switched before setFocus because a widget on a hidden tab page can't receive the
    // focus yet. Moving the focus also takes it from the control that had it, and the tests use
    // that side effect to commit a frequency edit.
    app.View()->Tabs()->setCurrentIndex(tab);
    w->setFocus();
    // Gives false when the focus hasn't arrived before the wait times out, so callers wrap the
    // call in QVERIFY and stop there instead of typing into the wrong widget.
    return QTest::qWaitFor([w] { return w->hasFocus(); });
}

// The menu text of a step key with its name put in, as the language file has it.
QString StepText(const char* key, const QString& name)
{
    return LangText(key).arg(name);
}

// The returned object works on the document's own memory, not on a snapshot: tests call a setter
// on one temporary and read the value back through another. Such direct writes are not undo steps
// unless an UndoStep is alive around them.
Settings SettingsOf(CVaroApp& app)
{
    return app.m_doc.SettingsBlock();
}

}  // namespace

// Each test starts its own application, makes edits through real key presses and mouse clicks, and
// then compares the image bytes, the widgets, the menu texts and the modified flag. Slots ending
// in _data supply the rows for the slot of the same name. QVERIFY and QCOMPARE return only from
// the function they stand in, so a failure inside a lambda is recorded but the surrounding test
// runs on.
class UndoTest : public QObject {
    Q_OBJECT
private slots:

    // Makes one squelch change and moves back and forth over it with the different undo and redo
    // keys. After each move it compares the stored level with the list, because undo has to
    // restore the document and refresh the page as well.
    void functionPageCommitUndoneAndRedoneWithItsName()
    {
        AppFixture fx(AppStart().Active());
        QVERIFY(fx.app);
        CMainFrame* frame = fx.app->MainFrame();
        QAction* undo = frame->Action(ID_EDIT_UNDO);
        QAction* redo = frame->Action(ID_EDIT_REDO);
        QVERIFY(undo && redo);
        QVERIFY(!undo->isEnabled() && !redo->isEnabled());
        QCOMPARE(undo->text(), LangText("Menu_Edit_Undo"));

        QComboBox* squelch = fx.app->View()->FunctionPage()->List(SquelchList);
        QVERIFY(FocusOn(*fx.app, 1, squelch));
        const int before = SettingsOf(*fx.app).SquelchLevel();
        // Down on a closed combo box picks the next entry. The list index equals the stored level,
        // so the level rises by exactly one, provided the starting entry is not the last.
        QTest::keyClick(squelch, Qt::Key_Down);
        QCOMPARE(SettingsOf(*fx.app).SquelchLevel(), before + 1);
        // ResourceStepName gives a callable, and the second pair of brackets asks it for the text
        // in the language of that moment. The same call after the language switch below therefore
        // gives a different name.
        const QString name = U8(ResourceStepName(SquelchLabel)());
        QCOMPARE(name, QStringLiteral("Squelch level"));
        QCOMPARE(undo->text(), StepText("Menu_Edit_Undo_Step", name));
        QVERIFY(undo->isEnabled() && !redo->isEnabled());
        QVERIFY(fx.app->m_doc.IsModified());

        // Ctrl+Z with the list focused: the byte and the list go back at once.
        QTest::keyClick(squelch, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(SettingsOf(*fx.app).SquelchLevel(), before);
        QCOMPARE(squelch->currentIndex(), before);
        // The only change has been taken back, so the document counts as unmodified again although
        // a redo step still exists.
        QVERIFY(!fx.app->m_doc.IsModified());
        QCOMPARE(redo->text(), StepText("Menu_Edit_Redo_Step", name));
        // With nothing left to undo, the menu entry falls back to its plain text without a step
        // name.
        QCOMPARE(undo->text(), LangText("Menu_Edit_Undo"));

        // Redo by both keys, undo by Alt+Backspace between them.
        QTest::keyClick(squelch, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(SettingsOf(*fx.app).SquelchLevel(), before + 1);
        QCOMPARE(squelch->currentIndex(), before + 1);
        QVERIFY(fx.app->m_doc.IsModified());
        QTest::keyClick(squelch, Qt::Key_Backspace, Qt::AltModifier);
        QCOMPARE(SettingsOf(*fx.app).SquelchLevel(), before);
        QTest::keyClick(squelch, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(SettingsOf(*fx.app).SquelchLevel(), before + 1);

        // The names follow a language switch.
        fx.app->NextLanguage();
        QCOMPARE(QFileInfo(U8(g_languagePath)).baseName(), QStringLiteral("chinese"));
        const QString zhName = U8(ResourceStepName(SquelchLabel)());
        QVERIFY(zhName != name && !zhName.isEmpty());
        // The step was made while the program was in English, yet its entry now shows the Chinese
        // name. A step therefore has to keep a way to look its name up, not the finished text.
        QCOMPARE(undo->text(), StepText("Menu_Edit_Undo_Step", zhName));
        QCOMPARE(frame->menuBar()->actions().at(1)->text(), LangText("Menu_Edit"));
    }

    void undoThroughTheEditMenuWithTheMouse()
    {
        AppFixture fx(AppStart().Active());
        QVERIFY(fx.app);
        CMainFrame* frame = fx.app->MainFrame();
        QComboBox* power = fx.app->View()->VfoPage()->List(CVfoPage::F1, CVfoPage::Power);
        QVERIFY(FocusOn(*fx.app, 2, power));
        // The record reads from the document's image each time it is asked, so this one object
        // shows the value before the edit, after it and after the undo.
        ChannelRecord f1(fx.app->m_doc.Image(), VfoF1Record);
        QCOMPARE(f1.HighPower(), 1);
        // The list starts on entry 1, which matches the stored 1. Up moves it to entry 0, and the
        // record follows.
        QTest::keyClick(power, Qt::Key_Up);
        QCOMPARE(f1.HighPower(), 0);
        const QString name = QStringLiteral("VFO F1 ") + U8(ResourceStepName(PowerLabelF1)());
        QCOMPARE(frame->Action(ID_EDIT_UNDO)->text(), StepText("Menu_Edit_Undo_Step", name));

        QMenuBar* bar = frame->menuBar();
        QAction* editTitle = bar->actions().at(1);
        QMenu* edit = frame->EditMenu();
        QCOMPARE(editTitle->menu(), edit);
        // Menu entries are not widgets of their own, so the click goes to the menu bar at the
        // middle of the rectangle the entry occupies.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(editTitle).center());
        // The menu has to be on screen before the next click, which takes its position from the
        // open menu's layout.
        QTRY_VERIFY(edit->isVisible());
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier,
                          edit->actionGeometry(frame->Action(ID_EDIT_UNDO)).center());
        QTRY_COMPARE(f1.HighPower(), 1);
        QCOMPARE(power->currentIndex(), 1);
        QVERIFY(!fx.app->m_doc.IsModified());
    }

    // Covers edits that are committed on leaving a line edit, where typing alone changes nothing
    // in the document. It checks that the undo restores both the stored value and the text shown
    // in the edit.
    void vfoAndFmEditsUndoneWithTheirTexts()
    {
        AppFixture fx(AppStart().Active());
        QVERIFY(fx.app);
        CVfoPage* vfo = fx.app->View()->VfoPage();
        ChannelRecord f1(fx.app->m_doc.Image(), VfoF1Record);
        const QString rxBefore = U8(f1.RxFreqText());
        QVERIFY(FocusOn(*fx.app, 2, vfo->RxEdit(CVfoPage::F1)));
        vfo->RxEdit(CVfoPage::F1)->selectAll();
        QTest::keyClicks(vfo->RxEdit(CVfoPage::F1), QStringLiteral("145.5"));
        QComboBox* power = vfo->List(CVfoPage::F1, CVfoPage::Power);
        QTest::keyClick(vfo->RxEdit(CVfoPage::F1), Qt::Key_Tab);  // leaves the edit: commits
        // The commit stores the typed 145.5 in its full form with five decimals.
        QCOMPARE(U8(f1.RxFreqText()), QStringLiteral("145.50000"));
        QCOMPARE(U8(fx.app->m_doc.UndoName()), QStringLiteral("VFO F1 frequencies"));
        // The focus has to be on a list before Ctrl+Z is pressed. In a line edit that key belongs
        // to the edit's own text history, as editingKeysBelongToTheEditor checks, and would not
        // reach the document.
        QVERIFY(FocusOn(*fx.app, 2, power));
        QTest::keyClick(power, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(U8(f1.RxFreqText()), rxBefore);
        QCOMPARE(vfo->RxEdit(CVfoPage::F1)->text(), rxBefore);

        CFmPage* fm = fx.app->View()->FmPage();
        const int fmBefore = FmValue(fx.app->m_doc.Image(), FmFrequencyBase, 1);
        QVERIFY(FocusOn(*fx.app, 3, fm->FreqEdit()));
        fm->FreqEdit()->selectAll();
        QTest::keyClicks(fm->FreqEdit(), QStringLiteral("98.5"));
        // Moving the focus to the work mode list is what commits the frequency. Without this line
        // the typed text would still be only in the edit.
        QVERIFY(FocusOn(*fx.app, 3, fm->WorkModeList()));
        // The stored value counts tenths above 65.0: 98.5 is 985 tenths, less 650 gives 335.
        QCOMPARE(FmValue(fx.app->m_doc.Image(), FmFrequencyBase, 1), 985 - 650);
        QCOMPARE(U8(fx.app->m_doc.UndoName()), LangText("IDS_STEP_FM_FREQ"));
        QTest::keyClick(fm->WorkModeList(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(FmValue(fx.app->m_doc.Image(), FmFrequencyBase, 1), fmBefore);
        QCOMPARE(fm->FreqEdit()->text(), U8(FmValueToText(fmBefore)));
        // The VFO step was undone before the FM step was made: nothing is left to
        // undo, the FM step to redo.
        QVERIFY(!fx.app->m_doc.CanUndo());
        QCOMPARE(U8(fx.app->m_doc.RedoName()), LangText("IDS_STEP_FM_FREQ"));
    }

    // Undo and redo switch to the page of the step and bring the changed cell
    // into view, whatever page is shown when the key is pressed.
    void undoAndRedoShowTheStep_data()
    {
        // Page numbers are tab indexes: 0 is the channel table, 1 the function page, 2 the VFO
        // page and 3 the FM page. The two columns differ in each row, so the undo has to switch
        // pages to pass.
        QTest::addColumn<int>("stepPage");
        QTest::addColumn<int>("shownPage");
        QTest::newRow("channel 90's name, from the FM page") << 0 << 3;
        QTest::newRow("squelch, from the channel table") << 1 << 0;
        QTest::newRow("VFO power, from the function page") << 2 << 1;
        QTest::newRow("FM frequency, from the VFO page") << 3 << 2;
    }
    // Makes one step on stepPage, hides it by scrolling and by showing another page, then presses
    // undo and later redo. After each key the step's page must be in front with its control or
    // cell visible, and the image must hold the expected bytes.
    void undoAndRedoShowTheStep()
    {
        QFETCH(int, stepPage);
        QFETCH(int, shownPage);
        AppFixture fx(AppStart().Active());
        QVERIFY(fx.app);
        CVaroView* view = fx.app->View();
        CChannelPage* channels = view->ChannelPage();
        ChannelTable* table = channels->Table();
        const QByteArray before = ImageBytes(fx.app->m_doc);
        switch (stepPage) {
        case 0: {
            // Channel 90 gets its frequency straight in the image, and the history is then
            // cleared, so that naming the channel is the only step. This comes after the copy in
            // before was taken, so for page 0 an undo does not lead back to before; the checks
            // below treat that page separately.
            CommitRxFreq(fx.app->m_doc.Image(), 90, "145.5", fx.app->m_doc.Limits());
            fx.app->m_doc.ClearHistory();
            fx.app->m_doc.UpdateAllViews();
            view->Tabs()->setCurrentIndex(0);
            // The cell has to be scrolled into the viewport first, as the click position is taken
            // from its rectangle there.
            table->ScrollToCell(90, CChannelPage::ColName);
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                              table->CellRect(90, CChannelPage::ColName).center());
            QVERIFY(channels->NameEdit()->isVisible());
            QTest::keyClicks(channels->NameEdit(), QStringLiteral("FAR"));
            // Return commits the name and so creates the undo step.
            QTest::keyClick(channels->NameEdit(), Qt::Key_Return);
            QCOMPARE(channels->Model()->CellText(90, CChannelPage::ColName), QStringLiteral("FAR"));
            // Scrolled away from it, another cell focused.
            table->SetCurrentCell(1, CChannelPage::ColRxFreq);
            table->ScrollToCell(1, CChannelPage::ColRxFreq);
            break;
        }
        case 1: {
            QComboBox* squelch = view->FunctionPage()->List(SquelchList);
            QVERIFY(FocusOn(*fx.app, 1, squelch));
            QTest::keyClick(squelch, Qt::Key_Down);
            break;
        }
        case 2: {
            QComboBox* power = view->VfoPage()->List(CVfoPage::F1, CVfoPage::Power);
            QVERIFY(FocusOn(*fx.app, 2, power));
            QTest::keyClick(power, Qt::Key_Up);
            break;
        }
        case 3: {
            CFmPage* fm = view->FmPage();
            QVERIFY(FocusOn(*fx.app, 3, fm->FreqEdit()));
            fm->FreqEdit()->selectAll();
            QTest::keyClicks(fm->FreqEdit(), QStringLiteral("98.5"));
            QVERIFY(FocusOn(*fx.app, 3, fm->WorkModeList()));
            break;
        }
        }
        QVERIFY(fx.app->m_doc.CanUndo());
        const QByteArray after = ImageBytes(fx.app->m_doc);
        // Makes sure the edit really changed something, since an undo of nothing would pass the
        // later comparison. Page 0 is let through because its frequency was written after before
        // was taken, and a difference would prove nothing about the name.
        QVERIFY(after != before || stepPage == 0);
        // On a window too small for the form the page scrolls; it is scrolled away
        // from the control before each undo and redo.
        QWidget* control = stepPage == 1 ? static_cast<QWidget*>(view->FunctionPage()->List(SquelchList))
                           : stepPage == 2
                               ? static_cast<QWidget*>(view->VfoPage()->List(CVfoPage::F1, CVfoPage::Power))
                               : nullptr;
        // Stays null for the channel and FM rows, which have no control set. The scrolling and the
        // control check are then skipped.
        QScrollArea* area =
            control ? view->Tabs()->widget(stepPage)->findChild<QScrollArea*>(QStringLiteral("PageScroll"))
                    : nullptr;
        if (control) {
            QVERIFY(area);
            // Shrinking the window makes the form larger than its viewport. The wait that follows
            // is needed because scroll bar ranges change only once the new layout is in place.
            fx.app->MainFrame()->resize(fx.app->MainFrame()->minimumSizeHint());
            QTRY_VERIFY(area->verticalScrollBar()->maximum() > 0 ||
                        area->horizontalScrollBar()->maximum() > 0);
        }
        const auto scrollAway = [&] {
            if (!area) return;
            view->Tabs()->setCurrentIndex(stepPage);
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
        };
        // For a form control, any overlap with the viewport is enough. For the channel table the
        // cell must be the current one and lie completely inside the viewport.
        const auto checkShown = [&] {
            QCOMPARE(view->Tabs()->currentIndex(), stepPage);
            if (area) {
                // The control's position is taken relative to the viewport, so scrolling moves
                // this rectangle: a control that has been scrolled off the top gets a negative y
                // and no longer overlaps the viewport.
                const QRect at(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
                QVERIFY2(area->viewport()->rect().intersects(at), "the changed control is in view");
            }
            if (stepPage != 0) return;
            QCOMPARE(table->CurrentChannel(), 90);
            QCOMPARE(table->CurrentColumn(), int(CChannelPage::ColName));
            QVERIFY(table->viewport()->rect().contains(table->CellRect(90, CChannelPage::ColName)));
        };
        // Undo with the other page shown.
        scrollAway();
        view->Tabs()->setCurrentIndex(shownPage);
        // The key is sent to the main window and not to a control, so the undo can't depend on
        // what has the focus on the shown page.
        QTest::keyClick(fx.app->MainFrame(), Qt::Key_Z, Qt::ControlModifier);
        checkShown();
        if (stepPage == 0)
            QCOMPARE(channels->Model()->CellText(90, CChannelPage::ColName), QString());
        else
            QCOMPARE(ImageBytes(fx.app->m_doc), before);
        // Redo likewise.
        scrollAway();
        view->Tabs()->setCurrentIndex(shownPage);
        if (stepPage == 0) {
            // The undo has just made channel 90's name the current cell. Without moving away
            // again, the redo would pass without having to go there.
            table->SetCurrentCell(1, CChannelPage::ColRxFreq);
            table->ScrollToCell(1, CChannelPage::ColRxFreq);
        }
        QTest::keyClick(fx.app->MainFrame(), Qt::Key_Y, Qt::ControlModifier);
        checkShown();
        QCOMPARE(ImageBytes(fx.app->m_doc), after);
    }

    // Saves in the middle of the history and moves across that point in both directions. The flag
    // has to depend on the distance from the saved state, not on whether steps remain to be
    // undone.
    void modifiedFlagFollowsTheSavedState()
    {
        AppFixture fx(AppStart().Active());
        QVERIFY(fx.app);
        const QString file = fx.folder.File("saved.pgm");
        Chooser chooser(*fx.app, file);
        QComboBox* squelch = fx.app->View()->FunctionPage()->List(SquelchList);
        QVERIFY(FocusOn(*fx.app, 1, squelch));
        const int start = SettingsOf(*fx.app).SquelchLevel();
        QTest::keyClick(squelch, Qt::Key_Down);
        QTest::keyClick(squelch, Qt::Key_S, Qt::ControlModifier);  // saved through the dialog hook
        QVERIFY(!fx.app->m_doc.IsModified());
        // The file carries 48 bytes ahead of the image, so the comparison starts behind them.
        QCOMPARE(ReadFile(file).mid(48), ImageBytes(fx.app->m_doc));
        QTest::keyClick(squelch, Qt::Key_Down);
        QVERIFY(fx.app->m_doc.IsModified());

        // One key press with the flag and the squelch level expected after it. The rows build on
        // each other, so their order matters.
        struct Move {
            Qt::Key key;
            Qt::KeyboardModifiers mods;
            bool modified;
            int level;
        };
        // With a starting level of 3, the save happens at 4 and the next edit gives 5. The four
        // moves then lead to 4 unmodified, 3 modified, 4 unmodified and 5 modified.
        const Move moves[] = {
            {Qt::Key_Z, Qt::ControlModifier, false, start + 1},  // back at the saved state
            {Qt::Key_Z, Qt::ControlModifier, true, start},       // behind it
            {Qt::Key_Y, Qt::ControlModifier, false, start + 1},  // onto it again
            {Qt::Key_Y, Qt::ControlModifier, true, start + 2},   // away from it
        };
        for (const Move& m : moves) {
            QTest::keyClick(squelch, m.key, m.mods);
            QCOMPARE(fx.app->m_doc.IsModified(), m.modified);
            QCOMPARE(SettingsOf(*fx.app).SquelchLevel(), m.level);
            QCOMPARE(squelch->currentIndex(), m.level);
        }
    }

    void newAndOpenStartAnEmptyHistory()
    {
        AppFixture fx(AppStart().Active());
        QVERIFY(fx.app);
        const QString file = fx.folder.File("open.pgm");
        Chooser chooser(*fx.app, file);
        QAction* undo = fx.app->MainFrame()->Action(ID_EDIT_UNDO);
        QComboBox* squelch = fx.app->View()->FunctionPage()->List(SquelchList);
        QVERIFY(FocusOn(*fx.app, 1, squelch));
        // Edit, save, edit, undo: this leaves one step on each side, so clearing only one of the
        // two would be noticed. It also puts the document back at its saved state before Ctrl+O is
        // pressed.
        QTest::keyClick(squelch, Qt::Key_Down);
        QTest::keyClick(squelch, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(squelch, Qt::Key_Down);
        QTest::keyClick(squelch, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(fx.app->m_doc.CanUndo() && fx.app->m_doc.CanRedo());

        // Open (Ctrl+O): nothing left to undo or redo.
        QTest::keyClick(squelch, Qt::Key_O, Qt::ControlModifier);
        QVERIFY(!fx.app->m_doc.CanUndo() && !fx.app->m_doc.CanRedo());
        QVERIFY(!undo->isEnabled());
        QCOMPARE(undo->text(), LangText("Menu_Edit_Undo"));

        // New (Ctrl+N), after its clear question.
        QVERIFY(FocusOn(*fx.app, 1, squelch));
        QTest::keyClick(squelch, Qt::Key_Down);
        QVERIFY(undo->isEnabled());
        fx.boxes.answers = {QMessageBox::Discard, QMessageBox::Ok};  // do not save; clear
        QTest::keyClick(squelch, Qt::Key_N, Qt::ControlModifier);
        QVERIFY(!fx.app->m_doc.CanUndo());
        QVERIFY(!undo->isEnabled());
        QVERIFY(!fx.app->m_doc.IsModified());
    }

    // A read replaces the image as a whole, and a single undo has to bring back the whole previous
    // image. The first block only builds the radio's content; its application is gone before the
    // second one starts.
    void readFromTheRadioIsOneStep()
    {
        // The radio holds a new document with channel 1 and the squelch set.
        QByteArray radio;
        {
            AppFixture fx(AppStart().Active());
            QVERIFY(fx.app);
            fx.app->m_doc.Record(1).SetRxFreq(Frequency::Typed("438.50000").OnGrid(fx.app->m_doc.Limits()));
            SettingsOf(*fx.app).SetSquelchLevel(9);
            // The image is fixed up before it is copied, here and again for the second document,
            // so that the byte comparisons don't fail over bytes that the fix-up itself changes.
            fx.app->m_doc.FixUpImage();
            radio = ImageBytes(fx.app->m_doc);
        }
        Folder scratch(false);
        const QString raw = scratch.File("radio.bin");
        QVERIFY(WriteFile(raw, radio));
        Sim sim;
        QVERIFY(sim.Start({QStringLiteral("--load"), raw}));
        AppFixture fx(AppStart().Port(1, sim.Device()).Active());
        QVERIFY(fx.app);
        fx.app->m_doc.FixUpImage();
        const QByteArray before = ImageBytes(fx.app->m_doc);
        // Guards the test: if both images were equal, neither the read nor its undo would show.
        QVERIFY(before != radio);

        QComboBox* power = fx.app->View()->VfoPage()->List(CVfoPage::F1, CVfoPage::Power);
        QVERIFY(FocusOn(*fx.app, 2, power));
        // The watch is set up before the key press because the command opens a modal dialog, and
        // something has to press its OK button from inside that dialog.
        ModalWatch<QWidget> watch([](QWidget* w) {
            if (auto* dlg = qobject_cast<CProgressDlg*>(w))
                QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        });
        QTest::keyClick(power, Qt::Key_R, Qt::ControlModifier);
        QVERIFY(watch.Seen());
        QCOMPARE(ImageBytes(fx.app->m_doc), radio);
        QVERIFY(!fx.app->m_doc.IsModified());  // a read leaves the flag as it was
        QCOMPARE(U8(fx.app->m_doc.UndoName()), LangText("IDS_STEP_READ"));
        QCOMPARE(fx.app->MainFrame()->Action(ID_EDIT_UNDO)->text(),
                 StepText("Menu_Edit_Undo_Step", LangText("IDS_STEP_READ")));

        QVERIFY(FocusOn(*fx.app, 1, fx.app->View()->FunctionPage()->List(SquelchList)));
        QComboBox* squelch = fx.app->View()->FunctionPage()->List(SquelchList);
        QCOMPARE(squelch->currentIndex(), 9);
        QTest::keyClick(squelch, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ImageBytes(fx.app->m_doc), before);
        QCOMPARE(squelch->currentIndex(), SettingsOf(*fx.app).SquelchLevel());
        // The flag after the undo and after the redo below differ, although the read itself left
        // it unset: only the state before the read matches the saved one.
        QVERIFY(!fx.app->m_doc.IsModified());  // back at the new document
        QTest::keyClick(squelch, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(ImageBytes(fx.app->m_doc), radio);
        QCOMPARE(squelch->currentIndex(), 9);
        QVERIFY(fx.app->m_doc.IsModified());  // the read data is not in any file
    }

    // Opens the service dialog through its password dialog, changes two calibration values and
    // closes it. The visit has to count as one undo step, however many values were changed.
    void serviceVisitIsOneStep()
    {
        AppFixture fx(AppStart().Active());
        QVERIFY(fx.app);
        fx.app->m_doc.FixUpImage();  // as the command does before its step begins
        const QByteArray before = ImageBytes(fx.app->m_doc);
        const int first = CalibrationValue(fx.app->m_doc.Image(), 0);
        const int second = CalibrationValue(fx.app->m_doc.Image(), 1);
        // Set only when the controls of the inner dialog were found. Without it, a visit that
        // never got that far would be noticed only through the wrong values.
        bool reachedService = false;
        ModalWatch<CPasswordDlg> password([&](CPasswordDlg* gate) {
            auto* edit = qobject_cast<QLineEdit*>(FindCtrl(gate, CPasswordDlg::IdcPassword));
            auto* ok = qobject_cast<QPushButton*>(FindCtrl(gate, 1));
            if (!edit || !ok) {
                // The dialog has to be closed on this path too, or its modal loop would keep the
                // test waiting.
                gate->reject();
                return;
            }
            // The watch for the second dialog has to exist before OK is clicked below, since that
            // click is what opens it.
            auto service = std::make_shared<ModalWatch<CTestModeDlg>>([&](CTestModeDlg* dlg) {
                auto* list = qobject_cast<QListWidget*>(FindCtrl(dlg, CTestModeDlg::IdcCalList));
                auto* scroll = qobject_cast<QScrollBar*>(FindCtrl(dlg, CTestModeDlg::IdcScroll));
                if (list && scroll) {
                    reachedService = true;
                    // Two values changed, each by a click on the bar's right arrow.
                    for (int item : {0, 1}) {
                        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                          list->visualItemRect(list->item(item)).center());
                        // Four pixels in from the right edge, at half height, the click lands on
                        // the arrow and not on the track, so the value moves by a single step.
                        QTest::mouseClick(scroll, Qt::LeftButton, Qt::NoModifier,
                                          QPoint(scroll->width() - 4, scroll->height() / 2));
                    }
                }
                // Closing by rejection does not take the changes back: the checks below expect
                // both values to have stayed in the document.
                dlg->reject();
            });
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::keyClicks(edit, QStringLiteral("QM3915"));
            QTest::mouseClick(ok, Qt::LeftButton);
            gate->reject();
        });
        QComboBox* squelch = fx.app->View()->FunctionPage()->List(SquelchList);
        QVERIFY(FocusOn(*fx.app, 1, squelch));
        QTest::keyClick(squelch, Qt::Key_T, Qt::ControlModifier);
        QVERIFY(password.Seen());
        QVERIFY(reachedService);
        // The expected value wraps like a byte: 7 becomes 8, and 255 becomes 0.
        QCOMPARE(CalibrationValue(fx.app->m_doc.Image(), 0), (first + 1) % 256);
        QCOMPARE(CalibrationValue(fx.app->m_doc.Image(), 1), (second + 1) % 256);
        QCOMPARE(fx.app->m_doc.History().UndoCount(), std::size_t(1));
        QCOMPARE(U8(fx.app->m_doc.UndoName()), LangText("IDS_STEP_SERVICE"));

        QVERIFY(FocusOn(*fx.app, 1, squelch));
        QTest::keyClick(squelch, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ImageBytes(fx.app->m_doc), before);
        QVERIFY(!fx.app->m_doc.IsModified());
        QTest::keyClick(squelch, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(CalibrationValue(fx.app->m_doc.Image(), 1), (second + 1) % 256);
        QVERIFY(fx.app->m_doc.IsModified());
    }

    void saveShortcutOnEveryPage_data()
    {
        // Each page with the focus on an open editor and on another control.
        QTest::addColumn<int>("tab");
        // Four pages with two kinds of focus give eight rows.
        QTest::addColumn<bool>("editor");
        for (int tab = 0; tab < 4; ++tab)
            for (bool editor : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("page %1%2").arg(tab).arg(editor ? " editor" : "")))
                    << tab << editor;
    }
    // Ctrl+S has to save from wherever the focus is, an open line edit included. The file must
    // hold the current image behind its 48 leading bytes, and the modified flag must be cleared.
    void saveShortcutOnEveryPage()
    {
        QFETCH(int, tab);
        QFETCH(bool, editor);
        AppFixture fx(AppStart().Active());
        QVERIFY(fx.app);
        const QString file = fx.folder.File("keys.pgm");
        Chooser chooser(*fx.app, file);
        CVaroView* view = fx.app->View();
        SettingsOf(*fx.app).SetSquelchLevel(3);
        // The level was written directly and not as an undo step, so the flag is set by hand to
        // let the last check see the save clear it.
        fx.app->m_doc.SetModifiedFlag();
        QWidget* target = nullptr;
        switch (tab) {
        case 0: {
            // A line edit on the page stands for an open cell editor.
            if (editor) {
                auto* cell = new QLineEdit(view->ChannelPage());
                cell->show();
                target = cell;
            } else {
                // Here the page itself takes the focus, with no editor open.
                target = view->ChannelPage();
                target->setFocusPolicy(Qt::StrongFocus);
            }
            break;
        }
        case 1:
            // The cast gives both branches of the conditional a common pointer type.
            target = editor ? static_cast<QWidget*>(view->FunctionPage()->PttIdCodeEdit())
                            : view->FunctionPage()->List(SquelchList);
            break;
        case 2:
            target = editor ? static_cast<QWidget*>(view->VfoPage()->RxEdit(CVfoPage::F1))
                            : view->VfoPage()->List(CVfoPage::F1, CVfoPage::Step);
            break;
        default:
            target =
                editor ? static_cast<QWidget*>(view->FmPage()->FreqEdit()) : view->FmPage()->WorkModeList();
            break;
        }
        QVERIFY(FocusOn(*fx.app, tab, target));
        QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(QFile::exists(file));
        const QByteArray saved = ReadFile(file);
        QCOMPARE(saved.size(), 48 + ImageSize);
        QCOMPARE(saved.mid(48), ImageBytes(fx.app->m_doc));
        QVERIFY(!fx.app->m_doc.IsModified());
    }

    // Nine key combinations on three pages give 27 rows. The channel page has no row here.
    void editingKeysBelongToTheEditor_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        const struct {
            const char* name;
            Qt::Key key;
            Qt::KeyboardModifiers mods;
        } keys[] = {
            {"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
            {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier},
            {"Ctrl+X", Qt::Key_X, Qt::ControlModifier},
            {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier},
            {"Ctrl+Insert", Qt::Key_Insert, Qt::ControlModifier},
            {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier},
            {"Alt+Backspace", Qt::Key_Backspace, Qt::AltModifier},
            {"Ctrl+Y", Qt::Key_Y, Qt::ControlModifier},
            {"Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
        };
        for (int tab : {1, 2, 3})
            for (const auto& k : keys)
                QTest::newRow(qPrintable(QStringLiteral("page %1 %2").arg(tab).arg(QLatin1String(k.name))))
                    << tab << int(k.key) << int(k.mods);
    }
    // Instead of a table of expected results, a separate line edit receives the same text,
    // selection and key. Whatever it does is the standard, so the page's edit must end with the
    // same text and clipboard while the document stays untouched.
    void editingKeysBelongToTheEditor()
    {
        QFETCH(int, tab);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        AppFixture fx(AppStart().Active());
        QVERIFY(fx.app);
        CVaroView* view = fx.app->View();
        QLineEdit* edit = tab == 1   ? static_cast<QLineEdit*>(view->FunctionPage()->PttIdCodeEdit())
                          : tab == 2 ? view->VfoPage()->RxEdit(CVfoPage::F2)
                                     : static_cast<QLineEdit*>(view->FmPage()->FreqEdit());
        // An undo step exists, so a document undo would show.
        SettingsOf(*fx.app).SetSquelchLevel(3);
        {
            // The step ends with this block, when the object is destroyed. It leads from level 3
            // to 4, so a document undo would show as 3 in the check further down.
            UndoStep step(fx.app->m_doc, FixedStepName("squelch"));
            SettingsOf(*fx.app).SetSquelchLevel(4);
        }
        QVERIFY(FocusOn(*fx.app, tab, edit));
        // In Qt, setText also clears the edit's own undo history, so Ctrl+Z starts from the same
        // point here as in the fresh edit below.
        edit->setText(QString());
        QTest::keyClicks(edit, QStringLiteral("123"));
        // Selects the "2" of "123". With "9" on the clipboard, a paste gives "193" if the
        // validator accepts it, and a cut leaves "13" with "2" on the clipboard.
        edit->setSelection(1, 1);
        // What the same key does in a line edit of its own.
        QLineEdit alone;
        // Length limit and validator are copied because they decide which typed or pasted text is
        // accepted. Without them the two edits could differ for reasons that have nothing to do
        // with the key.
        alone.setMaxLength(edit->maxLength());
        alone.setValidator(edit->validator());
        QTest::keyClicks(&alone, QStringLiteral("123"));
        alone.setSelection(1, 1);
        QApplication::clipboard()->setText(QStringLiteral("9"));
        QTest::keyClick(&alone, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        const QString expectedText = alone.text();
        const QString expectedClip = QApplication::clipboard()->text();

        // The reference edit may have cut or copied, so the clipboard is set back before the real
        // edit gets the key.
        QApplication::clipboard()->setText(QStringLiteral("9"));
        const QByteArray image = ImageBytes(fx.app->m_doc);
        QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        DeliverPostedEvents();  // whatever the key queued has run
        QCOMPARE(edit->text(), expectedText);
        QCOMPARE(QApplication::clipboard()->text(), expectedClip);
        // The typed text is still uncommitted because the focus has not left the edit, so the
        // image must be the same as just before the key.
        QCOMPARE(ImageBytes(fx.app->m_doc), image);
        QCOMPARE(SettingsOf(*fx.app).SquelchLevel(), 4);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(fx.boxes.shown.isEmpty());
    }

    void portShortcutInsideAnEditorOnEveryPage_data()
    {
        QTest::addColumn<int>("tab");
        for (int tab : {1, 2, 3})
            QTest::newRow(qPrintable(QStringLiteral("page %1").arg(tab))) << tab;
    }
    // Complements editingKeysBelongToTheEditor by pressing a command key in an edit and waiting
    // for the dialog it opens.
    void portShortcutInsideAnEditorOnEveryPage()
    {
        // Keys that are not editing keys still reach the window from an editor.
        QFETCH(int, tab);
        AppFixture fx(AppStart().Active());
        QVERIFY(fx.app);
        CVaroView* view = fx.app->View();
        QLineEdit* edit = tab == 1   ? static_cast<QLineEdit*>(view->FunctionPage()->PttIdCodeEdit())
                          : tab == 2 ? view->VfoPage()->TxEdit(CVfoPage::F1)
                                     : static_cast<QLineEdit*>(view->FmPage()->FreqEdit());
        QVERIFY(FocusOn(*fx.app, tab, edit));
        QString opened;
        // Watches for any kind of dialog and records its class, so a wrong command shows up by
        // name in the failure. Rejecting it ends the modal loop.
        ModalWatch<QDialog> watch([&opened](QDialog* dlg) {
            opened = QString::fromLatin1(dlg->metaObject()->className());
            dlg->reject();
        });
        // Ctrl+C is the usual copy key of a line edit, but in this program it opens the port
        // dialog even from inside one. That is why it does not appear among the editing keys
        // above.
        QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
        QTRY_COMPARE(opened, QStringLiteral("varo::CComPortDlg"));
    }
};

VARO_TEST_MAIN(UndoTest)
#include "UndoTest.moc"
