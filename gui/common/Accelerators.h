#pragma once
// Accelerator table 128 and how the keys of a page reach it: every key of the
// table goes to the window's commands, except the editing keys pressed inside an
// open editor, which edit its text.
#include <QKeySequence>

class QWidget;

namespace varo {

struct AcceleratorEntry {
    QKeyCombination key;
    int command;
};
constexpr int AcceleratorCount = 21;
// The table, in resource order, then the redo keys. The pane keys have no
// handler: their keys are swallowed.
extern const AcceleratorEntry g_accelerators[AcceleratorCount];

// The command of key in the table, or 0.
int AcceleratorCommand(QKeyCombination key);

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
