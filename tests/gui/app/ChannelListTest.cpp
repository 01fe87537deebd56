// File -> Import channels / Export channels through the menu bar: the replace-or-merge
// question, one change to the document, the report, and a list that is not one.
#include "support/ShellFixture.h"
#include "app/MainFrame.h"
#include "common/CommandIds.h"
#include "common/QtPrompts.h"
#include "config/Profile.h"
#include "dialogs/ChannelListReportDlg.h"
#include "image/ChannelTexts.h"
#include "image/ChannelEdit.h"
#include "image/ChannelList.h"
#include "image/Codecs.h"
#include "image/VaroDoc.h"
#include "support/QtTestMain.h"
#include "support/ScriptedFileChooser.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace varo;

namespace {

// Opens drop-down menu `index` with a click on the menu bar and clicks the item of
// command id.
bool ClickMenuItem(CMainFrame* frame, int index, int id) {
    QMenuBar* bar = frame->menuBar();
    QAction* fileMenu = bar->actions().value(index);
    QAction* item = frame->Action(id);
    if (!fileMenu || !item || !fileMenu->menu())
        return false;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(fileMenu).center());
    QMenu* menu = fileMenu->menu();
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }))
        return false;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    return true;
}

bool ClickFileMenuItem(CMainFrame* frame, int id) { return ClickMenuItem(frame, 0, id); }

std::string NameOf(CVaroDoc& doc, int n) {
    return DecodeNameChars(ChannelNameBytes(doc.Image(), n), ChannelNameSize);
}

}  // namespace

