// The FM radio page: the FM frequency edit, the work mode and the 24-channel table.
#include "support/PagesFixture.h"
#include "support/QtTestMain.h"

#include "pages/CellEditors.h"
#include "pages/FmPage.h"

#include <cstring>

using namespace varo;

// Drives the FM page through its widgets and checks what each action leaves in the document's byte
// image, in the displayed text and in the modified flag. Every test starts from a new environment
// and page built by init, so nothing stored by one data row reaches the next. A frequency takes
// two bytes, high byte first, counting tenths of a MHz above 65.0: 98.1 is 981 - 650 = 331, bytes
// 01 4B. Tests that write the image or the language texts directly must call ReloadFromDocument
// before looking at the page.
class FmPageTest : public QObject {
    Q_OBJECT
    std::unique_ptr<PageTestEnv> m_env;
    std::unique_ptr<CFmPage> m_page;

    void OpenPage()
    {
        m_page = std::make_unique<CFmPage>(m_env->Doc(), nullptr);
        QVERIFY(ShowActive(m_page.get()));
    }
    // Channels count from 1 and take two bytes each, so channel 3 starts at base + 4. The single
    // frequency field is read with n = 1.
    QString FieldBytes(int base, int n) { return Hex(m_env->Image() + base + 2 * (n - 1), 2); }

private slots:
    void init()
    {
        m_env = std::make_unique<PageTestEnv>();
        OpenPage();
    }
    void cleanup()
    {
        // The page was built on the environment's document, so it has to be destroyed before that
        // document goes.
        m_page.reset();
        m_env.reset();
    }

