// The application shell driven through real widgets on the offscreen platform:
// start-up, languages, tool tips, accelerators, the file commands and transfers
// against the virtual radio.
#include "image/VaroDoc.h"
#include "dialogs/ComPortDlg.h"
#include "dialogs/ProgressDlg.h"
#include "link/SerialPort.h"
#include "pages/ChannelPage.h"
#include "pages/ChannelTableModel.h"
#include "pages/PageBase.h"
#include "pages/VfoPage.h"
#include "dialogs/AboutDlg.h"
#include "common/Accelerators.h"
#include "common/CommandIds.h"
#include "app/HelpWindow.h"
#include "config/Lang.h"
#include "dialogs/LanguageDlg.h"
#include "app/MainFrame.h"
#include "config/Profile.h"
#include "common/QtPrompts.h"
#include "common/Relabel.h"
#include "app/VaroApp.h"
#include "app/VaroView.h"
#include "support/AppFixture.h"
#include "support/QtTestMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <cstring>
#include <iterator>
#include <memory>

using namespace varo;

namespace {

// A temporary program folder with copies of the shipped files.
class Folder {
public:
    // By default the four shipped language and help files are copied in. With false the folder
    // stays empty, for tests that write their own .lang files or need none. m_dir is already
    // constructed when the body runs, so File() can be used here.
    explicit Folder(bool withLanguages = true) {
        if (withLanguages)
            for (const char* name : {"english.lang", "chinese.lang", "english.html", "chinese.html"})
                QFile::copy(QStringLiteral(VARO_RES_DIR "/") + QLatin1String(name), File(name));
    }
    QString Path() const { return m_dir.path(); }
    QString File(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
    // setting.ini from the shipped one: English, search off, COM1-COM8 mapped to
    // the given devices or to paths that do not exist.
    void WriteSettings(const QMap<int, QString>& ports = {}, int com = 1) {
        // Each call starts again from the shipped file, so a second call in one test drops the
        // ports set by the first. A failed QVERIFY leaves only this method; the calling test
        // carries on with the failure recorded.
        QFile in(QStringLiteral(VARO_RES_DIR "/setting.ini"));
        QVERIFY(in.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(in.readAll());
        // The replaced texts include the line breaks on both sides, so only a whole line matches:
        // "\ncom=1\n" does not hit the end of "searchcom=1". A line that is not in the file leaves
        // the text unchanged without any error.
        text.replace(QStringLiteral("\nlanguage=\n"), QStringLiteral("\nlanguage=english\n"));
        text.replace(QStringLiteral("\nsearchcom=1\n"), QStringLiteral("\nsearchcom=0\n"));
        text.replace(QStringLiteral("\ncom=1\n"), QStringLiteral("\ncom=%1\n").arg(com));
        QString map = QStringLiteral("[ports]\n");
        // All eight ports are written. With {{5, dev}} the lines are "1=<folder>/none1" and so on,
        // but "5=dev". The noneN paths lie in the temporary folder, where nothing creates them, so
        // those ports cannot be opened whatever the machine has attached.
        for (int n = 1; n <= 8; ++n)
            map += QStringLiteral("%1=%2\n").arg(n).arg(ports.value(n, Path() + QStringLiteral("/none%1").arg(n)));
        // The section header is replaced by itself plus the new lines, so the mapping directly
        // follows "[ports]".
        text.replace(QStringLiteral("[ports]\n"), map);
        QFile out(File("setting.ini"));
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text.toUtf8());
    }

private:
    // Removes the folder and its files when the Folder is destroyed. The tests therefore declare
    // the Folder before the application, which is then destroyed first and still finds its files
    // while it ends.
    QTemporaryDir m_dir;
};

// Starts an application on the given folder the way the command line would. The extra arguments
// follow --folder, for example a file to open. The caller owns the result; nullptr means that
// InitInstance refused, which most callers check at once and one test expects.
std::unique_ptr<CVaroApp> StartApp(const Folder& folder, const QStringList& extra = {}) {
    auto app = std::make_unique<CVaroApp>();
    // The first argument stands for the program name, as in a real argument list.
    QStringList args{QStringLiteral("qx741"), QStringLiteral("--folder"), folder.Path()};
    args += extra;
    if (!app->InitInstance(args))
        return nullptr;
    return app;
}

// A line edit on the page that has the keyboard focus, as an in-cell editor has
// it; nullptr when the focus did not arrive.
QLineEdit* AddFocusedEdit(QWidget* page) {
    // The page owns the edit, even when nullptr is returned, so nothing has to be deleted by the
    // caller.
    auto* edit = new QLineEdit(page);
    edit->show();
    edit->setFocus();
    // Focus arrives through the event loop and only in an active window, hence the wait. Callers
    // activate the main frame first; otherwise this runs into its time limit and returns nullptr.
    return QTest::qWaitFor([edit] { return edit->hasFocus(); }) ? edit : nullptr;
}

// For a modal watch: notes the class of the dialog that opened, then closes it.
std::function<void(QWidget*)> NoteAndReject(QString& opened) {
    // The returned function keeps a reference to the caller's string, so that string must outlive
    // the watch that holds the function.
    return [&opened](QWidget* w) {
        // className() includes the namespace, so the tests compare with names such as
        // "varo::CComPortDlg".
        opened = QString::fromLatin1(w->metaObject()->className());
        qobject_cast<QDialog*>(w)->reject();
    };
}

// Reads a text straight from the named language file, not through g_languagePath. A test can thus
// hold the expected text of a language that is not the current one. An absent key gives "Not
// Found".
QString LangOf(const QString& langFile, const char* key) {
    return U8(ProfileString("String", key, "Not Found", 1000, U8(langFile)));
}

// Empty when w shows its whole text; otherwise what is cut.
QString CutText(QWidget* w) {
    // A hidden widget counts as fitting, so a dialog must be shown before it is measured;
    // otherwise the check would pass without looking at anything.
    if (!w->isVisible())
        return QString();
    const QFontMetrics fm(w->font());
    QString text;
    bool fits = true;
    if (auto* l = qobject_cast<QLabel*>(w)) {
        text = l->text();
        const QRect room = l->contentsRect();
        const int flags = (l->wordWrap() ? Qt::TextWordWrap : 0) | Qt::AlignLeft | Qt::AlignTop;
        // Lays the text out in the label's own width with practically unlimited height. With word
        // wrap a long text breaks into more lines and shows up as too much height; a single word
        // wider than the label shows up as too much width. Without wrap only explicit line breaks
        // add height.
        const QRect need = fm.boundingRect(QRect(0, 0, room.width(), 100000), flags, text);
        fits = text.isEmpty() || (need.width() <= room.width() && need.height() <= room.height());
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        text = b->text();
        // A button's size hint already covers its text, its frame and, for check boxes and radio
        // buttons, the indicator. A button smaller than the hint in either direction is therefore
        // counted as cut.
        fits = b->sizeHint().width() <= b->width() && b->sizeHint().height() <= b->height();
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        text = g->title();
        fits = fm.horizontalAdvance(text) <= g->width();
    }
    // Widgets of other kinds leave fits at true and come back as empty. A cut one is described for
    // the failure message, for example: QPushButton "Cancel" (40 px wide).
    return fits ? QString() : QStringLiteral("%1 \"%2\" (%3 px wide)")
                                  .arg(QString::fromLatin1(w->metaObject()->className()), text)
                                  .arg(w->width());
}

QStringList CutTexts(QWidget* dialog) {
    QStringList cut;
    // findChildren searches the whole tree, so controls inside group boxes are measured too; the
    // dialog itself is not.
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        const QString c = CutText(w);
        if (!c.isEmpty())
            cut << c;
    }
    return cut;
}

// The smallest possible page, for nesting in a dialog: it shows nothing of the document, so its
// reload does nothing. It lets relabelDialogReachesNestedControlsOnly check that the search for
// controls stops at a page.
class EmbeddedPage : public CPageBase {
public:
    EmbeddedPage(CVaroDoc& doc, QWidget* parent) : CPageBase(doc, 150, parent) {}
    void ReloadFromDocument() override {}
};

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. The tests share process-wide state: g_languagePath, g_settingsPath, the
// file dialog hook and the clipboard. Each test therefore sets up its own folder and sets whatever
// shared values it depends on.
class GuiTest : public QObject {
    Q_OBJECT
private slots:

    // Checks the same failed start twice: as a separate process, where exit code and error output
    // can be seen, and then inside this process, where the message box and the windows can be
    // seen.
    void startupWithoutSettingsEndsWithoutWindow() {
        Folder empty(false);
        QProcess p;
        // The child gets the whole system environment plus two variables, so it still finds its
        // libraries. The offscreen platform lets it run without a display.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QX741_AUTO_ANSWER"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QX741_PATH), {QStringLiteral("--folder"), empty.Path()});
        // A main window would keep the event loop, and the process, running.
        QVERIFY(p.waitForFinished(15000));
        QVERIFY(p.exitCode() != 0);
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("Can not find the file setting.ini!")));

