// Printing to PDF files: page counts, channel rows without gaps, the settings
// lines of page 1. Pages are read back with pdfinfo and pdftotext.
#include "app/PrintView.h"
#include "app/VaroView.h"
#include "common/Relabel.h"
#include "config/Lang.h"
#include "config/Profile.h"
#include "document/VaroDoc.h"
#include "image/Codecs.h"
#include "image/MemoryImage.h"
#include "pages/ChannelPage.h"
#include "pages/ChannelTable.h"
#include "pages/FmPage.h"
#include "pages/FunctionPage.h"
#include "support/QtTestMain.h"
#include "support/ScriptedPrompts.h"
#include "support/TestSettings.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>

using namespace varo;

namespace {

// Builds small channel documents, prints them to PDF through the program's own print code and
// checks the result by running the poppler command-line tools on the file. Setup writes settings
// and a language file into a temporary folder, which the program then uses as its own. A test then
// usually calls MakeDocument, prints, and compares page counts, page text or word positions with
// what the layout rules give. Positions are compared as differences between words, scaled by the
// table's own row height or column width, so they hold for whatever sizes the table has. The
// preview tests instead run the view's modal dialog and read it from a timer.
const char* const TestLanguageText =
    "[Face]\ndisp=Print test\n\n"
    "[String]\nIDS_YES=Yes\nIDS_NO=No\nIDS_OFF=Off\nIDS_PRINT_PAGE=Page %1 of %2\n\n"
    "[Resource]\n1025=Squelch\n1027=Scan mode\n1029=Dual watch\n1030=Roger tone\n"
    "1031=Key beep\n1032=Backlight\n1033=Battery save\n1034=Freq mode\n1036=PTT ID\n"
    "1038=FM radio\n1039=Voice\n1040=FM work mode\n1042=Work mode A\n1044=Work mode B\n"
    "1046=Voice choice\n1048=TX limit\n1050=Dual TX\n1052=ANI\n1053=Display F1\n"
    "1055=Display F2\n1057=Side tone\n1058=VOX level\n1060=PTT ID code\n\n"
    "[ScanType]\n0=Time\n1=Carrier\n2=Search\n\n"
    "[FreqMode]\n0=Frequency\n1=Channel\n\n"
    "[RadiogramWorkMode]\n0=Stay\n1=Return\n\n"
    "[PttId]\n0=Off\n1=Begin\n2=End\n3=Both\n\n";

// A frequency text for channel number i, unique per channel.
std::string FreqText(int i)
{
    // Whole part steps up after 40 channels, the fraction by 2500 per channel: 0 gives 140.00000,
    // 1 gives 140.02500, 39 gives 140.97500, 40 gives 141.00000, 110 gives 142.75000. The zero
    // padding keeps the texts equally long, so no text is contained in another. Texts repeat only
    // from i = 400 on, far above the 128 channels.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%03d.%05d", 140 + (i / 40) % 10, (i % 40) * 2500);
    return buf;
}

// Squeezes runs of blanks and tabs to one blank, because pdftotext -layout pads columns with a
// varying number of them. Line breaks stay, so a phrase is still found only within one line.
QString Collapse(QString s)
{
    return s.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
}

}  // namespace

