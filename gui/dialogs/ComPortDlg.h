#pragma once
// Communication port dialog 130: COM1-COM8, ports that cannot be opened greyed.
// The choice lives in setting.ini ("com", "searchcom" of section "setup").
#include "link/SerialDevices.h"

#include <QDialog>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace varo {

class SerialPort;

// The serial devices present; ListSerialDevices unless a test gives its own.
using DeviceLister = std::function<std::vector<SerialDevice>()>;

class CComPortDlg : public QDialog {
    Q_OBJECT
public:
    CComPortDlg(SerialPort& port, QWidget* parent = nullptr, DeviceLister devices = {});
    // Button of COM i, i = 1..8.
    QRadioButton* PortButton(int i) const { return m_buttons[i - 1]; }
    // The line under it: the device COM i maps to and its USB product name.
    QLabel* DeviceLine(int i) const { return m_lines[i - 1]; }
    QCheckBox* SearchBox() const { return m_search; }
    // "Devices…": lists the detected devices and maps the chosen one to the
    // selected port number (section "ports" of setting.ini).
    QPushButton* DevicesButton() const { return m_devicesButton; }

signals:
    // OK was pressed; port is the one now stored in "com".
    void portChosen(int port);

public slots:
    void accept() override;

private:
    // Probes every port (as a transfer opens it) and shows its device and state.
    void ShowPorts(bool checkStored);
    void ChooseDevice();

    SerialPort& m_port;
    DeviceLister m_listDevices;
    std::vector<SerialDevice> m_devices;
    QRadioButton* m_buttons[8] = {};
    QLabel* m_lines[8] = {};
    QPushButton* m_devicesButton = nullptr;
    QCheckBox* m_search = nullptr;
};

}  // namespace varo
