// Undo and redo through the Edit menu and its keys, and the keys of the
// accelerator table on every page, driven through the running application.
#include "app/MainFrame.h"
#include "app/VaroApp.h"
#include "app/VaroView.h"
#include "common/CommandIds.h"
#include "common/Relabel.h"
#include "config/Lang.h"
#include "config/Profile.h"
#include "dialogs/ComPortDlg.h"
#include "dialogs/ProgressDlg.h"
#include "image/Codecs.h"
#include "image/MemoryImage.h"
#include "image/VaroDoc.h"
#include "pages/CellEditors.h"
#include "pages/ChannelPage.h"
#include "pages/FmPage.h"
#include "pages/FunctionPage.h"
#include "pages/VfoPage.h"
#include "support/AppFixture.h"
#include "support/QtTestMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace varo;

namespace {

constexpr int SquelchList = 1026;  // function page, label 1025 "Squelch level"
constexpr int SquelchLabel = 1025;
constexpr int PowerLabelF1 = 1101;

// A program folder with the shipped files, English, port 1 mapped to device.
class AppFolder {
public:
    explicit AppFolder(const QString& device = QString()) {
        for (const char* name : {"english.lang", "chinese.lang", "setting.ini"})
            QFile::copy(QStringLiteral(VARO_RES_DIR "/") + QLatin1String(name), File(name));
        QFile::setPermissions(File("setting.ini"), QFile::ReadOwner | QFile::WriteOwner);
        const std::string ini = U8(File("setting.ini"));
        ProfileWriteString("setup", "language", "english", ini);
        ProfileWriteString("setup", "searchcom", "0", ini);
        ProfileWriteString("setup", "com", "1", ini);
        ProfileWriteString("ports", "1", U8(device.isEmpty() ? File("none") : device), ini);
    }
    QString Path() const { return m_dir.path(); }
    QString File(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

private:
    QTemporaryDir m_dir;
};

// The running program on folder, its window active; file dialogs answer with
// the given path.
std::unique_ptr<CVaroApp> StartApp(const AppFolder& folder, const QString& dialogPath = QString()) {
    auto app = std::make_unique<CVaroApp>();
    if (!app->InitInstance({QStringLiteral("qx741"), QStringLiteral("--folder"), folder.Path()}))
        return nullptr;
    CVaroApp::s_fileDialogHook = [dialogPath](QWidget*, bool) { return dialogPath; };
    CMainFrame* frame = app->MainFrame();
    QApplication::setActiveWindow(frame);
    frame->activateWindow();
    if (!QTest::qWaitForWindowActive(frame))
        return nullptr;
    return app;
}

// Shows page tab, focuses w and waits for the focus to arrive.
bool FocusOn(CVaroApp& app, int tab, QWidget* w) {
    QApplication::setActiveWindow(app.MainFrame());
    if (!QTest::qWaitForWindowActive(app.MainFrame()))
        return false;
    app.View()->Tabs()->setCurrentIndex(tab);
    w->setFocus();
    return QTest::qWaitFor([w] { return w->hasFocus(); });
}

// The menu text of a step key with its name put in, as the language file has it.
QString StepText(const char* key, const QString& name) { return LangText(key).arg(name); }

Settings SettingsOf(CVaroApp& app) { return app.m_doc.SettingsBlock(); }

struct Teardown {
    ~Teardown() { CVaroApp::s_fileDialogHook = nullptr; }
};

}  // namespace

class UndoTest : public QObject {
    Q_OBJECT
private slots:

