// Acceptance from a new user's point of view: the real application object and
// main window, driven through menus, clicks and keys on the offscreen platform,
// with the virtual radio and the print switch run as child processes.
#include "app/MainFrame.h"
#include "app/VaroApp.h"
#include "app/VaroView.h"
#include "common/CommandIds.h"
#include "common/QtPrompts.h"
#include "common/Relabel.h"
#include "config/Lang.h"
#include "config/Profile.h"
#include "dialogs/PasswordDlg.h"
#include "dialogs/ProgressDlg.h"
#include "dialogs/TestModeDlg.h"
#include "document/VaroDoc.h"
#include "image/Codecs.h"
#include "image/MemoryImage.h"
#include "pages/CellEditors.h"
#include "pages/ChannelPage.h"
#include "pages/ChannelTable.h"
#include "pages/FmPage.h"
#include "pages/FmTable.h"
#include "pages/FunctionPage.h"
#include "pages/VfoPage.h"
#include "support/AppFixture.h"
#include "support/GridClicks.h"
#include "support/QtTestMain.h"
#include "support/ScriptedFileChooser.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using namespace varo;

namespace {

// A program folder of its own with copies of the build's language and help files.
class Folder : public ProgramFolder {
public:
    Folder() : ProgramFolder(QStringLiteral(VARO_BIN_DIR)) {}
};

// A menu command as the user picks it: the frame's action.
bool Pick(CVaroApp& app, int id)
{
    QAction* a = app.MainFrame()->Action(id);
    if (!a || !a->isEnabled()) return false;
    a->trigger();
    return true;
}

void ClickTab(CVaroApp& app, int tab)
{
    QTabBar* bar = app.View()->Tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
}

// The widget with the focus, once it is of class T (the editor a click opened).
template <class T>
T* Focused()
{
    T* w = nullptr;
    return QTest::qWaitFor([&w] { return (w = qobject_cast<T*>(QApplication::focusWidget())) != nullptr; },
                           2000)
               ? w
               : nullptr;
}

// Clicks into an edit, empties it with End and Backspace, types text.
void ClickAndRetype(QLineEdit* edit, const QString& text)
{
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(5, edit->height() / 2));
    QTest::keyClick(edit, Qt::Key_End);
    for (int i = edit->text().size(); i > 0; --i)
        QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Moves a drop-down list to another entry with the keyboard, as a user would.
void StepList(QComboBox* list)
{
    list->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(list, list->currentIndex() + 1 < list->count() ? Qt::Key_Down : Qt::Key_Up);
}

// What the four pages show of the values the user edits.
QStringList Shown(CVaroApp& app)
{
    CVaroView* view = app.View();
    QStringList s;
    ChannelTableModel* channels = view->ChannelPage()->Model();
    for (int c = 0; c < CChannelPage::ColumnCount; ++c)
        s << QStringLiteral("ch2.%1=%2").arg(c + 1).arg(channels->CellText(2, c));
    CFunctionPage* fn = view->FunctionPage();
    s << QStringLiteral("scan=") + fn->List(1028)->currentText()
      << QStringLiteral("rogerbeep=%1").arg(fn->Check(1030)->isChecked())
      << QStringLiteral("pttcode=") + fn->PttIdCodeEdit()->text();
    CVfoPage* vfo = view->VfoPage();
    s << QStringLiteral("vfo.rx=") + vfo->RxEdit(CVfoPage::F1)->text()
      << QStringLiteral("vfo.tx=") + vfo->TxEdit(CVfoPage::F1)->text()
      << QStringLiteral("vfo.step=") + vfo->List(CVfoPage::F1, CVfoPage::Step)->currentText();
    CFmPage* fm = view->FmPage();
    s << QStringLiteral("fm.freq=") + fm->FreqEdit()->text()
      << QStringLiteral("fm.mode=") + fm->WorkModeList()->currentText()
      << QStringLiteral("fm.ch1=") + fm->Model()->CellText(1);
    return s;
}

// The user presses OK in the progress dialog. A transfer that fails keeps the
// dialog open with its failure text; the watchdog closes it so the test ends.
void PressOk(CProgressDlg* dlg)
{
    QTimer::singleShot(60000, dlg, [dlg] { dlg->reject(); });
    QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
}

// The helpers below wait for each child process until it ends, never for a fixed
// time: on a loaded machine any such time can lapse while the child is still
// working, and the lapse failed the test. A child that hangs is ended by ctest's
// time-out of the whole test.

// The standard output of a tool that ends by itself; empty when it did not run.
QString ToolOutput(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// pdfinfo's page count, -1 when it fails.
int PdfPages(const QString& pdf)
{
    for (const QString& line : ToolOutput(QStringLiteral("pdfinfo"), {pdf}).split('\n'))
        if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
    return -1;
}

QString PdfText(const QString& pdf)
{
    return ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// Runs the installed program's print switch into a PDF file; its exit code, -1
// when it did not end normally. What it said on stderr goes into *said.
int PrintToPdf(const Folder& folder, const QString& pgm, const QString& pdf, QString* said = nullptr)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QX741_AUTO_ANSWER"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QX741_PATH),
            {QStringLiteral("--folder"), folder.Path(), QStringLiteral("/pt"), pgm, pdf});
    const bool ended = p.waitForFinished(-1);
    if (said) *said = QString::fromLocal8Bit(p.readAllStandardError());
    return ended && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Index just past the line of text holding all of needles in order, from `from`; -1 when none.
int FindRow(const QString& text, const QStringList& needles, int from)
{
    for (int at = from; at >= 0 && at < text.size();) {
        const int end = text.indexOf('\n', at);
        const QString line = text.mid(at, end < 0 ? -1 : end - at);
        int pos = 0;
        bool all = true;
        for (const QString& n : needles) {
            pos = line.indexOf(n, pos);
            if (pos < 0) {
                all = false;
                break;
            }
            pos += n.size();
        }
        if (all) return end < 0 ? text.size() : end + 1;
        at = end < 0 ? -1 : end + 1;
    }
    return -1;
}

}  // namespace

class AcceptanceTest : public QObject {
    Q_OBJECT
private slots:

