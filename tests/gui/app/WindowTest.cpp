// The main window on virtual screens of several sizes and scales, driven through
// real widgets: maximised, its smallest size, the table's headings, the title,
// the page keys, the menus' mnemonics and the clipboard keys.
#include "app/HelpWindow.h"
#include "app/MainFrame.h"
#include "app/VaroView.h"
#include "channels/ChannelCommit.h"
#include "common/CommandIds.h"
#include "config/Lang.h"
#include "dialogs/ComPortDlg.h"
#include "document/VaroDoc.h"
#include "image/Codecs.h"
#include "pages/CellEditors.h"
#include "pages/ChannelPage.h"
#include "pages/ChannelTable.h"
#include "pages/ChannelTableModel.h"
#include "pages/FmTable.h"
#include "pages/FunctionPage.h"
#include "pages/VfoPage.h"
#include "support/ScriptedFileChooser.h"
#include "support/ShellFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSet>
#include <QStatusBar>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <memory>

using namespace varo;

namespace {

// The virtual screens: a large one, a laptop's, a 1600 x 1000 one at scale 2 and one at scale 1.
const char* const ScreenConfig = R"({"screens": [
  {"name": "Large", "x": 0, "y": 0, "width": 2560, "height": 1600, "logicalDpi": 96, "logicalBaseDpi": 96},
  {"name": "Laptop", "x": 2560, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96},
  {"name": "HiDpi", "x": 3926, "y": 0, "width": 1600, "height": 1000, "logicalDpi": 96, "logicalBaseDpi": 96},
  {"name": "Desktop", "x": 5526, "y": 0, "width": 1600, "height": 1000, "logicalDpi": 96, "logicalBaseDpi": 96}
]})";

QScreen* ScreenNamed(const QString& name)
{
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == name) return s;
    return nullptr;
}

