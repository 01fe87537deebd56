// The colours the program paints itself under three palettes (Qt's own, a dark
// Fusion palette and a high-contrast one), measured from pictures of the real
// widgets: in each cell, notice and result, the text stands out from its
// background by the contrast WCAG 2 asks of normal text, 4.5:1, and the toolbar's
// icons stand out from a dark toolbar by the 3:1 it asks of graphics.
#include "app/MainFrame.h"
#include "app/VaroView.h"
#include "channels/ChannelEdit.h"
#include "common/CommandIds.h"
#include "common/Contrast.h"
#include "config/Lang.h"
#include "dialogs/FleetDlg.h"
#include "document/VaroDoc.h"
#include "image/Codecs.h"
#include "image/Frequency.h"
#include "pages/CellEditors.h"
#include "pages/ChannelPage.h"
#include "pages/ChannelTable.h"
#include "pages/ChannelTableModel.h"
#include "support/GridClicks.h"
#include "support/QtTestMain.h"
#include "support/ShellFixture.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

using namespace varo;

namespace {

// WCAG 2, written out here so that the test does not take the program's word.
double Luminance(QRgb c)
{
    const auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}

double Ratio(QRgb a, QRgb b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a rectangle of a picture shows: its background (the commonest colour), its
// text (the pixel that stands out most from it; the middle of a glyph's stroke
// carries the full colour of the text) and how many pixels differ from it.
struct Measured {
    QRgb back = 0, text = 0;
    int inked = 0;
    double ratio = 1;
};

Measured Measure(const QImage& picture, const QRect& rect)
{
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    const QRect r = rect.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[img.pixel(x, y) & 0xFFFFFF];
    Measured m;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            m.back = it.key();
        }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.key() == m.back) continue;
        m.inked += it.value();
        const double ratio = Ratio(it.key(), m.back);
        if (ratio > m.ratio) {
            m.ratio = ratio;
            m.text = it.key();
        }
    }
    return m;
}

QString Describe(const Measured& m)
{
    return QStringLiteral("text #%1 on #%2: %3:1 (%4 pixels inked)")
        .arg(m.text, 6, 16, QLatin1Char('0'))
        .arg(m.back, 6, 16, QLatin1Char('0'))
        .arg(m.ratio, 0, 'f', 2)
        .arg(m.inked);
}

// The dark palette people give Qt's Fusion style, tool tips of white on white
// included (a slip of that recipe that the program must survive).
QPalette DarkPalette()
{
    QPalette p;
    const QColor window(53, 53, 53), base(42, 42, 42), disabled(127, 127, 127);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, Qt::white);
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, QColor(42, 130, 218));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    p.setColor(QPalette::Disabled, QPalette::Text, disabled);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    p.setColor(QPalette::Disabled, QPalette::Window, QColor(60, 60, 60));
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    return p;
}

// Black, white and yellow, as the high-contrast themes of desktops have them.
QPalette HighContrastPalette()
{
    QPalette p;
    const QColor yellow(255, 255, 0), cyan(26, 235, 255);
    for (QPalette::ColorRole role :
         {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button, QPalette::ToolTipBase})
        p.setColor(role, Qt::black);
    for (QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText})
        p.setColor(role, Qt::white);
    p.setColor(QPalette::ToolTipText, yellow);
    p.setColor(QPalette::Highlight, cyan);
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Link, yellow);
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0, 160, 0));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0, 160, 0));
    p.setColor(QPalette::Disabled, QPalette::Window, Qt::black);
    return p;
}

QPalette PaletteNamed(const QString& name)
{
    if (name == QLatin1String("dark")) return DarkPalette();
    if (name == QLatin1String("high contrast")) return HighContrastPalette();
    return QApplication::style()->standardPalette();
}

}  // namespace

class ThemeTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        m_palette = QApplication::palette();
    }
    void cleanup() { QApplication::setPalette(m_palette); }

    // The helper behind every painted colour reaches its contrast from any start,
    // and leaves a colour that is readable already as it is.
    void readableColoursReachTheirContrast()
    {
        int moved = 0;
        for (int r = 0; r < 256; r += 51)
            for (int g = 0; g < 256; g += 51)
                for (int b = 0; b < 256; b += 51) {
                    const QColor back(r, g, b);
                    for (int v = 0; v < 256; v += 51) {
                        const QColor wanted(v, 255 - v, (v * 3) % 256);
                        const QColor text = ReadableOn(back, wanted);
                        QVERIFY2(Ratio(text.rgb(), back.rgb()) >= 4.5, qPrintable(text.name() + back.name()));
                        const QColor behind = BackgroundFor(wanted, back);
                        QVERIFY2(Ratio(wanted.rgb(), behind.rgb()) >= 4.5,
                                 qPrintable(wanted.name() + behind.name()));
                        if (Ratio(wanted.rgb(), back.rgb()) >= 4.6)
                            QCOMPARE(text, wanted);
                        else
                            ++moved;
                    }
                }
        QVERIFY(moved > 0);
    }

    void paintedStatesAreReadable_data()
    {
        QTest::addColumn<QString>("palette");
        for (const char* name : {"Qt default", "dark", "high contrast"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    // The channel table's editable, locked and highlighted cells, the notice of a
    // changed frequency and the failed row of several radios, each in a picture.
    void paintedStatesAreReadable()
    {
        QFETCH(QString, palette);
        QApplication::setPalette(PaletteNamed(palette));
        // "00": the compander column shown and locked; "0": channels 100-128 locked.
        AppFixture fx(AppStart()
                          .Active()
                          .Setup(QStringLiteral("compander"), QStringLiteral("00"))
                          .Setup(QStringLiteral("channel"), QStringLiteral("0")));
        QVERIFY(fx.app);
        CVaroDoc& doc = fx.app->m_doc;
        for (int n : {1, 2, 100})
            doc.Record(n).SetRxFreq(Frequency::Typed("145.52500").OnGrid(doc.Limits()));
        CChannelPage* page = fx.app->View()->ChannelPage();
        page->ReloadFromDocument();
        ChannelTable* table = page->Table();
        ChannelTableModel* model = page->Model();
        table->HighlightChannels({2});
        table->setFocus();
        QApplication::processEvents();

        struct Cell {
            const char* what;
            int n, col;
        };
        const Cell cells[] = {
            {"editable cell", 1, ChannelTableModel::ColRxFreq},
            {"locked compander cell", 1, ChannelTableModel::ColCompander},
            {"locked channel", 100, ChannelTableModel::ColRxFreq},
            {"highlighted row", 2, ChannelTableModel::ColRxFreq},
            {"highlighted locked cell", 2, ChannelTableModel::ColCompander},
        };
        QVERIFY(model->IsLocked(1, ChannelTableModel::ColCompander));
        QVERIFY(model->IsLocked(100, ChannelTableModel::ColRxFreq));
        for (const Cell& c : cells) {
            table->ScrollToCell(c.n, c.col);
            QApplication::processEvents();
            const QImage shot = table->viewport()->grab().toImage();
            const Measured m = Measure(shot, table->CellRect(c.n, c.col).adjusted(2, 2, -2, -2));
            QVERIFY2(m.inked > 10, qPrintable(QStringLiteral("%1: no text").arg(QLatin1String(c.what))));
            QVERIFY2(m.ratio >= 4.5, qPrintable(QLatin1String(c.what) + QStringLiteral(": ") + Describe(m)));
        }
        // An empty channel shows no text to measure; what it would show is its
        // colour on its background.
        const QModelIndex empty = model->IndexOf(3, ChannelTableModel::ColName);
        const QColor emptyText = model->data(empty, Qt::ForegroundRole).value<QColor>();
        const QColor emptyBack = model->data(empty, Qt::BackgroundRole).value<QColor>();
        QVERIFY(emptyText.isValid() && emptyBack.isValid());
        QVERIFY2(Ratio(emptyText.rgb(), emptyBack.rgb()) >= 4.5,
                 qPrintable(emptyText.name() + emptyBack.name()));

        // A frequency above the band: the notice says what was stored instead.
        table->ScrollToCell(1, ChannelTableModel::ColRxFreq);
        ClickChannelCell(table, 1, ChannelTableModel::ColRxFreq);
        QTRY_VERIFY(page->FreqEdit()->isVisible());
        page->FreqEdit()->selectAll();
        QTest::keyClicks(page->FreqEdit(), QStringLiteral("520"));
        QTest::keyClick(page->FreqEdit(), Qt::Key_Return);
        QTRY_VERIFY(page->AdjustNotice()->isVisible());
        QLabel* notice = page->AdjustNotice();
        const Measured n = Measure(notice->grab().toImage(), notice->rect().adjusted(2, 2, -2, -2));
        QVERIFY2(n.inked > 10, "the notice shows no text");
        QVERIFY2(n.ratio >= 4.5, qPrintable(QStringLiteral("notice: ") + Describe(n)));
        notice->hide();

        // Several radios: a port that cannot be opened fails its row.
        auto dlg = fx.app->MainFrame()->MakeFleetDlg();
        dlg->show();
        dlg->PortsEdit()->setText(QStringLiteral("5"));
        QTest::mouseClick(dlg->StartButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(dlg->StartButton()->isEnabled(), 30000);
        QTableWidget* results = dlg->Table();
        results->clearSelection();
        results->setCurrentItem(nullptr);
        QApplication::processEvents();
        const QRect cell = results->visualItemRect(results->item(0, FleetDlg::ColumnResult));
        const Measured f = Measure(results->viewport()->grab().toImage(), cell.adjusted(2, 2, -2, -2));
        QVERIFY2(f.inked > 10, "the failed row shows no text");
        QVERIFY2(f.ratio >= 4.5, qPrintable(QStringLiteral("failed row: ") + Describe(f)));
        // Its colour is still the colour of errors: red stands out in it.
        const QColor failed = results->item(0, FleetDlg::ColumnResult)->foreground().color();
        QVERIFY2(failed.red() > failed.green() + 40, qPrintable(failed.name()));

        // The picture of the dark window for the documentation (the demo file, as
        // the other pictures show it), when asked for.
        const QByteArray shotDir = qgetenv("VARO_SCREENSHOT_DIR");
        if (palette == QLatin1String("dark") && !shotDir.isEmpty()) {
            dlg->close();
            doc.SetModifiedFlag(false);
            QVERIFY(fx.app->OpenDocumentFile(QStringLiteral(VARO_DEMO_FILE)));
            fx.app->MainFrame()->resize(1069, 667);
            fx.app->MainFrame()->ShowStatusMessage(QString());
            fx.app->View()->ChannelPage()->Table()->SetCurrentCell(1, ChannelTableModel::ColRxFreq);
            QApplication::processEvents();
            QVERIFY(fx.app->MainFrame()->grab().save(QString::fromLocal8Bit(shotDir) +
                                                     QStringLiteral("/screenshot-dark.png")));
        }
    }

    // Every toolbar icon keeps lines that stand out from a dark or black toolbar.
    void iconsStandOutOfDarkToolbars_data()
    {
        QTest::addColumn<QString>("palette");
        for (const char* name : {"dark", "high contrast"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void iconsStandOutOfDarkToolbars()
    {
        QFETCH(QString, palette);
        AppFixture fx(AppStart().Active());
        QVERIFY(fx.app);
        // Switched while the window is open, as a desktop's theme is.
        QApplication::setPalette(PaletteNamed(palette));
        QApplication::processEvents();
        QToolBar* bar = fx.app->MainFrame()->ToolBar();
        int buttons = 0;
        for (QAction* a : bar->actions()) {
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
            if (!button || a->isSeparator()) continue;
            ++buttons;
            const QImage shot = button->grab().toImage();
            const QImage icon =
                a->icon().pixmap(bar->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
            const QRgb back = Measure(shot, shot.rect()).back;
            // The icon's opaque pixels that stand out from the toolbar by 3:1.
            int opaque = 0, standing = 0;
            for (int y = 0; y < icon.height(); ++y)
                for (int x = 0; x < icon.width(); ++x) {
                    const QRgb px = icon.pixel(x, y);
                    if (qAlpha(px) < 200) continue;
                    ++opaque;
                    standing += Ratio(px, back) >= 3.0 ? 1 : 0;
                }
            QVERIFY2(opaque > 0, qPrintable(QStringLiteral("icon %1 is empty").arg(buttons)));
            QVERIFY2(standing * 2 >= opaque, qPrintable(QStringLiteral("icon %1: %2 of %3 pixels stand out")
                                                            .arg(buttons)
                                                            .arg(standing)
                                                            .arg(opaque)));
        }
        QCOMPARE(buttons, 8);
    }

private:
    QPalette m_palette;
};

VARO_TEST_MAIN(ThemeTest)
#include "ThemeTest.moc"
