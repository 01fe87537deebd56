/*
 * Runs the password dialog modally; its result is not used.
 */
#include "service/ServiceMode.h"

#include "service/PasswordDlg.h"

void RunServiceMode(QWidget* parent, CVaroDoc& doc, SerialPort& port)
{
    CPasswordDlg dlg(doc, port, parent);
    dlg.exec();
}