    void newDocument()
    {
        FmTable* t = m_page->Table();
        FmTableModel* m = m_page->Model();
        QCOMPARE(m->rowCount(), 24);
        QCOMPARE(m->columnCount(), 1);
        QCOMPARE(t->columnWidth(0), 170);
        QCOMPARE(t->CornerText(), QStringLiteral("CH"));
        QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("FM Frequency (MHz)"));
        // CellText takes a channel number counted from 1, while headerData takes a section counted
        // from 0, so section 23 reads 24.
        QCOMPARE(m->CellText(1), QStringLiteral("65.0"));
        QCOMPARE(m->CellText(2), QString());
        QCOMPARE(m->headerData(23, Qt::Vertical).toString(), QStringLiteral("24"));
        QCOMPARE(m_page->FreqEdit()->text(), QStringLiteral("65.0"));
        QCOMPARE(m_page->WorkModeList()->currentIndex(), 0);
    }

    void headingKeptFromColumnBefore()
    {
        m_env->SetLang("RadiogramText", "IDS_RadiogramText1", "");
        m_page->ReloadFromDocument();
        QCOMPARE(m_page->Model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("CH"));
    }

    void entries_data()
    {
        QTest::addColumn<bool>("inGrid");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("bytes");
        QTest::addColumn<QString>("shown");
        // Digits after the first decimal are cut, not rounded: 98.15 gives 98.1. Both range ends
        // are valid, 65 as 0 and 108 as 1080 - 650 = 430 (01 AE). One step outside, or blank
        // input, stores 431 (01 AF), which shows as empty text. The nine-digit entry, too big for
        // a 32-bit int once counted in tenths, must end there as well.
        const struct {
            const char* typed;
            const char* bytes;
            const char* shown;
        } cases[] = {
            {"98.1", "01 4B", "98.1"},  {"98.15", "01 4B", "98.1"},   {"65", "00 00", "65.0"},
            {"108", "01 AE", "108.0"},  {"108.05", "01 AE", "108.0"}, {"98", "01 4A", "98.0"},
            {"64.9", "01 AF", ""},      {"108.1", "01 AF", ""},       {"", "01 AF", ""},
            {"999999999", "01 AF", ""},
        };
        // The page's frequency edit and the table's cell editor must follow the same rules, so the
        // ten cases run once for each, giving twenty rows.
        for (bool inGrid : {false, true})
            for (const auto& c : cases)
                QTest::addRow("%s %s", inGrid ? "channel" : "frequency", c.typed)
                    << inGrid << QString(c.typed) << QString(c.bytes) << QString(c.shown);
    }
    void entries()
    {
        QFETCH(bool, inGrid);
        QFETCH(QString, typed);
        m_env->Doc().SetModifiedFlag(false);
        uint8_t before[ImageSize];
        // The whole image is copied because whether a row counts as an edit depends on what was
        // stored before, not on the typed text.
        std::memcpy(before, m_env->Image(), ImageSize);
        if (inGrid) {
            ClickFmCell(m_page->Table(), 3);
            QVERIFY(m_page->CellEdit()->isVisible());
            TypeAndPress(typed);
            QVERIFY(!m_page->CellEdit()->isVisible());
            QTEST(FieldBytes(FmChannelBase, 3), "bytes");
            QTEST(m_page->Model()->CellText(3), "shown");
            QTEST(m_page->Model()->data(m_page->Model()->IndexOf(3)).toString(), "shown");
        } else {
            m_page->FreqEdit()->setFocus();
            m_page->FreqEdit()->selectAll();
            TypeAndPress(typed);
            QVERIFY(!m_page->FreqEdit()->hasFocus());
            QTEST(FieldBytes(FmFrequencyBase, 1), "bytes");
            QTEST(m_page->FreqEdit()->text(), "shown");
        }
        // An entry that stores the bytes already there is no edit.
        const bool changed = std::memcmp(before, m_env->Image(), ImageSize) != 0;
        QCOMPARE(m_env->Doc().IsModified(), changed);
        QCOMPARE(m_env->Doc().CanUndo(), changed);
    }

    void emptyCellLeftUnchangedStoresEmpty()
    {
        // 500 lies above 430, the value of 108.0, and is not the empty value either, yet it shows
        // as empty. Confirming the untouched editor therefore still changes the image, by
        // replacing 500 with FmEmptyValue.
        SetFmValue(m_env->Image(), FmChannelBase, 5, 500);
        m_page->ReloadFromDocument();
        QCOMPARE(m_page->Model()->CellText(5), QString());
        m_env->Doc().SetModifiedFlag(false);
        ClickFmCell(m_page->Table(), 5);
        QTest::keyClick(m_page->CellEdit(), Qt::Key_Return);
        QCOMPARE(FmValue(m_env->Image(), FmChannelBase, 5), FmEmptyValue);
        QVERIFY(m_env->Doc().IsModified());
    }

    void escapeInFrequencyKeepsIt()
    {
        SetFmValue(m_env->Image(), FmFrequencyBase, 1, 331);
        m_page->ReloadFromDocument();
        m_env->Doc().SetModifiedFlag(false);
        m_page->FreqEdit()->setFocus();
        m_page->FreqEdit()->selectAll();
        // Escape discards the typed 70 and brings back the text of the stored 331, which is 98.1.
        TypeAndPress("70", Qt::Key_Escape);
        QCOMPARE(m_page->FreqEdit()->text(), QStringLiteral("98.1"));
        QCOMPARE(FmValue(m_env->Image(), FmFrequencyBase, 1), 331);
        QVERIFY(!m_env->Doc().IsModified());
        // The next edit is stored again.
        m_page->FreqEdit()->setFocus();
        m_page->FreqEdit()->selectAll();
        // 88.3 is stored as 883 - 650 = 233, which shows that the cancel applied to one edit only.
        TypeAndPress("88.3");
        QCOMPARE(FmValue(m_env->Image(), FmFrequencyBase, 1), 233);
    }

    void workMode()
    {
        ChooseEntry(m_page->WorkModeList(), 1);
        // Choosing entry 1 sets this bit; the other bits of the byte are not checked here.
        QVERIFY(m_env->Image()[SettingsOffset + 2] & 0x10);
        QVERIFY(m_env->Doc().IsModified());
        m_env->SetLang("RadiogramWorkMode", "0", "");
        m_page->ReloadFromDocument();
        QCOMPARE(m_page->WorkModeList()->count(), 0);
        QCOMPARE(m_page->WorkModeList()->currentIndex(), -1);
    }
};

VARO_TEST_MAIN(FmPageTest)

#include "FmPageTest.moc"
