// Programming safely and many radios at once, driven through the real widgets
// against virtual radios: verify after writing, the backup and the trace of a read,
// File > Compare with file and Open backup, Program > Write to several radios.
#include "app/MainFrame.h"
#include "common/CommandIds.h"
#include "config/Lang.h"
#include "dialogs/CompareDlg.h"
#include "dialogs/FleetDlg.h"
#include "dialogs/ProgressDlg.h"
#include "document/Backups.h"
#include "document/DataFile.h"
#include "document/VaroDoc.h"
#include "link/FleetTransfer.h"
#include "link/PortAccess.h"
#include "support/FileSizeLimit.h"
#include "support/QtTestMain.h"
#include "support/ScriptedFileChooser.h"
#include "support/ShellFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>

using namespace varo;

namespace {

QByteArray FileImage(const QString& dataFile)
{
    return ReadFile(dataFile).mid(FileHeaderSize);
}

// A menu command as the user picks it: the frame's action, when it is enabled.
bool Pick(CVaroApp& app, int id)
{
    QAction* a = app.MainFrame()->Action(id);
    if (!a || !a->isEnabled()) return false;
    a->trigger();
    return true;
}

}  // namespace

class SafeProgrammingTest : public QObject {
    Q_OBJECT
private slots:
    void verifyAfterWritingCatchesARadioThatStoresNothing()
    {
        AppFixture fx(AppFixture::Later{});
        Sim sim;
        QVERIFY(sim.Start({QStringLiteral("--ignore-writes-from"), QStringLiteral("0x400"),
                           QStringLiteral("--save"), fx.folder.File("radio.out")}));
        QVERIFY(fx.Start(AppStart().Port(1, sim.Device())));
        std::memset(fx.app->m_doc.Image() + 0x400, 0x41, 0x10);  // unlike the erased radio
        {
            auto dlg = fx.app->MainFrame()->MakeProgressDlg(false);
            QCheckBox* verify = dlg->VerifyBox();
            QVERIFY(verify);
            QCOMPARE(verify->text(), LangText("IDS_VERIFY_AFTER_WRITE"));
            QVERIFY(verify->isChecked());  // on unless the user turned it off
            dlg->show();
            QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(dlg->OkButton()->isEnabled(), 30000);
            QVERIFY(dlg->isVisible());  // a failed write keeps the dialog open
            // The blocks from 0x400 on that the write changed: all but the erased ones.
            int changed = 0;
            for (int a = 0x400; a < 0xF00; a += 16)
                changed += std::count(fx.app->m_doc.Image() + a, fx.app->m_doc.Image() + a + 16, 0xFF) < 16;
            QVERIFY2(dlg->StatusText().startsWith(LangText("IDS_VERIFY_FAILED") + QLatin1Char(' ') +
                                                  LangText("IDS_VERIFY_DIFFER").arg(changed) +
                                                  QStringLiteral(" 0x400 ")),
                     qPrintable(dlg->StatusText()));
            QVERIFY(!dlg->StatusText().contains(QStringLiteral("0x3F0")));
            QVERIFY(fx.boxes.shown.isEmpty());
            // Turned off: remembered at once.
            // On the box itself: the widget is as wide as the dialog, its label is not.
            QTest::mouseClick(verify, Qt::LeftButton, {}, QPoint(6, verify->height() / 2));
            QVERIFY(!verify->isChecked());
            QCOMPARE(ProfileGetInt("setup", "verify", 1, g_settingsPath), 0);
        }
        auto dlg = fx.app->MainFrame()->MakeProgressDlg(false);
        QVERIFY(!dlg->VerifyBox()->isChecked());
        QVERIFY(!fx.app->MainFrame()->MakeProgressDlg(true)->VerifyBox());  // a read has none
        dlg->show();
        QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(dlg->isHidden(), 30000);  // unverified, it "succeeds"
        QCOMPARE(dlg->Job().m_state.load(), int(TransferWriteDone));
    }