class ChannelListTest : public QObject {
    Q_OBJECT
private slots:
    void importMergeThenReplaceThroughTheMenu() {
        AppFixture fx;
        QVERIFY(fx.app);
        CVaroDoc& doc = fx.app->m_doc;
        CMainFrame* frame = fx.app->MainFrame();
        QCOMPARE(frame->Action(ID_FILE_IMPORT_CHANNELS)->text(), LangText("Menu_File_ImportChannels"));
        QCOMPARE(frame->Action(ID_FILE_EXPORT_CHANNELS)->text(), LangText("Menu_File_ExportChannels"));
        int updates = 0;
        auto update = doc.m_onUpdateAllViews;
        doc.m_onUpdateAllViews = [&] {
            ++updates;
            update();
        };
        const QString list = fx.folder.File("list.csv");
        QVERIFY(WriteFile(list,
                          "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,Mode,Power\r\n"
                          "2,REPEATER12,146.52,-,0.6,Tone,88.5,FM,High\r\n"
                          "3,BADMODE,146.54,,,,,AM,High\r\n"));
        ScriptedFileChooser files(*fx.app, [&](bool) { return list; });
        const QByteArray before = ImageBytes(doc);  // channel 1 in use, as a new document has it

        // Cancel at the question changes nothing.
        fx.boxes.answers = {QMessageBox::Cancel};
        QVERIFY(ClickFileMenuItem(frame, ID_FILE_IMPORT_CHANNELS));
        QTRY_COMPARE(fx.boxes.shown.size(), 1);
        QCOMPARE(fx.boxes.shown[0].text, LangText("IDS_LIST_ASK_MODE"));
        QCOMPARE(fx.boxes.shown[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(fx.boxes.shown[0].buttonTexts.value(0).second, LangText("IDS_LIST_REPLACE"));
        QCOMPARE(fx.boxes.shown[0].buttonTexts.value(1).second, LangText("IDS_LIST_MERGE"));
        QCOMPARE(ImageBytes(doc), before);
        QVERIFY(!doc.IsModified());

        // Only the channels it names: channel 1 stays; the report tells of rows 2 and 3.
        fx.boxes.answers = {QMessageBox::No};
        QString summary, report;
        ModalWatch<ChannelListReportDlg> watch([&](ChannelListReportDlg* dlg) {
            summary = dlg->Summary();
            report = dlg->ReportText();
            dlg->accept();
        });
        updates = 0;
        QVERIFY(ClickFileMenuItem(frame, ID_FILE_IMPORT_CHANNELS));
        QTRY_VERIFY(watch.Seen());
        QCOMPARE(updates, 1);
        QVERIFY(doc.IsModified());
        QCOMPARE(ImageBytes(doc).left(0x20), before.left(0x20));  // channel 1 untouched
        QCOMPARE(NameOf(doc, 2), std::string("REPEATER"));
        ChannelRecord two = doc.Record(2);
        QCOMPARE(two.RxFreqText(), std::string("146.52000"));
        QCOMPARE(two.OffsetDirection(), 1);
        QCOMPARE(TransmitFreqText(two), std::string("145.92000"));
        QCOMPARE(two.TxTone(), 9);  // 88.5
        QVERIFY(doc.Record(3).RxFreqEmpty());
        QCOMPARE(summary, LangText("IDS_LIST_SUMMARY").arg(1).arg(1).arg(1));
        QVERIFY(report.contains(LangText("IDS_LIST_NAME_CUT")));
        QVERIFY(report.contains(LangText("IDS_LIST_BAD_MODE")));
        QCOMPARE(report.split(QLatin1Char('\n')).size(), 4);  // a count per reason, then the two rows

        // The import is one step: Edit -> Undo takes it back whole.
        const QByteArray merged = ImageBytes(doc);
        QVERIFY(QString::fromStdString(doc.UndoName()).contains(LangText("IDS_STEP_IMPORT")));
        updates = 0;
        QVERIFY(ClickMenuItem(frame, 1, ID_EDIT_UNDO));
        QTRY_COMPARE(ImageBytes(doc), before);
        QVERIFY(!doc.IsModified());
        QVERIFY(updates > 0);
        QVERIFY(doc.Redo());
        QCOMPARE(ImageBytes(doc), merged);

        // All channels: channel 1 is emptied.
        QVERIFY(!doc.Record(1).RxFreqEmpty());
        fx.boxes.answers = {QMessageBox::Yes};
        ModalWatch<ChannelListReportDlg> again([](ChannelListReportDlg* dlg) { dlg->accept(); });
        QVERIFY(ClickFileMenuItem(frame, ID_FILE_IMPORT_CHANNELS));
        QTRY_VERIFY(again.Seen());
        QVERIFY(doc.Record(1).RxFreqEmpty());
        QCOMPARE(NameOf(doc, 2), std::string("REPEATER"));

        // Export writes the channels in use; the list reads back as the document is.
        const QString out = fx.folder.File("out.csv");
        ScriptedFileChooser saveTo(*fx.app, [&](bool save) { return save ? out : QString(); });
        QVERIFY(ClickFileMenuItem(frame, ID_FILE_EXPORT_CHANNELS));
        QTRY_VERIFY(QFile::exists(out));
        QCOMPARE(ReadFile(out), QByteArray::fromStdString(WriteChannelList(doc.Image(), {2})));
    }

    // With "channel" = 0 neither mode changes channels 100-128: the row aimed at
    // one is reported, Replace leaves them as they were and says what it emptied.
    void importKeepsTheLockedChannels_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("channelOneKept");
        QTest::newRow("merge") << int(QMessageBox::No) << true;
        QTest::newRow("replace") << int(QMessageBox::Yes) << false;
    }
    void importKeepsTheLockedChannels() {
        QFETCH(int, answer);
        QFETCH(bool, channelOneKept);
        AppFixture fx(AppStart().Setup(QStringLiteral("channel"), QStringLiteral("0")));
        QVERIFY(fx.app);
        CVaroDoc& doc = fx.app->m_doc;
        for (int n : {100, 128}) {
            doc.Record(n).SetRxFreqText("146.50000", doc.Limits());
            SetTransmit(doc.Record(n), 14650000, 14650000);
            EncodeNameChars("KEEP", ChannelNameSize, ChannelNameBytes(doc.Image(), n));
        }
        doc.UpdateAllViews();
        const QByteArray before = ImageBytes(doc);
        const QString list = fx.folder.File("list.csv");
        QVERIFY(WriteFile(list, "Location,Name,Frequency\r\n2,TWO,146.52\r\n100,OVER,146.54\r\n"));
        ScriptedFileChooser files(*fx.app, [&](bool) { return list; });
        fx.boxes.answers = {QMessageBox::StandardButton(answer)};
        QString summary, report;
        ModalWatch<ChannelListReportDlg> watch([&](ChannelListReportDlg* dlg) {
            summary = dlg->Summary();
            report = dlg->ReportText();
            dlg->accept();
        });
        QVERIFY(ClickFileMenuItem(fx.app->MainFrame(), ID_FILE_IMPORT_CHANNELS));
        QTRY_VERIFY(watch.Seen());
        QCOMPARE(NameOf(doc, 2), std::string("TWO"));
        QCOMPARE(doc.Record(1).RxFreqEmpty(), !channelOneKept);
        const QByteArray after = ImageBytes(doc);
        for (int n : {100, 101, 128}) {
            QCOMPARE(after.mid(n * RecordSize, RecordSize), before.mid(n * RecordSize, RecordSize));
            const int name = int(ChannelNameBytes(doc.Image(), n) - doc.Image());
            QCOMPARE(after.mid(name, ChannelNameSize), before.mid(name, ChannelNameSize));
        }
        QVERIFY2(report.contains(LangText("IDS_LIST_CHANNEL_LOCKED")), qPrintable(report));
        QCOMPARE(report.split(QLatin1Char('\n')).size(), 2);  // the count, then the row
        QVERIFY2(summary.startsWith(LangText("IDS_LIST_SUMMARY").arg(1).arg(1).arg(0)), qPrintable(summary));
        // Replace says what it emptied (channel 1) and that it kept locked 128.
        const QString summaryEnd = channelOneKept ? LangText("IDS_LIST_SUMMARY").arg(1).arg(1).arg(0)
                                                  : LangText("IDS_LIST_EMPTIED").arg(1) + QLatin1Char(' ') +
                                                        LangText("IDS_LIST_KEPT_LOCKED").arg(1);
        QVERIFY2(summary.endsWith(summaryEnd), qPrintable(summary));
    }

    // A list of a header alone: Replace would empty every channel, so it is refused
    // and says so; Merge changes nothing.
    void aListWithoutRowsIsRefusedForReplace_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("keys");  // of the boxes shown
        QTest::newRow("replace") << int(QMessageBox::Yes)
                                 << QStringList{QStringLiteral("IDS_LIST_ASK_MODE"), QStringLiteral("IDS_LIST_NO_ROWS_REPLACE")};
        QTest::newRow("merge") << int(QMessageBox::No) << QStringList{QStringLiteral("IDS_LIST_ASK_MODE")};
    }
    void aListWithoutRowsIsRefusedForReplace() {
        QFETCH(int, answer);
        AppFixture fx;
        QVERIFY(fx.app);
        CVaroDoc& doc = fx.app->m_doc;
        const QString list = fx.folder.File("empty.csv");
        QVERIFY(WriteFile(list, "Location,Name,Frequency\r\n\r\n,,\r\n"));
        ScriptedFileChooser files(*fx.app, [&](bool) { return list; });
        const QByteArray before = ImageBytes(doc);
        QVERIFY(!doc.Record(1).RxFreqEmpty());
        fx.boxes.answers = {QMessageBox::StandardButton(answer)};
        QVERIFY(ClickFileMenuItem(fx.app->MainFrame(), ID_FILE_IMPORT_CHANNELS));
        QFETCH(QStringList, keys);
        QTRY_COMPARE(fx.boxes.shown.size(), keys.size());
        QCOMPARE(fx.boxes.shown[0].text, LangText("IDS_LIST_ASK_MODE"));
        for (int i = 1; i < keys.size(); ++i) {
            QCOMPARE(fx.boxes.shown[i].caption, LangText("IDS_ERROR"));
            const QString text = LangText(keys[i].toLatin1().constData());
            QVERIFY2(fx.boxes.shown[i].text.contains(text), qPrintable(fx.boxes.shown[i].text));
            QVERIFY(fx.boxes.shown[i].text.contains(list));
        }
        QCOMPARE(ImageBytes(doc), before);
        QVERIFY(!doc.IsModified());
        QVERIFY(!doc.CanUndo());
    }

