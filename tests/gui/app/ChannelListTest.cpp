// File -> Import channels / Export channels through the menu bar: the dialog that asks
// where the rows go and whether the list replaces all channels, one change to the
// document, the report and its Save…, and a list that is not one.
#include "lists/ChannelList.h"
#include "app/MainFrame.h"
#include "channels/ChannelEdit.h"
#include "channels/ChannelTexts.h"
#include "common/CommandIds.h"
#include "common/QtPrompts.h"
#include "config/Locations.h"
#include "config/Profile.h"
#include "dialogs/ChannelListReportDlg.h"
#include "dialogs/ListImportDlg.h"
#include "document/VaroDoc.h"
#include "image/Codecs.h"
#include "support/QtTestMain.h"
#include "support/ScriptedFileChooser.h"
#include "support/ShellFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace varo;

namespace {

bool ClickFileMenuItem(CMainFrame* frame, int id)
{
    return ClickMenuItem(frame, 0, id);
}

std::string NameOf(CVaroDoc& doc, int n)
{
    return DecodeNameChars(ChannelNameBytes(doc.Image(), n), ChannelNameSize);
}

// How a test answers the import dialog: where the rows go, then a button.
struct ImportAnswer {
    enum Button { Replace, Merge, Cancel };
    Button button = Replace;
    int from = 0;  // 0: at their Locations; AsOffered: as the dialog opened; else typed into the channel box
    bool byKeys = false;  // Enter (Replace) or Escape (Cancel) in the channel box, or where focus is
    static constexpr int AsOffered = -1;
};

// What the import dialog offered before it was answered.
struct ImportAsked {
    bool seen = false;
    bool atLocationsOffered = false;
    bool atLocationsChosen = false;  // as it opened
    bool boxEnabled = false;         // as it opened
    int boxValue = 0;                // as it opened
    bool replaceIsDefault = false;
    QString note;             // "" when hidden
    QStringList texts;        // the two choices and the two buttons
    bool tabbedToBox = true;  // Tab from "in list order" reached the channel box
};

// Answers the next import dialog as a user would: a click on "in list order", Tab
// to the channel box, the number typed over the one shown, then a click on a
// button or Enter / Escape in the box.
void AnswerImport(ListImportDlg* dlg, const ImportAnswer& answer, ImportAsked& asked)
{
    asked.seen = true;
    asked.atLocationsOffered = dlg->AtLocationsButton()->isEnabled();
    asked.atLocationsChosen = dlg->AtLocationsButton()->isChecked();
    asked.boxEnabled = dlg->FirstChannelBox()->isEnabled();
    asked.boxValue = dlg->FirstChannelBox()->value();
    asked.replaceIsDefault = dlg->ReplaceButton()->isDefault();
    asked.note = dlg->Note()->isVisible() ? dlg->Note()->text() : QString();
    asked.texts = QStringList{dlg->AtLocationsButton()->text(), dlg->InOrderButton()->text(),
                              dlg->ReplaceButton()->text(), dlg->MergeButton()->text()};
    QSpinBox* box = dlg->FirstChannelBox();
    if (answer.from > 0) {
        QTest::mouseClick(dlg->InOrderButton(), Qt::LeftButton);
        QTest::keyClick(dlg->InOrderButton(), Qt::Key_Tab);
        if (dlg->focusWidget() != box) {
            asked.tabbedToBox = false;
            dlg->reject();
            return;
        }
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::number(answer.from));
    } else if (answer.from == 0 && dlg->AtLocationsButton()->isEnabled()) {
        // On its circle: the button is as wide as the dialog, its text is not.
        QRadioButton* at = dlg->AtLocationsButton();
        QTest::mouseClick(at, Qt::LeftButton, {}, QPoint(at->height() / 2, at->height() / 2));
    }
    if (answer.byKeys) {
        QWidget* at = answer.from == ImportAnswer::AsOffered ? dlg->focusWidget() : box;
        QTest::keyClick(at, answer.button == ImportAnswer::Cancel ? Qt::Key_Escape : Qt::Key_Return);
        return;
    }
    QPushButton* buttons[] = {dlg->ReplaceButton(), dlg->MergeButton(), dlg->CancelButton()};
    QTest::mouseClick(buttons[answer.button], Qt::LeftButton);
}