    void readLeavesABackupAndTheTraceWhenAsked()
    {
        DataHome home;
        Folder folder;
        const QString raw = folder.File("radio.bin");
        QByteArray radio(4096, '\0');
        for (int i = 0; i < radio.size(); ++i)
            radio[i] = char(i * 7);
        QVERIFY(WriteFile(raw, radio));
        Sim sim;
        QVERIFY(sim.Start({QStringLiteral("--load"), raw}));
        folder.WriteSettings({{1, sim.Device()}});
        const QString trace = folder.File("trace.txt");
        ProfileWriteString("setup", "trace", U8(trace), U8(folder.File("setting.ini")));
        Boxes boxes;
        auto app = StartApp(folder);
        QVERIFY(app);
        auto dlg = app->MainFrame()->MakeProgressDlg(true);
        dlg->show();
        QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(dlg->isHidden(), 30000);
        QVERIFY(boxes.shown.isEmpty());
        const std::vector<std::string> backups = ListBackups();
        QCOMPARE(int(backups.size()), 1);
        QCOMPARE(FileImage(U8(backups[0])), radio);
        const QStringList lines =
            QString::fromUtf8(ReadFile(trace)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1 + 6 + 256 * 4 + 2);
        QVERIFY2(lines[1].endsWith(QStringLiteral(" COM1 > 56 51 52 2D 32 34 30")), qPrintable(lines[1]));
        QVERIFY(app->m_port.Trace() == nullptr);  // attached only while the transfer ran
    }

    // Fault fixed: unticking the box while a write ran stored verify=0 for a write
    // that went on verifying.
    void verifyBoxIsDisabledWhileATransferRuns()
    {
        AppFixture fx(AppFixture::Later{});
        Sim sim;
        QVERIFY(sim.Start({}));
        QVERIFY(fx.Start(AppStart().Port(1, sim.Device())));
        auto dlg = fx.app->MainFrame()->MakeProgressDlg(false);
        QCheckBox* verify = dlg->VerifyBox();
        dlg->show();
        QVERIFY(verify->isChecked());
        QVERIFY(verify->isEnabled());
        QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        QVERIFY(dlg->WorkerRunning());
        QVERIFY(!verify->isEnabled());
        QTest::mouseClick(verify, Qt::LeftButton, {}, QPoint(6, verify->height() / 2));
        QTest::keyClick(verify, Qt::Key_Space);
        QVERIFY(verify->isChecked());
        QCOMPARE(ProfileGetInt("setup", "verify", 1, g_settingsPath), 1);
        QTRY_VERIFY_WITH_TIMEOUT(dlg->isHidden(), 30000);
        QCOMPARE(dlg->Job().m_state.load(), int(TransferWriteDone));
        QVERIFY(verify->isEnabled());  // the next transfer may choose again
        QVERIFY(fx.boxes.shown.isEmpty());
    }

    // Fault fixed: trace=FIFO froze the window before anything was sent, and a trace
    // whose writes failed went unmentioned.
    void traceSettingTakesOnlyATraceFileAndAFailedWriteIsShown()
    {
        Folder folder;
        Sim sim;
        QVERIFY(sim.Start({}));
        folder.WriteSettings({{1, sim.Device()}});
        const QString settings = folder.File("setting.ini");
        const QString fifo = folder.File("fifo");
        QCOMPARE(mkfifo(fifo.toLocal8Bit().constData(), 0644), 0);
        const QString data = folder.File("data.pgm");
        QVERIFY(WriteFile(data, QByteArray(4144, 'x')));
        Boxes boxes;
        auto app = StartApp(folder);
        QVERIFY(app);
        for (const QString& refused : {fifo, data}) {
            ProfileWriteString("setup", "trace", U8(refused), U8(settings));
            boxes.shown.clear();
            auto dlg = app->MainFrame()->MakeProgressDlg(false);
            dlg->show();
            QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
            QVERIFY(!dlg->WorkerRunning());  // nothing went to the radio
            QCOMPARE(boxes.shown.size(), 1);
            QVERIFY2(boxes.Texts()[0].startsWith(LangText("IDS_ERROR_TRACE") + QLatin1Char('\n') + refused +
                                                 QStringLiteral(": ")),
                     qPrintable(boxes.Texts()[0]));
        }
        QCOMPARE(ReadFile(data), QByteArray(4144, 'x'));

        const QString full = folder.File("full.txt");
        ProfileWriteString("setup", "trace", U8(full), U8(settings));
        boxes.shown.clear();
        auto dlg = app->MainFrame()->MakeProgressDlg(false);
        dlg->show();
        {
            FileSizeLimit limit(2000);
            QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(dlg->isHidden(), 30000);
        }
        QCOMPARE(dlg->Job().m_state.load(), int(TransferWriteDone));
        QVERIFY(boxes.shown.isEmpty());
        const QString said = app->MainFrame()->StatusMessage();
        QVERIFY2(said.startsWith(LangText("IDS_ERROR_TRACEWRITE") + QLatin1Char(' ') + full +
                                 QStringLiteral(": ")),
                 qPrintable(said));
    }

