// The password gate and the service dialog, driven through their widgets.
#include "support/QtTestMain.h"
#include "support/ServiceFixture.h"

#include "common/QtPrompts.h"
#include "common/Relabel.h"
#include "config/Lang.h"
#include "config/Profile.h"
#include "dialogs/ConnectionCheckDlg.h"
#include "dialogs/PasswordDlg.h"
#include "dialogs/TestModeDlg.h"
#include "document/VaroDoc.h"
#include "image/Codecs.h"
#include "image/MemoryImage.h"
#include "link/SerialPort.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

using namespace varo;

class ServiceDialogTest : public QObject {
    Q_OBJECT

private:
    TempFolder* m_folder = nullptr;
    QStringList m_boxes;  // "caption|text" of every box shown
    QMessageBox::StandardButton m_answer = QMessageBox::Ok;

    template <typename T>
    T* Ctrl(QWidget* dlg, int id)
    {
        auto* w = qobject_cast<T*>(FindCtrl(dlg, id));
        if (!w) qFatal("control %d missing", id);
        return w;
    }

    // Where a part of the scroll bar (an arrow, the thumb) lies, in its coordinates.
    static QRect ScrollBarPart(QScrollBar* bar, QStyle::SubControl part)
    {
        QStyleOptionSlider opt;
        opt.initFrom(bar);
        opt.orientation = bar->orientation();
        opt.minimum = bar->minimum();
        opt.maximum = bar->maximum();
        opt.sliderPosition = bar->sliderPosition();
        opt.sliderValue = bar->value();
        opt.singleStep = bar->singleStep();
        opt.pageStep = bar->pageStep();
        return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
    }

    // A radio memory of 0x21 bytes whose BandInfo says UHF 400-480 MHz only.
    static std::vector<uint8_t> UhfOnlyRadio()
    {
        std::vector<uint8_t> radio(ImageSize, 0x21);
        const uint8_t info[8] = {0x00, 0x40, 0x00, 0x48, 0xFF, 0xFF, 0xFF, 0xFF};
        std::memcpy(radio.data() + 0xF00, info, 8);
        return radio;
    }

    // The service dialog shown over a document (prepared by prepare before the
    // dialog is made), with its calibration controls.
    struct ServiceBench {
        CVaroDoc doc;
        SerialPort port;
        std::unique_ptr<CTestModeDlg> dlg;
        QListWidget* list = nullptr;
        QScrollBar* bar = nullptr;
        QLineEdit* value = nullptr;
    };
    std::unique_ptr<ServiceBench> ShowService(const std::function<void(CVaroDoc&)>& prepare = {})
    {
        auto b = std::make_unique<ServiceBench>();
        if (prepare) prepare(b->doc);
        b->dlg = std::make_unique<CTestModeDlg>(b->doc, b->port);
        b->dlg->show();
        if (!QTest::qWaitForWindowExposed(b->dlg.get())) return nullptr;
        b->list = Ctrl<QListWidget>(b->dlg.get(), CTestModeDlg::IdcCalList);
        b->bar = Ctrl<QScrollBar>(b->dlg.get(), CTestModeDlg::IdcScroll);
        b->value = Ctrl<QLineEdit>(b->dlg.get(), CTestModeDlg::IdcValue);
        return b;
    }
    // Over erased memory that holds the calibration values given ({position, value})
    // and is not modified.
    std::unique_ptr<ServiceBench> ShowCalibration(std::initializer_list<std::pair<int, int>> values)
    {
        return ShowService([&](CVaroDoc& doc) {
            std::memset(doc.Image(), 0xFF, ImageSize);
            for (const auto& [position, value] : values)
                SetCalibrationValue(doc.Image(), position, uint8_t(value));
            doc.SetModifiedFlag(false);
        });
    }

    // Starts sim with radio as its memory (and the extra arguments) and maps COM1 to it.
    bool StartRadio(RadioSim& sim, const std::vector<uint8_t>& radio, std::vector<std::string> args = {})
    {
        WriteBytes(m_folder->File("radio.bin"), radio);
        args.insert(args.begin(), {"--load", m_folder->File("radio.bin")});
        if (!sim.Start(args)) return false;
        WriteText(g_settingsPath, SettingsText(sim.Device()));
        return true;
    }

private slots:
    void init()
    {
        m_folder = new TempFolder;
        SetProgramFolder(m_folder->Path());
        g_languagePath = m_folder->File("test.lang");
        WriteText(g_languagePath, LanguageText(40));
        WriteText(g_settingsPath, SettingsText("/nonexistent/tty"));
        m_boxes.clear();
        m_answer = QMessageBox::Ok;
        QtPrompts::s_answerer = [this](const QtPrompts::Box& box) {
            m_boxes << box.caption + "|" + box.text;
            return m_answer;
        };
    }
    void cleanup()
    {
        QtPrompts::s_answerer = nullptr;
        delete m_folder;
        m_folder = nullptr;
    }

