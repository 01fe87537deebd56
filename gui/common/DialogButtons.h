#pragma once
// The OK/Cancel pair the small dialogs share.
class QDialog;
class QHBoxLayout;

namespace varo {

// OK (the default button, IDC_OK, accepts) and Cancel (IDC_CANCEL, rejects) in a
// new row; the caller adds the stretches that place the row and relabels them
// with the rest of the dialog.
QHBoxLayout* OkCancelRow(QDialog* dialog);

}  // namespace varo
