// The channel table as a user rearranges it in the running program: rows chosen
// by their numbers, the clipboard keys, the row commands of the Edit menu and the
// context keys, undo of each; the bytes of the image and of the saved file are
// what is checked.
#include "pages/ChannelTable.h"
#include "app/MainFrame.h"
#include "app/VaroApp.h"
#include "app/VaroView.h"
#include "channels/ChannelCommit.h"
#include "channels/ChannelEdit.h"
#include "channels/ChannelRows.h"
#include "channels/ChannelTexts.h"
#include "common/CommandIds.h"
#include "common/QtPrompts.h"
#include "common/Relabel.h"
#include "config/Lang.h"
#include "config/Profile.h"
#include "dialogs/ChannelListReportDlg.h"
#include "dialogs/ComPortDlg.h"
#include "document/VaroDoc.h"
#include "image/Codecs.h"
#include "image/MemoryImage.h"
#include "pages/CellEditors.h"
#include "pages/ChannelPage.h"
#include "support/AppFixture.h"
#include "support/QtTestMain.h"
#include "support/ScriptedFileChooser.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <memory>

using namespace varo;

namespace {

using C = CChannelPage;

// A program folder with the shipped files, English.
class AppFolder {
public:
    // Builds a temporary program folder that the tests may change freely. The language is set to
    // English because the tests compare menu texts, undo names and messages in that language. Port
    // 1 is pointed at a path inside the folder which nothing here creates.
    AppFolder()
    {
        for (const char* name : {"english.lang", "chinese.lang", "setting.ini"})
            QFile::copy(QStringLiteral(VARO_RES_DIR "/") + QLatin1String(name), File(name));
        // A copied file can take over read-only permissions from its source, and the setting
        // writes that follow need this one to be writable.
        QFile::setPermissions(File("setting.ini"), QFile::ReadOwner | QFile::WriteOwner);
        const std::string ini = U8(File("setting.ini"));
        ProfileWriteString("setup", "language", "english", ini);
        ProfileWriteString("setup", "searchcom", "0", ini);
        ProfileWriteString("ports", "1", U8(File("none")), ini);
    }
    // Only builds the path and does not look for the file, so it also serves for names that do not
    // exist yet, such as saved.pgm.
    QString File(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
    QString Path() const { return m_dir.path(); }

private:
    // The directory and all it holds are removed when this member is destroyed, so the folder
    // object has to outlive the application that runs in it.
    QTemporaryDir m_dir;
};

// Starts the application on the given folder and returns it with its main window active, or null
// when InitInstance fails or the window does not become active in time. Callers have to check the
// result before they use the application.
std::unique_ptr<CVaroApp> StartApp(const AppFolder& folder)
{
    auto app = std::make_unique<CVaroApp>();
    if (!app->InitInstance({QStringLiteral("qx741"), QStringLiteral("--folder"), folder.Path()}))
        return nullptr;
    CMainFrame* frame = app->MainFrame();
    QApplication::setActiveWindow(frame);
    frame->activateWindow();
    // Key() sends its keys to the widget that has the focus, and Qt reports one only while a
    // window is active, so a start without activation counts as a failed start.
    if (!QTest::qWaitForWindowActive(frame)) return nullptr;
    return app;
}

// Channels 1..count in use with names CH1, CH2, ... and their own frequency and tone.
void FillChannels(CVaroApp& app, int first, int count)
{
    CVaroDoc& doc = app.m_doc;
    // The range begins at first and not at 1: first 97 with count 5 fills channels 97 to 101 and
    // leaves the others alone.
    for (int n = first; n < first + count; ++n) {
        // Each channel gets its own frequency, so a record that lands in the wrong place shows up.
        // Channel 1 gets 14502500, shown as 145.02500, and channel 2 gets 14505000, shown as
        // 145.05000.
        CommitRxFreq(doc.Image(), n, Frequency(14500000 + n * 2500).Text(), doc.Limits());
        doc.Record(n).SetRxTone(n);
        EncodeNameChars("CH" + std::to_string(n), ChannelNameSize, ChannelNameBytes(doc.Image(), n));
    }
    // The filled table is the starting state of a test. With the flag and the history cleared, a
    // later IsModified or CanUndo speaks only of what the test did. The views are updated last
    // because the image was written without going through them.
    doc.SetModifiedFlag(false);
    doc.ClearHistory();
    doc.UpdateAllViews();
}

// The 16 record bytes and the 8 name bytes of channel n.
QByteArray ChannelBytes(const uint8_t* image, int n)
{
    // Record n starts at RecordSize * n, so channel 1 is not at offset 0. The names lie elsewhere
    // in the image and are appended here. Both parts are copied, so the result stays a valid
    // snapshot when the image changes later.
    return QByteArray(reinterpret_cast<const char*>(image + RecordSize * n), RecordSize) +
           QByteArray(reinterpret_cast<const char*>(ChannelNameBytes(image, n)), ChannelNameSize);
}

}  // namespace

// Qt Test runs init before and cleanup after each test function and each data row, so every case
// gets a new folder, application and document and none depends on another. The helpers act as a
// user would, with clicks and keys, while the checks read the image bytes, the model texts and the
// selection.
class ChannelTableTest : public QObject {
    Q_OBJECT
    AppFolder* m_folder = nullptr;
    // The chooser is constructed with a reference to this application. It is declared after it and
    // is therefore destroyed before it, also when cleanup has not run.
    std::unique_ptr<CVaroApp> m_app;
    std::unique_ptr<ScriptedFileChooser> m_chooser;  // the save dialog answers saved.pgm

    // The helpers look up the page, the table and the image anew at each call, because the
    // application behind them is replaced for each test. They may be used only between init and
    // cleanup.
    CChannelPage* Page() { return m_app->View()->ChannelPage(); }
    ChannelTable* Table() { return Page()->Table(); }
    // This points into the live image. A test that needs the earlier contents has to take a copy
    // before it runs the command.
    uint8_t* Image() { return m_app->m_doc.Image(); }
    // Reads the name as the table shows it, not the stored bytes. An emptied channel is expected
    // to give an empty string.
    QString Name(int n) { return Page()->Model()->CellText(n, C::ColName); }