        // Set up before the application, so that it is in place when the error comes during
        // InitInstance. It records each box in shown and takes the replies from answers.
        Boxes boxes;
        CVaroApp app;
        QVERIFY(!app.InitInstance({QStringLiteral("qx741"), QStringLiteral("--folder"), empty.Path()}));
        QVERIFY(app.ExitCode() != 0);
        QVERIFY(app.MainFrame() == nullptr);
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].text, QStringLiteral("Can not find the file setting.ini!"));
        QCOMPARE(boxes.shown[0].icon, PromptIcon::Error);
        // Hidden top-level widgets may remain from Qt or from earlier tests, so only visible ones
        // count as a failure.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!w->isVisible());
    }

    void startupOpensCommandLineFile() {
        Folder folder;
        folder.WriteSettings();
        const QString file = folder.File("start.pgm");
        QByteArray saved;
        {
            // The inner blocks end one application before the next one starts, so the second can
            // only get the image from the file.
            Boxes boxes;
            auto app = StartApp(folder);
            QVERIFY(app);
            app->m_doc.Image()[0x900] = 0x41;
            // The prompts object is a temporary that lives until the end of the full expression,
            // so it stays valid for the whole SaveFile call.
            QVERIFY(app->m_doc.SaveFile(U8(file), *std::make_unique<QtPrompts>()));
            saved = ImageBytes(app->m_doc);
        }
        {
            Boxes boxes;
            auto app = StartApp(folder, {file});
            QVERIFY(app);
            QVERIFY(boxes.shown.isEmpty());  // no clear question
            QCOMPARE(U8(app->m_doc.PathName()), QFileInfo(file).absoluteFilePath());
            QCOMPARE(ImageBytes(app->m_doc), saved);
            QVERIFY(app->MainFrame()->isVisible());
            QCOMPARE(app->MainFrame()->windowTitle(), LangOf(folder.File("english.lang"), "IDS_WINDOWNAME"));
            QVERIFY(app->MainFrame()->maximumSize() == QSize(1200, 800));
            QCOMPARE(app->MainFrame()->PortPaneText(), QStringLiteral("COM1"));
        }
        {
            Boxes boxes;
            const QString missing = folder.File("missing.pgm");
            auto app = StartApp(folder, {missing});
            // A file named on the command line that cannot be opened makes the start fail as a
            // whole: no application comes back, and the one box shown names the path.
            QVERIFY(!app);
            QCOMPARE(boxes.shown.size(), 1);
            QVERIFY(boxes.shown[0].text.contains(missing));
        }
    }

    void relabelDialogReachesNestedControlsOnly() {
        Folder folder;
        folder.WriteSettings();
        // No application is started here, so the program folder and the current language file have
        // to be set by hand before any text is looked up.
        SetProgramFolder(U8(folder.Path()));
        g_languagePath = U8(folder.File("english.lang"));
        CVaroDoc doc;
        QDialog dlg;
        auto* group = new QGroupBox(&dlg);
        auto* inner = new QVBoxLayout(group);
        auto* ok = new QPushButton(QStringLiteral("x"), group);
        inner->addWidget(ok);
        SetCtrlId(ok, IDC_OK);
        SetCtrlId(group, IDC_PORT_GROUP);
        // The page has a button with an id of its own, IDC_CANCEL, which the dialog around it does
        // not use. Reaching it from the dialog would thus show at once, both in the button's text
        // and in FindCtrl.
        auto* page = new EmbeddedPage(doc, &dlg);
        auto* pageButton = new QPushButton(QStringLiteral("x"), page);
        SetCtrlId(pageButton, IDC_CANCEL);
        auto* outer = new QVBoxLayout(&dlg);
        outer->addWidget(group);
        outer->addWidget(page);
        // The OK button is a grandchild of the dialog, inside the group box, and must be
        // relabelled. The button on the page must keep its "x", because relabelling a dialog stops
        // at an embedded page.
        RelabelDialog(&dlg, IDD_LANGUAGE);
        QCOMPARE(dlg.windowTitle(), U8(GetLangResource(IDD_LANGUAGE)));
        QCOMPARE(ok->text(), U8(GetLangResource(IDC_OK)));
        QCOMPARE(group->title(), U8(GetLangResource(IDC_PORT_GROUP)));
        QCOMPARE(pageButton->text(), QStringLiteral("x"));
        QCOMPARE(FindCtrl(&dlg, IDC_OK), ok);
        // FindCtrl has the same border: from the dialog the page's button is not found, from the
        // page itself it is. An id may therefore occur in both without the two being mixed up.
        QVERIFY(FindCtrl(&dlg, IDC_CANCEL) == nullptr);
        QCOMPARE(FindCtrl(page, IDC_CANCEL), pageButton);
    }

    void languageSwitchRelabelsEverything() {
        Folder folder;
        folder.WriteSettings();
        Boxes boxes;
        auto app = StartApp(folder);
        QVERIFY(app);
        CMainFrame* frame = app->MainFrame();
        CVaroView* view = app->View();
        const QString en = folder.File("english.lang"), zh = folder.File("chinese.lang");
        QCOMPARE(frame->menuBar()->actions().at(0)->text(), LangOf(en, "Menu_File"));
        // The language file spells the tab as the two characters backslash and t. The menu text
        // holds a real tab, which Qt uses to separate the label from the shortcut, so the expected
        // text is converted first.
        QCOMPARE(frame->Action(ID_FILE_NEW)->text(), LangOf(en, "Menu_File_New").replace(QStringLiteral("\\t"), QStringLiteral("\t")));
        QCOMPARE(view->Tabs()->count(), 4);
        QCOMPARE(view->Tabs()->tabText(0), QStringLiteral("     ") + LangOf(en, "IDS_CHANNEL") + QStringLiteral("     "));
        // The tip's key is built from the command number, 57600 for ID_FILE_NEW. Cutting at 19
        // characters equals the limit of 19 bytes only because the English text is plain ASCII.
        QCOMPARE(CMainFrame::ToolTipText(ID_FILE_NEW), LangOf(en, "IDS_TIP_57600").left(19));
        // A page other than the first is selected before the switch, so the checks below can tell
        // a kept selection from one that fell back to 0. The page's labels are collected for
        // comparison as well.
        view->Tabs()->setCurrentIndex(2);
        QStringList labelsBefore;
        for (QLabel* l : view->VfoPage()->findChildren<QLabel*>())
            labelsBefore << l->text();

        app->NextLanguage();
        // The switch must reach both places: the path in memory and the language entry in the
        // settings, which holds the base name without ".lang" and decides the language of the next
        // start.
        QCOMPARE(QFileInfo(U8(g_languagePath)).fileName(), QStringLiteral("chinese.lang"));
        QCOMPARE(U8(ProfileString("setup", "language", "", 260, g_settingsPath)), QStringLiteral("chinese"));
        QCOMPARE(frame->menuBar()->actions().at(0)->text(), LangOf(zh, "Menu_File"));
        QCOMPARE(frame->menuBar()->actions().at(1)->text(), LangOf(zh, "Menu_Edit"));
        QCOMPARE(frame->menuBar()->actions().at(4)->text(), LangOf(zh, "Menu_Help"));
        QCOMPARE(frame->Action(ID_EDIT_UNDO)->text(),
                 LangOf(zh, "Menu_Edit_Undo").replace(QStringLiteral("\\t"), QStringLiteral("\t")));
        QCOMPARE(frame->Action(ID_SETTING_PORT)->text(),
                 LangOf(zh, "Menu_Setting_Port").replace(QStringLiteral("\\t"), QStringLiteral("\t")));
        QCOMPARE(frame->windowTitle(), LangOf(zh, "IDS_WINDOWNAME"));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(view->Tabs()->tabText(i), CVaroView::TabText(i));
        QCOMPARE(view->Tabs()->tabText(2), QStringLiteral("     ") + LangOf(zh, "IDS_VFOFREQ") + QStringLiteral("     "));
        QCOMPARE(view->Tabs()->currentIndex(), 2);
        QVERIFY(view->VfoPage()->isVisible());
        // The byte comparison only means something for a tip that fits in 19 bytes. In a longer
        // one, byte 19 can fall inside a three-byte character, and the condition then holds
        // through its second half; toolTipCut covers the exact cut.
        QVERIFY(CMainFrame::ToolTipText(ID_FILE_NEW).toUtf8() == LangOf(zh, "IDS_TIP_57600").toUtf8().left(19) ||
                LangOf(zh, "IDS_TIP_57600").toUtf8().size() > 19);
        QStringList labelsAfter;
        for (QLabel* l : view->VfoPage()->findChildren<QLabel*>())
            labelsAfter << l->text();
        // A page without labels would give two empty lists, which are equal without saying
        // anything about the switch.
        if (!labelsBefore.isEmpty())
            QVERIFY(labelsBefore != labelsAfter);
        QCOMPARE(frame->PortPaneText(), QStringLiteral("COM1"));

        app->NextLanguage();  // two files: back to English
        QCOMPARE(QFileInfo(U8(g_languagePath)).fileName(), QStringLiteral("english.lang"));
        QCOMPARE(frame->menuBar()->actions().at(0)->text(), LangOf(en, "Menu_File"));
        QVERIFY(boxes.shown.isEmpty());
    }

    void languageDialogChoosesAndKeeps() {
        Folder folder;
        folder.WriteSettings();
        Boxes boxes;
        auto app = StartApp(folder);
        QVERIFY(app);
        const QString zh = folder.File("chinese.lang");
        // The list shows the name from the disp entry in the [Face] section of each file, not the
        // file name, so the entry to select has to be looked up by that name.
        const QString zhName = U8(ProfileString("Face", "disp", "-----", 100, U8(zh)));
        {
            CLanguageDlg dlg(app->MainFrame());
            QCOMPARE(dlg.List()->count(), 2);
            QVERIFY(dlg.List()->itemText(0) < dlg.List()->itemText(1));  // sorted
            QCOMPARE(dlg.List()->currentText(), QStringLiteral("English"));
            // Reading the text as a property works for whatever widget class carries this id.
            QCOMPARE(FindCtrl(&dlg, IDC_LANGUAGE_LABEL)->property("text").toString(),
                     U8(GetLangResource(IDC_LANGUAGE_LABEL)));
            dlg.List()->setCurrentIndex(dlg.List()->findText(zhName));
            dlg.show();
            // A real click on OK takes the same path as a user: the choice becomes the current
            // language, goes into the settings, and the window and tabs are relabelled.
            QTest::mouseClick(qobject_cast<QPushButton*>(FindCtrl(&dlg, IDC_OK)), Qt::LeftButton);
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
        }
        QCOMPARE(QFileInfo(U8(g_languagePath)).fileName(), QStringLiteral("chinese.lang"));
        QCOMPARE(U8(ProfileString("setup", "language", "", 260, g_settingsPath)), QStringLiteral("chinese"));
        QCOMPARE(app->MainFrame()->windowTitle(), LangOf(zh, "IDS_WINDOWNAME"));
        QCOMPARE(app->View()->Tabs()->tabText(1), QStringLiteral("     ") + LangOf(zh, "IDS_FUNCTION") + QStringLiteral("     "));

        // The current file is not in the folder: nothing selected, OK keeps the language.
        const std::string absent = U8(folder.File("gone.lang"));
        // The path points to a file that does not exist, so no list entry matches it. OK without a
        // selection must change neither the path nor the settings, which still name chinese from
        // the step before.
        g_languagePath = absent;
        {
            CLanguageDlg dlg(app->MainFrame());
            QCOMPARE(dlg.List()->currentIndex(), -1);
            dlg.accept();
        }
        QCOMPARE(g_languagePath, absent);
        QCOMPARE(U8(ProfileString("setup", "language", "", 260, g_settingsPath)), QStringLiteral("chinese"));
    }

    // The settings name English, but the folder holds no language file. Texts then come out as
    // "Not Found", the next-language command has nothing to step to and leaves the path alone, and
    // the language dialog opens with an empty list.
    void nextLanguageWithoutFiles() {
        Folder folder(false);
        folder.WriteSettings();
        auto app = StartApp(folder);
        QVERIFY(app);
        const std::string before = g_languagePath;
        app->NextLanguage();
        QCOMPARE(g_languagePath, before);
        QCOMPARE(app->MainFrame()->menuBar()->actions().at(0)->text(), QStringLiteral("Not Found"));
        CLanguageDlg dlg(app->MainFrame());
        QCOMPARE(dlg.List()->count(), 0);
    }

    void toolTipCut_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString ascii30 = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123");
        // 30 ASCII characters are 30 bytes, so the first 19 characters remain. The next row has
        // exactly 19 bytes and must pass uncut.
        QTest::newRow("30 bytes") << ascii30 << ascii30.left(19);
        QTest::newRow("19 bytes") << ascii30.left(19) << ascii30.left(19);
        QTest::newRow("short") << QStringLiteral("New") << QStringLiteral("New");
        // Ten Chinese characters are 30 bytes; six fit in 19.
        const QString zh = QString::fromUtf8("读取对讲机数据并保存文件");
        // The text has 12 characters of three bytes each, 36 bytes in all. Six take 18 bytes and a
        // seventh would end at byte 21, so the result is 18 bytes long and the last free byte
        // stays unused.
        QTest::newRow("chinese") << zh << zh.left(6);
        // 17 letters plus a two-byte character make exactly 19 bytes, so the character stays.
        QTest::newRow("2-byte char ends at 19") << QStringLiteral("abcdefghijklmnopq") + QChar(0xE9)
                                                << QStringLiteral("abcdefghijklmnopq") + QChar(0xE9);
        // 18 letters plus a two-byte character make 20 bytes. The character would straddle the
        // limit and is dropped as a whole, which leaves 18 bytes rather than half a character.
        QTest::newRow("2-byte char across 19") << QStringLiteral("abcdefghijklmnopqr") + QChar(0xE9)
                                               << QStringLiteral("abcdefghijklmnopqr");
        QTest::newRow("empty") << QString() << QString();
    }
    void toolTipCut() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        Folder folder(false);
        // The language file holds only the tip under test, written as UTF-8, since the limit is
        // counted in UTF-8 bytes and not in characters.
        QVERIFY(WriteFile(folder.File("test.lang"), "[String]\nIDS_TIP_57600=" + text.toUtf8() + "\n"));
        g_languagePath = U8(folder.File("test.lang"));
        QCOMPARE(CMainFrame::ToolTipText(ID_FILE_NEW), shown);
        QVERIFY(CMainFrame::ToolTipText(ID_FILE_NEW).toUtf8().size() <= 19);
        // 0 is the number separators carry; it has no tip.
        QCOMPARE(CMainFrame::ToolTipText(0), QString());
    }

    void toolTipEventShowsCutText() {
        Folder folder;
        folder.WriteSettings();
        auto app = StartApp(folder);
        QVERIFY(app);
        CMainFrame* frame = app->MainFrame();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        // The expected toolbar from left to right, with 0 for a separator. A separator must also
        // report command number 0.
        const int order[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_PROGRAM_READDATA,
                             ID_PROGRAM_WRITEDATA, 0, ID_FILE_PRINT, 0, ID_NEXT_LANGUAGE, ID_HELP_HELP};
        const QList<QAction*> actions = frame->ToolBar()->actions();
        QCOMPARE(actions.size(), 11);
        for (int i = 0; i < 11; ++i) {
            QCOMPARE(actions[i]->isSeparator(), order[i] == 0);
            QCOMPARE(CommandId(actions[i]), order[i]);
            if (order[i])
                QVERIFY(!actions[i]->icon().isNull());
        }
        // Action 4 is ID_PROGRAM_READDATA, the first button after the first separator; its number
        // 32771 gives the key of the expected tip.
        QWidget* button = frame->ToolBar()->widgetForAction(actions[4]);
        // The event is sent straight to the button, which avoids the hover delay. It needs the
        // position both in the button and on the screen, so the window has to be exposed first.
        QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(button, &tip);
        QTRY_COMPARE(QToolTip::text(), LangOf(folder.File("english.lang"), "IDS_TIP_32771").left(19));
        app->NextLanguage();
        QHelpEvent again(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(button, &again);
        QTRY_COMPARE(QToolTip::text(), CMainFrame::ToolTipText(ID_PROGRAM_READDATA));
        // The full text is cut to the byte length of the tip shown, so this checks that the tip is
        // a prefix of the Chinese text, wherever the cut fell.
        QCOMPARE(QToolTip::text().toUtf8(), LangOf(folder.File("chinese.lang"), "IDS_TIP_32771").toUtf8().left(QToolTip::text().toUtf8().size()));
    }

    void menuToolbarAndPanesInOrder() {
        Folder folder;
        folder.WriteSettings();
        auto app = StartApp(folder);
        QVERIFY(app);
        CMainFrame* frame = app->MainFrame();
        // Menu 128: drop-downs by position, items by command number, 0 a separator.
        const QList<QList<int>> menus = {
            {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, 0, ID_FILE_PRINT,
             ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP, 0, 57616, 57617, 57618, 57619, 0, ID_APP_EXIT},
            {ID_EDIT_UNDO, ID_EDIT_REDO, 0, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0, ID_EDIT_CLEAR,
             ID_EDIT_INSERT_CHANNEL, ID_EDIT_MOVE_UP, ID_EDIT_MOVE_DOWN, 0, ID_EDIT_SORT_BY_FREQ,
             ID_EDIT_SORT_BY_NAME, ID_EDIT_FILL_DOWN},
            {ID_PROGRAM_READDATA, ID_PROGRAM_WRITEDATA, 0, ID_PROGRAM_TESTMODE},
            {ID_SETTING_PORT, ID_SETTING_LANGUAGE},
            {ID_APP_ABOUT},
        };
        const QList<QAction*> top = frame->menuBar()->actions();
        QCOMPARE(top.size(), 5);
        const char* topKeys[] = {"Menu_File", "Menu_Edit", "Menu_Program", "Menu_Setting", "Menu_Help"};
        for (int m = 0; m < 5; ++m) {
            QCOMPARE(top[m]->text(), LangText(topKeys[m]));
            QMenu* menu = top[m]->menu();
            QVERIFY(menu);
            const QList<QAction*> items = menu->actions();
            QCOMPARE(items.size(), menus[m].size());
            for (int i = 0; i < items.size(); ++i) {
                // Separators must match in both directions: an entry with number 0 has to be one,
                // and no command may be one.
                QCOMPARE(items[i]->isSeparator(), menus[m][i] == 0);
                if (menus[m][i])
                    QCOMPARE(CommandId(items[i]), menus[m][i]);
            }
        }
        // Help and next language are toolbar commands only.
        for (QAction* t : top)
            for (QAction* a : t->menu()->actions())
                QVERIFY(CommandId(a) != ID_HELP_HELP && CommandId(a) != ID_NEXT_LANGUAGE);
        // Status bar: the port pane, then the Num Lock pane.
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        auto* port = frame->findChild<QLabel*>(QStringLiteral("PortPane"));
        auto* num = frame->findChild<QLabel*>(QStringLiteral("NumLockPane"));
        QVERIFY(port && num);
        QVERIFY(port->isVisible() && num->isVisible());
        // The order of the panes is checked by their position on screen, which is valid only once
        // the window has been laid out; hence the wait for exposure above.
        QVERIFY(port->x() < num->x());
        auto* tabs = dynamic_cast<CPageTabCtrl*>(app->View()->Tabs());
        QVERIFY(tabs);
        QCOMPARE(tabs->PageCount(), 4);
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(tabs->currentWidget(), static_cast<QWidget*>(app->View()->ChannelPage()));
    }

    void acceleratorTable() {
        // Accelerator table 128 in resource order.
        const struct {
            QKeyCombination key;
            int command;
        } table[] = {
            {Qt::CTRL | Qt::Key_N, 57600},     {Qt::CTRL | Qt::Key_O, 57601},
            {Qt::CTRL | Qt::Key_S, 57603},     {Qt::CTRL | Qt::Key_P, 57607},
            {Qt::CTRL | Qt::Key_R, 32771},     {Qt::CTRL | Qt::Key_W, 32772},
            {Qt::CTRL | Qt::Key_T, 32779},     {Qt::CTRL | Qt::Key_C, 32773},
            {Qt::CTRL | Qt::Key_L, 32774},     {Qt::CTRL | Qt::Key_V, 57637},
            {Qt::SHIFT | Qt::Key_Insert, 57637}, {Qt::CTRL | Qt::Key_X, 57635},
            {Qt::SHIFT | Qt::Key_Delete, 57635}, {Qt::CTRL | Qt::Key_Insert, 57634},
            {Qt::CTRL | Qt::Key_Z, 57643},     {Qt::ALT | Qt::Key_Backspace, 57643},
            {QKeyCombination(Qt::Key_F6), 57680}, {Qt::SHIFT | Qt::Key_F6, 57681},
            // Redo, after the table of the resource.
            {Qt::CTRL | Qt::Key_Y, 57644},     {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, 57644},
        };
        // Comparing the sizes first keeps the loop below within both tables and catches an entry
        // added to only one of them.
        QCOMPARE(int(std::size(table)), AcceleratorCount);
        Folder folder;
        folder.WriteSettings();
        auto app = StartApp(folder);
        QVERIFY(app);
        for (int i = 0; i < AcceleratorCount; ++i) {
            QVERIFY(g_accelerators[i].key == table[i].key);
            QCOMPARE(g_accelerators[i].command, table[i].command);
            // The lookup by key must give the same command as the table entry. Several keys may
            // share a command, as Ctrl+V and Shift+Insert do for 57637, but one key must lead to
            // one command.
            QCOMPARE(AcceleratorCommand(table[i].key), table[i].command);
            int found = 0;
            for (QAction* a : app->MainFrame()->actions())
                if (a->shortcut() == QKeySequence(table[i].key) && CommandId(a) == table[i].command)
                    ++found;
            // Exactly one action per key: with none the key is dead, and with two Qt treats the
            // shortcut as ambiguous and triggers neither.
            QCOMPARE(found, 1);
        }
        // A key outside the table gives 0, which no entry uses as its command.
        QCOMPARE(AcceleratorCommand(Qt::CTRL | Qt::Key_A), 0);
    }

    void swallowedKeysDoNothing_data() {
        // The pane keys have no handler. (The editing keys inside an editor edit
        // it: editingKeysBelongToTheEditor.)
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("F6") << int(Qt::Key_F6) << int(Qt::NoModifier);
        QTest::newRow("Shift+F6") << int(Qt::Key_F6) << int(Qt::ShiftModifier);
    }
    void swallowedKeysDoNothing() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Folder folder;
        folder.WriteSettings();
        Boxes boxes;
        auto app = StartApp(folder);
        QVERIFY(app);
        CMainFrame* frame = app->MainFrame();
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        QLineEdit* edit = AddFocusedEdit(app->View()->ChannelPage());
        QVERIFY(edit);
        QTest::keyClicks(edit, QStringLiteral("145"));
        // Selects the "4" in "145". An edit, a cut or a paste caused by the key would then change
        // the text, and a copy or cut would replace "clip" on the clipboard.
        edit->setSelection(1, 1);
        QApplication::clipboard()->setText(QStringLiteral("clip"));
        const QByteArray image = ImageBytes(app->m_doc);
        QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Gives anything the key might have queued the time to run before the checks.
        QTest::qWait(50);
        QCOMPARE(edit->text(), QStringLiteral("145"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("clip"));
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(boxes.shown.isEmpty());
        QCOMPARE(ImageBytes(app->m_doc), image);
    }

    void aboutBoxCloses_data() {
        // Enter is the key on the numeric pad and Return the one on the main keyboard; Qt reports
        // them as different keys, so both need a row.
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }
    void aboutBoxCloses() {
        QFETCH(int, key);
        Folder folder;
        folder.WriteSettings();
        auto app = StartApp(folder);
        QVERIFY(app);
        CAboutDlg about(app->MainFrame());
        // With no default button to react to Enter, the dialog has to handle the keys itself,
        // which is why they are sent to the dialog and not to a child.
        QVERIFY(about.findChildren<QPushButton*>().isEmpty());  // no buttons of its own
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QTest::keyClick(&about, Qt::Key(key));
        QVERIFY(!about.isVisible());
    }

    void languageListSortedWithoutCase() {
        Folder folder(false);
        folder.WriteSettings();
        // The names mix upper and lower case on purpose: a plain comparison by character code
        // would give Beta, Zulu, alpha, because capitals come before small letters.
        const char* files[][2] = {{"z.lang", "Zulu"}, {"a.lang", "alpha"}, {"b.lang", "Beta"}};
        for (const auto& f : files)
            QVERIFY(WriteFile(folder.File(f[0]), QByteArray("[Face]\ndisp=") + f[1] + "\n"));
        auto app = StartApp(folder);
        QVERIFY(app);
        // The entry preselected in the dialog follows the current file, b.lang, and not the
        // position in the list.
        g_languagePath = U8(folder.File("b.lang"));
        CLanguageDlg dlg(app->MainFrame());
        QStringList shown;
        for (int i = 0; i < dlg.List()->count(); ++i)
            shown << dlg.List()->itemText(i);
        // The extra parentheses keep the commas inside the braces from being taken as further
        // macro arguments.
        QCOMPARE(shown, (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("Zulu")}));
        QCOMPARE(dlg.List()->currentText(), QStringLiteral("Beta"));
    }

    void tabTextEdgeCases() {
        Folder folder(false);
        // One key is present but empty, one is absent and one is normal. The empty one must give
        // just the padding, 5 + 0 + 5 blanks, while the absent IDS_FUNCTION gives the padded
        // default text.
        QVERIFY(WriteFile(folder.File("test.lang"), "[String]\nIDS_CHANNEL=\nIDS_VFOFREQ=VFO\n"));
        g_languagePath = U8(folder.File("test.lang"));
        QCOMPARE(CVaroView::TabText(0), QString(10, QLatin1Char(' ')));
        QCOMPARE(CVaroView::TabText(1), QStringLiteral("     Not Found     "));
        QCOMPARE(CVaroView::TabText(2), QStringLiteral("     VFO     "));
    }

    void dialogTextsFit_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("english") << QStringLiteral("english");
        QTest::newRow("chinese") << QStringLiteral("chinese");
    }
    void dialogTextsFit() {
        QFETCH(QString, language);
        Folder folder;
        folder.WriteSettings();
        // WriteSettings sets English, so the language of the row has to be written after it and
        // before the application reads the settings.
        ProfileWriteString("setup", "language", U8(language), U8(folder.File("setting.ini")));
        Boxes boxes;
        auto app = StartApp(folder);
        QVERIFY(app);
        // Makes sure the wanted language was really loaded; otherwise the row would measure the
        // texts of another one.
        QCOMPARE(QFileInfo(U8(g_languagePath)).baseName(), language);
        // Shows the dialog and waits for it to appear, because CutText passes over hidden widgets.
        // A failed QVERIFY inside the lambda leaves only the lambda, but the failure still counts
        // for the test.
        auto check = [](QDialog& dlg) {
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            const QStringList cut = CutTexts(&dlg);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
        };
        {
            CAboutDlg dlg(app->MainFrame());
            check(dlg);
        }
        {
            CLanguageDlg dlg(app->MainFrame());
            check(dlg);
        }
        {
            CComPortDlg dlg(app->m_port, app->MainFrame());
            check(dlg);
        }
        {
            // Every text the status line can show fits in it once the dialog is up.
            CProgressDlg dlg(true, app->m_doc, app->m_port, app->MainFrame());
            check(dlg);
            auto* status = qobject_cast<QLabel*>(FindCtrl(&dlg, IDC_PROGRESS_TEXT));
            QVERIFY(status);
            // The widest forms of the line: three digits for the percentage, and 15 dots for the
            // search, since the number of dots runs modulo 16 and so goes no higher than 15.
            const QStringList texts = {
                LangText("IDS_PROMPT_READFAIL"), LangText("IDS_PROMPT_WRITEFAIL"),
                LangText("IDS_PROMPT_READ") + QStringLiteral(" 100%"),
                LangText("IDS_PROMPT_WRITE") + QStringLiteral(" 100%"),
                LangText("IDS_SEARCHCOMPORT") + QString(15, QLatin1Char('.')),
            };
            for (const QString& t : texts) {
                status->setText(t);
                // A new text can change the layout; the pending events are handled before the
                // label is measured.
                QApplication::processEvents();
                QVERIFY2(CutText(status).isEmpty(), qPrintable(CutText(status)));
            }
        }
    }

    void ctrlCOpensPortDialogFromChannelPage() {
        Folder folder;
        folder.WriteSettings();
        auto app = StartApp(folder);
        QVERIFY(app);
        CMainFrame* frame = app->MainFrame();
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        // An edit in the channel page, as the in-cell editors are: Ctrl+C must open
        // the port dialog instead of copying, and Ctrl+V must do nothing.
        QLineEdit* edit = AddFocusedEdit(app->View()->ChannelPage());
        QVERIFY(edit);
        QString opened;
        // The watch has to exist before the key is sent: a modal dialog runs its own event loop,
        // and the key press does not return until something closes it.
        ModalWatch<QWidget> watch1(NoteAndReject(opened));
        QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(opened, QStringLiteral("varo::CComPortDlg"));
        // The dialog took the activation away. Shortcuts and focus need the frame to be the active
        // window again before the next keys are sent.
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        // The editing keys belong to the editor: both paste.
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
        // The text appearing exactly twice shows that each of the two keys pasted once; a key also
        // handled by the menu command could have changed the count.
        QCOMPARE(edit->text(), QStringLiteral("pastedpasted"));
        // F6 is swallowed too, and Ctrl+L reaches the language dialog.
        QTest::keyClick(edit, Qt::Key_F6);
        // Without this the class name from the first dialog would remain and could hide that the
        // second one did not open.
        opened.clear();
        ModalWatch<QWidget> watch2(NoteAndReject(opened));
        QTest::keyClick(edit, Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(opened, QStringLiteral("varo::CLanguageDlg"));
        // Ctrl+N from the edit runs New: its question comes (Cancel keeps everything).
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        Boxes boxes;
        // The document is unmodified, so there is no question about saving and the clear question
        // is the only box. Cancel at that point ends the command.
        boxes.answers = {QMessageBox::Cancel};
        QTest::keyClick(edit, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(boxes.Texts(), QStringList{LangText("IDS_WARN_CLEAR")});
    }

    void vfoPageEditsKeepTheirEditingKeys() {
        Folder folder;
        folder.WriteSettings();
        auto app = StartApp(folder);
        QVERIFY(app);
        CMainFrame* frame = app->MainFrame();
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        // Repeats the check on another page, so that the behaviour is not tied to the channel
        // page.
        app->View()->Tabs()->setCurrentIndex(2);
        QLineEdit* edit = AddFocusedEdit(app->View()->VfoPage());
        QVERIFY(edit);
        QString opened;
        ModalWatch<QWidget> watch3(NoteAndReject(opened));
        QApplication::clipboard()->setText(QStringLiteral("145"));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), QStringLiteral("145"));
        // Ctrl+C is the port dialog's key on every page, as the menu shows.
        edit->selectAll();
        // The text is selected so that the editor would have something to copy. The key must open
        // the port dialog all the same.
        QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
        QTRY_COMPARE(opened, QStringLiteral("varo::CComPortDlg"));
        // A modal still pending would be caught by the watcher: close it.
        if (QWidget* w = QApplication::activeModalWidget())
            qobject_cast<QDialog*>(w)->reject();
    }

    void portDialogProbesAndWrites() {
        Sim sim;
        QVERIFY(sim.Start({}));
        Folder folder;
        // Only COM5 leads to the simulated radio, while the stored port is COM2, whose path does
        // not exist. The dialog thus has one usable port and a selected one that is not usable.
        folder.WriteSettings({{5, sim.Device()}}, 2);
        auto app = StartApp(folder);
        QVERIFY(app);
        QCOMPARE(app->MainFrame()->PortPaneText(), QStringLiteral("COM2"));
        CComPortDlg dlg(app->m_port, app->MainFrame());
        // A port is offered only if it can be opened. The stored one is still shown as checked, so
        // the user sees the current setting even though the button is disabled.
        QVERIFY(!dlg.PortButton(2)->isEnabled());
        QVERIFY(dlg.PortButton(2)->isChecked());  // stored but cannot be opened
        QVERIFY(dlg.PortButton(5)->isEnabled());
        QCOMPARE(dlg.PortButton(5)->toolTip(), sim.Device());
        QVERIFY(!dlg.SearchBox()->isVisible());
        // Finding out which ports can be opened must not leave one open, since the transfers use
        // the same port object.
        QVERIFY(!app->m_port.IsOpen());
        dlg.show();
        QTest::mouseClick(dlg.PortButton(5), Qt::LeftButton);
        QVERIFY(dlg.PortButton(5)->isChecked());
        dlg.SearchBox()->click();  // written at once, whatever OK or Cancel does
        // The expected value follows the box's state after the click, so the check does not depend
        // on the state it started in. OK has not been pressed yet at this point.
        QCOMPARE(ProfileGetInt("setup", "searchcom", 1, g_settingsPath), dlg.SearchBox()->isChecked() ? 1 : 0);
        QTest::mouseClick(qobject_cast<QPushButton*>(FindCtrl(&dlg, IDC_OK)), Qt::LeftButton);
        QCOMPARE(ProfileGetInt("setup", "com", 1, g_settingsPath), 5);
        QCOMPARE(app->MainFrame()->PortPaneText(), QStringLiteral("COM5"));

        // Stored 12: no button checked; OK writes nothing and shows COM12.
        ProfileWriteString("setup", "com", "12", g_settingsPath);
        CComPortDlg other(app->m_port, app->MainFrame());
        for (int i = 1; i <= 8; ++i)
            QVERIFY(!other.PortButton(i)->isChecked());
        other.accept();
        QCOMPARE(ProfileGetInt("setup", "com", 1, g_settingsPath), 12);
        QCOMPARE(app->MainFrame()->PortPaneText(), QStringLiteral("COM12"));
    }

    void newAskedBothWays() {
        Folder folder;
        folder.WriteSettings();
        Boxes boxes;
        auto app = StartApp(folder);
        QVERIFY(app);
        CVaroDoc& doc = app->m_doc;
        const QByteArray fresh = ImageBytes(doc);
        // Another page is selected to show at the end that clearing the document does not reset
        // the tab.
        app->View()->Tabs()->setCurrentIndex(3);
        doc.Image()[0x900] = 0x41;
        doc.SetModifiedFlag();
        // The replies are used in order. The modified document first brings the question about its
        // changes; No goes on to the clear question, and Cancel there must leave both the image
        // and the modified flag as they were.
        boxes.answers = {QMessageBox::No, QMessageBox::Cancel};  // discard?, clear? Cancel
        app->OnFileNew();
        QCOMPARE(boxes.shown.size(), 2);
        QCOMPARE(boxes.shown[1].text, LangText("IDS_WARN_CLEAR"));
        QCOMPARE(boxes.shown[1].caption, LangText("IDS_PROMPT"));
        QCOMPARE(boxes.shown[1].icon, PromptIcon::Warning);
        QCOMPARE(doc.Image()[0x900], uint8_t(0x41));
        QVERIFY(doc.IsModified());
        boxes.shown.clear();
        boxes.answers = {QMessageBox::No, QMessageBox::Ok};
        app->OnFileNew();
        QCOMPARE(boxes.shown.size(), 2);
        // After both questions are answered in favour, the image must equal that of a freshly
        // started application byte for byte, not just have the one changed byte reset.
        QCOMPARE(ImageBytes(doc), fresh);
        QVERIFY(!doc.IsModified());
        QCOMPARE(app->View()->Tabs()->currentIndex(), 3);  // selection kept
    }

    void saveAndSaveAs() {
        Folder folder;
        folder.WriteSettings();
        Boxes boxes;
        auto app = StartApp(folder);
        QVERIFY(app);
        CVaroDoc& doc = app->m_doc;
        QString next;
        // Takes the place of the file dialog. It captures next by reference, so the test changes
        // the answer between calls by assigning to it. An empty string stands for a cancelled
        // dialog, which is what an open request gets here.
        CVaroApp::s_fileDialogHook = [&](QWidget*, bool save) {
            return save ? next : QString();
        };
        const QString a = folder.File("a.pgm");
        next = a;
        doc.Image()[0x900] = 0x41;
        doc.SetModifiedFlag();
        QVERIFY(app->OnFileSave());  // untitled: no question, the Save As dialog
        QVERIFY(boxes.shown.isEmpty());
        QByteArray onDisk = ReadFile(a);
        // 4144 is a header of 48 bytes plus the image of 4096 bytes. Image offset 0x900 is
        // therefore found in the file at 48 + 0x900.
        QCOMPARE(onDisk.size(), 4144);
        QVERIFY(onDisk.startsWith("QX742 Radio Program data"));
        QCOMPARE(onDisk.mid(48), ImageBytes(doc));
        QCOMPARE(onDisk.mid(48 + 0xD40, 6), QByteArray("HQX742"));  // fixed up before saving
        QVERIFY(!doc.IsModified());
        QCOMPARE(U8(doc.PathName()), QFileInfo(a).absoluteFilePath());
        QCOMPARE(app->RecentFiles().value(0), QFileInfo(a).absoluteFilePath());

        // Save over the file: Cancel writes nothing, OK writes.
        doc.Image()[0x900] = 0x42;
        doc.SetModifiedFlag();
        boxes.answers = {QMessageBox::Cancel};
        // The document now has a path, so saving asks before it writes over the file. A refusal
        // returns false, leaves the bytes on disk and keeps the document modified.
        QVERIFY(!app->OnFileSave());
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].text, LangText("IDS_WARN_SAVE") + U8(doc.PathName()));
        QCOMPARE(ReadFile(a), onDisk);
        QVERIFY(doc.IsModified());
        boxes.answers = {QMessageBox::Ok};
        QVERIFY(app->OnFileSave());
        QCOMPARE(uint8_t(ReadFile(a).at(48 + 0x900)), uint8_t(0x42));
        QVERIFY(!doc.IsModified());

        // Save As: no question and no fix-up.
        boxes.shown.clear();
        // Clears the six bytes of the model tag. A plain save would put them back, as the check of
        // "HQX742" above shows; finding zeros in b.pgm proves that Save As writes the image as it
        // stands.
        std::memset(doc.Image() + 0xD40, 0, 6);
        doc.SetModifiedFlag();
        const QString b = folder.File("b.pgm");
        next = b;
        QVERIFY(app->OnFileSaveAs());
        QVERIFY(boxes.shown.isEmpty());
        QCOMPARE(ReadFile(b).mid(48 + 0xD40, 6), QByteArray(6, '\0'));
        QCOMPARE(U8(doc.PathName()), QFileInfo(b).absoluteFilePath());

        // A file that cannot be written: reported with its path; nothing lost.
        doc.Image()[0x900] = 0x43;
        doc.SetModifiedFlag();
        next = QStringLiteral("/nonexistent-folder/c.pgm");
        // A failed write must not take over the new path or clear the modified flag; otherwise the
        // next plain save would go to the wrong place, or the edits could be closed without a
        // question.
        QVERIFY(!app->OnFileSaveAs());
        QCOMPARE(boxes.shown.size(), 1);
        QVERIFY(boxes.shown[0].text.contains(next));
        QVERIFY(doc.IsModified());
        QCOMPARE(U8(doc.PathName()), QFileInfo(b).absoluteFilePath());
        QCOMPARE(doc.Image()[0x900], uint8_t(0x43));

        // Cancelled dialog: nothing happens.
        next.clear();
        QVERIFY(!app->OnFileSaveAs());
        // The hook is static and refers to the local next, so it has to be removed before this
        // function returns; later tests would otherwise call into a dead variable.
        CVaroApp::s_fileDialogHook = nullptr;
    }

    void openGoodBadAndMissing() {
        Folder folder;
        folder.WriteSettings();
        Boxes boxes;
        auto app = StartApp(folder);
        QVERIFY(app);
        CVaroDoc& doc = app->m_doc;
        const QString good = folder.File("good.pgm");
        doc.Image()[0x900] = 0x41;
        QVERIFY(doc.SaveFile(U8(good), *std::make_unique<QtPrompts>()));
        const QByteArray goodImage = ImageBytes(doc);
        // Puts the document back to an untitled, unmodified state, so that the open below has to
        // bring the image back from the file and asks no question on the way.
        app->OnFileNew();  // asks the clear question (OK)
        boxes.shown.clear();
        QString next = good;
        CVaroApp::s_fileDialogHook = [&](QWidget*, bool) { return next; };
        app->View()->Tabs()->setCurrentIndex(1);
        app->OnFileOpen();
        QVERIFY(boxes.shown.isEmpty());
        QCOMPARE(ImageBytes(doc), goodImage);
        QCOMPARE(U8(doc.PathName()), QFileInfo(good).absoluteFilePath());
        QVERIFY(!doc.IsModified());
        QCOMPARE(app->View()->Tabs()->currentIndex(), 1);
        QCOMPARE(app->RecentFiles().value(0), QFileInfo(good).absoluteFilePath());

        // Not a data file: the load error, and the document is a new untitled one.
        const QString bad = folder.File("bad.pgm");
        // The file has the size of a valid one, 4144 bytes, but not the leading text, so it is
        // refused for its content and not for its length.
        QVERIFY(WriteFile(bad, QByteArray(4144, 'x')));
        next = bad;
        app->OnFileOpen();
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].text, LangText("IDS_WARN_LOAD"));
        QCOMPARE(boxes.shown[0].icon, PromptIcon::Error);
        // Unlike a file that does not exist, a bad file is only recognised after the old document
        // has been given up; what remains is an untitled, unmodified document.
        QCOMPARE(U8(doc.PathName()), QString());
        QVERIFY(!doc.IsModified());
        QCOMPARE(ReadFile(bad), QByteArray(4144, 'x'));

        // Missing file after edits: the save question (No), then the error with the
        // path; the edits stay.
        boxes.shown.clear();
        doc.Image()[0x900] = 0x55;
        doc.SetModifiedFlag();
        const QString missing = folder.File("missing.pgm");
        boxes.answers = {QMessageBox::No};
        QVERIFY(!app->OpenDocumentFile(missing));
        QCOMPARE(boxes.shown.size(), 2);
        QVERIFY(boxes.shown[1].text.contains(missing));
        // The answer No only permits the edits to be dropped. Since the file could not be opened,
        // the document was never replaced and must still hold them.
        QCOMPARE(doc.Image()[0x900], uint8_t(0x55));
        QVERIFY(doc.IsModified());

        // The recent-file entry opens the file again.
        boxes.answers = {QMessageBox::No};
        // The document is still modified, so the save question comes once more. That the image of
        // good.pgm comes back also shows that neither bad.pgm nor missing.pgm took the first place
        // in the recent list.
        app->MainFrame()->OnCommand(ID_FILE_MRU_FILE1);
        QCOMPARE(ImageBytes(doc), goodImage);
        CVaroApp::s_fileDialogHook = nullptr;
    }

    void saveChangesQuestion() {
        Folder folder;
        folder.WriteSettings();
        Boxes boxes;
        auto app = StartApp(folder);
        QVERIFY(app);
        CVaroDoc& doc = app->m_doc;
        const QString file = folder.File("keep.pgm");
        // Saving first gives the document a path, so the question can name the file and Yes can
        // save without a file dialog.
        QVERIFY(doc.SaveFile(U8(file), *std::make_unique<QtPrompts>()));
        doc.Image()[0x900] = 0x41;
        doc.SetModifiedFlag();
        boxes.answers = {QMessageBox::Cancel};
        app->OnFileNew();
        QCOMPARE(boxes.shown.size(), 1);
        QVERIFY(boxes.shown[0].text.contains(QStringLiteral("keep.pgm")));
        QCOMPARE(doc.Image()[0x900], uint8_t(0x41));
        QVERIFY(doc.IsModified());
        // Yes saves, then the clear question comes.
        boxes.shown.clear();
        // Two boxes in all: the answer Yes writes over the file without the separate overwrite
        // question that OnFileSave asks.
        boxes.answers = {QMessageBox::Yes, QMessageBox::Ok};
        app->OnFileNew();
        QCOMPARE(boxes.shown.size(), 2);
        QCOMPARE(uint8_t(ReadFile(file).at(48 + 0x900)), uint8_t(0x41));
        QVERIFY(!doc.IsModified());

        // Closing the window: Cancel keeps it open, No closes it.
        CMainFrame* frame = app->MainFrame();
        // The save just now cleared the flag, and closing only asks when it is set.
        doc.SetModifiedFlag();
        boxes.shown.clear();
        boxes.answers = {QMessageBox::Cancel};
        QVERIFY(!frame->close());
        QVERIFY(frame->isVisible());
        boxes.answers = {QMessageBox::No};
        QVERIFY(frame->close());
        QVERIFY(!frame->isVisible());
        // One question per attempt to close: the first was answered with Cancel, the second with
        // No.
        QCOMPARE(boxes.shown.size(), 2);
    }

    void readThroughMenuReplacesDocument_data() {
        // A read replaces the image but leaves the modified flag as it was.
        QTest::addColumn<bool>("modified");
        QTest::newRow("unmodified") << false;
        QTest::newRow("modified") << true;
    }
    void readThroughMenuReplacesDocument() {
        QFETCH(bool, modified);
        Folder folder;
        // The radio holds a known image: a new document with channel 1 set.
        QByteArray radio;
        {
            folder.WriteSettings();
            // This first application only builds the image that the radio will hold. It ends with
            // the block, so the one started later begins with a new document and must get the data
            // over the port.
            auto app = StartApp(folder);
            QVERIFY(app);
            app->m_doc.Record(1).SetRxFreqText("438.50000", app->m_doc.Limits());
            app->m_doc.Image()[0x900] = 0x41;
            radio = ImageBytes(app->m_doc);
        }
        const QString raw = folder.File("radio.bin");
        QVERIFY(WriteFile(raw, radio));
        Sim sim;
        // The simulator has to run before the settings are written, because its device path is
        // known only then.
        QVERIFY(sim.Start({QStringLiteral("--load"), raw}));
        folder.WriteSettings({{1, sim.Device()}});
        Boxes boxes;
        auto app = StartApp(folder);
        QVERIFY(app);
        app->View()->Tabs()->setCurrentIndex(2);
        app->m_doc.SetModifiedFlag(modified);
        int updates = 0;
        auto update = app->m_doc.m_onUpdateAllViews;
        // The original callback is kept and called from the counting one, so the pages are still
        // refreshed while the calls are counted.
        app->m_doc.m_onUpdateAllViews = [&] {
            ++updates;
            update();
        };
        QString caption;
        // The command opens the progress dialog modally, so OK has to be pressed from the watch
        // while OnCommand is still running.
        ModalWatch<QWidget> watch4([&](QWidget* w) {
            auto* dlg = qobject_cast<CProgressDlg*>(w);
            QVERIFY(dlg);
            caption = dlg->windowTitle();
            QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        });
        app->MainFrame()->OnCommand(ID_PROGRAM_READDATA);
        QCOMPARE(caption, LangText("IDS_READDATA"));
        QVERIFY(boxes.shown.isEmpty());
        QCOMPARE(ImageBytes(app->m_doc), radio);
        QCOMPARE(app->m_doc.IsModified(), modified);
        QVERIFY(updates >= 1);
        QVERIFY(!app->m_port.IsOpen());
        QCOMPARE(app->View()->Tabs()->currentIndex(), 2);
        // The image alone does not prove that the pages were refreshed; the table has to show the
        // frequency read for channel 1.
        QVERIFY(app->View()->ChannelPage()->Model()->CellText(1, ChannelTableModel::ColRxFreq)
                    .contains(QStringLiteral("438.5")));
    }

    void writeStoresImageInRadio() {
        Folder folder;
        const QString saved = folder.File("radio.out");
        Sim sim;
        QVERIFY(sim.Start({QStringLiteral("--save"), saved}));
        folder.WriteSettings({{1, sim.Device()}});
        Boxes boxes;
        auto app = StartApp(folder);
        QVERIFY(app);
        app->m_doc.Record(1).SetRxFreqText("145.52500", app->m_doc.Limits());
        app->m_doc.SetModifiedFlag();
        // The first argument is the direction: true reads from the radio, false writes to it, as
        // the title below confirms. The dialog is shown without exec(), so the test keeps control
        // and polls its state.
        CProgressDlg dlg(false, app->m_doc, app->m_port, app->MainFrame());
        dlg.show();
        QCOMPARE(dlg.windowTitle(), LangText("IDS_WRITEDATA"));
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        // The button is disabled while the transfer runs, so a second one cannot be started on the
        // same port.
        QVERIFY(!dlg.OkButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(dlg.isHidden(), 30000);
        QVERIFY(boxes.shown.isEmpty());  // a write ends silently
        QVERIFY(!dlg.WorkerRunning());
        QVERIFY(app->m_doc.IsModified());  // a write does not touch the flag
        // The simulator is stopped before its file is read, so that the saved memory is complete.
        sim.Stop();
        const QByteArray memory = ReadFile(saved);
        QCOMPARE(memory.size(), 4096);
        // Compares the first 0xF00 = 3840 of the 4096 bytes; the last 256 are left out of the
        // comparison.
        QCOMPARE(memory.left(0xF00), ImageBytes(app->m_doc).left(0xF00));
    }

    // Each row fills either boxKey or statusKey, and failureStates decides by that which outcome
    // to expect: an error box and a closed dialog, or a failure text in a dialog that stays open.
    void failureStates_data() {
        QTest::addColumn<QStringList>("simArgs");  // empty: no radio on the port
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("boxKey");       // error box, dialog ends
        QTest::addColumn<QString>("statusKey");    // failure text, dialog stays
        QTest::newRow("no radio") << QStringList() << true << "IDS_ERROR_PORTCONN" << "";
        QTest::newRow("silent radio") << QStringList{"--silent"} << true << "IDS_ERROR_PORTCONN" << "";
        QTest::newRow("short identification") << QStringList{"--short-ident", "3"} << false << "IDS_ERROR_TYPE" << "";
        QTest::newRow("incomplete block") << QStringList{"--incomplete-at", "0x100"} << true << "" << "IDS_PROMPT_READFAIL";
        QTest::newRow("write refused") << QStringList{"--nak-write-at", "0x100"} << false << "" << "IDS_PROMPT_WRITEFAIL";
    }
    void failureStates() {
        QFETCH(QStringList, simArgs);
        QFETCH(bool, read);
        QFETCH(QString, boxKey);
        QFETCH(QString, statusKey);
        Folder folder;
        Sim sim;
        QMap<int, QString> ports;
        // For a row without arguments no simulator is started and COM1 keeps its path to nothing,
        // so opening the port already fails.
        if (!simArgs.isEmpty()) {
            QVERIFY(sim.Start(simArgs));
            ports[1] = sim.Device();
        }
        folder.WriteSettings(ports);
        Boxes boxes;
        auto app = StartApp(folder);
        QVERIFY(app);
        app->m_doc.Image()[0x900] = 0x41;
        app->m_doc.FixUpImage();  // as the dialog does first
        const QByteArray before = ImageBytes(app->m_doc);
        // OK fixes the image up before either direction: the model tag comes back.
        std::memset(app->m_doc.Image() + 0xD40, 0, 6);
        CProgressDlg dlg(read, app->m_doc, app->m_port, app->MainFrame());
        dlg.show();
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        // Checked right after the click and without waiting, so the tag must be back before the
        // click returns, however the transfer itself ends.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(app->m_doc.Image()) + 0xD40, 6), QByteArray("HQX742"));
        if (!boxKey.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(dlg.isHidden(), 30000);
            QCOMPARE(boxes.shown.size(), 1);
            QCOMPARE(boxes.shown[0].text, LangText(boxKey.toLatin1().constData()));
            QCOMPARE(boxes.shown[0].caption, LangText("IDS_ERROR"));
            QCOMPARE(boxes.shown[0].icon, PromptIcon::Error);
        } else {
            const QString fail = LangText(statusKey.toLatin1().constData());
            QTRY_COMPARE_WITH_TIMEOUT(dlg.StatusText(), fail, 30000);
            QVERIFY(dlg.isVisible());
            // The dialog stays open for another try, so OK must be enabled again and the worker
            // must have ended; otherwise a retry would run beside the old transfer.
            QVERIFY(dlg.OkButton()->isEnabled());
            QVERIFY(!dlg.WorkerRunning());
            QVERIFY(boxes.shown.isEmpty());
        }
        QVERIFY(!app->m_port.IsOpen());
        // Holds for both directions: a read that broke off part of the way must not leave the
        // blocks it did receive in the document.
        QCOMPARE(ImageBytes(app->m_doc), before);
    }

    void skippedBlocksAreNamed() {
        Folder folder;
        Sim sim;
        QVERIFY(sim.Start({QStringLiteral("--bad-header-at"), QStringLiteral("0x200")}));
        folder.WriteSettings({{1, sim.Device()}});
        Boxes boxes;
        auto app = StartApp(folder);
        QVERIFY(app);
        // Fills the block with a pattern of the test's own, so it can later be told apart from
        // anything the radio would have sent.
        std::memset(app->m_doc.Image() + 0x200, 0x5A, 16);
        CProgressDlg dlg(true, app->m_doc, app->m_port, app->MainFrame());
        dlg.show();
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(dlg.isHidden(), 30000);
        QCOMPARE(boxes.shown.size(), 1);
        // A block with a bad header does not make the read fail. The dialog closes with the
        // success text, but a box is shown that also gives the address of the skipped block.
        QVERIFY(boxes.shown[0].text.startsWith(LangText("IDS_PROMPT_READSUCC")));
        QVERIFY(boxes.shown[0].text.contains(QStringLiteral("0x200")));
        // The skipped block keeps the bytes it had.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(app->m_doc.Image()) + 0x200, 16), QByteArray(16, 0x5A));
    }

    void cancelDuringRead() {
        Folder folder;
        Sim sim;
        // Pacing slows the transfer down, which leaves time to press Cancel in the middle of it.
        QVERIFY(sim.Start({QStringLiteral("--pace-9600")}));
        folder.WriteSettings({{1, sim.Device()}});
        Boxes boxes;
        auto app = StartApp(folder);
        QVERIFY(app);
        app->m_doc.FixUpImage();  // as the dialog does first
        const QByteArray before = ImageBytes(app->m_doc);
        CProgressDlg dlg(true, app->m_doc, app->m_port, app->MainFrame());
        dlg.show();
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        // Waits for the first progress, so that Cancel hits a running transfer and not one that
        // has yet to begin.
        QTRY_VERIFY_WITH_TIMEOUT(dlg.ProgressBar()->value() > 0, 20000);
        QVERIFY(dlg.StatusText().startsWith(LangText("IDS_PROMPT_READ") + QLatin1Char(' ')));
        QVERIFY(dlg.StatusText().endsWith(QLatin1Char('%')));
        QTest::mouseClick(dlg.CancelButton(), Qt::LeftButton);
        // Cancel returns only after the worker has ended and the port is closed.
        QVERIFY(!dlg.WorkerRunning());
        QVERIFY(dlg.isHidden());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(!app->m_port.IsOpen());
        // Some data had already arrived when Cancel was pressed, yet the document must be as it
        // was before the read.
        QCOMPARE(ImageBytes(app->m_doc), before);
        QVERIFY(boxes.shown.isEmpty());
        QTest::qWait(100);  // nothing arrives late
        QCOMPARE(ImageBytes(app->m_doc), before);
    }

    void searchShownInStatusAndPortPane() {
        Folder folder;
        Sim sim;
        // A silent radio on COM2 keeps the search there for ten handshake tries, long
        // enough for the 20 ms timer to show it; the radio answers on COM4.
        Sim silent;
        QVERIFY(silent.Start({QStringLiteral("--silent")}));
        QVERIFY(sim.Start({}));
        folder.WriteSettings({{2, silent.Device()}, {4, sim.Device()}});
        // WriteSettings turns the search off, so it is turned on afterwards and before the
        // application starts.
        ProfileWriteString("setup", "searchcom", "1", U8(folder.File("setting.ini")));
        Boxes boxes;
        auto app = StartApp(folder);
        QVERIFY(app);
        CProgressDlg dlg(true, app->m_doc, app->m_port, app->MainFrame());
        QStringList statuses, panes;
        QTimer watch;
        // Polls far more often than the dialog's 20 ms timer, so short-lived texts are not missed.
        // Only changes are recorded, which keeps the lists short enough for a failure message.
        watch.setInterval(2);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (statuses.isEmpty() || statuses.last() != dlg.StatusText())
                statuses << dlg.StatusText();
            if (panes.isEmpty() || panes.last() != app->MainFrame()->PortPaneText())
                panes << app->MainFrame()->PortPaneText();
        });
        watch.start();
        dlg.show();
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(dlg.isHidden(), 30000);
        watch.stop();
        QVERIFY(boxes.shown.isEmpty());
        const QString search = LangText("IDS_SEARCHCOMPORT");
        // COM2 is being tried: two dots (progress mod 16).
        const bool dots = statuses.contains(search + QStringLiteral(".."));
        // The number of dots follows the port being tried, so two of them belong to COM2. On
        // failure the message lists all texts that were seen.
        QVERIFY2(dots, qPrintable(statuses.join(QLatin1Char('|'))));
        QVERIFY2(panes.contains(QStringLiteral("COM2")), qPrintable(panes.join(QLatin1Char('|'))));
        // The search stores the port where the radio answered: the entry was 1 before and is 4
        // now.
        QCOMPARE(ProfileGetInt("setup", "com", 1, g_settingsPath), 4);
    }

    void droppedFileOpens() {
        Folder folder;
        folder.WriteSettings();
        Boxes boxes;
        auto app = StartApp(folder);
        QVERIFY(app);
        const QString file = folder.File("drop.pgm");
        app->m_doc.Image()[0x900] = 0x41;
        QVERIFY(app->m_doc.SaveFile(U8(file), *std::make_unique<QtPrompts>()));
        app->OnFileNew();
        QVERIFY(app->m_doc.PathName().empty());
        // The events only point to the data and do not own it, so it has to live until the last
        // event is handled and is then deleted by the test.
        auto* mime = new QMimeData;
        mime->setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(app->MainFrame(), &enter);
        // In a real drag the drop only follows when the enter event was accepted, so this is
        // checked before the drop is sent.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(app->MainFrame(), &drop);
        delete mime;
        QCOMPARE(U8(app->m_doc.PathName()), QFileInfo(file).absoluteFilePath());
        QCOMPARE(app->m_doc.Image()[0x900], uint8_t(0x41));

        // Dropped on an edit field of a page (which takes dropped text), the file
        // still opens, and the field does not receive its path.
        app->OnFileNew();
        QVERIFY(app->m_doc.PathName().empty());
        app->View()->Tabs()->setCurrentIndex(2);
        QLineEdit* field = nullptr;
        // Looks for a field that would take dropped text by itself: visible, editable and
        // accepting drops. The first match is kept. With any other field the check below would
        // prove nothing.
        for (QLineEdit* e : app->View()->VfoPage()->findChildren<QLineEdit*>())
            if (e->isVisible() && !e->isReadOnly() && e->acceptDrops())
                field = field ? field : e;
        QVERIFY(field);
        const QString shown = field->text();
        auto* withText = new QMimeData;
        withText->setUrls({QUrl::fromLocalFile(file)});
        // The data carries the path as text as well as a URL. A line edit would insert that text
        // if the events reached it, and the comparison of the field's text below would show it.
        withText->setText(file);
        QDragEnterEvent enter2(QPoint(5, 5), Qt::CopyAction, withText, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &enter2);
        QVERIFY(enter2.isAccepted());
        // The events go out in the order of a real drag: enter, move, drop. Each is sent to the
        // field itself and not to the frame.
        QDragMoveEvent move2(QPoint(6, 5), Qt::CopyAction, withText, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &move2);
        QDropEvent drop2(QPointF(6, 5), Qt::CopyAction, withText, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &drop2);
        delete withText;
        QCOMPARE(field->text(), shown);
        QCOMPARE(U8(app->m_doc.PathName()), QFileInfo(file).absoluteFilePath());
        QCOMPARE(app->m_doc.Image()[0x900], uint8_t(0x41));
    }

    void printSwitchPrintsAndEnds() {
        Folder folder;
        folder.WriteSettings();
        const QString file = folder.File("print.pgm");
        {
            // This application only creates the file to print and is gone before the child process
            // starts.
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
        // /pt is followed by the file to print and the target. The process must print and end by
        // itself; if it entered the normal event loop, the wait below would time out.
        p.start(QStringLiteral(QX741_PATH), {QStringLiteral("--folder"), folder.Path(),
                                            QStringLiteral("/pt"), file, pdf});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(ReadFile(pdf).startsWith("%PDF"));
    }

    void helpAndAbout() {
        Folder folder;
        folder.WriteSettings();
        auto app = StartApp(folder);
        QVERIFY(app);
        app->MainFrame()->OnCommand(ID_HELP_HELP);
        CHelpWindow* help = CHelpWindow::Instance();
        QVERIFY(help);
        QVERIFY(help->isVisible());
        // The help page is the HTML file in the program folder that matches the current language:
        // english.html at first and chinese.html after the switch.
        QCOMPARE(help->source().toLocalFile(), folder.File("english.html"));
        QVERIFY(help->toPlainText().contains(QStringLiteral("Connecting the cable")));
        app->NextLanguage();
        // The command is sent again because the page is chosen when help is called up; the check
        // then looks at whatever Instance() gives at that time.
        app->MainFrame()->OnCommand(ID_HELP_HELP);
        QCOMPARE(CHelpWindow::Instance()->source().toLocalFile(), folder.File("chinese.html"));
        CHelpWindow::Instance()->close();

        CAboutDlg about(app->MainFrame());
        QCOMPARE(about.windowTitle(), U8(GetLangResource(IDD_ABOUTBOX)));
        QCOMPARE(qobject_cast<QLabel*>(FindCtrl(&about, IDC_ABOUT_TEXT))->text(),
                 U8(GetLangResource(IDC_ABOUT_TEXT)));
    }
};

// The generated GuiTest.moc is included after this line because the class with Q_OBJECT is defined
// in a source file and not in a header; without it the meta-object code would be absent at link
// time.
VARO_TEST_MAIN(GuiTest)

#include "GuiTest.moc"
