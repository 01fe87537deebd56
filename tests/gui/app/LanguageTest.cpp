// Languages driven through real widgets on the offscreen platform: relabelling,
// switching, the language dialog, tool tips and texts that must fit their controls.
#include "app/MainFrame.h"
#include "app/VaroView.h"
#include "common/CommandIds.h"
#include "config/Lang.h"
#include "config/Profile.h"
#include "dialogs/AboutDlg.h"
#include "dialogs/BulkEditDlg.h"
#include "dialogs/ChannelListReportDlg.h"
#include "dialogs/ComPortDlg.h"
#include "dialogs/FleetDlg.h"
#include "dialogs/LanguageDlg.h"
#include "dialogs/ListImportDlg.h"
#include "dialogs/PasswordDlg.h"
#include "dialogs/ProgressDlg.h"
#include "document/VaroDoc.h"
#include "link/SerialPort.h"
#include "pages/ChannelPage.h"
#include "pages/ChannelTableModel.h"
#include "pages/FilterBar.h"
#include "pages/FmPage.h"
#include "pages/FunctionPage.h"
#include "pages/PageBase.h"
#include "pages/VfoPage.h"
#include "support/QtTestMain.h"
#include "support/ShellFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <memory>

using namespace varo;

namespace {

// Empty when w shows its whole text; otherwise what is cut.
QString CutText(QWidget* w)
{
    // A hidden widget counts as fitting. Callers therefore have to show the dialog or page first,
    // or the check passes without having measured anything.
    if (!w->isVisible()) return QString();
    const QFontMetrics fm(w->font());
    QString text;
    bool fits = true;
    if (auto* l = qobject_cast<QLabel*>(w)) {
        text = l->text();
        // The contents rectangle leaves out frame and margins, so it is the room that is really
        // available for the text.
        const QRect room = l->contentsRect();
        const int flags = (l->wordWrap() ? Qt::TextWordWrap : 0) | Qt::AlignLeft | Qt::AlignTop |
                          (l->buddy() ? Qt::TextShowMnemonic : 0);  // a buddy's '&' is not drawn
        // The very tall rectangle leaves only the width as a limit. A wrapping label grows in
        // height and fails when it needs more lines than it has room for; one that does not wrap
        // stays on its line and fails on width.
        const QRect need = fm.boundingRect(QRect(0, 0, room.width(), 100000), flags, text);
        fits = text.isEmpty() || (need.width() <= room.width() && need.height() <= room.height());
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        text = b->text();
        // The size hint includes icon, check indicator and margins, so a button counts as cut as
        // soon as it is smaller than it asks to be, in either direction.
        fits = b->sizeHint().width() <= b->width() && b->sizeHint().height() <= b->height();
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        text = g->title();
        // Only the width of the title matters here; the controls inside the group are measured as
        // widgets of their own.
        fits = fm.horizontalAdvance(text) <= g->width();
    }
    // Widgets of other kinds leave fits at true and are not reported. The result names class, text
    // and width, so a failure can be traced without a screen.
    return fits ? QString()
                : QStringLiteral("%1 \"%2\" (%3 px wide)")
                      .arg(QString::fromLatin1(w->metaObject()->className()), text)
                      .arg(w->width());
}

// Collects the cut texts of all descendants at any depth, hidden ones excepted by CutText. The
// widget passed in is not measured itself.
QStringList CutTexts(QWidget* dialog)
{
    QStringList cut;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        const QString c = CutText(w);
        if (!c.isEmpty()) cut << c;
    }
    return cut;
}

// Leaves only the English and Chinese files in the program folder, for the
// tests that step from one language to the other.
void KeepEnglishAndChinese(const ProgramFolder& folder)
{
    const QDir dir(folder.Path());
    // entryList returns a finished list, so deleting files inside the loop does not disturb the
    // iteration.
    for (const QString& name : dir.entryList({QStringLiteral("*.lang")}, QDir::Files))
        if (name != QLatin1String("english.lang") && name != QLatin1String("chinese.lang"))
            QFile::remove(dir.filePath(name));
}

// The least a concrete page needs: it holds no controls of its own and reloads nothing, so the
// relabelling test can place one inside a plain dialog.
class EmbeddedPage : public PageBase {
public:
    EmbeddedPage(CVaroDoc& doc, QWidget* parent) : PageBase(doc, 150, parent) {}
    void ReloadFromDocument() override {}
};

}  // namespace

