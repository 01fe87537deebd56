// Transfers driven through real widgets against the virtual radio: the port
// dialog, reads and writes from the menu, failures, skipped blocks, Cancel and the search.
#include "app/MainFrame.h"
#include "app/VaroView.h"
#include "common/CommandIds.h"
#include "config/Lang.h"
#include "dialogs/ComPortDlg.h"
#include "dialogs/ConnectionCheckDlg.h"
#include "dialogs/ProgressDlg.h"
#include "document/VaroDoc.h"
#include "link/ConnectionCheck.h"
#include "link/PortAccess.h"
#include "pages/ChannelPage.h"
#include "pages/ChannelTableModel.h"
#include "support/FileSizeLimit.h"
#include "support/QtTestMain.h"
#include "support/ShellFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTime>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <memory>

using namespace varo;

class TransferTest : public QObject {
    Q_OBJECT
private slots:
    void portDialogProbesAndWrites()
    {
        Sim sim;
        QVERIFY(sim.Start({}));
        AppFixture fx(AppStart().Port(5, sim.Device()).Com(2));
        QVERIFY(fx.app);
        QCOMPARE(fx.app->MainFrame()->PortPaneText(), QStringLiteral("COM2"));
        auto owned = fx.app->MakeComPortDlg();
        CComPortDlg& dlg = *owned;
        QVERIFY(!dlg.PortButton(2)->isEnabled());
        QVERIFY(dlg.PortButton(2)->isChecked());  // stored but cannot be opened
        QVERIFY(dlg.PortButton(5)->isEnabled());
        QCOMPARE(dlg.PortButton(5)->toolTip(), sim.Device());
        QVERIFY(!dlg.SearchBox()->isVisible());
        QVERIFY(!fx.app->m_port.IsOpen());
        dlg.show();
        QTest::mouseClick(dlg.PortButton(5), Qt::LeftButton);
        QVERIFY(dlg.PortButton(5)->isChecked());
        dlg.SearchBox()->click();  // written at once, whatever OK or Cancel does
        QCOMPARE(ProfileGetInt("setup", "searchcom", 1, g_settingsPath),
                 dlg.SearchBox()->isChecked() ? 1 : 0);
        QTest::mouseClick(qobject_cast<QPushButton*>(FindCtrl(&dlg, IDC_OK)), Qt::LeftButton);
        QCOMPARE(ProfileGetInt("setup", "com", 1, g_settingsPath), 5);
        QCOMPARE(fx.app->MainFrame()->PortPaneText(), QStringLiteral("COM5"));

        // Stored 12: no button checked; OK writes nothing and shows COM12.
        ProfileWriteString("setup", "com", "12", g_settingsPath);
        auto otherOwned = fx.app->MakeComPortDlg();
        CComPortDlg& other = *otherOwned;
        for (int i = 1; i <= 8; ++i)
            QVERIFY(!other.PortButton(i)->isChecked());
        other.accept();
        QCOMPARE(ProfileGetInt("setup", "com", 1, g_settingsPath), 12);
        QCOMPARE(fx.app->MainFrame()->PortPaneText(), QStringLiteral("COM12"));
    }

