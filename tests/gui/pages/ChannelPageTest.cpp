// The channel table driven as a user drives it: click a cell, type, press Enter,
// then look at the bytes of the image.
#include "support/PagesFixture.h"
#include "support/QtTestMain.h"

#include "image/Codecs.h"
#include "pages/CellEditors.h"
#include "pages/ChannelPage.h"
#include "pages/ChannelTable.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <cstring>

using namespace varo;

// Opens a channel page over a fresh document for each test, drives its table and editors with
// simulated clicks and keys, and compares the cells, the editors and the raw bytes of the channel
// image. Qt Test runs each private slot as a test, feeds it the rows of the slot with the same
// name plus _data, and calls init() and cleanup() around every row, so no row sees another's
// edits. The helpers read through two paths, the page's model for what is shown and ChannelRecord
// for what is stored. A test that writes bytes directly has to reload the page before the model is
// compared.
class ChannelPageTest : public QObject {
    Q_OBJECT
    std::unique_ptr<PageTestEnv> m_env;
    // Declared after m_env because the page is built on the environment's document: members are
    // destroyed in reverse order, so the page goes first even without cleanup().
    std::unique_ptr<CChannelPage> m_page;

    using C = CChannelPage;
    // Fetched from the page at each call and never kept, since OpenPage() replaces the page in the
    // middle of some tests.
    ChannelTable* Table() { return m_page->Table(); }
    QString Text(int n, int col) { return m_page->Model()->CellText(n, col); }
    void ClickCell(int n, int col) { ClickChannelCell(Table(), n, col); }
    // Channel numbers count from 1 here. The record works on the image's own bytes, so a setter
    // called on this temporary changes the document, and a pointer from Bytes() shows later
    // commits too.
    ChannelRecord Rec(int n) { return ChannelRecord(m_env->Image(), n); }
    // Puts a channel into a starting state behind the editors' back: the values go straight into
    // the record, the frequency first brought onto the grid as an entry would be. dir is 0 for no
    // offset, 1 for transmit below receive and 2 for above. The reload at the end makes the table
    // show what was written, including bytes a test set just before calling this.
    void SetChannel(int n, const QString& rx, const QString& offset, int dir)
    {
        ChannelRecord r = Rec(n);
        r.SetRxFreq(Frequency::Typed(rx.toStdString()).OnGrid(m_env->Doc().Limits()));
        r.SetTxOffsetText(offset.toStdString());
        r.SetOffsetDirection(dir);
        m_page->ReloadFromDocument();
    }
    // Also called within tests, after a setting was changed, so that the page under test is one
    // built with that setting in place. A failed QVERIFY returns from this helper; when init() was
    // the caller, Qt Test then skips the test function.
    void OpenPage()
    {
        m_page = std::make_unique<CChannelPage>(m_env->Doc(), nullptr);
        QVERIFY(ShowActive(m_page.get()));
    }
    // Asks the model's item flags, not an editor, so a locked cell can be told without clicking
    // it.
    bool ReadOnly(int n, int col)
    {
        return !(m_page->Model()->flags(m_page->Model()->IndexOf(n, col)) & Qt::ItemIsEditable);
    }
    // Returns an invalid QVariant where the model sets no colour of its own;
    // channelSettingLocksHighRows() relies on that to tell an ordinary cell from a grey one.
    QVariant Colour(int n, int col, int role) { return m_page->Model()->IndexOf(n, col).data(role); }

private slots:
    void init()
    {
        m_env = std::make_unique<PageTestEnv>();
        OpenPage();
    }
    // The page goes before the environment, as it still refers to the document the environment
    // owns.
    void cleanup()
    {
        m_page.reset();
        m_env.reset();
    }

    // Pins the fixed measures of the table. Model rows count from 0 and channels from 1, which is
    // why row 127 has the heading 128.
    void layout()
    {
        QCOMPARE(Table()->model()->rowCount(), 128);
        QCOMPARE(Table()->model()->columnCount(), 12);
        QCOMPARE(Table()->horizontalHeader()->height(), 40);
        QCOMPARE(Table()->rowHeight(127), 21);
        QCOMPARE(Table()->verticalHeader()->width(), 40);
        QCOMPARE(Table()->model()->headerData(C::ColRxFreq, Qt::Horizontal).toString(),
                 QStringLiteral("RX Frequency"));
        QCOMPARE(Table()->model()->headerData(127, Qt::Vertical).toString(), QStringLiteral("128"));
        QCOMPARE(Table()->CornerText(), QStringLiteral("CH"));
        // A new document: channel 1 at the lower limit, channel 2 empty and locked.
        QCOMPARE(Text(1, C::ColRxFreq), QStringLiteral("136.00000"));
        QCOMPARE(Text(1, C::ColTxFreq), QStringLiteral("136.00000"));
        QCOMPARE(Text(1, C::ColRxTone), QStringLiteral("Off"));
        QCOMPARE(Text(2, C::ColRxFreq), QString());
        // The receive frequency is the one cell an empty channel leaves open, because entering it
        // is what brings the channel into use; the tone and the name stay locked until then.
        QVERIFY(!ReadOnly(2, C::ColRxFreq));
        QVERIFY(ReadOnly(2, C::ColRxTone));
        QVERIFY(ReadOnly(2, C::ColName));
        QCOMPARE(CtrlId(m_page->FreqEdit()), 1022);
    }

