// The program as a Linux desktop program: its command line without a display, the
// version in About, the port dialog's device lines and device list, and where the
// file dialogs start and the recent files live.
#include "app/CommandLine.h"
#include "app/VaroApp.h"
#include "common/CommandIds.h"
#include "common/Relabel.h"
#include "config/Lang.h"
#include "config/Profile.h"
#include "config/Version.h"
#include "dialogs/AboutDlg.h"
#include "dialogs/ComPortDlg.h"
#include "dialogs/SerialDevicesDlg.h"
#include "link/PortAccess.h"
#include "support/AppFixture.h"
#include "support/QtTestMain.h"
#include "support/ScriptedFileChooser.h"
#include "support/ShellFixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <memory>

using namespace varo;

namespace {

// The result of one program run. A code of -1 stands for a run that gave no exit code: it couldn't
// start, crashed or took too long.
struct Run {
    int code = -1;
    QString out, err;
};

// The program with no display of any kind.
Run RunWithoutDisplay(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes as well as the two display variables, since a platform chosen for the
    // test run, such as offscreen, would otherwise be inherited and hide an attempt to open a
    // display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QX741_PATH), args);
    Run r;
    // waitForFinished is also false when the program couldn't be started. Either way the process
    // is killed and waited for, so no running child is left when the QProcess is destroyed, and
    // the result keeps its -1 and empty texts.
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // exitCode means something only after a normal exit, so a crash is turned into -1 and can't
    // pass for a success.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

}  // namespace

// Covers the command line at three levels: the parser alone, the built program as a separate
// process, and the application object inside the test. The remaining tests drive dialogs directly
// through the fixture's application. Those that change a port mapping read it back from the
// settings file instead of trusting the dialog.
class DesktopTest : public QObject {
    Q_OBJECT
private slots:

    void commandLine_data()
    {
        using A = ProgramOptions::Action;
        // Rows that expect Error leave the last three columns empty, because the test returns
        // before it compares them.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("folder");
        QTest::newRow("nothing") << QStringList{} << int(A::Run) << ""
                                 << ""
                                 << "";
        QTest::newRow("a file") << QStringList{"a.pgm"} << int(A::Run) << "a.pgm"
                                << ""
                                << "";
        // A leading slash doesn't make a word a switch: this path is a file, whereas "/p" in a
        // later row is the print switch.
        QTest::newRow("an absolute path") << QStringList{"/tmp/p.pgm"} << int(A::Run) << "/tmp/p.pgm"
                                          << ""
                                          << "";
        QTest::newRow("folder and file") << QStringList{"--folder", "/x", "a.pgm"} << int(A::Run) << "a.pgm"
                                         << ""
                                         << "/x";
        QTest::newRow("print") << QStringList{"/p", "a.pgm"} << int(A::Print) << "a.pgm"
                               << ""
                               << "";
        // The print-to switch takes the two words after it, file first and printer second. This
        // row spells it with a dash and the failing row at the end of the table with a slash, so
        // both forms are covered.
        QTest::newRow("print to") << QStringList{"-pt", "a.pgm", "out.pdf"} << int(A::Print) << "a.pgm"
                                  << "out.pdf"
                                  << "";
        // After "--" words are no longer looked at as switches. Without it "-odd.pgm" would be
        // refused like the unknown "-x" below.
        QTest::newRow("file named like a switch")
            << QStringList{"--", "-odd.pgm"} << int(A::Run) << "-odd.pgm"
            << ""
            << "";
        // The option's value must be skipped along with it. If "offscreen" were taken for a file,
        // "a.pgm" would be a second one and the row would end in Error, as "two files" does.
        QTest::newRow("Qt's own option")
            << QStringList{"-platform", "offscreen", "a.pgm"} << int(A::Run) << "a.pgm"
            << ""
            << "";
        // Help wins although a file came first, and the file is still recorded.
        QTest::newRow("help") << QStringList{"a.pgm", "--help"} << int(A::Help) << "a.pgm"
                              << ""
                              << "";
        QTest::newRow("-h") << QStringList{"-h"} << int(A::Help) << ""
                            << ""
                            << "";
        QTest::newRow("version") << QStringList{"--version"} << int(A::Version) << ""
                                 << ""
                                 << "";
        QTest::newRow("unknown switch") << QStringList{"--bogus"} << int(A::Error) << ""
                                        << ""
                                        << "";
        QTest::newRow("unknown short switch") << QStringList{"-x", "a.pgm"} << int(A::Error) << ""
                                              << ""
                                              << "";
        QTest::newRow("two files") << QStringList{"a.pgm", "b.pgm"} << int(A::Error) << ""
                                   << ""
                                   << "";
        // The print switch uses up "a.pgm" as its file, which leaves "b.pgm" as one word too many.
        QTest::newRow("print and a file") << QStringList{"/p", "a.pgm", "b.pgm"} << int(A::Error) << ""
                                          << ""
                                          << "";
        QTest::newRow("folder without value") << QStringList{"--folder"} << int(A::Error) << ""
                                              << ""
                                              << "";
        // "a.pgm" fills the place of the file and nothing is left for the printer, so this is an
        // error and not a plain print.
        QTest::newRow("print to without printer") << QStringList{"/pt", "a.pgm"} << int(A::Error) << ""
                                                  << ""
                                                  << "";
    }
    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(int, action);
        QFETCH(QString, file);
        QFETCH(QString, printer);
        QFETCH(QString, folder);
        std::vector<std::string> words;
        for (const QString& a : args)
            words.push_back(a.toStdString());
        const ProgramOptions o = ParseProgramOptions(words);
        // The enum is compared as an int, the type the table column holds, so it needs no
        // registration with Qt's meta-type system.
        QCOMPARE(int(o.action), action);
        // On an error only the presence of a message is checked; its wording is tested on the real
        // program below.
        if (o.action == ProgramOptions::Action::Error) {
            QVERIFY(!o.error.empty());
            return;
        }
        QCOMPARE(QString::fromStdString(o.file), file);
        QCOMPARE(QString::fromStdString(o.printer), printer);
        QCOMPARE(QString::fromStdString(o.folder), folder);
    }

