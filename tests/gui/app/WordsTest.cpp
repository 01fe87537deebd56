// The program's words as a user meets them in real boxes and dialogs, in English
// and Chinese: the save question's buttons, message boxes titled with the window
// name, menu paths as the menus show them, the write confirmation and the About box.
#include "app/MainFrame.h"
#include "common/CommandIds.h"
#include "common/QtPrompts.h"
#include "config/Lang.h"
#include "dialogs/AboutDlg.h"
#include "dialogs/ComPortDlg.h"
#include "dialogs/ProgressDlg.h"
#include "document/VaroDoc.h"
#include "link/PortAccess.h"
#include "support/QtTestMain.h"
#include "support/ShellFixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <cerrno>

using namespace varo;

namespace {

bool HasChinese(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) return true;
    return false;
}

// A label as the menu or button shows it: no mnemonic mark, no shortcut.
QString Shown(QString text)
{
    text = text.section(QLatin1Char('\t'), 0, 0);
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    return text.remove(QLatin1Char('&'));
}

// What a real message box showed; it is answered with the button given.
struct SeenBox {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMap<QMessageBox::StandardButton, QString> buttons;
    QMessageBox::StandardButton byDefault = QMessageBox::NoButton;
};

// Watches for real message boxes (no recording answerer), one after another.
class RealBoxes {
public:
    explicit RealBoxes(QList<QMessageBox::StandardButton> answers) : m_answers(std::move(answers))
    {
        QtPrompts::s_answerer = nullptr;
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box == m_last) return;
            m_last = box;
            SeenBox seen{box->windowTitle(), box->text(), box->icon(), {}, QMessageBox::NoButton};
            for (QAbstractButton* b : box->buttons())
                seen.buttons[box->standardButton(b)] = b->text();
            if (box->defaultButton()) seen.byDefault = box->standardButton(box->defaultButton());
            shown << seen;
            const QMessageBox::StandardButton answer =
                m_answers.isEmpty() ? QMessageBox::Ok : m_answers.takeFirst();
            QTest::mouseClick(box->button(answer), Qt::LeftButton);
        });
        m_timer.start(10);
    }
    QList<SeenBox> shown;

private:
    QList<QMessageBox::StandardButton> m_answers;
    QTimer m_timer;
    QMessageBox* m_last = nullptr;
};

}  // namespace

