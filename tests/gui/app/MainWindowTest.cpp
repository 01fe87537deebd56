// The main window driven through real widgets on the offscreen platform:
// start-up, menus, toolbar, keys, About, help and the print switch.
#include "app/HelpWindow.h"
#include "app/MainFrame.h"
#include "app/VaroView.h"
#include "common/Accelerators.h"
#include "common/CommandIds.h"
#include "common/QtPrompts.h"
#include "config/Lang.h"
#include "config/Version.h"
#include "dialogs/AboutDlg.h"
#include "dialogs/ComPortDlg.h"
#include "dialogs/LanguageDlg.h"
#include "document/VaroDoc.h"
#include "pages/ChannelPage.h"
#include "pages/FunctionPage.h"
#include "pages/PageBase.h"
#include "pages/VfoPage.h"
#include "support/QtTestMain.h"
#include "support/ShellFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <memory>

using namespace varo;

// Starts the application inside the test process, mostly through AppFixture, drives it with key
// presses, clicks and triggered actions, then compares widgets, document bytes and recorded
// message boxes with what is expected. Two tests also run the built program as a child process,
// because exit code, error stream and the printed file belong to a real run. Qt Test calls the
// private slots in order and feeds a slot the rows of its twin ending in _data. Shortcut tests
// wait for an active window first, and tests that expect a modal dialog set up a watcher before
// the key that opens it, since the key press may not return until the dialog closes.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Checks one failure twice: in a child process for the exit code and the error stream, then in
    // this process, where the message box and the widgets can be inspected.
    void startupWithoutSettingsEndsWithoutWindow()
    {
        Folder empty(false);
        QProcess p;
        // The child gets the environment of the test run with two variables set on top; the
        // offscreen platform lets it start without a display.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QX741_AUTO_ANSWER"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        // QX741_PATH has to be a macro that expands to a string literal, as QStringLiteral accepts
        // nothing else.
        p.start(QStringLiteral(QX741_PATH), {QStringLiteral("--folder"), empty.Path()});
        // A main window would keep the event loop, and the process, running.
        QVERIFY(p.waitForFinished(15000));
        QVERIFY(p.exitCode() != 0);
        // Ties the failure to the missing settings file; a non-zero exit code alone would also fit
        // a start that failed for another reason.
        QVERIFY(QString::fromUtf8(p.readAllStandardError())
                    .contains(QStringLiteral("Can not find the file setting.ini!")));

        // Declared before the app, so it is destroyed after it and is still there for a box shown
        // while the app goes down.
        Boxes boxes;
        CVaroApp app;
        // InitInstance gets the whole argument list, so the program name comes first; QProcess
        // above adds that entry itself.
        QVERIFY(!app.InitInstance({QStringLiteral("qx741"), QStringLiteral("--folder"), empty.Path()}));
        QVERIFY(app.ExitCode() != 0);
        QVERIFY(app.MainFrame() == nullptr);
        // The count is checked first because a failed QCOMPARE leaves the function, so shown[0] is
        // read only when there is an entry.
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].text, QStringLiteral("Can not find the file setting.ini!"));
        QCOMPARE(boxes.shown[0].icon, PromptIcon::Error);
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!w->isVisible());
    }

    // Runs three apps in turn over one folder: the first writes a file, the second opens it from
    // the command line, the third is given a name that does not exist. Each block ends its app
    // before the next one starts.
    void startupOpensCommandLineFile()
    {
        Folder folder;
        folder.WriteSettings();
        const QString file = folder.File("start.pgm");
        QByteArray saved;
        {
            Boxes boxes;
            auto app = StartApp(folder);
            QVERIFY(app);
            // Written straight into the image, so that the compare after loading can tell the
            // file's contents from an untouched new document, as long as a new one holds something
            // other than 0x41 there.
            app->m_doc.Image()[0x900] = 0x41;
            // The temporary QtPrompts lives until the end of the full expression, so it outlasts
            // the save.
            QVERIFY(app->m_doc.SaveFile(U8(file), *std::make_unique<QtPrompts>()));
            saved = ImageBytes(app->m_doc);
        }
        {
            Boxes boxes;
            auto app = StartApp(folder, {file});
            QVERIFY(app);
            QVERIFY(boxes.shown.isEmpty());  // no clear question
            // The document is expected to hold the absolute path, whatever form the argument had.
            QCOMPARE(U8(app->m_doc.PathName()), QFileInfo(file).absoluteFilePath());
            QCOMPARE(ImageBytes(app->m_doc), saved);
            QVERIFY(app->MainFrame()->isVisible());
            QCOMPARE(TitleShown(app->MainFrame()),
                     ShownTitle(folder.File("english.lang"), QStringLiteral("start.pgm")));
            // QWIDGETSIZE_MAX is Qt's value for no limit, so this shows that the window can be
            // enlarged freely.
            QCOMPARE(app->MainFrame()->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
            QCOMPARE(app->MainFrame()->PortPaneText(), QStringLiteral("COM1"));
        }
        {
            Boxes boxes;
            const QString missing = folder.File("missing.pgm");
            // A file that cannot be opened ends the start: no app comes back, and the single box
            // names the file.
            auto app = StartApp(folder, {missing});
            QVERIFY(!app);
            QCOMPARE(boxes.shown.size(), 1);
            QVERIFY(boxes.shown[0].text.contains(missing));
        }
    }

    // A page that was never shown is built, from the document as it is then, when
    // its tab is clicked; undo and redo before that reach the document alone.
    void hiddenPageBuiltWhenItsTabIsFirstClicked()
    {
        AppFixture fx;
        QVERIFY(fx.app);
        CVaroView* view = fx.app->View();
        CVaroDoc& doc = fx.app->m_doc;
        QVERIFY(!view->PageBuilt(1));
        // Kept for both ends of the test: the new level must differ from it, and the last undo
        // must bring it back.
        const int before = doc.SettingsBlock().SquelchLevel();
        {
            UndoStep step(doc, FixedStepName("squelch"));
            // Picks a level that is sure to be a change: 3 becomes 4, anything else, such as 5,
            // becomes 3. Setting the same value again would leave nothing to tell undo from redo.
            doc.SettingsBlock().SetSquelchLevel(before == 3 ? 4 : 3);
        }
        // The UndoStep has ended with its block by now, so the step is complete before the views
        // are updated and Undo is called.
        doc.UpdateAllViews();
        QVERIFY(doc.Undo());
        QVERIFY(doc.Redo());
        // Read back after the redo, so the check below fails if Redo reported success but left the
        // old level.
        const int level = doc.SettingsBlock().SquelchLevel();
        QVERIFY(level != before);
        QVERIFY(!view->PageBuilt(1));

        QTabBar* bar = view->Tabs()->tabBar();
        // tabRect is in the coordinates of the tab bar, so the click is sent to the bar and not to
        // the tab widget around it.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
        QCOMPARE(view->Tabs()->currentIndex(), 1);
        QVERIFY(view->PageBuilt(1));
        QComboBox* squelch = view->FunctionPage()->List(1026);
        QVERIFY(squelch && squelch->isVisible());
        // The list row equals the squelch level, so level 4 has to show as index 4.
        QCOMPARE(squelch->currentIndex(), level);
        // QCOMPARE needs both sides to have the same type, hence the cast to the base class.
        QCOMPARE(view->ShownPage(), static_cast<PageBase*>(view->FunctionPage()));
        QVERIFY(!view->PageBuilt(2) && !view->PageBuilt(3));
        // Once built it follows the document as every page does.
        QVERIFY(doc.Undo());
        // No UpdateAllViews is called here: the undo alone has to refresh the built page.
        QCOMPARE(squelch->currentIndex(), before);
    }

    // Compares the menus entry by entry with a table, then checks the status bar and the state of
    // the tabs just after start-up.
    void menuToolbarAndPanesInOrder()
    {
        AppFixture fx;
        QVERIFY(fx.app);
        CMainFrame* frame = fx.app->MainFrame();
        // Menu 128: drop-downs by position, items by command number, 0 a separator.
        const QList<QList<int>> menus = {
            {ID_FILE_NEW,
             ID_FILE_OPEN,
             ID_FILE_SAVE,
             ID_FILE_SAVE_AS,
             ID_FILE_OPEN_BACKUP,
             ID_FILE_COMPARE,
             0,
             ID_FILE_IMPORT_CHANNELS,
             ID_FILE_IMPORT_STOCK,
             ID_FILE_EXPORT_CHANNELS,
             ID_FILE_IMPORT_CONFIG,
             ID_FILE_EXPORT_CONFIG,
             0,
             ID_FILE_PRINT,
             ID_FILE_PRINT_PREVIEW,
             ID_FILE_PRINT_SETUP,
             0,
             57616,
             57617,
             57618,
             57619,
             0,
             ID_APP_EXIT},
            {ID_EDIT_UNDO,
             ID_EDIT_REDO,
             0,
             ID_EDIT_CUT,
             ID_EDIT_COPY,
             ID_EDIT_PASTE,
             0,
             ID_EDIT_CLEAR,
             ID_EDIT_INSERT_CHANNEL,
             ID_EDIT_MOVE_UP,
             ID_EDIT_MOVE_DOWN,
             0,
             ID_EDIT_SORT_BY_FREQ,
             ID_EDIT_SORT_BY_NAME,
             ID_EDIT_SORT_BY_COLUMN,
             ID_EDIT_FILL_DOWN,
             ID_EDIT_EDIT_CHANNELS,
             0,
             ID_EDIT_FIND,
             ID_EDIT_GOTO_CHANNEL},
            {ID_VIEW_HIDE_EMPTY, ID_VIEW_COLUMNS},
            {ID_PROGRAM_READDATA, ID_PROGRAM_WRITEDATA, ID_PROGRAM_WRITE_SEVERAL, ID_PROGRAM_STATION, 0,
             ID_PROGRAM_TESTMODE},
            {ID_SETTING_PORT, ID_SETTING_LANGUAGE, ID_SETTING_STANDARD_KEYS},
            {ID_HELP_HELP, 0, ID_APP_ABOUT},
        };
        const QList<QAction*> top = frame->menuBar()->actions();
        QCOMPARE(top.size(), 6);
        const char* topKeys[] = {"Menu_File",    "Menu_Edit",    "Menu_View",
                                 "Menu_Program", "Menu_Setting", "Menu_Help"};
        // m runs through top, topKeys and menus in step. A new drop-down needs an entry in both
        // tables at the same position, and the count 6 changed in the loop and the check above.
        for (int m = 0; m < 6; ++m) {
            QCOMPARE(top[m]->text(), LangText(topKeys[m]));
            QMenu* menu = top[m]->menu();
            QVERIFY(menu);
            const QList<QAction*> items = menu->actions();
            // Equal sizes also keep menus[m][i] in range in the loop below.
            QCOMPARE(items.size(), menus[m].size());
            for (int i = 0; i < items.size(); ++i) {
                // Works both ways: a 0 needs a separator and a command must not be one. In the
                // File menu the first 0 is at index 6, right after ID_FILE_COMPARE.
                QCOMPARE(items[i]->isSeparator(), menus[m][i] == 0);
                if (menus[m][i]) QCOMPARE(CommandId(items[i]), menus[m][i]);
            }
        }
        // Next language is a toolbar command only.
        for (QAction* t : top)
            for (QAction* a : t->menu()->actions())
                QVERIFY(CommandId(a) != ID_NEXT_LANGUAGE);
        // Status bar: the port pane, then the Num Lock pane.
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        auto* port = frame->findChild<QLabel*>(QStringLiteral("PortPane"));
        auto* num = frame->findChild<QLabel*>(QStringLiteral("NumLockPane"));
        QVERIFY(port && num);
        QVERIFY(port->isVisible() && num->isVisible());
        // A smaller x is further left, so this fixes the order of the two panes.
        QVERIFY(port->x() < num->x());
        // PageCount belongs to CPageTabCtrl, so the tab widget is cast to it; the cast gives null
        // if the view uses another class.
        auto* tabs = dynamic_cast<CPageTabCtrl*>(fx.app->View()->Tabs());
        QVERIFY(tabs);
        QCOMPARE(tabs->PageCount(), 4);
        QCOMPARE(tabs->currentIndex(), 0);
        // The tab shown holds the channel page; the other pages wait for their tab.
        QVERIFY(tabs->currentWidget()->isAncestorOf(fx.app->View()->ChannelPage()));
        QCOMPARE(fx.app->View()->ShownPage(), static_cast<PageBase*>(fx.app->View()->ChannelPage()));
        QVERIFY(fx.app->View()->ChannelPage()->isVisible());
        // Tab 0 is the one shown; 1 to 3 must still be unbuilt.
        for (int tab = 1; tab < 4; ++tab)
            QVERIFY(!fx.app->View()->PageBuilt(tab));
    }

    // Each key of the window reaches exactly one command; a key outside the table none.
    void acceleratorsReachTheirCommands_data()
    {
        QTest::addColumn<QKeyCombination>("key");
        // A command of 0 means that the key must reach nothing.
        QTest::addColumn<int>("command");
        QTest::newRow("Ctrl+N") << (Qt::CTRL | Qt::Key_N) << ID_FILE_NEW;
        QTest::newRow("Ctrl+O") << (Qt::CTRL | Qt::Key_O) << ID_FILE_OPEN;
        QTest::newRow("Ctrl+S") << (Qt::CTRL | Qt::Key_S) << ID_FILE_SAVE;
        QTest::newRow("Ctrl+P") << (Qt::CTRL | Qt::Key_P) << ID_FILE_PRINT;
        QTest::newRow("Ctrl+R") << (Qt::CTRL | Qt::Key_R) << ID_PROGRAM_READDATA;
        QTest::newRow("Ctrl+W") << (Qt::CTRL | Qt::Key_W) << ID_PROGRAM_WRITEDATA;
        QTest::newRow("Ctrl+T") << (Qt::CTRL | Qt::Key_T) << ID_PROGRAM_TESTMODE;
        QTest::newRow("Ctrl+C") << (Qt::CTRL | Qt::Key_C) << ID_SETTING_PORT;
        QTest::newRow("Ctrl+L") << (Qt::CTRL | Qt::Key_L) << ID_SETTING_LANGUAGE;
        QTest::newRow("Ctrl+V") << (Qt::CTRL | Qt::Key_V) << ID_EDIT_PASTE;
        QTest::newRow("Shift+Insert") << (Qt::SHIFT | Qt::Key_Insert) << ID_EDIT_PASTE;
        QTest::newRow("Ctrl+X") << (Qt::CTRL | Qt::Key_X) << ID_EDIT_CUT;
        QTest::newRow("Shift+Delete") << (Qt::SHIFT | Qt::Key_Delete) << ID_EDIT_CUT;
        QTest::newRow("Ctrl+Insert") << (Qt::CTRL | Qt::Key_Insert) << ID_EDIT_COPY;
        QTest::newRow("Ctrl+Z") << (Qt::CTRL | Qt::Key_Z) << ID_EDIT_UNDO;
        QTest::newRow("Alt+Backspace") << (Qt::ALT | Qt::Key_Backspace) << ID_EDIT_UNDO;
        // A lone key is a plain Qt::Key, so it is wrapped by hand: the value streamed in must have
        // exactly the type of its column.
        QTest::newRow("F6") << QKeyCombination(Qt::Key_F6) << ID_NEXT_PANE;
        QTest::newRow("Shift+F6") << (Qt::SHIFT | Qt::Key_F6) << ID_PREV_PANE;
        QTest::newRow("Ctrl+Y") << (Qt::CTRL | Qt::Key_Y) << ID_EDIT_REDO;
        QTest::newRow("Ctrl+Shift+Z") << (Qt::CTRL | Qt::SHIFT | Qt::Key_Z) << ID_EDIT_REDO;
        QTest::newRow("Ctrl+Tab") << (Qt::CTRL | Qt::Key_Tab) << ID_NEXT_PAGE;
        QTest::newRow("Ctrl+PageDown") << (Qt::CTRL | Qt::Key_PageDown) << ID_NEXT_PAGE;
        QTest::newRow("Ctrl+Shift+Tab") << (Qt::CTRL | Qt::SHIFT | Qt::Key_Tab) << ID_PREV_PAGE;
        QTest::newRow("Ctrl+Shift+Backtab") << (Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab) << ID_PREV_PAGE;
        QTest::newRow("Ctrl+PageUp") << (Qt::CTRL | Qt::Key_PageUp) << ID_PREV_PAGE;
        QTest::newRow("Ctrl+Shift+C: none unless the standard clipboard keys are on")
            << (Qt::CTRL | Qt::SHIFT | Qt::Key_C) << 0;
        QTest::newRow("Ctrl+A: none") << (Qt::CTRL | Qt::Key_A) << 0;
    }
    // Checks each key in two places that must agree: the actions of the main window and the
    // accelerator table.
    void acceleratorsReachTheirCommands()
    {
        QFETCH(QKeyCombination, key);
        QFETCH(int, command);
        AppFixture fx;
        QVERIFY(fx.app);
        // Collects all matches instead of stopping at the first. Two enabled actions with one key
        // are ambiguous to Qt and neither is triggered, and here they would show up as a list of
        // two.
        QList<int> reached;
        // shortcut() gives only the first key of an action. A command with two keys, such as paste
        // with Ctrl+V and Shift+Insert, therefore passes only if each key is the first one of some
        // action.
        for (QAction* a : fx.app->MainFrame()->actions())
            if (a->shortcut() == QKeySequence(key)) reached << CommandId(a);
        // For a command of 0 the list must be empty, not hold a 0. For Ctrl+Z it must be exactly
        // ID_EDIT_UNDO.
        QCOMPARE(reached, command ? QList<int>{command} : QList<int>{});
        QCOMPARE(AcceleratorCommand(key), command);
    }

    void swallowedKeysDoNothing_data()
    {
        // The pane keys have no handler. (The editing keys inside an editor edit
        // it: UndoTest::editingKeysBelongToTheEditor.)
        QTest::addColumn<int>("key");
        // Both values travel as int and are cast back to Qt's types in the test.
        QTest::addColumn<int>("modifiers");
        QTest::newRow("F6") << int(Qt::Key_F6) << int(Qt::NoModifier);
        QTest::newRow("Shift+F6") << int(Qt::Key_F6) << int(Qt::ShiftModifier);
    }
    // Sets up an edit, the clipboard and the document so that a stray effect of the key would be
    // visible in at least one of them, then compares them all after the key.
    void swallowedKeysDoNothing()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        AppFixture fx;
        QVERIFY(fx.app);
        CMainFrame* frame = fx.app->MainFrame();
        frame->activateWindow();
        // Offscreen too, activation arrives through events, and key presses need the window active
        // for its shortcuts to match.
        QVERIFY(QTest::qWaitForWindowActive(frame));
        QLineEdit* edit = AddFocusedEdit(fx.app->View()->ChannelPage());
        QVERIFY(edit);
        QTest::keyClicks(edit, QStringLiteral("145"));
        // Selects the "4" of "145". A paste would then give "1clip5", a cut or delete "15", and a
        // copy would put "4" on the clipboard.
        edit->setSelection(1, 1);
        QApplication::clipboard()->setText(QStringLiteral("clip"));
        // Taken after the typing, so only what the tested key does can make a difference.
        const QByteArray image = ImageBytes(fx.app->m_doc);
        QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        DeliverPostedEvents();  // whatever the key queued has run
        QCOMPARE(edit->text(), QStringLiteral("145"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("clip"));
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(fx.boxes.shown.isEmpty());
        QCOMPARE(ImageBytes(fx.app->m_doc), image);
    }

    void aboutBoxCloses_data()
    {
        QTest::addColumn<int>("key");
        // Qt reports Enter on the keypad and Return on the main block as different keys, so each
        // has its own row.
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        // Key 0 stands for the mouse: the test clicks the button instead of sending a key.
        QTest::newRow("a click on Close") << 0;
    }
    void aboutBoxCloses()
    {
        QFETCH(int, key);
        AppFixture fx;
        QVERIFY(fx.app);
        CAboutDlg about(fx.app->MainFrame());
        // One button, Close, which Enter presses.
        QCOMPARE(about.findChildren<QPushButton*>(), QList<QPushButton*>{about.CloseButton()});
        QVERIFY(about.CloseButton()->isDefault());
        // show() returns at once, unlike exec(), so the test itself can send the key and look at
        // the dialog afterwards.
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        if (key)
            QTest::keyClick(&about, Qt::Key(key));
        else
            QTest::mouseClick(about.CloseButton(), Qt::LeftButton);
        QVERIFY(!about.isVisible());
    }

    // Covers a name that is present but empty, one that is absent and one with plain text. Each
    // result is the text with five spaces on both sides.
    void tabTextEdgeCases()
    {
        Folder folder(false);
        QVERIFY(WriteFile(folder.File("test.lang"), "[String]\nIDS_CHANNEL=\nIDS_VFOFREQ=VFO\n"));
        // No app is started here, so the language path is set by hand before TabText reads it.
        g_languagePath = U8(folder.File("test.lang"));
        // The empty value still gets its padding: 5 + 0 + 5 gives ten spaces.
        QCOMPARE(CVaroView::TabText(0), QString(10, QLatin1Char(' ')));
        QCOMPARE(CVaroView::TabText(1), QStringLiteral("     Not Found     "));
        QCOMPARE(CVaroView::TabText(2), QStringLiteral("     VFO     "));
    }

    void ctrlCOpensPortDialogFromChannelPage()
    {
        AppFixture fx;
        QVERIFY(fx.app);
        CMainFrame* frame = fx.app->MainFrame();
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        // An edit in the channel page, as the in-cell editors are: Ctrl+C must open
        // the port dialog instead of copying; Ctrl+V pastes into it.
        QLineEdit* edit = AddFocusedEdit(fx.app->View()->ChannelPage());
        QVERIFY(edit);
        QString opened;
        // Has to exist before the key is sent, because a modal dialog runs its own event loop and
        // something must close it from inside. The class name noted in opened is what the test
        // compares.
        ModalWatch<QWidget> watch1(NoteAndReject(opened));
        QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(opened, QStringLiteral("varo::CComPortDlg"));
        // The dialog took the activation, so the main window needs it back before more keys are
        // sent.
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        // The editing keys belong to the editor: both paste.
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
        // The edit started empty, so two pastes give the word twice; this also shows that the
        // earlier Ctrl+C left the edit alone.
        QCOMPARE(edit->text(), QStringLiteral("pastedpasted"));
        // F6 is swallowed too, and Ctrl+L reaches the language dialog.
        QTest::keyClick(edit, Qt::Key_F6);
        // Cleared so that the name noted for the port dialog cannot be mistaken for a new result.
        opened.clear();
        ModalWatch<QWidget> watch2(NoteAndReject(opened));
        QTest::keyClick(edit, Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(opened, QStringLiteral("varo::CLanguageDlg"));
        // Ctrl+N from the edit runs New: its question comes (Cancel keeps everything).
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        // The answer has to be in place before the key, as the question comes up while the key is
        // handled.
        fx.boxes.answers = {QMessageBox::Cancel};
        QTest::keyClick(edit, Qt::Key_N, Qt::ControlModifier);
        // Compares the full list of box texts, so a second question or an earlier stray box fails
        // as well.
        QCOMPARE(fx.boxes.Texts(), QStringList{LangText("IDS_WARN_CLEAR")});
    }

    void vfoPageEditsKeepTheirEditingKeys()
    {
        AppFixture fx;
        QVERIFY(fx.app);
        CMainFrame* frame = fx.app->MainFrame();
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        // Must come before VfoPage() is used, since a page other than the first is not built until
        // its tab is shown.
        fx.app->View()->Tabs()->setCurrentIndex(2);
        QLineEdit* edit = AddFocusedEdit(fx.app->View()->VfoPage());
        QVERIFY(edit);
        QString opened;
        ModalWatch<QWidget> watch3(NoteAndReject(opened));
        QApplication::clipboard()->setText(QStringLiteral("145"));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), QStringLiteral("145"));
        // Ctrl+C is the port dialog's key on every page, as the menu shows.
        edit->selectAll();
        // The text is selected, so a copy would have had something to take; the dialog must open
        // all the same.
        QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
        // Polls for a while instead of comparing once, so a dialog that opens a little after the
        // key still counts.
        QTRY_COMPARE(opened, QStringLiteral("varo::CComPortDlg"));
        // A modal still pending would be caught by the watcher: close it.
        if (QWidget* w = QApplication::activeModalWidget()) qobject_cast<QDialog*>(w)->reject();
    }

    // Saves a document with an app in this process, then lets a child process print it to a file
    // and end by itself.
    void printSwitchPrintsAndEnds()
    {
        Folder folder;
        folder.WriteSettings();
        const QString file = folder.File("print.pgm");
        {
            // The app lives only in this block, so it is gone before the child starts on the same
            // folder.
            auto app = StartApp(folder);
            QVERIFY(app);
            QVERIFY(app->m_doc.SaveFile(U8(file), *std::make_unique<QtPrompts>()));
        }
        const QString pdf = folder.File("out.pdf");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QX741_AUTO_ANSWER"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QX741_PATH),
                {QStringLiteral("--folder"), folder.Path(), QStringLiteral("/pt"), file, pdf});
        // The child must end unaided: if it stayed in its event loop, the wait would run out after
        // 30 seconds and fail.
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        // A PDF file begins with these bytes. The check shows that a PDF was written, not what is
        // on its pages.
        QVERIFY(ReadFile(pdf).startsWith("%PDF"));
    }

    // The help page of each language describes every menu command (by the text the
    // menu shows) and every key of the window (by the name the menus use).
    void helpDescribesEveryCommandAndKey_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::newRow("english") << false;
        QTest::newRow("chinese") << true;
    }
    // Takes the plain text of the help page, then looks up each menu text and key name in it and
    // gathers those that are not found.
    void helpDescribesEveryCommandAndKey()
    {
        QFETCH(bool, chinese);
        AppFixture fx;
        QVERIFY(fx.app);
        // The app starts in English, and one step brings it to Chinese.
        if (chinese) fx.app->NextLanguage();
        CMainFrame* frame = fx.app->MainFrame();
        frame->OnCommand(ID_HELP_HELP);
        HelpWindow* help = HelpWindow::Instance();
        QVERIFY(help);
        QCOMPARE(help->source().toLocalFile(), fx.folder.File(chinese ? "chinese.html" : "english.html"));
        // Copied before the window is closed, so the search no longer depends on the window.
        const QString page = help->toPlainText();
        help->close();
        // Gaps are gathered and not reported one by one, so a single run lists them all.
        QStringList missing;
        // "&Open...\tCtrl+O", "打开(&O)...": the words a reader looks for.
        const auto words = [](QString text) {
            // Cuts the text at the tab, which drops the key name: "&Open...\tCtrl+O" becomes
            // "&Open...". Text without a tab is kept whole.
            text = text.left(text.indexOf(QLatin1Char('\t')) < 0 ? text.size()
                                                                 : text.indexOf(QLatin1Char('\t')));
            // Must run before the bare "&" is removed. Otherwise "(&O)" would turn into "(O)", no
            // longer match the pattern and stay in the text.
            text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
            text.remove(QLatin1Char('&'));
            // Menu texts may end in three dots or in the single ellipsis character, so both are
            // removed.
            text.remove(QStringLiteral("...")).remove(QChar(0x2026));
            return text.trimmed();
        };
        for (QAction* top : frame->menuBar()->actions()) {
            if (!page.contains(words(top->text()), Qt::CaseInsensitive)) missing << words(top->text());
            for (QAction* a : top->menu()->actions()) {
                // Separators have no text to look for, and the entries of the recent file range
                // are passed over. The range is half open: the first number after the last entry
                // is checked again.
                const int id = CommandId(a);
                if (a->isSeparator() ||
                    (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + ID_FILE_MRU_COUNT))
                    continue;
                if (!page.contains(words(a->text()), Qt::CaseInsensitive)) missing << words(a->text());
            }
        }
        // Goes through the table with the standard clipboard keys off and on, because some keys,
        // such as Ctrl+Shift+C, are there only when they are on.
        for (bool standard : {false, true})
            for (const AcceleratorEntry& e : AcceleratorTable({standard})) {
                // The pane keys do nothing; Backtab is how a keyboard sends Shift+Tab.
                if (e.command == ID_NEXT_PANE || e.command == ID_PREV_PANE || e.key.key() == Qt::Key_Backtab)
                    continue;
                // PortableText gives the same names on any platform and in any language, for
                // example "Ctrl+O", so the Chinese page has to use them too.
                const QString key = QKeySequence(e.key).toString(QKeySequence::PortableText);
                if (!page.contains(key)) missing << key;
            }
        // Keys found in both tables would otherwise be listed twice.
        missing.removeDuplicates();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(" | "))));
    }

    // Follows one help window through opening, a change of language and a second request, then
    // checks the texts of the About box. In the menu text, a backslash followed by t in the
    // language file counts as a tab.
    void helpAndAbout()
    {
        AppFixture fx;
        QVERIFY(fx.app);
        CMainFrame* frame = fx.app->MainFrame();
        // Help > Contents, with F1 from anywhere in the window.
        QCOMPARE(frame->Action(ID_HELP_HELP)->text(),
                 LangText("Menu_Help_Contents").replace(QStringLiteral("\\t"), QStringLiteral("\t")));
        frame->show();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        // No help window may exist yet, or the one found below would not prove that F1 opened it.
        QVERIFY(!HelpWindow::Instance());
        QTest::keyClick(frame, Qt::Key_F1);
        HelpWindow* help = HelpWindow::Instance();
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QCOMPARE(help->source().toLocalFile(), fx.folder.File("english.html"));
        QVERIFY(help->toPlainText().contains(QStringLiteral("Connecting the cable")));
        // Named as the main window is.
        QCOMPARE(help->windowTitle(),
                 LangText("IDS_HELP_TITLE") + QStringLiteral(" \u2014 ") + LangText("IDS_WINDOWNAME"));
        // An open help window follows the language.
        fx.app->NextLanguage();
        // Uses the pointer taken before the switch, so the open window itself must have loaded the
        // other page.
        QCOMPARE(help->source().toLocalFile(), fx.folder.File("chinese.html"));
        QCOMPARE(help->windowTitle(),
                 LangText("IDS_HELP_TITLE") + QStringLiteral(" \u2014 ") + LangText("IDS_WINDOWNAME"));
        // Reads the name straight from chinese.lang. LangText follows the current language, so the
        // compare above would also pass if both sides had stayed in English.
        QVERIFY(help->windowTitle().contains(
            U8(ProfileString("String", "IDS_WINDOWNAME", "", 100, U8(fx.folder.File("chinese.lang"))))));
        frame->Action(ID_HELP_HELP)->trigger();
        // A second request must reuse the open window, not make another.
        QCOMPARE(HelpWindow::Instance(), help);
        HelpWindow::Instance()->close();

        CAboutDlg about(fx.app->MainFrame());
        QCOMPARE(about.windowTitle(), U8(GetLangResource(IDD_ABOUTBOX)));
        // The text in the language file has %1 where the version goes, so the expected text is
        // built by the same replacement.
        QCOMPARE(qobject_cast<QLabel*>(FindCtrl(&about, IDC_ABOUT_TEXT))->text(),
                 U8(GetLangResource(IDC_ABOUT_TEXT))
                     .replace(QStringLiteral("%1"), QLatin1String(ProgramVersion())));
    }
};

// Q_OBJECT is used in a .cpp here, so the generated .moc has to be included after the class, or
// its meta-object code would be missing at link time.
VARO_TEST_MAIN(MainWindowTest)

#include "MainWindowTest.moc"
