#include "app/MainFrame.h"

#include "pages/ChannelPage.h"

#include "app/PrintView.h"
#include "app/ServiceMode.h"
#include "app/ThemedIcon.h"
#include "app/VaroApp.h"
#include "app/VaroView.h"
#include "common/Accelerators.h"
#include "common/CommandIds.h"
#include "common/QtPrompts.h"
#include "common/Relabel.h"
#include "config/Lang.h"
#include "config/ProgramSettings.h"
#include "config/ViewSettings.h"
#include "dialogs/FleetDlg.h"
#include "dialogs/ProgressDlg.h"
#include "dialogs/StationDlg.h"
#include "document/DocumentChanges.h"
#include "document/VaroDoc.h"
#include "link/FrameTrace.h"
#include "lists/StockLists.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHelpEvent>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <iterator>
#include <memory>

// Q_INIT_RESOURCE declares the resource function, which lives outside any namespace.
static void InitIconResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace varo {

void SetCommandId(QAction* action, int id)
{
    if (action) action->setProperty("varoCommand", id);
}

int CommandId(const QAction* action)
{
    if (!action) return 0;
    const QVariant v = action->property("varoCommand");
    return v.isValid() ? v.toInt() : 0;
}

namespace {
// Items relabelled by command number, with their language keys.
struct MenuKey {
    int id;
    const char* key;
};
const MenuKey MenuItemKeys[] = {
    {ID_FILE_NEW, "Menu_File_New"},
    {ID_FILE_OPEN, "Menu_File_Open"},
    {ID_FILE_SAVE, "Menu_File_Save"},
    {ID_FILE_SAVE_AS, "Menu_File_Save_As"},
    {ID_FILE_IMPORT_CHANNELS, "Menu_File_ImportChannels"},
    {ID_FILE_EXPORT_CHANNELS, "Menu_File_ExportChannels"},
    {ID_FILE_IMPORT_CONFIG, "Menu_File_ImportConfig"},
    {ID_FILE_EXPORT_CONFIG, "Menu_File_ExportConfig"},
    {ID_FILE_PRINT, "Menu_File_Print"},
    {ID_FILE_PRINT_PREVIEW, "Menu_File_Print_Preview"},
    {ID_FILE_PRINT_SETUP, "Menu_File_Print_Setup"},
    {ID_APP_EXIT, "Menu_App_Exit"},
    {ID_PROGRAM_READDATA, "Menu_Program_ReadData"},
    {ID_PROGRAM_WRITEDATA, "Menu_Program_WriteData"},
    {ID_PROGRAM_TESTMODE, "Menu_Program_TestMode"},
    {ID_FILE_OPEN_BACKUP, "Menu_File_OpenBackup"},
    {ID_FILE_COMPARE, "Menu_File_Compare"},
    {ID_PROGRAM_WRITE_SEVERAL, "Menu_Program_WriteSeveral"},
    {ID_VIEW_HIDE_EMPTY, "Menu_View_HideEmpty"},
    {ID_PROGRAM_STATION, "Menu_Program_Station"},
    {ID_SETTING_PORT, "Menu_Setting_Port"},
    {ID_SETTING_LANGUAGE, "Menu_Setting_Language"},
    {ID_SETTING_STANDARD_KEYS, "Menu_Setting_StandardKeys"},
    {ID_HELP_HELP, "Menu_Help_Contents"},
    {ID_APP_ABOUT, "Menu_App_About"},
};
const char* const TopMenuKeys[] = {"Menu_File",    "Menu_Edit",    "Menu_View",
                                   "Menu_Program", "Menu_Setting", "Menu_Help"};

// Toolbar 128 in order; 0 is a separator.
struct ToolButton {
    int id;
    const char* icon;
};
const ToolButton ToolButtons[] = {
    {ID_FILE_NEW, "new"},
    {ID_FILE_OPEN, "open"},
    {ID_FILE_SAVE, "save"},
    {0, nullptr},
    {ID_PROGRAM_READDATA, "read"},
    {ID_PROGRAM_WRITEDATA, "write"},
    {0, nullptr},
    {ID_FILE_PRINT, "print"},
    {0, nullptr},
    {ID_NEXT_LANGUAGE, "language"},
    {ID_HELP_HELP, "help"},
};

// Local files among the dragged data; empty when there are none.
QStringList LocalFiles(const QMimeData* mime)
{
    QStringList files;
    if (mime && mime->hasUrls())
        for (const QUrl& u : mime->urls())
            if (u.isLocalFile()) files << u.toLocalFile();
    return files;
}

// Files dragged over any part of the window open as documents, as they do on the
// frame itself: edit fields and lists of the pages would otherwise take the drop
// as text, or refuse it.
class FileDropFilter : public QObject {
public:
    explicit FileDropFilter(CMainFrame* frame) : QObject(frame), m_frame(frame) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type t = event->type();
        if (t != QEvent::DragEnter && t != QEvent::DragMove && t != QEvent::Drop) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != m_frame) return false;
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList files = LocalFiles(drop->mimeData());
        if (files.isEmpty()) return false;
        drop->acceptProposedAction();
        if (t == QEvent::Drop) m_frame->OpenDroppedFiles(files);
        return true;
    }

private:
    CMainFrame* m_frame;
};

