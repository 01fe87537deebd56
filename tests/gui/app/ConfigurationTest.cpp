// The configuration file in the program: File > Import configuration… (one undo step,
// the report dialog of the lists), Export configuration…, File > Open of a
// configuration (an untitled document built on a new one), and the several-radios
// dialog's "Values per radio…" against virtual radios.
#include "configuration/Configuration.h"
#include "app/MainFrame.h"
#include "channels/ChannelEdit.h"
#include "common/CommandIds.h"
#include "dialogs/ChannelListReportDlg.h"
#include "dialogs/FleetDlg.h"
#include "document/VaroDoc.h"
#include "image/Codecs.h"
#include "support/QtTestMain.h"
#include "support/ScriptedFileChooser.h"
#include "support/ShellFixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace varo;

namespace {

// Decodes the stored name of channel n straight from the document's image, so the tests compare
// the bytes an import left behind rather than text a view shows. Exactly ChannelNameSize bytes are
// decoded.
std::string NameOf(const CVaroDoc& doc, int n)
{
    return DecodeNameChars(ChannelNameBytes(doc.Image(), n), ChannelNameSize);
}

const char Part[] = "qx741_configuration: 1\n"
                    "channels:\n"
                    "  4: {rx: 145.0031, name: FOUR}\n"
                    "settings: {squelch_level: 7}\n"
                    "power_on_name: HELLO\n";

}  // namespace