// The fixture is one document and three pages over it, rebuilt by MakeDocument; only the temporary
// folder lasts for the whole run. Qt Test runs the private slots as tests, and a slot ending in
// _data feeds the rows to its namesake.
class PrintTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared before m_host, so that on destruction the pages go first and the document they were
    // built on goes last.
    std::unique_ptr<CVaroDoc> m_doc;
    std::unique_ptr<QWidget> m_host;
    // The three page pointers do not own anything. They are valid only until the next
    // MakeDocument, which replaces the host widget they were created under.
    CChannelPage* m_channels = nullptr;
    CFunctionPage* m_functions = nullptr;
    CFmPage* m_fm = nullptr;

    // A document whose channels at the given rows (1-128) are in use.
    void MakeDocument(const std::vector<int>& rows)
    {
        // The old pages refer to the old document, so they have to go before it is replaced in the
        // next line.
        m_host.reset();
        m_doc.reset(new CVaroDoc);
        bool noPrompt = true;
        ScriptedPrompts prompts;
        m_doc->OnNewDocument(prompts, noPrompt);
        // A record whose first four bytes are 0xFF counts as not in use, so this empties the rows
        // the new document may have filled. Row r starts at r * RecordSize, which leaves the first
        // RecordSize bytes of the image untouched.
        for (int r = 1; r <= ChannelCount; ++r)
            std::memset(m_doc->Image() + r * RecordSize, 0xFF, 4);
        // The frequency follows the position in the list, not the row number: {3, 7, 100} gives
        // rows 3, 7 and 100 the texts 140.00000, 140.02500 and 140.05000. Tests can therefore look
        // for FreqText(0), FreqText(1) and so on whichever rows they chose. Row numbers are not
        // range-checked here.
        for (std::size_t i = 0; i < rows.size(); ++i)
            m_doc->Record(rows[i]).SetRxFreq(Frequency::Typed(FreqText(int(i))).OnGrid(m_doc->Limits()));
        m_host.reset(new QWidget);
        m_channels = new CChannelPage(*m_doc, m_host.get());
        m_functions = new CFunctionPage(*m_doc, m_host.get());
        m_fm = new CFmPage(*m_doc, m_host.get());
        // Reloading comes last, after the records are written, so that the pages show the channels
        // just set. A test that changes the image later has to reload again.
        m_channels->ReloadFromDocument();
        m_functions->ReloadFromDocument();
        m_fm->ReloadFromDocument();
    }

    // Prints the fixture's pages to a PDF in the temporary folder and returns its path. With from
    // and to both 0 the whole printout is made. A failed print only logs a warning and the path is
    // returned all the same, so the failure shows up in the caller's checks; a test of the error
    // itself calls PrintToPrinter directly.
    QString PrintPdf(const QString& name, const QString& fileName = QString(), int from = 0, int to = 0)
    {
        QString path = m_dir->filePath(name);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        QString error;
        PrintSources src{m_channels, m_functions, m_fm, fileName};
        if (!PrintToPrinter(printer, src, from, to, &error)) qWarning("print failed: %s", qPrintable(error));
        return path;
    }

    // Takes the number from the "Pages:" line of pdfinfo. If the tool cannot be started, runs over
    // 20 seconds or rejects the file, nothing matches and the result is -1, which no expected
    // count equals.
    static int PageCount(const QString& pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {pdf});
        p.waitForFinished(20000);
        QRegularExpression re(QStringLiteral("Pages:\\s+(\\d+)"));
        auto m = re.match(QString::fromUtf8(p.readAllStandardOutput()));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    // Text of one page (0 = all), -layout keeps the columns on their lines.
    static QString PageText(const QString& pdf, int page = 0)
    {
        QStringList args{QStringLiteral("-layout")};
        if (page > 0)
            args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                 << QString::number(page);
        // The final "-" sends the text to standard output; without it pdftotext would write a text
        // file beside the PDF and the result here would be empty.
        args << pdf << QStringLiteral("-");
        QProcess p;
        p.start(QStringLiteral("pdftotext"), args);
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // The top y of every word equal to one of texts, from pdftotext -bbox.
    static QMap<QString, double> WordTops(const QString& pdf, const QStringList& texts, int page = 1)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                 QString::number(page), pdf, QStringLiteral("-")});
        p.waitForFinished(20000);
        QString html = QString::fromUtf8(p.readAllStandardOutput());
        QMap<QString, double> tops;
        // Captures only yMin and the word itself. The values are in points and grow downwards from
        // the top of the page, so a lower line has the larger number.
        QRegularExpression re(QStringLiteral("<word xMin=\"[^\"]+\" yMin=\"([^\"]+)\"[^>]*>([^<]*)</word>"));
        for (auto it = re.globalMatch(html); it.hasNext();) {
            auto m = it.next();
            QString word = m.captured(2);
            // The date line's first word stands for the top of the page's drawing.
            if (QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$")).match(word).hasMatch())
                word = QStringLiteral("date");
            // Only the first occurrence of a word is kept, and a word that is not on the page has
            // no entry. The date comes in addition to the words asked for, so callers that check
            // the size of the map remove "date" first.
            if ((texts.contains(word) || word == QLatin1String("date")) && !tops.contains(word))
                tops[word] = m.captured(1).toDouble();
        }
        return tops;
    }

    // The box is in points with y growing downwards, so top() is the upper edge of the word and
    // right() its end on the line.
    struct Word {
        QString text;
        QRectF box;
    };
    // The words of one page in reading order, with their boxes (pdftotext -bbox).
    static QList<Word> Words(const QString& pdf, int page)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                 QString::number(page), pdf, QStringLiteral("-")});
        p.waitForFinished(20000);
        QList<Word> words;
        // Unlike WordTops this captures all four edges and keeps repeated words, which is needed
        // to rebuild a whole line. If the tool gives no output the list is empty, so callers check
        // that before they use the first word.
        QRegularExpression re(QStringLiteral(
            "<word xMin=\"([^\"]+)\" yMin=\"([^\"]+)\" xMax=\"([^\"]+)\" yMax=\"([^\"]+)\">([^<]*)</word>"));
        for (auto it = re.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
            auto m = it.next();
            words.push_back(
                {m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                       QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
        }
        return words;
    }

private slots:
    // Qt Test calls this once before the other slots. The folder is filled with settings first and
    // only then made the program folder, so the program code finds its files from the first
    // document on.
    void initTestCase()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        // VARO_KEEP_PRINTS=1 keeps the PDF files for a look.
        if (qEnvironmentVariableIsSet("VARO_KEEP_PRINTS")) {
            m_dir->setAutoRemove(false);
            qInfo("printouts in %s", qPrintable(m_dir->path()));
        }
        std::string folder = m_dir->path().toStdString();
        TestSettings::Shipped().WriteTo(folder);
        SetProgramFolder(folder);
        g_languagePath = folder + "/test.lang";
        // The numbers under [Resource] are control IDs; the same numbers serve in FindCtrl, as
        // with 1031 for "Key beep". The stream is a temporary that closes at the end of this
        // statement, so the file is complete before a test reads it.
        std::ofstream(g_languagePath) << TestLanguageText;
    }

    // The rows sit on both sides of the page limits: page 1 takes 20 channels, page 2 the next 30
    // (up to 50), pages 3 and 4 together 60 (up to 110), and page 5 the rest up to 128. An empty
    // document still prints one page, since page 1 also carries the settings.
    void pageCounts_data()
    {
        QTest::addColumn<int>("inUse");
        QTest::addColumn<int>("pages");
        QTest::newRow("none") << 0 << 1;
        QTest::newRow("20") << 20 << 1;
        QTest::newRow("21") << 21 << 2;
        QTest::newRow("50") << 50 << 2;
        QTest::newRow("51") << 51 << 3;
        QTest::newRow("110") << 110 << 4;
        QTest::newRow("111") << 111 << 5;
        QTest::newRow("128") << 128 << 5;
    }
    void pageCounts()
    {
        QFETCH(int, inUse);
        QFETCH(int, pages);
        std::vector<int> rows;
        for (int r = 1; r <= inUse; ++r)
            rows.push_back(r);
        MakeDocument(rows);
        // Three results have to agree: the channels counted on the page, the page count calculated
        // from that number, and the pages really in the PDF. A mistake in only one of them shows
        // which step is wrong.
        QCOMPARE(CountChannelsInUse(*m_channels), inUse);
        QCOMPARE(PrintPageCount(inUse), pages);
        QString pdf = PrintPdf(QStringLiteral("count%1.pdf").arg(inUse));
        QCOMPARE(PageCount(pdf), pages);
    }

    // Uses 111 channels, the smallest number that fills five pages. Rows are used from 1 without
    // gaps, so FreqText(i) is channel i + 1.
    void channelsGoToTheirPages()
    {
        std::vector<int> rows;
        for (int r = 1; r <= 111; ++r)
            rows.push_back(r);
        MakeDocument(rows);
        QString pdf = PrintPdf(QStringLiteral("pages.pdf"));
        QCOMPARE(PageCount(pdf), 5);
        QString p1 = PageText(pdf, 1), p2 = PageText(pdf, 2), p5 = PageText(pdf, 5);
        QVERIFY(p1.contains(QString::fromStdString(FreqText(19))));  // channel 20
        // Both sides of a page limit are checked: channel 20 on page 1 and channel 21 not on it. A
        // channel printed twice would pass if only its presence were tested.
        QVERIFY(!p1.contains(QString::fromStdString(FreqText(20))));
        QVERIFY(p2.contains(QString::fromStdString(FreqText(20))));  // channel 21
        QVERIFY(p2.contains(QString::fromStdString(FreqText(49))));  // channel 50
        // FreqText(50) is channel 51, the first one of page 3.
        QVERIFY(!p2.contains(QString::fromStdString(FreqText(50))));
        // Page 5 holds exactly the 111th channel.
        QVERIFY(p5.contains(QString::fromStdString(FreqText(110))));
        // Channel 110 must be the last one on page 4 and must not be repeated here.
        QVERIFY(!p5.contains(QString::fromStdString(FreqText(109))));
        // Every page starts with the date line, weekday in English.
        QRegularExpression date(QStringLiteral(
            "\\d{4}-\\d{2}-\\d{2} (Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday) \\d{2}:\\d{2}"));
        for (int p = 1; p <= 5; ++p)
            QVERIFY2(date.match(PageText(pdf, p)).hasMatch(), qPrintable(QString::number(p)));
    }

    // The smallest printout that needs a second page: channel 21 goes there alone, and channel 20
    // stays behind on page 1.
    void twentyOneChannelsPutTheLastOnPageTwo()
    {
        std::vector<int> rows;
        for (int r = 1; r <= 21; ++r)
            rows.push_back(r);
        MakeDocument(rows);
        QString pdf = PrintPdf(QStringLiteral("21.pdf"));
        QCOMPARE(PageCount(pdf), 2);
        QString p2 = PageText(pdf, 2);
        QVERIFY(p2.contains(QString::fromStdString(FreqText(20))));
        QVERIFY(!p2.contains(QString::fromStdString(FreqText(19))));
    }

    void channelsInUsePrintWithoutGaps()
    {
        QStringList texts;
        for (int i = 0; i < 3; ++i)
            texts << QString::fromStdString(FreqText(i));
        // The row pitch of three neighbouring channels ...
        MakeDocument({1, 2, 3});
        auto near = WordTops(PrintPdf(QStringLiteral("near.pdf")), texts);
        // Without the date, the size check that follows proves that all three frequencies were
        // found.
        near.remove(QStringLiteral("date"));
        QCOMPARE(near.size(), 3);
        double pitch = near[texts[1]] - near[texts[0]];
        // Rules out frequencies printed on top of each other; with a pitch of 0 the comparison
        // below would accept the same mistake in the second printout.
        QVERIFY(pitch > 0);
        // ... is the pitch of channels at rows 3, 7 and 100: empty rows leave no gap.
        MakeDocument({3, 7, 100});
        QString pdf = PrintPdf(QStringLiteral("gaps.pdf"));
        QCOMPARE(PageCount(pdf), 1);
        auto tops = WordTops(pdf, texts);
        tops.remove(QStringLiteral("date"));
        QCOMPARE(tops.size(), 3);
        // The first used channel starts at the same height whether it is row 1 or row 3, so empty
        // rows ahead of it take no space either.
        QCOMPARE(tops[texts[0]], near[texts[0]]);
        double d1 = tops[texts[1]] - tops[texts[0]];
        double d2 = tops[texts[2]] - tops[texts[1]];
        // Half a point absorbs the rounding of word positions to device pixels. An empty row left
        // between two channels would add at least a whole pitch.
        QVERIFY2(qAbs(d1 - pitch) < 0.5 && qAbs(d2 - pitch) < 0.5,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(pitch).arg(d1).arg(d2)));
    }

    // The printout shows the columns as the table does: those hidden are left out,
    // the others in the order the headings were moved to.
    void printFollowsTheColumnsShown()
    {
        MakeDocument({1});
        // The name goes straight into the document's image, past the pages, so the channel page
        // has to be reloaded before it can print it.
        EncodeNameChars("ZULU", ChannelNameSize, ChannelNameBytes(m_doc->Image(), 1));
        m_channels->ReloadFromDocument();
        const QString freq = QString::fromStdString(FreqText(0));
        const QString power = m_channels->Model()->CellText(1, CChannelPage::ColPower);
        // Finds the printed line of channel 1 by its frequency. If there is none the result is
        // empty, and the checks on the positions in it then fail.
        const auto rowOf = [&](const QString& text) {
            for (const QString& line : text.split(QLatin1Char('\n')))
                if (line.contains(freq)) return line;
            return QString();
        };
        QString row = rowOf(PageText(PrintPdf(QStringLiteral("all.pdf")), 1));
        QVERIFY2(row.contains(QStringLiteral("ZULU")), qPrintable(row));
        // A missing power text fails here as well, because indexOf gives -1 and no position is
        // less than that.
        QVERIFY2(row.indexOf(freq) < row.indexOf(power), qPrintable(row));
        ChannelTable* table = m_channels->Table();
        table->SetColumnChosen(CChannelPage::ColName, false);
        // Moves the power column to the front and leaves the others in their usual order. The
        // hidden name column stays in the list too: order and visibility are set separately.
        std::vector<int> order = {CChannelPage::ColPower};
        for (int c = 0; c < CChannelPage::ColumnCount; ++c)
            if (c != CChannelPage::ColPower) order.push_back(c);
        table->SetColumnOrder(order);
        // Measured while the name column is hidden, so that showing it again must add exactly its
        // own width.
        const int width = table->TotalColumnWidth();
        row = rowOf(PageText(PrintPdf(QStringLiteral("chosen.pdf")), 1));
        QVERIFY2(!row.contains(QStringLiteral("ZULU")), qPrintable(row));
        // The test for >= 0 is needed here: a missing power text would give -1, which is less than
        // any position of the frequency.
        QVERIFY2(row.indexOf(power) >= 0 && row.indexOf(power) < row.indexOf(freq), qPrintable(row));
        table->SetColumnChosen(CChannelPage::ColName, true);
        QCOMPARE(table->TotalColumnWidth(), width + m_channels->Model()->ColumnWidth(CChannelPage::ColName));
        // The columns as they were, for the printouts that follow (view.ini keeps them).
        m_channels->RestoreColumns();
        QCOMPARE(table->ColumnOrder().front(), int(CChannelPage::ColRxFreq));
    }

    // The first row sits F - 20 + h below the heading's top on pages 2 and 3, F + h
    // on page 4 and F on page 5 (where it is not moved down first).
    void firstRowOffsetsOfTheLaterPages()
    {
        std::vector<int> rows;
        for (int r = 1; r <= 111; ++r)
            rows.push_back(r);
        MakeDocument(rows);
        QString pdf = PrintPdf(QStringLiteral("offsets.pdf"));
        auto word = [](int i) { return QString::fromStdString(FreqText(i)); };
        // FreqText(20), FreqText(80) and FreqText(110) are the first channels of pages 2, 4 and 5.
        // The second row of page 2 is fetched as well, to measure the row pitch.
        auto p2 = WordTops(pdf, {word(20), word(21)}, 2);
        auto p4 = WordTops(pdf, {word(80)}, 4);
        auto p5 = WordTops(pdf, {word(110)}, 5);
        QVERIFY(p2.contains("date") && p2.contains(word(20)) && p2.contains(word(21)));
        QVERIFY(p4.contains("date") && p4.contains(word(80)));
        QVERIFY(p5.contains("date") && p5.contains(word(110)));
        const ChannelTable* grid = m_channels->Table();
        // Two neighbouring rows are one row height apart, so their distance in points divided by
        // that height gives the scale of the paper.
        double unit = (p2[word(21)] - p2[word(20)]) / grid->ChannelRowHeight();  // points per unit
        double off2 = p2[word(20)] - p2["date"];
        double off4 = p4[word(80)] - p4["date"];
        double off5 = p5[word(110)] - p5["date"];
        // Taking the difference of two offsets cancels F and the place of the date: (F + h) - (F -
        // 20 + h) leaves 20 units.
        QVERIFY2(qAbs((off4 - off2) - 20 * unit) < 0.3,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(off2).arg(off4).arg(unit)));
        // Here F - (F - 20 + h) leaves 20 - h units. With a row height of 18 that would be 2
        // units, and with one above 20 it is negative.
        QVERIFY2(qAbs((off5 - off2) - (20 - grid->ChannelRowHeight()) * unit) < 0.3,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(off2).arg(off5).arg(unit)));
        // Page 1 puts the eight settings lines (one row height each) before the table.
        auto p1 = WordTops(pdf, {word(0)}, 1);
        QVERIFY(p1.contains("date") && p1.contains(word(0)));
        double off1 = p1[word(0)] - p1["date"];
        // Apart from the settings lines, page 1 follows the same rule as page 2, so the two
        // offsets differ by exactly 8 row heights.
        QVERIFY2(qAbs((off1 - off2) - 8 * grid->ChannelRowHeight() * unit) < 0.3,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(off1).arg(off2).arg(unit)));
    }

    void settingsLinesOfPageOne()
    {
        MakeDocument({1});
        auto* beep = qobject_cast<QAbstractButton*>(FindCtrl(m_functions, 1031));
        auto* dual = qobject_cast<QAbstractButton*>(FindCtrl(m_functions, 1029));
        QVERIFY(beep && dual);
        // Both buttons are set on the page after loading, one on and one off, so that Yes and No
        // are each seen in the printout whatever the defaults are.
        beep->setChecked(true);
        dual->setChecked(false);
        QString pdf = PrintPdf(QStringLiteral("settings.pdf"));
        // Entries stand in columns with varying space between them, so the blanks are squeezed
        // before phrases such as "Key beep : Yes" are looked for.
        QString text = Collapse(PageText(pdf, 1));
        QVERIFY2(text.contains(QStringLiteral("Key beep : Yes")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Dual watch : No")), qPrintable(text));
        // A list entry: its label's text, " : ", the list's shown entry.
        auto* scan = qobject_cast<QComboBox*>(FindCtrl(m_functions, 1028));
        // Label and list are neighbours by ID: 1027 holds the text "Scan mode", 1028 the list with
        // the entry shown.
        QVERIFY(scan);
        QVERIFY2(text.contains(QStringLiteral("Scan mode : ") + scan->currentText()), qPrintable(text));
        // Line 4, column 3 is the FM radio page's work mode.
        auto* fmMode = qobject_cast<QComboBox*>(FindCtrl(m_fm, 1041));
        QVERIFY(fmMode);
        QVERIFY2(text.contains(QStringLiteral("FM work mode : ") + fmMode->currentText()), qPrintable(text));
        // The eight lines in their order, three entries each where given.
        int squelch = text.indexOf(QStringLiteral("Squelch :"));
        int roger = text.indexOf(QStringLiteral("Roger tone :"));
        int battery = text.indexOf(QStringLiteral("Battery save :"));
        int fmRadio = text.indexOf(QStringLiteral("FM radio :"));
        int workA = text.indexOf(QStringLiteral("Work mode A :"));
        int txLimit = text.indexOf(QStringLiteral("TX limit :"));
        int f1 = text.indexOf(QStringLiteral("Display F1 :"));
        int vox = text.indexOf(QStringLiteral("VOX level :"));
        // One entry from each of the eight lines, in order. Only the first needs the test for >=
        // 0: a later one that is missing gives -1 and breaks the chain of comparisons.
        QVERIFY(squelch >= 0 && squelch < roger && roger < battery && battery < fmRadio && fmRadio < workA &&
                workA < txLimit && txLimit < f1 && f1 < vox);
        QVERIFY(text.contains(QStringLiteral("PTT ID code :")));
        // The channel table follows the settings.
        QVERIFY(text.indexOf(QString::fromStdString(FreqText(0))) > vox);
    }

    // The mapping: W = the grid's total column width + 8 cx logical units across the
    // printable width, the same scale downwards (page height = W x paper height /
    // paper width), x = 0 one left margin (4 cx) inside the page, the settings one F
    // below the date, the page font 11 units high in a serif face.
    void logicalUnitsMapOntoThePaper()
    {
        MakeDocument({1});
        QString path = m_dir->filePath(QStringLiteral("mapping.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        // The printable area in points, the unit pdftotext reports, so that the expected positions
        // can be worked out from the page layout alone.
        QRectF paint = printer.pageLayout().paintRect(QPageLayout::Point);
        QFont measure;
        measure.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                             QStringLiteral("Tinos"), QStringLiteral("serif")});
        measure.setPixelSize(9);
        // The average width of the 52 letters, measured on the printer and cut to a whole number
        // by the integer division. It has to be rounded the same way as in the print code, because
        // 8 cx goes into the width that sets the scale.
        int cx =
            QFontMetrics(measure, &printer)
                .horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")) /
            52;
        QVERIFY(cx > 0);
        QString error;
        QVERIFY2(PrintToPrinter(printer, {m_channels, m_functions, m_fm}, 0, 0, &error), qPrintable(error));

        const ChannelTable* grid = m_channels->Table();
        const double W = grid->TotalColumnWidth() + 8 * cx;
        // All expected distances below are logical units times this factor. Since it depends on
        // the total column width, wider columns make the whole page smaller.
        const double scale = paint.width() / W;  // points per logical unit
        QProcess p;
        p.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                 QStringLiteral("1"), path, QStringLiteral("-")});
        p.waitForFinished(20000);
        QString html = QString::fromUtf8(p.readAllStandardOutput());
        QMap<QString, QRectF> boxes;
        QRegularExpression re(QStringLiteral(
            "<word xMin=\"([^\"]+)\" yMin=\"([^\"]+)\" xMax=\"([^\"]+)\" yMax=\"([^\"]+)\">([^<]*)</word>"));
        for (auto it = re.globalMatch(html); it.hasNext();) {
            auto m = it.next();
            QString word = m.captured(5);
            if (QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$")).match(word).hasMatch())
                word = QStringLiteral("date");
            // Keeps the first box of a word, because words such as "Scan" could come again further
            // down the page.
            if (!boxes.contains(word))
                boxes[word] = QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                     QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
        }
        for (const char* w : {"date", "Squelch", "Scan", "Roger"})
            QVERIFY2(boxes.contains(w), w);
        // Allows 0.4% of the expected value plus 0.05 point: for 100 points that is 0.45. The
        // fixed part keeps small distances from failing on rounding.
        auto near = [](double got, double want) { return qAbs(got - want) <= 0.004 * qAbs(want) + 0.05; };
        auto say = [](double got, double want) {
            return qPrintable(QStringLiteral("got %1, want %2").arg(got).arg(want));
        };
        // Columns 200 units apart, lines h apart, the settings F below the date.
        double across = boxes["Scan"].left() - boxes["Squelch"].left();
        QVERIFY2(near(across, 200 * scale), say(across, 200 * scale));
        double down = boxes["Roger"].top() - boxes["Squelch"].top();
        QVERIFY2(near(down, grid->ChannelRowHeight() * scale), say(down, grid->ChannelRowHeight() * scale));
        double header = boxes["Squelch"].top() - boxes["date"].top();
        QVERIFY2(near(header, grid->HeadingHeight() * scale), say(header, grid->HeadingHeight() * scale));
        // The date starts at x = 0, which lies 4 cx inside the printable area; the other 4 cx of
        // the width are left over at the right.
        double left = boxes["date"].left();
        QVERIFY2(near(left, paint.left() + 4 * cx * scale), say(left, paint.left() + 4 * cx * scale));
        // The text box of an 11-unit font (ascent + descent, a little above the em).
        double em = boxes["Squelch"].height() / scale;
        // Dividing by the scale turns the box height back into units. It has to lie between 11 and
        // 13.75.
        QVERIFY2(em > 11 && em < 11 * 1.25, qPrintable(QString::number(em)));

        QProcess fonts;
        fonts.start(QStringLiteral("pdffonts"), {path});
        // The font check is skipped if pdffonts cannot be run. Any of the three serif faces will
        // do, as it depends on the machine which one is installed; font names inside a PDF have no
        // blanks.
        if (fonts.waitForFinished(20000)) {
            QString list = QString::fromUtf8(fonts.readAllStandardOutput());
            QVERIFY2(list.contains(QStringLiteral("TimesNewRoman")) ||
                         list.contains(QStringLiteral("LiberationSerif")) ||
                         list.contains(QStringLiteral("Tinos")),
                     qPrintable(list));
        }
    }

    // The preview and the print-without-dialog path of the view, with its own pages.
    void previewAndDirectPrintOfTheView()
    {
        // Starts without channels and writes the 21 records directly. The fixture's own pages are
        // not reloaded and so do not show them; the view below makes its pages from the document
        // and does.
        MakeDocument({});
        for (int r = 1; r <= 21; ++r)
            m_doc->Record(r).SetRxFreq(Frequency::Typed(FreqText(r - 1)).OnGrid(m_doc->Limits()));
        m_doc->SetPathName(m_dir->filePath(QStringLiteral("club.pgm")).toStdString());
        CVaroView view(*m_doc);
        view.OnInitialUpdate();
        QString pdf = m_dir->filePath(QStringLiteral("direct.pdf"));
        QString error;
        // A destination ending in .pdf is written as a file; 21 channels need two pages.
        QVERIFY2(PrintDocumentDirect(view, pdf, &error), qPrintable(error));
        QCOMPARE(PageCount(pdf), 2);
        // The document's file name, without its folder, on every page.
        for (int p = 1; p <= 2; ++p) {
            const QString text = Collapse(PageText(pdf, p));
            // The blank ahead of the name shows that no folder is joined to it, and the page
            // number has to match the page it is printed on.
            QVERIFY2(text.contains(QStringLiteral(" club.pgm Page %1 of 2").arg(p)), qPrintable(text));
            QVERIFY2(!text.contains(m_dir->path()), qPrintable(text));
        }
        // A name without the .pdf ending is looked up as a printer. An unknown one has to fail
        // with its name in the message, not fall back to another printer.
        QVERIFY(!PrintDocumentDirect(view, QStringLiteral("no-such-printer-here"), &error));
        QVERIFY2(error.contains(QStringLiteral("no-such-printer-here")), qPrintable(error));

        // Stays at -1 if the preview never opens or has no preview widget, so the comparison at
        // the end fails.
        int previewPages = -1;
        QTimer poll;  // waits for the modal preview, reads it and closes it
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dlg = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (!dlg) return;
            // Stopped before the dialog is touched, so that it is read only once even if events
            // are handled meanwhile.
            poll.stop();
            if (auto* w = dlg->findChild<QPrintPreviewWidget*>()) {
                // Has the pages generated now; the count is only reliable after that.
                w->updatePreview();
                previewPages = w->pageCount();
            }
            // Ends the dialog's own event loop, which lets OnFilePrintPreview return to the test.
            dlg->reject();
        });
        // Has to start before the preview is opened, because that call blocks until the dialog is
        // closed and only timer events get through to it.
        poll.start();
        OnFilePrintPreview(view);
        QCOMPARE(previewPages, 2);
    }

    // Each page's date line carries, right of the date, the file name and "Page N of M"
    // (M the whole printout's page count, also when a range is printed); a name too
    // long for the line is shortened in the middle and keeps clear of the date.
    void everyPageNamesTheFileAndItsNumber_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("shownName");  // "" = shortened: begins and ends as fileName
        QTest::newRow("all pages") << QStringLiteral("fleet-2027.pgm") << 0 << 0
                                   << QStringLiteral("fleet-2027.pgm");
        QTest::newRow("pages 2-3") << QStringLiteral("fleet-2027.pgm") << 2 << 3
                                   << QStringLiteral("fleet-2027.pgm");
        // 304 characters, far more than fit on the line. The two different halves make it visible
        // that both the beginning and the end are kept.
        QTest::newRow("long name") << QString(150, QLatin1Char('a')) + QString(150, QLatin1Char('b')) +
                                          QStringLiteral(".pgm")
                                   << 4 << 5 << QString();
    }
    void everyPageNamesTheFileAndItsNumber()
    {
        QFETCH(QString, fileName);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, shownName);
        std::vector<int> rows;
        for (int r = 1; r <= 111; ++r)
            rows.push_back(r);
        MakeDocument(rows);
        QString pdf = PrintPdf(QStringLiteral("named.pdf"), fileName, from, to);
        // The range 0 to 0 stands for pages 1 to 5, as 111 channels fill five pages.
        const int first = from ? from : 1, last = to ? to : 5;
        QCOMPARE(PageCount(pdf), last - first + 1);
        QPrinter printer(QPrinter::HighResolution);
        const QRectF paint = printer.pageLayout().paintRect(QPageLayout::Point);
        for (int p = first; p <= last; ++p) {
            // The PDF numbers its pages from 1 even for a range: with pages 2-3, printed page 2 is
            // page 1 of the file.
            const QList<Word> all = Words(pdf, p - first + 1);
            QVERIFY(!all.isEmpty());
            QVERIFY(
                QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$")).match(all[0].text).hasMatch());
            // The date's line, left to right: date, weekday, time, the name, "Page p of 5".
            QList<Word> line;
            // Words belong to the date's line if their tops differ by less than half a point;
            // pdftotext may list them in another order, hence the sorting by left edge.
            for (const Word& w : all)
                if (qAbs(w.box.top() - all[0].box.top()) < 0.5) line.push_back(w);
            std::sort(line.begin(), line.end(),
                      [](const Word& a, const Word& b) { return a.box.left() < b.box.left(); });
            QStringList texts;
            for (const Word& w : line)
                texts << w.text;
            // Eight words are date, weekday, time, file name, "Page", p, "of" and 5. This only
            // works for file names without blanks.
            QVERIFY2(line.size() == 8, qPrintable(texts.join(QLatin1Char('|'))));
            QCOMPARE(texts.mid(4).join(QLatin1Char(' ')), QStringLiteral("Page %1 of 5").arg(p));
            const Word& name = line[3];
            if (!shownName.isEmpty()) {
                QCOMPARE(name.text, shownName);
            } else {
                // The shortened name keeps its start, its end and the ending .pgm, with the
                // ellipsis character U+2026 for what was cut out.
                QVERIFY2(name.text.startsWith(QStringLiteral("aaa")) &&
                             name.text.endsWith(QStringLiteral("bbb.pgm")) &&
                             name.text.contains(QChar(0x2026)) && name.text.size() < fileName.size(),
                         qPrintable(name.text));
            }
            // Clear of each other, within the printable width.
            for (int i = 1; i < line.size(); ++i)
                QVERIFY2(line[i].box.left() > line[i - 1].box.right(), qPrintable(line[i].text));
            QVERIFY(line.last().box.right() <= paint.right() + 0.5);
        }
    }

    // The preview opens at 90% of the screen's height with the page fitted to its width.
    void previewOpensLargeAndFitsTheWidth()
    {
        MakeDocument({1});
        CVaroView view(*m_doc);
        view.OnInitialUpdate();
        // The start values differ from what is expected: an unset size has height -1 and the empty
        // screen area gives 0. If the dialog is never seen, the checks therefore fail.
        QSize size;
        QRect avail;
        QPrintPreviewWidget::ZoomMode zoom = QPrintPreviewWidget::CustomZoom;
        bool fitWidthChecked = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dlg = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (!dlg) return;
            poll.stop();
            size = dlg->size();
            avail = dlg->screen()->availableGeometry();
            if (auto* w = dlg->findChild<QPrintPreviewWidget*>()) zoom = w->zoomMode();
            // The action is found by the object name it has inside Qt's own preview dialog. Its
            // checked state is tested apart from the zoom, so that the toolbar button agrees with
            // the view.
            if (auto* fit = dlg->findChild<QAction*>(QStringLiteral("fitWidthAction")))
                fitWidthChecked = fit->isChecked();
            dlg->reject();
        });
        poll.start();
        OnFilePrintPreview(view);
        // Whole-number arithmetic, multiplied before dividing: a screen area 1080 high gives 972.
        QCOMPARE(size.height(), avail.height() * 9 / 10);
        QVERIFY2(size.width() <= avail.width() && size.width() >= size.height() / 2,
                 qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
        QCOMPARE(zoom, QPrintPreviewWidget::FitToWidth);
        QVERIFY(fitWidthChecked);
    }

    void printerNameEndingInPdfWritesAFile()
    {
        // The error path: a PDF in a folder that does not exist is reported.
        MakeDocument({1});
        // Sets up the printer itself instead of using PrintPdf, because that helper turns a
        // failure into a warning while this test needs the return value and the message.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_dir->filePath(QStringLiteral("missing/x.pdf")));
        QString error;
        QVERIFY(!PrintToPrinter(printer, {m_channels, m_functions, m_fm}, 0, 0, &error));
        // The message has to name the file that could not be written, so that the user knows which
        // destination failed.
        QVERIFY2(error.contains(QStringLiteral("missing/x.pdf")), qPrintable(error));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the code generated by moc has to be included
// after it, where the class is complete.
VARO_TEST_MAIN(PrintTest)
#include "PrintTest.moc"