    void compareWithFileListsTheDifferences()
    {
        AppFixture fx;
        QVERIFY(fx.app);
        CVaroDoc& doc = fx.app->m_doc;
        const QString other = fx.folder.File("other.pgm");
        QVERIFY(doc.SaveFile(U8(other), *std::make_unique<QtPrompts>()));
        doc.SettingsBlock().SetSquelchLevel(3);
        doc.Record(5).SetRxFreq(Frequency::Typed("145.52500").OnGrid(doc.Limits()));
        const QByteArray before = ImageBytes(doc);
        ScriptedFileChooser chooser(*fx.app, [&](bool) { return other; });
        QStringList lines;
        QString summary;
        ModalWatch<CompareDlg> watch([&](CompareDlg* dlg) {
            summary = dlg->Summary()->text();
            for (int i = 0; i < dlg->List()->count(); ++i)
                lines << dlg->List()->item(i)->text();
            dlg->accept();
        });
        fx.app->MainFrame()->Action(ID_FILE_COMPARE)->trigger();
        QVERIFY(watch.Seen());
        // The list is the core's comparison, line for line, open data first.
        CVaroDoc file;
        QVERIFY(file.OpenFile(U8(other), *std::make_unique<QtPrompts>()));
        QStringList expected;
        for (const FieldDifference& d : CompareImages(doc.Image(), file.Image()))
            expected << U8(DifferenceLine(d));
        QCOMPARE(lines, expected);
        const QString joined = lines.join(QLatin1Char('|'));
        QVERIFY2(joined.contains(QStringLiteral("channel 5 receive frequency 145.52500 \u2192 ")),
                 qPrintable(joined));
        QVERIFY2(joined.contains(QStringLiteral("squelch level 3 \u2192 ")), qPrintable(joined));
        QVERIFY(summary.contains(QStringLiteral("other.pgm")));
        QCOMPARE(ImageBytes(doc), before);  // the comparison changes nothing
        QVERIFY(fx.boxes.shown.isEmpty());
    }

    void openBackupOpensFromTheBackupFolder()
    {
        DataHome home;
        AppFixture fx;
        QVERIFY(fx.app);
        bool asked = false;
        ScriptedFileChooser chooser(*fx.app, [&](bool) {
            asked = true;
            return QString();
        });
        fx.app->MainFrame()->OnCommand(ID_FILE_OPEN_BACKUP);
        QVERIFY(!asked);
        QCOMPARE(fx.boxes.Texts(), QStringList{LangText("IDS_BACKUP_NONE")});

        std::vector<uint8_t> image(4096, 0x5A);
        std::string path, error;
        QVERIFY(SaveBackup(image.data(), "", path, error));
        QVERIFY(QString::fromStdString(path).startsWith(U8(BackupFolder())));
        ScriptedFileChooser pick(*fx.app, [&](bool) { return U8(path); });
        fx.app->MainFrame()->OnCommand(ID_FILE_OPEN_BACKUP);
        QCOMPARE(pick.LastStart(), U8(BackupFolder()));
        QCOMPARE(fx.app->m_doc.Image()[0x100], uint8_t(0x5A));
        QCOMPARE(U8(fx.app->m_doc.PathName()), QString());  // an untitled copy of the backup
    }