    void editEveryPageSaveAndReopen()
    {
        AppFixture fx(AppFixture::Later{}, QStringLiteral(VARO_BIN_DIR));
        QVERIFY(fx.Start(AppStart().Active()));
        CVaroDoc& doc = fx.app->m_doc;
        CVaroView* view = fx.app->View();

        // Channel page: channel 2 (empty) gets a frequency, tones, low power and a name.
        ClickTab(*fx.app, 0);
        CChannelPage* ch = view->ChannelPage();
        ChannelTableModel* grid = ch->Model();
        QCOMPARE(grid->CellText(2, CChannelPage::ColRxFreq), QString());
        ClickChannelCell(ch->Table(), 2, CChannelPage::ColRxFreq);
        QLineEdit* freq = Focused<CCellFreqEdit>();
        QVERIFY(freq);
        QTest::keyClicks(freq, QStringLiteral("145.5"));
        QTest::keyClick(freq, Qt::Key_Return);
        QTRY_COMPARE(grid->CellText(2, CChannelPage::ColRxFreq), QStringLiteral("145.50000"));
        QCOMPARE(grid->CellText(2, CChannelPage::ColTxFreq), QStringLiteral("145.50000"));

        ClickChannelCell(ch->Table(), 2, CChannelPage::ColRxTone);
        QComboBox* tone = Focused<CCellToneCombo>();
        QVERIFY(tone);
        QTest::keyClick(tone, Qt::Key_End);  // the last entry: an inverted DCS code
        QTRY_VERIFY(!tone->isVisible());
        QCOMPARE(grid->CellText(2, CChannelPage::ColRxTone), tone->itemText(ToneCount - 1));

        ClickChannelCell(ch->Table(), 2, CChannelPage::ColTxTone);
        tone = Focused<CCellToneCombo>();
        QVERIFY(tone);
        QTest::keyClick(tone, Qt::Key_Down);  // off -> the first CTCSS tone
        QTRY_VERIFY(!tone->isVisible());
        QCOMPARE(grid->CellText(2, CChannelPage::ColTxTone), tone->itemText(1));

        const QString power = grid->CellText(2, CChannelPage::ColPower);
        ClickChannelCell(ch->Table(), 2, CChannelPage::ColPower);
        QComboBox* option = Focused<CCellComboBox>();
        QVERIFY(option);
        QTest::keyClick(option, option->currentIndex() == 1 ? Qt::Key_Up : Qt::Key_Down);
        QTRY_VERIFY(!option->isVisible());
        QVERIFY(grid->CellText(2, CChannelPage::ColPower) != power);

        ClickChannelCell(ch->Table(), 2, CChannelPage::ColName);
        QLineEdit* name = Focused<CCellNameEdit>();
        QVERIFY(name);
        QTest::keyClicks(name, QStringLiteral("call1"));
        QTest::keyClick(name, Qt::Key_Return);
        QTRY_COMPARE(grid->CellText(2, CChannelPage::ColName), QStringLiteral("CALL1"));

        // Function page: a list, a check box, the PTT ID code.
        ClickTab(*fx.app, 1);
        CFunctionPage* fn = view->FunctionPage();
        QTRY_VERIFY(fn->isVisible());
        const QString scan = fn->List(1028)->currentText();
        StepList(fn->List(1028));
        QVERIFY(fn->List(1028)->currentText() != scan);
        ClickAndRetype(fn->PttIdCodeEdit(), QStringLiteral("12A9"));
        QCheckBox* dual = fn->Check(1030);  // roger beep (dual watch is hidden)
        QVERIFY(dual);
        const bool wasChecked = dual->isChecked();
        QTest::mouseClick(dual, Qt::LeftButton, Qt::NoModifier, QPoint(5, dual->height() / 2));
        QCOMPARE(dual->isChecked(), !wasChecked);
        QCOMPARE(fn->PttIdCodeEdit()->text(), QStringLiteral("12A9"));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(PttIdCodeBytes(doc.Image())), 4),
                 QByteArray("\x01\x02\x0A\x09", 4));