QString IconResource(const char* name)
{
    return QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name));
}

QIcon Icon(const char* name)
{
    // SVG through Qt's icon engine: drawn at the screen's pixel ratio, so crisp on
    // high-DPI screens.
    return QIcon(IconResource(name));
}
}  // namespace

// The icons sit in the static GUI library, whose resource initialiser the
// linker would drop without this call.

CMainFrame::CMainFrame(CVaroApp& app, QWidget* parent) : QMainWindow(parent), m_app(app)
{
    InitIconResources();
    setObjectName(QStringLiteral("MainFrame"));
    setWindowIcon(Icon("app"));
    CreateMenus();
    CreateToolBar();
    CreateAccelerators();
    CreateStatusBar();
    setAcceptDrops(true);
    qApp->installEventFilter(new FileDropFilter(this));
    // No largest size: a maximised window gives the table the whole screen. Placed
    // at 1200 x 800 (less on a smaller screen) and centred; the view's first update
    // may shrink it.
    QSize size(1200, 800);
    if (const QScreen* s = screen()) size = size.boundedTo(s->availableGeometry().size() * 9 / 10);
    resize(size);
    SetStandardClipboardKeys(ProgramSettings().StandardClipboardKeys());
    UpdateTitle();
    ShowComPort(ProgramSettings().Com());
}

CMainFrame::~CMainFrame()
{
    if (m_view) {
        CVaroDoc& doc = m_view->Document();
        doc.m_onHistoryChanged = nullptr;
        doc.m_onModifiedChanged = nullptr;
        doc.m_onPathChanged = nullptr;
    }
}

QAction* CMainFrame::AddItem(QMenu* menu, int id, const char* text)
{
    QAction* a = menu->addAction(QString::fromUtf8(text));
    SetCommandId(a, id);
    connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
    m_actions.insert(id, a);
    return a;
}