// Channel n's record and name, as one piece.
QByteArray ChannelPiece(const QByteArray& image, int n)
{
    const int name = int(ChannelNameBytes(reinterpret_cast<const uint8_t*>(image.constData()), n) -
                         reinterpret_cast<const uint8_t*>(image.constData()));
    return image.mid(n * RecordSize, RecordSize) + image.mid(name, ChannelNameSize);
}

// Puts channel n into use with name (and 146.5 MHz).
void UseChannel(CVaroDoc& doc, int n, const char* name)
{
    doc.Record(n).SetRxFreq(Frequency::Typed("146.50000").OnGrid(doc.Limits()));
    SetTransmit(doc.Record(n), 14650000, 14650000);
    EncodeNameChars(name, ChannelNameSize, ChannelNameBytes(doc.Image(), n));
}

// The list named by the test, the report's name asked with the desktop's dialog.
class DesktopReportSave : public ScriptedFileChooser {
public:
    using ScriptedFileChooser::ScriptedFileChooser;
    QString SaveReportName(QWidget* parent, const QString& start) override
    {
        return DialogFileChooser().SaveReportName(parent, start);
    }
};

}  // namespace

class ChannelListTest : public QObject {
    Q_OBJECT
private slots:
    void importMergeThenReplaceThroughTheMenu()
    {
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
        QVERIFY(WriteFile(list, "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,Mode,Power\r\n"
                                "2,REPEATER12,146.52,-,0.6,Tone,88.5,FM,High\r\n"
                                "3,BADMODE,146.54,,,,,AM,High\r\n"));
        ScriptedFileChooser files(*fx.app, [&](bool) { return list; });
        const QByteArray before = ImageBytes(doc);  // channel 1 in use, as a new document has it

        // Cancel in the dialog changes nothing. An ordinary list goes at its
        // Locations unless the user says otherwise; Replace is the default button.
        ImportAsked asked;
        ModalWatch<ListImportDlg> cancel(
            [&](ListImportDlg* dlg) { AnswerImport(dlg, {ImportAnswer::Cancel}, asked); });
        QVERIFY(ClickFileMenuItem(frame, ID_FILE_IMPORT_CHANNELS));
        QTRY_VERIFY(asked.seen);
        QVERIFY(asked.atLocationsOffered && asked.atLocationsChosen && !asked.boxEnabled);
        QVERIFY(asked.replaceIsDefault);
        QCOMPARE(asked.note, QString());
        QCOMPARE(asked.texts, (QStringList{LangText("IDS_LIST_AT_LOCATIONS"), LangText("IDS_LIST_IN_ORDER"),
                                           LangText("IDS_LIST_REPLACE"), LangText("IDS_LIST_MERGE")}));
        QVERIFY(fx.boxes.shown.isEmpty());
        QCOMPARE(ImageBytes(doc), before);
        QVERIFY(!doc.IsModified());

        // Only the channels it names: channel 1 stays; the report tells of rows 2 and 3.
        ModalWatch<ListImportDlg> merge(
            [&](ListImportDlg* dlg) { AnswerImport(dlg, {ImportAnswer::Merge}, asked); });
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
        ModalWatch<ListImportDlg> replace(
            [&](ListImportDlg* dlg) { AnswerImport(dlg, {ImportAnswer::Replace}, asked); });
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
    void importKeepsTheLockedChannels_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("channelOneKept");
        QTest::newRow("merge") << int(ImportAnswer::Merge) << true;
        QTest::newRow("replace") << int(ImportAnswer::Replace) << false;
    }
    void importKeepsTheLockedChannels()
    {
        QFETCH(int, answer);
        QFETCH(bool, channelOneKept);
        AppFixture fx(AppStart().Setup(QStringLiteral("channel"), QStringLiteral("0")));
        QVERIFY(fx.app);
        CVaroDoc& doc = fx.app->m_doc;
        for (int n : {100, 128})
            UseChannel(doc, n, "KEEP");
        doc.UpdateAllViews();
        const QByteArray before = ImageBytes(doc);
        const QString list = fx.folder.File("list.csv");
        QVERIFY(WriteFile(list, "Location,Name,Frequency\r\n2,TWO,146.52\r\n100,OVER,146.54\r\n"));
        ScriptedFileChooser files(*fx.app, [&](bool) { return list; });
        ModalWatch<ListImportDlg> ask([&](ListImportDlg* dlg) {
            ImportAsked asked;
            AnswerImport(dlg, {ImportAnswer::Button(answer)}, asked);
        });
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
    void aListWithoutRowsIsRefusedForReplace_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("keys");  // of the boxes shown
        QTest::newRow("replace") << int(ImportAnswer::Replace)
                                 << QStringList{QStringLiteral("IDS_LIST_NO_ROWS_REPLACE")};
        QTest::newRow("merge") << int(ImportAnswer::Merge) << QStringList{};
    }
    void aListWithoutRowsIsRefusedForReplace()
    {
        QFETCH(int, answer);
        AppFixture fx;
        QVERIFY(fx.app);
        CVaroDoc& doc = fx.app->m_doc;
        const QString list = fx.folder.File("empty.csv");
        QVERIFY(WriteFile(list, "Location,Name,Frequency\r\n\r\n,,\r\n"));
        ScriptedFileChooser files(*fx.app, [&](bool) { return list; });
        const QByteArray before = ImageBytes(doc);
        QVERIFY(!doc.Record(1).RxFreqEmpty());
        ImportAsked asked;
        ModalWatch<ListImportDlg> ask(
            [&](ListImportDlg* dlg) { AnswerImport(dlg, {ImportAnswer::Button(answer)}, asked); });
        QVERIFY(ClickFileMenuItem(fx.app->MainFrame(), ID_FILE_IMPORT_CHANNELS));
        QFETCH(QStringList, keys);
        QTRY_VERIFY(asked.seen);
        QCOMPARE(fx.boxes.shown.size(), keys.size());
        for (int i = 0; i < keys.size(); ++i) {
            QCOMPARE(fx.boxes.shown[i].caption, LangText("IDS_ERROR"));
            const QString text = LangText(keys[i].toLatin1().constData());
            QVERIFY2(fx.boxes.shown[i].text.contains(text), qPrintable(fx.boxes.shown[i].text));
            QVERIFY(fx.boxes.shown[i].text.contains(list));
        }
        QCOMPARE(ImageBytes(doc), before);
        QVERIFY(!doc.IsModified());
        QVERIFY(!doc.CanUndo());
    }