    // The first three columns are the state before the edit, col is the cell typed into (0
    // receive, 2 transmit), and the rest is what must be found afterwards. Frequencies are stored
    // as eight decimal digits in units of 10 Hz, two to a byte, lowest pair first: 145.50000 is
    // 14550000 and so 00 00 55 14. The offset has the same form, 0.6 MHz being 00 00 06 00. An
    // empty txCell means the channel does not transmit.
    void frequencyEntry_data()
    {
        QTest::addColumn<QString>("rx");
        QTest::addColumn<QString>("offset");
        QTest::addColumn<int>("dir");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("rxBytes");
        QTest::addColumn<QString>("offsetBytes");
        QTest::addColumn<int>("expDir");
        QTest::addColumn<QString>("txCell");
        QTest::newRow("145.5 into an empty channel") << ""
                                                     << "" << 0 << 0 << "145.5"
                                                     << "00 00 55 14"
                                                     << "00 00 00 00" << 0 << "145.50000";
        QTest::newRow("rx snapped to the grid") << ""
                                                << "" << 0 << 0 << "145.0126"
                                                << "50 12 50 14"
                                                << "00 00 00 00" << 0 << "145.01250";
        QTest::newRow("rx above the band") << ""
                                           << "" << 0 << 0 << "999"
                                           << "00 95 99 47"
                                           << "00 00 00 00" << 0 << "479.99500";
        // Nine characters are the most the editor takes. In units of 10 Hz this entry is far
        // beyond 32 bits, so the row would catch a conversion that wraps round instead of ending
        // at the top of the band.
        QTest::newRow("rx of nine digits saturates") << ""
                                                     << "" << 0 << 0 << "999999999"
                                                     << "00 95 99 47"
                                                     << "00 00 00 00" << 0 << "479.99500";
        QTest::newRow("rx below the band") << ""
                                           << "" << 0 << 0 << "100"
                                           << "00 00 60 13"
                                           << "00 00 00 00" << 0 << "136.00000";
        // Transmit off is stored as an offset equal to the receive frequency with direction 1,
        // giving 145.5 - 145.5 = 0. When receive moves to 146 the offset has to move along to 146;
        // left at 145.5 it would turn into a transmit frequency of 0.5 MHz.
        QTest::newRow("rx change keeps transmit off") << "145.50000"
                                                      << "145.50000" << 1 << 0 << "146"
                                                      << "00 00 60 14"
                                                      << "00 00 60 14" << 1 << "";
        // The offset bytes stay and the transmit frequency follows: 146 - 0.6 = 145.4.
        QTest::newRow("rx change moves the tx frequency with it") << "145.50000"
                                                                  << "000.60000" << 1 << 0 << "146"
                                                                  << "00 00 60 14"
                                                                  << "00 00 06 00" << 1 << "145.40000";
        QTest::newRow("rx change keeps a simplex channel simplex") << "145.50000"
                                                                   << "000.00000" << 0 << 0 << "146"
                                                                   << "00 00 60 14"
                                                                   << "00 00 00 00" << 0 << "146.00000";
        QTest::newRow("rx change keeps an offset above") << "145.50000"
                                                         << "000.60000" << 2 << 0 << "146"
                                                         << "00 00 60 14"
                                                         << "00 00 06 00" << 2 << "146.60000";
        // 479.5 + 0.9 = 480.4 lies outside the band, so transmit becomes 479.995 and the offset is
        // worked out anew: 479.995 - 479.5 = 0.495, stored as 00 95 04 00.
        QTest::newRow("rx change clamps a transmit pushed out of the band")
            << "479.00000"
            << "000.90000" << 2 << 0 << "479.5"
            << "00 00 95 47"
            << "00 95 04 00" << 2 << "479.99500";
        // A typed transmit frequency is stored as its distance from receive plus a direction:
        // 145.5 - 144.9 = 0.6, below, hence 1.
        QTest::newRow("tx 0.6 MHz below") << "145.50000"
                                          << "000.00000" << 0 << 2 << "144.9"
                                          << "00 00 55 14"
                                          << "00 00 06 00" << 1 << "144.90000";
        QTest::newRow("tx 0.6 MHz above") << "145.50000"
                                          << "000.00000" << 0 << 2 << "146.1"
                                          << "00 00 55 14"
                                          << "00 00 06 00" << 2 << "146.10000";
        // A distance of zero also takes the direction back to 0, so the earlier 2 must not
        // survive.
        QTest::newRow("tx equal to rx") << "145.50000"
                                        << "000.60000" << 2 << 2 << "145.5"
                                        << "00 00 55 14"
                                        << "00 00 00 00" << 0 << "145.50000";
        // The entry is clamped first and the offset taken from the result: 479.995 - 145.5 =
        // 334.495, stored as 00 95 44 33.
        QTest::newRow("tx above the band") << "145.50000"
                                           << "000.00000" << 0 << 2 << "999"
                                           << "00 00 55 14"
                                           << "00 95 44 33" << 2 << "479.99500";
        // Emptying the cell turns transmit off in the form described above, with the receive
        // frequency copied into the offset and direction 1.
        QTest::newRow("tx cleared") << "145.50000"
                                    << "000.60000" << 2 << 2 << ""
                                    << "00 00 55 14"
                                    << "00 00 55 14" << 1 << "";
    }
    // Runs one row: set up channel 3, click the cell, replace its text, press Enter, then compare
    // bytes and cells. QTEST fetches the expected value from the named column itself, which is why
    // those columns have no QFETCH.
    void frequencyEntry()
    {
        QFETCH(QString, rx);
        QFETCH(QString, offset);
        QFETCH(int, dir);
        QFETCH(int, col);
        QFETCH(QString, typed);
        const int n = 3;
        SetChannel(n, rx, offset, dir);
        // Cleared after the set-up, so that the check at the end speaks of the commit alone.
        m_env->Doc().SetModifiedFlag(false);
        ClickCell(n, col);
        QVERIFY(m_page->FreqEdit()->isVisible());
        // The editor opens with all its text selected, so the first key typed replaces the old
        // value.
        QCOMPARE(m_page->FreqEdit()->selectedText(), Text(n, col));
        TypeAndPress(typed);
        QVERIFY(!m_page->FreqEdit()->isVisible());
        QVERIFY(Table()->hasFocus());
        const uint8_t* b = Rec(n).Bytes();
        QTEST(Hex(b, 4), "rxBytes");
        QTEST(Hex(b + 4, 4), "offsetBytes");
        QTEST(Rec(n).OffsetDirection(), "expDir");
        QTEST(Text(n, C::ColTxFreq), "txCell");
        // The cell is compared with the record's own text, so a stale cell fails even when the
        // bytes are right.
        QCOMPARE(Text(n, C::ColRxFreq), U8(Rec(n).RxFreqText()));
        QVERIFY(m_env->Doc().IsModified());
        // A channel in use has every cell editable but a transmit tone without transmit.
        for (int c = 0; c < C::ColumnCount; ++c)
            QCOMPARE(ReadOnly(n, c), c == C::ColTxTone && Rec(n).NoTransmit());
    }

    void clampUsesTheBandTest()
    {
        // Limits that cross (a band table typed wrongly): the band test looks above
        // the band first, so an entry between them becomes the upper limit.
        BandLimits lim = m_env->Doc().Limits();
        // Limits are in units of 10 Hz, so these are 400 MHz and 174 MHz. An entry of 300 is above
        // the upper and below the lower limit at once, and only the order of the two tests decides
        // that 174 is stored.
        lim.Lower = 40000000;
        lim.Upper = 17400000;
        m_env->Doc().SetLimits(lim);
        ClickCell(2, C::ColRxFreq);
        TypeAndPress("300");
        QCOMPARE(U8(Rec(2).RxFreqText()), QStringLiteral("174.00000"));
    }

    // Turning transmit off must also drop the transmit tone and lock its cell, as a tone means
    // nothing without a transmission.
    void clearTransmitClearsTone()
    {
        const int n = 4;
        // Written before SetChannel(), whose reload brings the tone into the table. The number is
        // the tone's place in the list, with 0 for Off, 1 for 67.0, 3 for 71.9 and 5 for 77.0.
        Rec(n).SetTxTone(5);
        SetChannel(n, "145.50000", "000.60000", 1);
        QCOMPARE(Text(n, C::ColTxTone), QStringLiteral("77.0"));
        ClickCell(n, C::ColTxFreq);
        TypeAndPress("");
        QCOMPARE(Rec(n).TxTone(), 0);
        QVERIFY(Rec(n).NoTransmit());
        QCOMPARE(Text(n, C::ColTxFreq), QString());
        QCOMPARE(Text(n, C::ColTxTone), QString());
        QVERIFY(ReadOnly(n, C::ColTxTone));
        // A click on the locked tone cell opens nothing.
        ClickCell(n, C::ColTxTone);
        QVERIFY(!m_page->TxToneList()->isVisible());
    }

