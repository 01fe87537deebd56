#pragma once
// The service-mode command: the password gate, then the service dialog.
#include "dialogs/TestModeDlg.h"

class QWidget;

namespace varo {

class CVaroDoc;
class SerialPort;

// Runs the password dialog modally; the right service code opens the service
// dialog on doc and the application's port, with Open and Save data run as given.
void RunServiceMode(QWidget* parent, CVaroDoc& doc, SerialPort& port, DataFileCommands dataCommands);

}  // namespace varo