// Qt Test runs each private slot as a test of its own, except the one ending in _data, which fills
// the table for the slot of the same name. Each test builds its own AppFixture, so documents,
// files and scripted answers don't carry over. A failed QCOMPARE or QVERIFY returns from the slot
// at once, and the fixture's destructor then does the cleaning up.
class ConfigurationTest : public QObject {
    Q_OBJECT
private slots:
    void importIsOneStepWithTheReportOfTheLists()
    {
        AppFixture fx;
        QVERIFY(fx.app);
        CVaroDoc& doc = fx.app->m_doc;
        CMainFrame* frame = fx.app->MainFrame();
        QCOMPARE(frame->Action(ID_FILE_IMPORT_CONFIG)->text(), LangText("Menu_File_ImportConfig"));
        QCOMPARE(frame->Action(ID_FILE_EXPORT_CONFIG)->text(), LangText("Menu_File_ExportConfig"));
        const QString yaml = fx.folder.File("part.yaml");
        QVERIFY(WriteFile(yaml, Part));
        // The scripted chooser answers in place of the file dialog and returns the same path each
        // time, so rewriting the file is enough to give the second import other contents.
        ScriptedFileChooser files(*fx.app, [&](bool) { return yaml; });
        // Taken before the import, because both the undo and the refused import below are measured
        // against these bytes.
        const QByteArray before = ImageBytes(doc);

        QString title, summary, report;
        // The watch has to exist before the menu click that leads to the dialog. Its callback
        // copies the texts out while the dialog is open and then accepts it, since the modal
        // dialog would otherwise stay up and hold the test.
        ModalWatch<ChannelListReportDlg> watch([&](ChannelListReportDlg* dlg) {
            title = dlg->windowTitle();
            summary = dlg->Summary();
            report = dlg->ReportText();
            dlg->accept();
        });
        fx.boxes.answers = {QMessageBox::Yes};  // Replace
        QVERIFY(ClickMenuItem(frame, 0, ID_FILE_IMPORT_CONFIG));
        QTRY_VERIFY(watch.Seen());
        QCOMPARE(title, LangText("IDS_CFG_REPORT"));
        // The four numbers are channels stored, channels emptied, channels kept by the lock, and
        // settings. Here channel 4 is stored, channel 1 is emptied by Replace, none is locked, and
        // squelch_level and power_on_name make 2.
        QCOMPARE(summary, LangText("IDS_CFG_SUMMARY_STORED").arg(1) + QLatin1Char(' ') +
                              LangText("IDS_CFG_CHANGES").arg(1).arg(1).arg(0).arg(2));
        // A note has the form file:line:column, severity, key path, text. In "  4: {rx: 145.0031"
        // the number starts at column 11 of the third line, hence :3:11.
        QCOMPARE(report, yaml + QStringLiteral(":3:11: note: channels.4.rx: ") + LangText("IDS_CFG_SNAPPED") +
                             QStringLiteral(" \"145.00500\""));
        // The bytes: channel 4 in use, the squelch, the power-on name; the channels
        // key replaced the list, so channel 1 of the new document is empty.
        QVERIFY(doc.IsModified());
        QCOMPARE(doc.Record(4).RxFreqText(), std::string("145.00500"));
        QCOMPARE(NameOf(doc, 4), std::string("FOUR"));
        QVERIFY(doc.Record(1).RxFreqEmpty());
        QCOMPARE(uint8_t(ImageBytes(doc)[SettingsOffset]), uint8_t(7));
        QCOMPARE(DecodeNameChars(doc.Image() + PowerOnNameOffset, PowerOnNameSize), std::string("HELLO"));

        // One step: Edit > Undo takes it all back.
        QVERIFY(QString::fromStdString(doc.UndoName()).contains(LangText("IDS_STEP_IMPORT_CONFIG")));
        QVERIFY(ClickMenuItem(frame, 1, ID_EDIT_UNDO));
        // Comparing the whole image, not only the fields checked above, shows that the one undo
        // also brings back channel 1, which Replace had emptied.
        QTRY_COMPARE(ImageBytes(doc), before);
        QVERIFY(!doc.IsModified());

        // A file with problems: every one in the report, nothing changed, no step.
        QVERIFY(WriteFile(
            yaml, "qx741_configuration: 1\nchannels: {2: {rx: 99.0}}\nsettings: {squelch_level: 12}\n"));
        // Starts from the undone document, so an unchanged image, a clear modified flag and an
        // empty undo list together show that the refused import left no trace. The callback reuses
        // summary and report, overwriting the texts of the first import.
        ModalWatch<ChannelListReportDlg> refused([&](ChannelListReportDlg* dlg) {
            summary = dlg->Summary();
            report = dlg->ReportText();
            dlg->accept();
        });
        QVERIFY(ClickMenuItem(frame, 0, ID_FILE_IMPORT_CONFIG));
        QTRY_VERIFY(refused.Seen());
        // The count is 2 because reading goes on after the first problem: the frequency 99.0 and
        // the squelch level 12 are both refused, in the order of the file.
        QCOMPARE(summary, LangText("IDS_CFG_SUMMARY_REFUSED").arg(2));
        const QStringList lines = report.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        // Positions point at the value, not the key. In "channels: {2: {rx: 99.0}}" the 9 is
        // character 20, and in "settings: {squelch_level: 12}" the 1 is character 27. Only the
        // start of each line is compared, which leaves the wording of the problem free.
        QVERIFY(lines[0].startsWith(yaml + QStringLiteral(":2:20: channels.2.rx: ")));
        QVERIFY(lines[1].startsWith(yaml + QStringLiteral(":3:27: settings.squelch_level: ")));
        QCOMPARE(ImageBytes(doc), before);
        QVERIFY(!doc.IsModified());
        QVERIFY(!doc.CanUndo());
    }