void CMainFrame::CreateMenus()
{
    QMenuBar* bar = menuBar();
    QMenu* file = m_topMenus[0] = bar->addMenu(QStringLiteral("&File"));
    AddItem(file, ID_FILE_NEW, "&New\tCtrl+N");
    AddItem(file, ID_FILE_OPEN, "&Open...\tCtrl+O");
    AddItem(file, ID_FILE_SAVE, "&Save\tCtrl+S");
    AddItem(file, ID_FILE_SAVE_AS, "Save &As...");
    AddItem(file, ID_FILE_OPEN_BACKUP, "Open &Backup...");
    AddItem(file, ID_FILE_COMPARE, "Co&mpare with File...");
    file->addSeparator();
    AddItem(file, ID_FILE_IMPORT_CHANNELS, "Import channels…");
    // The stock lists shipped with the program, as the folder has them when shown.
    m_stockMenu = file->addMenu(QStringLiteral("Import stock list"));
    m_stockMenu->setObjectName(QStringLiteral("StockMenu"));
    SetCommandId(m_stockMenu->menuAction(), ID_FILE_IMPORT_STOCK);
    connect(m_stockMenu, &QMenu::aboutToShow, this, &CMainFrame::FillStockMenu);
    AddItem(file, ID_FILE_EXPORT_CHANNELS, "Export channels…");
    AddItem(file, ID_FILE_IMPORT_CONFIG, "Import configuration…");
    AddItem(file, ID_FILE_EXPORT_CONFIG, "Export configuration…");
    file->addSeparator();
    AddItem(file, ID_FILE_PRINT, "&Print...\tCtrl+P");
    AddItem(file, ID_FILE_PRINT_PREVIEW, "Print Pre&view");
    AddItem(file, ID_FILE_PRINT_SETUP, "P&rint Setup...");
    file->addSeparator();
    for (int i = 0; i < ID_FILE_MRU_COUNT; ++i) {
        QAction* a = m_recentActions[i] = AddItem(file, ID_FILE_MRU_FILE1 + i, "Recent File");
        a->setEnabled(false);
        a->setVisible(i == 0);
    }
    m_recentSeparator = file->addSeparator();
    AddItem(file, ID_APP_EXIT, "E&xit");

    QMenu* edit = m_topMenus[EditMenuIndex] = bar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("EditMenu"));
    AddItem(edit, ID_EDIT_UNDO, "&Undo\tCtrl+Z");
    AddItem(edit, ID_EDIT_REDO, "&Redo\tCtrl+Y");
    // The channel table's commands; on another page they do nothing.
    edit->addSeparator();
    for (const CChannelPage::CommandEntry& c : CChannelPage::Commands()) {
        if (c.id == 0)
            edit->addSeparator();
        else
            AddItem(edit, c.id, c.key);
    }
    connect(edit, &QMenu::aboutToShow, this, &CMainFrame::UpdateUndoItems);
    connect(edit, &QMenu::aboutToShow, this, &CMainFrame::UpdateChannelItems);

    QMenu* view = m_topMenus[2] = bar->addMenu(QStringLiteral("&View"));
    QAction* hide = AddItem(view, ID_VIEW_HIDE_EMPTY, "Hide empty channels");
    hide->setCheckable(true);
    hide->setChecked(ViewSettings(g_programFolder).HideEmptyChannels());
    m_columnsMenu = view->addMenu(QStringLiteral("Columns"));
    SetCommandId(m_columnsMenu->menuAction(), ID_VIEW_COLUMNS);
    connect(m_columnsMenu, &QMenu::aboutToShow, this, [this] {
        m_columnsMenu->clear();
        if (CChannelPage* page = m_view ? m_view->ChannelPage() : nullptr)
            page->FillColumnMenu(m_columnsMenu);
    });

    QMenu* program = m_topMenus[3] = bar->addMenu(QStringLiteral("&Program"));
    AddItem(program, ID_PROGRAM_READDATA, "&Read Data\tCtrl+R");
    AddItem(program, ID_PROGRAM_WRITEDATA, "&Write Data\tCtrl+W");
    AddItem(program, ID_PROGRAM_WRITE_SEVERAL, "Write to &Several Radios...");
    AddItem(program, ID_PROGRAM_STATION, "S&tation...");
    program->addSeparator();
    AddItem(program, ID_PROGRAM_TESTMODE, "Service &Mode\tCtrl+T");

    QMenu* setting = m_topMenus[4] = bar->addMenu(QStringLiteral("&Setting"));
    AddItem(setting, ID_SETTING_PORT, "&Communication Port\tCtrl+C");
    AddItem(setting, ID_SETTING_LANGUAGE, "&Language\tCtrl+L");
    QAction* keys = AddItem(setting, ID_SETTING_STANDARD_KEYS, "Standard Clip&board Keys");
    keys->setCheckable(true);

    QMenu* help = m_topMenus[5] = bar->addMenu(QStringLiteral("&Help"));
    AddItem(help, ID_HELP_HELP, "&Contents\tF1");
    help->addSeparator();
    AddItem(help, ID_APP_ABOUT, "&About...");
}

void CMainFrame::SizeToolBarIcons()
{
    // 16 x 18 at the usual fonts, larger with a larger one.
    const int height = std::max(18, fontMetrics().height());
    m_toolBar->setIconSize(QSize(height * 16 / 18, height));
}