// The mnemonic letter of a menu text ("Mo&ve Up" -> "V"), empty when none.
QString Mnemonic(const QString& text)
{
    return QKeySequence::mnemonic(text).toString().section(QLatin1Char('+'), -1).toUpper();
}

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QApplication::setFont(m_font); }

    // Maximised on a large screen, the window takes the screen and the table
    // shows as many channels as fit.
    void maximisedWindowGivesTheTableTheScreen()
    {
        AppFixture fx(AppStart().Active());
        QVERIFY(fx.app);
        CMainFrame* frame = fx.app->MainFrame();
        QScreen* large = ScreenNamed(QStringLiteral("Large"));
        QVERIFY(large);
        frame->PlaceOn(large);
        frame->showMaximized();
        QTRY_COMPARE(frame->frameGeometry().size(), large->availableGeometry().size());
        ChannelTable* table = fx.app->View()->ChannelPage()->Table();
        QTRY_VERIFY(table->viewport()->height() > large->availableGeometry().height() * 3 / 4);
        const int rows = table->viewport()->height() / table->ChannelRowHeight();
        QVERIFY2(rows >= 60, qPrintable(QString::number(rows)));
        QVERIFY(table->viewport()->width() >= table->TotalColumnWidth() - table->verticalHeader()->width());
    }

    // The window fits a laptop screen at scale 1 and a 1600 x 1000 screen at
    // scale 2 (800 x 500 in the pages' units) in every language, at the normal font
    // and at 14 pt, title bar on it.
    void smallestSizeFitsTheScreen_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("points");
        for (const QString& language : ShippedLanguages())
            for (int points : {0, 14}) {
                const QString at = QStringLiteral(", %1, %2 pt").arg(language).arg(points);
                QTest::newRow(qPrintable(QStringLiteral("1366x768") + at)) << "Laptop" << language << points;
                QTest::newRow(qPrintable(QStringLiteral("1600x1000 at scale 2") + at))
                    << "HiDpi" << language << points;
            }
    }
    void smallestSizeFitsTheScreen()
    {
        QFETCH(QString, screen);
        QFETCH(QString, language);
        QFETCH(int, points);
        if (points > 0) {
            QFont larger = QApplication::font();
            larger.setPointSize(points);
            QApplication::setFont(larger);
        }
        AppFixture fx(AppStart().Setup(QStringLiteral("language"), language).Active());
        QVERIFY(fx.app);
        CMainFrame* frame = fx.app->MainFrame();
        QScreen* target = ScreenNamed(screen);
        QVERIFY(target);
        const QRect free = target->availableGeometry();
        QVERIFY2(frame->minimumSizeHint().width() <= free.width() &&
                     frame->minimumSizeHint().height() <= free.height(),
                 qPrintable(QStringLiteral("%1x%2 on %3x%4")
                                .arg(frame->minimumSizeHint().width())
                                .arg(frame->minimumSizeHint().height())
                                .arg(free.width())
                                .arg(free.height())));
        frame->PlaceOn(target);
        QTRY_COMPARE(frame->screen(), target);
        QVERIFY2(free.contains(frame->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(frame->frameGeometry().x())
                                .arg(frame->frameGeometry().y())
                                .arg(frame->frameGeometry().width())
                                .arg(frame->frameGeometry().height())));
        // Every page keeps its controls inside the window.
        QTabWidget* tabs = fx.app->View()->Tabs();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QWidget* page = tabs->currentWidget();
            QTRY_VERIFY(page->isVisible());
            QVERIFY(page->minimumSizeHint().width() <= page->width() || page->minimumSizeHint().width() <= 0);
        }
    }

    // On a 1600 x 1000 screen the window opens at 1200 x 800; in a large window the
    // VFO page stays centred and no taller than its rows, the FM page's list is
    // centred and grows with the window's height.
    void windowSizeAndPagesInALargeWindow()
    {
        AppFixture fx(AppStart().Active());
        QVERIFY(fx.app);
        CMainFrame* frame = fx.app->MainFrame();
        QScreen* desktop = ScreenNamed(QStringLiteral("Desktop"));
        QVERIFY(desktop);
        QCOMPARE(frame->size(), QSize(1200, 800));
        frame->PlaceOn(desktop);
        QTRY_COMPARE(frame->screen(), desktop);
        QCOMPARE(frame->size(), QSize(1200, 800));
        QVERIFY(desktop->availableGeometry().contains(frame->frameGeometry()));

        frame->PlaceOn(ScreenNamed(QStringLiteral("Large")));
        frame->showMaximized();
        QTRY_VERIFY(frame->width() > 2000);
        QTabWidget* tabs = fx.app->View()->Tabs();
        const auto centred = [](QWidget* page, const QRect& r) {
            const int left = r.left(), right = page->width() - r.right();
            return qAbs(left - right) <= 24 && left > page->width() / 8;
        };
        tabs->setCurrentIndex(2);
        CVfoPage* vfo = fx.app->View()->VfoPage();
        QTRY_VERIFY(vfo->isVisible());
        QTest::qWait(50);
        QRect both;
        for (QGroupBox* g : vfo->findChildren<QGroupBox*>())
            if (g->isVisible()) both |= QRect(g->mapTo(vfo, QPoint(0, 0)), g->size());
        QVERIFY2(
            centred(vfo, both),
            qPrintable(QStringLiteral("%1..%2 of %3").arg(both.left()).arg(both.right()).arg(vfo->width())));
        QVERIFY(both.height() < vfo->height() * 3 / 4);
        tabs->setCurrentIndex(3);
        QWidget* fm = tabs->currentWidget();
        QTRY_VERIFY(fm->isVisible());
        QTest::qWait(50);
        auto* list = fm->findChild<FmTable*>();
        QVERIFY(list);
        const QRect table(list->mapTo(fm, QPoint(0, 0)), list->size());
        QVERIFY2(
            centred(fm, table),
            qPrintable(QStringLiteral("%1..%2 of %3").arg(table.left()).arg(table.right()).arg(fm->width())));
        QVERIFY(table.height() > fm->height() * 2 / 3);
    }

    // Help opens beside the main window, not at the corner of the screen; it has
    // Back, Forward, Home and Find (Ctrl+F); Esc and Ctrl+W close it; its heading
    // is the window's name.
    void helpWindowBesideTheMainWindow_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "english";
        QTest::newRow("Chinese") << "chinese";
    }
    void helpWindowBesideTheMainWindow()
    {
        QFETCH(QString, language);
        AppFixture fx(AppStart().Setup(QStringLiteral("language"), language).Active());
        QVERIFY(fx.app);
        CMainFrame* frame = fx.app->MainFrame();
        QScreen* large = ScreenNamed(QStringLiteral("Large"));
        QVERIFY(large);
        frame->PlaceOn(large);
        QTRY_COMPARE(frame->screen(), large);
        QVERIFY(QTest::qWaitForWindowActive(frame));
        // The window system settles the frame (its size at this scale) first.
        QTest::qWait(200);
        QTest::keyClick(frame, Qt::Key_F1);
        HelpWindow* help = HelpWindow::Instance();
        QVERIFY(help);
        QVERIFY(QTest::qWaitForWindowExposed(help));
        const QRect main = frame->frameGeometry(), beside = help->frameGeometry();
        QVERIFY(large->availableGeometry().contains(beside));
        QVERIFY2(!beside.intersects(main) && qAbs(beside.top() - main.top()) < 40 &&
                     (qAbs(beside.left() - main.right()) < 40 || qAbs(main.left() - beside.right()) < 40),
                 qPrintable(QStringLiteral("%1,%2 beside %3,%4 %5x%6")
                                .arg(beside.x())
                                .arg(beside.y())
                                .arg(main.x())
                                .arg(main.y())
                                .arg(main.width())
                                .arg(main.height())));
        // The heading is the window's name.
        QCOMPARE(help->toPlainText().section(QLatin1Char('\n'), 0, 0), LangText("IDS_WINDOWNAME"));
        QCOMPARE(help->BackButton()->text(), LangText("IDS_HELP_BACK"));

        // A link followed: Back, Forward and Home.
        const QUrl home = help->source();
        QVERIFY(!help->BackButton()->isEnabled() && !help->ForwardButton()->isEnabled());
        help->Browser()->setSource(QUrl(QStringLiteral("#write")));
        QTRY_VERIFY(help->BackButton()->isEnabled());
        QTest::mouseClick(help->BackButton(), Qt::LeftButton);
        QCOMPARE(help->source(), home);
        QVERIFY(help->ForwardButton()->isEnabled());
        QTest::mouseClick(help->ForwardButton(), Qt::LeftButton);
        QCOMPARE(help->source().fragment(), QStringLiteral("write"));
        QTest::mouseClick(help->HomeButton(), Qt::LeftButton);
        QCOMPARE(help->source(), home);

        // Ctrl+F, a word, Enter: found and selected; a word that is not there beeps.
        QApplication::setActiveWindow(help);
        QVERIFY(QTest::qWaitForWindowActive(help));
        QTest::keyClick(help->Browser(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(help->FindEdit()->hasFocus());
        QTest::keyClicks(help->FindEdit(), QStringLiteral("COM3"));
        QTest::keyClick(help->FindEdit(), Qt::Key_Return);
        QCOMPARE(help->Browser()->textCursor().selectedText(), QStringLiteral("COM3"));
        help->FindEdit()->setText(QStringLiteral("zqzqzq"));
        QVERIFY(!help->FindNext());

        // Esc closes it; so does Ctrl+W.
        QTest::keyClick(help->FindEdit(), Qt::Key_Escape);
        QTRY_VERIFY(!HelpWindow::Instance());
        QApplication::setActiveWindow(frame);
        QVERIFY(QTest::qWaitForWindowActive(frame));
        QTest::keyClick(frame, Qt::Key_F1);
        help = HelpWindow::Instance();
        QVERIFY(help);
        QApplication::setActiveWindow(help);
        QVERIFY(QTest::qWaitForWindowActive(help));
        QTest::keyClick(help->Browser(), Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY(!HelpWindow::Instance());
    }

    // No heading of the table is clipped: in every language, at the shipped font
    // and a larger one, on screens at scale 1 and 2.
    void headingsFitTheirColumns_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("screen");
        for (const QString& language : ShippedLanguages())
            for (int points : {0, 14})
                for (const char* screen : {"Large", "HiDpi"})
                    QTest::newRow(qPrintable(
                        QStringLiteral("%1, %2 pt, %3").arg(language).arg(points).arg(QLatin1String(screen))))
                        << language << points << screen;
    }
    void headingsFitTheirColumns()
    {
        QFETCH(QString, language);
        QFETCH(int, points);
        QFETCH(QString, screen);
        AppFixture fx(AppStart().Setup(QStringLiteral("language"), language).Active());
        QVERIFY(fx.app);
        fx.app->MainFrame()->PlaceOn(ScreenNamed(screen));
        ChannelTable* table = fx.app->View()->ChannelPage()->Table();
        if (points > 0) {
            QFont larger = QApplication::font();
            larger.setPointSize(points);
            QApplication::setFont(larger);
            QTRY_COMPARE(table->horizontalHeader()->font().pointSize(), points);
        }
        QHeaderView* header = table->horizontalHeader();
        const QFontMetrics fm = header->fontMetrics();
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        // The column widths follow the font once it arrived.
        QTRY_VERIFY(header->sectionSize(ChannelTableModel::ColCompander) >=
                    fm.horizontalAdvance(table->Model()->Heading(ChannelTableModel::ColCompander)));
        for (int c = 0; c < ChannelTableModel::ColumnCount; ++c) {
            if (table->isColumnHidden(c)) continue;
            const QString heading = table->Model()->Heading(c);
            const QRect room(0, 0, header->sectionSize(c) - 2 * margin, header->height() - 2 * margin);
            const QRect needed = fm.boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, heading);
            QVERIFY2(room.contains(needed), qPrintable(QStringLiteral("%1: %2x%3 in %4x%5")
                                                           .arg(heading)
                                                           .arg(needed.width())
                                                           .arg(needed.height())
                                                           .arg(room.width())
                                                           .arg(room.height())));
            // The widest cell text fits as well.
            const QString cell = c == ChannelTableModel::ColRxFreq ? QStringLiteral("479.99500")
                                                                   : table->Model()->OptionText(c, 0);
            QVERIFY(table->fontMetrics().horizontalAdvance(cell) < table->columnWidth(c));
        }
        // The row numbers' heading in its corner.
        const QString corner = table->CornerText();
        QVERIFY(fm.horizontalAdvance(corner) <= table->verticalHeader()->width());
    }

    // Every control sizes from the font, in both languages and at 14 pt: the FM
    // list's heading and rows, the lists of the function and VFO pages show their
    // longest entries, check boxes and toolbar icons grow with the text.
    void sizesFollowTheFont_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("points");
        for (const char* language : {"english", "chinese"})
            for (int points : {0, 14})
                QTest::newRow(
                    qPrintable(QStringLiteral("%1, %2 pt").arg(QLatin1String(language)).arg(points)))
                    << language << points;
    }
    void sizesFollowTheFont()
    {
        QFETCH(QString, language);
        QFETCH(int, points);
        AppFixture fx(AppStart().Setup(QStringLiteral("language"), language).Active());
        QVERIFY(fx.app);
        CMainFrame* frame = fx.app->MainFrame();
        frame->PlaceOn(ScreenNamed(QStringLiteral("Large")));
        frame->showMaximized();
        QTabWidget* tabs = fx.app->View()->Tabs();
        for (int i = 1; i < tabs->count(); ++i) {  // every page built before the font changes
            tabs->setCurrentIndex(i);
            QTRY_VERIFY(tabs->currentWidget()->isVisible());
        }
        if (points > 0) {
            QFont larger = QApplication::font();
            larger.setPointSize(points);
            QApplication::setFont(larger);
            QTRY_COMPARE(frame->font().pointSize(), points);
        }
        QStringList cut;
        const auto listsShowTheirEntries = [&](QWidget* page) {
            for (QComboBox* list : page->findChildren<QComboBox*>()) {
                if (!list->isVisible()) continue;
                QStyleOptionComboBox option;
                option.initFrom(list);
                option.rect = list->rect();
                const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                                  QStyle::SC_ComboBoxEditField, list);
                int widest = 0;
                for (int k = 0; k < list->count(); ++k)
                    widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->itemText(k)));
                if (field.width() < widest)
                    cut << QStringLiteral("%1 (%2 < %3)")
                               .arg(list->currentText())
                               .arg(field.width())
                               .arg(widest);
            }
            for (QCheckBox* box : page->findChildren<QCheckBox*>()) {
                if (!box->isVisible()) continue;
                const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box);
                if (indicator < box->fontMetrics().height() * 3 / 4 ||
                    box->width() < indicator + box->fontMetrics().horizontalAdvance(
                                                   box->text().remove(QLatin1Char('&'))))
                    cut << box->text();
            }
        };
        for (int i : {1, 2}) {
            tabs->setCurrentIndex(i);
            QTRY_VERIFY(tabs->currentWidget()->isVisible());
            QTest::qWait(50);
            listsShowTheirEntries(tabs->currentWidget());
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));

        // The FM list: its heading on one line in its column, rows as tall as their text.
        tabs->setCurrentIndex(3);
        auto* fm = tabs->currentWidget()->findChild<FmTable*>();
        QVERIFY(fm);
        QTRY_VERIFY(fm->isVisible());
        QHeaderView* top = fm->horizontalHeader();
        const QString heading = fm->Model()->Heading(FmTableModel::FreqColumn);
        QVERIFY2(top->sectionSize(0) >= top->fontMetrics().horizontalAdvance(heading) + 4,
                 qPrintable(QStringLiteral("%1: %2").arg(heading).arg(top->sectionSize(0))));
        QVERIFY(top->height() >= top->fontMetrics().height() + 4);
        QVERIFY(fm->verticalHeader()->sectionSize(0) >= fm->fontMetrics().height() + 2);
        QVERIFY(fm->verticalHeader()->width() >= fm->verticalHeader()->fontMetrics().horizontalAdvance(
                                                     fm->Model()->Heading(FmTableModel::NumberColumn)));
        QVERIFY(fm->viewport()->width() >= top->sectionSize(0));

        // Toolbar icons as tall as a line of text.
        QVERIFY(frame->ToolBar()->iconSize().height() >= std::max(18, frame->fontMetrics().height()));
    }

    // The title names the file, with "*" while there are unsaved changes, and
    // the language file's text for an untitled document.
    void titleNamesTheFile()
    {
        AppFixture fx(AppStart().Active());
        QVERIFY(fx.app);
        CMainFrame* frame = fx.app->MainFrame();
        const QString en = fx.folder.File("english.lang"), zh = fx.folder.File("chinese.lang");
        QCOMPARE(TitleShown(frame), ShownTitle(en));
        QCOMPARE(TitleShown(frame), QStringLiteral("Untitled \u2014 QX741 Radio Programming Software"));

        // A cell typed into marks the title.
        ChannelPage(*fx.app)->Table()->setFocus();
        ClickCell(*fx.app, 1, ChannelTableModel::ColRxFreq);
        QVERIFY(ChannelPage(*fx.app)->FreqEdit()->isVisible());
        QTest::keyClicks(ChannelPage(*fx.app)->FreqEdit(), QStringLiteral("145.5"));
        QTest::keyClick(ChannelPage(*fx.app)->FreqEdit(), Qt::Key_Return);
        QVERIFY(fx.app->m_doc.IsModified());
        QCOMPARE(TitleShown(frame), ShownTitle(en, QString(), true));

        // Saved under a name: the name, unmarked; a change marks it; undo back to
        // the saved state takes the mark away.
        const QString saved = fx.folder.File("repeaters.pgm");
        ScriptedFileChooser chooser(*fx.app, [saved](bool) { return saved; });
        QTest::keyClick(frame, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(QFile::exists(saved));
        QCOMPARE(TitleShown(frame), ShownTitle(en, QStringLiteral("repeaters.pgm")));
        ClickCell(*fx.app, 2, ChannelTableModel::ColRxFreq);
        QTest::keyClicks(ChannelPage(*fx.app)->FreqEdit(), QStringLiteral("146.5"));
        QTest::keyClick(ChannelPage(*fx.app)->FreqEdit(), Qt::Key_Return);
        QCOMPARE(TitleShown(frame), ShownTitle(en, QStringLiteral("repeaters.pgm"), true));
        QTest::keyClick(ChannelPage(*fx.app)->Table(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(TitleShown(frame), ShownTitle(en, QStringLiteral("repeaters.pgm")));

        // The language switch relabels the title; New makes it untitled again.
        fx.app->NextLanguage();
        QCOMPARE(TitleShown(frame), ShownTitle(zh, QStringLiteral("repeaters.pgm")));
        fx.boxes.answers = {QMessageBox::Ok};
        QTest::keyClick(frame, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(TitleShown(frame), ShownTitle(zh));
        QCOMPARE(TitleShown(frame).section(QLatin1Char(' '), 0, 0), QStringLiteral("无标题"));

        // An opened file names the title.
        QVERIFY(fx.app->OpenDocumentFile(saved));
        QCOMPARE(TitleShown(frame), ShownTitle(zh, QStringLiteral("repeaters.pgm")));
    }

    // The notice of a clamped frequency reaches the window's status bar and stays
    // there while menus are hovered, until the next message.
    void clampNoticeStaysInTheStatusBar()
    {
        AppFixture fx(AppStart().Active());
        QVERIFY(fx.app);
        CMainFrame* frame = fx.app->MainFrame();
        ClickCell(*fx.app, 1, ChannelTableModel::ColRxFreq);
        QVERIFY(ChannelPage(*fx.app)->FreqEdit()->isVisible());
        QTest::keyClicks(ChannelPage(*fx.app)->FreqEdit(), QStringLiteral("600"));
        QTest::keyClick(ChannelPage(*fx.app)->FreqEdit(), Qt::Key_Return);
        QCOMPARE(ChannelPage(*fx.app)->Model()->CellText(1, ChannelTableModel::ColRxFreq),
                 QStringLiteral("479.99500"));
        const QString said = QStringLiteral("600 is above the band: stored 479.99500");
        QCOMPARE(frame->StatusMessage(), said);
        QVERIFY(ChannelPage(*fx.app)->AdjustNotice()->isVisible());
        QMenu* edit = frame->EditMenu();
        edit->popup(QPoint(0, 0));
        QTRY_VERIFY(edit->isVisible());
        edit->setActiveAction(frame->Action(ID_EDIT_UNDO));
        edit->hide();
        QCOMPARE(frame->StatusMessage(), said);
        QVERIFY(frame->findChild<QLabel*>(QStringLiteral("MessagePane"))->isVisible());
    }

    // Ctrl+Tab and Ctrl+PageDown go to the next page, Ctrl+Shift+Tab and
    // Ctrl+PageUp to the previous one, round the end, from the table, from an open
    // editor and from a control of another page.
    void pageKeysSwitchPages_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("step");
        QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier) << 1;
        QTest::newRow("Ctrl+PageDown") << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << 1;
        QTest::newRow("Ctrl+Shift+Tab")
            << int(Qt::Key_Tab) << int(Qt::ControlModifier | Qt::ShiftModifier) << -1;
        QTest::newRow("Ctrl+Shift+Backtab")
            << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << -1;
        QTest::newRow("Ctrl+PageUp") << int(Qt::Key_PageUp) << int(Qt::ControlModifier) << -1;
    }
    void pageKeysSwitchPages()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, step);
        AppFixture fx(AppStart().Active());
        QVERIFY(fx.app);
        QTabWidget* tabs = fx.app->View()->Tabs();
        const auto press = [&] {
            QWidget* w = QApplication::focusWidget();
            QTest::keyClick(w ? w : fx.app->MainFrame(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        };
        // From the table, four times round the four pages.
        ChannelPage(*fx.app)->Table()->setFocus();
        QTRY_VERIFY(ChannelPage(*fx.app)->Table()->hasFocus());
        QList<int> seen;
        for (int i = 0; i < 4; ++i) {
            press();
            seen << tabs->currentIndex();
        }
        const QList<int> expected = step > 0 ? QList<int>{1, 2, 3, 0} : QList<int>{3, 2, 1, 0};
        QCOMPARE(seen, expected);
        // From an open in-cell editor: the page changes and the typed text is stored.
        ClickCell(*fx.app, 3, ChannelTableModel::ColRxFreq);
        QVERIFY(ChannelPage(*fx.app)->FreqEdit()->isVisible());
        QTest::keyClicks(ChannelPage(*fx.app)->FreqEdit(), QStringLiteral("145.5"));
        press();
        QCOMPARE(tabs->currentIndex(), step > 0 ? 1 : 3);
        QCOMPARE(ChannelPage(*fx.app)->Model()->CellText(3, ChannelTableModel::ColRxFreq),
                 QStringLiteral("145.50000"));
        // From an edit field of the VFO page.
        tabs->setCurrentIndex(2);
        QLineEdit* rx = fx.app->View()->VfoPage()->RxEdit(CVfoPage::F1);
        rx->setFocus();
        QTRY_VERIFY(rx->hasFocus());
        press();
        QCOMPARE(tabs->currentIndex(), step > 0 ? 3 : 1);
    }

    // Every menu has a mnemonic for each item and no letter twice, in every
    // language file; the menu bar's titles too.
    void menusHaveUniqueMnemonics_data()
    {
        QTest::addColumn<QString>("language");
        for (const QString& language : ShippedLanguages())
            QTest::newRow(qPrintable(language)) << language;
    }
    void menusHaveUniqueMnemonics()
    {
        QFETCH(QString, language);
        AppFixture fx(AppStart().Setup(QStringLiteral("language"), language).Active());
        QVERIFY(fx.app);
        CMainFrame* frame = fx.app->MainFrame();
        QStringList titles;
        for (QAction* top : frame->menuBar()->actions()) {
            titles << Mnemonic(top->text());
            QMenu* menu = top->menu();
            QVERIFY(menu);
            emit menu->aboutToShow();  // Undo and Redo take their texts here
            QStringList letters;
            for (QAction* a : menu->actions()) {
                const int id = CommandId(a);
                if (a->isSeparator() || !a->isVisible() ||
                    (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + 4))
                    continue;
                const QString letter = Mnemonic(a->text());
                QVERIFY2(!letter.isEmpty(), qPrintable(a->text()));
                QVERIFY2(!letters.contains(letter),
                         qPrintable(a->text() + QStringLiteral(" repeats ") + letter));
                letters << letter;
            }
        }
        QCOMPARE(QSet<QString>(titles.begin(), titles.end()).size(), titles.size());
    }

    // Ctrl+C stays the port dialog; the first time it is pressed with rows
    // selected the status bar says where copy is, and only that time.
    void ctrlCSaysWhereCopyIs()
    {
        AppFixture fx(AppStart().Active());
        QVERIFY(fx.app);
        CMainFrame* frame = fx.app->MainFrame();
        ChannelPage(*fx.app)->Table()->setFocus();
        QTRY_VERIFY(ChannelPage(*fx.app)->Table()->hasFocus());
        QString opened;
        // No rows selected: the dialog alone.
        {
            ModalWatch<QWidget> watch(NoteAndReject(opened));
            QVERIFY(Activate(frame));
            QTest::keyClick(ChannelPage(*fx.app)->Table(), Qt::Key_C, Qt::ControlModifier);
            QTRY_VERIFY(watch.Seen());
        }
        QCOMPARE(opened, QStringLiteral("varo::CComPortDlg"));
        QCOMPARE(frame->StatusMessage(), QString());
        // Rows chosen by their numbers: the hint, then the dialog.
        ClickNumber(*fx.app, 2);
        QString hintWhenOpened;
        {
            ModalWatch<QWidget> watch([&](QWidget* w) {
                hintWhenOpened = frame->StatusMessage();
                NoteAndReject(opened)(w);
            });
            QVERIFY(Activate(frame));
            QTest::keyClick(ChannelPage(*fx.app)->Table(), Qt::Key_C, Qt::ControlModifier);
            QTRY_VERIFY(watch.Seen());
        }
        // The menu path as the menu shows it.
        QCOMPARE(hintWhenOpened, LangOf(fx.folder.File("english.lang"), "IDS_COPY_KEY_HINT")
                                     .arg(QStringLiteral("Settings > Standard Clipboard Keys")));
        QVERIFY(hintWhenOpened.contains(QStringLiteral("Ctrl+Insert")));
        // It stays while a menu's items are hovered, until the next message.
        QMenu* edit = frame->EditMenu();
        edit->popup(QPoint(0, 0));
        QTRY_VERIFY(edit->isVisible());
        edit->setActiveAction(frame->Action(ID_EDIT_UNDO));
        edit->hide();
        QCOMPARE(frame->StatusMessage(), hintWhenOpened);
        frame->ShowStatusMessage(QString());
        {
            ModalWatch<QWidget> watch(NoteAndReject(opened));
            QVERIFY(Activate(frame));
            QTest::keyClick(ChannelPage(*fx.app)->Table(), Qt::Key_C, Qt::ControlModifier);
            QTRY_VERIFY(watch.Seen());
        }
        QCOMPARE(frame->StatusMessage(), QString());
    }

    // Settings > Standard Clipboard Keys: Ctrl+C copies the rows, Ctrl+V pastes
    // them, Ctrl+Shift+C opens the port dialog; the menus show those keys; the
    // choice is kept in [setup] and read at the next start.
    void standardClipboardKeys()
    {
        AppFixture fx(AppStart().Active());
        QVERIFY(fx.app);
        CMainFrame* frame = fx.app->MainFrame();
        QAction* setting = frame->Action(ID_SETTING_STANDARD_KEYS);
        QVERIFY(setting && setting->isCheckable() && !setting->isChecked());
        QVERIFY(frame->Action(ID_EDIT_COPY)->text().endsWith(QStringLiteral("\tCtrl+Ins")));
        setting->trigger();
        QVERIFY(setting->isChecked());
        QCOMPARE(ProfileGetInt("setup", "clipboardkeys", 0, g_settingsPath), 1);
        QVERIFY(frame->Action(ID_EDIT_COPY)->text().endsWith(QStringLiteral("\tCtrl+C")));
        QVERIFY(frame->Action(ID_SETTING_PORT)->text().endsWith(QStringLiteral("\tCtrl+Shift+C")));

        CVaroDoc& doc = fx.app->m_doc;
        CommitRxFreq(doc.Image(), 1, "145.5", doc.Limits());
        CommitRxFreq(doc.Image(), 2, "433.025", doc.Limits());
        EncodeNameChars("ONE", ChannelNameSize, ChannelNameBytes(doc.Image(), 1));
        doc.UpdateAllViews();
        ClickNumber(*fx.app, 1);
        ClickNumber(*fx.app, 2, Qt::ShiftModifier);
        QApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::keyClick(ChannelPage(*fx.app)->Table(), Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("\tONE\t145.500000")));
        ClickNumber(*fx.app, 40);
        QTest::keyClick(ChannelPage(*fx.app)->Table(), Qt::Key_V, Qt::ControlModifier);
        const QByteArray one(reinterpret_cast<const char*>(doc.Image() + RecordSize * 1), 2 * RecordSize);
        QCOMPARE(
            QByteArray(reinterpret_cast<const char*>(doc.Image() + RecordSize * 40), 2 * RecordSize).toHex(),
            one.toHex());
        QString opened;
        {
            ModalWatch<QWidget> watch(NoteAndReject(opened));
            QVERIFY(Activate(frame));
            QTest::keyClick(ChannelPage(*fx.app)->Table(), Qt::Key_C,
                            Qt::ControlModifier | Qt::ShiftModifier);
            QTRY_VERIFY(watch.Seen());
        }
        QCOMPARE(opened, QStringLiteral("varo::CComPortDlg"));
        // Inside an open editor Ctrl+C copies its text.
        ClickCell(*fx.app, 1, ChannelTableModel::ColName);
        ChannelPage(*fx.app)->NameEdit()->selectAll();
        QTest::keyClick(ChannelPage(*fx.app)->NameEdit(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("ONE"));
        QTest::keyClick(ChannelPage(*fx.app)->NameEdit(), Qt::Key_Escape);

        // Kept for the next start.
        fx.app.reset();
        fx.app = StartApp(fx.folder);
        QVERIFY(fx.app);
        QVERIFY(fx.app->MainFrame()->Action(ID_SETTING_STANDARD_KEYS)->isChecked());
        QVERIFY(fx.app->MainFrame()->Action(ID_EDIT_COPY)->text().endsWith(QStringLiteral("\tCtrl+C")));
        fx.app->MainFrame()->Action(ID_SETTING_STANDARD_KEYS)->trigger();
        QCOMPARE(ProfileGetInt("setup", "clipboardkeys", 1, g_settingsPath), 0);
        QVERIFY(fx.app->MainFrame()->Action(ID_SETTING_PORT)->text().endsWith(QStringLiteral("\tCtrl+C")));
    }

private:
    QFont m_font = QApplication::font();

    static bool Activate(QWidget* frame)
    {
        QApplication::setActiveWindow(frame);
        frame->activateWindow();
        return QTest::qWaitForWindowActive(frame);
    }
    static CChannelPage* ChannelPage(CVaroApp& app) { return app.View()->ChannelPage(); }
    static void ClickCell(CVaroApp& app, int n, int col)
    {
        ChannelTable* table = ChannelPage(app)->Table();
        app.View()->Tabs()->setCurrentIndex(0);
        table->ScrollToCell(n, col);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->CellRect(n, col).center());
    }
    static void ClickNumber(CVaroApp& app, int n, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        ChannelTable* table = ChannelPage(app)->Table();
        table->ScrollToCell(n, 0);
        QHeaderView* h = table->verticalHeader();
        const QPoint at(h->width() / 2, h->sectionViewportPosition(n - 1) + h->sectionSize(n - 1) / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, mods, at);
    }
};

int main(int argc, char* argv[])
{
    // Screens of the sizes users have, whatever platform the caller named.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly) || f.write(ScreenConfig) < 0) return 2;
    f.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    qputenv("QT_SCREEN_SCALE_FACTORS", "Large=1;Laptop=1;HiDpi=2;Desktop=1");
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    QApplication app(argc, argv);
    WindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "WindowTest.moc"