// The tests read the current language from g_languagePath and the stored one from g_settingsPath,
// globals that outlive a single test. A test that starts no application therefore sets the
// language path itself before it looks anything up.
class LanguageTest : public QObject {
    Q_OBJECT
private slots:
    // Builds a dialog holding a group with a button in it and, beside the group, an embedded page
    // with a button of its own. Relabelling has to reach the nested button but stop at the page.
    void relabelDialogReachesNestedControlsOnly()
    {
        Folder folder;
        folder.WriteSettings();
        SetProgramFolder(U8(folder.Path()));
        // No application runs in this test, so the program folder and the language file are chosen
        // by hand before the first lookup.
        g_languagePath = U8(folder.File("english.lang"));
        CVaroDoc doc;
        QDialog dlg;
        auto* group = new QGroupBox(&dlg);
        auto* inner = new QVBoxLayout(group);
        auto* ok = new QPushButton(QStringLiteral("x"), group);
        inner->addWidget(ok);
        SetCtrlId(ok, IDC_OK);
        SetCtrlId(group, IDC_PORT_GROUP);
        auto* page = new EmbeddedPage(doc, &dlg);
        auto* pageButton = new QPushButton(QStringLiteral("x"), page);
        // The button has a control number that the language file knows, so only the page boundary
        // can keep it from being relabelled.
        SetCtrlId(pageButton, IDC_CANCEL);
        auto* outer = new QVBoxLayout(&dlg);
        outer->addWidget(group);
        outer->addWidget(page);
        RelabelDialog(&dlg, IDD_LANGUAGE);
        QCOMPARE(dlg.windowTitle(), U8(GetLangResource(IDD_LANGUAGE)));
        QCOMPARE(ok->text(), U8(GetLangResource(IDC_OK)));
        QCOMPARE(group->title(), U8(GetLangResource(IDC_PORT_GROUP)));
        // Still the placeholder: the descent ends at an embedded page, whose texts belong to the
        // page and not to the dialog.
        QCOMPARE(pageButton->text(), QStringLiteral("x"));
        QCOMPARE(FindCtrl(&dlg, IDC_OK), ok);
        // The lookup obeys the same boundary: from the dialog the button is not found, while from
        // the page, in the next check, it is.
        QVERIFY(FindCtrl(&dlg, IDC_CANCEL) == nullptr);
        QCOMPARE(FindCtrl(page, IDC_CANCEL), pageButton);
    }

    void languageSwitchRelabelsEverything()
    {
        AppFixture fx;
        QVERIFY(fx.app);
        // With two files left, one step leads to Chinese and a second one back to English,
        // whatever other languages are shipped.
        KeepEnglishAndChinese(fx.folder);
        CMainFrame* frame = fx.app->MainFrame();
        CVaroView* view = fx.app->View();
        const QString en = fx.folder.File("english.lang"), zh = fx.folder.File("chinese.lang");
        QCOMPARE(frame->menuBar()->actions().at(0)->text(), LangOf(en, "Menu_File"));
        // The language file writes the tab before a shortcut as a backslash and the letter t; the
        // action carries a real tab character, so the expected text is converted first.
        QCOMPARE(frame->Action(ID_FILE_NEW)->text(),
                 LangOf(en, "Menu_File_New").replace(QStringLiteral("\\t"), QStringLiteral("\t")));
        QCOMPARE(view->Tabs()->count(), 4);
        // The tab text is the plain language text with five spaces on either side, which the
        // comparison has to add.
        QCOMPARE(view->Tabs()->tabText(0),
                 QStringLiteral("     ") + LangOf(en, "IDS_CHANNEL") + QStringLiteral("     "));
        // A tool tip keeps at most 19 bytes of its text. For plain ASCII that is the same as 19
        // characters, so left() gives the expected value.
        QCOMPARE(CMainFrame::ToolTipText(ID_FILE_NEW), LangOf(en, "IDS_TIP_57600").left(19));
        view->Tabs()->setCurrentIndex(2);
        // Collected from the page on show, to be compared with the same labels after the switch.
        QStringList labelsBefore;
        for (QLabel* l : view->VfoPage()->findChildren<QLabel*>())
            labelsBefore << l->text();

        fx.app->NextLanguage();
        QCOMPARE(QFileInfo(U8(g_languagePath)).fileName(), QStringLiteral("chinese.lang"));
        // The setting stores the base name of the file, without folder and without ".lang".
        QCOMPARE(U8(ProfileString("setup", "language", "", 260, g_settingsPath)), QStringLiteral("chinese"));
        QCOMPARE(frame->menuBar()->actions().at(0)->text(), LangOf(zh, "Menu_File"));
        QCOMPARE(frame->menuBar()->actions().at(1)->text(), LangOf(zh, "Menu_Edit"));
        QCOMPARE(frame->menuBar()->actions().at(2)->text(), LangOf(zh, "Menu_View"));
        QCOMPARE(frame->menuBar()->actions().at(5)->text(), LangOf(zh, "Menu_Help"));
        QCOMPARE(frame->Action(ID_EDIT_UNDO)->text(),
                 LangOf(zh, "Menu_Edit_Undo").replace(QStringLiteral("\\t"), QStringLiteral("\t")));
        QCOMPARE(frame->Action(ID_SETTING_PORT)->text(),
                 LangOf(zh, "Menu_Setting_Port").replace(QStringLiteral("\\t"), QStringLiteral("\t")));
        QCOMPARE(TitleShown(frame), ShownTitle(zh));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(view->Tabs()->tabText(i), CVaroView::TabText(i));
        // Spelled out for one tab, because the loop above compares with TabText and would not
        // notice if that function built the wrong text.
        QCOMPARE(view->Tabs()->tabText(2),
                 QStringLiteral("     ") + LangOf(zh, "IDS_VFOFREQ") + QStringLiteral("     "));
        QCOMPARE(view->Tabs()->currentIndex(), 2);
        QVERIFY(view->VfoPage()->isVisible());
        // The exact byte comparison holds for texts of up to 19 bytes. A longer Chinese text is
        // cut at a character boundary and may end earlier, which toolTipCut examines with fixed
        // examples.
        QVERIFY(CMainFrame::ToolTipText(ID_FILE_NEW).toUtf8() ==
                    LangOf(zh, "IDS_TIP_57600").toUtf8().left(19) ||
                LangOf(zh, "IDS_TIP_57600").toUtf8().size() > 19);
        QStringList labelsAfter;
        for (QLabel* l : view->VfoPage()->findChildren<QLabel*>())
            labelsAfter << l->text();
        // Labels as a whole have to differ; a single one may read the same in both languages.
        if (!labelsBefore.isEmpty()) QVERIFY(labelsBefore != labelsAfter);
        // The port is not a matter of language, so its pane must come through the switch
        // unchanged.
        QCOMPARE(frame->PortPaneText(), QStringLiteral("COM1"));

        fx.app->NextLanguage();  // two files: back to English
        QCOMPARE(QFileInfo(U8(g_languagePath)).fileName(), QStringLiteral("english.lang"));
        QCOMPARE(frame->menuBar()->actions().at(0)->text(), LangOf(en, "Menu_File"));
        QVERIFY(fx.boxes.shown.isEmpty());
    }

