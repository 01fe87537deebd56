// The pages as Qt's accessibility layer hands them to a screen reader: cells with
// their headings, channel and state, editors named by their cell, and controls
// without a label of their own named by the label laid out before them, in the
// language chosen. (That the notice of a changed frequency is announced is
// tested on the accessibility bus, tests/a11y: offscreen, Qt sends no events.)
#include "support/GridClicks.h"
#include "support/PagesFixture.h"
#include "support/QtTestMain.h"

#include "config/Lang.h"
#include "image/Codecs.h"
#include "image/Frequency.h"
#include "pages/CellEditors.h"
#include "pages/ChannelPage.h"
#include "pages/ChannelTable.h"
#include "pages/FmPage.h"
#include "pages/FmTable.h"
#include "pages/FunctionPage.h"

#include <QAccessible>
#include <QLabel>
#include <QList>

using namespace varo;

namespace {

QString Name(QObject* o)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
    return a ? a->text(QAccessible::Name) : QStringLiteral("(none)");
}

// The cell at row, col of a table as the accessibility layer has it.
QAccessibleInterface* CellOf(QWidget* table, int row, int col)
{
    QAccessibleInterface* t = QAccessible::queryAccessibleInterface(table);
    return t && t->tableInterface() ? t->tableInterface()->cellAt(row, col) : nullptr;
}

QString Heading(QAccessibleInterface* cell, bool column)
{
    QAccessibleTableCellInterface* c = cell ? cell->tableCellInterface() : nullptr;
    if (!c) return QStringLiteral("(none)");
    const QList<QAccessibleInterface*> heads = column ? c->columnHeaderCells() : c->rowHeaderCells();
    const QString name = heads.isEmpty() ? QString() : heads.first()->text(QAccessible::Name);
    // Qt 6.4 makes the heading cells anew at each call and keeps none: handed to
    // its cache here, they are deleted with it.
    for (QAccessibleInterface* h : heads)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(h));
    return name;
}

}  // namespace

class AccessibleTest : public QObject {
    Q_OBJECT
    std::unique_ptr<PageTestEnv> m_env;
    std::unique_ptr<CChannelPage> m_page;
    using C = CChannelPage;

    void Use(int n)
    {
        m_env->Doc().Record(n).SetRxFreq(Frequency::Typed("145.52500").OnGrid(m_env->Doc().Limits()));
    }

private slots:
    void init()
    {
        m_env = std::make_unique<PageTestEnv>();
        // "00": the compander shown and locked; "0": channels 100-128 locked.
        m_env->SetSetting("setup", "compander", "00");
        m_env->SetSetting("setup", "channel", "0");
        for (int n : {1, 100})
            Use(n);
        m_page = std::make_unique<CChannelPage>(m_env->Doc(), nullptr);
        QVERIFY(ShowActive(m_page.get()));
    }
    void cleanup()
    {
        m_page.reset();
        m_env.reset();
    }