    // Emptying the receive frequency gives up the whole channel: frequency, offset, tones, options
    // and name all go, and only the receive cell stays open.
    void clearReceiveResetsChannel()
    {
        const int n = 5;
        ChannelRecord r = Rec(n);
        // Values for record bytes 8 to 12 that all differ from the cleared state, so a byte the
        // reset forgets is seen. In the first one, 0x38 sets bits 3, 4 and 5: compander, inverted
        // receive tone and inverted transmit tone.
        const uint8_t busy[5] = {0x38, 0x21, 0x22, 0xFE, 0x03};
        std::memcpy(r.Bytes() + 8, busy, 5);
        EncodeNameChars("AB", ChannelNameSize, ChannelNameBytes(m_env->Image(), n));
        SetChannel(n, "145.50000", "000.60000", 2);
        QCOMPARE(Text(n, C::ColName), QStringLiteral("AB"));
        ClickCell(n, C::ColRxFreq);
        TypeAndPress("");
        // FF in all eight bytes marks receive frequency and offset as empty; zeros would read as a
        // number.
        QCOMPARE(Hex(r.Bytes(), 8), QStringLiteral("FF FF FF FF FF FF FF FF"));
        // 08 in byte 11 leaves only bit 3, the power bit, set. A new document has 48 there, with
        // the scan bit as well, so a cleared channel and a never used one differ in their bytes
        // though both look empty.
        QCOMPARE(Hex(r.Bytes() + 8, 5), QStringLiteral("00 00 00 08 00"));
        // The name bytes do not end up uniform: five are FF and the last three 00, and the
        // comparison holds the reset to that exact pattern.
        QCOMPARE(Hex(ChannelNameBytes(m_env->Image(), n), 8), QStringLiteral("FF FF FF FF FF 00 00 00"));
        for (int c = 0; c < C::ColumnCount; ++c) {
            QCOMPARE(Text(n, c), QString());
            QCOMPARE(ReadOnly(n, c), c != C::ColRxFreq);
        }
        QVERIFY(m_env->Doc().IsModified());
    }