    void aFileThatIsNotAListChangesNothing() {
        AppFixture fx;
        QVERIFY(fx.app);
        CVaroDoc& doc = fx.app->m_doc;
        const QString bogus = fx.folder.File("setting.ini");  // text, but no list header
        ScriptedFileChooser files(*fx.app, [&](bool) { return bogus; });
        const QByteArray before = ImageBytes(doc);
        QVERIFY(ClickFileMenuItem(fx.app->MainFrame(), ID_FILE_IMPORT_CHANNELS));
        QTRY_COMPARE(fx.boxes.shown.size(), 1);  // the error, no question
        QCOMPARE(fx.boxes.shown[0].caption, LangText("IDS_ERROR"));
        QVERIFY(fx.boxes.shown[0].text.contains(bogus));
        QVERIFY(fx.boxes.shown[0].text.contains(LangText("IDS_LIST_NO_HEADER")));
        QCOMPARE(ImageBytes(doc), before);
        QVERIFY(!doc.IsModified());

        // A file that cannot be read: its path and the reason.
        fx.boxes.shown.clear();
        const QString missing = fx.folder.File("missing.csv");
        ScriptedFileChooser none(*fx.app, [&](bool) { return missing; });
        QVERIFY(ClickFileMenuItem(fx.app->MainFrame(), ID_FILE_IMPORT_CHANNELS));
        QTRY_COMPARE(fx.boxes.shown.size(), 1);
        QVERIFY(fx.boxes.shown[0].text.contains(missing));
        QCOMPARE(ImageBytes(doc), before);
    }
};

VARO_TEST_MAIN(ChannelListTest)
#include "ChannelListTest.moc"
