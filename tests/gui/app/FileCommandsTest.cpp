// The file commands driven through real widgets on the offscreen platform:
// New, Open, Save, Save As, the save-changes question and dropped files.
#include "app/MainFrame.h"
#include "app/VaroView.h"
#include "common/CommandIds.h"
#include "common/QtPrompts.h"
#include "config/Lang.h"
#include "document/Backups.h"
#include "document/VaroDoc.h"
#include "pages/VfoPage.h"
#include "support/QtTestMain.h"
#include "support/ScriptedFileChooser.h"
#include "support/ShellFixture.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace varo;

namespace {

// Nothing writes to the FIFO while a command runs; should the command wait for a
// writer, the guard becomes that writer after limitMs (a bound, not a pace) so the
// test ends, and Returned() reports that the command had waited.
class FifoGuard {
public:
    // The path is copied to a std::string on the test's thread, and the worker then sleeps on the
    // condition variable. Two things can wake it for good: Returned() setting m_done, or limitMs
    // running out, in which case it plays the writer itself.
    FifoGuard(const QString& fifo, int limitMs)
        : m_path(fifo.toLocal8Bit().toStdString()), m_thread([this, limitMs] {
              // The lock is held from here until the wait gives it up, so m_done cannot change
              // unnoticed between the test of the predicate and the start of the wait.
              std::unique_lock<std::mutex> lock(m_mutex);
              // With a predicate, wait_for returns the predicate's last value: true means the
              // command came back in time. A Returned() that ran before this thread got here is
              // seen at once, and a spurious wake-up just waits on.
              if (m_changed.wait_for(lock, std::chrono::milliseconds(limitMs), [this] { return m_done; }))
                  return;
              // From here on Returned() answers false, even if the command finishes by itself a
              // moment later.
              m_released = true;
              // Released before the FIFO is touched, so that Returned() can set m_done without
              // waiting for open and close.
              lock.unlock();
              // A reader blocked in open() goes on as soon as a writer opens the FIFO, and the
              // close that follows gives it end of file. With O_NONBLOCK the call fails at once
              // when no reader has the FIFO open, so the guard itself cannot hang.
              const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK);
              if (fd >= 0) ::close(fd);
          })
    {}
    // A failing QVERIFY leaves the test early without calling Returned(). The destructor then has
    // to join, because destroying a joinable std::thread terminates the program.
    ~FifoGuard() { Returned(); }
    // The command has returned: true when it did so without the guard's help.
    bool Returned()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Set under the mutex, as the wait's predicate reads it there; otherwise the
            // notification could fall between its check and its sleep and be lost until limitMs.
            m_done = true;
        }
        m_changed.notify_all();
        // The destructor comes here again after an explicit call; by then the thread is no longer
        // joinable, so a second join, which would throw, is skipped.
        if (m_thread.joinable()) m_thread.join();
        // Read without the mutex: the join before it has ended the only thread that writes this
        // flag.
        return !m_released;
    }