void CMainFrame::CreateToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("Standard"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    SizeToolBarIcons();
    m_toolBar->setMovable(true);
    for (const ToolButton& b : ToolButtons) {
        if (b.id == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        // Each button is an action of its own carrying the command number, so the
        // menu's relabelled texts never show on the buttons; the language and help
        // commands exist only here.
        QAction* a = m_actions.value(b.id, nullptr);
        QAction* button =
            new QAction(ThemedIcon(IconResource(b.icon), palette(), m_toolBar->iconSize()), QString(), this);
        SetCommandId(button, b.id);
        connect(button, &QAction::triggered, this, [this, id = b.id] { OnCommand(id); });
        if (!a) m_actions.insert(b.id, button);
        m_toolBar->addAction(button);
        if (QWidget* w = m_toolBar->widgetForAction(button)) {
            w->setProperty("varoCommand", b.id);
            w->installEventFilter(this);
        }
    }
}

void CMainFrame::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::FontChange && m_toolBar) SizeToolBarIcons();
    // A dark palette gets icons whose dark lines are lightened.
    if (e->type() != QEvent::PaletteChange || !m_toolBar) return;
    for (QAction* a : m_toolBar->actions())
        for (const ToolButton& b : ToolButtons)
            if (b.id && b.id == CommandId(a))
                a->setIcon(ThemedIcon(IconResource(b.icon), palette(), m_toolBar->iconSize()));
}

void CMainFrame::CreateAccelerators()
{
    qDeleteAll(m_accelerators);
    m_accelerators.clear();
    for (const AcceleratorEntry& e : AcceleratorTable(m_keys)) {
        auto* a = new QAction(this);
        SetCommandId(a, e.command);
        a->setShortcut(QKeySequence(e.key));
        a->setShortcutContext(Qt::WindowShortcut);
        if (e.command == ID_SETTING_PORT)
            connect(a, &QAction::triggered, this, &CMainFrame::OnPortKey);
        else
            connect(a, &QAction::triggered, this, [this, id = e.command] { OnCommand(id); });
        addAction(a);
        m_accelerators << a;
    }
}

void CMainFrame::SetStandardClipboardKeys(bool on)
{
    m_keys.standardClipboard = on;
    setProperty(StandardClipboardKeysProperty, on);
    if (QAction* a = m_actions.value(ID_SETTING_STANDARD_KEYS, nullptr)) {
        const QSignalBlocker block(a);
        a->setChecked(on);
    }
    CreateAccelerators();
    RelabelMenus();
}

void CMainFrame::OnStandardKeysToggled(bool on)
{
    if (!QtPrompts(this).Stored(ProgramSettings().SetStandardClipboardKeys(on))) {
        // Not stored: the keys stay as the settings file has them.
        SetStandardClipboardKeys(!on);
        return;
    }
    SetStandardClipboardKeys(on);
}

void CMainFrame::OnPortKey()
{
    // Users of other programs press Ctrl+C to copy rows; once a session the status
    // bar says where copy is, before the port dialog opens.
    CChannelPage* page = m_view ? m_view->ChannelPage() : nullptr;
    if (!m_keys.standardClipboard && !m_copyHintShown && page && m_view->ShownPage() == page &&
        page->HasRowSelection()) {
        m_copyHintShown = true;
        ShowStatus([] {
            return LangText("IDS_COPY_KEY_HINT")
                .arg(U8(MenuPathText({"Menu_Setting", "Menu_Setting_StandardKeys"})));
        });
    }
    OnCommand(ID_SETTING_PORT);
}

void CMainFrame::PlaceOn(QScreen* target)
{
    if (!target) return;
    setScreen(target);
    const QRect free = target->availableGeometry();
    // The title bar and borders the window system adds stay on the screen too.
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize room = free.size() - frame;
    resize(size().boundedTo(room).expandedTo(minimumSizeHint()));
    QRect r = frameGeometry();
    r.moveCenter(free.center());
    // A window larger than the screen keeps its title bar on it.
    r.moveTop(std::max(r.top(), free.top()));
    r.moveLeft(std::max(r.left(), free.left()));
    move(r.topLeft());
}

void CMainFrame::SwitchPage(int delta)
{
    QTabWidget* tabs = m_view ? m_view->Tabs() : nullptr;
    if (!tabs || tabs->count() == 0) return;
    tabs->setCurrentIndex((tabs->currentIndex() + delta + tabs->count()) % tabs->count());
}

