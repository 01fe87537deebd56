#include "app/ServiceMode.h"

#include "dialogs/PasswordDlg.h"

namespace varo {

void RunServiceMode(QWidget* parent, CVaroDoc& doc, SerialPort& port)
{
    CPasswordDlg dlg(doc, port, parent);
    dlg.exec();
}

}  // namespace varo
