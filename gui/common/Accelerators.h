#pragma once
// Accelerator table 128 and the two ways a page treats it: the channel and
// function pages offer every key to the table first, the VFO and FM pages keep
// their keys for their own controls.
#include <QKeySequence>

class QWidget;

namespace varo {

struct AcceleratorEntry {
    QKeyCombination key;
    int command;
};
constexpr int AcceleratorCount = 18;
// The table, in resource order. Paste, cut, copy, undo and the pane keys have no
// handler: where the table applies, their keys are swallowed.
extern const AcceleratorEntry g_accelerators[AcceleratorCount];

// The command of key in the table, or 0.
int AcceleratorCommand(QKeyCombination key);

// Keys of the table pressed anywhere in page go to the window's accelerators,
// even from edits that would otherwise take them (Ctrl+C opens the port dialog,
// Ctrl+V does nothing).
void RouteKeysToAccelerators(QWidget* page);
// Keys of the table pressed in page reach its widgets; the window's accelerators
// do not fire while it has the focus.
void KeepKeysFromAccelerators(QWidget* page);

}  // namespace varo