    void helpAndVersionWithoutADisplay()
    {
        const Run help = RunWithoutDisplay({QStringLiteral("--help")});
        // Help and version are successes: exit code 0 and the text on standard output. The wrong
        // switch further down is the opposite case, with its own exit code, the message on
        // standard error and nothing on standard output, so a script that reads the output never
        // gets the usage text by mistake.
        QCOMPARE(help.code, 0);
        QVERIFY2(help.out.startsWith(QStringLiteral("usage: qx741 ")), qPrintable(help.out));
        QVERIFY(help.out.contains(QStringLiteral("--folder DIR")));
        const Run version = RunWithoutDisplay({QStringLiteral("--version")});
        QCOMPARE(version.code, 0);
        QCOMPARE(version.out, QStringLiteral("qx741 %1\n").arg(QLatin1String(ProgramVersion())));
        // A mistyped switch is not taken for a file name.
        const Run wrong = RunWithoutDisplay({QStringLiteral("--hlep")});
        QCOMPARE(wrong.code, int(ExitUsageError));
        QVERIFY2(wrong.err.startsWith(QStringLiteral("qx741: unknown option --hlep\nusage: qx741 ")),
                 qPrintable(wrong.err));
        QVERIFY(wrong.out.isEmpty());
    }

    void applicationRefusesAWrongCommandLine()
    {
        Folder folder;
        folder.WriteSettings({}, 2);
        CVaroApp app;
        // The list begins with the program's name, as argv does, unlike the words given to the
        // parser in the commandLine test. The refusal must come before any window is made, which
        // is why MainFrame is still null afterwards.
        QVERIFY(!app.InitInstance(
            {QStringLiteral("qx741"), QStringLiteral("--folder"), folder.Path(), QStringLiteral("--bogus")}));
        QCOMPARE(app.ExitCode(), int(ExitUsageError));
        QVERIFY(!app.MainFrame());
        CVaroApp two;
        QVERIFY(
            !two.InitInstance({QStringLiteral("qx741"), QStringLiteral("a.pgm"), QStringLiteral("b.pgm")}));
        QCOMPARE(two.ExitCode(), int(ExitUsageError));
    }

    void aboutShowsTheVersion()
    {
        AppFixture fx(AppStart().Com(2));
        QVERIFY(fx.app);
        CAboutDlg about;
        // One version line: the build's version in the language file's text.
        QCOMPARE(about.VersionLabel()->text(),
                 U8(GetLangResource(IDC_ABOUT_TEXT))
                     .replace(QStringLiteral("%1"), QLatin1String(ProgramVersion())));
        QVERIFY(about.VersionLabel()->text().contains(QLatin1String(ProgramVersion())));
        QStringList versions;
        // Collects the labels holding a digit, a point and a digit, such as "1.2". The list must
        // consist of the version label alone, so a version number typed into another label would
        // fail here.
        for (QLabel* l : about.findChildren<QLabel*>())
            if (l->text().contains(QRegularExpression(QStringLiteral("\\d\\.\\d")))) versions << l->text();
        QCOMPARE(versions, QStringList{about.VersionLabel()->text()});
    }