    void functionPageCommitUndoneAndRedoneWithItsName() {
        AppFolder folder;
        Teardown td;
        auto app = StartApp(folder);
        QVERIFY(app);
        CMainFrame* frame = app->MainFrame();
        QAction* undo = frame->Action(ID_EDIT_UNDO);
        QAction* redo = frame->Action(ID_EDIT_REDO);
        QVERIFY(undo && redo);
        QVERIFY(!undo->isEnabled() && !redo->isEnabled());
        QCOMPARE(undo->text(), LangText("Menu_Edit_Undo"));

        QComboBox* squelch = app->View()->FunctionPage()->List(SquelchList);
        QVERIFY(FocusOn(*app, 1, squelch));
        const int before = SettingsOf(*app).SquelchLevel();
        QTest::keyClick(squelch, Qt::Key_Down);
        QCOMPARE(SettingsOf(*app).SquelchLevel(), before + 1);
        const QString name = U8(ResourceStepName(SquelchLabel)());
        QCOMPARE(name, QStringLiteral("Squelch level"));
        QCOMPARE(undo->text(), StepText("Menu_Edit_Undo_Step", name));
        QVERIFY(undo->isEnabled() && !redo->isEnabled());
        QVERIFY(app->m_doc.IsModified());

        // Ctrl+Z with the list focused: the byte and the list go back at once.
        QTest::keyClick(squelch, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(SettingsOf(*app).SquelchLevel(), before);
        QCOMPARE(squelch->currentIndex(), before);
        QVERIFY(!app->m_doc.IsModified());
        QCOMPARE(redo->text(), StepText("Menu_Edit_Redo_Step", name));
        QCOMPARE(undo->text(), LangText("Menu_Edit_Undo"));

        // Redo by both keys, undo by Alt+Backspace between them.
        QTest::keyClick(squelch, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(SettingsOf(*app).SquelchLevel(), before + 1);
        QCOMPARE(squelch->currentIndex(), before + 1);
        QVERIFY(app->m_doc.IsModified());
        QTest::keyClick(squelch, Qt::Key_Backspace, Qt::AltModifier);
        QCOMPARE(SettingsOf(*app).SquelchLevel(), before);
        QTest::keyClick(squelch, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(SettingsOf(*app).SquelchLevel(), before + 1);

        // The names follow a language switch.
        app->NextLanguage();
        QCOMPARE(QFileInfo(U8(g_languagePath)).baseName(), QStringLiteral("chinese"));
        const QString zhName = U8(ResourceStepName(SquelchLabel)());
        QVERIFY(zhName != name && !zhName.isEmpty());
        QCOMPARE(undo->text(), StepText("Menu_Edit_Undo_Step", zhName));
        QCOMPARE(frame->menuBar()->actions().at(1)->text(), LangText("Menu_Edit"));
    }

    void undoThroughTheEditMenuWithTheMouse() {
        AppFolder folder;
        Teardown td;
        auto app = StartApp(folder);
        QVERIFY(app);
        CMainFrame* frame = app->MainFrame();
        QComboBox* power = app->View()->VfoPage()->List(CVfoPage::F1, CVfoPage::Power);
        QVERIFY(FocusOn(*app, 2, power));
        ChannelRecord f1(app->m_doc.Image(), VfoF1Record);
        QCOMPARE(f1.HighPower(), 1);
        QTest::keyClick(power, Qt::Key_Up);
        QCOMPARE(f1.HighPower(), 0);
        const QString name = QStringLiteral("VFO F1 ") + U8(ResourceStepName(PowerLabelF1)());
        QCOMPARE(frame->Action(ID_EDIT_UNDO)->text(), StepText("Menu_Edit_Undo_Step", name));

        QMenuBar* bar = frame->menuBar();
        QAction* editTitle = bar->actions().at(1);
        QMenu* edit = frame->EditMenu();
        QCOMPARE(editTitle->menu(), edit);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(editTitle).center());
        QTRY_VERIFY(edit->isVisible());
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier,
                          edit->actionGeometry(frame->Action(ID_EDIT_UNDO)).center());
        QTRY_COMPARE(f1.HighPower(), 1);
        QCOMPARE(power->currentIndex(), 1);
        QVERIFY(!app->m_doc.IsModified());
    }

    void vfoAndFmEditsUndoneWithTheirTexts() {
        AppFolder folder;
        Teardown td;
        auto app = StartApp(folder);
        QVERIFY(app);
        CVfoPage* vfo = app->View()->VfoPage();
        ChannelRecord f1(app->m_doc.Image(), VfoF1Record);
        const QString rxBefore = U8(f1.RxFreqText());
        QVERIFY(FocusOn(*app, 2, vfo->RxEdit(CVfoPage::F1)));
        vfo->RxEdit(CVfoPage::F1)->selectAll();
        QTest::keyClicks(vfo->RxEdit(CVfoPage::F1), QStringLiteral("145.5"));
        QComboBox* power = vfo->List(CVfoPage::F1, CVfoPage::Power);
        QTest::keyClick(vfo->RxEdit(CVfoPage::F1), Qt::Key_Tab);  // leaves the edit: commits
        QCOMPARE(U8(f1.RxFreqText()), QStringLiteral("145.50000"));
        QCOMPARE(U8(app->m_doc.UndoName()), QStringLiteral("VFO F1 frequencies"));
        QVERIFY(FocusOn(*app, 2, power));
        QTest::keyClick(power, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(U8(f1.RxFreqText()), rxBefore);
        QCOMPARE(vfo->RxEdit(CVfoPage::F1)->text(), rxBefore);

        CFmPage* fm = app->View()->FmPage();
        const int fmBefore = FmValue(app->m_doc.Image(), FmFrequencyBase, 1);
        QVERIFY(FocusOn(*app, 3, fm->FreqEdit()));
        fm->FreqEdit()->selectAll();
        QTest::keyClicks(fm->FreqEdit(), QStringLiteral("98.5"));
        QVERIFY(FocusOn(*app, 3, fm->WorkModeList()));
        QCOMPARE(FmValue(app->m_doc.Image(), FmFrequencyBase, 1), 985 - 650);
        QCOMPARE(U8(app->m_doc.UndoName()), LangText("IDS_STEP_FM_FREQ"));
        QTest::keyClick(fm->WorkModeList(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(FmValue(app->m_doc.Image(), FmFrequencyBase, 1), fmBefore);
        QCOMPARE(fm->FreqEdit()->text(), U8(FmValueToText(fmBefore)));
        // The VFO step was undone before the FM step was made: nothing is left to
        // undo, the FM step to redo.
        QVERIFY(!app->m_doc.CanUndo());
        QCOMPARE(U8(app->m_doc.RedoName()), LangText("IDS_STEP_FM_FREQ"));
    }

    void modifiedFlagFollowsTheSavedState() {
        AppFolder folder;
        Teardown td;
        const QString file = folder.File("saved.pgm");
        auto app = StartApp(folder, file);
        QVERIFY(app);
        QComboBox* squelch = app->View()->FunctionPage()->List(SquelchList);
        QVERIFY(FocusOn(*app, 1, squelch));
        const int start = SettingsOf(*app).SquelchLevel();
        QTest::keyClick(squelch, Qt::Key_Down);
        QTest::keyClick(squelch, Qt::Key_S, Qt::ControlModifier);  // saved through the dialog hook
        QVERIFY(!app->m_doc.IsModified());
        QCOMPARE(ReadFile(file).mid(48), ImageBytes(app->m_doc));
        QTest::keyClick(squelch, Qt::Key_Down);
        QVERIFY(app->m_doc.IsModified());

        struct Move { Qt::Key key; Qt::KeyboardModifiers mods; bool modified; int level; };
        const Move moves[] = {
            {Qt::Key_Z, Qt::ControlModifier, false, start + 1},  // back at the saved state
            {Qt::Key_Z, Qt::ControlModifier, true, start},       // behind it
            {Qt::Key_Y, Qt::ControlModifier, false, start + 1},  // onto it again
            {Qt::Key_Y, Qt::ControlModifier, true, start + 2},   // away from it
        };
        for (const Move& m : moves) {
            QTest::keyClick(squelch, m.key, m.mods);
            QCOMPARE(app->m_doc.IsModified(), m.modified);
            QCOMPARE(SettingsOf(*app).SquelchLevel(), m.level);
            QCOMPARE(squelch->currentIndex(), m.level);
        }
    }

    void newAndOpenStartAnEmptyHistory() {
        AppFolder folder;
        Teardown td;
        const QString file = folder.File("open.pgm");
        auto app = StartApp(folder, file);
        QVERIFY(app);
        Boxes boxes;
        QAction* undo = app->MainFrame()->Action(ID_EDIT_UNDO);
        QComboBox* squelch = app->View()->FunctionPage()->List(SquelchList);
        QVERIFY(FocusOn(*app, 1, squelch));
        QTest::keyClick(squelch, Qt::Key_Down);
        QTest::keyClick(squelch, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(squelch, Qt::Key_Down);
        QTest::keyClick(squelch, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(app->m_doc.CanUndo() && app->m_doc.CanRedo());

        // Open (Ctrl+O): nothing left to undo or redo.
        QTest::keyClick(squelch, Qt::Key_O, Qt::ControlModifier);
        QVERIFY(!app->m_doc.CanUndo() && !app->m_doc.CanRedo());
        QVERIFY(!undo->isEnabled());
        QCOMPARE(undo->text(), LangText("Menu_Edit_Undo"));

        // New (Ctrl+N), after its clear question.
        QVERIFY(FocusOn(*app, 1, squelch));
        QTest::keyClick(squelch, Qt::Key_Down);
        QVERIFY(undo->isEnabled());
        boxes.answers = {QMessageBox::No, QMessageBox::Ok};  // do not save; clear
        QTest::keyClick(squelch, Qt::Key_N, Qt::ControlModifier);
        QVERIFY(!app->m_doc.CanUndo());
        QVERIFY(!undo->isEnabled());
        QVERIFY(!app->m_doc.IsModified());
    }

    void readFromTheRadioIsOneStep() {
        // The radio holds a new document with channel 1 and the squelch set.
        QByteArray radio;
        {
            AppFolder folder;
            Teardown td;
            auto app = StartApp(folder);
            QVERIFY(app);
            app->m_doc.Record(1).SetRxFreqText("438.50000", app->m_doc.Limits());
            SettingsOf(*app).SetSquelchLevel(9);
            app->m_doc.FixUpImage();
            radio = ImageBytes(app->m_doc);
        }
        AppFolder scratch;
        const QString raw = scratch.File("radio.bin");
        QVERIFY(WriteFile(raw, radio));
        Sim sim;
        QVERIFY(sim.Start({QStringLiteral("--load"), raw}));
        AppFolder folder(sim.Device());
        Teardown td;
        auto app = StartApp(folder);
        QVERIFY(app);
        app->m_doc.FixUpImage();
        const QByteArray before = ImageBytes(app->m_doc);
        QVERIFY(before != radio);

        QComboBox* power = app->View()->VfoPage()->List(CVfoPage::F1, CVfoPage::Power);
        QVERIFY(FocusOn(*app, 2, power));
        ModalWatch<QWidget> watch([](QWidget* w) {
            if (auto* dlg = qobject_cast<CProgressDlg*>(w))
                QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        });
        QTest::keyClick(power, Qt::Key_R, Qt::ControlModifier);
        QVERIFY(watch.Seen());
        QCOMPARE(ImageBytes(app->m_doc), radio);
        QVERIFY(!app->m_doc.IsModified());  // a read leaves the flag as it was
        QCOMPARE(U8(app->m_doc.UndoName()), LangText("IDS_STEP_READ"));
        QCOMPARE(app->MainFrame()->Action(ID_EDIT_UNDO)->text(),
                 StepText("Menu_Edit_Undo_Step", LangText("IDS_STEP_READ")));

        QVERIFY(FocusOn(*app, 1, app->View()->FunctionPage()->List(SquelchList)));
        QComboBox* squelch = app->View()->FunctionPage()->List(SquelchList);
        QCOMPARE(squelch->currentIndex(), 9);
        QTest::keyClick(squelch, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ImageBytes(app->m_doc), before);
        QCOMPARE(squelch->currentIndex(), SettingsOf(*app).SquelchLevel());
        QVERIFY(!app->m_doc.IsModified());  // back at the new document
        QTest::keyClick(squelch, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(ImageBytes(app->m_doc), radio);
        QCOMPARE(squelch->currentIndex(), 9);
        QVERIFY(app->m_doc.IsModified());  // the read data is not in any file
    }

    void saveShortcutOnEveryPage_data() {
        // Each page with the focus on an open editor and on another control.
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("editor");
        for (int tab = 0; tab < 4; ++tab)
            for (bool editor : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("page %1%2").arg(tab).arg(editor ? " editor" : "")))
                    << tab << editor;
    }
    void saveShortcutOnEveryPage() {
        QFETCH(int, tab);
        QFETCH(bool, editor);
        AppFolder folder;
        Teardown td;
        const QString file = folder.File("keys.pgm");
        auto app = StartApp(folder, file);
        QVERIFY(app);
        CVaroView* view = app->View();
        SettingsOf(*app).SetSquelchLevel(3);
        app->m_doc.SetModifiedFlag();
        QWidget* target = nullptr;
        switch (tab) {
        case 0: {
            // A line edit on the page stands for an open cell editor.
            if (editor) {
                auto* cell = new QLineEdit(view->ChannelPage());
                cell->show();
                target = cell;
            } else {
                target = view->ChannelPage();
                target->setFocusPolicy(Qt::StrongFocus);
            }
            break;
        }
        case 1:
            target = editor ? static_cast<QWidget*>(view->FunctionPage()->PttIdCodeEdit())
                            : view->FunctionPage()->List(SquelchList);
            break;
        case 2:
            target = editor ? static_cast<QWidget*>(view->VfoPage()->RxEdit(CVfoPage::F1))
                            : view->VfoPage()->List(CVfoPage::F1, CVfoPage::Step);
            break;
        default:
            target = editor ? static_cast<QWidget*>(view->FmPage()->FreqEdit())
                            : view->FmPage()->WorkModeList();
            break;
        }
        QVERIFY(FocusOn(*app, tab, target));
        QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(QFile::exists(file));
        const QByteArray saved = ReadFile(file);
        QCOMPARE(saved.size(), 48 + ImageSize);
        QCOMPARE(saved.mid(48), ImageBytes(app->m_doc));
        QVERIFY(!app->m_doc.IsModified());
    }

    void editingKeysBelongToTheEditor_data() {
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
    void editingKeysBelongToTheEditor() {
        QFETCH(int, tab);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        AppFolder folder;
        Teardown td;
        auto app = StartApp(folder);
        QVERIFY(app);
        Boxes boxes;
        CVaroView* view = app->View();
        QLineEdit* edit = tab == 1 ? static_cast<QLineEdit*>(view->FunctionPage()->PttIdCodeEdit())
                        : tab == 2 ? view->VfoPage()->RxEdit(CVfoPage::F2)
                                   : static_cast<QLineEdit*>(view->FmPage()->FreqEdit());
        // An undo step exists, so a document undo would show.
        SettingsOf(*app).SetSquelchLevel(3);
        {
            UndoStep step(app->m_doc, FixedStepName("squelch"));
            SettingsOf(*app).SetSquelchLevel(4);
        }
        QVERIFY(FocusOn(*app, tab, edit));
        edit->setText(QString());
        QTest::keyClicks(edit, QStringLiteral("123"));
        edit->setSelection(1, 1);
        // What the same key does in a line edit of its own.
        QLineEdit alone;
        alone.setMaxLength(edit->maxLength());
        alone.setValidator(edit->validator());
        QTest::keyClicks(&alone, QStringLiteral("123"));
        alone.setSelection(1, 1);
        QApplication::clipboard()->setText(QStringLiteral("9"));
        QTest::keyClick(&alone, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        const QString expectedText = alone.text();
        const QString expectedClip = QApplication::clipboard()->text();

        QApplication::clipboard()->setText(QStringLiteral("9"));
        const QByteArray image = ImageBytes(app->m_doc);
        QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTest::qWait(20);
        QCOMPARE(edit->text(), expectedText);
        QCOMPARE(QApplication::clipboard()->text(), expectedClip);
        QCOMPARE(ImageBytes(app->m_doc), image);
        QCOMPARE(SettingsOf(*app).SquelchLevel(), 4);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(boxes.shown.isEmpty());
    }

    void portShortcutInsideAnEditorOnEveryPage_data() {
        QTest::addColumn<int>("tab");
        for (int tab : {1, 2, 3})
            QTest::newRow(qPrintable(QStringLiteral("page %1").arg(tab))) << tab;
    }
    void portShortcutInsideAnEditorOnEveryPage() {
        // Keys that are not editing keys still reach the window from an editor.
        QFETCH(int, tab);
        AppFolder folder;
        Teardown td;
        auto app = StartApp(folder);
        QVERIFY(app);
        CVaroView* view = app->View();
        QLineEdit* edit = tab == 1 ? static_cast<QLineEdit*>(view->FunctionPage()->PttIdCodeEdit())
                        : tab == 2 ? view->VfoPage()->TxEdit(CVfoPage::F1)
                                   : static_cast<QLineEdit*>(view->FmPage()->FreqEdit());
        QVERIFY(FocusOn(*app, tab, edit));
        QString opened;
        ModalWatch<QDialog> watch([&opened](QDialog* dlg) {
            opened = QString::fromLatin1(dlg->metaObject()->className());
            dlg->reject();
        });
        QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
        QTRY_COMPARE(opened, QStringLiteral("varo::CComPortDlg"));
    }
};

VARO_TEST_MAIN(UndoTest)
#include "UndoTest.moc"