    // A backup opens as an untitled copy, from File > Open backup... or File > Open:
    // Save asks for a name away from the backup folder, Save As into the backup folder
    // is refused, and the backup keeps its date and bytes.
    void aBackupOpensAsAnUntitledCopy_data()
    {
        QTest::addColumn<int>("command");
        QTest::newRow("open backup") << ID_FILE_OPEN_BACKUP;
        QTest::newRow("open") << ID_FILE_OPEN;
    }
    void aBackupOpensAsAnUntitledCopy()
    {
        QFETCH(int, command);
        DataHome home;
        AppFixture fx;
        QVERIFY(fx.app);
        CVaroDoc& doc = fx.app->m_doc;
        std::vector<uint8_t> image(ImageSize, 0x5A);
        std::string backup, error;
        QVERIFY(SaveBackup(image.data(), "", backup, error));
        const QByteArray backupBytes = ReadFile(U8(backup));
        const QDateTime backupTime = QFileInfo(U8(backup)).lastModified();
        const QString backups = U8(BackupFolder());

        QString answer = U8(backup);
        ScriptedFileChooser chooser(*fx.app, [&](bool) { return answer; });
        QVERIFY(Pick(*fx.app, command));
        QCOMPARE(ImageBytes(doc), backupBytes.mid(FileHeaderSize));
        QCOMPARE(U8(doc.PathName()), QString());
        QVERIFY(!doc.IsModified());
        QVERIFY(fx.boxes.shown.isEmpty());
        // The title says so: no backup's name to save over.
        QCOMPARE(TitleShown(fx.app->MainFrame()), ShownTitle(fx.folder.File("english.lang")));

        // An edit, then Save: no overwrite question, a name is asked
        // for, in the user's folder and not the backup folder.
        doc.Image()[0x900] = 0x41;
        doc.SetModifiedFlag();
        QCOMPARE(TitleShown(fx.app->MainFrame()),
                 ShownTitle(fx.folder.File("english.lang"), QString(), true));
        answer.clear();
        QVERIFY(Pick(*fx.app, ID_FILE_SAVE));
        QVERIFY(fx.boxes.shown.isEmpty());
        QVERIFY2(!chooser.LastStart().startsWith(backups), qPrintable(chooser.LastStart()));
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(chooser.LastStart(), QFileInfo(documents).isDir() ? documents : QDir::homePath());
        QVERIFY(Pick(*fx.app, ID_FILE_OPEN));  // cancelled: the next dialog starts there too
        QVERIFY2(!chooser.LastStart().startsWith(backups), qPrintable(chooser.LastStart()));

        // Save As into the backup folder, over the backup or beside it: refused.
        for (const QString& into : {U8(backup), backups + QStringLiteral("/mine.pgm")}) {
            fx.boxes.shown.clear();
            answer = into;
            QVERIFY(Pick(*fx.app, ID_FILE_SAVE_AS));
            QCOMPARE(fx.boxes.shown.size(), 1);
            QCOMPARE(fx.boxes.shown[0].icon, PromptIcon::Error);
            QVERIFY2(fx.boxes.shown[0].text.contains(LangText("IDS_ERROR_INBACKUPS")),
                     qPrintable(fx.boxes.shown[0].text));
            QCOMPARE(U8(doc.PathName()), QString());
            QVERIFY(doc.IsModified());
        }
        QCOMPARE(QDir(backups).entryList(QDir::Files), QStringList{QFileInfo(U8(backup)).fileName()});
        QCOMPARE(ReadFile(U8(backup)), backupBytes);
        QCOMPARE(QFileInfo(U8(backup)).lastModified(), backupTime);

        // Anywhere else the copy is saved as any document.
        fx.boxes.shown.clear();
        answer = fx.folder.File("copy.pgm");
        QVERIFY(Pick(*fx.app, ID_FILE_SAVE_AS));
        QVERIFY(fx.boxes.shown.isEmpty());
        QCOMPARE(U8(doc.PathName()), QFileInfo(answer).absoluteFilePath());
        QCOMPARE(FileImage(answer), ImageBytes(doc));
        QCOMPARE(uint8_t(FileImage(answer)[0x900]), uint8_t(0x41));
    }