class WordsTest : public QObject {
    Q_OBJECT
private slots:
    void languages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QStringLiteral("english");
        QTest::newRow("Chinese") << QStringLiteral("chinese");
    }

    // An error box is titled with the window name, as the save question is, which
    // offers Save, Don't Save and Cancel: Qt's standard buttons in the user's language.
    void boxesTitledWithTheWindowNameAndTheSaveQuestion_data() { languages_data(); }
    void boxesTitledWithTheWindowNameAndTheSaveQuestion()
    {
        QFETCH(QString, language);
        AppFixture fx(AppStart().Setup(QStringLiteral("language"), language));
        QVERIFY(fx.app);
        const bool chinese = language == QLatin1String("chinese");
        const QString window = LangText("IDS_WINDOWNAME");
        QCOMPARE(HasChinese(window), chinese);
        CVaroDoc& doc = fx.app->m_doc;
        {
            RealBoxes boxes({QMessageBox::Ok});
            QVERIFY(!fx.app->OpenDocumentFile(fx.folder.File("missing.pgm")));
            QCOMPARE(boxes.shown.size(), 1);
            QCOMPARE(boxes.shown[0].title, window);
            QCOMPARE(boxes.shown[0].icon, QMessageBox::Critical);
            QVERIFY(boxes.shown[0].text.contains(fx.folder.File("missing.pgm")));
        }
        doc.Image()[0x900] = 0x41;
        doc.SetModifiedFlag();
        const QByteArray edited = ImageBytes(doc);
        {
            RealBoxes boxes({QMessageBox::Cancel});
            fx.app->OnFileNew();
            QCOMPARE(boxes.shown.size(), 1);
            const SeenBox& ask = boxes.shown[0];
            QCOMPARE(ask.title, window);
            QCOMPARE(ask.buttons.keys(), (QList<QMessageBox::StandardButton>{
                                             QMessageBox::Save, QMessageBox::Cancel, QMessageBox::Discard}));
            QCOMPARE(ask.buttons[QMessageBox::Discard], LangText("IDS_DONT_SAVE"));
            QCOMPARE(ask.byDefault, QMessageBox::Save);
            // Save and Cancel in Qt's own words, translated.
            QCOMPARE(HasChinese(ask.buttons[QMessageBox::Save]), chinese);
            QCOMPARE(HasChinese(ask.buttons[QMessageBox::Cancel]), chinese);
            if (!chinese) {
                QCOMPARE(Shown(ask.buttons[QMessageBox::Save]), QStringLiteral("Save"));
                QCOMPARE(ask.buttons[QMessageBox::Discard], QStringLiteral("Don't Save"));
            }
        }
        QCOMPARE(ImageBytes(doc), edited);
        QVERIFY(doc.IsModified());
        // Don't Save goes on without saving.
        {
            RealBoxes boxes({QMessageBox::Discard, QMessageBox::Ok});
            fx.app->OnFileNew();
            QCOMPARE(boxes.shown.size(), 2);
        }
        QVERIFY(!doc.IsModified());
        QVERIFY(ImageBytes(doc) != edited);
    }

    // A text that sends the user through the menus names them as they show: the
    // Settings menu, its Communication Port item, the dialog's Devices button.
    void menuPathsAsTheMenusShowThem_data() { languages_data(); }
    void menuPathsAsTheMenusShowThem()
    {
        QFETCH(QString, language);
        AppFixture fx(AppStart().Setup(QStringLiteral("language"), language));
        QVERIFY(fx.app);
        CMainFrame* frame = fx.app->MainFrame();
        QString settings;  // the menu that holds the port command
        for (QAction* a : frame->menuBar()->actions())
            if (a->menu() && a->menu()->actions().contains(frame->Action(ID_SETTING_PORT)))
                settings = Shown(a->text());
        const QString port = Shown(frame->Action(ID_SETTING_PORT)->text());
        auto dlg = fx.app->MakeComPortDlg();
        const QString devices = Shown(dlg->DevicesButton()->text());
        const QString path = settings + QStringLiteral(" > ") + port + QStringLiteral(" > ") + devices;
        const QString absent = U8(OpenFailureText(ENOENT, "/dev/ttyNONE"));
        QVERIFY2(absent.contains(path), qPrintable(absent + QStringLiteral(" / ") + path));
        if (language == QLatin1String("english"))
            QCOMPARE(path, QStringLiteral("Settings > Communication Port... > Devices\u2026"));
    }

    // Before a write the dialog says that the radio's memory is replaced by the
    // document, and on which port and device.
    void writeConfirmationNamesThePortAndWhatIsReplaced_data() { languages_data(); }
    void writeConfirmationNamesThePortAndWhatIsReplaced()
    {
        QFETCH(QString, language);
        const QString device = QStringLiteral("/dev/ttyUSB7");
        AppFixture fx(AppStart().Setup(QStringLiteral("language"), language).Port(3, device).Com(3));
        QVERIFY(fx.app);
        const QString path = fx.folder.File("club.pgm");
        fx.app->m_doc.SetPathName(U8(path));
        auto write = fx.app->MainFrame()->MakeProgressDlg(false);
        write->show();
        const QString said = write->StatusText();
        QCOMPARE(said, LangText("IDS_WRITE_CONFIRM").arg(3).arg(device, QStringLiteral("club.pgm")));
        for (const QString& part : {QStringLiteral("COM3"), device, QStringLiteral("club.pgm")})
            QVERIFY2(said.contains(part), qPrintable(said));
        if (language == QLatin1String("english"))
            QVERIFY2(said.contains(QStringLiteral("will be replaced by the document")), qPrintable(said));
        // A read keeps its own words.
        auto read = fx.app->MainFrame()->MakeProgressDlg(true);
        QVERIFY(!read->StatusText().contains(device));
    }

    // The About box: the version, the copyright of the qx741 authors, the licence,
    // and Close in Qt's words, translated.
    void aboutBoxCarriesTheLicenceAndClose_data() { languages_data(); }
    void aboutBoxCarriesTheLicenceAndClose()
    {
        QFETCH(QString, language);
        AppFixture fx(AppStart().Setup(QStringLiteral("language"), language));
        QVERIFY(fx.app);
        const bool chinese = language == QLatin1String("chinese");
        CAboutDlg about(fx.app->MainFrame());
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QCOMPARE(about.CopyrightLabel()->text(), LangText("IDS_ABOUT_COPYRIGHT"));
        QCOMPARE(about.LicenceLabel()->text(), LangText("IDS_ABOUT_LICENCE"));
        QVERIFY(about.CopyrightLabel()->isVisible() && about.LicenceLabel()->isVisible());
        QVERIFY(about.CopyrightLabel()->text().contains(QStringLiteral("qx741")));
        QCOMPARE(HasChinese(about.CloseButton()->text()), chinese);
        if (!chinese) {
            QCOMPARE(about.CopyrightLabel()->text(), QStringLiteral("Copyright the qx741 authors"));
            QCOMPARE(about.LicenceLabel()->text(),
                     QStringLiteral("Licensed under the GNU General Public License, version 3 or later"));
            QCOMPARE(Shown(about.CloseButton()->text()), QStringLiteral("Close"));
        }
        QTest::mouseClick(about.CloseButton(), Qt::LeftButton);
        QVERIFY(!about.isVisible());
    }
};

VARO_TEST_MAIN(WordsTest)

#include "WordsTest.moc"