    void portDialogShowsDevicesAndMapsOne()
    {
        Sim sim;
        // The virtual radio has to run before the fixture is built, because its device name goes
        // into the settings as port 5. Port 2 is the selected one and has no device behind it.
        QVERIFY(sim.Start({}));
        AppFixture fx(AppStart().Port(5, sim.Device()).Com(2));
        QVERIFY(fx.app);
        // The cable as the system would list it, with a stable by-id name.
        const QString byId = fx.folder.File("usb-FTDI_FT232R_USB_UART_A1-if00-port0");
        // A symbolic link to the radio's device plays the part of the by-id name, so opening
        // either path reaches the same device.
        QVERIFY(QFile::link(sim.Device(), byId));
        SerialDevice cable;
        cable.path = U8(sim.Device());
        cable.aliases = {U8(byId)};
        cable.usb = true;
        cable.manufacturer = "FTDI";
        cable.product = "FT232R USB UART";
        cable.vendorId = 0x0403;
        cable.productId = 0x6001;
        std::vector<SerialDevice> present{cable};
        // The dialog gets its device list from this function instead of the system. It captures
        // present by reference, so clearing the vector later is like pulling out the cable.
        auto owned = fx.app->MakeComPortDlg([&] { return present; });
        CComPortDlg& dlg = *owned;
        dlg.show();

        // Under each button its device, with the product name when it is a known cable.
        QCOMPARE(dlg.DeviceLine(5)->text(), sim.Device() + QStringLiteral(" \u00b7 FT232R USB UART"));
        QCOMPARE(dlg.DeviceLine(2)->text(), fx.folder.File("none2"));
        // A greyed port tells why it cannot be opened.
        QVERIFY(!dlg.PortButton(2)->isEnabled());
        // The tooltip must equal the text for ENOENT, because the mapped path doesn't exist.
        QCOMPARE(dlg.PortButton(2)->toolTip(), U8(OpenFailureText(ENOENT, U8(fx.folder.File("none2")))));
        // A port that can't be opened is greyed but stays selected. That matters for the next
        // step, which maps the chosen cable to the selected number.
        QVERIFY(dlg.PortButton(2)->isChecked());
        QCOMPARE(dlg.DevicesButton()->text(), LangText("IDS_PORT_DEVICES"));

        // Devices…: the chosen cable becomes the selected number, by its stable name.
        bool listed = false;
        ModalWatch<SerialDevicesDlg> watch([&](SerialDevicesDlg* list) {
            // The ids appear as four hexadecimal digits each, so 0x0403 and 0x6001 read
            // [0403:6001]. The result is kept in a flag and checked after the list has closed.
            listed = list->List()->count() == 1 && list->List()->item(0)->text().contains(
                                                       QStringLiteral("FTDI FT232R USB UART [0403:6001]"));
            list->List()->setCurrentRow(0);
            list->accept();
        });
        QTest::mouseClick(dlg.DevicesButton(), Qt::LeftButton);
        // Checked without polling: the click returns only when the modal list has been closed by
        // the callback.
        QVERIFY(watch.Seen());
        QVERIFY(listed);
        // The alias is stored, not the device path. The dialog also takes up the new mapping at
        // once: port 2 is enabled and its line shows the alias without the dialog being reopened.
        QCOMPARE(ProfileString("ports", "2", "", 1024, g_settingsPath), U8(byId));
        QVERIFY(dlg.PortButton(2)->isEnabled());
        QVERIFY(dlg.PortButton(2)->isChecked());
        QCOMPARE(dlg.DeviceLine(2)->text(), byId + QStringLiteral(" \u00b7 FT232R USB UART"));
        QVERIFY(fx.boxes.shown.isEmpty());

        // Cancel in the list maps nothing.
        ModalWatch<SerialDevicesDlg> cancel([](SerialDevicesDlg* list) { list->reject(); });
        // Puts a recognisable value in place of the alias, so that a write by a cancelled list,
        // even of the same alias as before, would show.
        ProfileWriteString("ports", "2", "/dev/null-like", g_settingsPath);
        QTest::mouseClick(dlg.DevicesButton(), Qt::LeftButton);
        QVERIFY(cancel.Seen());
        QCOMPARE(ProfileString("ports", "2", "", 1024, g_settingsPath), std::string("/dev/null-like"));

        // No cable present: a notice, nothing written.
        present.clear();
        QTest::mouseClick(dlg.DevicesButton(), Qt::LeftButton);
        QCOMPARE(fx.boxes.Texts(), QStringList{LangText("IDS_PORT_DEVICES_NONE")});
        QCOMPARE(ProfileString("ports", "2", "", 1024, g_settingsPath), std::string("/dev/null-like"));
    }