private:
    std::string m_path;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
    bool m_released = false;
    // Declared last on purpose: members are initialised in this order and the thread starts in the
    // initialiser list, so the path, mutex, condition and both flags must exist before it runs.
    std::thread m_thread;
};

}  // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. Here boxes.answers holds the replies to coming message boxes in order, and
// boxes.shown records the boxes that appeared, so a test checks both the wording and the number of
// questions.
class FileCommandsTest : public QObject {
    Q_OBJECT
private slots:
    // Every file dialog is titled after what it is for, and its filter comes from
    // the language file, in each language.
    void fileDialogsAreNamedAfterTheirPurpose_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("titleKey");
        QTest::addColumn<QString>("filterKey");
        QTest::addColumn<bool>("chinese");
        // The filter column may hold several language keys separated by commas, in the order in
        // which the dialog lists them.
        const struct {
            const char* name;
            int command;
            const char* title;
            const char* filter;
        } rows[] = {
            // Open also takes a configuration, which it opens as a new document.
            {"open", ID_FILE_OPEN, "IDS_FILE_OPEN_TITLE", "IDS_FILE_FILTER,IDS_CFG_FILTER"},
            {"save as", ID_FILE_SAVE_AS, "IDS_FILE_SAVEAS_TITLE", "IDS_FILE_FILTER"},
            {"open backup", ID_FILE_OPEN_BACKUP, "IDS_FILE_BACKUP_TITLE", "IDS_FILE_FILTER"},
            {"compare", ID_FILE_COMPARE, "IDS_COMPARE_TITLE", "IDS_FILE_FILTER"},
            {"import channels", ID_FILE_IMPORT_CHANNELS, "IDS_LIST_IMPORT_TITLE", "IDS_LIST_FILTER"},
            {"export channels", ID_FILE_EXPORT_CHANNELS, "IDS_LIST_EXPORT_TITLE", "IDS_LIST_FILTER"},
            {"import configuration", ID_FILE_IMPORT_CONFIG, "IDS_CFG_IMPORT_TITLE", "IDS_CFG_FILTER"},
            {"export configuration", ID_FILE_EXPORT_CONFIG, "IDS_CFG_EXPORT_TITLE", "IDS_CFG_FILTER"},
        };
        // Eight commands in two languages give 16 rows, named for instance "open en" and "open
        // zh".
        for (bool chinese : {false, true})
            for (const auto& r : rows)
                QTest::newRow(qPrintable(QString::fromLatin1(r.name) + (chinese ? " zh" : " en")))
                    << r.command << QString::fromLatin1(r.title) << QString::fromLatin1(r.filter) << chinese;
    }
    void fileDialogsAreNamedAfterTheirPurpose()
    {
        QFETCH(int, command);
        QFETCH(QString, titleKey);
        QFETCH(QString, filterKey);
        QFETCH(bool, chinese);
        QTemporaryDir dataHome;
        const QByteArray oldHome = qgetenv("XDG_DATA_HOME");
        // Set before the application starts and the backup is written, so that whatever goes to
        // the XDG data folder lands in the temporary one and not in the user's.
        qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
        AppFixture fx;
        QVERIFY(fx.app);
        if (chinese) fx.app->NextLanguage();
        // Makes sure that one step really arrived at Chinese; the title and filter checks below
        // look texts up in the current language and would pass in the wrong one too.
        QCOMPARE(QFileInfo(U8(g_languagePath)).fileName(),
                 chinese ? QStringLiteral("chinese.lang") : QStringLiteral("english.lang"));
        std::string backup, error;
        QVERIFY(SaveBackup(fx.app->m_doc.Image(), "", backup, error));  // Open backup needs one
        QString title;
        QStringList filters;
        // Has to be in place before the trigger, which does not come back until the modal dialog
        // closes. The callback copies what it needs while the dialog exists and then rejects it,
        // so no file is chosen and the command ends there.
        ModalWatch<QFileDialog> watch([&](QFileDialog* dlg) {
            title = dlg->windowTitle();
            filters = dlg->nameFilters();
            dlg->reject();
        });
        fx.app->MainFrame()->Action(command)->trigger();
        // Put back before the checks below, which leave the function when they fail. A variable
        // that was unset comes back empty, which the XDG rules treat the same way.
        qputenv("XDG_DATA_HOME", oldHome);
        QVERIFY(watch.Seen());
        QVERIFY(fx.boxes.shown.isEmpty());
        QCOMPARE(title, LangText(titleKey.toLatin1().constData()));
        QStringList expected;
        // For "IDS_FILE_FILTER,IDS_CFG_FILTER" this yields two entries, and the filter for all
        // files makes a third; a single key yields two in total. The order counts, as the lists
        // are compared whole.
        for (const QString& key : filterKey.split(QLatin1Char(',')))
            expected << LangText(key.toLatin1().constData());
        expected << LangText("IDS_FILTER_ALL");
        QCOMPARE(filters, expected);
        // A key missing from the language file reads "Not Found" on both sides of the title
        // comparison, which would then pass; this check catches that.
        QVERIFY(!title.isEmpty() && title != QLatin1String("Not Found"));
    }

    // New on an edited document asks two questions: whether to save the changes, then whether to
    // clear. The first round refuses the second question and must leave everything alone; the
    // second round accepts both.
    void newAskedBothWays()
    {
        AppFixture fx;
        QVERIFY(fx.app);
        CVaroDoc& doc = fx.app->m_doc;
        // Taken before the edit, as the reference for what New has to restore.
        const QByteArray fresh = ImageBytes(doc);
        fx.app->View()->Tabs()->setCurrentIndex(3);
        doc.Image()[0x900] = 0x41;
        // Image() gives the raw bytes, so the test marks the document as modified itself; the flag
        // is what brings up the save-changes question.
        doc.SetModifiedFlag();
        fx.boxes.answers = {QMessageBox::Discard, QMessageBox::Cancel};  // discard?, clear? Cancel
        fx.app->OnFileNew();
        // Entry 0 is the save-changes question and entry 1 the clear question, whose text, caption
        // and icon are checked next.
        QCOMPARE(fx.boxes.shown.size(), 2);
        QCOMPARE(fx.boxes.shown[1].text, LangText("IDS_WARN_CLEAR"));
        QCOMPARE(fx.boxes.shown[1].caption, LangText("IDS_PROMPT"));
        QCOMPARE(fx.boxes.shown[1].icon, PromptIcon::Warning);
        QCOMPARE(doc.Image()[0x900], uint8_t(0x41));
        QVERIFY(doc.IsModified());
        // The log keeps growing from call to call; emptied here so that the next count covers one
        // command only.
        fx.boxes.shown.clear();
        fx.boxes.answers = {QMessageBox::Discard, QMessageBox::Ok};
        fx.app->OnFileNew();
        QCOMPARE(fx.boxes.shown.size(), 2);
        QCOMPARE(ImageBytes(doc), fresh);
        QVERIFY(!doc.IsModified());
        QCOMPARE(fx.app->View()->Tabs()->currentIndex(), 3);  // selection kept
    }

    void saveAndSaveAs()
    {
        AppFixture fx;
        QVERIFY(fx.app);
        CVaroDoc& doc = fx.app->m_doc;
        QString next;
        // The lambda captures next by reference, so assigning to it decides what the following
        // Save dialog returns. An empty string stands for a cancelled dialog, and that is also the
        // answer given to an Open dialog.
        ScriptedFileChooser files(*fx.app, [&](bool save) { return save ? next : QString(); });
        const QString a = fx.folder.File("a.pgm");
        next = a;
        doc.Image()[0x900] = 0x41;
        doc.SetModifiedFlag();
        QVERIFY(fx.app->OnFileSave());  // untitled: no question, the Save As dialog
        QVERIFY(fx.boxes.shown.isEmpty());
        QByteArray onDisk = ReadFile(a);
        // A data file is a 48-byte header followed by the 4096-byte image: 48 + 4096 = 4144.
        // Offsets into the image therefore need 48 added when they are looked up in the file.
        QCOMPARE(onDisk.size(), 4144);
        QVERIFY(onDisk.startsWith("QX742 Radio Program data"));
        QCOMPARE(onDisk.mid(48), ImageBytes(doc));
        QCOMPARE(onDisk.mid(48 + 0xD40, 6), QByteArray("HQX742"));  // fixed up before saving
        QVERIFY(!doc.IsModified());
        QCOMPARE(U8(doc.PathName()), QFileInfo(a).absoluteFilePath());
        QCOMPARE(fx.app->RecentFiles().value(0), QFileInfo(a).absoluteFilePath());

        // Save over the file: Cancel writes nothing, OK writes.
        doc.Image()[0x900] = 0x42;
        doc.SetModifiedFlag();
        fx.boxes.answers = {QMessageBox::Cancel};
        QVERIFY(!fx.app->OnFileSave());
        QCOMPARE(fx.boxes.shown.size(), 1);
        QCOMPARE(fx.boxes.shown[0].text, LangText("IDS_WARN_SAVE") + U8(doc.PathName()));
        // The whole file is compared, so a cancelled save may not even have rewritten the header.
        QCOMPARE(ReadFile(a), onDisk);
        QVERIFY(doc.IsModified());
        fx.boxes.answers = {QMessageBox::Ok};
        QVERIFY(fx.app->OnFileSave());
        // Image offset 0x900 is 2304, so the edited byte sits at 2304 + 48 = 2352 in the file.
        QCOMPARE(uint8_t(ReadFile(a).at(48 + 0x900)), uint8_t(0x42));
        QVERIFY(!doc.IsModified());

        // Save As: no question and no fix-up.
        fx.boxes.shown.clear();
        // Save has filled in these six bytes earlier in the test. Zeroing them shows which command
        // does so: after Save As the zeros have to be in the file.
        std::memset(doc.Image() + 0xD40, 0, 6);
        doc.SetModifiedFlag();
        const QString b = fx.folder.File("b.pgm");
        next = b;
        QVERIFY(fx.app->OnFileSaveAs());
        QVERIFY(fx.boxes.shown.isEmpty());
        QCOMPARE(ReadFile(b).mid(48 + 0xD40, 6), QByteArray(6, '\0'));
        QCOMPARE(U8(doc.PathName()), QFileInfo(b).absoluteFilePath());

        // A file that cannot be written: reported with its path; nothing lost.
        doc.Image()[0x900] = 0x43;
        doc.SetModifiedFlag();
        // The parent folder does not exist, so the write fails regardless of the permissions of
        // the user who runs the tests.
        next = QStringLiteral("/nonexistent-folder/c.pgm");
        QVERIFY(!fx.app->OnFileSaveAs());
        QCOMPARE(fx.boxes.shown.size(), 1);
        QVERIFY(fx.boxes.shown[0].text.contains(next));
        QVERIFY(doc.IsModified());
        // The failed Save As must not adopt the new name, or the next Save would go to a path that
        // was never written.
        QCOMPARE(U8(doc.PathName()), QFileInfo(b).absoluteFilePath());
        QCOMPARE(doc.Image()[0x900], uint8_t(0x43));

        // Cancelled dialog: nothing happens.
        next.clear();
        QVERIFY(!fx.app->OnFileSaveAs());
    }

    // File > Open of a file cut short or with another signature: the error names
    // the file and its size or the signature it lacks, and the document stays as
    // it was (edits, name, modified flag).
    void openNoDataFileKeepsTheDocument_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("signature");
        QTest::addColumn<QString>("why");
        const QString cut = QStringLiteral("not a data file: it has %1 bytes, a data file has 4144");
        // The expected text carries the actual size, so the sizes sit at the limits: 30 is less
        // than the header, 48 is a header without an image, and 4143 is one byte under 4144.
        QTest::newRow("signature only") << 30 << QByteArray() << cut.arg(30);
        QTest::newRow("header only") << 48 << QByteArray() << cut.arg(48);
        QTest::newRow("one byte short") << 4143 << QByteArray() << cut.arg(4143);
        // Exactly the right length, so that only the signature can be the reason for the refusal.
        QTest::newRow("wrong signature")
            << 4144 << QByteArray("QX741")
            << QStringLiteral("not a data file (no \"QX742 Radio Program data\" signature)");
    }
    void openNoDataFileKeepsTheDocument()
    {
        QFETCH(int, size);
        QFETCH(QByteArray, signature);
        QFETCH(QString, why);
        AppFixture fx;
        QVERIFY(fx.app);
        CVaroDoc& doc = fx.app->m_doc;
        const QString mine = fx.folder.File("mine.pgm");
        // The temporary prompts object lives until the end of the full expression, which covers
        // the whole SaveFile call.
        QVERIFY(doc.SaveFile(U8(mine), *std::make_unique<QtPrompts>()));
        const QByteArray whole = ReadFile(mine);
        const QString cut = fx.folder.File("cut.pgm");
        // An empty signature replaces zero bytes, so the cut rows keep the genuine start of the
        // file. "QX741" overwrites the first five bytes and turns "QX742 Radio..." into "QX741
        // Radio...".
        const QByteArray bytes = whole.left(size).replace(0, signature.size(), signature);
        QVERIFY(WriteFile(cut, bytes));
        // The unsaved edit serves twice: it brings up the save question, and it would be lost if
        // the refused file replaced the document.
        doc.Image()[0x900] = 0x41;
        doc.SetModifiedFlag();
        const QByteArray edited = ImageBytes(doc);

        ScriptedFileChooser files(*fx.app, [&](bool) { return cut; });
        fx.boxes.answers = {QMessageBox::Discard};  // save the changes first? Don't Save
        fx.app->MainFrame()->Action(ID_FILE_OPEN)->trigger();
        QCOMPARE(fx.boxes.shown.size(), 2);
        QCOMPARE(fx.boxes.shown[1].icon, PromptIcon::Error);
        QCOMPARE(fx.boxes.shown[1].text, QFileInfo(cut).absoluteFilePath() + QStringLiteral(": ") + why);
        QCOMPARE(ImageBytes(doc), edited);
        QCOMPARE(U8(doc.PathName()), QFileInfo(mine).absoluteFilePath());
        QVERIFY(doc.IsModified());
        QCOMPARE(ReadFile(cut), bytes);
        // A refused file must not enter the recent list, where it would offer the same failure
        // again.
        QVERIFY(!fx.app->RecentFiles().contains(QFileInfo(cut).absoluteFilePath()));
    }

    void openGoodBadAndMissing()
    {
        AppFixture fx;
        QVERIFY(fx.app);
        CVaroDoc& doc = fx.app->m_doc;
        const QString good = fx.folder.File("good.pgm");
        // No modified flag is set here; the document is saved next and is then unmodified, so New
        // below has only the clear question to ask.
        doc.Image()[0x900] = 0x41;
        QVERIFY(doc.SaveFile(U8(good), *std::make_unique<QtPrompts>()));
        const QByteArray goodImage = ImageBytes(doc);
        fx.app->OnFileNew();  // asks the clear question (OK)
        fx.boxes.shown.clear();
        QString next = good;
        // Again bound to next by reference: the same chooser hands out the good file first and the
        // bad one later.
        ScriptedFileChooser files(*fx.app, [&](bool) { return next; });
        fx.app->View()->Tabs()->setCurrentIndex(1);
        fx.app->OnFileOpen();
        QVERIFY(fx.boxes.shown.isEmpty());
        QCOMPARE(ImageBytes(doc), goodImage);
        QCOMPARE(U8(doc.PathName()), QFileInfo(good).absoluteFilePath());
        QVERIFY(!doc.IsModified());
        QCOMPARE(fx.app->View()->Tabs()->currentIndex(), 1);
        QCOMPARE(fx.app->RecentFiles().value(0), QFileInfo(good).absoluteFilePath());

        // Not a data file: the error with the path, and the document stays.
        const QString bad = fx.folder.File("bad.pgm");
        // The right size with the wrong content, so the refusal comes from the signature and not
        // from the length.
        QVERIFY(WriteFile(bad, QByteArray(4144, 'x')));
        next = bad;
        fx.app->OnFileOpen();
        // The document is unmodified at this point, so the error is the only box and no save
        // question precedes it.
        QCOMPARE(fx.boxes.shown.size(), 1);
        QVERIFY(fx.boxes.shown[0].text.startsWith(QFileInfo(bad).absoluteFilePath() + QStringLiteral(": ")));
        QCOMPARE(fx.boxes.shown[0].icon, PromptIcon::Error);
        QCOMPARE(ImageBytes(doc), goodImage);
        QCOMPARE(U8(doc.PathName()), QFileInfo(good).absoluteFilePath());
        QVERIFY(!doc.IsModified());
        QCOMPARE(ReadFile(bad), QByteArray(4144, 'x'));

        // Missing file after edits: the save question (No), then the error with the
        // path; the edits stay.
        fx.boxes.shown.clear();
        doc.Image()[0x900] = 0x55;
        doc.SetModifiedFlag();
        const QString missing = fx.folder.File("missing.pgm");
        fx.boxes.answers = {QMessageBox::Discard};
        // Opens by path without the file dialog, which lets the test name a file that does not
        // exist.
        QVERIFY(!fx.app->OpenDocumentFile(missing));
        QCOMPARE(fx.boxes.shown.size(), 2);
        QVERIFY(fx.boxes.shown[1].text.contains(missing));
        QCOMPARE(doc.Image()[0x900], uint8_t(0x55));
        QVERIFY(doc.IsModified());

        // The recent-file entry opens the file again.
        fx.boxes.answers = {QMessageBox::Discard};
        // The first recent entry is still good.pgm, which also shows that the failed opens of
        // bad.pgm and missing.pgm did not push it down. The document is modified, so the save
        // question comes up once more and takes the Discard set above.
        fx.app->MainFrame()->OnCommand(ID_FILE_MRU_FILE1);
        QCOMPARE(ImageBytes(doc), goodImage);
    }

    // A FIFO named like a data file is refused at once by every way of opening it;
    // the document stays as it was (nothing waits for a writer that never comes).
    void openRefusesWhatIsNotARegularFile_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("File > Open") << "open";
        QTest::newRow("dropped") << "drop";
        QTest::newRow("recent file") << "recent";
        QTest::newRow("command line") << "start";
    }
    void openRefusesWhatIsNotARegularFile()
    {
        QFETCH(QString, way);
        // Built from the separate parts instead of AppFixture, because the command-line row needs
        // the FIFO to exist before the application starts.
        Folder folder;
        folder.WriteSettings();
        const QString fifo = folder.File("pipe.pgm");
        QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
        const QString good = folder.File("good.pgm");
        // Created before the application, so that boxes shown during the start are recorded too.
        Boxes boxes;
        if (way == QLatin1String("start")) {
            // On this row the start itself opens the file, so the guard has to be running before
            // it. Its 30 seconds are only spent if the start really blocks.
            FifoGuard guard(fifo, 30000);
            auto app = StartApp(folder, {fifo});
            QVERIFY2(guard.Returned(), "the start waited for a writer");
            QVERIFY(!app);
            QCOMPARE(boxes.shown.size(), 1);
            QVERIFY(boxes.shown[0].text.contains(fifo));
            QVERIFY(boxes.shown[0].text.contains(LangText("IDS_ERROR_NOTAFILE")));
            return;
        }
        auto app = StartApp(folder);
        QVERIFY(app);
        CVaroDoc& doc = app->m_doc;
        doc.Image()[0x900] = 0x41;
        QVERIFY(doc.SaveFile(U8(good), *std::make_unique<QtPrompts>()));
        const QByteArray before = ImageBytes(doc);
        // Armed only now, after the application has started and the good file is saved, so the
        // limit measures nothing but the refused open.
        FifoGuard guard(fifo, 30000);
        if (way == QLatin1String("open")) {
            // The chooser ends with this block, so the command has to run inside it.
            ScriptedFileChooser files(*app, [&](bool) { return fifo; });
            app->MainFrame()->OnCommand(ID_FILE_OPEN);
        } else if (way == QLatin1String("drop")) {
            QMimeData mime;
            mime.setUrls({QUrl::fromLocalFile(fifo)});
            // A drag has to enter a widget before it can be dropped there. sendEvent works
            // synchronously, so the mime data on the stack outlives both events.
            QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(app->MainFrame(), &enter);
            QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(app->MainFrame(), &drop);
        } else {
            // Added last, the FIFO heads the recent list, and the command for the first entry
            // opens it.
            app->AddToRecentFileList(fifo);
            app->MainFrame()->OnCommand(ID_FILE_MRU_FILE1);
        }
        // Asked before the other checks: if the guard had to help, the wait is the failure worth
        // reporting, not its after-effects.
        QVERIFY2(guard.Returned(), "the open waited for a writer");
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].icon, PromptIcon::Error);
        QVERIFY(boxes.shown[0].text.contains(QFileInfo(fifo).absoluteFilePath()));
        QVERIFY(boxes.shown[0].text.contains(LangText("IDS_ERROR_NOTAFILE")));
        QCOMPARE(ImageBytes(doc), before);
        QCOMPARE(U8(doc.PathName()), QFileInfo(good).absoluteFilePath());
        QVERIFY(!doc.IsModified());
    }

    void saveChangesQuestion()
    {
        AppFixture fx;
        QVERIFY(fx.app);
        CVaroDoc& doc = fx.app->m_doc;
        const QString file = fx.folder.File("keep.pgm");
        QVERIFY(doc.SaveFile(U8(file), *std::make_unique<QtPrompts>()));
        doc.Image()[0x900] = 0x41;
        doc.SetModifiedFlag();
        fx.boxes.answers = {QMessageBox::Cancel};
        fx.app->OnFileNew();
        // Cancel on the save question ends the command, so the clear question is not reached.
        QCOMPARE(fx.boxes.shown.size(), 1);
        QVERIFY(fx.boxes.shown[0].text.contains(QStringLiteral("keep.pgm")));
        QCOMPARE(doc.Image()[0x900], uint8_t(0x41));
        QVERIFY(doc.IsModified());
        // Save saves, then the clear question comes.
        fx.boxes.shown.clear();
        fx.boxes.answers = {QMessageBox::Save, QMessageBox::Ok};
        fx.app->OnFileNew();
        QCOMPARE(fx.boxes.shown.size(), 2);
        // The edit is found in the file although the document has been cleared since, which proves
        // that the save ran before the clearing.
        QCOMPARE(uint8_t(ReadFile(file).at(48 + 0x900)), uint8_t(0x41));
        QVERIFY(!doc.IsModified());

        // Closing the window: Cancel keeps it open, No closes it.
        CMainFrame* frame = fx.app->MainFrame();
        // The flag alone is enough to bring up the question; the bytes need not differ from the
        // file.
        doc.SetModifiedFlag();
        fx.boxes.shown.clear();
        fx.boxes.answers = {QMessageBox::Cancel};
        // QWidget::close() returns false when the close event is ignored, which is how Cancel
        // keeps the window.
        QVERIFY(!frame->close());
        QVERIFY(frame->isVisible());
        fx.boxes.answers = {QMessageBox::Discard};
        QVERIFY(frame->close());
        QVERIFY(!frame->isVisible());
        // One question for each attempt to close; closing adds no clear question.
        QCOMPARE(fx.boxes.shown.size(), 2);
    }

    void droppedFileOpens()
    {
        AppFixture fx;
        QVERIFY(fx.app);
        const QString file = fx.folder.File("drop.pgm");
        fx.app->m_doc.Image()[0x900] = 0x41;
        QVERIFY(fx.app->m_doc.SaveFile(U8(file), *std::make_unique<QtPrompts>()));
        // Empties the document and its path, so that the path found after the drop can only come
        // from the drop.
        fx.app->OnFileNew();
        QVERIFY(fx.app->m_doc.PathName().empty());
        auto* mime = new QMimeData;
        mime->setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(fx.app->MainFrame(), &enter);
        // Qt delivers a drop only where the drag was accepted, so this is checked before the drop
        // is sent by hand.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(fx.app->MainFrame(), &drop);
        delete mime;
        QCOMPARE(U8(fx.app->m_doc.PathName()), QFileInfo(file).absoluteFilePath());
        QCOMPARE(fx.app->m_doc.Image()[0x900], uint8_t(0x41));

        // Dropped on an edit field of a page (which takes dropped text), the file
        // still opens, and the field does not receive its path.
        fx.app->OnFileNew();
        QVERIFY(fx.app->m_doc.PathName().empty());
        // The page has to be the current tab, because the search below takes visible fields only.
        fx.app->View()->Tabs()->setCurrentIndex(2);
        QLineEdit* field = nullptr;
        // Keeps the first match: once field is set, later candidates leave it as it is. Read-only
        // fields are passed over, since they would not take dropped text anyway.
        for (QLineEdit* e : fx.app->View()->VfoPage()->findChildren<QLineEdit*>())
            if (e->isVisible() && !e->isReadOnly() && e->acceptDrops()) field = field ? field : e;
        QVERIFY(field);
        const QString shown = field->text();
        auto* withText = new QMimeData;
        withText->setUrls({QUrl::fromLocalFile(file)});
        // The path is offered as plain text as well, which a line edit would insert by itself.
        // Without it the unchanged text further down would prove nothing.
        withText->setText(file);
        QDragEnterEvent enter2(QPoint(5, 5), Qt::CopyAction, withText, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &enter2);
        QVERIFY(enter2.isAccepted());
        QDragMoveEvent move2(QPoint(6, 5), Qt::CopyAction, withText, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &move2);
        QDropEvent drop2(QPointF(6, 5), Qt::CopyAction, withText, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &drop2);
        delete withText;
        QCOMPARE(field->text(), shown);
        QCOMPARE(U8(fx.app->m_doc.PathName()), QFileInfo(file).absoluteFilePath());
        QCOMPARE(fx.app->m_doc.Image()[0x900], uint8_t(0x41));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc code has to be included after the
// class, at the end of this file.
VARO_TEST_MAIN(FileCommandsTest)

#include "FileCommandsTest.moc"