    // A click on channel n's row number, with Shift or Ctrl held as given.
    void ClickNumber(int n, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The section position used below is relative to the visible part of the header, so the
        // row has to be scrolled into view before the position is taken, or the click would miss
        // it.
        Table()->ScrollToCell(n, C::ColRxFreq);
        QHeaderView* h = Table()->verticalHeader();
        // Rows count from 0 and channels from 1, so channel n is section n - 1. The click goes to
        // the middle of that section, away from its borders, where a header may take a press as
        // the start of a resize.
        const QPoint at(h->width() / 2, h->sectionViewportPosition(n - 1) + h->sectionSize(n - 1) / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, mods, at);
    }
    // Clicks the middle of a cell. This also opens the cell's editor, so the focus may be in the
    // editor afterwards, and the next Key() goes there instead of to the table.
    void ClickCell(int n, int col)
    {
        Table()->ScrollToCell(n, col);
        QTest::mouseClick(Table()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          Table()->CellRect(n, col).center());
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The key goes where a real key press would go: to an open editor if it has the focus,
        // else to the table. The table is also the fallback when no widget has the focus.
        QWidget* w = QApplication::focusWidget();
        QTest::keyClick(w ? w : Table(), key, mods);
    }
    void Trigger(int id)
    {
        // Runs the command through its action without opening the menu. If the action is missing,
        // QVERIFY records the failure and leaves this helper only; the calling test goes on.
        QAction* a = m_app->MainFrame()->Action(id);
        QVERIFY(a);
        a->trigger();
    }

private slots:
    void init()
    {
        m_folder = new AppFolder;
        m_app = StartApp(*m_folder);
        QVERIFY(m_app);
        const QString saved = m_folder->File("saved.pgm");
        // The lambda keeps its own copy of the path, because it is called long after init has
        // returned. It gives the same answer whatever its argument is.
        m_chooser = std::make_unique<ScriptedFileChooser>(*m_app, [saved](bool) { return saved; });
        m_app->View()->Tabs()->setCurrentIndex(0);
        Table()->setFocus();
        // Focus can arrive with a later event, so this waits for it. Without it the first keys of
        // a test could go to another widget.
        QTRY_VERIFY(Table()->hasFocus());
    }
    void cleanup()
    {
        // The order matters: the chooser refers to the application, and the application works in
        // the folder, whose files vanish when the folder object is deleted.
        m_chooser.reset();
        m_app.reset();
        delete m_folder;
        m_folder = nullptr;
    }

    // On another page the channel commands of the Edit menu are not offered.
    void editMenuOffersTheCommandsOnTheChannelPageOnly()
    {
        FillChannels(*m_app, 1, 2);
        ClickNumber(1);
        QMenu* edit = m_app->MainFrame()->EditMenu();
        m_app->View()->Tabs()->setCurrentIndex(1);
        // The enabled states are looked at only once the menu has opened, and it is opened again
        // after the page changes. popup returns at once, unlike exec, so the test can go on while
        // the menu is up.
        edit->popup(QPoint(0, 0));
        QTRY_VERIFY(edit->isVisible());
        for (int id : {ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_CLEAR, ID_EDIT_SORT_BY_NAME})
            QVERIFY(!m_app->MainFrame()->Action(id)->isEnabled());
        edit->hide();
        m_app->View()->Tabs()->setCurrentIndex(0);
        edit->popup(QPoint(0, 0));
        QTRY_VERIFY(edit->isVisible());
        for (int id : {ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_CLEAR, ID_EDIT_SORT_BY_NAME})
            QVERIFY(m_app->MainFrame()->Action(id)->isEnabled());
        QVERIFY(!m_app->MainFrame()->Action(ID_EDIT_FILL_DOWN)->isEnabled());  // one row
        edit->hide();
    }

