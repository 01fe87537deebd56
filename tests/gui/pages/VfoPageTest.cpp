// The VFO page: transmit frequency shown from receive, offset and direction, and
// the three derived back from typed frequencies, rounded to the VFO's step.
#include "support/PagesFixture.h"
#include "support/QtTestMain.h"

#include "image/Codecs.h"
#include "pages/VfoPage.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <cstring>

using namespace varo;

// Drives both VFO groups of the page through their widgets and checks the two channel records in
// the image. A record stores the receive frequency, an offset and a direction; the transmit
// frequency is not stored but worked out for display, and an entry in either field is turned back
// into those three values. SetF1() plants a known state and reloads the page, then TypeAndLeave()
// makes the entry and moves focus so that it is stored. Other tests cover rounding to the step,
// focus order, undo and the lists.
class VfoPageTest : public QObject {
    Q_OBJECT
    std::unique_ptr<PageTestEnv> m_env;
    std::unique_ptr<CVfoPage> m_page;

    // The returned record works directly on the image bytes, so setters called on this temporary
    // change the document's data, and each call reads the current state.
    ChannelRecord F1() { return ChannelRecord(m_env->Image(), VfoF1Record); }
    void SetF1(const char* rx, const char* offset, int dir, int step = 0)
    {
        ChannelRecord r = F1();
        r.SetRxFreq(Frequency::Typed(rx).OnGrid(m_env->Doc().Limits()));
        r.SetTxOffsetText(offset);
        r.SetOffsetDirection(dir);
        r.SetStepIndex(step);
        // The setters above change only the image. Without the reload the edits would still show
        // the old frequencies, and the next entry would start from them.
        m_page->ReloadFromDocument();
    }
    void TypeAndLeave(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        // Moves focus to a list in the F1 group, which also serves for edits of F2. Leaving the
        // edit is what stores the typed frequency.
        m_page->List(CVfoPage::F1, CVfoPage::Power)->setFocus();
    }

private slots:
    void init()
    {
        m_env = std::make_unique<PageTestEnv>();
        m_page = std::make_unique<CVfoPage>(m_env->Doc(), nullptr);
        QVERIFY(ShowActive(m_page.get()));
    }
    void cleanup()
    {
        m_page.reset();
        m_env.reset();
    }