    void cellsSayHeadingChannelAndState_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("editable") << 1 << int(C::ColRxFreq) << "145.52500"
                                  << "RX Frequency, channel 1";
        QTest::newRow("locked column") << 1 << int(C::ColCompander) << "Off"
                                       << "Compander, channel 1, locked";
        QTest::newRow("locked channel") << 100 << int(C::ColPower) << "High"
                                        << "Power, channel 100, locked";
        QTest::newRow("empty, editable") << 2 << int(C::ColRxFreq) << "empty"
                                         << "RX Frequency, channel 2";
        QTest::newRow("empty, read only") << 2 << int(C::ColName) << "empty"
                                          << "Name, channel 2, read only";
    }
    void cellsSayHeadingChannelAndState()
    {
        QFETCH(int, channel);
        QFETCH(int, col);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QAccessibleInterface* cell = CellOf(m_page->Table(), channel - 1, col);
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), name);
        QCOMPARE(cell->text(QAccessible::Description), description);
        QCOMPARE(Heading(cell, true), m_page->Model()->Heading(col));
        QCOMPARE(Heading(cell, false), QString::number(channel));
    }

    // The same in Chinese once the language is switched.
    void cellsFollowTheLanguage()
    {
        g_languagePath = std::string(g_programFolder) + "/chinese.lang";
        m_page->ReloadFromDocument();
        QAccessibleInterface* cell = CellOf(m_page->Table(), 1, C::ColName);
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("空"));
        QCOMPARE(cell->text(QAccessible::Description),
                 m_page->Model()->Heading(C::ColName) + QStringLiteral("，信道 2, 只读"));
        QCOMPARE(Name(m_page->Table()), QStringLiteral("信道表"));
    }

    // Enter opens a cell's editor, named by its cell.
    void editorIsNamedByItsCell_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("name");
        QTest::newRow("frequency") << int(C::ColTxFreq) << "TX Frequency, channel 1";
        QTest::newRow("name") << int(C::ColName) << "Name, channel 1";
        QTest::newRow("option list") << int(C::ColPower) << "Power, channel 1";
    }
    void editorIsNamedByItsCell()
    {
        QFETCH(int, col);
        QFETCH(QString, name);
        m_page->Table()->SetCurrentCell(1, col);
        m_page->Table()->setFocus();
        QTest::keyClick(m_page->Table(), Qt::Key_Return);
        QWidget* editor = QApplication::focusWidget();
        QTRY_VERIFY((editor = QApplication::focusWidget()) && editor != m_page->Table());
        QCOMPARE(editor->accessibleName(), name);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(editor);
        QVERIFY(a);
        // A drop-down list says its entry as its name on Linux; the cell is in its description.
        QVERIFY2(
            a->text(QAccessible::Name) == name || a->text(QAccessible::Description) == name,
            qPrintable(a->text(QAccessible::Name) + QLatin1Char('|') + a->text(QAccessible::Description)));
    }

    // The band limits sit between "VHF", "-" and "UHF": each has a name of its own.
    void bandLimitsAreNamed()
    {
        QStringList names;
        for (int id : {C::IDC_VHF_MIN, C::IDC_VHF_MAX, C::IDC_UHF_MIN, C::IDC_UHF_MAX})
            names << Name(FindCtrl(m_page.get(), id));
        QCOMPARE(names, (QStringList{"VHF lower band limit (MHz)", "VHF upper band limit (MHz)",
                                     "UHF lower band limit (MHz)", "UHF upper band limit (MHz)"}));
    }

    // An edit laid out after a label that names no buddy is named by that label,
    // and by its Chinese text after a switch.
    void unlabelledEditTakesTheLabelBeforeIt()
    {
        CFunctionPage page(m_env->Doc(), nullptr);
        QCOMPARE(Name(page.PttIdCodeEdit()), QStringLiteral("PTT ID code"));
        g_languagePath = std::string(g_programFolder) + "/chinese.lang";
        page.ReloadFromDocument();
        QCOMPARE(Name(page.PttIdCodeEdit()), QStringLiteral("PTT ID码"));
    }

    // The FM list's cells as the channel table's.
    void fmCellsSayHeadingAndChannel()
    {
        CFmPage fm(m_env->Doc(), nullptr);
        FmTable* table = fm.findChild<FmTable*>();
        QVERIFY(table);
        QAccessibleInterface* cell = CellOf(table, 4, 0);
        QVERIFY(cell);
        QCOMPARE(Heading(cell, false), QStringLiteral("5"));
        QCOMPARE(cell->text(QAccessible::Description),
                 fm.Model()->Heading(FmTableModel::FreqColumn) + QStringLiteral(", channel 5"));
        QVERIFY(!cell->text(QAccessible::Name).isEmpty());
        QCOMPARE(Name(table), QStringLiteral("FM channel table"));
    }
};

VARO_TEST_MAIN(AccessibleTest)
#include "AccessibleTest.moc"
