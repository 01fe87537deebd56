#pragma once
// The test-mode command: the password gate, then the service dialog.
class QWidget;

namespace varo {

class CVaroDoc;
class SerialPort;

// Runs the password dialog modally; the right service code opens the service
// dialog on doc and the application's port.
void RunServiceMode(QWidget* parent, CVaroDoc& doc, SerialPort& port);

}  // namespace varo