    // Tab walks the controls as they are shown, group by group and top to bottom
    // (receive, receive tone, transmit, transmit tone, ...); Shift+Tab walks back.
    void tabFollowsTheOnScreenOrder()
    {
        // Climbs from any widget to the nearest line edit or list, and one step further when that
        // line edit sits inside a list. Focus in an editable list may rest on its inner edit,
        // which would otherwise not compare equal to the list.
        auto owner = [](QWidget* w) {  // an editable list's line edit stands for the list
            while (w && w->parentWidget() && !qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w))
                w = w->parentWidget();
            if (w && qobject_cast<QComboBox*>(w->parentWidget())) w = w->parentWidget();
            return w;
        };
        QList<QWidget*> shown;
        for (int v : {CVfoPage::F1, CVfoPage::F2}) {
            QList<QWidget*> group;
            for (QWidget* w : m_page->findChildren<QWidget*>()) {
                const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w);
                // owner(w) == w drops the inner edits of editable lists, which would be counted
                // twice. The parent check keeps only controls in the same group as this VFO's
                // receive edit.
                if (control && owner(w) == w && w->isVisible() && w->isEnabled() &&
                    m_page->RxEdit(v)->parentWidget() == w->parentWidget())
                    group << w;
            }
            // Sorts by height on the page, with positions mapped to the page so they share one
            // origin. This works while each group is a single column; two controls at the same
            // height would have no defined order.
            std::sort(group.begin(), group.end(), [this](QWidget* a, QWidget* b) {
                return a->mapTo(m_page.get(), QPoint()).y() < b->mapTo(m_page.get(), QPoint()).y();
            });
            shown += group;
        }
        // Eleven controls for each VFO. Without this count, a control that vanished would only
        // shorten the walk below and go unnoticed.
        QCOMPARE(shown.size(), 2 * 11);
        QCOMPARE(shown[1], static_cast<QWidget*>(m_page->List(CVfoPage::F1, CVfoPage::RxTone)));
        QCOMPARE(shown[2], static_cast<QWidget*>(m_page->TxEdit(CVfoPage::F1)));
        shown.first()->setFocus();
        // Focus may arrive only after events have been processed, so this polls instead of
        // checking once.
        QTRY_COMPARE(owner(QApplication::focusWidget()), shown.first());
        for (int i = 1; i < shown.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(owner(QApplication::focusWidget()), shown[i]);
        }
        // The forward walk ended on the last control, so the way back starts at the one before it.
        for (int i = shown.size() - 2; i >= 0; --i) {
            // Qt reports Shift+Tab as its own key, Key_Backtab, so Key_Tab with the Shift modifier
            // would not be the same event.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(owner(QApplication::focusWidget()), shown[i]);
        }
    }

    void newDocument()
    {
        QCOMPARE(m_page->RxEdit(CVfoPage::F1)->text(), QStringLiteral("136.00000"));
        QCOMPARE(m_page->TxEdit(CVfoPage::F2)->text(), QStringLiteral("136.00000"));
        QCOMPARE(m_page->List(CVfoPage::F1, CVfoPage::Power)->currentText(), QStringLiteral("High"));
        QCOMPARE(m_page->List(CVfoPage::F1, CVfoPage::ScanAdd)->currentIndex(), 1);
        QCOMPARE(m_page->List(CVfoPage::F2, CVfoPage::RxTone)->count(), ToneCount);
        QCOMPARE(m_page->List(CVfoPage::F2, CVfoPage::Step)->currentText(), QStringLiteral("5 kHz"));
        // Nine characters are three digits, the point and five decimals, as in 136.00000.
        QCOMPARE(m_page->RxEdit(CVfoPage::F1)->maxLength(), 9);
    }

    // Direction 1 subtracts the offset and 2 adds it: 145.00000 with 0.60000 gives 144.40000 or
    // 145.60000. 0 and the unused value 3 leave transmit equal to receive.
    void display_data()
    {
        QTest::addColumn<QString>("offset");
        QTest::addColumn<int>("dir");
        QTest::addColumn<QString>("tx");
        QTest::newRow("minus") << "000.60000" << 1 << "144.40000";
        QTest::newRow("plus") << "000.60000" << 2 << "145.60000";
        QTest::newRow("none") << "000.60000" << 0 << "145.00000";
        QTest::newRow("stored 3 reads none") << "000.60000" << 3 << "145.00000";
        // The offset equals the receive frequency, so subtracting it leaves 0, which is shown as
        // an empty transmit field.
        QTest::newRow("no transmit") << "145.00000" << 1 << "";
    }
    void display()
    {
        QFETCH(QString, offset);
        QFETCH(int, dir);
        SetF1("145.00000", offset.toUtf8().constData(), dir);
        QCOMPARE(m_page->RxEdit(CVfoPage::F1)->text(), QStringLiteral("145.00000"));
        QTEST(m_page->TxEdit(CVfoPage::F1)->text(), "tx");
    }

    // Frequencies are stored as decimal digit pairs, lowest pair first. 145.00000 is 14 50 00 00
    // and is stored as 00 00 50 14; an offset of 0.60000 is 00 06 00 00 and is stored as 00 00 06
    // 00.
    void entry_data()
    {
        QTest::addColumn<bool>("receive");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("rxBytes");
        QTest::addColumn<QString>("offsetBytes");
        QTest::addColumn<int>("dir");
        QTest::addColumn<QString>("rxShown");
        QTest::addColumn<QString>("txShown");
        QTest::newRow("tx below") << false << "144.4"
                                  << "00 00 50 14"
                                  << "00 00 06 00" << 1 << "145.00000"
                                  << "144.40000";
        QTest::newRow("tx above") << false << "145.6"
                                  << "00 00 50 14"
                                  << "00 00 06 00" << 2 << "145.00000"
                                  << "145.60000";
        QTest::newRow("tx equal") << false << "145"
                                  << "00 00 50 14"
                                  << "00 00 00 00" << 0 << "145.00000"
                                  << "145.00000";
        // Clearing transmit stores the state that display_data() calls "no transmit": an offset
        // equal to the receive frequency, with direction 1.
        QTest::newRow("tx cleared") << false << ""
                                    << "00 00 50 14"
                                    << "00 00 50 14" << 1 << "145.00000"
                                    << "";
        // 999 is limited to 479.99500. The offset is then 479.995 - 145 = 334.995, stored as 00 95
        // 49 33, with direction 2.
        QTest::newRow("tx above the band") << false << "999"
                                           << "00 00 50 14"
                                           << "00 95 49 33" << 2 << "145.00000"
                                           << "479.99500";
        // An empty receive field takes the lower limit instead of 0 MHz.
        QTest::newRow("rx cleared") << true << ""
                                    << "00 00 60 13"
                                    << "00 00 90 00" << 2 << "136.00000"
                                    << "145.00000";
        // A receive entry keeps the transmit frequency and works out a new offset. Receive becomes
        // 479.99500, transmit stays at 145.00000, so the offset is 334.995 and the direction turns
        // to 1.
        QTest::newRow("rx above the band") << true << "999"
                                           << "00 95 99 47"
                                           << "00 95 49 33" << 1 << "479.99500"
                                           << "145.00000";
        // Ends like the cleared field: receive takes 136.00000, and transmit at 145.00000 is then
        // 9 MHz above it, with direction 2.
        QTest::newRow("rx letters") << true << "abc"
                                    << "00 00 60 13"
                                    << "00 00 90 00" << 2 << "136.00000"
                                    << "145.00000";
    }
    void entry()
    {
        QFETCH(bool, receive);
        QFETCH(QString, typed);
        SetF1("145.00000", "000.00000", 0);
        m_env->Doc().SetModifiedFlag(false);
        uint8_t before[RecordSize];
        // Copied after SetF1(), so the comparison at the end sees only what the typed entry
        // changed.
        std::memcpy(before, F1().Bytes(), RecordSize);
        TypeAndLeave(receive ? m_page->RxEdit(CVfoPage::F1) : m_page->TxEdit(CVfoPage::F1), typed);
        QTEST(Hex(F1().Bytes(), 4), "rxBytes");
        QTEST(Hex(F1().Bytes() + 4, 4), "offsetBytes");
        QTEST(F1().OffsetDirection(), "dir");
        QTEST(m_page->RxEdit(CVfoPage::F1)->text(), "rxShown");
        QTEST(m_page->TxEdit(CVfoPage::F1)->text(), "txShown");
        // An entry that stores the bytes already there (tx equal) is no edit.
        const bool changed = std::memcmp(before, F1().Bytes(), RecordSize) != 0;
        QCOMPARE(m_env->Doc().IsModified(), changed);
        QCOMPARE(m_env->Doc().CanUndo(), changed);
    }

    // The expected values are not simply the nearest grid line. On the 5 kHz grid, 2.6 kHz past a
    // line still goes down and 3 kHz goes up. On the 6.25 kHz grid these rows all go to the line
    // at or below: 145.01 becomes 145.00625, although 145.0125 is closer.
    void rounding_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("grid5");
        QTest::addColumn<QString>("grid625");
        QTest::newRow("145.0126") << "145.0126"
                                  << "145.01000"
                                  << "145.01250";
        QTest::newRow("145.013") << "145.013"
                                 << "145.01500"
                                 << "145.01250";
        QTest::newRow("145.0125") << "145.0125"
                                  << "145.01000"
                                  << "145.01250";
        QTest::newRow("145.01") << "145.01"
                                << "145.01000"
                                << "145.00625";
        QTest::newRow("145.02") << "145.02"
                                << "145.02000"
                                << "145.01875";
        QTest::newRow("145.00625") << "145.00625"
                                   << "145.00500"
                                   << "145.00625";
        QTest::newRow("145.0035") << "145.0035"
                                  << "145.00500"
                                  << "145.00000";
    }
    void rounding()
    {
        QFETCH(QString, typed);
        for (int step : {0, 1, 2, 3, 4, 5}) {
            // Starts again from 145.00000 for each step, so a result left by the previous step
            // cannot pass for the new one.
            SetF1("145.00000", "000.00000", 0, step);
            TypeAndLeave(m_page->RxEdit(CVfoPage::F1), typed);
            QFETCH(QString, grid5);
            QFETCH(QString, grid625);
            // Step indexes 1 and 3 round to multiples of 6.25 kHz, the other four to multiples of
            // 5 kHz.
            QCOMPARE(U8(F1().RxFreqText()), (step == 1 || step == 3) ? grid625 : grid5);
        }
    }

    void stepOutOfRangeShownAsFirst()
    {
        ChannelRecord r = F1();
        r.Bytes()[12] = 7;
        m_page->ReloadFromDocument();
        QCOMPARE(m_page->List(CVfoPage::F1, CVfoPage::Step)->currentIndex(), 0);
        QCOMPARE(int(r.Bytes()[12]), 7);
        TypeAndLeave(m_page->RxEdit(CVfoPage::F1), "145.01");
        // 145.01000 lies on the 5 kHz grid; the 6.25 kHz grid would have given 145.00625. An
        // unknown step therefore rounds like the first entry, and the entry leaves byte 12 at 7.
        QCOMPARE(U8(F1().RxFreqText()), QStringLiteral("145.01000"));
        QCOMPARE(int(r.Bytes()[12]), 7);
    }

    void missingStepSectionLeavesListsEmpty()
    {
        m_env->SetLang("Step", "0", "");
        F1().SetStepIndex(1);
        m_page->ReloadFromDocument();
        QCOMPARE(m_page->List(CVfoPage::F1, CVfoPage::Step)->count(), 0);
        TypeAndLeave(m_page->RxEdit(CVfoPage::F1), "145.01");
        // Rounding takes the step from the record and not from the list. The list is empty here,
        // yet stored step 1 still brings 145.01 down to 145.00625.
        QCOMPARE(U8(F1().RxFreqText()), QStringLiteral("145.00625"));
    }

    void escapeInToneListRestoresIt()
    {
        QComboBox* list = m_page->List(CVfoPage::F1, CVfoPage::TxTone);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        // The arrow key stores the new tone at once, without waiting for the list to lose focus.
        // Escape therefore has to put back the stored value as well as the shown entry, and it
        // also gives up focus.
        QCOMPARE(F1().TxTone(), 1);
        QTest::keyClick(list, Qt::Key_Escape);
        QCOMPARE(list->currentIndex(), 0);
        QCOMPARE(F1().TxTone(), 0);
        QVERIFY(!list->hasFocus());
    }

    void leavingWithoutTypingIsNoEdit()
    {
        m_env->Doc().SetModifiedFlag(false);
        uint8_t before[ImageSize];
        // Compares the whole image and not just the F1 record, so a stray write anywhere by the
        // focus change would show.
        std::memcpy(before, m_env->Image(), ImageSize);
        m_page->RxEdit(CVfoPage::F1)->setFocus();
        m_page->List(CVfoPage::F1, CVfoPage::Power)->setFocus();
        QVERIFY(!m_env->Doc().IsModified());
        QVERIFY(!m_env->Doc().CanUndo());
        QVERIFY(std::memcmp(before, m_env->Image(), ImageSize) == 0);
    }

    void editsKeepTheirKeys()
    {
        QApplication::clipboard()->setText(QStringLiteral("146.5"));
        QLineEdit* rx = m_page->RxEdit(CVfoPage::F1);
        rx->setFocus();
        rx->selectAll();
        QTest::keyClick(rx, Qt::Key_V, Qt::ControlModifier);
        // The pasted text stays as it was, without being filled up to 146.50000, because the edit
        // still has focus and nothing has been stored yet.
        QCOMPARE(rx->text(), QStringLiteral("146.5"));
    }

    void f2EditsOnlyF2()
    {
        uint8_t f1[RecordSize];
        std::memcpy(f1, F1().Bytes(), RecordSize);
        TypeAndLeave(m_page->RxEdit(CVfoPage::F2), "440");
        ChooseEntry(m_page->List(CVfoPage::F2, CVfoPage::Power), 0);
        QVERIFY(std::memcmp(f1, F1().Bytes(), RecordSize) == 0);
        ChannelRecord f2(m_env->Image(), VfoF2Record);
        QCOMPARE(U8(f2.RxFreqText()), QStringLiteral("440.00000"));
        QCOMPARE(f2.HighPower(), 0);
    }

    // Each row gives the entry to choose and the full value of one record byte afterwards. Byte 11
    // starts at 0x48 and is shared by several lists: power low clears 0x08 and leaves 0x40, while
    // scan add off clears 0x40 and leaves 0x08.
    void lists_data()
    {
        QTest::addColumn<int>("vfo");
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("byteIndex");
        QTest::addColumn<int>("expected");
        // Entry 258 is too large for one byte. Byte 9 holds 154, which is 258 - 104, so the test
        // also checks that RxTone() gives the full 258 back.
        QTest::newRow("F2 rx tone inverted DCS") << 1 << int(CVfoPage::RxTone) << 258 << 9 << 154;
        QTest::newRow("F2 tx tone CTCSS") << 1 << int(CVfoPage::TxTone) << 3 << 10 << 3;
        QTest::newRow("F2 step") << 1 << int(CVfoPage::Step) << 3 << 12 << 3;
        QTest::newRow("F2 narrow") << 1 << int(CVfoPage::Narrow) << 1 << 11 << (0x48 | 0x20);
        QTest::newRow("F2 compander") << 1 << int(CVfoPage::Compander) << 1 << 8 << 0x08;
        QTest::newRow("F2 reverse") << 1 << int(CVfoPage::Reverse) << 1 << 11 << (0x48 | 0x04);
        QTest::newRow("F1 power low") << 0 << int(CVfoPage::Power) << 0 << 11 << 0x40;
        QTest::newRow("F1 bcl") << 0 << int(CVfoPage::Bcl) << 1 << 11 << (0x48 | 0x10);
        QTest::newRow("F1 ptt id") << 0 << int(CVfoPage::PttId) << 1 << 11 << (0x48 | 0x80);
        QTest::newRow("F1 scan add off (hidden)") << 0 << int(CVfoPage::ScanAdd) << 0 << 11 << 0x08;
        QTest::newRow("F1 rx tone DCS normal") << 0 << int(CVfoPage::RxTone) << 51 << 9 << 51;
    }
    void lists()
    {
        QFETCH(int, vfo);
        QFETCH(int, role);
        QFETCH(int, entry);
        QFETCH(int, byteIndex);
        QComboBox* list = m_page->List(vfo, CVfoPage::Role(role));
        list->setEnabled(true);
        list->show();
        // The long tone list is reached with the End key, which goes to the last entry. A row with
        // an entry above 100 that is not the last one would fail the index check below.
        if (entry > 100) {
            list->setFocus();
            QTest::keyClick(list, Qt::Key_End);
        } else {
            ChooseEntry(list, entry);
        }
        QCOMPARE(list->currentIndex(), entry);
        ChannelRecord rec(m_env->Image(), vfo ? VfoF2Record : VfoF1Record);
        ChannelRecord other(m_env->Image(), vfo ? VfoF1Record : VfoF2Record);
        QTEST(int(rec.Bytes()[byteIndex]), "expected");
        // The other VFO's byte 11 must still have its starting value, which catches a list bound
        // to the wrong record.
        QCOMPARE(int(other.Bytes()[11]), 0x48);
        if (role == CVfoPage::RxTone) QCOMPARE(rec.RxTone(), entry);
        QVERIFY(m_env->Doc().IsModified());
        m_page->ReloadFromDocument();
        QCOMPARE(list->currentIndex(), entry);
    }
};

VARO_TEST_MAIN(VfoPageTest)

#include "VfoPageTest.moc"