void CMainFrame::UpdateTitle()
{
    const CVaroDoc* doc = m_view ? &m_view->Document() : nullptr;
    QString name = doc ? U8(doc->DisplayName()) : LangText("IDS_UNTITLED");
    // "[*]" is the modified mark's place; a file name holding it shows it as text.
    name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(name + QStringLiteral("[*] \u2014 ") + LangText("IDS_WINDOWNAME"));
    setWindowModified(doc && doc->IsModified());
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(true);
    // A message stays until the next one: a label of the bar, which the menus'
    // status tips cover only while they are shown.
    m_message = new QLabel(bar);
    m_message->setObjectName(QStringLiteral("MessagePane"));
    m_message->setTextFormat(Qt::PlainText);
    bar->addWidget(m_message, 1);
    m_portPane = new QLabel(QStringLiteral("COMX"), bar);
    m_portPane->setObjectName(QStringLiteral("PortPane"));
    m_portPane->setMinimumWidth(m_portPane->fontMetrics().horizontalAdvance(QStringLiteral("COMX")) + 16);
    m_portPane->setAlignment(Qt::AlignCenter);
    m_portPane->setFrameShape(QFrame::StyledPanel);
    // Qt cannot tell the Num Lock state; the pane stays empty rather than guess.
    m_numLockPane = new QLabel(QString(), bar);
    m_numLockPane->setObjectName(QStringLiteral("NumLockPane"));
    m_numLockPane->setMinimumWidth(m_numLockPane->fontMetrics().horizontalAdvance(QStringLiteral("NUM")) +
                                   16);
    m_numLockPane->setFrameShape(QFrame::StyledPanel);
    bar->addPermanentWidget(m_portPane);
    bar->addPermanentWidget(m_numLockPane);
}

void CMainFrame::SetView(CVaroView* view)
{
    m_view = view;
    setCentralWidget(view);
    if (view) {
        CVaroDoc& doc = view->Document();
        doc.m_onHistoryChanged = [this] { UpdateUndoItems(); };
        doc.m_onModifiedChanged = [this] { UpdateTitle(); };
        doc.m_onPathChanged = [this] { UpdateTitle(); };
    }
    UpdateUndoItems();
    UpdateTitle();
}

void CMainFrame::ShowComPort(int n)
{
    m_portPane->setText(QStringLiteral("COM%1").arg(n));
}
QString CMainFrame::PortPaneText() const
{
    return m_portPane->text();
}
void CMainFrame::ShowStatusMessage(const QString& text)
{
    ShowStatus([text] { return text; });
}
void CMainFrame::ShowStatus(std::function<QString()> render)
{
    statusBar()->clearMessage();
    m_status = std::move(render);
    m_message->setText(m_status());
}
QString CMainFrame::StatusMessage() const
{
    return m_message->text();
}

void CMainFrame::RelabelMenus()
{
    static_assert(std::size(TopMenuKeys) == TopMenuCount, "one key per top-level menu");
    for (int i = 0; i < TopMenuCount; ++i)
        m_topMenus[i]->setTitle(LangText(TopMenuKeys[i]));
    for (const MenuKey& k : MenuItemKeys)
        if (QAction* a = m_actions.value(k.id, nullptr))
            a->setText(MenuTextWithKey(LangText(k.key), k.id, m_keys));
    for (const CChannelPage::CommandEntry& c : CChannelPage::Commands())
        if (QAction* a = c.id ? m_actions.value(c.id, nullptr) : nullptr)
            a->setText(MenuTextWithKey(LangText(c.key), c.id, m_keys));
    m_stockMenu->setTitle(LangText("Menu_File_ImportStock"));
    m_columnsMenu->setTitle(LangText("Menu_View_Columns"));
    // The icon-only buttons are named by their tool tip's text, in full.
    for (QAction* a : m_toolBar->actions())
        if (QWidget* w = m_toolBar->widgetForAction(a); w && CommandId(a))
            SetSpokenName(w, LangText(("IDS_TIP_" + std::to_string(CommandId(a))).c_str()));
    UpdateUndoItems();
    UpdateTitle();
    // The last line in the new language, where it came from the language file.
    if (m_status) m_message->setText(m_status());
    menuBar()->update();
}

void CMainFrame::UpdateChannelItems()
{
    // The channel commands can run only on the channel page, and each only on a
    // selection it applies to.
    CChannelPage* page = m_view ? m_view->ChannelPage() : nullptr;
    const bool shown = page && m_view->ShownPage() == page;
    for (const CChannelPage::CommandEntry& c : CChannelPage::Commands())
        if (QAction* a = c.id ? m_actions.value(c.id, nullptr) : nullptr)
            a->setEnabled(shown && page->CanRun(c.id));
    // The FM list has the filter field too.
    constexpr int FmTab = 3;
    if (QAction* find = m_actions.value(ID_EDIT_FIND, nullptr))
        find->setEnabled(shown || (m_view && m_view->Tabs()->currentIndex() == FmTab));
    // "Edit 5 channels…"
    if (QAction* many = m_actions.value(ID_EDIT_EDIT_CHANNELS, nullptr); many && page)
        many->setText(page->CommandText(ID_EDIT_EDIT_CHANNELS));
}

