#pragma once
// The main window: menu 128, toolbar 128, accelerator table 128 and the status
// bar with the port and Num Lock panes. Commands arrive here by number.
#include "common/Accelerators.h"

#include <QList>
#include <QMainWindow>
#include <QMap>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QScreen;
class QToolBar;

namespace varo {

class CProgressDlg;
class FleetDlg;
class StationDlg;
class CVaroApp;
class CVaroView;

// Command number carried by an action (menu item, toolbar button, accelerator).
void SetCommandId(QAction* action, int id);
int CommandId(const QAction* action);

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // The window routes its commands to app, which outlives it.
    explicit CMainFrame(CVaroApp& app, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Status-bar port pane: "COM<n>".
    void ShowComPort(int n);
    QString PortPaneText() const;
    // Sizes the window for screen (as it is, but never larger than the screen's
    // free area nor smaller than the smallest size the pages need) and centres it
    // there.
    void PlaceOn(QScreen* screen);
    // "file name[*] — window name", the file name the language file's untitled
    // text for a new document, with the modified mark when there are changes.
    void UpdateTitle();
    // The "Standard clipboard keys" setting: Ctrl+C copies, Ctrl+Shift+C opens
    // the port dialog; the menus show the keys in force.
    void SetStandardClipboardKeys(bool on);
    bool StandardClipboardKeys() const { return m_keys.standardClipboard; }
    // A message in the status bar that stays until the next one.
    void ShowStatusMessage(const QString& text);
    // A status line that is rendered again after a language switch.
    void ShowStatus(std::function<QString()> render);
    QString StatusMessage() const;

    // Menu texts from the language file: top-level entries by position, items
    // by command number (their shortcut text is part of the file's text).
    void RelabelMenus();
    // Undo and Redo of the Edit menu: enabled when there is a step, named after it
    // ("Undo channel 5 receive frequency"). Runs after every change of the history.
    void UpdateUndoItems();
    // Enables the channel table's commands of the Edit menu for the page shown.
    void UpdateChannelItems();
    // The Edit menu: Undo and Redo, then the clipboard and row commands of the
    // pages, added with AddItem under a separator; their commands reach the page
    // shown through CVaroView::OnEditCommand.
    QMenu* EditMenu() const { return m_topMenus[EditMenuIndex]; }
    // Runs a command by number; unknown and handler-less numbers do nothing.
    void OnCommand(int id);

    // Tool-tip text of toolbar button id: "IDS_TIP_<id>", cut to 19 bytes on a
    // character boundary; empty for 0.
    static QString ToolTipText(int id);

    CVaroView* View() const { return m_view; }
    void SetView(CVaroView* view);
    QToolBar* ToolBar() const { return m_toolBar; }
    // The menu item (or toolbar-only action) of a command, nullptr when none.
    QAction* Action(int id) const { return m_actions.value(id, nullptr); }
    // Files dropped on the window, opened in turn through OpenDocumentFile.
    void OpenDroppedFiles(const QStringList& files);
    // The progress dialog of a read (true) or write, connected to the port pane
    // and the menus.
    std::unique_ptr<CProgressDlg> MakeProgressDlg(bool read);
    // The dialog that writes the document to several radios at once.
    std::unique_ptr<FleetDlg> MakeFleetDlg();
    // Program > Station…, for the menu and the tests.
    std::unique_ptr<StationDlg> MakeStationDlg();
    // Refills the recent-file entries of the File menu.
    void UpdateRecentFileMenu(const QStringList& files);

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The verify box of a write dialog stores its choice in the settings.
    template <class Dialog>
    void StoreVerifyChoice(Dialog* dlg);
    QAction* AddItem(QMenu* menu, int id, const char* text);
    void SizeToolBarIcons();
    void CreateMenus();
    void CreateToolBar();
    void CreateAccelerators();
    void CreateStatusBar();
    void OnProgramTransfer(bool read);
    void OnProgramWriteSeveral();

    void OnEditUndo(bool redo);
    void OnPortKey();
    void OnStandardKeysToggled(bool on);
    void SwitchPage(int delta);

    // File > Import stock list: the lists shipped, read when the menu opens.
    void FillStockMenu();

    static constexpr int TopMenuCount = 6;
    static constexpr int EditMenuIndex = 1;
    QMap<int, QAction*> m_actions;
    QList<QAction*> m_accelerators;
    AcceleratorKeys m_keys;
    bool m_copyHintShown = false;
    QMenu* m_topMenus[TopMenuCount] = {};
    QAction* m_recentActions[4] = {};
    QAction* m_recentSeparator = nullptr;
    QMenu* m_stockMenu = nullptr;
    QMenu* m_columnsMenu = nullptr;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_message = nullptr;        // the message that stays; status tips cover it for a while
    std::function<QString()> m_status;  // renders m_message's text
    QLabel* m_portPane = nullptr;
    QLabel* m_numLockPane = nullptr;
    CVaroApp& m_app;
    CVaroView* m_view = nullptr;
};

}  // namespace varo
