// The function settings page: lists, check boxes and the two short edits, driven
// through the widgets and checked in the settings bytes.
#include "support/PagesFixture.h"
#include "support/QtTestMain.h"

#include "image/Codecs.h"
#include "pages/CellEditors.h"
#include "pages/FunctionPage.h"

#include <QCheckBox>
#include <QLineEdit>
#include <cstring>

using namespace varo;

// Opens the page on a fresh document for each test function and data row, works its lists, check
// boxes and edits as a user would, and compares the raw settings bytes with what is expected.
// Bytes change either through the widgets, which the document should count as an edit, or by a
// direct write into the image, which the page shows only after ReloadFromDocument(). The data
// tables give each control its byte and bits, so the shared test bodies can also check that
// neighbouring bits stay as they were.
class FunctionPageTest : public QObject {
    Q_OBJECT
    std::unique_ptr<PageTestEnv> m_env;
    // Built on the document inside m_env, so it is declared after it and cleanup() resets it
    // first. The other order would leave the page holding a document that is gone.
    std::unique_ptr<CFunctionPage> m_page;

    // Points into the live image. A write through it bypasses the page and leaves the modified
    // flag alone, so the tests can plant any byte value and then reload.
    uint8_t* Set() { return m_env->Image() + SettingsOffset; }
    void OpenPage()
    {
        m_page = std::make_unique<CFunctionPage>(m_env->Doc(), nullptr);
        QVERIFY(ShowActive(m_page.get()));
    }
    // Types into an edit and moves the focus away, as a user leaving the field.
    void TypeAndLeave(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        // Backspace removes the selected text as one key press. It is needed even when text is
        // empty, because keyClicks() then sends nothing and the old content would stay.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        // Any other control that takes focus would do. The loss of focus is what makes the page
        // store the edit, so the bytes must not be read before this.
        m_page->List(1028)->setFocus();
    }

private slots:
    void init()
    {
        m_env = std::make_unique<PageTestEnv>();
        OpenPage();
    }
    void cleanup()
    {
        m_page.reset();
        m_env.reset();
    }

    void controlsAndLabels()
    {
        int lists = 0, checks = 0;
        // Scans the whole id range rather than a list of known ids, so a control added to or
        // dropped from the page changes the counts. The 27 lists and 12 check boxes match the rows
        // of listFields_data() and checkBoxes_data().
        for (int id = 1025; id <= 1232; ++id) {
            if (m_page->List(id)) ++lists;
            if (m_page->Check(id)) ++checks;
        }
        QCOMPARE(lists, 27);
        QCOMPARE(checks, 12);
        QCOMPARE(m_page->ControlLabel(1026), QStringLiteral("Squelch level"));
        QCOMPARE(m_page->ControlValue(1026), QStringLiteral("5"));
        // Positions 0 to 60 in steps of 15 seconds, so the last entry stands for 900 s.
        QCOMPARE(m_page->List(1049)->count(), 61);
        // Positions 0 to 30. The field is five bits wide and could hold 31, which has no entry;
        // shownLimited() covers that value.
        QCOMPARE(m_page->List(1220)->count(), 31);
        QCOMPARE(m_page->List(1210)->itemText(4), QStringLiteral("120"));
        QCOMPARE(m_page->List(1208)->itemText(0), QStringLiteral("1"));
        // Hidden controls are loaded all the same.
        QVERIFY(!m_page->List(1216)->isVisible());
        // Position 4 comes from the upper half of settings byte 11, so the list was loaded
        // although nobody can see it.
        QCOMPARE(m_page->List(1216)->currentIndex(), 4);
        QVERIFY(!m_page->Check(1038)->isVisible());
        QCOMPARE(m_page->ControlValue(1040), QString());
    }

    void keyBeepIsInverted()
    {
        QCheckBox* box = m_page->Check(CFunctionPage::IDC_KEY_BEEP);
        // A clear bit means the box is ticked, the reverse of the other boxes. Ticked reads "Yes"
        // and stores 0; unticked reads "No" and stores 1.
        QVERIFY(!(Set()[1] & 0x10));
        QVERIFY(box->isChecked());
        QCOMPARE(m_page->ControlValue(1031), QStringLiteral("Yes"));
        // Clicks near the left edge, where the box itself is drawn. The default click position is
        // the middle of the widget, which may lie beyond the label of a wide check box and then
        // toggle nothing.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QVERIFY(!box->isChecked());
        QVERIFY(Set()[1] & 0x10);
        QCOMPARE(m_page->ControlValue(1031), QStringLiteral("No"));
        QVERIFY(m_env->Doc().IsModified());
    }