    void rowNumbersSelectWholeRows()
    {
        ClickNumber(2);
        // Shift extends from the row clicked before, giving 2 to 4. Ctrl then adds row 7 without
        // dropping the others, and SelectedChannels lists channel numbers, not row indexes.
        ClickNumber(4, Qt::ShiftModifier);
        QCOMPARE(Table()->SelectedChannels(), (std::vector<int>{2, 3, 4}));
        ClickNumber(7, Qt::ControlModifier);
        QCOMPARE(Table()->SelectedChannels(), (std::vector<int>{2, 3, 4, 7}));
        // Shift+arrows extend from the focused row.
        ClickNumber(10);
        Key(Qt::Key_Down, Qt::ShiftModifier);
        Key(Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(Table()->SelectedChannels(), (std::vector<int>{10, 11, 12}));
        // Extending the selection with the keys must not open an editor, as the next key would
        // then go into a cell and not to the rows.
        QVERIFY(!Table()->IsEditorActive());
    }

    // The highlight shows exactly what a command takes: rows chosen by their
    // numbers stay whole rows when Shift and the arrows extend them, and a command
    // on whole channels highlights their rows (the focused cell's row when nothing
    // is selected) before it runs.
    void highlightShowsWhatACommandTakes_data()
    {
        // The gesture is a tag that picks a branch in the test. Key and modifiers travel as plain
        // ints and are turned back into their Qt types when the key is sent.
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QList<int>>("rows");  // highlighted whole, and what the command took
        // Starting at 4, two steps down give 4, 5 and 6. The same list is expected of the
        // highlight, of the clipboard and of the channels emptied.
        QTest::newRow("number 4, Shift+Down twice, copy")
            << "number4-down2" << int(Qt::Key_Insert) << int(Qt::ControlModifier) << QList<int>{4, 5, 6};
        QTest::newRow("number 6, Shift+Up, cut")
            << "number6-up1" << int(Qt::Key_X) << int(Qt::ControlModifier) << QList<int>{5, 6};
        QTest::newRow("a focused cell, Delete") << "cell5" << int(Qt::Key_Delete) << 0 << QList<int>{5};
        QTest::newRow("a focused cell, copy")
            << "cell5" << int(Qt::Key_Insert) << int(Qt::ControlModifier) << QList<int>{5};
    }
    void highlightShowsWhatACommandTakes()
    {
        QFETCH(QString, gesture);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QList<int>, rows);
        FillChannels(*m_app, 1, 8);
        const QByteArray before = ImageBytes(m_app->m_doc);
        QItemSelectionModel* sel = Table()->selectionModel();
        // isRowSelected holds only when the whole row is selected, so a single highlighted cell
        // does not count. This is how the test tells a row highlight from a cell highlight.
        const auto wholeRows = [&] {
            QList<int> out;
            for (int n = 1; n <= ChannelCount; ++n)
                if (sel->isRowSelected(n - 1, QModelIndex())) out << n;
            return out;
        };
        if (gesture == QLatin1String("number4-down2")) {
            ClickNumber(4);
            Key(Qt::Key_Down, Qt::ShiftModifier);
            Key(Qt::Key_Down, Qt::ShiftModifier);
            QCOMPARE(wholeRows(), rows);
        } else if (gesture == QLatin1String("number6-up1")) {
            ClickNumber(6);
            Key(Qt::Key_Up, Qt::ShiftModifier);
            QCOMPARE(wholeRows(), rows);
        } else {
            // A click opens the cell's editor; Escape leaves the cell focused alone.
            ClickCell(5, C::ColName);
            QTest::keyClick(Page()->NameEdit(), Qt::Key_Escape);
            QVERIFY(Table()->hasFocus());
            // Nothing is highlighted as a whole row yet. Any row found later was therefore
            // highlighted by the command itself.
            QCOMPARE(wholeRows(), QList<int>{});
        }
        // The rows are highlighted when the command acts, not after.
        QList<int> whenTaken;
        // A copy shows itself by writing the clipboard, so the highlight is recorded at that
        // moment. Looking only after the key would not tell whether the rows were highlighted
        // before or after the command acted.
        QMetaObject::Connection c = connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
                                            [&] { whenTaken = wholeRows(); });
        // The application's own handler is kept and still called from the replacement, so whatever
        // depends on it goes on working during the test.
        const std::function<void()> history = m_app->m_doc.m_onHistoryChanged;
        m_app->m_doc.m_onHistoryChanged = [&] {
            // A cut writes the clipboard and changes the history too. A highlight recorded before
            // is kept here, so that a later state does not replace it.
            if (whenTaken.isEmpty()) whenTaken = wholeRows();
            if (history) history();
        };
        // A known text is put on the clipboard so that a list found there later must come from the
        // command. Setting it can fire dataChanged as well, so the record is cleared again before
        // the key is sent.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        whenTaken.clear();
        Key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Both hooks refer to local variables, and a failing QCOMPARE returns from the function at
        // once. They are taken off before the first check so that neither can run after those
        // variables are gone.
        disconnect(c);
        m_app->m_doc.m_onHistoryChanged = history;
        QCOMPARE(whenTaken, rows);
        QCOMPARE(wholeRows(), rows);
        if (key == Qt::Key_Insert) {
            // Copied: the list holds those channels, one line each under the header.
            const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
            // The extra line is the header, which is also why the loop looks at lines[i + 1]. One
            // arg call fills both markers, so channel 5 must begin with 5, a tab, CH5 and a tab.
            QCOMPARE(lines.size(), rows.size() + 1);
            for (int i = 0; i < rows.size(); ++i)
                QVERIFY2(lines[i + 1].startsWith(QStringLiteral("%1\tCH%1\t").arg(rows[i])),
                         qPrintable(lines[i + 1]));
            QCOMPARE(ImageBytes(m_app->m_doc), before);
            // The copy cases end here. What follows holds for cut and delete only.
            return;
        }
        // Emptied: exactly those channels, every other byte as it was.
        for (int n = 1; n <= 8; ++n)
            QCOMPARE(ChannelInUse(Image(), n), !rows.contains(n));
        // The expected image is the old one with only the permitted places taken from the new one:
        // the record and the name of each chosen channel, and the empty map. If the two are then
        // equal, no byte outside those places has changed.
        QByteArray expected = before;
        QByteArray now = ImageBytes(m_app->m_doc);
        for (int n : rows) {
            const int at = RecordSize * n;
            // The replacement is as long as what it replaces, so the offsets used after it stay
            // right.
            expected.replace(at, RecordSize, now.mid(at, RecordSize));
            const int name = int(ChannelNameBytes(Image(), n) - Image());
            expected.replace(name, ChannelNameSize, now.mid(name, ChannelNameSize));
        }
        expected.replace(ChannelEmptyMapOffset, ChannelEmptyMapSize,
                         now.mid(ChannelEmptyMapOffset, ChannelEmptyMapSize));
        QCOMPARE(now.toHex(), expected.toHex());
    }

    void copyRowsOneToThreeAndPasteAtTen()
    {
        FillChannels(*m_app, 1, 3);
        // The bytes are taken before the copy, 24 for each channel and 72 in all, so the paste is
        // checked against the original channels and not against the clipboard text.
        QByteArray source;
        for (int n = 1; n <= 3; ++n)
            source += ChannelBytes(Image(), n);
        ClickNumber(1);
        ClickNumber(3, Qt::ShiftModifier);
        Key(Qt::Key_Insert, Qt::ControlModifier);
        const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
        // Four lines are one header and three channels. Frequencies have six decimals in the list,
        // so channel 1 reads 145.025000 there, while the table shows five.
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[0].startsWith(QStringLiteral("Location\tName\tFrequency")));
        QVERIFY2(lines[1].startsWith(QStringLiteral("1\tCH1\t145.025000")), qPrintable(lines[1]));
        QVERIFY(!m_app->m_doc.IsModified());  // copying changes nothing

        // The paste begins at the selected channel and goes on downward. The list says locations 1
        // to 3, yet its rows must land on 10 to 12.
        ClickNumber(10);
        Key(Qt::Key_V, Qt::ControlModifier);
        QByteArray pasted;
        for (int n = 10; n <= 12; ++n)
            pasted += ChannelBytes(Image(), n);
        QCOMPARE(pasted.toHex(' '), source.toHex(' '));
        QCOMPARE(Name(12), QStringLiteral("CH3"));
        // The selection moves from the one row clicked to the rows that were filled, so a
        // following command acts on what was just pasted.
        QCOMPARE(Table()->SelectedChannels(), (std::vector<int>{10, 11, 12}));
        QVERIFY(m_app->m_doc.IsModified());
        QCOMPARE(U8(m_app->m_doc.UndoName()), QStringLiteral("Paste at channel 10"));

        // Saved, the file holds the pasted channels.
        Key(Qt::Key_S, Qt::ControlModifier);
        const QByteArray file = ReadFile(m_folder->File("saved.pgm"));
        QCOMPARE(file.size(), FileHeaderSize + ImageSize);
        // The image follows the header in the file. With the header cut off, the offsets used for
        // the live image fit the saved one too.
        const QByteArray image = file.mid(FileHeaderSize);
        QByteArray saved;
        for (int n = 10; n <= 12; ++n)
            saved += ChannelBytes(reinterpret_cast<const uint8_t*>(image.constData()), n);
        QCOMPARE(saved.toHex(' '), source.toHex(' '));

