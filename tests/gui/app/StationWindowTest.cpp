// Program > Station… against virtual radios plugged in while it runs: the tiles
// follow each radio, the counts and the log lines grow, every finished radio asks
// for attention, and the radio done holds the document with its roster row.
#include "support/AppFixture.h"
#include "support/QtTestMain.h"

#include "app/MainFrame.h"
#include "app/VaroApp.h"
#include "common/CommandIds.h"
#include "common/Relabel.h"
#include "config/Lang.h"
#include "dialogs/StationDlg.h"
#include "document/DataFile.h"
#include "document/VaroDoc.h"
#include "image/Codecs.h"
#include "image/MemoryImage.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using namespace varo;

namespace {

// Exercises the station dialog in two ways. One test opens it through the menu action, once per
// language, and only reads its texts. The other builds the dialog directly, starts it on two
// simulated radios and steers these with lines that Send writes to their control files. Each plug
// or unplug is followed by a timed wait on a tile's text, since the dialog reacts while the event
// loop runs. Only after both simulators have stopped are the saved radio image and the log
// compared with the document.
void Send(const QString& fifo, const QString& line)
{
    // There is no O_CREAT, so the path must already exist, and on a FIFO this open blocks until
    // the other end has it open for reading.
    const int fd = open(fifo.toLocal8Bit().constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    const QByteArray text = (line + QLatin1Char('\n')).toUtf8();
    (void)!write(fd, text.constData(), size_t(text.size()));
    close(fd);
}

}  // namespace

class StationWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this with the slot of the same name without _data and runs that slot once per
    // row.
    void opensFromTheProgramMenuInEitherLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::newRow("english") << QStringLiteral("english") << QStringLiteral("Station");
        QTest::newRow("chinese") << QStringLiteral("chinese") << QStringLiteral("编程站");
    }
    void opensFromTheProgramMenuInEitherLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        AppFixture fx(AppStart().Setup(QStringLiteral("language"), language));
        QVERIFY(fx.app);
        QString opened, start;
        // The watch has to exist before the action is triggered, because a modal dialog holds up
        // the caller until something closes it. If no dialog appears, opened stays empty and the
        // title comparison fails.
        ModalWatch<StationDlg> watch([&](StationDlg* dlg) {
            opened = dlg->windowTitle();
            start = dlg->StartButton()->text();
            dlg->reject();
        });
        fx.app->MainFrame()->Action(ID_PROGRAM_STATION)->trigger();
        QCOMPARE(opened, title);
        QCOMPARE(start, LangText("IDS_STATIONDLG_START"));
        // The ampersands mark keyboard mnemonics and are removed from both sides, so only the
        // words count.
        QCOMPARE(fx.app->MainFrame()->Action(ID_PROGRAM_STATION)->text().remove(QLatin1Char('&')),
                 LangText("Menu_Program_Station").remove(QLatin1Char('&')));
    }

    void tilesFollowEachRadioAndTheDoneOneHoldsItsRow()
    {
        DataHome home;
        // The application is started later because its port map needs the device names of
        // simulators that are already running.
        AppFixture fx(AppFixture::Later{});
        const QString dir0 = fx.folder.File("radios2"), dir1 = fx.folder.File("radios3");
        QDir().mkpath(dir0);
        QDir().mkpath(dir1);
        const QString ctl0 = fx.folder.File("com2.ctl"), ctl1 = fx.folder.File("com3.ctl");
        Sim sim0, sim1;
        QVERIFY(sim0.Start({QStringLiteral("--unplugged"), QStringLiteral("--control"), ctl0,
                            QStringLiteral("--save-dir"), dir0}));
        QVERIFY(sim1.Start({QStringLiteral("--unplugged"), QStringLiteral("--control"), ctl1,
                            QStringLiteral("--save-dir"), dir1}));
        QVERIFY(fx.Start(AppStart().Port(2, sim0.Device()).Port(3, sim1.Device()).Com(2)));
        // An edited channel makes the final comparison cover more than the content of a new
        // document.
        fx.app->m_doc.Record(1).SetRxFreq(Frequency::Typed("145.52500").OnGrid(fx.app->m_doc.Limits()));
        const QString roster = fx.folder.File("roster.csv");
        QVERIFY(WriteFile(roster, QByteArray("power_on_name\nGUI1\nGUI2\n")));
        const QString log = fx.folder.File("station.csv");

        fx.app->m_doc.FixUpImage();  // as the menu command does
        // The third argument stands in for a file chooser: it hands back the roster path at once,
        // so no dialog has to be answered.
        auto dlg = std::make_unique<StationDlg>(
            fx.app->m_doc, g_settingsPath, [&] { return roster; }, fx.app->MainFrame());
        // This is the reference for the final comparison, so it is taken after FixUpImage and
        // before any radio is written.
        const QByteArray image = ImageBytes(fx.app->m_doc);
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        QVERIFY(dlg->TemplateLabel()->text().startsWith(LangText("IDS_STATIONDLG_TEMPLATE")));
        // Everything by keyboard: the ports typed, the roster button and Start pressed.
        dlg->PortsEdit()->setFocus();
        // Selecting everything first lets the typed range replace whatever the field holds. The
        // range 2-3 then gives two tiles, COM2 as tile 0 and COM3 as tile 1.
        dlg->PortsEdit()->selectAll();
        QTest::keyClicks(dlg->PortsEdit(), QStringLiteral("2-3"));
        dlg->RosterButton()->setFocus();
        QTest::keyClick(dlg->RosterButton(), Qt::Key_Space);
        QCOMPARE(dlg->RosterLabel()->text(), QStringLiteral("roster.csv"));
        dlg->LogEdit()->setFocus();
        QTest::keyClicks(dlg->LogEdit(), log);
        dlg->StartButton()->setFocus();
        QTest::keyClick(dlg->StartButton(), Qt::Key_Space);
        QVERIFY2(dlg->Message()->text().isEmpty(), qPrintable(dlg->Message()->text()));
        QCOMPARE(dlg->TileCount(), 2);
        QVERIFY(!dlg->StartButton()->isEnabled());
        QVERIFY(dlg->StopButton()->isEnabled());
        const QString waiting = LangText("IDS_STATION_WAITING");
        QTRY_COMPARE_WITH_TIMEOUT(dlg->TileText(0), QStringLiteral("COM2: ") + waiting, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(dlg->TileText(1), QStringLiteral("COM3: ") + waiting, 10000);

        // A good radio on COM2 and one that refuses a write on COM3.
        Send(ctl0, QStringLiteral("plug"));
        QTRY_VERIFY_WITH_TIMEOUT(
            dlg->TileText(0).startsWith(QStringLiteral("COM2: ") + LangText("IDS_STATION_DONE")), 30000);
        // These checks do not wait, so the alert and the log line must be there by the time the
        // tile reads done.
        QCOMPARE(dlg->Alerts(), 1);
        QCOMPARE(dlg->LogLines()->count(), 1);
        QVERIFY(dlg->LogLines()->item(0)->text().contains(QStringLiteral("written and verified")));
        Send(ctl1, QStringLiteral("plug --nak-write-at 0x340"));
        QTRY_VERIFY_WITH_TIMEOUT(
            dlg->TileText(1).startsWith(QStringLiteral("COM3: ") + LangText("IDS_STATION_FAILED")), 30000);
        QVERIFY2(dlg->TileText(1).contains(QStringLiteral("0x340")), qPrintable(dlg->TileText(1)));
        QCOMPARE(dlg->Alerts(), 2);
        // One radio done and one failed, hence 1 and 1.
        QTRY_COMPARE(dlg->Counts()->text(), LangText("IDS_STATIONDLG_COUNTS").arg(1).arg(1));
        // The done tile stays until its radio is taken off.
        QVERIFY(dlg->TileText(0).startsWith(QStringLiteral("COM2: ") + LangText("IDS_STATION_DONE")));
        Send(ctl0, QStringLiteral("unplug"));
        QTRY_COMPARE_WITH_TIMEOUT(dlg->TileText(0), QStringLiteral("COM2: ") + waiting, 10000);

        dlg->StopButton()->setFocus();
        QTest::keyClick(dlg->StopButton(), Qt::Key_Space);
        // Stopping may take a while; Start becoming enabled again is the sign that it has
        // finished.
        QTRY_VERIFY_WITH_TIMEOUT(dlg->StartButton()->isEnabled(), 10000);
        QVERIFY(!dlg->Running());
        dlg.reset();
        QVERIFY(sim0.Stop());
        QVERIFY(sim1.Stop());

        // The radio done holds the document with the first row's name; the log says so.
        QByteArray done = ReadFile(dir0 + QStringLiteral("/radio-1.pgm")).mid(FileHeaderSize);
        // The size is checked before the raw pointer below is used; the file header has already
        // been cut off.
        QCOMPARE(done.size(), ImageSize);
        auto* bytes = reinterpret_cast<uint8_t*>(done.data());
        QCOMPARE(QString::fromStdString(DecodeNameChars(PowerOnNameBytes(bytes), PowerOnNameSize)).trimmed(),
                 QStringLiteral("GUI1"));
        const int at = int(PowerOnNameBytes(bytes) - bytes);
        // Below 0xF00 every byte must equal the document's except the power-on name, which is
        // copied in from the radio because it was checked just above. Bytes from 0xF00 on are not
        // compared.
        QByteArray expected = image.left(0xF00);
        expected.replace(at, PowerOnNameSize, done.mid(at, PowerOnNameSize));
        QCOMPARE(done.left(0xF00), expected);
        const QByteArray logText = ReadFile(log);
        QVERIFY(logText.contains("COM2,"));
        QVERIFY(logText.contains(",1,power_on_name=GUI1,written and verified,"));
        // The radio that refused the write at 0x340 has its own result text in the log.
        QVERIFY(logText.contains(",partly written,"));
    }
};

VARO_TEST_MAIN(StationWindowTest)
#include "StationWindowTest.moc"