    // The rows in list order from a channel typed into the dialog: rows left out take
    // no channel, rows for which no channel is left (the locked ones are skipped) are
    // reported, Replace empties what the list did not store, Cancel changes nothing.
    // Every channel not named in "channels" keeps its bytes.
    void importInListOrder_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<bool>("locked");  // "channel" = 0: channels 100-128 stay
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("byKeys");
        QTest::addColumn<QStringList>("channels");  // "n=NAME MHz", "n=" for emptied
        QTest::addColumn<QString>("noteKey");       // what the dialog said about the list
        QTest::addColumn<QVector<int>>("summary");  // stored, left out, changed; empty: no report
        // A list numbered on through the 70 cm band; line 4 lies outside the band.
        const QByteArray bands = "Location,Name,Frequency\r\n"
                                 "5,FIVE,145.5\r\n"
                                 "140,HIGH1,146.0\r\n"
                                 "7,BAD,12.5\r\n"
                                 "301,HIGH2,433.5\r\n"
                                 "2,TWO,146.5\r\n";
        const QString past = QStringLiteral("IDS_LIST_PAST_LAST");  // of two rows
        const QStringList fromForty{"40=FIVE 145.50000", "41=HIGH1 146.00000", "42=HIGH2 433.50000",
                                    "43=TWO 146.50000"};
        using A = ImportAnswer;
        QTest::newRow("merge from 40")
            << bands << false << int(A::Merge) << 40 << false << fromForty << past << QVector<int>{4, 1, 0};
        QTest::newRow("replace from 40, Enter")
            << bands << false << int(A::Replace) << 40 << true
            << (fromForty + QStringList{"1=", "50=", "100="}) << past << QVector<int>{4, 1, 0};
        QTest::newRow("merge from 98, locked")
            << bands << true << int(A::Merge) << 98 << false
            << QStringList{"98=FIVE 145.50000", "99=HIGH1 146.00000"} << past << QVector<int>{2, 3, 0};
        QTest::newRow("replace from 98, locked")
            << bands << true << int(A::Replace) << 98 << false
            << QStringList{"98=FIVE 145.50000", "99=HIGH1 146.00000", "1=", "50="} << past
            << QVector<int>{2, 3, 0};
        QTest::newRow("at their Locations")
            << bands << false << int(A::Merge) << 0 << false
            << QStringList{"5=FIVE 145.50000", "2=TWO 146.50000"} << past << QVector<int>{2, 3, 0};
        // Enter as the dialog opens places every row it can: list order from channel 2,
        // the first free one (channel 1 is in use in a new document).
        QTest::newRow("as offered, Enter")
            << bands << false << int(A::Replace) << A::AsOffered << true << QStringList{"2=FIVE 145.50000",
                                                                                        "3=HIGH1 146.00000",
                                                                                        "4=HIGH2 433.50000",
                                                                                        "5=TWO 146.50000",
                                                                                        "1=",
                                                                                        "50=",
                                                                                        "100="}
            << past << QVector<int>{4, 1, 0};
        QTest::newRow("cancel, Escape")
            << bands << false << int(A::Cancel) << 40 << true << QStringList{} << past << QVector<int>{};
        QTest::newRow("no Location column")
            << QByteArray("Name,Frequency\nA,145.5\nB,12.5\nC,146.5\n") << false << int(A::Merge) << 3
            << false << QStringList{"3=A 145.50000", "4=C 146.50000"}
            << QStringLiteral("IDS_LIST_ONLY_IN_ORDER") << QVector<int>{2, 1, 0};
    }
    void importInListOrder()
    {
        QFETCH(QByteArray, list);
        QFETCH(bool, locked);
        QFETCH(int, button);
        QFETCH(int, from);
        QFETCH(bool, byKeys);
        QFETCH(QStringList, channels);
        QFETCH(QString, noteKey);
        QFETCH(QVector<int>, summary);
        AppFixture fx(
            AppStart().Setup(QStringLiteral("channel"), locked ? QStringLiteral("0") : QStringLiteral("1")));
        QVERIFY(fx.app);
        CVaroDoc& doc = fx.app->m_doc;
        const QString note = noteKey == QLatin1String("IDS_LIST_PAST_LAST")
                                 ? LangText("IDS_LIST_PAST_LAST").arg(2)
                                 : LangText(noteKey.toLatin1().constData());
        UseChannel(doc, 50, "OLD");  // channel 1 is in use in a new document
        UseChannel(doc, 100, "KEEP");
        doc.UpdateAllViews();
        const QByteArray before = ImageBytes(doc);
        const QString path = fx.folder.File("list.csv");
        QVERIFY(WriteFile(path, list));
        ScriptedFileChooser files(*fx.app, [&](bool) { return path; });

        ImportAsked asked;
        ModalWatch<ListImportDlg> ask([&](ListImportDlg* dlg) {
            AnswerImport(dlg, {ImportAnswer::Button(button), from, byKeys}, asked);
        });
        QString shownSummary;
        ModalWatch<ChannelListReportDlg> report([&](ChannelListReportDlg* dlg) {
            shownSummary = dlg->Summary();
            dlg->accept();
        });
        QVERIFY(ClickFileMenuItem(fx.app->MainFrame(), ID_FILE_IMPORT_CHANNELS));
        QTRY_VERIFY(asked.seen);
        QVERIFY(asked.tabbedToBox);
        QCOMPARE(asked.note, note);
        QCOMPARE(asked.atLocationsOffered, noteKey != QLatin1String("IDS_LIST_ONLY_IN_ORDER"));
        // A list with rows past the last channel opens in list order from the first
        // free channel, so Enter loses none of them to their Locations.
        const bool pastRows = noteKey == QLatin1String("IDS_LIST_PAST_LAST");
        QCOMPARE(asked.atLocationsChosen, asked.atLocationsOffered && !pastRows);
        QCOMPARE(asked.boxEnabled, !asked.atLocationsChosen);
        if (pastRows) QCOMPARE(asked.boxValue, 2);
        if (!summary.isEmpty()) QTRY_VERIFY(report.Seen());
        QVERIFY(fx.boxes.shown.isEmpty());

        // The channels named hold what the list gave them; every other byte is as it was.
        const QByteArray after = ImageBytes(doc);
        QByteArray expected = before;
        for (const QString& c : channels) {
            const int n = c.section(QLatin1Char('='), 0, 0).toInt();
            const QString value = c.section(QLatin1Char('='), 1);
            if (value.isEmpty()) {
                QVERIFY2(doc.Record(n).RxFreqEmpty(), qPrintable(c));
            } else {
                QCOMPARE(U8(NameOf(doc, n)), value.section(QLatin1Char(' '), 0, 0));
                QCOMPARE(U8(doc.Record(n).RxFreqText()), value.section(QLatin1Char(' '), 1));
            }
            const int name = int(ChannelNameBytes(doc.Image(), n) - doc.Image());
            expected.replace(n * RecordSize, RecordSize, after.mid(n * RecordSize, RecordSize));
            expected.replace(name, ChannelNameSize, after.mid(name, ChannelNameSize));
        }
        for (int n = 1; n <= ChannelCount; ++n)
            QVERIFY2(ChannelPiece(after, n) == ChannelPiece(expected, n), qPrintable(QString::number(n)));
        QVERIFY(after == expected);
        // The status line says how the import ended.
        const QString said = fx.app->MainFrame()->StatusMessage();
        QCOMPARE(said, LangText(summary.isEmpty() ? "IDS_IMPORT_CANCELLED" : "IDS_LIST_IMPORTED")
                           .arg(QStringLiteral("list.csv"), said.right(5)));

        if (summary.isEmpty()) {
            QVERIFY(!report.Seen());
            QVERIFY(!doc.IsModified());
            QVERIFY(!doc.CanUndo());
            return;
        }
        QVERIFY2(shownSummary.startsWith(
                     LangText("IDS_LIST_SUMMARY").arg(summary[0]).arg(summary[1]).arg(summary[2])),
                 qPrintable(shownSummary));
        // One step: Undo takes the whole import back.
        QVERIFY(doc.Undo());
        QCOMPARE(ImageBytes(doc), before);
    }

    // Save… in the report writes what Copy puts on the clipboard (UTF-8, LF) to the
    // file chosen; a name in the backup folder or a file that may not be written
    // shows the path and the reason, keeps the file as it was and the dialog open.
    void reportSavedAsText_data()
    {
        QTest::addColumn<QString>("where");  // "folder", "backups", "below backups", "read-only"
        QTest::newRow("saved") << QStringLiteral("folder");
        QTest::newRow("backup folder") << QStringLiteral("backups");
        QTest::newRow("below the backup folder") << QStringLiteral("below backups");
        QTest::newRow("read-only file and folder") << QStringLiteral("read-only");
    }
    void reportSavedAsText()
    {
        QFETCH(QString, where);
        QTemporaryDir dataHome;
        const QByteArray oldHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
        struct RestoreHome {
            QByteArray home;
            ~RestoreHome() { qputenv("XDG_DATA_HOME", home); }
        } restore{oldHome};
        AppFixture fx;
        QVERIFY(fx.app);
        const QString list = fx.folder.File("list.csv");
        // A Location in full-width digits is left out and named as written: a
        // report that is not ASCII.
        QVERIFY(WriteFile(
            list, "Location,Name,Frequency\r\n1,OK,145.5\r\n\xEF\xBC\x93,WIDE,145.6\r\n300,FAR,146\r\n"));

        QString folder = fx.folder.File("reports");
        if (where == QLatin1String("backups")) folder = U8(BackupFolder());
        if (where == QLatin1String("below backups")) folder = U8(BackupFolder()) + QStringLiteral("/reports");
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + QStringLiteral("/list.txt");
        const QByteArray old = "an older report\n";
        const bool fails = where != QLatin1String("folder");
        if (fails) QVERIFY(WriteFile(target, old));
        if (where == QLatin1String("read-only")) {
            QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner));
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        QString start;
        ScriptedFileChooser files(*fx.app, [&](bool save) { return save ? target : list; });

        ImportAsked asked;
        ModalWatch<ListImportDlg> ask(
            [&](ListImportDlg* dlg) { AnswerImport(dlg, {ImportAnswer::Merge}, asked); });
        QString copied;
        bool stayed = false, noted = false;
        ModalWatch<ChannelListReportDlg> report([&](ChannelListReportDlg* dlg) {
            QTest::mouseClick(dlg->CopyButton(), Qt::LeftButton);
            copied = QApplication::clipboard()->text();
            QTest::mouseClick(dlg->SaveButton(), Qt::LeftButton);
            start = files.LastStart();
            stayed = dlg->isVisible() && QApplication::activeModalWidget() == dlg;
            noted = dlg->SavedNote()->isVisible() &&
                    dlg->SavedNote()->text() == LangText("IDS_LIST_REPORT_SAVED").arg(target);
            dlg->accept();
        });
        QVERIFY(ClickFileMenuItem(fx.app->MainFrame(), ID_FILE_IMPORT_CHANNELS));
        QTRY_VERIFY(report.Seen());
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(start, list);  // the chooser starts beside the list
        QVERIFY(stayed);
        QVERIFY2(copied.startsWith(LangText("IDS_LIST_SUMMARY").arg(1).arg(2).arg(0) + QLatin1Char('\n')),
                 qPrintable(copied));
        QVERIFY(copied.contains(QStringLiteral("\uFF13")));
        QVERIFY(copied.endsWith(QLatin1Char('\n')) && !copied.contains(QLatin1Char('\r')));
        if (!fails) {
            QVERIFY(fx.boxes.shown.isEmpty());
            QVERIFY(noted);
            QCOMPARE(ReadFile(target), copied.toUtf8());
            return;
        }
        QVERIFY(!noted);
        QCOMPARE(ReadFile(target), old);
        QCOMPARE(fx.boxes.shown.size(), 1);
        QCOMPARE(fx.boxes.shown[0].caption, LangText("IDS_ERROR"));
        const QString error = fx.boxes.shown[0].text;
        if (where.endsWith(QLatin1String("backups"))) QCOMPARE(error, U8(BackupFolderRefusal(U8(target))));
        QVERIFY2(error.startsWith(target + QStringLiteral(": ")) && error.size() > target.size() + 2,
                 qPrintable(error));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("list.txt")});
    }

    // A list of many junk rows: the report shows the first 1000 rows of the reason and
    // a line saying how many more, through a view that makes only the rows it shows;
    // Save… writes every line.
    void aLargeReportShowsAThousandRowsOfAReasonAndSavesThemAll()
    {
        AppFixture fx;
        QVERIFY(fx.app);
        const QString list = fx.folder.File("junk.csv");
        QByteArray text = "Location,Name,Frequency\n1,A,145.5\n";
        for (int i = 0; i < 1500; ++i)
            text += "junk\n";
        QVERIFY(WriteFile(list, text));
        const QString target = fx.folder.File("junk.txt");
        ScriptedFileChooser files(*fx.app, [&](bool save) { return save ? target : list; });
        ImportAsked asked;
        ModalWatch<ListImportDlg> ask(
            [&](ListImportDlg* dlg) { AnswerImport(dlg, {ImportAnswer::Merge}, asked); });
        int rows = 0;
        bool uniform = false;
        QString last, copied;
        ModalWatch<ChannelListReportDlg> report([&](ChannelListReportDlg* dlg) {
            QAbstractItemModel* model = dlg->LinesView()->model();
            rows = model->rowCount();
            uniform = dlg->LinesView()->uniformItemSizes();
            last = model->index(rows - 1, 0).data().toString();
            QTest::mouseClick(dlg->CopyButton(), Qt::LeftButton);
            copied = QApplication::clipboard()->text();
            QTest::mouseClick(dlg->SaveButton(), Qt::LeftButton);
            dlg->accept();
        });
        QVERIFY(ClickFileMenuItem(fx.app->MainFrame(), ID_FILE_IMPORT_CHANNELS));
        QTRY_VERIFY(report.Seen());
        const QString reason = LangText("IDS_LIST_NO_LOCATION");
        QCOMPARE(rows, 1 + 1000 + 1);  // the count, the rows shown, how many more
        QVERIFY(uniform);
        QCOMPARE(last, LangText("IDS_LIST_MORE_MANY").arg(500).arg(reason));
        QCOMPARE(copied.count(QLatin1Char('\n')), 1 + 1 + 1500);  // the summary, the count, every row
        QVERIFY(copied.contains(QStringLiteral("Line 1502, Location \"junk\"")));
        QCOMPARE(ReadFile(target), copied.toUtf8());
    }

    // The desktop's dialog for the report: titled and filtered for text files, it
    // proposes the list's name with ".txt" beside it and adds ".txt" to a name typed
    // without a suffix.
    void reportSaveDialogOffersATextFileBesideTheList()
    {
        AppFixture fx;
        QVERIFY(fx.app);
        const QString list = fx.folder.File("club.csv");
        QVERIFY(WriteFile(list, "Location,Name,Frequency\r\n1,A,145.5\r\n2,B,12.5\r\n"));
        DesktopReportSave files(*fx.app, [&](bool) { return list; });
        ImportAsked asked;
        ModalWatch<ListImportDlg> ask(
            [&](ListImportDlg* dlg) { AnswerImport(dlg, {ImportAnswer::Merge}, asked); });
        QString title, proposed, copied;
        QStringList filters;
        ModalWatch<ChannelListReportDlg> report([&](ChannelListReportDlg* dlg) {
            QTest::mouseClick(dlg->CopyButton(), Qt::LeftButton);
            copied = QApplication::clipboard()->text();
            ModalWatch<QFileDialog> save([&](QFileDialog* files) {
                title = files->windowTitle();
                filters = files->nameFilters();
                proposed = files->selectedFiles().value(0);
                auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                if (!name) {
                    files->reject();
                    return;
                }
                QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(name, QStringLiteral("zz-report"));
                QTest::keyClick(name, Qt::Key_Return);
            });
            QTest::mouseClick(dlg->SaveButton(), Qt::LeftButton);
            dlg->accept();
        });
        QVERIFY(ClickFileMenuItem(fx.app->MainFrame(), ID_FILE_IMPORT_CHANNELS));
        QTRY_VERIFY(report.Seen());
        QCOMPARE(title, LangText("IDS_REPORT_SAVE_TITLE"));
        QCOMPARE(filters, (QStringList{LangText("IDS_REPORT_FILTER"), LangText("IDS_FILTER_ALL")}));
        QCOMPARE(proposed, fx.folder.File("club.txt"));
        QVERIFY(fx.boxes.shown.isEmpty());
        QCOMPARE(ReadFile(fx.folder.File("zz-report.txt")), copied.toUtf8());
    }

    void aFileThatIsNotAListChangesNothing()
    {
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