    // The import asks Replace or Merge for the channels, as a channel list does, and
    // says what it changed; the status line says how it ended.
    void importAsksReplaceOrMergeAndSaysWhatChanged_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QVector<int>>(
            "changes");  // stored, emptied, kept locked, settings; empty: no report
        QTest::addColumn<bool>("channelOneKept");
        QTest::addColumn<QString>("status");
        // Replace stores channel 4 and empties both channels the file doesn't name, 1 and 100,
        // which gives {1, 2, 0, 2}. Merge stores the same channel and empties none.
        QTest::newRow("replace") << int(QMessageBox::Yes) << false << QVector<int>{1, 2, 0, 2} << false
                                 << "IDS_CFG_IMPORTED";
        QTest::newRow("merge") << int(QMessageBox::No) << false << QVector<int>{1, 0, 0, 2} << true
                               << "IDS_CFG_IMPORTED";
        // Under the lock Replace empties channel 1 but leaves channel 100 alone, so one of the two
        // moves from the emptied count to the kept one: {1, 1, 1, 2}.
        QTest::newRow("replace under the lock")
            << int(QMessageBox::Yes) << true << QVector<int>{1, 1, 1, 2} << false << "IDS_CFG_IMPORTED";
        // The empty vector is the mark for "no report expected"; the test body branches on it.
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << QVector<int>{} << true
                                << "IDS_IMPORT_CANCELLED";
    }
    void importAsksReplaceOrMergeAndSaysWhatChanged()
    {
        QFETCH(int, answer);
        QFETCH(bool, locked);
        QFETCH(QVector<int>, changes);
        QFETCH(bool, channelOneKept);
        QFETCH(QString, status);
        // The setup value "0" is what turns the lock on and "1" leaves it off, so the row's locked
        // flag maps to the opposite digit.
        AppFixture fx(
            AppStart().Setup(QStringLiteral("channel"), locked ? QStringLiteral("0") : QStringLiteral("1")));
        QVERIFY(fx.app);
        CVaroDoc& doc = fx.app->m_doc;
        // Channels 1 and 100 in use besides the one the file names.
        doc.Record(100).SetRxFreq(Frequency::Typed("146.00000").OnGrid(doc.Limits()));
        // The same frequency as above written as an integer: 146.00000 without its point is
        // 14600000. These edits go straight into the record and leave no undo step, which the
        // cancel row relies on when it expects CanUndo to be false.
        SetTransmit(doc.Record(100), 14600000, 14600000);
        doc.UpdateAllViews();
        const QByteArray before = ImageBytes(doc);
        const QString yaml = fx.folder.File("part.yaml");
        QVERIFY(WriteFile(yaml, Part));
        ScriptedFileChooser files(*fx.app, [&](bool) { return yaml; });
        QString summary;
        ModalWatch<ChannelListReportDlg> watch([&](ChannelListReportDlg* dlg) {
            summary = dlg->Summary();
            dlg->accept();
        });
        // The answer must be queued before the click, because the question comes up while the
        // import is running.
        fx.boxes.answers = {QMessageBox::StandardButton(answer)};
        QVERIFY(ClickMenuItem(fx.app->MainFrame(), 0, ID_FILE_IMPORT_CONFIG));
        QTRY_COMPARE(fx.boxes.shown.size(), 1);
        const QtPrompts::Box& asked = fx.boxes.shown[0];
        QCOMPARE(asked.text, LangText("IDS_CFG_ASK_MODE"));
        QCOMPARE(asked.defaultButton, QMessageBox::Yes);
        // Only Replace and Merge, behind Yes and No, carry texts of their own. Cancel is a
        // possible answer as well but isn't among the renamed buttons.
        QCOMPARE(asked.buttonTexts.size(), 2);
        QCOMPARE(asked.buttonTexts[0].second, LangText("IDS_LIST_REPLACE"));
        QCOMPARE(asked.buttonTexts[1].second, LangText("IDS_LIST_MERGE"));
        if (changes.isEmpty()) {
            // Absence can't be polled for, so the event loop gets 50 ms in which a wrongly opened
            // report would appear before the test says there was none.
            QTest::qWait(50);
            QVERIFY(!watch.Seen());
            QCOMPARE(ImageBytes(doc), before);
            QVERIFY(!doc.CanUndo());
        } else {
            QTRY_VERIFY(watch.Seen());
            QCOMPARE(summary, LangText("IDS_CFG_SUMMARY_STORED").arg(1) + QLatin1Char(' ') +
                                  LangText("IDS_CFG_CHANGES")
                                      .arg(changes[0])
                                      .arg(changes[1])
                                      .arg(changes[2])
                                      .arg(changes[3]));
            QCOMPARE(NameOf(doc, 4), std::string("FOUR"));
            // Channel 100 ends up empty only on a plain Replace. Merge keeps it because
            // channelOneKept is true, and the locked row keeps it although channel 1 is emptied
            // there.
            QCOMPARE(doc.Record(100).RxFreqEmpty(), !channelOneKept && !locked);
        }
        // Stands outside the branches because it holds for all four rows: a cancelled import keeps
        // channel 1 just as Merge does.
        QCOMPARE(doc.Record(1).RxFreqEmpty(), !channelOneKept);
        const QString said = fx.app->MainFrame()->StatusMessage();
        // The second argument is taken from the message itself, as its last five characters, so
        // the comparison covers the rest of the text and the file name but not what those five
        // characters say.
        QCOMPARE(said,
                 LangText(status.toLatin1().constData()).arg(QStringLiteral("part.yaml"), said.right(5)));
    }

    // A file that names no channels makes Replace and Merge the same: no question.
    void importWithoutChannelsAsksNothing()
    {
        AppFixture fx;
        QVERIFY(fx.app);
        CVaroDoc& doc = fx.app->m_doc;
        const QString yaml = fx.folder.File("settings.yaml");
        QVERIFY(WriteFile(yaml, "qx741_configuration: 1\nsettings: {squelch_level: 7}\n"));
        ScriptedFileChooser files(*fx.app, [&](bool) { return yaml; });
        QString summary;
        ModalWatch<ChannelListReportDlg> watch([&](ChannelListReportDlg* dlg) {
            summary = dlg->Summary();
            dlg->accept();
        });
        QVERIFY(ClickMenuItem(fx.app->MainFrame(), 0, ID_FILE_IMPORT_CONFIG));
        QTRY_VERIFY(watch.Seen());
        // No answer was scripted in this test. The empty list of boxes, checked after the report
        // was seen, shows that the import went from the file to the report without asking.
        QVERIFY(fx.boxes.shown.isEmpty());
        // No channel is stored, emptied or kept; the single setting gives the last 1. Channel 1
        // staying in use, checked below, confirms that a missing channels key isn't read as an
        // empty list.
        QCOMPARE(summary, LangText("IDS_CFG_SUMMARY_STORED").arg(0) + QLatin1Char(' ') +
                              LangText("IDS_CFG_CHANGES").arg(0).arg(0).arg(0).arg(1));
        QCOMPARE(uint8_t(ImageBytes(doc)[SettingsOffset]), uint8_t(7));
        QVERIFY(!doc.Record(1).RxFreqEmpty());
    }

    void exportWritesTheDocumentsConfiguration()
    {
        AppFixture fx;
        QVERIFY(fx.app);
        CVaroDoc& doc = fx.app->m_doc;
        EncodeNameChars("UNIT", PowerOnNameSize, doc.Image() + PowerOnNameOffset);
        const QString out = fx.folder.File("out.yaml");
        // Returns a path only when asked for a save name. If the export asked for a file to open
        // instead, it would get an empty path and out.yaml would never appear.
        ScriptedFileChooser files(*fx.app, [&](bool save) { return save ? out : QString(); });
        QVERIFY(ClickMenuItem(fx.app->MainFrame(), 0, ID_FILE_EXPORT_CONFIG));
        QTRY_VERIFY(QFile::exists(out));
        const QByteArray text = ReadFile(out);
        // The file must match, byte for byte, what the writer gives for the same image, limits and
        // vocabulary.
        QCOMPARE(text, QByteArray::fromStdString(
                           WriteConfiguration(doc.Image(), doc.Limits(), LoadConfigVocabulary())));
        // The newlines on both sides pin the key to the start of its line, so it is a top-level
        // key, and show that the name is written in quotes.
        QVERIFY(text.contains("\npower_on_name: \"UNIT\"\n"));
    }

    void openingAConfigurationGivesAnUntitledDocument()
    {
        AppFixture fx;
        QVERIFY(fx.app);
        CVaroDoc& doc = fx.app->m_doc;
        const QString yaml = fx.folder.File("radio.yaml");
        QVERIFY(WriteFile(yaml, "qx741_configuration: 1\nchannels: {9: {rx: 146.52, name: NINE}}\n"));
        ScriptedFileChooser files(*fx.app, [&](bool) { return yaml; });
        QVERIFY(ClickMenuItem(fx.app->MainFrame(), 0, ID_FILE_OPEN));
        // Channel 9 serves as the sign that the open has finished, so the checks below don't run
        // against the old document.
        QTRY_VERIFY(!doc.Record(9).RxFreqEmpty());
        // An empty path is what makes the document untitled. It counts as modified, since its
        // contents exist in no document file, yet has no undo step: opening isn't an edit that can
        // be taken back.
        QCOMPARE(doc.PathName(), std::string());
        QVERIFY(doc.IsModified());
        QVERIFY(!doc.CanUndo());
        // Builds the same configuration onto a fresh document without the program around it. Equal
        // images then show that nothing of the document that was open before leaked into the new
        // one. This has to come before the file is rewritten below, as it reads the file again.
        CVaroDoc expected;
        QVERIFY(!ApplyConfigurationToNew(expected, ReadFile(yaml).toStdString(), {}, LoadConfigVocabulary())
                     .HasErrors());
        QCOMPARE(ImageBytes(doc), ImageBytes(expected));
        QCOMPARE(NameOf(doc, 9), std::string("NINE"));

        // A file with a problem: the report, and the document stays as it was.
        const QByteArray opened = ImageBytes(doc);
        QVERIFY(WriteFile(yaml, "qx741_configuration: 1\ncolour: red\n"));
        // The document from the first open is still modified, so the program asks about saving
        // before it opens another.
        fx.boxes.answers = {QMessageBox::Discard};  // do not save the changes first
        QString report;
        ModalWatch<ChannelListReportDlg> watch([&](ChannelListReportDlg* dlg) {
            report = dlg->ReportText();
            dlg->accept();
        });
        QVERIFY(ClickMenuItem(fx.app->MainFrame(), 0, ID_FILE_OPEN));
        QTRY_VERIFY(watch.Seen());
        QVERIFY(report.startsWith(yaml + QStringLiteral(":2:1: colour: ")));
        // Even after Discard the old contents and the modified flag stay, because the new file was
        // refused before it could replace them.
        QCOMPARE(ImageBytes(doc), opened);
        QVERIFY(doc.IsModified());
    }

    void valuesPerRadioGiveEachRadioItsRow()
    {
        // The application is started later because of a circle: the virtual radios save into the
        // fixture's folder, and the application's port list needs the radios' device names. So the
        // folder comes first, then the radios, then the program. The radios are declared after the
        // fixture and therefore go away before its folder does.
        AppFixture fx(AppFixture::Later{});
        Sim sims[2];
        QMap<int, QString> ports;
        for (int i = 0; i < 2; ++i) {
            QVERIFY(sims[i].Start({QStringLiteral("--save"), fx.folder.File(i == 0 ? "r0" : "r1")}));
            // Radio 0 becomes port 2 and radio 1 port 3, the numbers used in the Port column of
            // the CSV file and in the "2-3" typed into the dialog.
            ports[i + 2] = sims[i].Device();
        }
        QVERIFY(fx.Start(AppStart().Ports(ports)));
        const QString units = fx.folder.File("units.csv");
        QVERIFY(
            WriteFile(units, "Port,power_on_name,channels.1.name\n2,UNIT1,ALPHA\n3,UNIT2,BRAVO\n9,X,Y\n"));
        ScriptedFileChooser files(*fx.app, [&](bool) { return units; });
        auto dlg = fx.app->MainFrame()->MakeFleetDlg();
        dlg->show();
        QCOMPARE(dlg->ValuesButton()->text(), LangText("IDS_FLEET_VALUES"));
        dlg->PortsEdit()->clear();
        QTest::keyClicks(dlg->PortsEdit(), QStringLiteral("2-3"));

        // A row for a port not in the list: said, and Start writes nothing.
        QTest::mouseClick(dlg->ValuesButton(), Qt::LeftButton);
        // The refused row is the fourth line of the file, counting the header as the first, and
        // port 9 stands in its first column: :4:1.
        QVERIFY(dlg->Message()->text().contains(units + QStringLiteral(":4:1: Port: ")));
        QTest::mouseClick(dlg->StartButton(), Qt::LeftButton);
        // No transfer object means the start was held back, even though the rows for ports 2 and 3
        // were good.
        QVERIFY(!dlg->Transfer());

        QVERIFY(WriteFile(units, "Port,power_on_name,channels.1.name\n2,UNIT1,ALPHA\n3,UNIT2,BRAVO\n"));
        QTest::mouseClick(dlg->ValuesButton(), Qt::LeftButton);
        // Loading the corrected file clears the earlier message, so an empty text stands for
        // acceptance.
        QCOMPARE(dlg->Message()->text(), QString());
        QTableWidget* t = dlg->Table();
        // Each CSV column after Port gets a table column of its own, in file order and headed by
        // its key, starting at ColumnFirstValue. Two such columns give + 2.
        QCOMPARE(t->columnCount(), FleetDlg::ColumnFirstValue + 2);
        QCOMPARE(t->horizontalHeaderItem(FleetDlg::ColumnFirstValue)->text(),
                 QStringLiteral("power_on_name"));
        QCOMPARE(t->horizontalHeaderItem(FleetDlg::ColumnFirstValue + 1)->text(),
                 QStringLiteral("channels.1.name"));
        QCOMPARE(t->rowCount(), 2);
        QCOMPARE(t->item(1, FleetDlg::ColumnFirstValue)->text(), QStringLiteral("UNIT2"));

        QTest::mouseClick(dlg->StartButton(), Qt::LeftButton);
        QVERIFY(dlg->Transfer());
        // Start is enabled again once the run is over, which makes it the signal to wait for. The
        // long limit covers transfers to both radios.
        QTRY_VERIFY_WITH_TIMEOUT(dlg->StartButton()->isEnabled(), 30000);
        const char* powerOn[] = {"UNIT1", "UNIT2"};
        const char* names[] = {"ALPHA", "BRAVO"};
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(t->item(i, FleetDlg::ColumnResult)->text(), LangText("IDS_STATE_VERIFIED"));
            // The radio is stopped before its saved memory is read, so it can't change the file
            // during the checks.
            QVERIFY(sims[i].Stop());
            const QByteArray memory = ReadFile(fx.folder.File(i == 0 ? "r0" : "r1"));
            QCOMPARE(memory.size(), ImageSize);
            // Points into the byte array's own storage, so it is valid only while memory lives and
            // stays unchanged, here until the end of this pass of the loop.
            const auto* bytes = reinterpret_cast<const uint8_t*>(memory.constData());
            QCOMPARE(DecodeNameChars(bytes + PowerOnNameOffset, PowerOnNameSize), std::string(powerOn[i]));
            QCOMPARE(DecodeNameChars(ChannelNameBytes(bytes, 1), ChannelNameSize), std::string(names[i]));
        }
    }
};

// The class has Q_OBJECT inside a .cpp file, so the generated moc source must be included here,
// after the class definition.
VARO_TEST_MAIN(ConfigurationTest)
#include "ConfigurationTest.moc"
