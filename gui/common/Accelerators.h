#pragma once
// Accelerator table 128 and how the keys of a page reach it: every key of the
// table goes to the window's commands, except the editing keys pressed inside an
// open editor, which edit its text.
#include <QKeySequence>
#include <QString>
#include <vector>

class QWidget;

namespace varo {

struct AcceleratorEntry {
    QKeyCombination key;
    int command;
};
constexpr int AcceleratorCount = 28;
// The table, in resource order, then help, the redo keys, the page keys and the
// filter and go-to keys. The
// pane keys have no handler: their keys are swallowed.
extern const AcceleratorEntry g_accelerators[AcceleratorCount];

// With the "Standard clipboard keys" setting on, Ctrl+C copies and the port
// dialog moves to Ctrl+Shift+C; every other key stays.
struct AcceleratorKeys {
    bool standardClipboard = false;
};
// The keys in force, key by key; a command may have several keys.
std::vector<AcceleratorEntry> AcceleratorTable(AcceleratorKeys keys);
// The command of key in the table in force, or 0.
int AcceleratorCommand(QKeyCombination key, AcceleratorKeys keys = {});
// The first key of command in the table in force (menus show it); empty when none.
QKeySequence CommandKey(int command, AcceleratorKeys keys);

// A menu item's language text with the key in force after the tab, for the
// commands whose key the setting moves; other texts as they are.
QString MenuTextWithKey(const QString& text, int command, AcceleratorKeys keys);
// The keys in force in w's window.
AcceleratorKeys KeysOfWindow(const QWidget* w);

// The window tells the key filter of its pages which keys are in force through
// this property (a bool: the standard clipboard keys).
extern const char* const StandardClipboardKeysProperty;

// Whether command is one an open editor does for itself (copy, cut, paste, undo,
// redo): its keys belong to the editor while one has the focus.
bool IsEditingCommand(int command);
// Whether w is an open editor: an editable text field (a line edit, also inside
// a combo box, a spin box or a text edit) that is not read-only.
bool IsOpenEditor(const QWidget* w);

// Keys of the table pressed anywhere in page (a page, or the view holding all of
// them) go to the window's accelerators, even from edits that would otherwise
// take them (Ctrl+C opens the port dialog); only the editing keys inside an open
// editor reach it. Installed once for a widget and everything inside it.
void RouteKeysToAccelerators(QWidget* page);

}  // namespace varo
