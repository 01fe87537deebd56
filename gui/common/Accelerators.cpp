#include "common/Accelerators.h"

#include "common/CommandIds.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>
#include <iterator>

namespace varo {

const AcceleratorEntry g_accelerators[AcceleratorCount] = {
    {Qt::CTRL | Qt::Key_N, ID_FILE_NEW},
    {Qt::CTRL | Qt::Key_O, ID_FILE_OPEN},
    {Qt::CTRL | Qt::Key_S, ID_FILE_SAVE},
    {Qt::CTRL | Qt::Key_P, ID_FILE_PRINT},
    {Qt::CTRL | Qt::Key_R, ID_PROGRAM_READDATA},
    {Qt::CTRL | Qt::Key_W, ID_PROGRAM_WRITEDATA},
    {Qt::CTRL | Qt::Key_T, ID_PROGRAM_TESTMODE},
    {Qt::CTRL | Qt::Key_C, ID_SETTING_PORT},
    {Qt::CTRL | Qt::Key_L, ID_SETTING_LANGUAGE},
    {Qt::CTRL | Qt::Key_V, ID_EDIT_PASTE},
    {Qt::SHIFT | Qt::Key_Insert, ID_EDIT_PASTE},
    {Qt::CTRL | Qt::Key_X, ID_EDIT_CUT},
    {Qt::SHIFT | Qt::Key_Delete, ID_EDIT_CUT},
    {Qt::CTRL | Qt::Key_Insert, ID_EDIT_COPY},
    {Qt::CTRL | Qt::Key_Z, ID_EDIT_UNDO},
    {Qt::ALT | Qt::Key_Backspace, ID_EDIT_UNDO},
    {QKeyCombination(Qt::Key_F6), ID_NEXT_PANE},
    {Qt::SHIFT | Qt::Key_F6, ID_PREV_PANE},
    {QKeyCombination(Qt::Key_F1), ID_HELP_HELP},
    {Qt::CTRL | Qt::Key_Y, ID_EDIT_REDO},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, ID_EDIT_REDO},
    // Pages, as in other tabbed programs. A keyboard sends Shift+Tab as Backtab.
    {Qt::CTRL | Qt::Key_Tab, ID_NEXT_PAGE},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, ID_PREV_PAGE},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, ID_PREV_PAGE},
    {Qt::CTRL | Qt::Key_PageDown, ID_NEXT_PAGE},
    {Qt::CTRL | Qt::Key_PageUp, ID_PREV_PAGE},
    // The filter field and going to a channel, as in other programs.
    {Qt::CTRL | Qt::Key_F, ID_EDIT_FIND},
    {Qt::CTRL | Qt::Key_G, ID_EDIT_GOTO_CHANNEL},
};

const char* const StandardClipboardKeysProperty = "varoStandardClipboardKeys";

std::vector<AcceleratorEntry> AcceleratorTable(AcceleratorKeys keys)
{
    std::vector<AcceleratorEntry> table(std::begin(g_accelerators), std::end(g_accelerators));
    if (keys.standardClipboard) {
        for (AcceleratorEntry& e : table)
            if (e.key == (Qt::CTRL | Qt::Key_C)) e.command = ID_EDIT_COPY;
        table.push_back({Qt::CTRL | Qt::SHIFT | Qt::Key_C, ID_SETTING_PORT});
    }
    return table;
}

int AcceleratorCommand(QKeyCombination key, AcceleratorKeys keys)
{
    // The keypad flag does not make a different key (Insert and Delete on the keypad).
    const QKeyCombination plain(key.keyboardModifiers() & ~Qt::KeypadModifier, key.key());
    for (const AcceleratorEntry& e : AcceleratorTable(keys))
        if (e.key == plain) return e.command;
    return 0;
}

QKeySequence CommandKey(int command, AcceleratorKeys keys)
{
    for (const AcceleratorEntry& e : AcceleratorTable(keys))
        if (e.command == command) return QKeySequence(e.key);
    return QKeySequence();
}

QString MenuTextWithKey(const QString& text, int command, AcceleratorKeys keys)
{
    if (!keys.standardClipboard || (command != ID_EDIT_COPY && command != ID_SETTING_PORT)) return text;
    const QKeySequence key = CommandKey(command, keys);
    const int tab = text.indexOf(QLatin1Char('\t'));
    return (tab < 0 ? text : text.left(tab)) + QLatin1Char('\t') + key.toString(QKeySequence::NativeText);
}

AcceleratorKeys KeysOfWindow(const QWidget* w)
{
    AcceleratorKeys keys;
    if (const QWidget* top = w ? w->window() : nullptr)
        keys.standardClipboard = top->property(StandardClipboardKeysProperty).toBool();
    return keys;
}

bool IsEditingCommand(int command)
{
    switch (command) {
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
    case ID_EDIT_PASTE:
    case ID_EDIT_UNDO:
    case ID_EDIT_REDO: return true;
    default: return false;
    }
}

bool IsOpenEditor(const QWidget* w)
{
    if (!w || !w->isEnabled()) return false;
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return !e->isReadOnly();
    if (auto* e = qobject_cast<const QAbstractSpinBox*>(w)) return !e->isReadOnly();
    if (auto* e = qobject_cast<const QTextEdit*>(w)) return !e->isReadOnly();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return !e->isReadOnly();
    return false;
}

namespace {
const char* const FilterProperty = "varoKeyFilter";

// Sits on the application and looks at the shortcut-override step of keys whose
// receiver lies in its widget: accepting it gives the key to the receiver,
// ignoring it (after stopping the receiver from seeing it) hands it to the window
// shortcuts. Every page once had its own choice, and the VFO and FM pages kept
// every key of the table for their controls, so Ctrl+S there did nothing; one
// rule now holds everywhere.
class PageKeyFilter : public QObject {
public:
    explicit PageKeyFilter(QWidget* page) : QObject(page), m_page(page) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool override = event->type() == QEvent::ShortcutOverride;
        if ((!override && event->type() != QEvent::KeyPress) || !m_page) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || (w != m_page && !m_page->isAncestorOf(w))) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const int command = AcceleratorCommand(key->keyCombination(), KeysOfWindow(m_page));
        if (command == 0) return false;
        if (IsEditingCommand(command) && IsOpenEditor(w)) {
            // The editor's own keys: let it have them.
            if (override) event->accept();
            return false;
        }
        // Offered to the window's accelerators; a key none of them took (the
        // window was not active, say) is swallowed rather than given to the widget.
        if (override) event->ignore();
        return true;
    }

private:
    QPointer<QWidget> m_page;
};

bool HasFilter(const QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (w->property(FilterProperty).isValid()) return true;
    return false;
}
}  // namespace

void RouteKeysToAccelerators(QWidget* page)
{
    if (!page || HasFilter(page)) return;
    page->setProperty(FilterProperty, true);
    qApp->installEventFilter(new PageKeyFilter(page));
}

}  // namespace varo