    void writeToSeveralRadiosWithOneFailing()
    {
        AppFixture fx(AppFixture::Later{});
        Sim sims[3];
        QMap<int, QString> ports;
        for (int i = 0; i < 3; ++i) {
            QStringList args{QStringLiteral("--save"), fx.folder.File(i == 0 ? "r0" : i == 1 ? "r1" : "r2")};
            if (i == 1) args << QStringLiteral("--nak-write-at") << QStringLiteral("0x100");
            QVERIFY(sims[i].Start(args));
            ports[i + 2] = sims[i].Device();
        }
        QVERIFY(fx.Start(AppStart().Ports(ports)));
        fx.app->m_doc.Record(1).SetRxFreq(Frequency::Typed("145.52500").OnGrid(fx.app->m_doc.Limits()));
        QString opened;
        ModalWatch<FleetDlg> watch([&](FleetDlg* dlg) {
            opened = dlg->windowTitle();
            dlg->reject();
        });
        fx.app->MainFrame()->Action(ID_PROGRAM_WRITE_SEVERAL)->trigger();
        QCOMPARE(opened, LangText("IDS_FLEET_TITLE"));

        auto dlg = fx.app->MainFrame()->MakeFleetDlg();
        dlg->show();
        dlg->PortsEdit()->clear();
        QTest::keyClicks(dlg->PortsEdit(), QStringLiteral("2,x"));
        QTest::mouseClick(dlg->StartButton(), Qt::LeftButton);
        QVERIFY(dlg->Message()->text().startsWith(LangText("IDS_FLEET_BADPORTS")));
        QVERIFY(!dlg->Transfer());
        dlg->PortsEdit()->clear();
        QTest::keyClicks(dlg->PortsEdit(), QStringLiteral("2-4"));
        QTest::mouseClick(dlg->StartButton(), Qt::LeftButton);
        QCOMPARE(dlg->Table()->rowCount(), 3);
        QVERIFY(!dlg->StartButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(dlg->StartButton()->isEnabled(), 30000);
        QTableWidget* t = dlg->Table();
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(t->item(row, FleetDlg::ColumnPort)->text(), QStringLiteral("COM%1").arg(row + 2));
            QCOMPARE(t->item(row, FleetDlg::ColumnDevice)->text(), sims[row].Device());
            // The failed radio names its reason and block, and that it holds part of the image.
            QCOMPARE(t->item(row, FleetDlg::ColumnResult)->text(),
                     row == 1 ? LangText("IDS_STATE_WRITEFAILED") + QStringLiteral("; ") +
                                    LangText("IDS_STATE_FAILEDBLOCK") + QStringLiteral(" 0x100; ") +
                                    LangText("IDS_FLEET_PARTLY") + QLatin1Char('\n') +
                                    LangText("IDS_CHECK_BLOCK_FIX") + QStringLiteral("; ") +
                                    LangText("IDS_CHECK_WRITEFAIL_FIX2")
                              : LangText("IDS_STATE_VERIFIED"));
            QCOMPARE(t->item(row, FleetDlg::ColumnResult)->text().section(QLatin1Char('\n'), 0, 0),
                     row == 1 ? QStringLiteral(
                                    "write failed; at block: 0x100; partly written: write this radio again")
                              : QStringLiteral("written and verified"));
            // Marked by an icon and the colour of errors.
            QCOMPARE(t->item(row, FleetDlg::ColumnPort)->icon().isNull(), row != 1);
            QCOMPARE(t->item(row, FleetDlg::ColumnResult)->foreground().color() ==
                         t->item(0, FleetDlg::ColumnResult)->foreground().color(),
                     row != 1);
            auto* bar = qobject_cast<QProgressBar*>(t->cellWidget(row, FleetDlg::ColumnProgress));
            QVERIFY(bar);
            QCOMPARE(bar->value() == 100, row != 1);
        }
        QCOMPARE(dlg->Message()->text(), QStringLiteral("2 of 3 radios written"));
        // Every worker has ended: the button closes.
        QCOMPARE(dlg->CancelButton()->text(), LangText("IDS_FLEET_CLOSE"));
        const QByteArray image = ImageBytes(fx.app->m_doc);
        for (int i : {0, 2}) {
            QVERIFY(sims[i].Stop());
            QCOMPARE(ReadFile(fx.folder.File(i == 0 ? "r0" : "r2")).left(0xF00), image.left(0xF00));
        }
        QVERIFY(dlg->isVisible());
        QTest::mouseClick(dlg->CancelButton(), Qt::LeftButton);  // nothing runs: closes
        QVERIFY(dlg->isHidden());
    }