    void wrongCaseCodeIsRejectedAndTheGateStays()
    {
        CVaroDoc doc;
        SerialPort port;
        CPasswordDlg dlg(doc, port);
        int opened = 0;
        dlg.m_openService = [&] { ++opened; };
        dlg.show();
        auto* edit = Ctrl<QLineEdit>(&dlg, CPasswordDlg::IdcPassword);
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QTest::keyClicks(edit, "qm3915");
        QTest::mouseClick(Ctrl<QPushButton>(&dlg, 1), Qt::LeftButton);
        QCOMPARE(opened, 0);
        QCOMPARE(m_boxes, QStringList{"Error|Wrong code"});
        QVERIFY(dlg.isVisible());

        edit->clear();
        QTest::keyClicks(edit, "QM3915");
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(opened, 1);
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY(dlg.isVisible());  // back at the gate after the service dialog
    }

    void listLinesAndScrollWrapCommittedAtTheEnd()
    {
        const auto b = ShowCalibration({{0, 0}, {39, 77}});
        QVERIFY(b);
        CVaroDoc& doc = b->doc;
        QListWidget* list = b->list;
        QScrollBar* bar = b->bar;
        QLineEdit* value = b->value;
        QCOMPARE(list->count(), 40);
        QCOMPARE(list->item(0)->text(), QString("Item0-(0)"));
        QCOMPARE(list->item(39)->text(), QString("Item39-(77)"));
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(value->text(), QString("0"));

        // One step left at 0 wraps to 255, stored only when the scroll ends.
        QPoint arrow = ScrollBarPart(bar, QStyle::SC_ScrollBarSubLine).center();
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, arrow);
        QCOMPARE(value->text(), QString("255"));
        QCOMPARE(CalibrationValue(doc.Image(), 0), 0);
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, arrow);
        QCOMPARE(CalibrationValue(doc.Image(), 0), 255);
        QVERIFY(doc.IsModified());
        QCOMPARE(list->item(0)->text(), QString("Item0-(255)"));
        QCOMPARE(list->currentRow(), 0);

        // Keys: Right at 255 wraps to 0, committed when the key is released; a page
        // step leaves the position where it was.
        bar->setFocus();
        QTest::keyClick(bar, Qt::Key_Right);
        QCOMPARE(value->text(), QString("0"));
        QCOMPARE(CalibrationValue(doc.Image(), 0), 0);
        QTest::keyClick(bar, Qt::Key_PageDown);
        QCOMPARE(value->text(), QString("0"));
        QCOMPARE(bar->value(), 0);
        QCOMPARE(list->item(0)->text(), QString("Item0-(0)"));

        // Dragging the thumb: the value is taken at the release and committed.
        QRect thumb = ScrollBarPart(bar, QStyle::SC_ScrollBarSlider);
        QPoint from = thumb.center(), to(bar->width() * 3 / 4, from.y());
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, to, bar->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QCOMPARE(CalibrationValue(doc.Image(), 0), 0);
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, to);
        int dragged = value->text().toInt();
        QVERIFY2(dragged > 100 && dragged < 255, qPrintable(value->text()));
        QCOMPARE(CalibrationValue(doc.Image(), 0), dragged);
        QCOMPARE(list->item(0)->text(), QString("Item0-(%1)").arg(dragged));

        // Selecting another item shows its value.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(3)).center());
        QCOMPARE(list->currentRow(), 3);
        QCOMPARE(value->text(), QString::number(CalibrationValue(doc.Image(), 3)));
    }

    // Only a scroll ends a scroll: the Tab that brings the focus to the scroll bar, a
    // modifier, or a step that moves nothing must not store the shown position over
    // the selected item's value (here the value changed under the list, as after a
    // service read, so the bar still shows the old one).
    void keysThatDoNotScrollStoreNothing()
    {
        const auto b = ShowCalibration({{0, 7}});
        QVERIFY(b);
        CVaroDoc& doc = b->doc;
        QListWidget* list = b->list;
        QScrollBar* bar = b->bar;
        QLineEdit* value = b->value;
        QCOMPARE(value->text(), QString("7"));
        SetCalibrationValue(doc.Image(), 0, 9);
        doc.SetModifiedFlag(false);

        // Tab pressed in the list, released where the focus went.
        list->setFocus();
        QTest::keyPress(list, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(bar));
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(bar, Qt::Key_Shift);
        QTest::keyClick(bar, Qt::Key_Space);
        QCOMPARE(CalibrationValue(doc.Image(), 0), 9);
        QVERIFY(!doc.IsModified());

        // A page step keeps the position; ending it stores the value the item has.
        list->setCurrentRow(1);
        list->setCurrentRow(0);
        QCOMPARE(value->text(), QString("9"));
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                          QPoint(bar->width() * 3 / 4, bar->height() / 2));
        QCOMPARE(value->text(), QString("9"));
        QCOMPARE(CalibrationValue(doc.Image(), 0), 9);
        QVERIFY(!doc.IsModified());
    }

    // Up is one step left and Down one step right; both wrap and are stored when
    // the key is released. The context menu's jumps are not offered.
    void upAndDownStepLikeLeftAndRight()
    {
        const auto b = ShowCalibration({{0, 0}});
        QVERIFY(b);
        CVaroDoc& doc = b->doc;
        QScrollBar* bar = b->bar;
        QLineEdit* value = b->value;
        bar->setFocus();
        QTest::keyPress(bar, Qt::Key_Up);
        QCOMPARE(value->text(), QString("255"));
        QCOMPARE(CalibrationValue(doc.Image(), 0), 0);
        QTest::keyRelease(bar, Qt::Key_Up);
        QCOMPARE(CalibrationValue(doc.Image(), 0), 255);
        QTest::keyClick(bar, Qt::Key_Down);
        QCOMPARE(value->text(), QString("0"));
        QCOMPARE(CalibrationValue(doc.Image(), 0), 0);
        QTest::keyClick(bar, Qt::Key_Down);
        QCOMPARE(CalibrationValue(doc.Image(), 0), 1);

        bool menuShown = false;
        // A menu run in its own loop meets this timer there; one merely shown is
        // still open after the events have been delivered.
        QTimer::singleShot(0, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                menuShown = true;
                popup->close();
            }
        });
        QPoint at(bar->width() * 3 / 4, bar->height() / 2);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
        QApplication::sendEvent(bar, &menu);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(!menuShown);
        QVERIFY(QApplication::activePopupWidget() == nullptr);
        QCOMPARE(bar->value(), 1);
    }

    // The middle button drags the thumb as well; its release stores the value.
    void middleButtonJumpIsStoredAtTheRelease()
    {
        const auto b = ShowCalibration({{0, 0}});
        QVERIFY(b);
        QScrollBar* bar = b->bar;
        if (!bar->style()->styleHint(QStyle::SH_ScrollBar_MiddleClickAbsolutePosition, nullptr, bar))
            QSKIP("the style has no middle-button jump");
        QPoint at(bar->width() * 3 / 4, bar->height() / 2);
        QTest::mousePress(bar, Qt::MiddleButton, Qt::NoModifier, at);
        QTest::mouseRelease(bar, Qt::MiddleButton, Qt::NoModifier, at);
        int shown = b->value->text().toInt();
        QVERIFY2(shown > 100 && shown < 255, qPrintable(QString::number(shown)));
        QCOMPARE(CalibrationValue(b->doc.Image(), 0), shown);
        QVERIFY(b->doc.IsModified());
    }

    void bandStoreFromTheEditsAndCancel()
    {
        auto b = ShowService();
        QVERIFY(b);
        CVaroDoc& doc = b->doc;
        CTestModeDlg& dlg = *b->dlg;
        auto* vlow = Ctrl<QLineEdit>(&dlg, CTestModeDlg::IdcVhfLow);
        QCOMPARE(vlow->text(), QString("136"));
        QCOMPARE(vlow->maxLength(), 3);
        QLineEdit* edits[4] = {vlow, Ctrl<QLineEdit>(&dlg, CTestModeDlg::IdcVhfHigh),
                               Ctrl<QLineEdit>(&dlg, CTestModeDlg::IdcUhfLow),
                               Ctrl<QLineEdit>(&dlg, CTestModeDlg::IdcUhfHigh)};
        for (auto* e : edits)
            e->clear();
        QTest::keyClicks(edits[0], "50x");  // digits only
        QTest::keyClicks(edits[1], "174");
        QCOMPARE(edits[0]->text(), QString("50"));

        m_answer = QMessageBox::Cancel;
        QTest::mouseClick(Ctrl<QPushButton>(&dlg, 1), Qt::LeftButton);
        QCOMPARE(m_boxes, QStringList{"Confirm|Store the band?"});
        QCOMPARE(edits[0]->text(), QString("136"));  // refreshed from setting.ini
        QCOMPARE(U8(ProfileString("ModelInfo", "data0", "", 100, g_settingsPath)),
                 QString("6013401700400048"));

        edits[0]->clear();
        QTest::keyClicks(edits[0], "50");
        edits[1]->setText("174");
        edits[2]->clear();
        edits[3]->clear();
        m_answer = QMessageBox::Ok;
        QTest::mouseClick(Ctrl<QPushButton>(&dlg, 1), Qt::LeftButton);
        QCOMPARE(U8(ProfileString("ModelInfo", "data0", "", 100, g_settingsPath)),
                 QString("0050401700000000"));
        QCOMPARE(U8(ProfileString("ModelInfo", "showVMIN0", "", 100, g_settingsPath)), QString("50"));
        QVERIFY(doc.IsModified());
        QVERIFY(dlg.isVisible());
    }

    void openDataReloadsTheList()
    {
        auto b = ShowService([](CVaroDoc& d) { SetCalibrationValue(d.Image(), 0, 1); });
        QVERIFY(b);
        CVaroDoc& doc = b->doc;
        CTestModeDlg& dlg = *b->dlg;
        dlg.m_openData = [&] { SetCalibrationValue(doc.Image(), 0, 42); };
        auto* list = Ctrl<QListWidget>(&dlg, CTestModeDlg::IdcCalList);
        QCOMPARE(list->item(0)->text(), QString("Item0-(1)"));
        QTest::mouseClick(Ctrl<QPushButton>(&dlg, CTestModeDlg::IdcOpenData), Qt::LeftButton);
        QCOMPARE(list->item(0)->text(), QString("Item0-(42)"));
        QCOMPARE(Ctrl<QLineEdit>(&dlg, CTestModeDlg::IdcValue)->text(), QString("42"));
    }

    // Read calibration and band: the band texts come from the radio's BandInfo into
    // setting.ini and the edits.
    // A radio that does not answer: the error box names the device, and its "Check
    // connection" shows the check, which finds the port open and the radio silent.
    void noRadioOffersTheConnectionCheck()
    {
        RadioSim sim;
        QVERIFY(StartRadio(sim, UhfOnlyRadio(), {"--silent"}));
        CVaroDoc doc;
        SerialPort port;
        CTestModeDlg dlg(doc, port);
        dlg.show();
        m_answer = QMessageBox::Help;
        QString text;
        QTimer watch;
        watch.setInterval(10);
        connect(&watch, &QTimer::timeout, [&] {
            auto* check = qobject_cast<ConnectionCheckDlg*>(QApplication::activeModalWidget());
            if (!check || !check->Finished()) return;
            watch.stop();
            text = check->TextView()->toPlainText();
            check->accept();
        });
        watch.start();
        QTest::mouseClick(Ctrl<QPushButton>(&dlg, CTestModeDlg::IdcReadCal), Qt::LeftButton);
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes[0].contains(U8(sim.Device()) + " opens, but no radio answers on it."),
                 qPrintable(m_boxes[0]));
        QVERIFY2(text.contains(U8(sim.Device()) + " (COM1) opens, but no radio answers on it."),
                 qPrintable(text));
        QVERIFY(!port.IsOpen());
    }

    void readCalibrationTakesTheBandFromTheRadio()
    {
        RadioSim sim;
        QVERIFY(StartRadio(sim, UhfOnlyRadio()));
        auto b = ShowService();
        QVERIFY(b);
        CVaroDoc& doc = b->doc;
        SerialPort& port = b->port;
        CTestModeDlg& dlg = *b->dlg;
        QTest::mouseClick(Ctrl<QPushButton>(&dlg, CTestModeDlg::IdcReadCal), Qt::LeftButton);
        QCOMPARE(m_boxes, QStringList{"Prompt|Read done"});
        QCOMPARE(Ctrl<QListWidget>(&dlg, CTestModeDlg::IdcCalList)->item(0)->text(), QString("Item0-(33)"));
        // The scroll bar and its edit follow the read: one step right stores 34, not
        // the step from the value shown before the read.
        QCOMPARE(Ctrl<QLineEdit>(&dlg, CTestModeDlg::IdcValue)->text(), QString("33"));
        auto* bar = Ctrl<QScrollBar>(&dlg, CTestModeDlg::IdcScroll);
        QTest::mouseClick(bar, Qt::LeftButton, {}, ScrollBarPart(bar, QStyle::SC_ScrollBarAddLine).center());
        QCOMPARE(int(doc.Image()[CalibrationAddress(0)]), 34);
        QCOMPARE(Ctrl<QLineEdit>(&dlg, CTestModeDlg::IdcVhfLow)->text(), QString("000"));
        QCOMPARE(Ctrl<QLineEdit>(&dlg, CTestModeDlg::IdcUhfLow)->text(), QString("400"));
        QCOMPARE(Ctrl<QLineEdit>(&dlg, CTestModeDlg::IdcUhfHigh)->text(), QString("480"));
        QCOMPARE(U8(ProfileString("ModelInfo", "data0", "", 100, g_settingsPath)),
                 QString("0040004800000000"));
        QVERIFY(!port.IsOpen());
    }

    // The band read from the radio is the document's band at once: the pages check
    // frequencies against it, not against the "data0" it replaced.
    void readCalibrationGivesTheDocumentTheNewBand()
    {
        RadioSim sim;
        QVERIFY(StartRadio(sim, UhfOnlyRadio()));
        int views = 0;
        auto b = ShowService([&](CVaroDoc& d) {
            d.DeriveBandLimits();
            d.m_onUpdateAllViews = [&] { ++views; };
        });
        QVERIFY(b);
        CVaroDoc& doc = b->doc;
        CTestModeDlg& dlg = *b->dlg;
        QCOMPARE(doc.Limits().Lower, int32_t(Frequency::Typed("136.00000").Count()));
        QTest::mouseClick(Ctrl<QPushButton>(&dlg, CTestModeDlg::IdcReadCal), Qt::LeftButton);
        QCOMPARE(m_boxes, QStringList{"Prompt|Read done"});
        QCOMPARE(doc.Limits().Lower, int32_t(Frequency::Typed("400.00000").Count()));
        QVERIFY(Frequency::Typed("150.00000").BandSide(doc.Limits()) != 0);
        QCOMPARE(views, 2);  // the read's own update, then the new band's
    }

    void liveTuningFollowsTheSelectionAndEndsOnClose()
    {
        std::vector<uint8_t> radio(ImageSize, 0x40);
        radio[0xFF4] = 100;  // position 20
        RadioSim sim;
        QVERIFY(StartRadio(sim, radio, {"--log", m_folder->File("log")}));
        auto b = ShowService();
        QVERIFY(b);
        SerialPort& port = b->port;
        CTestModeDlg& dlg = *b->dlg;
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto* list = Ctrl<QListWidget>(&dlg, CTestModeDlg::IdcCalList);
        QTest::mouseClick(Ctrl<QPushButton>(&dlg, CTestModeDlg::IdcStartTuning), Qt::LeftButton);
        QVERIFY(dlg.LiveTuning());
        QVERIFY(port.IsOpen());
        QCOMPARE(m_boxes, QStringList{});
        list->scrollToItem(list->item(20));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(20)).center());
        QCOMPARE(list->currentRow(), 20);
        QCOMPARE(Ctrl<QLineEdit>(&dlg, CTestModeDlg::IdcValue)->text(), QString("100"));
        QTest::mouseClick(Ctrl<QPushButton>(&dlg, 2), Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        QVERIFY(!port.IsOpen());
        sim.Stop();
        auto frames = ReadFrames(m_folder->File("log"));
        std::vector<std::vector<uint8_t>> tunes;
        for (auto& f : frames)
            if (f[0] == 0x67) tunes.push_back(f);
        QCOMPARE(int(tunes.size()), 2);  // item 0 at the start, item 20 on selection
        QCOMPARE(int(tunes[1][4]), 100);
        QCOMPARE(int(tunes[1][5]), 4);
        QCOMPARE(frames.back(), std::vector<uint8_t>{0x62});
    }
};

VARO_TEST_MAIN(ServiceDialogTest)
#include "ServiceDialogTest.moc"