        // Saving clears the flag but keeps the undo history, which the next steps rely on.
        QVERIFY(!m_app->m_doc.IsModified());

        // One undo takes the whole paste back: the data now differs from the file;
        // redo brings back what was saved.
        Key(Qt::Key_Z, Qt::ControlModifier);
        for (int n = 10; n <= 12; ++n)
            QVERIFY(!ChannelInUse(Image(), n));
        QCOMPARE(Name(10), QString());
        // The flag tells whether the data differs from the saved state, not whether something was
        // edited. That is why undo sets it here and redo clears it again.
        QVERIFY(m_app->m_doc.IsModified());
        Key(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(Name(12), QStringLiteral("CH3"));
        QVERIFY(!m_app->m_doc.IsModified());
    }

    void cutEmptiesAndShiftInsertPastes()
    {
        FillChannels(*m_app, 1, 4);
        // The two channels are remembered before the cut, since the cut empties them in the image
        // and only the clipboard can bring them back.
        const QByteArray two = ChannelBytes(Image(), 2) + ChannelBytes(Image(), 3);
        ClickNumber(2);
        ClickNumber(3, Qt::ShiftModifier);
        Key(Qt::Key_X, Qt::ControlModifier);
        for (int n : {2, 3}) {
            // The first 13 of the 16 record bytes are compared with the pattern of an emptied
            // channel. The last three are not checked here.
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(Image() + RecordSize * n), 13).toHex(' '),
                     QByteArray("ff ff ff ff ff ff ff ff 00 00 00 08 00"));
            QCOMPARE(Name(n), QString());
        }
        // A cut leaves a gap: channel 4 keeps its place and does not move up.
        QCOMPARE(Name(4), QStringLiteral("CH4"));
        ClickNumber(20);
        Key(Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(ChannelBytes(Image(), 20) + ChannelBytes(Image(), 21), two);
        // Shift+Delete cuts as well.
        ClickNumber(20);
        Key(Qt::Key_Delete, Qt::ShiftModifier);
        QVERIFY(!ChannelInUse(Image(), 20));
        // Only row 20 was selected, so the channel pasted next to it has to survive.
        QVERIFY(ChannelInUse(Image(), 21));
    }

    void insertAndMoveWithTheNames()
    {
        FillChannels(*m_app, 1, 3);
        const QByteArray second = ChannelBytes(Image(), 2);
        ClickNumber(2);
        Trigger(ID_EDIT_INSERT_CHANNEL);
        // The new empty channel takes the selected place and the ones after it go down by one,
        // record and name together: CH2 goes from 2 to 3 and CH3 from 3 to 4.
        QVERIFY(!ChannelInUse(Image(), 2));
        QCOMPARE(Name(3), QStringLiteral("CH2"));
        QCOMPARE(ChannelBytes(Image(), 3), second);
        QCOMPARE(Name(4), QStringLiteral("CH3"));
        QCOMPARE(U8(m_app->m_doc.UndoName()), QStringLiteral("Insert channel 2"));

        // Alt+Up moves channel 3 (CH2) back over the empty one; the selection follows.
        ClickNumber(3);
        Key(Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(ChannelBytes(Image(), 2), second);
        QVERIFY(!ChannelInUse(Image(), 3));
        QCOMPARE(Table()->SelectedChannels(), (std::vector<int>{2}));
        // The selection follows the channel, so the same key can be repeated. CH2 goes from 2 to
        // 3, into the empty place, and then to 4, where CH3 gives way and goes up to 3.
        Key(Qt::Key_Down, Qt::AltModifier);
        Key(Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(Name(4), QStringLiteral("CH2"));
        QCOMPARE(Name(3), QStringLiteral("CH3"));
        QCOMPARE(Table()->CurrentChannel(), 4);
        QCOMPARE(U8(m_app->m_doc.UndoName()), QStringLiteral("Move down"));
        // Each move is an undo step of its own, so this takes back the second move only and CH2
        // returns to 3, not to 2.
        Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Name(3), QStringLiteral("CH2"));
    }

    // Move Down (Alt+Down) takes channels as far as the last open channel, 128 or
    // 99 under the lock, and no further; the channel passed over takes their place.
    void moveDownReachesTheLastOpenChannel_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<int>("first");  // the channels selected, first..last
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>(
            "names");  // of the last four open channels and the one after, after two moves
        QTest::newRow("one channel to 128") << false << 126 << 126 << "CH125,CH127,CH128,CH126";
        // With 125 and 126 selected, the first move lifts CH127 above the pair and the second
        // lifts CH128, which gives CH127, CH128, CH125, CH126. The block stays together and in
        // order.
        QTest::newRow("two channels to 127-128") << false << 125 << 126 << "CH127,CH128,CH125,CH126";
        QTest::newRow("locked: one channel to 99") << true << 97 << 97 << "CH96,CH98,CH99,CH97,CH100";
        QTest::newRow("locked: two channels to 98-99") << true << 96 << 97 << "CH98,CH99,CH96,CH97,CH100";
    }
    void moveDownReachesTheLastOpenChannel()
    {
        QFETCH(bool, locked);
        QFETCH(int, first);
        QFETCH(int, last);
        const int lastOpen = locked ? 99 : 128;
        // Fills channels 94 to 128. That covers the places compared in the locked and the unlocked
        // cases, and channel 100 as well.
        FillChannels(*m_app, 94, ChannelCount - 93);
        if (locked) {
            // The value 0 for this setting locks the channels from 100 on. The page is reloaded so
            // that it shows the table under the new setting.
            ProfileWriteString("setup", "channel", "0", g_settingsPath);
            Page()->ReloadFromDocument();
        }
        const QByteArray hundred = ChannelBytes(Image(), 100);
        ClickNumber(first);
        if (last != first) ClickNumber(last, Qt::ShiftModifier);
        // Three moves: the third finds the last open channel taken and changes nothing.
        for (int i = 0; i < 3; ++i)
            Key(Qt::Key_Down, Qt::AltModifier);
        QStringList names;
        // Unlocked, lastOpen + 1 would be 129, a channel that does not exist, so the list ends at
        // 128 with four names. Locked, it has five and ends with channel 100. The cast gives
        // std::min two arguments of the same type.
        for (int n = lastOpen - 3; n <= std::min(lastOpen + 1, int(ChannelCount)); ++n)
            names << Name(n);
        QTEST(names.join(QLatin1Char(',')), "names");
        QCOMPARE(ChannelBytes(Image(), 100), hundred);
        QCOMPARE(Table()->CurrentChannel(), lastOpen);
        std::vector<int> selected;
        // The selected block keeps its length and ends at the last open channel. For 96 and 97
        // under the lock that is 99 - 1 = 98 up to 99.
        for (int n = lastOpen - (last - first); n <= lastOpen; ++n)
            selected.push_back(n);
        QCOMPARE(Table()->SelectedChannels(), selected);
    }

    void insertRefusedWhileChannel128IsInUse()
    {
        // Channels 127 and 128 are in use. An insert at 5 would push every later channel down by
        // one and leave no place for channel 128, so the command has to refuse.
        FillChannels(*m_app, 127, 2);
        Boxes boxes;
        const QByteArray before = ImageBytes(m_app->m_doc);
        ClickNumber(5);
        Trigger(ID_EDIT_INSERT_CHANNEL);
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].text, LangText("IDS_INSERT_CHANNEL_IN_USE").arg(128));
        QCOMPARE(ImageBytes(m_app->m_doc), before);
        QVERIFY(!m_app->m_doc.IsModified());
        // A refused command leaves no undo step, not even one that changes nothing.
        QVERIFY(!m_app->m_doc.CanUndo());
    }

    void fillDownATone()
    {
        FillChannels(*m_app, 1, 5);
        ClickCell(1, C::ColTxTone);
        QVERIFY(Page()->TxToneList()->isVisible());
        // The End key picks the last tone and stores it at once, without Return, as the next check
        // shows.
        QTest::keyClick(Page()->TxToneList(), Qt::Key_End);  // D754I
        QCOMPARE(m_app->m_doc.Record(1).TxTone(), ToneCount - 1);
        // From the cell in row 1, three steps down select channels 1 to 4. Fill down takes the
        // value of the first one and its column from this selection.
        for (int i = 0; i < 3; ++i)
            Key(Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(Table()->SelectedChannels(), (std::vector<int>{1, 2, 3, 4}));
        // The Edit menu offers the command for the selection in a tone column.
        QMenu* edit = m_app->MainFrame()->EditMenu();
        edit->popup(QPoint(0, 0));
        QTRY_VERIFY(edit->isVisible());
        QVERIFY(m_app->MainFrame()->Action(ID_EDIT_FILL_DOWN)->isEnabled());
        QVERIFY(m_app->MainFrame()->Action(ID_EDIT_MOVE_UP)->isEnabled());
        edit->hide();
        Trigger(ID_EDIT_FILL_DOWN);
        for (int n = 1; n <= 4; ++n) {
            // All four records must hold the same raw byte, including channel 1, which is the
            // source and has to stay as it was chosen.
            QCOMPARE(Image()[RecordSize * n + ChannelRecord::TxToneAt], uint8_t(154));
            QCOMPARE(Page()->Model()->CellText(n, C::ColTxTone), QStringLiteral("D754I"));
        }
        // FillChannels sets a receive tone only, so 0 is the transmit tone that channel 5 started
        // with.
        QCOMPARE(m_app->m_doc.Record(5).TxTone(), 5 - 5);  // not selected: as it was
        QCOMPARE(U8(m_app->m_doc.UndoName()), QStringLiteral("Fill down transmit tone"));
    }

    void deleteKeyEmptiesTheSelection()
    {
        FillChannels(*m_app, 1, 4);
        ClickNumber(2);
        ClickNumber(3, Qt::ShiftModifier);
        Key(Qt::Key_Delete);
        QVERIFY(!ChannelInUse(Image(), 2));
        QVERIFY(!ChannelInUse(Image(), 3));
        // The name field of an emptied channel is not one repeated byte, so all eight bytes are
        // compared.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(ChannelNameBytes(Image(), 2)), 8).toHex(' '),
                 QByteArray("ff ff ff ff ff 00 00 00"));
        QVERIFY(ChannelInUse(Image(), 4));
        QVERIFY(m_app->m_doc.IsModified());
        Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Name(2), QStringLiteral("CH2"));
        // Undo leads back to the state in which the flag was clear, so the document counts as
        // unmodified again.
        QVERIFY(!m_app->m_doc.IsModified());
    }

    // With "channel" = 0 the row commands leave channels 100-128 as they are: a
    // partly locked selection is acted on in its open channels, and the status bar
    // names the channels kept.
    void lockedChannelsStayAsTheyAre_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("names");  // channels 97-101 after the command
        QTest::addColumn<QString>("kept");
        // Of channels 98 to 101 only 98 and 99 are open. Those two are emptied, while 100 and 101
        // keep their names and are the ones the status bar lists.
        QTest::newRow("delete") << int(ID_EDIT_CLEAR) << 98 << 101 << "CH97,,,CH100,CH101"
                                << "100-101";
        QTest::newRow("cut") << int(ID_EDIT_CUT) << 98 << 101 << "CH97,,,CH100,CH101"
                             << "100-101";
        // The open part of the selection, 98 and 99, moves above 97, so CH97 ends up at 99.
        // Channel 100 is selected but stays.
        QTest::newRow("move up") << int(ID_EDIT_MOVE_UP) << 98 << 100 << "CH98,CH99,CH97,CH100,CH101"
                                 << "100";
        // Clicking 101 and then 99 with Shift selects 99 to 101, of which only 99 is open. With a
        // single open row the sort takes all open channels, so CH97 to CH99 go to the top of the
        // table and leave 97 to 99 empty.
        QTest::newRow("sort by name, one row: the open channels")
            << int(ID_EDIT_SORT_BY_NAME) << 101 << 99 << ",,,CH100,CH101"
            << "100-128";
    }
    void lockedChannelsStayAsTheyAre()
    {
        QFETCH(int, id);
        QFETCH(int, first);
        QFETCH(int, last);
        FillChannels(*m_app, 97, 5);
        ProfileWriteString("setup", "channel", "0", g_settingsPath);
        Page()->ReloadFromDocument();
        // The two locked channels are compared as bytes as well, since a changed frequency or tone
        // would not show in their names.
        const QByteArray locked = ChannelBytes(Image(), 100) + ChannelBytes(Image(), 101);
        ClickNumber(first);
        ClickNumber(last, Qt::ShiftModifier);
        QMenu* edit = m_app->MainFrame()->EditMenu();
        edit->popup(QPoint(0, 0));
        QTRY_VERIFY(edit->isVisible());
        QVERIFY(m_app->MainFrame()->Action(id)->isEnabled());
        // The entry is clicked in the open menu, so the command runs the way a user starts it and
        // the menu closes by itself.
        QTest::mouseClick(edit, Qt::LeftButton, {},
                          edit->actionGeometry(m_app->MainFrame()->Action(id)).center());
        QStringList names;
        for (int n = 97; n <= 101; ++n)
            names << Name(n);
        QTEST(names.join(QLatin1Char(',')), "names");
        QCOMPARE(ChannelBytes(Image(), 100) + ChannelBytes(Image(), 101), locked);
        QFETCH(QString, kept);
        QCOMPARE(m_app->MainFrame()->StatusMessage(), LangText("IDS_CHANNELS_KEPT_LOCKED").arg(kept));
    }

    // A selection of locked channels only: the commands that would change them are
    // disabled, the keys change nothing; copying still works.
    void wholeLockedSelectionDisablesTheRowCommands()
    {
        FillChannels(*m_app, 99, 4);
        ProfileWriteString("setup", "channel", "0", g_settingsPath);
        Page()->ReloadFromDocument();
        const QByteArray before = ImageBytes(m_app->m_doc);
        ClickNumber(100);
        ClickNumber(102, Qt::ShiftModifier);
        QMenu* edit = m_app->MainFrame()->EditMenu();
        edit->popup(QPoint(0, 0));
        QTRY_VERIFY(edit->isVisible());
        for (int id : {ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_CLEAR, ID_EDIT_INSERT_CHANNEL, ID_EDIT_MOVE_UP,
                       ID_EDIT_MOVE_DOWN, ID_EDIT_SORT_BY_FREQ, ID_EDIT_SORT_BY_NAME, ID_EDIT_FILL_DOWN})
            QVERIFY2(!m_app->MainFrame()->Action(id)->isEnabled(), qPrintable(QString::number(id)));
        QVERIFY(m_app->MainFrame()->Action(ID_EDIT_COPY)->isEnabled());
        // The menu is closed before the keys are sent, as an open popup takes the keyboard for
        // itself.
        edit->hide();
        Key(Qt::Key_Delete);
        Key(Qt::Key_X, Qt::ControlModifier);
        Key(Qt::Key_Up, Qt::AltModifier);
        // Disabled menu entries alone would not prove this: the keys are a second way to the same
        // commands and have to respect the lock too.
        QCOMPARE(ImageBytes(m_app->m_doc), before);
        QVERIFY(!m_app->m_doc.IsModified());
        // Unlocked again, the same selection may be deleted.
        ProfileWriteString("setup", "channel", "1", g_settingsPath);
        // The page is not reloaded after the setting was written, so the lock has to be looked up
        // when the command runs. The selection made under the lock is still there.
        Key(Qt::Key_Delete);
        QVERIFY(!ChannelInUse(Image(), 100));
        QVERIFY(!ChannelInUse(Image(), 102));
        // Channel 99 was open all the time but not selected, so the delete must leave it in use.
        QVERIFY(ChannelInUse(Image(), 99));
    }

    // Two rows pasted at 99: the second would land on locked 100, so it is left out
    // and named in the report as locked.
    void pasteLeavesLockedChannelsOut()
    {
        FillChannels(*m_app, 97, 5);
        ProfileWriteString("setup", "channel", "0", g_settingsPath);
        Page()->ReloadFromDocument();
        const QByteArray locked = ChannelBytes(Image(), 100) + ChannelBytes(Image(), 101);
        ClickNumber(97);
        ClickNumber(98, Qt::ShiftModifier);
        Key(Qt::Key_Insert, Qt::ControlModifier);
        QString summary, report;
        // The report is a modal dialog, so its callback is set up before the paste. It reads the
        // texts while the dialog exists and then closes it; otherwise the paste would wait for a
        // user.
        ModalWatch<ChannelListReportDlg> watch([&](ChannelListReportDlg* dlg) {
            summary = dlg->Summary();
            report = dlg->ReportText();
            dlg->accept();
        });
        ClickNumber(99);
        Key(Qt::Key_V, Qt::ControlModifier);
        QTRY_VERIFY(watch.Seen());
        // Channel 99 was in use as CH99 and is overwritten: a paste replaces what it finds in an
        // open channel.
        QCOMPARE(Name(99), QStringLiteral("CH97"));
        QCOMPARE(ChannelBytes(Image(), 100) + ChannelBytes(Image(), 101), locked);
        QCOMPARE(report.split(QLatin1Char('\n')).size(), 2);  // the count, then the row
        QVERIFY2(report.contains(LangText("IDS_LIST_CHANNEL_LOCKED")), qPrintable(report));
        // The first two numbers are the rows pasted and the rows left out: CH97 went to 99, and
        // CH98 had no open channel to go to.
        QCOMPARE(summary, LangText("IDS_LIST_SUMMARY_PASTE").arg(1).arg(1).arg(0));
        // Only the channel that was really filled is selected, not the two the list would have
        // covered.
        QCOMPARE(Table()->SelectedChannels(), (std::vector<int>{99}));
        QCOMPARE(m_app->MainFrame()->StatusMessage(),
                 LangText("IDS_CHANNELS_KEPT_LOCKED").arg(QStringLiteral("100")));
    }

    void pasteFromASpreadsheet_data()
    {
        QTest::addColumn<QString>("text");
        // Both texts carry the same two channels but differ in separator, line ends, location
        // numbers and written decimals. The test expects the same result from each, so none of
        // these may matter.
        QTest::newRow("tabs") << QStringLiteral("Location\tName\tFrequency\tDuplex\tOffset\tTone\trToneFreq\n"
                                                "7\tRPT\t146.940000\t-\t0.600000\tTone\t100.0\n"
                                                "8\tSIMPLEX\t446.006250\t\t\t\t\n");
        QTest::newRow("csv") << QStringLiteral("Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq\r\n"
                                               "1,RPT,146.94,-,0.6,Tone,100.0\r\n"
                                               "2,SIMPLEX,446.00625,,,,\r\n");
    }
    void pasteFromASpreadsheet()
    {
        QFETCH(QString, text);
        QApplication::clipboard()->setText(text);
        ClickNumber(30);
        Key(Qt::Key_V, Qt::ControlModifier);
        ChannelRecord a = m_app->m_doc.Record(30), b = m_app->m_doc.Record(31);
        QCOMPARE(U8(a.RxFreqText()), QStringLiteral("146.94000"));
        // The minus sign in the Duplex column puts the transmit frequency below the receive
        // frequency by the offset: 146.94 - 0.6 = 146.34.
        QCOMPARE(U8(TransmitFreqText(a)), QStringLiteral("146.34000"));
        QCOMPARE(U8(ToneLabel(a.TxTone(), "")), QStringLiteral("100.0"));
        QCOMPARE(Name(30), QStringLiteral("RPT"));
        QCOMPARE(U8(b.RxFreqText()), QStringLiteral("446.00625"));
        QCOMPARE(Name(31), QStringLiteral("SIMPLEX"));
        // The text ends with a line break, which must not count as a third row.
        QVERIFY(!ChannelInUse(Image(), 32));
    }

    // Rows that cannot be stored are named in a report that says "pasted", shows a
    // line too long for the window whole in its tip and by scrolling sideways,
    // copies itself and offers Save…; the others are pasted.
    void pasteReportsTheRowsLeftOut()
    {
        // The second row holds a frequency that cannot be stored. It lies between two good rows,
        // so the test also shows what becomes of the row after it.
        QApplication::clipboard()->setText(
            QStringLiteral("Location\tName\tFrequency\n1\tGOOD\t145.5\n2\tBAD\t12.5\n3\tNEXT\t146\n"));
        QString summary, report, copied;
        bool wraps = false, saveOffered = false;
        ModalWatch<ChannelListReportDlg> watch([&](ChannelListReportDlg* dlg) {
            summary = dlg->Summary();
            report = dlg->ReportText();
            // The report lines are a list model, and the last one is the line for the row that was
            // left out.
            const QModelIndex last =
                dlg->LinesView()->model()->index(dlg->LinesView()->model()->rowCount() - 1, 0);
            // True when the tip repeats the whole line and the view is allowed to scroll sideways.
            // Either alone would not be enough.
            wraps = last.data(Qt::ToolTipRole) == last.data(Qt::DisplayRole) &&
                    dlg->LinesView()->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
            QTest::mouseClick(dlg->CopyButton(), Qt::LeftButton);
            // Read inside the callback, right after the click on the copy button. The button
            // replaces the list that was on the clipboard for the paste.
            copied = QApplication::clipboard()->text();
            saveOffered = dlg->SaveButton() != nullptr;
            dlg->accept();
        });
        ClickNumber(40);
        Key(Qt::Key_V, Qt::ControlModifier);
        QTRY_VERIFY(watch.Seen());
        QCOMPARE(Name(40), QStringLiteral("GOOD"));
        QVERIFY(!ChannelInUse(Image(), 41));  // the row left out leaves its channel as it was
        // A row left out still takes up its place: the third row goes to 42, not up to 41.
        QCOMPARE(Name(42), QStringLiteral("NEXT"));
        QCOMPARE(summary, LangText("IDS_LIST_SUMMARY_PASTE").arg(2).arg(1).arg(0));
        QVERIFY2(report.contains(QStringLiteral("12.5")), qPrintable(report));
        QVERIFY(wraps);
        // The copied text is the summary, the report and a closing line break, so it can be pasted
        // elsewhere without further editing.
        QCOMPARE(copied, summary + QLatin1Char('\n') + report + QLatin1Char('\n'));
        QVERIFY(saveOffered);
    }

    void pasteOfTextThatIsNoListChangesNothing()
    {
        FillChannels(*m_app, 1, 2);
        QApplication::clipboard()->setText(QStringLiteral("just some words"));
        const QByteArray before = ImageBytes(m_app->m_doc);
        // Set up before the paste so that the message is recorded. Text without a header row gives
        // one message box and not the report dialog.
        Boxes boxes;
        ClickNumber(1);
        Key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].text,
                 LangText("IDS_LIST_CLIP_NO_HEADER"));  // about the clipboard, not a file
        QCOMPARE(ImageBytes(m_app->m_doc), before);
        QVERIFY(!m_app->m_doc.IsModified());
    }

    void cellEditUndoneAndRedoneWithTheFlag()
    {
        FillChannels(*m_app, 1, 2);
        const QByteArray before = ImageBytes(m_app->m_doc);
        ClickCell(2, C::ColRxFreq);
        QLineEdit* edit = Page()->FreqEdit();
        QVERIFY(edit->isVisible());
        // The old value is not selected first. The result 146.50000 shows that the typed digits
        // replace it and are not added to it.
        QTest::keyClicks(edit, "146.5");
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(Page()->Model()->CellText(2, C::ColRxFreq), QStringLiteral("146.50000"));
        QAction* undo = m_app->MainFrame()->Action(ID_EDIT_UNDO);
        // The text of the undo action names the step it would take back, so the user can see it
        // before choosing it.
        QCOMPARE(undo->text(),
                 LangText("Menu_Edit_Undo_Step").arg(QStringLiteral("Channel 2 receive frequency")));
        // Kept for the redo, which has to restore the edited image byte for byte and not merely
        // show the same text.
        const QByteArray after = ImageBytes(m_app->m_doc);
        Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ImageBytes(m_app->m_doc), before);
        // FillChannels gave channel 2 the value 14500000 + 2 * 2500 = 14505000, so the cell must
        // read 145.05000 again.
        QCOMPARE(Page()->Model()->CellText(2, C::ColRxFreq),
                 QString::fromStdString(Frequency(14505000).Text()));
        QVERIFY(!m_app->m_doc.IsModified());
        Key(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(ImageBytes(m_app->m_doc), after);
        QVERIFY(m_app->m_doc.IsModified());
    }

    // A name typed into a channel is one step of its own: undo takes back the name
    // alone, then the frequency edited before it, then the other channel's name.
    void nameEditIsAnUndoStepOfItsOwn()
    {
        FillChannels(*m_app, 1, 3);
        // Three snapshots are taken, one before each of the three edits. The undos then walk back
        // through them in the opposite order: afterName, afterRx, before.
        const QByteArray before = ImageBytes(m_app->m_doc);
        ClickCell(2, C::ColRxFreq);
        QTest::keyClicks(Page()->FreqEdit(), "146.5");
        QTest::keyClick(Page()->FreqEdit(), Qt::Key_Return);
        const QByteArray afterRx = ImageBytes(m_app->m_doc);
        ClickCell(2, C::ColName);
        QVERIFY(Page()->NameEdit()->isVisible());
        // The whole old name is selected so that typing replaces it and the result does not depend
        // on where the cursor was.
        Page()->NameEdit()->selectAll();
        QTest::keyClicks(Page()->NameEdit(), "RPT");
        QTest::keyClick(Page()->NameEdit(), Qt::Key_Return);
        const QByteArray afterName = ImageBytes(m_app->m_doc);
        ClickCell(3, C::ColName);
        Page()->NameEdit()->selectAll();
        QTest::keyClicks(Page()->NameEdit(), "NEXT");
        QTest::keyClick(Page()->NameEdit(), Qt::Key_Return);
        QCOMPARE(Name(2), QStringLiteral("RPT"));
        QCOMPARE(Name(3), QStringLiteral("NEXT"));
        QAction* undo = m_app->MainFrame()->Action(ID_EDIT_UNDO);
        QCOMPARE(undo->text(), LangText("Menu_Edit_Undo_Step").arg(QStringLiteral("Channel 3 name")));
        Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ImageBytes(m_app->m_doc), afterName);
        // The action is relabelled after each undo, so the same pointer now names the step before.
        QCOMPARE(undo->text(), LangText("Menu_Edit_Undo_Step").arg(QStringLiteral("Channel 2 name")));
        Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ImageBytes(m_app->m_doc), afterRx);
        QCOMPARE(Name(2), QStringLiteral("CH2"));
        QCOMPARE(Page()->Model()->CellText(2, C::ColRxFreq), QStringLiteral("146.50000"));
        Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ImageBytes(m_app->m_doc), before);
        QVERIFY(!m_app->m_doc.IsModified());
    }

    // Undo and redo of one channel's cell show that row anew and nothing else.
    void undoOfOneChannelShowsOnlyItsRow()
    {
        FillChannels(*m_app, 1, 4);
        const QString name1 = Name(1), name3 = Name(3);
        const QByteArray before = ImageBytes(m_app->m_doc);
        ClickCell(3, C::ColName);
        QTest::keyClicks(Page()->NameEdit(), "ROW3");
        QTest::keyClick(Page()->NameEdit(), Qt::Key_Return);
        QCOMPARE(Name(3), QStringLiteral("ROW3"));
        const QByteArray after = ImageBytes(m_app->m_doc);
        // The spy is created after the edit, so it counts the signals of undo and redo only.
        QSignalSpy shown(Page()->Model(), &QAbstractItemModel::dataChanged);
        // The first pass undoes the edit and the second redoes it. The spy is cleared at the start
        // of each so that both must bring exactly one signal.
        for (bool undo : {true, false}) {
            shown.clear();
            m_app->MainFrame()->Action(undo ? ID_EDIT_UNDO : ID_EDIT_REDO)->trigger();
            QCOMPARE(Name(3), undo ? name3 : QStringLiteral("ROW3"));
            QCOMPARE(ImageBytes(m_app->m_doc), undo ? before : after);
            QCOMPARE(Name(1), name1);
            QCOMPARE(shown.size(), 1);
            // The first two arguments of dataChanged are the top left and the bottom right cell of
            // the changed block. With both in channel 3's row, no other row was announced.
            QCOMPARE(shown[0][0].toModelIndex().row(), Page()->Model()->IndexOf(3, 0).row());
            QCOMPARE(shown[0][1].toModelIndex().row(), Page()->Model()->IndexOf(3, 0).row());
        }
    }

    // A right click on a selected row opens the table's menu of commands.
    void contextMenuRunsARowCommand()
    {
        FillChannels(*m_app, 1, 3);
        ClickNumber(2);
        QStringList enabled;
        // The menu runs its own event loop inside sendEvent below, so the test cannot go on until
        // it is closed. The timer is started beforehand and fires within that loop, where it reads
        // the entries and chooses one.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && a->isEnabled()) enabled << a->text();
            // The entry is found by its text in the current language and run with Return, as from
            // the keyboard.
            for (QAction* a : menu->actions())
                if (a->text() == LangText("Menu_Edit_DeleteChannels")) menu->setActiveAction(a);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        const QPoint at = Table()->CellRect(2, C::ColName).center();
        // The event needs the point twice, relative to the viewport to find the cell and on the
        // screen to place the menu.
        QContextMenuEvent ev(QContextMenuEvent::Mouse, at, Table()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(Table()->viewport(), &ev);
        QVERIFY(!ChannelInUse(Image(), 2));
        QVERIFY(ChannelInUse(Image(), 3));
        QVERIFY(enabled.contains(LangText("Menu_Edit_Copy")));
        QVERIFY(enabled.contains(LangText("Menu_Edit_MoveUp")));
        QVERIFY(!enabled.contains(LangText("Menu_Edit_FillDown")));  // one row, a frequency column
    }

    // Ctrl+C stays the port dialog, also with channels selected.
    void ctrlCOpensThePortDialogFromTheTable()
    {
        FillChannels(*m_app, 1, 2);
        ClickNumber(1);
        // A known text goes on the clipboard first. If it is still there at the end, the key did
        // not copy the selected channel.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        bool opened = false;
        ModalWatch<CComPortDlg> watch([&](CComPortDlg* dlg) {
            opened = true;
            // Closes the dialog without accepting it, so that the modal call ends and the test can
            // go on.
            dlg->reject();
        });
        Key(Qt::Key_C, Qt::ControlModifier);
        QTRY_VERIFY(watch.Seen());
        QVERIFY(opened);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    }

    void clipboardKeysEditAnOpenEditor()
    {
        FillChannels(*m_app, 1, 2);
        QApplication::clipboard()->setText(QStringLiteral("ZZ"));
        ClickCell(1, C::ColName);
        QLineEdit* edit = Page()->NameEdit();
        QVERIFY(edit->isVisible());
        const QByteArray before = ImageBytes(m_app->m_doc);
        // The same keys paste channels when the table has the focus, as in the cut test. With an
        // editor open they belong to its text.
        QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
        // The text is ZZ and not CH1ZZ, so the paste replaced the name that was in the editor.
        QCOMPARE(edit->text(), QStringLiteral("ZZ"));
        QCOMPARE(ImageBytes(m_app->m_doc), before);  // no channel pasted
        // Escape gives up the edit, so the pasted text never reaches the channel and CH1 stays.
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(Name(1), QStringLiteral("CH1"));
    }
};

// The class is declared in this source file and not in a header, so the code moc makes for it is
// included below, after the full declaration.
VARO_TEST_MAIN(ChannelTableTest)

#include "ChannelTableTest.moc"