    void escapeKeepsValue_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::newRow("receive frequency") << 0 << "150";
        QTest::newRow("name") << 11 << "XYZ";
    }
    // The whole image is compared, not just the edited channel, so a write to a wrong place is
    // caught as well.
    void escapeKeepsValue()
    {
        QFETCH(int, col);
        QFETCH(QString, typed);
        EncodeNameChars("AB", ChannelNameSize, ChannelNameBytes(m_env->Image(), 1));
        // The name was encoded straight into the image, so the model has to be told before its
        // text is taken as the value to keep.
        m_page->ReloadFromDocument();
        uint8_t before[ImageSize];
        std::memcpy(before, m_env->Image(), ImageSize);
        m_env->Doc().SetModifiedFlag(false);
        const QString shown = Text(1, col);
        ClickCell(1, col);
        TypeAndPress(typed, Qt::Key_Escape);
        QVERIFY(std::memcmp(before, m_env->Image(), ImageSize) == 0);
        QVERIFY(!m_env->Doc().IsModified());
        QCOMPARE(Text(1, col), shown);
        QVERIFY(Table()->hasFocus());
    }

    // The setting is text, not a number: 0 and 00 give different results, the first taking the
    // column away and the second showing it with locked cells.
    void companderSetting_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("locked");
        QTest::newRow("0 removes the column") << "0" << false << ""
                                              << "" << true;
        QTest::newRow("00 locks the cells") << "00" << true << "Compander"
                                            << "Off" << true;
        QTest::newRow("1 is usable") << "1" << true << "Compander"
                                     << "Off" << false;
    }
    void companderSetting()
    {
        QFETCH(QString, value);
        // Empty in the row that removes the column. Its width is then 0, and the width check below
        // still holds, as 0 is at least the advance of an empty text.
        QFETCH(QString, heading);
        m_env->SetSetting("setup", "compander", value.toUtf8().constData());
        OpenPage();
        QTEST(!Table()->isColumnHidden(C::ColCompander) && Table()->columnWidth(C::ColCompander) > 0,
              "shown");
        // A shown column is as wide as its heading, whatever the font.
        QVERIFY(Table()->columnWidth(C::ColCompander) >=
                Table()->horizontalHeader()->fontMetrics().horizontalAdvance(heading));
        QTEST(m_page->Model()->Heading(C::ColCompander), "heading");
        QTEST(Text(1, C::ColCompander), "cell");
        QTEST(ReadOnly(1, C::ColCompander), "locked");
        QFETCH(bool, locked);
        // Holds for the hidden column too: the model answers with the locked colour whether or not
        // the view shows the column.
        if (locked)
            QCOMPARE(Colour(1, C::ColCompander, Qt::BackgroundRole).value<QColor>(),
                     m_page->palette().color(QPalette::Button));
    }

    // With this setting at 0 the channels from 100 up are locked and 99 is the last usable one.
    // Both sides of that border are checked, by flags, by colour and by a real click.
    void channelSettingLocksHighRows()
    {
        m_env->SetSetting("setup", "channel", "0");
        // Gives channel 100 a frequency before the page is built, so that its locked cells come
        // from the setting and not from the channel being empty, and shows that a locked row still
        // displays its content.
        Rec(100).SetRxFreq(Frequency::Typed("145.5").OnGrid(m_env->Doc().Limits()));
        OpenPage();
        QCOMPARE(Text(100, C::ColRxFreq), QStringLiteral("145.50000"));
        for (int c = 0; c < C::ColumnCount; ++c) {
            QVERIFY(ReadOnly(100, c));
            // Locked rows are grey: button-face background, grey text.
            QCOMPARE(Colour(100, c, Qt::BackgroundRole).value<QColor>(),
                     m_page->palette().color(QPalette::Button));
            QVERIFY(Colour(100, c, Qt::ForegroundRole).value<QColor>().isValid());
        }
        QVERIFY(ReadOnly(128, C::ColRxFreq));
        // An ordinary cell supplies no background at all and leaves the colour to the view.
        QVERIFY(!Colour(99, C::ColRxFreq, Qt::BackgroundRole).isValid());
        QVERIFY(!ReadOnly(99, C::ColRxFreq));
        ClickCell(100, C::ColRxFreq);
        QVERIFY(!m_page->FreqEdit()->isVisible());
        ClickCell(99, C::ColRxFreq);
        QVERIFY(m_page->FreqEdit()->isVisible());
    }

    // Names are stored in a code of their own: 0 to 9 for the digits, 0A for the minus sign, 0B
    // for the space, 0C to 25 for A to Z, then 26, 27 and 28 for _, + and *. So ab-1 becomes 0C 0D
    // 0A 01, and FF fills the rest of the eight bytes. Small letters are stored as capitals.
    void names_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("bytes");
        QTest::addColumn<QString>("cell");
        QTest::newRow("lower case") << "ab-1"
                                    << "0C 0D 0A 01 FF FF FF FF"
                                    << "AB-1";
        QTest::newRow("eight characters") << "abcdefgh"
                                          << "0C 0D 0E 0F 10 11 12 13"
                                          << "ABCDEFGH";
        QTest::newRow("limited to eight") << "abcdefghij"
                                          << "0C 0D 0E 0F 10 11 12 13"
                                          << "ABCDEFGH";
        // The editor drops the point while typing, so the letters on both sides close up.
        QTest::newRow("point refused") << "a.b"
                                       << "0C 0D FF FF FF FF FF FF"
                                       << "AB";
        QTest::newRow("signs") << "_+* 9"
                               << "26 27 28 0B 09 FF FF FF"
                               << "_+* 9";
    }
    void names()
    {
        QFETCH(QString, typed);
        ClickCell(1, C::ColName);
        QVERIFY(m_page->NameEdit()->isVisible());
        TypeAndPress(typed);
        QTEST(Hex(ChannelNameBytes(m_env->Image(), 1), 8), "bytes");
        QTEST(Text(1, C::ColName), "cell");
    }

    // Each of these columns is one bit of the record, and entry is both the position in the list
    // and the value of that bit. Every row picks the entry a new channel does not have: byte 11
    // starts as 48, so power (bit 3) and scan (bit 6) go to 0 and the others to 1.
    void optionColumns_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("byteIndex");
        QTest::addColumn<int>("bit");
        QTest::addColumn<QString>("cell");
        QTest::newRow("power low") << 4 << 0 << 11 << 3 << "Low";
        QTest::newRow("bcl on") << 5 << 1 << 11 << 4 << "On";
        QTest::newRow("narrow") << 6 << 1 << 11 << 5 << "Narrow";
        QTest::newRow("scan off") << 7 << 0 << 11 << 6 << "Off";
        QTest::newRow("reverse on") << 8 << 1 << 11 << 2 << "On";
        QTest::newRow("ptt id on") << 9 << 1 << 11 << 7 << "On";
        QTest::newRow("compander on") << 10 << 1 << 8 << 3 << "On";
    }
    void optionColumns()
    {
        QFETCH(int, col);
        QFETCH(int, entry);
        QFETCH(int, byteIndex);
        QFETCH(int, bit);
        const uint8_t* b = Rec(1).Bytes();
        // The other seven bits of the byte, kept to prove that the commit changes its own bit and
        // spares its neighbours.
        const uint8_t others = b[byteIndex] & ~(1 << bit);
        m_env->Doc().SetModifiedFlag(false);
        ClickCell(1, col);
        CCellComboBox* list = m_page->OptionList();
        // One list serves all two-choice columns, filled for the cell that was clicked, hence the
        // count of 2 in every row.
        QVERIFY(list->isVisible());
        QCOMPARE(list->count(), 2);
        // The list opens on the cell's entry; one step to the other entry chooses it.
        QTest::keyClick(list, entry ? Qt::Key_Down : Qt::Key_Up);
        QVERIFY(!list->isVisible());
        QCOMPARE((b[byteIndex] >> bit) & 1, entry);
        QCOMPARE(uint8_t(b[byteIndex] & ~(1 << bit)), others);
        QTEST(Text(1, col), "cell");
        QVERIFY(m_env->Doc().IsModified());
    }

    // Byte 9 holds the receive tone and byte 10 the transmit tone. An inverted DCS code uses a
    // number and a flag, bit 4 of byte 8 for receive and bit 5 for transmit: D754I is 154 with the
    // flag set.
    void toneColumns_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("toneByte");
        QTest::addColumn<int>("inverted");
        QTest::addColumn<QString>("cell");
        QTest::newRow("rx tone first CTCSS") << 1 << int(Qt::Key_Down) << 1 << 0 << "67.0";
        QTest::newRow("rx tone last inverted DCS") << 1 << int(Qt::Key_End) << 154 << 1 << "D754I";
        QTest::newRow("tx tone last inverted DCS") << 3 << int(Qt::Key_End) << 154 << 1 << "D754I";
    }
    void toneColumns()
    {
        QFETCH(int, col);
        QFETCH(int, key);
        CCellToneCombo* list = col == C::ColRxTone ? m_page->RxToneList() : m_page->TxToneList();
        ClickCell(1, col);
        QVERIFY(list->isVisible());
        // Every tone has its entry, the inverted codes included, so that End reaches D754I.
        QCOMPARE(list->count(), ToneCount);
        QTest::keyClick(list, Qt::Key(key));
        // Stepping with an arrow, Home or End chooses at once and closes the list, unlike typed
        // text, which waits for Enter, Tab or a leave.
        QVERIFY(!list->isVisible());
        const uint8_t* b = Rec(1).Bytes();
        QTEST(int(b[col == C::ColRxTone ? 9 : 10]), "toneByte");
        QTEST((b[8] >> (col == C::ColRxTone ? 4 : 5)) & 1, "inverted");
        QTEST(Text(1, col), "cell");
    }

    // Opening a list's drop-down must not count as leaving the list: the entry is
    // chosen in the drop-down with the mouse, as most users do.
    void listsChosenInTheirDropDown_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("byteIndex");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("cell");
        QTest::newRow("rx tone") << 1 << 3 << 9 << 3 << "71.9";
        QTest::newRow("tx tone DCS") << 3 << 51 << 10 << 51 << "D023N";
        // 48 is byte 11 of a new channel and 10 the bit of this column, so the whole byte must
        // read 58.
        QTest::newRow("bcl on") << 5 << 1 << 11 << (0x48 | 0x10) << "On";
    }
    void listsChosenInTheirDropDown()
    {
        QFETCH(int, col);
        QFETCH(int, entry);
        // The casts bring the two list classes to their common base, which the conditional
        // operator needs to give one type.
        QComboBox* list = col == C::ColRxTone   ? static_cast<QComboBox*>(m_page->RxToneList())
                          : col == C::ColTxTone ? static_cast<QComboBox*>(m_page->TxToneList())
                                                : static_cast<QComboBox*>(m_page->OptionList());
        ClickCell(1, col);
        QVERIFY(list->isVisible());
        QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(5, list->height() / 2));
        QVERIFY(list->isVisible());
        QAbstractItemView* view = list->view();
        // The drop-down is a window of its own, so it is the view's window that has to be visible,
        // not just the view in it.
        QVERIFY(view->window()->isVisible());
        // A release within the double-click time of the opening click is ignored.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        const QModelIndex item = view->model()->index(entry, 0);
        // Entry 51 can lie outside the visible part of the drop-down, and a click reaches an item
        // only where it is drawn.
        view->scrollTo(item);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
        // Waits with the event loop running, as the drop-down may take some events to close.
        QTRY_VERIFY(!list->isVisible());
        QFETCH(int, byteIndex);
        QTEST(int(Rec(1).Bytes()[byteIndex]), "expected");
        QTEST(Text(1, col), "cell");
        QVERIFY(Table()->hasFocus());
        QVERIFY(!Table()->IsEditorActive());
        QVERIFY(m_env->Doc().IsModified());
    }

    // The four labels beside the table show settings as plain read-only text. They cut a long
    // value to 29 characters (34 are given here), and a setting present but empty stays empty.
    void bandLabels()
    {
        m_env->SetSetting("ModelInfo", "showVMIN0", "144");
        m_env->SetSetting("ModelInfo", "showVMAX0", "0123456789012345678901234567890123");
        m_env->SetSetting("ModelInfo", "showUMIN0", "");
        OpenPage();
        const int ids[4] = {CChannelPage::IDC_VHF_MIN, CChannelPage::IDC_VHF_MAX, CChannelPage::IDC_UHF_MIN,
                            CChannelPage::IDC_UHF_MAX};
        const char* shown[4] = {"144", "01234567890123456789012345678", "", "480"};
        for (int i = 0; i < 4; ++i) {
            auto* label = qobject_cast<QLineEdit*>(FindCtrl(m_page.get(), ids[i]));
            QVERIFY(label);
            QVERIFY(label->isReadOnly());
            QCOMPARE(label->text(), QString::fromLatin1(shown[i]));
        }
    }

    // A commit that leaves every byte as it was is no edit: no undo step, and the
    // document stays unmodified. Channel 1 of a new document is in use, channel 2
    // empty, with options other than the 00 00 00 08 00 a clearing commit writes.
    void unchangedCommitIsNoEdit_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");  // "-" : leave the editor untouched
        QTest::addColumn<int>("key");
        QTest::newRow("empty rx, typed then escaped") << 2 << 0 << "145.5" << int(Qt::Key_Escape);
        QTest::newRow("empty rx, Enter with nothing typed") << 2 << 0 << "-" << int(Qt::Key_Return);
        QTest::newRow("empty rx, emptied and entered") << 2 << 0 << "" << int(Qt::Key_Return);
        QTest::newRow("empty rx, escaped untouched") << 2 << 0 << "-" << int(Qt::Key_Escape);
        QTest::newRow("rx unchanged") << 1 << 0 << "-" << int(Qt::Key_Return);
        QTest::newRow("rx same value, other text") << 1 << 0 << "136" << int(Qt::Key_Return);
        QTest::newRow("rx escaped") << 1 << 0 << "150" << int(Qt::Key_Escape);
        QTest::newRow("tx unchanged") << 1 << 2 << "-" << int(Qt::Key_Return);
        QTest::newRow("tx escaped") << 1 << 2 << "150" << int(Qt::Key_Escape);
        QTest::newRow("tone unchanged") << 1 << 1 << "-" << int(Qt::Key_Return);
        QTest::newRow("two-choice left") << 1 << 4 << "-" << int(Qt::Key_Escape);
        QTest::newRow("name unchanged") << 1 << 11 << "-" << int(Qt::Key_Return);
        QTest::newRow("name escaped") << 1 << 11 << "XY" << int(Qt::Key_Escape);
    }
    void unchangedCommitIsNoEdit()
    {
        QFETCH(int, n);
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(int, key);
        // The starting state the first rows depend on. Byte 11 is 48 here, while a clearing commit
        // writes 08, so committing an empty text on an already empty channel would show up as a
        // changed byte.
        QVERIFY(Rec(2).RxFreqEmpty());
        QCOMPARE(Hex(Rec(2).Bytes() + 8, 5), QStringLiteral("00 00 00 48 00"));
        EncodeNameChars("AB", ChannelNameSize, ChannelNameBytes(m_env->Image(), 1));
        m_page->ReloadFromDocument();
        uint8_t before[ImageSize];
        std::memcpy(before, m_env->Image(), ImageSize);
        m_env->Doc().SetModifiedFlag(false);
        // Without this the check at the end could not say whether an undo step came from the
        // commit.
        QVERIFY(!m_env->Doc().CanUndo());
        const QString shown = Text(n, col);
        ClickCell(n, col);
        // Opening a cell moves the focus into its editor, which finds the right editor for any
        // column without a table of them.
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != Table());
        if (typed == QLatin1String("-"))
            QTest::keyClick(editor, Qt::Key(key));
        else
            TypeAndPress(typed, Qt::Key(key));
        // The editors are hidden and not destroyed when they close, so the pointer may still be
        // used.
        QVERIFY(!editor->isVisible());
        QVERIFY(std::memcmp(before, m_env->Image(), ImageSize) == 0);
        QVERIFY(!m_env->Doc().IsModified());
        QVERIFY(!m_env->Doc().CanUndo());
        QCOMPARE(Text(n, col), shown);
    }

    // What the editors let through when typed (then Escape: nothing is stored).
    void keyFilters_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        // The letter, the spaces, the second point and the minus sign are dropped one by one as
        // they are typed, which leaves 145.56.
        QTest::newRow("frequency: digits and one point") << 0 << "1a4 5.5.-6x"
                                                         << "145.56";
        QTest::newRow("frequency: nine characters") << 0 << "1234567890"
                                                    << "123456789";
        // Capitals are made only when the name is stored; the editor keeps the letters as typed.
        QTest::newRow("name: code characters") << 11 << "a.B#c d-_"
                                               << "aBc d-_";
        QTest::newRow("name: eight characters") << 11 << "+*0123456"
                                                << "+*012345";
    }
    void keyFilters()
    {
        QFETCH(int, col);
        QFETCH(QString, typed);
        ClickCell(1, col);
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(edit);
        // Deletes the opening text, all of which is selected, so the typed characters start from
        // an empty editor.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, typed);
        QTEST(edit->text(), "text");
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(!edit->isVisible());
    }

    void secondPointRefusedOverSelection()
    {
        // The opened text is selected; a typed point would replace it, yet the
        // text already has one.
        ClickCell(1, C::ColRxFreq);
        QCOMPARE(m_page->FreqEdit()->selectedText(), QStringLiteral("136.00000"));
        QTest::keyClick(m_page->FreqEdit(), Qt::Key_Period);
        QCOMPARE(m_page->FreqEdit()->text(), QStringLiteral("136.00000"));
        // The refused point must leave the selection alone: a digit still replaces the whole text,
        // giving 1 and not 136.000001.
        QTest::keyClick(m_page->FreqEdit(), Qt::Key_1);
        QCOMPARE(m_page->FreqEdit()->text(), QStringLiteral("1"));
        QTest::keyClick(m_page->FreqEdit(), Qt::Key_Escape);
    }

    // No Enter is pressed between the two clicks, so the second click itself has to store the
    // first entry before it opens the name editor.
    void clickOnAnotherCellCommitsFirst()
    {
        ClickCell(2, C::ColRxFreq);
        QTest::keyClicks(m_page->FreqEdit(), "145.5");
        ClickCell(1, C::ColName);
        QCOMPARE(U8(Rec(2).RxFreqText()), QStringLiteral("145.50000"));
        QCOMPARE(Text(2, C::ColRxFreq), QStringLiteral("145.50000"));
        QVERIFY(!m_page->FreqEdit()->isVisible());
        QVERIFY(m_page->NameEdit()->isVisible());
        // Editor and cell rectangle are in the same coordinates, those of the table's viewport,
        // and can be compared directly.
        QVERIFY(m_page->NameEdit()->geometry() == Table()->CellRect(1, C::ColName));
    }

    void editorMovesWithItsCell()
    {
        ClickCell(120, C::ColRxFreq);
        QVERIFY(m_page->FreqEdit()->isVisible());
        QCOMPARE(m_page->FreqEdit()->geometry(), Table()->CellRect(120, C::ColRxFreq));
        QScrollBar* bar = Table()->verticalScrollBar();
        // 21 is the row height checked in layout(). The scroll happens with the editor open, which
        // must follow its cell, stay open and still commit to channel 120.
        bar->setValue(bar->value() - 2 * 21);
        QCOMPARE(m_page->FreqEdit()->geometry(), Table()->CellRect(120, C::ColRxFreq));
        QTest::keyClicks(m_page->FreqEdit(), "145.5");
        QTest::keyClick(m_page->FreqEdit(), Qt::Key_Return);
        QCOMPARE(U8(Rec(120).RxFreqText()), QStringLiteral("145.50000"));
    }

    void acceleratorKeysGoToTheWindow()
    {
        QApplication::clipboard()->setText(QStringLiteral("XY"));
        ClickCell(1, C::ColName);
        // Paste is an editing key: inside the open editor it pastes.
        QTest::keyClick(m_page->NameEdit(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(m_page->NameEdit()->text(), QStringLiteral("XY"));
        // Typed after the paste to show that the editor still has its cursor behind the pasted
        // text and takes ordinary keys.
        QTest::keyClicks(m_page->NameEdit(), "ab");
        QCOMPARE(m_page->NameEdit()->text(), QStringLiteral("XYab"));
    }

    // Typing into an open tone list narrows the choice; Enter, Tab or leaving commits.
    void toneCodesTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("cell");
        QTest::newRow("D754I and Enter") << "D754I" << int(Qt::Key_Return) << "D754I";
        QTest::newRow("d75 in lower case") << "d75" << int(Qt::Key_Return) << "D754N";
        QTest::newRow("88 and Tab") << "88" << int(Qt::Key_Tab) << "88.5";
        QTest::newRow("a character no entry continues with is not taken")
            << "1x0" << int(Qt::Key_Return) << "100.0";
    }
    void toneCodesTyped()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        ClickCell(1, C::ColRxTone);
        CCellToneCombo* list = m_page->RxToneList();
        QVERIFY(list->isVisible());
        QTest::keyClicks(list, typed);
        QVERIFY(list->isVisible());  // nothing chosen while typing
        QCOMPARE(Rec(1).RxTone(), 0);
        QTest::keyClick(list, Qt::Key(key));
        QTEST(Text(1, C::ColRxTone), "cell");
        // The record is checked next to the cell, with the expected label made from the stored
        // tone.
        QTEST(U8(ToneLabel(Rec(1).RxTone(), "")), "cell");
        QVERIFY(m_env->Doc().IsModified());
    }

    // Opened with F4 and narrowed by typing, the drop-down stays under its cell (or
    // above it), the cell shows what was typed, and a letter no entry continues
    // with is refused.
    void toneListStaysOnItsCell()
    {
        ClickCell(1, C::ColRxTone);
        CCellToneCombo* list = m_page->RxToneList();
        QVERIFY(list->isVisible());
        // Created before any key is sent, so that the count of 0 after the two accepted keys means
        // something.
        QSignalSpy refused(list, &CCellToneCombo::KeyRefused);
        QTest::keyClick(list, Qt::Key_F4);
        QTRY_VERIFY(list->view()->isVisible());
        QWidget* popup = list->view()->window();
        // In screen coordinates like the drop-down's geometry. It is taken once, since the cell
        // stays put while the drop-down changes size.
        const QRect cell(list->mapToGlobal(QPoint(0, 0)), list->size());
        // The drop-down may open to either side, so its top must be next to the cell's bottom or
        // its bottom next to the cell's top, within two pixels. The 1 is there because QRect's
        // bottom() is the last row inside the rectangle. Geometry is read anew at each call, as
        // every key can resize the window.
        const auto attached = [&] {
            const QRect r = popup->geometry();
            return qAbs(r.top() - (cell.bottom() + 1)) <= 2 || qAbs(r.bottom() - (cell.top() - 1)) <= 2;
        };
        QVERIFY(attached());
        for (const char* typed : {"8", "8"}) {
            // With the drop-down open the keys go to its view, and the list must receive them from
            // there.
            QTest::keyClicks(list->view(), QString::fromLatin1(typed));
            QVERIFY2(
                attached(),
                qPrintable(QStringLiteral("%1 under %2").arg(popup->geometry().top()).arg(cell.bottom())));
        }
        QCOMPARE(list->ShownText(), QStringLiteral("88"));
        QCOMPARE(refused.count(), 0);
        QTest::keyClicks(list->view(), QStringLiteral("x"));
        QCOMPARE(refused.count(), 1);
        QCOMPARE(list->ShownText(), QStringLiteral("88"));
        QVERIFY(attached());
        QTest::keyClick(list->view(), Qt::Key_Return);
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(Text(1, C::ColRxTone), QStringLiteral("88.5"));
    }

    // In the open drop-down the entries that do not begin with the typed text hide.
    void toneListNarrowsItsDropDown()
    {
        ClickCell(1, C::ColTxTone);
        CCellToneCombo* list = m_page->TxToneList();
        list->showPopup();
        QTRY_VERIFY(list->view()->isVisible());
        QTest::keyClicks(list->view(), "D75");
        auto* view = qobject_cast<QListView*>(list->view());
        QVERIFY(view);
        QStringList shown;
        for (int i = 0; i < list->count(); ++i)
            if (!view->isRowHidden(i)) shown << list->itemText(i);
        // The parentheses keep the macro from splitting its arguments at the comma inside the
        // braces.
        QCOMPARE(shown, (QStringList{"D754N", "D754I"}));
        // The drop-down shrinks to the two entries, and grows again when the typed
        // text is taken back.
        QWidget* popup = view->window();
        const int row = view->sizeHintForRow(0);
        // Both frame edges plus two pixels of tolerance for the window around the view.
        const int frame = 2 * view->frameWidth() + 2;
        QVERIFY2(popup->height() <= 2 * row + frame, qPrintable(QString::number(popup->height())));
        QVERIFY(popup->height() >= 2 * row);
        const QRect current = view->visualRect(view->currentIndex());
        // Hiding rows can leave the view scrolled past what remains; the current entry has to lie
        // wholly inside it.
        QVERIFY(current.top() >= 0 && current.bottom() < view->viewport()->height());
        QTest::keyClick(list->view(), Qt::Key_Backspace);
        QTest::keyClick(list->view(), Qt::Key_Backspace);
        // Two Backspaces leave D, which still fits every DCS code, so the drop-down is back at its
        // full number of visible rows. count() includes the hidden entries, hence the limit by
        // maxVisibleItems().
        QVERIFY(popup->height() >= std::min(list->count(), list->maxVisibleItems()) * row);
        QTest::keyClicks(list->view(), "75");
        QVERIFY(popup->height() <= 2 * row + frame);
        // D754N is current after narrowing, and one step down must reach D754I, the next entry not
        // hidden.
        QTest::keyClick(list->view(), Qt::Key_Down);
        QTest::keyClick(list->view(), Qt::Key_Return);
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(Text(1, C::ColTxTone), QStringLiteral("D754I"));
    }

    // A notice at the cell says how a committed frequency differs from the typed
    // one, and stays after the editor closed, however it was left (the key's
    // release and the focus change that follow once hid a tool tip at once); the
    // status bar gets the same text.
    void adjustNoticeAfterAClamp_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("ending");  // a key, or 0 for a click on another cell
        QTest::addColumn<QString>("tip");
        QTest::newRow("above the band, Enter")
            << int(C::ColRxFreq) << "600" << int(Qt::Key_Return) << "600 is above the band: stored 479.99500";
        QTest::newRow("above the band, Tab")
            << int(C::ColRxFreq) << "600" << int(Qt::Key_Tab) << "600 is above the band: stored 479.99500";
        QTest::newRow("above the band, a click elsewhere")
            << int(C::ColRxFreq) << "600" << 0 << "600 is above the band: stored 479.99500";
        QTest::newRow("below the band")
            << int(C::ColTxFreq) << "100" << int(Qt::Key_Return) << "100 is below the band: stored 136.00000";
        QTest::newRow("off the grid") << int(C::ColRxFreq) << "145.0126" << int(Qt::Key_Enter)
                                      << "145.0126 is not on the tuning grid: stored 145.01250";
        QTest::newRow("as typed: no notice") << int(C::ColRxFreq) << "145.5" << int(Qt::Key_Return) << "";
    }
    void adjustNoticeAfterAClamp()
    {
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(int, ending);
        QFETCH(QString, tip);
        QSignalSpy status(m_page.get(), &CChannelPage::StatusMessage);
        ClickCell(1, col);
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor);
        // Removes the selected opening text, so the notice quotes exactly what is typed next.
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, typed);
        if (ending)
            QTest::keyClick(editor, Qt::Key(ending));
        else
            ClickCell(5, C::ColName);
        // Lets pending events such as the focus change run first, so that a notice which closes on
        // them would be found gone.
        QCoreApplication::processEvents();
        QCOMPARE(m_page->LastAdjustTip(), tip);
        QLabel* notice = m_page->AdjustNotice();
        QCOMPARE(notice->isVisible(), !tip.isEmpty());
        // An entry stored as typed gives neither a notice nor a status text, and the checks of
        // place and wording below do not apply.
        if (tip.isEmpty()) {
            QCOMPARE(status.count(), 0);
            return;
        }
        QCOMPARE(notice->text(), tip);
        // Under the cell it speaks of.
        const QRect cell = Table()->CellRect(1, col);
        // The notice is placed on the screen while CellRect() is relative to the viewport, so the
        // corner is mapped before the two are compared.
        const QPoint under = Table()->viewport()->mapToGlobal(cell.bottomLeft());
        QVERIFY(qAbs(notice->geometry().top() - under.y()) <= 4);
        QCOMPARE(status.count(), 1);
        QCOMPARE(status[0][0].toString(), tip);
        // The next edit takes it away.
        ClickCell(3, C::ColRxFreq);
        QVERIFY(!notice->isVisible());
    }

    // The notice lies over the rows below its cell, yet takes nothing: a click there
    // reaches the cell below it (whose editor opens, so typing lands on that channel),
    // a key reaches the table, focus never moves to it, and either closes it.
    void adjustNoticeLetsClicksAndKeysThrough()
    {
        QLabel* notice = m_page->AdjustNotice();
        // Stores 600 on channel 1, which is clamped and raises the notice. Ctrl+A replaces
        // whatever the cell holds, so it works the same on its second use, when the cell already
        // shows 479.99500.
        const auto clamp = [&] {
            ClickCell(1, C::ColRxFreq);
            QTest::keyClick(m_page->FreqEdit(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(m_page->FreqEdit(), "600");
            QTest::keyClick(m_page->FreqEdit(), Qt::Key_Return);
            QCoreApplication::processEvents();
        };
        clamp();
        QVERIFY(notice->isVisible());
        QVERIFY(notice->focusPolicy() == Qt::NoFocus);
        QVERIFY(!notice->isActiveWindow());
        QVERIFY(Table()->hasFocus());
        // A click where the notice covers channel 2's cell, sent to the window the
        // window system picks there: the topmost that takes input, a tool tip
        // lying over ordinary windows.
        const QRect cell = Table()->CellRect(2, C::ColRxFreq);
        QPoint global = Table()->viewport()->mapToGlobal(cell.center());
        // Moves the point down if needed until it is two pixels inside the notice; the next two
        // checks make sure that it lies in the notice and not above channel 2's cell.
        global.setY(std::max(global.y(), notice->geometry().top() + 2));
        QVERIFY(notice->geometry().contains(global));
        QVERIFY(Table()->viewport()->mapToGlobal(cell.topLeft()).y() <= global.y());
        QWidget* target = nullptr;
        const QWidgetList windows = QApplication::topLevelWidgets();
        // Skips windows that let input pass and lets a tool tip win over an ordinary window. Were
        // the notice to take input it would be picked here, and the comparison with the table's
        // viewport below would fail.
        for (QWidget* w : windows) {
            if (w->isVisible() && w->geometry().contains(global) &&
                !w->windowFlags().testFlag(Qt::WindowTransparentForInput) &&
                !w->testAttribute(Qt::WA_TransparentForMouseEvents) &&
                (!target || w->windowType() == Qt::ToolTip))
                target = w;
        }
        QVERIFY(target);
        QWidget* at = target->childAt(target->mapFromGlobal(global));
        QCOMPARE(at, Table()->viewport());
        QTest::mouseClick(at, Qt::LeftButton, Qt::NoModifier, at->mapFromGlobal(global));
        QVERIFY(!notice->isVisible());
        QCOMPARE(Table()->CurrentChannel(), 2);
        QVERIFY(m_page->FreqEdit()->isVisible());
        QTest::keyClick(m_page->FreqEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(m_page->FreqEdit(), "145.5");
        QTest::keyClick(m_page->FreqEdit(), Qt::Key_Return);
        QCOMPARE(Text(2, C::ColRxFreq), QStringLiteral("145.50000"));
        // The click through the notice must not touch the channel it spoke of.
        QCOMPARE(Text(1, C::ColRxFreq), QStringLiteral("479.99500"));

        // A key: the table moves, the notice goes.
        clamp();
        QVERIFY(notice->isVisible());
        QCOMPARE(Table()->CurrentChannel(), 1);
        // Sent to whatever has the focus, as a real key would be, which also shows that the notice
        // did not take it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QVERIFY(!notice->isVisible());
        QCOMPARE(Table()->CurrentChannel(), 2);
    }

    // A repeater channel whose receive frequency moves up: its transmit frequency
    // would leave the band, is clamped, and the tip says so.
    void toolTipWhenTheFollowingTransmitIsClamped()
    {
        // 479.0 + 0.9 = 479.9 is still inside the band, so nothing is clamped before the edit.
        // With receive at 479.5 the sum is 480.4, and the tip has to name that transmit frequency
        // although only receive was typed.
        SetChannel(1, "479.00000", "000.90000", 2);
        m_page->ReloadFromDocument();
        ClickCell(1, C::ColRxFreq);
        TypeAndPress("479.5");
        QCOMPARE(Text(1, C::ColRxFreq), QStringLiteral("479.50000"));
        QCOMPARE(Text(1, C::ColTxFreq), QStringLiteral("479.99500"));
        QCOMPARE(m_page->LastAdjustTip(),
                 QStringLiteral("transmit 480.40000 would leave the band: stored 479.99500"));
    }

    // Tab and Shift+Tab in an open editor commit it and open the next or previous
    // cell's editor; the hidden compander column is passed over.
    void tabInAnEditorMovesOn()
    {
        m_env->SetSetting("setup", "compander", "0");
        OpenPage();
        ClickCell(3, C::ColRxFreq);
        // Channel 3 needs a frequency first: the tone, PTT and name cells visited next are locked
        // while it is empty.
        QTest::keyClicks(m_page->FreqEdit(), "145.5");
        QTest::keyClick(m_page->FreqEdit(), Qt::Key_Tab);
        QCOMPARE(U8(Rec(3).RxFreqText()), QStringLiteral("145.50000"));
        QVERIFY(m_page->RxToneList()->isVisible());
        QVERIFY(m_page->RxToneList()->hasFocus());
        QTest::keyClick(m_page->RxToneList(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(m_page->FreqEdit()->isVisible());
        // Going back opens the editor on the stored value in its full form, not on the text typed
        // before.
        QCOMPARE(m_page->FreqEdit()->text(), QStringLiteral("145.50000"));
        QTest::keyClick(m_page->FreqEdit(), Qt::Key_Escape);
        ClickCell(3, C::ColPttId);
        QVERIFY(m_page->OptionList()->isVisible());
        QTest::keyClick(m_page->OptionList(), Qt::Key_Tab);
        QVERIFY(m_page->NameEdit()->isVisible());
        QCOMPARE(Table()->CurrentColumn(), int(C::ColName));
        QTest::keyClicks(m_page->NameEdit(), "ab");
        QTest::keyClick(m_page->NameEdit(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(Text(3, C::ColName), QStringLiteral("AB"));
        QCOMPARE(Table()->CurrentColumn(), int(C::ColPttId));
        // Without an editor Tab moves the focused cell, also over the hidden column.
        QTest::keyClick(m_page->OptionList(), Qt::Key_Escape);
        QVERIFY(Table()->hasFocus());
        QTest::keyClick(Table(), Qt::Key_Tab);
        QCOMPARE(Table()->CurrentColumn(), int(C::ColName));
        QTest::keyClick(Table(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(Table()->CurrentColumn(), int(C::ColPttId));
    }

    // A channel of an erased image (bytes 8-12 all FF) starts with a new document's options.
    void erasedChannelStartsWithNewOptions()
    {
        // FF stands for an empty frequency, but taken as options it would switch everything on.
        // The first frequency entered therefore has to write real options, or busy lock would read
        // On and the tone would be no valid number.
        std::memset(Rec(6).Bytes(), 0xFF, RecordSize);
        m_page->ReloadFromDocument();
        ClickCell(6, C::ColRxFreq);
        TypeAndPress("145.5");
        QCOMPARE(Hex(Rec(6).Bytes() + 8, 5), QStringLiteral("00 00 00 48 00"));
        QCOMPARE(Text(6, C::ColBcl), QStringLiteral("Off"));
        QCOMPARE(Text(6, C::ColTxTone), QStringLiteral("Off"));
    }

    void enterOpensTheFocusCell()
    {
        Table()->setFocus();
        Table()->SetCurrentCell(1, C::ColRxFreq);
        // A letter does not open the editor; only Enter does, and it opens with the cell's text.
        QTest::keyClick(Table(), Qt::Key_A);
        QVERIFY(!m_page->FreqEdit()->isVisible());
        QTest::keyClick(Table(), Qt::Key_Return);
        QVERIFY(m_page->FreqEdit()->isVisible());
        QCOMPARE(m_page->FreqEdit()->text(), QStringLiteral("136.00000"));
        QVERIFY(Table()->IsEditorActive());
        QTest::keyClick(m_page->FreqEdit(), Qt::Key_Escape);
        QVERIFY(!Table()->IsEditorActive());
    }

    // Home and End go to the first and last row in the same column; with Ctrl to
    // the first and the last cell, the selection left as it was; with Shift they
    // select the rows passed.
    void homeAndEndKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("startChannel");
        QTest::addColumn<int>("startCol");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("selectedFirst");
        QTest::addColumn<int>("selectedLast");
        QTest::newRow("home") << int(Qt::Key_Home) << 0 << 50 << int(C::ColTxFreq) << 1 << int(C::ColTxFreq)
                              << 1 << 1;
        QTest::newRow("end") << int(Qt::Key_End) << 0 << 50 << int(C::ColName) << 128 << int(C::ColName)
                             << 128 << 128;
        QTest::newRow("home from the last row")
            << int(Qt::Key_Home) << 0 << 128 << int(C::ColPower) << 1 << int(C::ColPower) << 1 << 1;
        QTest::newRow("ctrl+home") << int(Qt::Key_Home) << int(Qt::ControlModifier) << 50 << int(C::ColTxFreq)
                                   << 1 << int(C::ColRxFreq) << 50 << 50;
        QTest::newRow("ctrl+end") << int(Qt::Key_End) << int(Qt::ControlModifier) << 50 << int(C::ColPower)
                                  << 128 << int(C::ColName) << 50 << 50;
        QTest::newRow("shift+home") << int(Qt::Key_Home) << int(Qt::ShiftModifier) << 50 << int(C::ColRxTone)
                                    << 1 << int(C::ColRxTone) << 1 << 50;
        QTest::newRow("shift+end") << int(Qt::Key_End) << int(Qt::ShiftModifier) << 120 << int(C::ColRxTone)
                                   << 128 << int(C::ColRxTone) << 120 << 128;
    }
    void homeAndEndKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, startChannel);
        QFETCH(int, startCol);
        Table()->setFocus();
        Table()->SetCurrentCell(startChannel, startCol);
        QTest::keyClick(Table(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTEST(Table()->CurrentChannel(), "channel");
        QTEST(Table()->CurrentColumn(), "col");
        QFETCH(int, selectedFirst);
        QFETCH(int, selectedLast);
        const std::vector<int> selected = Table()->SelectedChannels();
        QVERIFY(!selected.empty());
        QCOMPARE(selected.front(), selectedFirst);
        QCOMPARE(selected.back(), selectedLast);
        // First, last and count together prove a run without gaps: from 120 to 128 there must be
        // nine channels.
        QCOMPARE(int(selected.size()), selectedLast - selectedFirst + 1);
        QVERIFY(!Table()->IsEditorActive());
        QVERIFY(Table()->hasFocus());
        // The focused cell is scrolled into view.
        QVERIFY(Table()->viewport()->rect().intersects(
            Table()->CellRect(Table()->CurrentChannel(), Table()->CurrentColumn())));
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is defined in this source
// file, and the generated code has to see that definition.
VARO_TEST_MAIN(ChannelPageTest)

#include "ChannelPageTest.moc"