        // VFO page: F1's receive frequency and step.
        ClickTab(*fx.app, 2);
        CVfoPage* vfo = view->VfoPage();
        QTRY_VERIFY(vfo->isVisible());
        ClickAndRetype(vfo->RxEdit(CVfoPage::F1), QStringLiteral("146.52"));
        QComboBox* step = vfo->List(CVfoPage::F1, CVfoPage::Step);
        const QString oldStep = step->currentText();
        QTest::mouseClick(step, Qt::LeftButton, Qt::NoModifier, QPoint(5, step->height() / 2));
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        StepList(step);
        QVERIFY(step->currentText() != oldStep);
        QCOMPARE(vfo->RxEdit(CVfoPage::F1)->text(), QStringLiteral("146.52000"));
        QCOMPARE(QString::fromStdString(doc.Record(0).RxFreqText()), QStringLiteral("146.52000"));

        // FM page: the frequency, the work mode and FM channel 1.
        ClickTab(*fx.app, 3);
        CFmPage* fm = view->FmPage();
        QTRY_VERIFY(fm->isVisible());
        ClickAndRetype(fm->FreqEdit(), QStringLiteral("98.1"));
        QTest::keyClick(fm->FreqEdit(), Qt::Key_Return);
        QCOMPARE(FmValue(doc.Image(), FmFrequencyBase, 1), 331);
        const QString mode = fm->WorkModeList()->currentText();
        StepList(fm->WorkModeList());
        QVERIFY(fm->WorkModeList()->currentText() != mode);
        ClickFmCell(fm->Table(), 1);
        QLineEdit* cell = Focused<CCellFreqEdit>();
        QVERIFY(cell);
        QCOMPARE(cell, static_cast<QLineEdit*>(fm->CellEdit()));
        QTest::keyClick(cell, Qt::Key_End);
        for (int i = cell->text().size(); i > 0; --i)
            QTest::keyClick(cell, Qt::Key_Backspace);
        QTest::keyClicks(cell, QStringLiteral("101.7"));
        QTest::keyClick(cell, Qt::Key_Return);
        QTRY_COMPARE(fm->Model()->CellText(1), QStringLiteral("101.7"));
        QVERIFY(doc.IsModified());
        QVERIFY2(fx.boxes.shown.isEmpty(), qPrintable(fx.boxes.CaptionedTexts().join('\n')));
        // What the pages stored: channel 2 at 145.50000 MHz without offset, the last
        // tone (an inverted DCS code) to receive, the first CTCSS tone to transmit.
        ChannelRecord rec = doc.Record(2);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(rec.Bytes()), 8),
                 QByteArray("\x00\x00\x55\x14\x00\x00\x00\x00", 8));
        QCOMPARE(rec.RxTone(), ToneCount - 1);
        QCOMPARE(rec.TxTone(), 1);
        QCOMPARE(rec.HighPower(), power == LangText("IDS_HIGH") ? 0 : 1);
        QCOMPARE(QString::fromStdString(DecodeNameChars(ChannelNameBytes(doc.Image(), 2), 8)),
                 QStringLiteral("CALL1"));
        QCOMPARE(doc.Record(0).StepIndex(), step->currentIndex());
        QCOMPARE(FmValue(doc.Image(), FmChannelBase, 1), 367);

        // File -> Save As, File -> New, File -> Open.
        const QStringList edited = Shown(*fx.app);
        const QString file = fx.folder.File("edited.pgm");
        QString dialogAnswer = file;
        int dialogs = 0;
        ScriptedFileChooser files(*fx.app, [&](bool) {
            ++dialogs;
            return dialogAnswer;
        });
        QVERIFY(Pick(*fx.app, ID_FILE_SAVE_AS));
        QCOMPARE(dialogs, 1);
        const QByteArray saved = ReadFile(file);
        QCOMPARE(saved.size(), 48 + ImageSize);
        QCOMPARE(saved.mid(48), ImageBytes(doc));
        QVERIFY(!doc.IsModified());

        QVERIFY(Pick(*fx.app, ID_FILE_NEW));
        QCOMPARE(fx.boxes.shown.size(), 1);  // the clear question, answered OK
        QCOMPARE(grid->CellText(2, CChannelPage::ColRxFreq), QString());
        QVERIFY(Shown(*fx.app) != edited);

        QVERIFY(Pick(*fx.app, ID_FILE_OPEN));
        QCOMPARE(dialogs, 2);
        QCOMPARE(fx.boxes.shown.size(), 1);
        QCOMPARE(ImageBytes(doc), saved.mid(48));
        QCOMPARE(Shown(*fx.app), edited);
        QVERIFY(!doc.IsModified());
    }

    void readAndWriteVirtualRadio()
    {
        AppFixture fx(AppFixture::Later{}, QStringLiteral(VARO_BIN_DIR));
        const QString memory = fx.folder.File("radio.bin");
        Sim sim;
        QVERIFY(sim.Start(
            {QStringLiteral("--load"), QStringLiteral(VARO_DEMO_FILE), QStringLiteral("--save"), memory}));
        QVERIFY(fx.Start(AppStart().Port(1, sim.Device()).Active()));
        CChannelPage* ch = fx.app->View()->ChannelPage();
        ChannelTableModel* grid = ch->Model();

        // Program -> Read: the progress dialog, its OK pressed by the user.
        {
            ModalWatch<CProgressDlg> watch(PressOk);
            QVERIFY(Pick(*fx.app, ID_PROGRAM_READDATA));
            QVERIFY(watch.Seen());
        }
        QVERIFY2(fx.boxes.shown.isEmpty(), qPrintable(fx.boxes.CaptionedTexts().join('\n')));
        // The offscreen platform does not give the focus back to the window a modal
        // dialog came from (a window manager does).
        fx.app->MainFrame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fx.app->MainFrame()));
        QCOMPARE(ImageBytes(fx.app->m_doc).left(0xF00),
                 ReadFile(QStringLiteral(VARO_DEMO_FILE)).mid(48, 0xF00));
        QCOMPARE(grid->CellText(1, CChannelPage::ColRxFreq), QStringLiteral("145.50000"));
        QCOMPARE(grid->CellText(1, CChannelPage::ColName), QStringLiteral("CALL"));
        QCOMPARE(grid->CellText(2, CChannelPage::ColTxFreq), QStringLiteral("145.40000"));
        QCOMPARE(grid->CellText(9, CChannelPage::ColName), QStringLiteral("DCS INV"));

        // Edit channel 2's receive frequency and channel 10 (empty) in the grid.
        ClickChannelCell(ch->Table(), 2, CChannelPage::ColRxFreq);
        QLineEdit* freq = Focused<CCellFreqEdit>();
        QVERIFY(freq);
        QTest::keyClicks(freq, QStringLiteral("146.1"));
        QTest::keyClick(freq, Qt::Key_Return);
        QTRY_COMPARE(grid->CellText(2, CChannelPage::ColRxFreq), QStringLiteral("146.10000"));
        // The repeater channel keeps its offset: transmit moves with receive.
        QCOMPARE(grid->CellText(2, CChannelPage::ColTxFreq), QStringLiteral("145.50000"));
        ClickChannelCell(ch->Table(), 10, CChannelPage::ColRxFreq);
        freq = Focused<CCellFreqEdit>();
        QVERIFY(freq);
        QTest::keyClicks(freq, QStringLiteral("439.0125"));
        QTest::keyClick(freq, Qt::Key_Return);
        QTRY_COMPARE(grid->CellText(10, CChannelPage::ColRxFreq), QStringLiteral("439.01250"));
        ClickChannelCell(ch->Table(), 10, CChannelPage::ColName);
        QLineEdit* name = Focused<CCellNameEdit>();
        QVERIFY(name);
        QTest::keyClicks(name, QStringLiteral("NEW"));
        QTest::keyClick(name, Qt::Key_Return);
        QTRY_COMPARE(grid->CellText(10, CChannelPage::ColName), QStringLiteral("NEW"));

        // Program -> Write.
        {
            ModalWatch<CProgressDlg> watch(PressOk);
            QVERIFY(Pick(*fx.app, ID_PROGRAM_WRITEDATA));
            QVERIFY(watch.Seen());
        }
        QVERIFY2(fx.boxes.shown.isEmpty(), qPrintable(fx.boxes.CaptionedTexts().join('\n')));
        QVERIFY(sim.Stop());
        const QByteArray radio = ReadFile(memory);
        QCOMPARE(radio.size(), ImageSize);
        QCOMPARE(radio.left(0xF00), ImageBytes(fx.app->m_doc).left(0xF00));
        // Channel 2: 146.10000 MHz, transmit 145.50000 = receive - 0.6 MHz as before.
        QCOMPARE(radio.mid(2 * 16, 8), QByteArray("\x00\x00\x61\x14\x00\x00\x06\x00", 8));
        QCOMPARE(radio.mid(10 * 16, 8), QByteArray("\x50\x12\x90\x43\x00\x00\x00\x00", 8));
        QCOMPARE(radio.mid(0x8F8 + 8 * 10, 3),
                 QByteArray(reinterpret_cast<const char*>(ChannelNameBytes(fx.app->m_doc.Image(), 10)), 3));
    }

    void printDemoAndSixtyChannels()
    {
        Folder folder;
        folder.WriteSettings();

        // The demo file: nine channels, one page.
        const QString demoPdf = folder.File("demo.pdf");
        QString said;
        QVERIFY2(PrintToPdf(folder, QStringLiteral(VARO_DEMO_FILE), demoPdf, &said) == 0, qPrintable(said));
        QCOMPARE(PdfPages(demoPdf), 1);
        const QString demo = PdfText(demoPdf);
        for (const QStringList& line : QList<QStringList>{
                 {"Squelch level : 5", "Scan mode : Time operated", "Dual watch : "},
                 {"Battery save : ", "Frequency mode : Channel mode", "PTT ID : Off"},
                 {"Work mode (channel A) : Channel mode", "Work mode (channel B) : Channel mode"},
                 {"TX time limit [s] : 90", "Dual watch TX : Channel B"},
                 {"VOX level : Off", "PTT ID code :"}})
            QVERIFY2(FindRow(demo, line, 0) >= 0, qPrintable(line.join(" | ") + "\n" + demo));
        int at = FindRow(demo, {"CH", "RX Frequency", "TX Frequency", "Name"}, 0);
        QVERIFY2(at >= 0, qPrintable(demo));
        for (const QStringList& row :
             QList<QStringList>{{"1", "145.50000", "88.5", "145.50000", "88.5", "High", "CALL"},
                                {"2", "146.00000", "100.0", "145.40000", "RPT-1"},
                                {"3", "146.52000", "SIMPLEX"},
                                {"4", "435.00000", "D053N", "440.00000", "UHF RPT"},
                                {"5", "446.00625", "PMR 1"},
                                {"6", "446.01875", "PMR 2"},
                                {"7", "152.00000", "RX ONLY"},
                                {"8", "162.45000", "127.3", "MARINE"},
                                {"9", "438.50000", "D074I", "DCS INV"}}) {
            at = FindRow(demo, row, at);
            QVERIFY2(at >= 0, qPrintable(row.join(" | ") + "\n" + demo));
        }

        // 60 channels in use, every second row (a new document has channel 1 in use,
        // which this overwrites): pages of 20, 30 and 10.
        const QString sixty = folder.File("sixty.pgm");
        {
            // Only the document is needed here: no window has to become active.
            Boxes boxes;
            auto app = StartApp(folder);
            QVERIFY(app);
            CVaroDoc& doc = app->m_doc;
            for (int k = 1; k <= 60; ++k) {
                ChannelRecord rec = doc.Record(2 * k - 1);
                rec.SetRxFreq(Frequency::Typed(
                                  QString::asprintf("%03d.%05d", 140 + k / 4, (k % 4) * 25000).toStdString())
                                  .OnGrid(doc.Limits()));
                rec.SetTxOffsetText("000.00000");
                rec.SetOffsetDirection(0);
                EncodeNameChars(QStringLiteral("K%1").arg(k, 2, 10, QLatin1Char('0')).toStdString(), 8,
                                ChannelNameBytes(doc.Image(), 2 * k - 1));
            }
            QVERIFY(doc.SaveFile(sixty.toStdString(), *std::make_unique<QtPrompts>()));
        }
        const QString sixtyPdf = folder.File("sixty.pdf");
        QVERIFY2(PrintToPdf(folder, sixty, sixtyPdf, &said) == 0, qPrintable(said));
        QCOMPARE(PdfPages(sixtyPdf), 3);
        const QString text = PdfText(sixtyPdf);
        const QStringList pages = text.split('\f');
        QVERIFY(pages.size() >= 3);
        QVERIFY(FindRow(pages[0], {"Squelch level : "}, 0) >= 0);
        QVERIFY(FindRow(pages[1], {"Squelch level : "}, 0) < 0);
        int k = 1;
        for (int p = 0; p < 3; ++p) {
            at = FindRow(pages[p], {"CH", "RX Frequency", "Name"}, 0);
            QVERIFY2(at >= 0, qPrintable(pages[p]));
            const int last = p == 0 ? 20 : p == 1 ? 50 : 60;
            for (; k <= last; ++k) {
                const QStringList row{QString::number(2 * k - 1),
                                      QString::asprintf("%03d.%05d", 140 + k / 4, (k % 4) * 25000),
                                      QStringLiteral("K%1").arg(k, 2, 10, QLatin1Char('0'))};
                at = FindRow(pages[p], row, at);
                QVERIFY2(at >= 0, qPrintable(QStringLiteral("page %1: ").arg(p + 1) + row.join(" | ") + "\n" +
                                             pages[p]));
            }
            QVERIFY(!pages[p].mid(at).contains(QStringLiteral("K")));  // nothing after the page's last row
        }
    }

    void serviceModeCalibration()
    {
        AppFixture fx(AppFixture::Later{}, QStringLiteral(VARO_BIN_DIR));
        // The radio: the demo with calibration values 100, 101, ... at positions 0, 1, ...
        QByteArray radioImage = ReadFile(QStringLiteral(VARO_DEMO_FILE)).mid(48);
        QCOMPARE(radioImage.size(), ImageSize);
        for (int p = 0; p < 8; ++p)
            radioImage[CalibrationAddress(p)] = char(100 + p);
        const QString load = fx.folder.File("radio-in.bin");
        QVERIFY(WriteFile(load, radioImage));
        const QString memory = fx.folder.File("radio-out.bin");
        Sim sim;
        QVERIFY(sim.Start({QStringLiteral("--load"), load, QStringLiteral("--save"), memory}));
        QVERIFY(fx.Start(AppStart().Port(1, sim.Device()).Active()));

        QStringList linesAfterRead;
        QString valueAfterSelect;
        QString valueAfterScroll;
        QStringList linesAfterScroll;
        bool reachedService = false;
        ModalWatch<CPasswordDlg> password([&](CPasswordDlg* gate) {
            auto* edit = qobject_cast<QLineEdit*>(FindCtrl(gate, CPasswordDlg::IdcPassword));
            auto* ok = qobject_cast<QPushButton*>(FindCtrl(gate, 1));
            if (!edit || !ok) {
                gate->reject();  // reachedService stays false
                return;
            }
            // The service dialog opens inside OK; it is driven from its own watch.
            auto service = std::make_shared<ModalWatch<CTestModeDlg>>([&](CTestModeDlg* dlg) {
                reachedService = true;
                auto* list = qobject_cast<QListWidget*>(FindCtrl(dlg, CTestModeDlg::IdcCalList));
                auto* scroll = qobject_cast<QScrollBar*>(FindCtrl(dlg, CTestModeDlg::IdcScroll));
                auto* value = qobject_cast<QLineEdit*>(FindCtrl(dlg, CTestModeDlg::IdcValue));
                auto* readCal = qobject_cast<QPushButton*>(FindCtrl(dlg, CTestModeDlg::IdcReadCal));
                auto* writeCal = qobject_cast<QPushButton*>(FindCtrl(dlg, CTestModeDlg::IdcWriteCal));
                if (list && scroll && value && readCal && writeCal) {
                    QTest::mouseClick(readCal, Qt::LeftButton);
                    for (int i = 0; i < list->count(); ++i)
                        linesAfterRead << list->item(i)->text();
                    // The user picks item 1 and moves its value one step up.
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                      list->visualItemRect(list->item(1)).center());
                    valueAfterSelect = value->text();
                    // One step right: a click on the bar's right arrow.
                    QTest::mouseClick(scroll, Qt::LeftButton, Qt::NoModifier,
                                      QPoint(scroll->width() - 4, scroll->height() / 2));
                    valueAfterScroll = value->text();
                    for (int i = 0; i < list->count(); ++i)
                        linesAfterScroll << list->item(i)->text();
                    QTest::mouseClick(writeCal, Qt::LeftButton);
                }
                dlg->reject();
            });
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::keyClicks(edit, QStringLiteral("QM3915"));
            QTest::mouseClick(ok, Qt::LeftButton);
            gate->reject();
        });
        QVERIFY(Pick(*fx.app, ID_PROGRAM_TESTMODE));
        QVERIFY(password.Seen());
        QVERIFY(reachedService);
        // Both exchanges end with their success notice, nothing else is shown.
        QCOMPARE(
            fx.boxes.CaptionedTexts(),
            (QStringList{LangText("IDS_PROMPT") + QStringLiteral(": ") + LangText("IDS_PROMPT_READSUCC"),
                         LangText("IDS_PROMPT") + QStringLiteral(": ") + LangText("IDS_PROMPT_WRITESUCC")}));
        QVERIFY(linesAfterRead.size() >= 8);
        for (int p = 0; p < 8; ++p)
            QVERIFY2(linesAfterRead[p].endsWith(QStringLiteral("-(%1)").arg(100 + p)),
                     qPrintable(linesAfterRead.join('\n')));
        QCOMPARE(valueAfterSelect, QStringLiteral("101"));
        QCOMPARE(valueAfterScroll, QStringLiteral("102"));
        QVERIFY2(linesAfterScroll.value(1).endsWith(QStringLiteral("-(102)")),
                 qPrintable(linesAfterScroll.join('\n')));
        QCOMPARE(CalibrationValue(fx.app->m_doc.Image(), 1), 102);
        QVERIFY(sim.Stop());
        const QByteArray radio = ReadFile(memory);
        QCOMPARE(radio.size(), ImageSize);
        QCOMPARE(int(uint8_t(radio[CalibrationAddress(0)])), 100);
        QCOMPARE(int(uint8_t(radio[CalibrationAddress(1)])), 102);
        QCOMPARE(int(uint8_t(radio[CalibrationAddress(2)])), 102);
        // The calibration write stored the one change; the rest of the radio is as it was.
        QByteArray expected = radioImage;
        expected[CalibrationAddress(1)] = char(102);
        QCOMPARE(radio, expected);
        // The band limits came from the radio's band bytes (136-174 and 400-480 MHz).
        QCOMPARE(QString::fromStdString(ProfileString("ModelInfo", "data0", "", 40, g_settingsPath)),
                 QStringLiteral("6013401700400048"));
        QCOMPARE(QString::fromStdString(ProfileString("ModelInfo", "showUMAX0", "", 40, g_settingsPath)),
                 QStringLiteral("480"));
    }
};

VARO_TEST_MAIN(AcceptanceTest)

#include "AcceptanceTest.moc"