    // "Check connection" in the port dialog shows the check's findings as text to
    // copy, in the language chosen.
    void portDialogChecksTheConnection_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("english") << "english";
        QTest::newRow("chinese") << "chinese";
    }
    void portDialogChecksTheConnection()
    {
        QFETCH(QString, language);
        Sim sim;
        QVERIFY(sim.Start({}));
        AppFixture fx(AppStart().Port(5, sim.Device()).Com(5).Setup(QStringLiteral("language"), language));
        QVERIFY(fx.app);
        QVERIFY(g_languagePath.find(U8(language)) != std::string::npos);
        auto owned = fx.app->MakeComPortDlg();
        CComPortDlg& dlg = *owned;
        dlg.show();
        QCOMPARE(dlg.CheckButton()->text(), LangText("IDS_CHECK_BUTTON"));
        QString text;
        bool copied = false;
        ModalWatch<ConnectionCheckDlg> watch([&](ConnectionCheckDlg* w) {
            QCOMPARE(w->windowTitle(), LangText("IDS_CHECK_TITLE"));
            QTRY_VERIFY_WITH_TIMEOUT(w->Finished(), 30000);
            text = w->TextView()->toPlainText();
            QVERIFY(w->TextView()->isReadOnly());
            QTest::mouseClick(w->CopyButton(), Qt::LeftButton);
            copied = QApplication::clipboard()->text() == text;
            w->accept();
        });
        QTest::mouseClick(dlg.CheckButton(), Qt::LeftButton);
        QVERIFY(watch.Seen());
        const QString answers =
            U8(FillLangArgs(GetLangText("IDS_CHECK_ANSWERS"), {U8(sim.Device()) + " (COM5)"}));
        QVERIFY2(text.contains(answers), qPrintable(text));
        QVERIFY2(text.contains(sim.Device() + QStringLiteral("  COM5 ") + LangText("IDS_CHECK_CHOSEN")),
                 qPrintable(text));
        QVERIFY(copied);
        // The probe let go of the port and left the radio ready: the dialog finds it free.
        QVERIFY(dlg.PortButton(5)->isEnabled());
    }

    // The error box of a transfer that found no radio leads to the same check.
    void errorBoxChecksTheConnection()
    {
        Sim sim;
        QVERIFY(sim.Start({QStringLiteral("--silent")}));
        AppFixture fx(AppStart().Port(1, sim.Device()).Com(1));
        QVERIFY(fx.app);
        fx.boxes.answers << QMessageBox::Help;
        QString text;
        ModalWatch<ConnectionCheckDlg> watch([&](ConnectionCheckDlg* w) {
            QTRY_VERIFY_WITH_TIMEOUT(w->Finished(), 30000);
            text = w->TextView()->toPlainText();
            w->accept();
        });
        auto owned = fx.app->MainFrame()->MakeProgressDlg(true);
        CProgressDlg& dlg = *owned;
        dlg.show();
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(dlg.isHidden(), 30000);
        QVERIFY(watch.Seen());
        const Advice noAnswer = TransferFailureAdvice(TransferNoConnection, U8(sim.Device()) + " (COM1)");
        QVERIFY2(text.contains(U8(noAnswer.cause)), qPrintable(text));
        for (const std::string& remedy : noAnswer.remedies)
            QVERIFY2(text.contains(U8(remedy)), qPrintable(text));
        QVERIFY(!fx.app->m_port.IsOpen());
    }

    void readThroughMenuReplacesDocument_data()
    {
        // A read replaces the image but leaves the modified flag as it was.
        QTest::addColumn<bool>("modified");
        QTest::newRow("unmodified") << false;
        QTest::newRow("modified") << true;
    }
    void readThroughMenuReplacesDocument()
    {
        QFETCH(bool, modified);
        Folder folder;
        // The radio holds a known image: a new document with channel 1 set.
        QByteArray radio;
        {
            folder.WriteSettings();
            auto app = StartApp(folder);
            QVERIFY(app);
            app->m_doc.Record(1).SetRxFreq(Frequency::Typed("438.50000").OnGrid(app->m_doc.Limits()));
            app->m_doc.Image()[0x900] = 0x41;
            radio = ImageBytes(app->m_doc);
        }
        const QString raw = folder.File("radio.bin");
        QVERIFY(WriteFile(raw, radio));
        Sim sim;
        QVERIFY(sim.Start({QStringLiteral("--load"), raw}));
        folder.WriteSettings({{1, sim.Device()}});
        Boxes boxes;
        auto app = StartApp(folder);
        QVERIFY(app);
        app->View()->Tabs()->setCurrentIndex(2);
        app->m_doc.SetModifiedFlag(modified);
        int updates = 0;
        auto update = app->m_doc.m_onUpdateAllViews;
        app->m_doc.m_onUpdateAllViews = [&] {
            ++updates;
            update();
        };
        QString caption;
        ModalWatch<QWidget> watch4([&](QWidget* w) {
            auto* dlg = qobject_cast<CProgressDlg*>(w);
            QVERIFY(dlg);
            caption = dlg->windowTitle();
            QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        });
        app->MainFrame()->OnCommand(ID_PROGRAM_READDATA);
        QCOMPARE(caption, LangText("IDS_READDATA"));
        QVERIFY(boxes.shown.isEmpty());
        QCOMPARE(ImageBytes(app->m_doc), radio);
        QCOMPARE(app->m_doc.IsModified(), modified);
        QVERIFY(updates >= 1);
        QVERIFY(!app->m_port.IsOpen());
        QCOMPARE(app->View()->Tabs()->currentIndex(), 2);
        QVERIFY(app->View()
                    ->ChannelPage()
                    ->Model()
                    ->CellText(1, ChannelTableModel::ColRxFreq)
                    .contains(QStringLiteral("438.5")));
    }

    void writeStoresImageInRadio()
    {
        AppFixture fx(AppFixture::Later{});
        const QString saved = fx.folder.File("radio.out");
        Sim sim;
        QVERIFY(sim.Start({QStringLiteral("--save"), saved}));
        QVERIFY(fx.Start(AppStart().Port(1, sim.Device())));
        fx.app->m_doc.Record(1).SetRxFreq(Frequency::Typed("145.52500").OnGrid(fx.app->m_doc.Limits()));
        fx.app->m_doc.SetModifiedFlag();
        auto owned = fx.app->MainFrame()->MakeProgressDlg(false);
        CProgressDlg& dlg = *owned;
        dlg.show();
        QCOMPARE(dlg.windowTitle(), LangText("IDS_WRITEDATA"));
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        QVERIFY(!dlg.OkButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(dlg.isHidden(), 30000);
        QVERIFY(fx.boxes.shown.isEmpty());  // a write ends silently
        QVERIFY(!dlg.WorkerRunning());
        QVERIFY(fx.app->m_doc.IsModified());  // a write does not touch the flag
        sim.Stop();
        const QByteArray memory = ReadFile(saved);
        QCOMPARE(memory.size(), 4096);
        QCOMPARE(memory.left(0xF00), ImageBytes(fx.app->m_doc).left(0xF00));
    }

    // A read or write that succeeded leaves a line in the status bar that says so,
    // with the port and the time; a failed one leaves none.
    void transfersSayHowTheyEnded_data()
    {
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("verify");
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QString>("line");  // a pattern; empty: no line
        QTest::newRow("read") << true << false << QStringList{} << "^Read from COM3 at \\d\\d:\\d\\d$";
        QTest::newRow("write") << false << false << QStringList{} << "^Written to COM3 at \\d\\d:\\d\\d$";
        QTest::newRow("write and verify")
            << false << true << QStringList{} << "^Written to COM3 and verified at \\d\\d:\\d\\d$";
        QTest::newRow("failed write")
            << false << false << QStringList{QStringLiteral("--nak-write-at"), QStringLiteral("0x100")} << "";
    }
    void transfersSayHowTheyEnded()
    {
        QFETCH(bool, read);
        QFETCH(bool, verify);
        QFETCH(QStringList, simArgs);
        QFETCH(QString, line);
        AppFixture fx(AppFixture::Later{});
        Sim sim;
        QVERIFY(sim.Start(simArgs));
        QVERIFY(fx.Start(AppStart().Port(3, sim.Device()).Com(3)));
        CMainFrame* frame = fx.app->MainFrame();
        frame->ShowStatusMessage(QString());
        auto owned = frame->MakeProgressDlg(read);
        CProgressDlg& dlg = *owned;
        if (dlg.VerifyBox()) dlg.VerifyBox()->setChecked(verify);
        dlg.show();
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        if (line.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(dlg.OkButton()->isEnabled(), 30000);  // failed: the dialog stays
            QCOMPARE(frame->StatusMessage(), QString());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(dlg.isHidden(), 30000);
        const QString said = frame->StatusMessage();
        QVERIFY2(QRegularExpression(line).match(said).hasMatch(), qPrintable(said));
        const QTime at = QTime::fromString(said.right(5), QStringLiteral("HH:mm"));
        QVERIFY(at.isValid());
        QVERIFY(qAbs(at.secsTo(QTime::currentTime())) < 120 || qAbs(at.secsTo(QTime::currentTime())) > 86000);
    }

    // Every transfer that ends replaces the status line, however it ended, and the
    // line follows a switch of language.
    void statusLineSaysHowTheTransferEnded_data()
    {
        QTest::addColumn<bool>("read");
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QString>("ending");  // "cancel" before OK, "ok" then close, "ok" then Cancel
        QTest::addColumn<QString>("key");
        QTest::newRow("read cancelled before it began") << true << QStringList{} << "cancel"
                                                        << "IDS_READ_CANCELLED";
        QTest::newRow("write cancelled before it began") << false << QStringList{} << "cancel"
                                                         << "IDS_WRITE_CANCELLED";
        QTest::newRow("read failed, then closed")
            << true << QStringList{QStringLiteral("--incomplete-at"), QStringLiteral("0x100")} << "fail"
            << "IDS_READ_FAILED_LINE";
        QTest::newRow("write failed, then closed")
            << false << QStringList{QStringLiteral("--nak-write-at"), QStringLiteral("0x100")} << "fail"
            << "IDS_WRITE_FAILED_LINE";
        QTest::newRow("no answer") << true << QStringList{QStringLiteral("--silent")} << "ok"
                                   << "IDS_READ_FAILED_LINE";
        QTest::newRow("read done") << true << QStringList{} << "ok"
                                   << "IDS_READ_DONE";
    }
    void statusLineSaysHowTheTransferEnded()
    {
        QFETCH(bool, read);
        QFETCH(QStringList, simArgs);
        QFETCH(QString, ending);
        QFETCH(QString, key);
        AppFixture fx(AppFixture::Later{});
        Sim sim;
        QVERIFY(sim.Start(simArgs));
        QVERIFY(fx.Start(AppStart().Port(3, sim.Device()).Com(3)));
        CMainFrame* frame = fx.app->MainFrame();
        frame->ShowStatusMessage(QStringLiteral("Read from COM3 at 21:43"));  // an earlier command's line
        auto owned = frame->MakeProgressDlg(read);
        CProgressDlg& dlg = *owned;
        dlg.show();
        if (ending == QLatin1String("cancel")) {
            QTest::mouseClick(dlg.CancelButton(), Qt::LeftButton);
        } else {
            QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
            if (ending == QLatin1String("fail")) {
                QTRY_VERIFY_WITH_TIMEOUT(dlg.OkButton()->isEnabled(), 30000);
                QTest::mouseClick(dlg.CancelButton(), Qt::LeftButton);
            }
        }
        QTRY_VERIFY_WITH_TIMEOUT(dlg.isHidden(), 30000);
        const QString said = frame->StatusMessage();
        const QString time = said.right(5);
        QVERIFY2(QTime::fromString(time, QStringLiteral("HH:mm")).isValid(), qPrintable(said));
        QCOMPARE(said, LangText(key.toLatin1().constData()).arg(3).arg(time));
        // In Chinese the same line, in Chinese.
        fx.app->NextLanguage();
        QCOMPARE(QFileInfo(U8(g_languagePath)).baseName(), QStringLiteral("chinese"));
        QCOMPARE(frame->StatusMessage(), LangText(key.toLatin1().constData()).arg(3).arg(time));
        QVERIFY(frame->StatusMessage() != said);
    }

    void failureStates_data()
    {
        QTest::addColumn<QStringList>("simArgs");  // empty: no radio on the port
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("boxKey");     // error box, dialog ends
        QTest::addColumn<QString>("statusKey");  // failure text, dialog stays
        QTest::newRow("no radio") << QStringList() << true << "IDS_ERROR_PORTCONN"
                                  << "";
        QTest::newRow("silent radio") << QStringList{"--silent"} << true << "IDS_ERROR_PORTCONN"
                                      << "";
        QTest::newRow("short identification")
            << QStringList{"--short-ident", "3"} << false << "IDS_ERROR_TYPE"
            << "";
        QTest::newRow("incomplete block") << QStringList{"--incomplete-at", "0x100"} << true << ""
                                          << "IDS_PROMPT_READFAIL";
        QTest::newRow("write refused") << QStringList{"--nak-write-at", "0x100"} << false << ""
                                       << "IDS_PROMPT_WRITEFAIL";
    }
    void failureStates()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(bool, read);
        QFETCH(QString, boxKey);
        QFETCH(QString, statusKey);
        AppFixture fx(AppFixture::Later{});
        Sim sim;
        QMap<int, QString> ports;
        if (!simArgs.isEmpty()) {
            QVERIFY(sim.Start(simArgs));
            ports[1] = sim.Device();
        }
        QVERIFY(fx.Start(AppStart().Ports(ports)));
        fx.app->m_doc.Image()[0x900] = 0x41;
        fx.app->m_doc.FixUpImage();  // as the dialog does first
        const QByteArray before = ImageBytes(fx.app->m_doc);
        // OK fixes the image up before either direction: the model tag comes back.
        std::memset(fx.app->m_doc.Image() + 0xD40, 0, 6);
        auto owned = fx.app->MainFrame()->MakeProgressDlg(read);
        CProgressDlg& dlg = *owned;
        dlg.show();
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(fx.app->m_doc.Image()) + 0xD40, 6),
                 QByteArray("HQX742"));
        if (!boxKey.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(dlg.isHidden(), 30000);
            QCOMPARE(fx.boxes.shown.size(), 1);
            QString text = LangText(boxKey.toLatin1().constData());
            if (simArgs.isEmpty())  // the port could not be opened: the box says why, first
                text =
                    U8(OpenFailureText(ENOENT, U8(fx.folder.File("none1")))) + QStringLiteral("\n\n") + text;
            else if (boxKey ==
                     QLatin1String("IDS_ERROR_PORTCONN"))  // no answer: port and device, cause, remedies
                text = LangText("IDS_ERROR_NOANSWER").arg(1).arg(sim.Device()) + QLatin1Char('\n') + text +
                       QStringLiteral("\n\n") +
                       U8(TransferFailureAdvice(TransferNoConnection, U8(sim.Device())).Text());
            else  // the cause naming the device, then the remedies
                text = U8(TransferFailureAdvice(TransferShortIdent, U8(sim.Device())).Text());
            QCOMPARE(fx.boxes.shown[0].text, text);
            // And the way to the connection check.
            QVERIFY(fx.boxes.shown[0].buttons & QMessageBox::Help);
            QCOMPARE(fx.boxes.shown[0].buttonTexts.value(0).second, LangText("IDS_CHECK_BUTTON"));
            QCOMPARE(fx.boxes.shown[0].caption, LangText("IDS_ERROR"));
            QCOMPARE(fx.boxes.shown[0].icon, PromptIcon::Error);
        } else {
            // The failure, then its cause naming the device, then what to do.
            const QString fail = LangText(statusKey.toLatin1().constData()) + QLatin1Char('\n') +
                                 U8(TransferFailureAdvice(read ? TransferReadIncomplete : TransferWriteFailed,
                                                          U8(sim.Device()))
                                        .Text());
            QTRY_COMPARE_WITH_TIMEOUT(dlg.StatusText(), fail, 30000);
            QVERIFY(dlg.isVisible());
            QVERIFY(dlg.OkButton()->isEnabled());
            QVERIFY(!dlg.WorkerRunning());
            QVERIFY(fx.boxes.shown.isEmpty());
        }
        QVERIFY(!fx.app->m_port.IsOpen());
        QCOMPARE(ImageBytes(fx.app->m_doc), before);
    }

    // A read that skipped a block is a failure the user may still accept: the warning
    // names the block; only Yes takes the read (and makes the document modified, with
    // 0xFF in the block not read), No and the default (Enter on the real box) keep the
    // document as it was.
    void skippedBlocksAskBeforeKeeping_data()
    {
        QTest::addColumn<QString>("answer");  // "yes", "no", or "enter" on the real box
        QTest::newRow("keep") << "yes";
        QTest::newRow("discard") << "no";
        QTest::newRow("default") << "enter";
    }
    void skippedBlocksAskBeforeKeeping()
    {
        QFETCH(QString, answer);
        Folder folder;
        Sim sim;  // erased radio memory: every byte 0xFF
        QVERIFY(sim.Start({QStringLiteral("--bad-header-at"), QStringLiteral("0x200")}));
        folder.WriteSettings({{1, sim.Device()}});
        auto boxes = std::make_unique<Boxes>();
        auto app = StartApp(folder);
        QVERIFY(app);
        std::memset(app->m_doc.Image() + 0x200, 0x5A, 16);
        app->m_doc.FixUpImage();  // as the dialog does first
        const QByteArray before = ImageBytes(app->m_doc);
        QVERIFY(!app->m_doc.IsModified());
        QString boxText;
        std::unique_ptr<ModalWatch<QMessageBox>> enter;
        if (answer == QLatin1String("enter")) {
            boxes.reset();  // a real message box
            enter = std::make_unique<ModalWatch<QMessageBox>>([&](QMessageBox* box) {
                boxText = box->text();
                QTest::keyClick(box, Qt::Key_Return);
            });
        } else {
            boxes->answers << (answer == QLatin1String("yes") ? QMessageBox::Yes : QMessageBox::No);
        }
        auto owned = app->MainFrame()->MakeProgressDlg(true);
        CProgressDlg& dlg = *owned;
        dlg.show();
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(dlg.isHidden() || dlg.OkButton()->isEnabled(), 30000);
        if (boxes) {
            QCOMPARE(boxes->shown.size(), 1);
            const QtPrompts::Box& box = boxes->shown[0];
            QCOMPARE(box.icon, PromptIcon::Warning);
            QCOMPARE(box.defaultButton, QMessageBox::No);
            QVERIFY(!box.text.contains(LangText("IDS_PROMPT_READSUCC")));
            boxText = box.text;
        }
        QVERIFY(boxText.startsWith(LangText("IDS_WARN_SKIPPED")));
        QVERIFY(boxText.contains(QStringLiteral("0x200")));
        QVERIFY(!app->m_port.IsOpen());
        const QByteArray block200(reinterpret_cast<const char*>(app->m_doc.Image()) + 0x200, 16);
        if (answer == QLatin1String("yes")) {
            QVERIFY(dlg.isHidden());
            QVERIFY(app->m_doc.IsModified());
            // What was not read holds 0xFF, as the tool's file does, not the document's old bytes.
            QCOMPARE(block200, QByteArray(16, char(0xFF)));
            QCOMPARE(app->m_doc.Image()[0x210], uint8_t(0xFF));  // the rest is the radio's
        } else {
            QVERIFY(dlg.isVisible());
            // The failure, then its cause naming the device, then what to do.
            QCOMPARE(dlg.StatusText(),
                     LangText("IDS_PROMPT_READFAIL") + QLatin1Char('\n') +
                         U8(TransferFailureAdvice(TransferReadSkipped, U8(sim.Device())).Text()));
            QCOMPARE(ImageBytes(app->m_doc), before);
            QVERIFY(!app->m_doc.IsModified());
        }
    }

    // The search finds the radio on COM4 but setting.ini cannot be rewritten (a file
    // size limit binds root too): the read succeeds and the status bar says why the
    // port was not kept.
    void foundPortThatCannotBeStoredIsShown()
    {
        Folder folder;
        Sim sim;
        QVERIFY(sim.Start({}));
        folder.WriteSettings({{4, sim.Device()}}, 2);
        const std::string ini = U8(folder.File("setting.ini"));
        ProfileWriteString("setup", "searchcom", "1", ini);
        Boxes boxes;
        auto app = StartApp(folder);
        QVERIFY(app);
        QVERIFY(app->MainFrame()->StatusMessage().isEmpty());
        auto owned = app->MainFrame()->MakeProgressDlg(true);
        CProgressDlg& dlg = *owned;
        dlg.show();
        {
            FileSizeLimit limit(16);
            QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(dlg.isHidden(), 30000);
        }
        // The limit stops the read's backup as well, which is said; the read stands.
        QCOMPARE(boxes.shown.size(), 1);
        QVERIFY2(boxes.shown[0].text.startsWith(LangText("IDS_ERROR_BACKUPSAVE")),
                 qPrintable(boxes.shown[0].text));
        QCOMPARE(boxes.shown[0].icon, PromptIcon::Warning);
        QCOMPARE(ProfileGetInt("setup", "com", -1, ini), 2);
        const QString message = app->MainFrame()->StatusMessage();
        QVERIFY2(message.startsWith(LangText("IDS_WARN_COMNOTSTORED").arg(4)), qPrintable(message));
        QVERIFY2(message.contains(folder.File("setting.ini") + QStringLiteral(": ")), qPrintable(message));
    }

    void cancelDuringRead()
    {
        AppFixture fx(AppFixture::Later{});
        Sim sim;
        QVERIFY(sim.Start({QStringLiteral("--pace-9600")}));
        QVERIFY(fx.Start(AppStart().Port(1, sim.Device())));
        fx.app->m_doc.FixUpImage();  // as the dialog does first
        const QByteArray before = ImageBytes(fx.app->m_doc);
        auto owned = fx.app->MainFrame()->MakeProgressDlg(true);
        CProgressDlg& dlg = *owned;
        dlg.show();
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(dlg.ProgressBar()->value() > 0, 20000);
        QVERIFY(dlg.StatusText().startsWith(LangText("IDS_PROMPT_READ") + QLatin1Char(' ')));
        QVERIFY(dlg.StatusText().endsWith(QLatin1Char('%')));
        QTest::mouseClick(dlg.CancelButton(), Qt::LeftButton);
        // Cancel returns only after the worker has ended and the port is closed.
        QVERIFY(!dlg.WorkerRunning());
        QVERIFY(dlg.isHidden());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(!fx.app->m_port.IsOpen());
        QCOMPARE(ImageBytes(fx.app->m_doc), before);
        QVERIFY(fx.boxes.shown.isEmpty());
        DeliverPostedEvents();  // nothing the ended worker queued arrives late
        QCOMPARE(ImageBytes(fx.app->m_doc), before);
    }

    void searchShownInStatusAndPortPane()
    {
        Folder folder;
        Sim sim;
        // A silent radio on COM2 keeps the search there for ten handshake tries, long
        // enough for the 20 ms timer to show it; the radio answers on COM4.
        Sim silent;
        QVERIFY(silent.Start({QStringLiteral("--silent")}));
        QVERIFY(sim.Start({}));
        folder.WriteSettings({{2, silent.Device()}, {4, sim.Device()}});
        ProfileWriteString("setup", "searchcom", "1", U8(folder.File("setting.ini")));
        Boxes boxes;
        auto app = StartApp(folder);
        QVERIFY(app);
        auto owned = app->MainFrame()->MakeProgressDlg(true);
        CProgressDlg& dlg = *owned;
        QStringList statuses, panes;
        QTimer watch;
        watch.setInterval(2);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (statuses.isEmpty() || statuses.last() != dlg.StatusText()) statuses << dlg.StatusText();
            if (panes.isEmpty() || panes.last() != app->MainFrame()->PortPaneText())
                panes << app->MainFrame()->PortPaneText();
        });
        watch.start();
        dlg.show();
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(dlg.isHidden(), 30000);
        watch.stop();
        QVERIFY(boxes.shown.isEmpty());
        const QString search = LangText("IDS_SEARCHCOMPORT");
        // COM2 is being tried: two dots (progress mod 16).
        const bool dots = statuses.contains(search + QStringLiteral(".."));
        QVERIFY2(dots, qPrintable(statuses.join(QLatin1Char('|'))));
        QVERIFY2(panes.contains(QStringLiteral("COM2")), qPrintable(panes.join(QLatin1Char('|'))));
        QCOMPARE(ProfileGetInt("setup", "com", 1, g_settingsPath), 4);
    }
};

VARO_TEST_MAIN(TransferTest)

#include "TransferTest.moc"