void CMainFrame::FillStockMenu()
{
    m_stockMenu->clear();
    const std::vector<StockList> lists = ShippedStockLists(g_shippedFolder);
    for (const StockList& l : lists) {
        // The list's own name opens its description ("NOAA Weather Radio: ...").
        const QString description = U8(l.description);
        const int colon = description.indexOf(QLatin1Char(':'));
        QString title = colon > 0 ? description.left(colon) : U8(l.name);
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* a = m_stockMenu->addAction(title);
        a->setToolTip(description);
        a->setStatusTip(description);
        connect(a, &QAction::triggered, this, [this, name = l.name] { m_app.OnFileImportStock(name); });
    }
    if (lists.empty()) m_stockMenu->addAction(LangText("IDS_STOCK_NONE"))->setEnabled(false);
    m_stockMenu->setToolTipsVisible(true);
}

void CMainFrame::UpdateUndoItems()
{
    const CVaroDoc* doc = m_view ? &m_view->Document() : nullptr;
    const struct {
        int id;
        const char* plainKey;
        const char* stepKey;
        bool enabled;
        std::string name;
    } items[] = {
        {ID_EDIT_UNDO, "Menu_Edit_Undo", "Menu_Edit_Undo_Step", doc && doc->CanUndo(),
         doc ? doc->UndoName() : std::string()},
        {ID_EDIT_REDO, "Menu_Edit_Redo", "Menu_Edit_Redo_Step", doc && doc->CanRedo(),
         doc ? doc->RedoName() : std::string()},
    };
    for (const auto& item : items) {
        QAction* a = m_actions.value(item.id, nullptr);
        if (!a) continue;
        QString name = U8(item.name);
        // A name is shown as it is, never as a mnemonic.
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        a->setText(name.isEmpty() ? LangText(item.plainKey) : LangText(item.stepKey).arg(name));
        // A step whose name the language file lacks is still a step.
        a->setEnabled(item.enabled);
    }
}

void CMainFrame::OnEditUndo(bool redo)
{
    if (!m_view) return;
    // A value typed but not yet stored is stored first, so that it is the step
    // taken back and no later focus loss writes it over the restored state.
    QPointer<QWidget> focus = QApplication::focusWidget();
    if (focus && m_view->isAncestorOf(focus))
        focus->clearFocus();
    else
        focus = nullptr;
    CVaroDoc& doc = m_view->Document();
    if (redo)
        doc.Redo();
    else
        doc.Undo();
    // The view has put the focus on what the step changed; otherwise it goes back
    // where it was, when that is still shown.
    if (!QApplication::focusWidget() && focus && focus->isVisible())
        focus->setFocus();
    else if (!QApplication::focusWidget() && m_view->ShownPage())
        m_view->ShownPage()->FocusCurrentControl();
}