    // Each row names a control, its settings byte, its bit number counted from 0 and whether the
    // bit is stored inverted. Row 1031 has bit 4 of byte 1, which is the mask 0x10 used in
    // keyBeepIsInverted().
    void checkBoxes_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("byteIndex");
        QTest::addColumn<int>("bit");
        QTest::addColumn<bool>("inverted");
        const struct {
            int id, byteIndex, bit;
            bool inverted;
        } boxes[] = {
            {1039, 2, 3, false}, {1029, 1, 2, false}, {1030, 1, 3, false}, {1032, 1, 5, false},
            {1033, 1, 6, false}, {1052, 4, 3, false}, {1200, 5, 4, false}, {1057, 5, 0, false},
            {1031, 1, 4, true},  {1201, 5, 6, false}, {1202, 5, 7, false}, {1038, 2, 2, false},
        };
        for (const auto& b : boxes)
            QTest::addRow("%d", b.id) << b.id << b.byteIndex << b.bit << b.inverted;
    }
    void checkBoxes()
    {
        QFETCH(int, id);
        QFETCH(int, byteIndex);
        QFETCH(int, bit);
        QFETCH(bool, inverted);
        QCheckBox* box = m_page->Check(id);
        // Hidden boxes work like the others once shown.
        box->setEnabled(true);
        box->show();
        const int before = (Set()[byteIndex] >> bit) & 1;
        QCOMPARE(box->isChecked(), inverted ? !before : bool(before));
        // Keeps the seven bits that belong to other controls. For bit 3 the mask is 0x08 and the
        // kept part is byte & 0xF7; it must be the same after the click.
        const uint8_t others = Set()[byteIndex] & ~(1 << bit);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QCOMPARE((Set()[byteIndex] >> bit) & 1, 1 - before);
        QCOMPARE(uint8_t(Set()[byteIndex] & ~(1 << bit)), others);
        QVERIFY(m_env->Doc().IsModified());
        m_page->ReloadFromDocument();
        // before is still the old bit, and the stored bit is now its opposite. A plain box
        // therefore shows !before and an inverted one shows before again.
        QCOMPARE(box->isChecked(), inverted ? bool(before) : !before);
    }

    // Each row places a list in a packed field: byte, lowest bit and width in bits. Bytes are
    // shared, for example byte 12 holds 1218 in bits 0 to 2 and 1220 in bits 3 to 7.
    void listFields_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("byteIndex");
        QTest::addColumn<int>("shift");
        QTest::addColumn<int>("width");
        const struct {
            int id, byteIndex, shift, width;
        } lists[] = {
            {1028, 1, 0, 2},  {1049, 3, 0, 8},  {1035, 1, 7, 1},  {1043, 2, 5, 1},  {1045, 2, 6, 1},
            {1054, 4, 4, 2},  {1056, 4, 6, 2},  {1037, 2, 0, 2},  {1026, 0, 0, 8},  {1059, 6, 0, 4},
            {1208, 6, 4, 4},  {1051, 4, 0, 2},  {1047, 2, 7, 1},  {1204, 5, 2, 2},  {1206, 5, 5, 1},
            {1210, 10, 0, 4}, {1212, 10, 4, 4}, {1214, 11, 0, 4}, {1216, 11, 4, 4}, {1218, 12, 0, 3},
            {1220, 12, 3, 5}, {1222, 13, 0, 4}, {1224, 13, 4, 4}, {1226, 14, 0, 4}, {1228, 14, 4, 4},
            {1230, 15, 0, 4}, {1232, 15, 4, 4},
        };
        for (const auto& l : lists)
            QTest::addRow("%d", l.id) << l.id << l.byteIndex << l.shift << l.width;
    }
    void listFields()
    {
        QFETCH(int, id);
        QFETCH(int, byteIndex);
        QFETCH(int, shift);
        QFETCH(int, width);
        QComboBox* list = m_page->List(id);
        list->setEnabled(true);
        list->show();
        // For 1220, with shift 3 and width 5, this is 0x1F << 3 = 0xF8. A width of 8 gives 0xFF,
        // the whole byte.
        const int mask = ((1 << width) - 1) << shift;
        const int before = (Set()[byteIndex] & mask) >> shift;
        QCOMPARE(list->currentIndex(), before);
        // The target must differ from the stored value, or a list that writes nothing would pass.
        // Only 0 and 1 are used because they fit the one-bit fields too.
        const int target = before == 1 ? 0 : 1;
        const uint8_t others = Set()[byteIndex] & ~mask;
        ChooseEntry(list, target);
        QCOMPARE((Set()[byteIndex] & mask) >> shift, target);
        QCOMPARE(uint8_t(Set()[byteIndex] & ~mask), others);
        m_page->ReloadFromDocument();
        QCOMPARE(list->currentIndex(), target);
    }

    // Each list is filled from its own language section.
    void listSections_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("section");
        const struct {
            int id;
            const char* section;
        } lists[] = {
            {1028, "ScanType"},       {1035, "FreqMode"},        {1043, "RadioWorkModeA"},
            {1045, "RadioWorkModeB"}, {1054, "ChannelShowedF1"}, {1056, "ChannelShowedF2"},
            {1037, "PttId"},          {1051, "TxDtr"},           {1047, "Voice"},
            {1204, "Backlight"},      {1206, "LockKeyMode"},     {1214, "RepeatSetting"},
            {1218, "WorkSilent"},     {1222, "SideKey1Short"},   {1224, "SideKey1Long"},
            {1226, "SideKey2Short"},  {1228, "SideKey2Long"},    {1230, "TopKeyShort"},
            {1232, "TopKeyLong"},
        };
        for (const auto& l : lists)
            QTest::addRow("%d %s", l.id, l.section) << l.id << QString(l.section);
    }
    // The texts contain the section name, so a list filled from a neighbouring section, such as
    // RadioWorkModeB instead of RadioWorkModeA, shows the wrong words and fails.
    void listSections()
    {
        QFETCH(int, id);
        QFETCH(QString, section);
        const QByteArray s = section.toUtf8();
        m_env->SetLang(s.constData(), "0", ("first of " + s).constData());
        m_env->SetLang(s.constData(), "1", ("second of " + s).constData());
        m_env->SetLang(s.constData(), "2", "");
        // The lists take their texts during the reload, so the language changes above have no
        // effect on the page until here.
        m_page->ReloadFromDocument();
        QComboBox* list = m_page->List(id);
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->itemText(0), "first of " + section);
        QCOMPARE(list->itemText(1), "second of " + section);
    }

    void singleBitListTakesAnyLaterEntry()
    {
        m_env->SetLang("RadioWorkModeA", "2", "Third");
        m_page->ReloadFromDocument();
        QComboBox* list = m_page->List(1043);
        QCOMPARE(list->count(), 3);
        ChooseEntry(list, 2);
        // Position 2 does not fit in one bit. Any position other than 0 must set the bit; masking
        // 2 with 1 would store 0 instead.
        QVERIFY(Set()[2] & 0x20);
        QCOMPARE(Set()[2] & ~0x20, 0x88);
        m_page->ReloadFromDocument();
        // The bit can only say "not the first", so the third entry comes back as the second.
        QCOMPARE(list->currentIndex(), 1);
    }

    void emptySectionGivesEmptyList()
    {
        m_env->SetLang("ScanType", "0", "");
        m_page->ReloadFromDocument();
        QCOMPARE(m_page->List(1028)->count(), 0);
        QCOMPARE(m_page->List(1028)->currentIndex(), -1);
    }

    // Stored values with no matching entry. Most rows fall back to the first entry, but 1028, 1054
    // and 1056 hold 3 in a two-bit field and show position 2 instead.
    void shownLimited_data()
    {
        QTest::addColumn<int>("byteIndex");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("position");
        QTest::newRow("squelch 12") << 0 << 12 << 1026 << 0;
        QTest::newRow("scan type 3") << 1 << 0x03 << 1028 << 2;
        QTest::newRow("tx time limit 7") << 3 << 7 << 1049 << 7;
        QTest::newRow("tx time limit 8") << 3 << 8 << 1049 << 8;
        // 60 is the last valid position and 61 the first one past it, so this row and the next pin
        // the exact limit.
        QTest::newRow("tx time limit 60") << 3 << 60 << 1049 << 60;
        QTest::newRow("tx time limit 61") << 3 << 61 << 1049 << 0;
        QTest::newRow("tx time limit 255") << 3 << 255 << 1049 << 0;
        QTest::newRow("work silent 6") << 12 << 0x06 << 1218 << 0;
        QTest::newRow("screen saver 31") << 12 << (31 << 3) << 1220 << 0;
        QTest::newRow("vox delay 10") << 6 << 0xA0 << 1208 << 0;
        QTest::newRow("repeat setting 7") << 11 << 0x47 << 1214 << 0;
        QTest::newRow("vox level 10") << 6 << 0x0A << 1059 << 0;
        QTest::newRow("auto power-off 5") << 10 << 0x05 << 1210 << 0;
        QTest::newRow("pre-alert 11") << 10 << 0xB0 << 1212 << 0;
        QTest::newRow("backlight level 11") << 11 << 0xB0 << 1216 << 0;
        QTest::newRow("channel shown F1 3") << 4 << 0x30 << 1054 << 2;
        QTest::newRow("channel shown F2 3") << 4 << 0xC0 << 1056 << 2;
    }
    void shownLimited()
    {
        QFETCH(int, byteIndex);
        QFETCH(int, value);
        Set()[byteIndex] = uint8_t(value);
        m_page->ReloadFromDocument();
        QFETCH(int, id);
        QTEST(m_page->List(id)->currentIndex(), "position");
        // The fallback is for display only. Loading the page must neither rewrite the odd byte nor
        // mark the document as modified.
        QCOMPARE(int(Set()[byteIndex]), value);
        QVERIFY(!m_env->Doc().IsModified());
    }

    // A limit picked from the list is shown again after a reload (180 s, 900 s).
    void txTimeLimitSurvivesAReload()
    {
        QComboBox* list = m_page->List(1049);
        list->show();
        for (int position : {12, 60}) {
            ChooseEntry(list, position);
            // The byte holds the list position and not the seconds: 12 is stored as 12 and shown
            // as 180.
            QCOMPARE(int(Set()[3]), position);
            m_page->ReloadFromDocument();
            QCOMPARE(list->currentIndex(), position);
            QCOMPARE(m_page->ControlValue(1049), QString::number(position * 15));
        }
    }

    void screenSaverKeepsWorkSilent()
    {
        Set()[12] = 0x05;
        m_page->ReloadFromDocument();
        ChooseEntry(m_page->List(1220), 30);
        // 30 << 3 is 0xF0, and with the planted 0x05 in the low three bits the byte becomes 0xF5.
        // Position 30 shows as 150, so one position is worth 5.
        QCOMPARE(int(Set()[12]), (30 << 3) | 0x05);
        QCOMPARE(m_page->ControlValue(1220), QStringLiteral("150"));
    }

    // The code takes six bytes with one character in each: digits as their value, A as 0x0A, B as
    // 0x0B, and FF in the unused places.
    void pttIdCode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("digits and letters") << "12ab"
                                            << "01 02 0A 0B FF FF"
                                            << "12AB";
        QTest::newRow("six digits") << "123456"
                                    << "01 02 03 04 05 06"
                                    << "123456";
        QTest::newRow("other keys refused") << "1*#e2"
                                            << "01 02 FF FF FF FF"
                                            << "12";
        QTest::newRow("empty") << ""
                               << "FF FF FF FF FF FF"
                               << "";
    }
    void pttIdCode()
    {
        QFETCH(QString, typed);
        TypeAndLeave(m_page->PttIdCodeEdit(), typed);
        QTEST(Hex(PttIdCodeBytes(m_env->Image()), 6), "bytes");
        QFETCH(QString, bytes);
        // A new document holds six FF bytes, so the row that leaves them in place must not count
        // as an edit.
        QCOMPARE(m_env->Doc().IsModified(), bytes != QStringLiteral("FF FF FF FF FF FF"));
        m_page->ReloadFromDocument();
        QTEST(m_page->PttIdCodeEdit()->text(), "shown");
    }

    void pttIdCodeUnchangedIsNotModified()
    {
        const uint8_t code[6] = {1, 2, 3, 0xFF, 0xFF, 0xFF};
        std::memcpy(PttIdCodeBytes(m_env->Image()), code, 6);
        m_page->ReloadFromDocument();
        QCOMPARE(m_page->PttIdCodeEdit()->text(), QStringLiteral("123"));
        // TypeAndLeave() empties the field before it types the same code. The page must compare
        // the final text with the stored code, since reacting to each key would mark the document
        // as modified.
        TypeAndLeave(m_page->PttIdCodeEdit(), "123");
        QVERIFY(!m_env->Doc().IsModified());
    }

    // The name has its own character code: digit 1 is 01, the hyphen 0A, A is 0C and B is 0D, with
    // FF as filler. Lower case is stored as upper case.
    void powerOnName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("lower case") << "ab-1"
                                    << "0C 0D 0A 01 FF FF"
                                    << "AB-1";
        // The first character without a code ends the name, so the B after the dot is dropped and
        // not moved up.
        QTest::newRow("outside the code") << "A.B"
                                          << "0C FF FF FF FF FF"
                                          << "A";
    }
    void powerOnName()
    {
        QFETCH(QString, text);
        CCellNameEdit* edit = m_page->PowerOnNameEdit();
        QVERIFY(!edit->isVisible());
        // The field is hidden on the page; shown here it works like any other.
        edit->setEnabled(true);
        edit->show();
        edit->setFocus();
        edit->setText(text);  // as pasted: not filtered
        m_page->List(1028)->setFocus();
        QTEST(Hex(PowerOnNameBytes(m_env->Image()), 6), "bytes");
        QVERIFY(m_env->Doc().IsModified());
        m_page->ReloadFromDocument();
        QTEST(edit->text(), "shown");
    }
};

// The Q_OBJECT class is defined in a source file, so the moc output has to be included below it,
// where the class is already known.
VARO_TEST_MAIN(FunctionPageTest)

#include "FunctionPageTest.moc"