    // A radio whose port cannot be opened says why in its row, first.
    void severalRadiosRowSaysWhyAPortCannotBeOpened()
    {
        AppFixture fx(AppFixture::Later{});
        Sim sim;
        QVERIFY(sim.Start({}));
        QVERIFY(fx.Start(AppStart().Port(2, sim.Device())));
        auto dlg = fx.app->MainFrame()->MakeFleetDlg();
        dlg->show();
        dlg->PortsEdit()->setText(QStringLiteral("2,5"));
        QTest::mouseClick(dlg->StartButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(dlg->StartButton()->isEnabled(), 30000);
        QCOMPARE(dlg->Table()->item(0, FleetDlg::ColumnResult)->text(), LangText("IDS_STATE_VERIFIED"));
        QCOMPARE(dlg->Table()->item(1, FleetDlg::ColumnResult)->text(),
                 U8(OpenFailureText(ENOENT, U8(fx.folder.File("none5")))));
    }

    // The dialog's results stay true: a run refused or prepared anew clears those of
    // the last one; column widths do not move while results come in; a failure
    // text too long for its cell wraps in its row; "Values per radio…" asks for its
    // own file, in the folder last used.
    void severalRadiosResultsStayTrue()
    {
        AppFixture fx(AppFixture::Later{});
        Sim sim;
        QVERIFY(sim.Start({}));
        QVERIFY(fx.Start(AppStart().Port(2, sim.Device())));
        QTemporaryDir elsewhere;
        const QString units = elsewhere.filePath(QStringLiteral("units.csv"));
        QVERIFY(WriteFile(units, "Port,power_on_name\n2,UNIT1\n5,UNIT2\n"));
        ScriptedFileChooser files(*fx.app, [&](bool) { return units; });
        auto dlg = fx.app->MainFrame()->MakeFleetDlg();
        dlg->show();
        QTableWidget* t = dlg->Table();
        dlg->PortsEdit()->setText(QStringLiteral("2,5"));
        QTest::mouseClick(dlg->StartButton(), Qt::LeftButton);
        const int widths[] = {t->columnWidth(FleetDlg::ColumnPort), t->columnWidth(FleetDlg::ColumnDevice),
                              t->columnWidth(FleetDlg::ColumnProgress)};
        QTRY_VERIFY_WITH_TIMEOUT(dlg->StartButton()->isEnabled(), 30000);
        QCOMPARE(t->item(0, FleetDlg::ColumnResult)->text(), LangText("IDS_STATE_VERIFIED"));
        QCOMPARE(t->columnWidth(FleetDlg::ColumnPort), widths[0]);
        QCOMPARE(t->columnWidth(FleetDlg::ColumnDevice), widths[1]);
        QCOMPARE(t->columnWidth(FleetDlg::ColumnProgress), widths[2]);
        // The failure is longer than its cell: it wraps, its row is taller.
        const QString failure = t->item(1, FleetDlg::ColumnResult)->text();
        QVERIFY(t->fontMetrics().horizontalAdvance(failure) > t->columnWidth(FleetDlg::ColumnResult));
        QVERIFY(t->wordWrap());
        QVERIFY2(t->rowHeight(1) >= 2 * t->rowHeight(0) - 2,
                 qPrintable(QStringLiteral("%1 %2").arg(t->rowHeight(1)).arg(t->rowHeight(0))));

        // Refused: no result of the run before stays under the refusal.
        dlg->PortsEdit()->setText(QStringLiteral("2,x"));
        QTest::mouseClick(dlg->StartButton(), Qt::LeftButton);
        QVERIFY(dlg->Message()->text().startsWith(LangText("IDS_FLEET_BADPORTS")));
        QCOMPARE(t->rowCount(), 0);
        QVERIFY(!dlg->Transfer());

        // Values per radio: their own dialog, then the folder last used.
        dlg->PortsEdit()->setText(QStringLiteral("2,5"));
        QTest::mouseClick(dlg->ValuesButton(), Qt::LeftButton);
        QVERIFY(files.LastPurpose() == FilePurpose::ValuesPerRadio);
        QCOMPARE(FileDialogTitle(FilePurpose::ValuesPerRadio), LangText("IDS_FLEET_VALUES_TITLE"));
        QCOMPARE(t->rowCount(), 2);
        QCOMPARE(t->item(1, FleetDlg::ColumnFirstValue)->text(), QStringLiteral("UNIT2"));
        QCOMPARE(t->item(0, FleetDlg::ColumnResult)->text(), QString());  // a run prepared: no old result
        QTest::mouseClick(dlg->ValuesButton(), Qt::LeftButton);
        QCOMPARE(files.LastStart(), elsewhere.path());
    }

    void cancelStopsEveryRadioAndWaitsForAll()
    {
        AppFixture fx(AppFixture::Later{});
        Sim sims[3];
        QMap<int, QString> ports;
        for (int i = 0; i < 3; ++i) {
            QVERIFY(sims[i].Start({QStringLiteral("--pace-9600")}));
            ports[i + 1] = sims[i].Device();
        }
        QVERIFY(fx.Start(AppStart().Ports(ports)));
        auto dlg = fx.app->MainFrame()->MakeFleetDlg();
        dlg->show();
        dlg->PortsEdit()->setText(QStringLiteral("1-3"));
        QTest::mouseClick(dlg->StartButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (size_t i = 0; i < 3; ++i)
                    if (dlg->Transfer()->Radio(i).m_job.m_progress.load() < 1) return false;
                return true;
            }(),
            30000);
        QTest::mouseClick(dlg->CancelButton(), Qt::LeftButton);
        QVERIFY(!dlg->Running());   // every worker has ended when Cancel returns
        QVERIFY(dlg->isVisible());  // the results stay on screen
        // Cancelled after some blocks went out: each radio is marked for writing again.
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(dlg->Table()->item(row, FleetDlg::ColumnResult)->text(),
                     LangText("IDS_STATE_CANCELLED") + QStringLiteral("; ") + LangText("IDS_FLEET_PARTLY"));
            QCOMPARE(dlg->Transfer()->Radio(size_t(row)).Result(), -1);
            QVERIFY(!dlg->Table()->item(row, FleetDlg::ColumnPort)->icon().isNull());
        }
        QCOMPARE(dlg->Message()->text(), LangText("IDS_FLEET_SUMMARY").arg(0).arg(3));
        QCOMPARE(dlg->CancelButton()->text(), LangText("IDS_FLEET_CLOSE"));
        QVERIFY(dlg->StartButton()->isEnabled());
        QTest::mouseClick(dlg->CancelButton(), Qt::LeftButton);
        QVERIFY(dlg->isHidden());
    }
};

// Supplies main(). The class with Q_OBJECT is defined in this source file, so the moc output has
// to be included below, after the class definition.
VARO_TEST_MAIN(SafeProgrammingTest)

#include "SafeProgrammingTest.moc"