QString CMainFrame::ToolTipText(int id)
{
    if (id == 0) return QString();
    QByteArray text = QByteArray::fromStdString(GetLangText("IDS_TIP_" + std::to_string(id)));
    if (text.size() > 19) {
        // The buffer held 19 bytes; the files are UTF-8, so a cut must not split a
        // character: back off over continuation bytes.
        int cut = 19;
        while (cut > 0 && (uchar(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.truncate(cut);
    }
    return QString::fromUtf8(text);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* w = qobject_cast<QWidget*>(watched);
        const int id = w ? w->property("varoCommand").toInt() : 0;
        if (w && id) {
            // Looked up each time, so a language switch shows at once.
            const QString tip = ToolTipText(id);
            auto* help = static_cast<QHelpEvent*>(event);
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), tip, w);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::UpdateRecentFileMenu(const QStringList& files)
{
    for (int i = 0; i < ID_FILE_MRU_COUNT; ++i) {
        QAction* a = m_recentActions[i];
        if (i < files.size()) {
            a->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(files[i])));
            a->setEnabled(true);
            a->setVisible(true);
        } else {
            a->setText(QStringLiteral("Recent File"));
            a->setEnabled(false);
            a->setVisible(i == 0 && files.isEmpty());
        }
    }
}

template <class Dialog>
void CMainFrame::StoreVerifyChoice(Dialog* dlg)
{
    // Remembered at once, as every setting is.
    connect(dlg, &Dialog::verifyChosen, this,
            [dlg](bool on) { QtPrompts(dlg).Stored(ProgramSettings().SetVerify(on)); });
}

std::unique_ptr<CProgressDlg> CMainFrame::MakeProgressDlg(bool read)
{
    auto dlg = std::make_unique<CProgressDlg>(read, m_app.m_doc, m_app.m_port, this);
    connect(dlg.get(), &CProgressDlg::portTried, this, &CMainFrame::ShowComPort);
    // The port a search found becomes the cable's; when setting.ini will not take it,
    // the status bar says the next transfer will search again.
    // What the transfer had to say on the way stays in front of its closing line.
    auto notices = std::make_shared<QStringList>();
    const auto notice = [this, notices](const QString& text) {
        *notices << text;
        ShowStatusMessage(text);
    };
    connect(dlg.get(), &CProgressDlg::portFound, this, [notice](int port) {
        if (const SettingStored stored = ProgramSettings().SetCom(port); !stored)
            notice(U8(ComStoreFailureText({port, stored.error})));
    });
    connect(dlg.get(), &CProgressDlg::traceFailed, this, notice);
    connect(dlg.get(), &CProgressDlg::transferEnded, this,
            [this, notices](const QString& key, int com, const QString& time) {
                ShowStatus([said = *notices, key, com, time] {
                    return (said + QStringList{LangText(key.toLatin1().constData()).arg(com).arg(time)})
                        .join(QStringLiteral("; "));
                });
                notices->clear();
            });
    CProgressDlg* shown = dlg.get();
    connect(shown, &CProgressDlg::readFinished, this,
            [this, shown](const uint8_t* buffer, const std::vector<int>& skippedBlocks) {
                const ReadEntered entered = EnterFinishedRead(m_app.m_doc, buffer, skippedBlocks);
                RelabelMenus();
                if (!entered.backupError.empty())
                    QtPrompts(shown).Notify("IDS_ERROR", "IDS_ERROR_BACKUPSAVE", PromptIcon::Warning,
                                            "\n" + entered.backupError);
            });
    StoreVerifyChoice(dlg.get());
    return dlg;
}

void CMainFrame::OnProgramTransfer(bool read)
{
    MakeProgressDlg(read)->exec();
}

std::unique_ptr<FleetDlg> CMainFrame::MakeFleetDlg()
{
    // Fixed up as a single write is, so every radio gets what one would.
    m_app.m_doc.FixUpImage();
    auto dlg = std::make_unique<FleetDlg>(
        m_app.m_doc, g_settingsPath, [this] { return m_app.ChooseValuesTable(this); }, this);
    StoreVerifyChoice(dlg.get());
    return dlg;
}

void CMainFrame::OnProgramWriteSeveral()
{
    MakeFleetDlg()->exec();
}

std::unique_ptr<StationDlg> CMainFrame::MakeStationDlg()
{
    // Fixed up as a single write is, so every radio gets what one would.
    m_app.m_doc.FixUpImage();
    return std::make_unique<StationDlg>(
        m_app.m_doc, g_settingsPath, [this] { return m_app.ChooseValuesTable(this); }, this);
}

void CMainFrame::OnCommand(int id)
{
    CVaroApp* app = &m_app;
    if (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + ID_FILE_MRU_COUNT) {
        app->OpenRecentFile(id - ID_FILE_MRU_FILE1);
        return;
    }
    switch (id) {
    case ID_FILE_NEW: app->OnFileNew(); break;
    case ID_FILE_OPEN: app->OnFileOpen(); break;
    case ID_FILE_SAVE: app->OnFileSave(); break;
    case ID_FILE_SAVE_AS: app->OnFileSaveAs(); break;
    case ID_FILE_IMPORT_CHANNELS: app->OnFileImportChannels(); break;
    case ID_FILE_EXPORT_CHANNELS: app->OnFileExportChannels(); break;
    case ID_FILE_IMPORT_CONFIG: app->OnFileImportConfiguration(); break;
    case ID_FILE_EXPORT_CONFIG: app->OnFileExportConfiguration(); break;
    case ID_FILE_OPEN_BACKUP: app->OnFileOpenBackup(); break;
    case ID_FILE_COMPARE: app->OnFileCompare(); break;
    case ID_PROGRAM_WRITE_SEVERAL: OnProgramWriteSeveral(); break;
    case ID_PROGRAM_STATION: MakeStationDlg()->exec(); break;
    case ID_FILE_PRINT:
        if (m_view) OnFilePrint(*m_view);
        break;
    case ID_FILE_PRINT_PREVIEW:
        if (m_view) OnFilePrintPreview(*m_view);
        break;
    case ID_FILE_PRINT_SETUP: OnFilePrintSetup(this); break;
    case ID_APP_EXIT: close(); break;
    case ID_APP_ABOUT: app->OnAppAbout(); break;
    case ID_PROGRAM_READDATA: {
        // The derived bytes are brought up to date first, so that a read that
        // changes nothing records no step.
        app->m_doc.FixUpImage();
        UndoStep step(app->m_doc, LangStepName("IDS_STEP_READ"), true);
        OnProgramTransfer(true);
        break;
    }
    case ID_PROGRAM_WRITEDATA: OnProgramTransfer(false); break;
    case ID_PROGRAM_TESTMODE: {
        // One visit to the service dialog is one step, taken when it closes.
        app->m_doc.FixUpImage();
        UndoStep step(app->m_doc, LangStepName("IDS_STEP_SERVICE"));
        // Open and Save data are the application's own file commands (save question,
        // file dialog, recent-file list).
        {
            // The service exchanges are traced like the transfers when asked.
            SettingsTrace trace(app->m_port, g_settingsPath, "COM" + std::to_string(ProgramSettings().Com()));
            if (!trace.Ok()) {
                QtPrompts(this).Notify("IDS_ERROR", "IDS_ERROR_TRACE", PromptIcon::Error,
                                       "\n" + trace.Error());
                break;
            }
            RunServiceMode(this, app->m_doc, app->m_port,
                           {[app] { app->OnFileOpen(); }, [app] { app->OnFileSave(); }});
            if (trace.WriteFailed()) ShowStatusMessage(U8(TraceWriteFailureText(trace.WriteFailure())));
        }
        break;
    }
    case ID_VIEW_HIDE_EMPTY: {
        QAction* a = m_actions.value(ID_VIEW_HIDE_EMPTY, nullptr);
        const bool on = a && a->isChecked();
        if (QtPrompts(this).Stored(ViewSettings(g_programFolder).SetHideEmptyChannels(on))) {
            if (CChannelPage* page = m_view ? m_view->ChannelPage() : nullptr) page->SetHideEmpty(on);
        } else if (a) {
            const QSignalBlocker block(a);
            a->setChecked(!on);
        }
        break;
    }
    case ID_SETTING_PORT: app->OnSettingComPort(); break;
    case ID_SETTING_LANGUAGE: app->OnSettingLanguage(); break;
    case ID_SETTING_STANDARD_KEYS: OnStandardKeysToggled(!m_keys.standardClipboard); break;
    case ID_NEXT_PAGE: SwitchPage(1); break;
    case ID_PREV_PAGE: SwitchPage(-1); break;
    case ID_HELP_HELP: app->OnHelp(); break;
    case ID_NEXT_LANGUAGE: app->NextLanguage(); break;
    case ID_EDIT_UNDO: OnEditUndo(false); break;
    case ID_EDIT_REDO: OnEditUndo(true); break;
    case ID_NEXT_PANE:
    case ID_PREV_PANE: break;  // no handler: the keys are swallowed
    default:
        // Copy, cut, paste and the row commands belong to the page shown.
        if (m_view) m_view->OnEditCommand(id);
        break;
    }
}

void CMainFrame::closeEvent(QCloseEvent* e)
{
    if (!m_app.SaveModified()) {
        e->ignore();
        return;
    }
    m_app.m_port.Close();
    e->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* e)
{
    if (!LocalFiles(e->mimeData()).isEmpty()) e->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* e)
{
    const QStringList files = LocalFiles(e->mimeData());
    if (files.isEmpty()) return;
    e->acceptProposedAction();
    OpenDroppedFiles(files);
}

void CMainFrame::OpenDroppedFiles(const QStringList& files)
{
    activateWindow();
    for (const QString& f : files)
        m_app.OpenDocumentFile(f);
}

}  // namespace varo