    // Every shipped language names a Qt locale whose translations are installed, so
    // the buttons Qt labels itself speak that language too.
    void qtOwnTextsInEveryShippedLanguage_data()
    {
        QTest::addColumn<QString>("language");
        // English is left out because Qt's built-in texts are English already and the test looks
        // for texts that differ from them.
        for (const QString& language : ShippedLanguages())
            if (language != QLatin1String("english")) QTest::newRow(qPrintable(language)) << language;
    }
    void qtOwnTextsInEveryShippedLanguage()
    {
        QFETCH(QString, language);
        AppFixture fx(AppStart().Setup(QStringLiteral("language"), language));
        QVERIFY(fx.app);
        QCOMPARE(QFileInfo(U8(g_languagePath)).baseName(), language);
        // The language file names the locale, and the file name is built from it: a locale "de"
        // would need qtbase_de.qm in Qt's translations folder.
        const QString locale = U8(LanguageQtLocale());
        QVERIFY2(QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                               QStringLiteral("/qtbase_") + locale + QStringLiteral(".qm")),
                 qPrintable(locale));
        // Built after the application has started in the language, so its standard buttons take
        // their labels from the translation in force.
        QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("x"),
                        QMessageBox::Yes | QMessageBox::Cancel);
        QVERIFY(box.button(QMessageBox::Yes)->text() != QLatin1String("&Yes"));
        QVERIFY(box.button(QMessageBox::Cancel)->text() != QLatin1String("Cancel"));
    }

    // Qt's own texts follow the language file: the buttons of a message box (one
    // already open too), the context menu of an edit field, the file dialog.
    void qtOwnTextsFollowTheLanguage()
    {
        AppFixture fx;
        QVERIFY(fx.app);
        KeepEnglishAndChinese(fx.folder);
        // One character from the CJK Unified Ideographs block, U+4E00 to U+9FFF, is enough.
        // Mnemonics and Latin letters in the same text do not matter.
        const auto chinese = [](const QString& text) {
            for (QChar c : text)
                if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) return true;
            return false;
        };
        // Stays open through the switches below; it shows whether existing widgets are
        // retranslated and not just newly built ones.
        QMessageBox open(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("x"),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        open.show();
        // Gathers the texts in a fixed order: Yes and Cancel of a new box, No of the open box, the
        // first entry of the edit menu, then two labels of the file dialog. Apart from the open
        // box the widgets are built anew on each call, so they speak the language of that moment.
        const auto texts = [&open] {
            QStringList out;
            QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("x"),
                            QMessageBox::Yes | QMessageBox::Cancel);
            out << box.button(QMessageBox::Yes)->text() << box.button(QMessageBox::Cancel)->text()
                << open.button(QMessageBox::No)->text();
            QLineEdit edit;
            // The caller owns the menu. It is declared after the edit field and so destroyed
            // before it.
            std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
            out << menu->actions().at(0)->text();
            QFileDialog dialog(nullptr, QStringLiteral("t"));
            // A native dialog would bring the platform's own labels instead of Qt's.
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            out << dialog.labelText(QFileDialog::LookIn) << dialog.labelText(QFileDialog::Reject);
            return out;
        };
        // The English list is the reference for the return from Chinese and for a language file
        // without a locale.
        const QStringList english = texts();
        for (const QString& t : english)
            QVERIFY2(!chinese(t), qPrintable(t));
        QCOMPARE(english[0], QStringLiteral("&Yes"));

        // Chosen in the language dialog, as a user does.
        const QString zhName =
            U8(ProfileString("Face", "disp", "-----", 100, U8(fx.folder.File("chinese.lang"))));
        {
            // The dialog is shown, not executed, so the test keeps control and can click OK
            // itself. The block ends the dialog before the texts are read.
            auto owned = fx.app->MakeLanguageDlg();
            owned->List()->setCurrentIndex(owned->List()->findText(zhName));
            owned->show();
            QTest::mouseClick(qobject_cast<QPushButton*>(FindCtrl(owned.get(), IDC_OK)), Qt::LeftButton);
        }
        QCOMPARE(QFileInfo(U8(g_languagePath)).fileName(), QStringLiteral("chinese.lang"));
        // An open box is told through Qt's language-change event.
        QTRY_VERIFY(chinese(open.button(QMessageBox::No)->text()));
        for (const QString& t : texts())
            QVERIFY2(chinese(t), qPrintable(t));

        fx.app->NextLanguage();  // back to English
        // Waits for the event to reach the open box, as the switch to Chinese did above; texts()
        // reads that box too and must not run earlier.
        QTRY_VERIFY(!chinese(open.button(QMessageBox::No)->text()));
        QCOMPARE(texts(), english);

        // A language file that names no Qt locale (one of the user's own) leaves
        // Qt's texts English.
        QVERIFY(
            WriteFile(fx.folder.File("mine.lang"), "[Face]\ndisp=Mine\n\n[String]\nIDS_WINDOWNAME=Mine\n"));
        // Selected by title and path directly, without passing through the dialog or the setting.
        fx.app->UseLanguage("mine", U8(fx.folder.File("mine.lang")), fx.app->MainFrame());
        QCOMPARE(texts(), english);
        QVERIFY(fx.boxes.shown.isEmpty());
    }

    // Within one pass of the event loop texts come from the file as read, without
    // a look at the disk, however many are looked up; a language file changed on
    // disk is seen from the next pass on.
    void languageFileIsCheckedOncePerTurn()
    {
        AppFixture fx;
        QVERIFY(fx.app);
        CMainFrame* frame = fx.app->MainFrame();
        const QString en = fx.folder.File("english.lang");
        // Finishes what the start left in the event queue, so that the count taken next belongs to
        // a settled pass.
        QCoreApplication::processEvents();
        const uint64_t checks = ProfileDiskChecks();
        fx.app->RefreshAll();  // menus, tabs, every page
        // An unchanged count after a full refresh means that all these lookups were answered from
        // memory.
        QCOMPARE(ProfileDiskChecks(), checks);

        QByteArray text = ReadFile(en);
        const QByteArray line = "Menu_File=" + LangOf(en, "Menu_File").toUtf8();
        // Guards the replacement: if the line were not found, the file would stay the same and the
        // checks after it would have nothing to detect.
        QVERIFY(text.contains(line));
        text.replace(line, "Menu_File=&Changed");
        QVERIFY(WriteFile(en, text));
        // No events are processed between the write and this refresh, so it still belongs to the
        // same pass and has to show the old text.
        fx.app->RefreshAll();
        QCOMPARE(frame->menuBar()->actions().at(0)->text(), LangOf(en, "Menu_File"));
        // Names the new text outright. The comparison before it looks the text up in the same file
        // through LangOf and would also hold if both sides had already changed.
        QVERIFY(frame->menuBar()->actions().at(0)->text() != QStringLiteral("&Changed"));
        QCOMPARE(ProfileDiskChecks(), checks);

        // Ends the pass; the next look at the disk becomes due here, and the refresh after it may
        // use the new file.
        QCoreApplication::processEvents();
        QVERIFY(ProfileDiskChecks() > checks);
        fx.app->RefreshAll();
        QCOMPARE(frame->menuBar()->actions().at(0)->text(), QStringLiteral("&Changed"));
    }

    // The function page's lists, sized by their entries when first shown, are
    // sized anew by the other language's entries after a switch, shown or not.
    void languageSwitchResizesTheFunctionLists()
    {
        AppFixture fx;
        QVERIFY(fx.app);
        CVaroView* view = fx.app->View();
        view->Tabs()->setCurrentIndex(1);
        // The lists take their size when they are first shown, so the page has to be on screen
        // before the language changes.
        QVERIFY(QTest::qWaitForWindowExposed(fx.app->MainFrame()));
        QVERIFY(view->FunctionPage()->isVisible());
        // The size a list with these entries asks for when it follows them.
        const auto followed = [](QComboBox* list) {
            // A second list with the same font, minimum length and entries, but set to follow its
            // contents, gives the size to expect. It is built on each call, so no earlier size can
            // linger in it.
            QComboBox fresh;
            fresh.setFont(list->font());
            fresh.setMinimumContentsLength(list->minimumContentsLength());
            fresh.setSizeAdjustPolicy(QComboBox::AdjustToContents);
            for (int i = 0; i < list->count(); ++i)
                fresh.addItem(list->itemText(i));
            return fresh.sizeHint();
        };
        const QList<QComboBox*> lists = view->FunctionPage()->findChildren<QComboBox*>();
        QVERIFY(!lists.isEmpty());
        // The first round switches with the function page on show, the second with the channel
        // page in front, so that the lists are resized while hidden.
        for (int shownTab : {1, 0}) {
            view->Tabs()->setCurrentIndex(shownTab);
            fx.app->NextLanguage();
            int differing = 0;
            for (QComboBox* list : lists) {
                QCOMPARE(list->sizeHint(), followed(list));
                // Counts lists whose first and last entries differ. Were the entries all one text,
                // as with missing keys, the sizes would agree trivially; the check after the loop
                // rules that out. The test for count() > 0 keeps the index from becoming -1.
                differing += list->count() > 0 && list->itemText(0) != list->itemText(list->count() - 1);
            }
            QVERIFY(differing > 0);
        }
    }

    // A dialog only says what was chosen: setting.ini and the language path stay as
    // they were until the application stores the choice.
    void dialogsEmitTheirChoiceAndStoreNothing()
    {
        AppFixture fx;
        QVERIFY(fx.app);
        const QString ini = fx.folder.File("setting.ini");
        const QByteArray before = ReadFile(ini);
        // Copied, as the comparison at the end needs the value from before the dialogs.
        const std::string languageBefore = g_languagePath;

        std::vector<std::pair<std::string, std::string>> languages;
        {
            // Constructed directly and not through MakeLanguageDlg: accepting a dialog from there
            // makes the application store the choice, and here only the signal is wanted.
            CLanguageDlg dlg;
            connect(&dlg, &CLanguageDlg::languageChosen,
                    [&](const std::string& title, const std::string& path) {
                        languages.push_back({title, path});
                    });
            const QString zhName =
                U8(ProfileString("Face", "disp", "-----", 100, U8(fx.folder.File("chinese.lang"))));
            dlg.List()->setCurrentIndex(dlg.List()->findText(zhName));
            dlg.show();
            QTest::mouseClick(qobject_cast<QPushButton*>(FindCtrl(&dlg, IDC_OK)), Qt::LeftButton);
        }
        // Exactly one signal for one click on OK; choosing an entry in the list must not send one.
        QCOMPARE(languages.size(), std::size_t(1));
        // The signal carries the base name of the file, the form the setting uses, and not the
        // name shown in the list.
        QCOMPARE(U8(languages[0].first), QStringLiteral("chinese"));
        QCOMPARE(QFileInfo(U8(languages[0].second)).fileName(), QStringLiteral("chinese.lang"));
        QCOMPARE(g_languagePath, languageBefore);

        std::vector<int> ports;
        std::vector<bool> searches;
        {
            // The third argument returns an empty list of devices, so the outcome does not depend
            // on the serial ports of the machine.
            CComPortDlg dlg(fx.app->m_port, nullptr, [] { return std::vector<SerialDevice>{}; });
            connect(&dlg, &CComPortDlg::portChosen, [&](int port) { ports.push_back(port); });
            connect(&dlg, &CComPortDlg::searchChosen, [&](bool on) { searches.push_back(on); });
            const bool searchWas = dlg.SearchBox()->isChecked();
            dlg.SearchBox()->click();
            // The port is only marked here; it is reported once, when the dialog is accepted.
            dlg.PortButton(6)->setChecked(true);
            dlg.accept();
            // One entry with the opposite of the former state: the click was reported, and
            // accepting did not report it a second time.
            QCOMPARE(searches, std::vector<bool>{!searchWas});
        }
        QCOMPARE(ports, std::vector<int>{6});

        std::vector<bool> verifies;
        {
            CProgressDlg dlg(false, fx.app->m_doc, fx.app->m_port);
            connect(&dlg, &CProgressDlg::verifyChosen, [&](bool on) { verifies.push_back(on); });
            const bool verifyWas = dlg.VerifyBox()->isChecked();
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            // On the box's indicator, at its left.
            QTest::mouseClick(dlg.VerifyBox(), Qt::LeftButton, {}, QPoint(6, dlg.VerifyBox()->height() / 2));
            QCOMPARE(verifies, std::vector<bool>{!verifyWas});
        }
        // Compared byte for byte after all three dialogs, so even a rewrite with the same settings
        // in another layout would show.
        QCOMPARE(ReadFile(ini), before);
    }

    // The dialog lists every shipped language by its own name.
    void languageDialogListsEveryShippedLanguage()
    {
        AppFixture fx;
        QVERIFY(fx.app);
        // The folder keeps all its files here, unlike in the tests that step through two
        // languages.
        auto owned = fx.app->MakeLanguageDlg();
        QStringList shown;
        for (int i = 0; i < owned->List()->count(); ++i)
            shown << owned->List()->itemText(i);
        // These are the names the files give themselves, so russian.lang appears as "Русский".
        // Latin names come first, then the Cyrillic one, then the Chinese and Japanese ones.
        QCOMPARE(shown, (QStringList{QStringLiteral("Deutsch"), QStringLiteral("English"),
                                     QStringLiteral("Español"), QStringLiteral("Français"),
                                     QStringLiteral("Português (Brasil)"), QStringLiteral("Русский"),
                                     QStringLiteral("中文(简体)"), QStringLiteral("日本語")}));
        QCOMPARE(owned->List()->currentText(), QStringLiteral("English"));
        // Chosen by that name, the file is used and kept.
        owned->List()->setCurrentIndex(owned->List()->findText(QStringLiteral("Русский")));
        // Accepting a dialog made by the application also applies and stores the choice, which the
        // following checks read back from the path, the setting and the window title.
        owned->accept();
        QCOMPARE(QFileInfo(U8(g_languagePath)).fileName(), QStringLiteral("russian.lang"));
        QCOMPARE(U8(ProfileString("setup", "language", "", 260, g_settingsPath)), QStringLiteral("russian"));
        QCOMPARE(TitleShown(fx.app->MainFrame()), ShownTitle(fx.folder.File("russian.lang")));
    }

    void languageDialogChoosesAndKeeps()
    {
        AppFixture fx;
        QVERIFY(fx.app);
        KeepEnglishAndChinese(fx.folder);
        const QString zh = fx.folder.File("chinese.lang");
        const QString zhName = U8(ProfileString("Face", "disp", "-----", 100, U8(zh)));
        {
            auto owned = fx.app->MakeLanguageDlg();
            CLanguageDlg& dlg = *owned;
            QCOMPARE(dlg.List()->count(), 2);
            QVERIFY(dlg.List()->itemText(0) < dlg.List()->itemText(1));  // sorted
            QCOMPARE(dlg.List()->currentText(), QStringLiteral("English"));
            // Read through the property system because FindCtrl returns a general widget; the test
            // need not know which class the label has.
            QCOMPARE(FindCtrl(&dlg, IDC_LANGUAGE_LABEL)->property("text").toString(),
                     U8(GetLangResource(IDC_LANGUAGE_LABEL)));
            dlg.List()->setCurrentIndex(dlg.List()->findText(zhName));
            dlg.show();
            QTest::mouseClick(qobject_cast<QPushButton*>(FindCtrl(&dlg, IDC_OK)), Qt::LeftButton);
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
        }
        QCOMPARE(QFileInfo(U8(g_languagePath)).fileName(), QStringLiteral("chinese.lang"));
        QCOMPARE(U8(ProfileString("setup", "language", "", 260, g_settingsPath)), QStringLiteral("chinese"));
        QCOMPARE(TitleShown(fx.app->MainFrame()), ShownTitle(zh));
        QCOMPARE(fx.app->View()->Tabs()->tabText(1),
                 QStringLiteral("     ") + LangOf(zh, "IDS_FUNCTION") + QStringLiteral("     "));

        // The current file is not in the folder: nothing selected, OK keeps the language.
        const std::string absent = U8(fx.folder.File("gone.lang"));
        // Points the application at a file that was never written, so no entry of the list can
        // match it.
        g_languagePath = absent;
        {
            auto owned = fx.app->MakeLanguageDlg();
            CLanguageDlg& dlg = *owned;
            QCOMPARE(dlg.List()->currentIndex(), -1);
            // With index -1 there is nothing to choose, so OK must neither change the path nor
            // store an empty language.
            dlg.accept();
        }
        QCOMPARE(g_languagePath, absent);
        QCOMPARE(U8(ProfileString("setup", "language", "", 260, g_settingsPath)), QStringLiteral("chinese"));
    }

    void nextLanguageWithoutFiles()
    {
        // A folder without language files: stepping on has nowhere to go, lookups return "Not
        // Found", and the dialog's list is empty.
        Folder folder(false);
        folder.WriteSettings();
        auto app = StartApp(folder);
        QVERIFY(app);
        const std::string before = g_languagePath;
        app->NextLanguage();
        QCOMPARE(g_languagePath, before);
        QCOMPARE(app->MainFrame()->menuBar()->actions().at(0)->text(), QStringLiteral("Not Found"));
        auto owned = app->MakeLanguageDlg();
        CLanguageDlg& dlg = *owned;
        QCOMPARE(dlg.List()->count(), 0);
    }

    // A setting.ini the user keeps read-only: every choice that would change it says
    // so with its path, and the file stays as it was.
    void settingsThatCannotBeStoredAreReported()
    {
        Folder folder;
        folder.WriteSettings();
        const QString ini = folder.File("setting.ini");
        const QByteArray before = ReadFile(ini);
        // Made read-only before the start, so the application meets the file in this state from
        // the beginning.
        QVERIFY(QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        Boxes boxes;
        auto app = StartApp(folder);
        QVERIFY(app);
        // Demands exactly one error box that names the settings file, then empties the log so that
        // the next step is judged alone. On failure it prints what was shown, since the caller's
        // check only knows true or false.
        const auto refused = [&](const char* what) {
            const bool named = boxes.shown.size() == 1 && boxes.shown[0].icon == PromptIcon::Error &&
                               boxes.shown[0].text.contains(ini);
            // Taken before the log is cleared, or the warning would have nothing to print.
            const QString seen = boxes.Texts().join(QStringLiteral(" | "));
            boxes.shown.clear();
            if (!named) qWarning("%s: %s", what, qPrintable(seen));
            return named;
        };

        app->NextLanguage();
        QVERIFY(refused("next language"));
        {
            auto dlg = app->MakeLanguageDlg();
            // The file still says English: choose the other one.
            dlg->List()->setCurrentIndex(dlg->List()->findText(QStringLiteral("English")) == 0 ? 1 : 0);
            dlg->accept();
        }
        QVERIFY(refused("language dialog"));
        {
            auto dlg = app->MakeComPortDlg();
            dlg->PortButton(6)->setChecked(true);
            dlg->accept();
            QVERIFY(refused("port dialog"));
            // The dialog has been accepted but still exists in this block. The search box reports
            // its change on the click itself, without a second OK.
            dlg->SearchBox()->click();
            QVERIFY(refused("search box"));
        }
        // The refused port 6 was not taken over: the pane still shows the port from the settings.
        QCOMPARE(app->MainFrame()->PortPaneText(), QStringLiteral("COM1"));
        QCOMPARE(ReadFile(ini), before);
    }

    void toolTipCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString ascii30 = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123");
        QTest::newRow("30 bytes") << ascii30 << ascii30.left(19);
        // Exactly at the limit, where nothing may be lost.
        QTest::newRow("19 bytes") << ascii30.left(19) << ascii30.left(19);
        QTest::newRow("short") << QStringLiteral("New") << QStringLiteral("New");
        // Ten Chinese characters are 30 bytes; six fit in 19.
        const QString zh = QString::fromUtf8("读取对讲机数据并保存文件");
        // These characters take three bytes each: six make 18 bytes, and a seventh would make 21.
        // The result is therefore shorter than 19 bytes and ends on a whole character.
        QTest::newRow("chinese") << zh << zh.left(6);
        // 17 letters and a two-byte character make exactly 19 bytes, so the character stays.
        QTest::newRow("2-byte char ends at 19") << QStringLiteral("abcdefghijklmnopq") + QChar(0xE9)
                                                << QStringLiteral("abcdefghijklmnopq") + QChar(0xE9);
        // 18 letters and a two-byte character make 20 bytes. Only half of the character would fit,
        // so it goes completely and 18 bytes remain.
        QTest::newRow("2-byte char across 19")
            << QStringLiteral("abcdefghijklmnopqr") + QChar(0xE9) << QStringLiteral("abcdefghijklmnopqr");
        QTest::newRow("empty") << QString() << QString();
    }
    void toolTipCut()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        Folder folder(false);
        // A file with this single key is enough: ToolTipText is static and needs only the language
        // path, no window.
        QVERIFY(WriteFile(folder.File("test.lang"), "[String]\nIDS_TIP_57600=" + text.toUtf8() + "\n"));
        g_languagePath = U8(folder.File("test.lang"));
        QCOMPARE(CMainFrame::ToolTipText(ID_FILE_NEW), shown);
        // Measured in UTF-8 bytes, the unit of the limit; counting characters would let the
        // Chinese row through at three times the length.
        QVERIFY(CMainFrame::ToolTipText(ID_FILE_NEW).toUtf8().size() <= 19);
        // Command 0 is what separators carry; it has no tool tip.
        QCOMPARE(CMainFrame::ToolTipText(0), QString());
    }

    void toolTipEventShowsCutText()
    {
        AppFixture fx;
        QVERIFY(fx.app);
        CMainFrame* frame = fx.app->MainFrame();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        // The order of the tool bar, with 0 in the place of a separator. The loop compares
        // position by position, so a button added to the bar needs an entry here and a higher
        // count.
        const int order[] = {ID_FILE_NEW,
                             ID_FILE_OPEN,
                             ID_FILE_SAVE,
                             0,
                             ID_PROGRAM_READDATA,
                             ID_PROGRAM_WRITEDATA,
                             0,
                             ID_FILE_PRINT,
                             0,
                             ID_NEXT_LANGUAGE,
                             ID_HELP_HELP};
        const QList<QAction*> actions = frame->ToolBar()->actions();
        QCOMPARE(actions.size(), 11);
        for (int i = 0; i < 11; ++i) {
            QCOMPARE(actions[i]->isSeparator(), order[i] == 0);
            QCOMPARE(CommandId(actions[i]), order[i]);
            if (order[i]) QVERIFY(!actions[i]->icon().isNull());
        }
        // Position 4 is ID_PROGRAM_READDATA, after three file buttons and a separator; its tip is
        // the text IDS_TIP_32771 used below.
        QWidget* button = frame->ToolBar()->widgetForAction(actions[4]);
        // Sent by hand in place of a hovering mouse. The event needs the point both in the
        // button's coordinates and on the screen, where the tip is placed.
        QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(button, &tip);
        QTRY_COMPARE(QToolTip::text(), LangOf(fx.folder.File("english.lang"), "IDS_TIP_32771").left(19));
        fx.app->NextLanguage();
        // The tip already on show is not what is tested; a second request has to fetch its text in
        // the new language.
        QHelpEvent again(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(button, &again);
        QTRY_COMPARE(QToolTip::text(), CMainFrame::ToolTipText(ID_PROGRAM_READDATA));
        // The text shown has to be the beginning of the full Chinese one. Its own length is used
        // for the comparison, because a cut at a character boundary can come before byte 19.
        QCOMPARE(QToolTip::text().toUtf8(), LangOf(fx.folder.File("chinese.lang"), "IDS_TIP_32771")
                                                .toUtf8()
                                                .left(QToolTip::text().toUtf8().size()));
    }

    void languageListSortedWithoutCase()
    {
        Folder folder(false);
        folder.WriteSettings();
        // Sorting by character codes would give "Beta", "Zulu", "alpha", since capitals come
        // before small letters; the expected order puts "alpha" first.
        const char* files[][2] = {{"z.lang", "Zulu"}, {"a.lang", "alpha"}, {"b.lang", "Beta"}};
        for (const auto& f : files)
            QVERIFY(WriteFile(folder.File(f[0]), QByteArray("[Face]\ndisp=") + f[1] + "\n"));
        auto app = StartApp(folder);
        QVERIFY(app);
        // Set after the start and before the dialog is made, so that "Beta" should come up as the
        // current entry.
        g_languagePath = U8(folder.File("b.lang"));
        auto owned = app->MakeLanguageDlg();
        CLanguageDlg& dlg = *owned;
        QStringList shown;
        for (int i = 0; i < dlg.List()->count(); ++i)
            shown << dlg.List()->itemText(i);
        QCOMPARE(shown,
                 (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("Zulu")}));
        QCOMPARE(dlg.List()->currentText(), QStringLiteral("Beta"));
    }

    // "language" written with capitals still finds its file: the window speaks it,
    // no text reads "Not Found".
    void languageSettingIgnoresCase()
    {
        AppFixture fx(AppStart().Setup(QStringLiteral("language"), QStringLiteral("Chinese")));
        QVERIFY(fx.app);
        // The path has the file's real spelling, not the capital letter from the setting.
        QCOMPARE(QFileInfo(U8(g_languagePath)).fileName(), QStringLiteral("chinese.lang"));
        QCOMPARE(TitleShown(fx.app->MainFrame()), ShownTitle(fx.folder.File("chinese.lang")));
        QVERIFY(fx.boxes.shown.isEmpty());
    }

    void dialogTextsFit_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("points");
        // Each language is measured twice; 0 points stands for the font as it is, 14 for a larger
        // one that needs more room.
        for (const QString& language : ShippedLanguages())
            for (int points : {0, 14})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2 pt").arg(language).arg(points)))
                    << language << points;
    }
    void dialogTextsFit()
    {
        QFETCH(QString, language);
        QFETCH(int, points);
        const QFont shipped = QApplication::font();
        // The application font belongs to the whole process. The guard puts it back even when a
        // check leaves the function early, so a large font does not spill over into the next row.
        const auto restore = qScopeGuard([shipped] { QApplication::setFont(shipped); });
        if (points > 0) {
            QFont larger = shipped;
            larger.setPointSize(points);
            // Changed before the application starts, so that its windows are laid out with the
            // larger font from the beginning.
            QApplication::setFont(larger);
        }
        Folder folder;
        folder.WriteSettings();
        // Written to the settings file before the start, which is when the application picks its
        // language.
        ProfileWriteString("setup", "language", U8(language), U8(folder.File("setting.ini")));
        Boxes boxes;
        auto app = StartApp(folder);
        QVERIFY(app);
        QCOMPARE(QFileInfo(U8(g_languagePath)).baseName(), language);
        // A failing check inside the lambda leaves only the lambda. The failure is recorded all
        // the same, and the dialogs that follow are still measured.
        auto check = [](QDialog& dlg) {
            dlg.show();
            // Widgets get their final sizes from the layout when the window is shown; measured
            // earlier, the comparison would use provisional ones.
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            const QStringList cut = CutTexts(&dlg);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
        };
        {
            // The pages of the main window at its usual size.
            CMainFrame* frame = app->MainFrame();
            // The preferred size, but not below the minimum, which can be the larger of the two in
            // some languages and fonts.
            frame->resize(frame->sizeHint().expandedTo(frame->minimumSizeHint()));
            frame->show();
            QVERIFY(QTest::qWaitForWindowExposed(frame));
            QTabWidget* tabs = app->View()->Tabs();
            // The filter fields open, with the longest count they show.
            for (FilterBar* bar :
                 {app->View()->ChannelPage()->FilterField(), app->View()->FmPage()->FilterField()}) {
                bar->Open();
                // CutText skips what is hidden, so the bars are opened first. 128 of 128 gives
                // three digits in both places, the widest count.
                bar->SetCount(LangText("IDS_FILTER_COUNT").arg(128).arg(128));
            }
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                // Widgets on a page that is not on show count as fitting, so the measurement must
                // wait until the page is visible.
                QTRY_VERIFY(tabs->currentWidget()->isVisible());
                QTRY_VERIFY_WITH_TIMEOUT(CutTexts(tabs->currentWidget()).isEmpty(), 1000);
                QTest::qWait(300);
                qWarning() << "CUT" << CutTexts(tabs->currentWidget());
                const QStringList cut = CutTexts(tabs->currentWidget());
                // The tab's text leads the message, as the same kind of label occurs on several
                // pages.
                QVERIFY2(cut.isEmpty(), qPrintable(tabs->tabText(i) + QStringLiteral(": ") +
                                                   cut.join(QStringLiteral("; "))));
            }
        }
        {
            CAboutDlg dlg(app->MainFrame());
            check(dlg);
        }
        for (bool hasLocations : {true, false}) {
            ListImportDlg dlg(hasLocations, hasLocations ? 3 : 0, {}, app->MainFrame());
            check(dlg);
        }
        {
            // The placeholders are filled with numbers, so complete sentences are measured and not
            // the patterns with their percent signs.
            ChannelListReportDlg dlg(
                LangText("IDS_LIST_REPORT"), LangText("IDS_LIST_SUMMARY").arg(1).arg(2).arg(3),
                {LangText("IDS_LIST_NOTE_AT").arg(7).arg(200)}, [](QWidget*) { return QString(); },
                app->MainFrame());
            check(dlg);
        }
        {
            // Edit > Edit N channels, its rows named by the table's headings.
            CChannelPage* channels = app->View()->ChannelPage();
            QStringList headings;
            // Takes the headings from the table's model in the current language, so the rows have
            // the lengths a user would see.
            for (int c = 0; c < CChannelPage::ColumnCount; ++c)
                headings << channels->Model()->Heading(c);
            BulkEditDlg dlg(5, headings, true, app->MainFrame());
            check(dlg);
        }
        {
            CVaroDoc doc;
            FleetDlg dlg(
                doc, g_settingsPath, [] { return QString(); }, app->MainFrame());
            check(dlg);
        }
        {
            CVaroDoc doc;
            SerialPort port;
            CPasswordDlg dlg(doc, port, app->MainFrame());
            check(dlg);
        }
        {
            auto owned = app->MakeLanguageDlg();
            CLanguageDlg& dlg = *owned;
            check(dlg);
        }
        {
            auto owned = app->MakeComPortDlg();
            CComPortDlg& dlg = *owned;
            check(dlg);
        }
        {
            // Every text the status line can show fits in it once the dialog is up.
            auto owned = app->MainFrame()->MakeProgressDlg(true);
            CProgressDlg& dlg = *owned;
            check(dlg);
            auto* status = qobject_cast<QLabel*>(FindCtrl(&dlg, IDC_PROGRESS_TEXT));
            QVERIFY(status);
            // Texts that grow while a transfer or search runs are given in their longest form,
            // with "100%" or 15 dots.
            const QStringList texts = {
                LangText("IDS_PROMPT_READFAIL"),
                LangText("IDS_PROMPT_WRITEFAIL"),
                LangText("IDS_PROMPT_READ") + QStringLiteral(" 100%"),
                LangText("IDS_PROMPT_WRITE") + QStringLiteral(" 100%"),
                LangText("IDS_SEARCHCOMPORT") + QString(15, QLatin1Char('.')),
            };
            for (const QString& t : texts) {
                // Set after the dialog is up, as happens during a transfer: the label has the room
                // it was given then and is not laid out for each text beforehand.
                status->setText(t);
                // Lets the layout react to the new text before the label is measured.
                QApplication::processEvents();
                QVERIFY2(CutText(status).isEmpty(), qPrintable(CutText(status)));
            }
        }
    }
};

VARO_TEST_MAIN(LanguageTest)

#include "LanguageTest.moc"