    void mappingThatCannotBeWrittenSaysWhy()
    {
        Sim sim;
        QVERIFY(sim.Start({}));
        AppFixture fx(AppStart().Com(2));
        QVERIFY(fx.app);
        SerialDevice cable;
        cable.path = U8(sim.Device());
        // This cable has only a path, with no alias or product. The callback below accepts the
        // list without picking a row, and that still leads to an attempt to write the mapping.
        auto owned = fx.app->MakeComPortDlg([&] { return std::vector<SerialDevice>{cable}; });
        CComPortDlg& dlg = *owned;
        const QByteArray before = ReadFile(fx.folder.File("setting.ini"));
        // setting.ini cannot be written: its folder is gone (root ignores permissions).
        const std::string settings = g_settingsPath;
        g_settingsPath = U8(fx.folder.File("gone/setting.ini"));
        ModalWatch<SerialDevicesDlg> watch([](SerialDevicesDlg* list) { list->accept(); });
        QTest::mouseClick(dlg.DevicesButton(), Qt::LeftButton);
        g_settingsPath = settings;
        QVERIFY(watch.Seen());
        QCOMPARE(fx.boxes.shown.size(), 1);
        QVERIFY(fx.boxes.shown[0].text.startsWith(LangText("IDS_PORT_MAP_FAILED")));
        // The message has to name the file that couldn't be written, and the comparison below
        // shows that the real setting.ini wasn't written in its place.
        QVERIFY(fx.boxes.shown[0].text.contains(fx.folder.File("gone/setting.ini")));
        QCOMPARE(ReadFile(fx.folder.File("setting.ini")), before);
    }

    void fileDialogsStartInTheLastFolderAndRecentFilesLiveBesideTheSettings()
    {
        AppFixture fx(AppStart().Com(2));
        QVERIFY(fx.app);
        QTemporaryDir elsewhere;
        {
            QString next;
            // The chooser captures next by reference. While next is empty it acts like a cancelled
            // dialog, yet LastStart still tells where the dialog would have opened.
            ScriptedFileChooser files(*fx.app, [&](bool) { return next; });
            // Nothing used yet: the documents folder (or home), never the program folder.
            fx.app->OnFileOpen();
            const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            // Mirrors the expected choice: the documents folder if it exists, otherwise the home
            // folder, since a test machine may have no documents folder.
            QCOMPARE(files.LastStart(), QDir(documents).exists() ? documents : QDir::homePath());
            QVERIFY(files.LastStart() != fx.folder.Path());

            next = elsewhere.filePath(QStringLiteral("radio.pgm"));
            QVERIFY(fx.app->OnFileSaveAs());
            // Emptied again so that the following open is cancelled and only its starting folder
            // counts. Without this it would open radio.pgm.
            next.clear();
            fx.app->OnFileOpen();
            QCOMPARE(files.LastStart(), elsewhere.path());
            // Save As proposes the document's name in that folder.
            fx.app->OnFileSaveAs();
            QCOMPARE(files.LastStart(), elsewhere.filePath(QStringLiteral("radio.pgm")));
        }
        // The list is kept beside setting.ini and read back by the next start.
        QVERIFY(QFile::exists(fx.folder.File("recent.ini")));
        // The first application is closed before the next one starts on the same folder, so the
        // recent list can come only from the disk. The chooser, which refers to the first
        // application, has already gone with its block.
        fx.app.reset();
        auto again = StartApp(fx.folder);
        QVERIFY(again);
        // value(0) gives an empty string for an empty list, so a lost recent list fails the
        // comparison instead of crashing the test.
        QCOMPARE(again->RecentFiles().value(0), elsewhere.filePath(QStringLiteral("radio.pgm")));
    }
};

VARO_TEST_MAIN(DesktopTest)
#include "DesktopTest.moc"
