/*
 * Hands the document, port and data-file commands to the password dialog and blocks until it
 * closes.
 */
#include "app/ServiceMode.h"

#include "dialogs/PasswordDlg.h"

#include <utility>

namespace varo {

void RunServiceMode(QWidget* parent, CVaroDoc& doc, SerialPort& port, DataFileCommands dataCommands)
{
    CPasswordDlg dlg(doc, port, parent, std::move(dataCommands));
    dlg.exec();
}

}  // namespace varo
