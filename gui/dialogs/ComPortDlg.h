#pragma once
// Communication port dialog 130: COM1-COM8, ports that cannot be opened greyed.
// It shows the stored choice and emits what the user chose; the application stores it.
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
    // "Devices…": lists the detected devices; the chosen one is to be mapped to the
    // selected port number (deviceChosen), then the ports are shown anew.
    QPushButton* DevicesButton() const { return m_devicesButton; }
    // "Check connection": the connection check of every device in a window.
    QPushButton* CheckButton() const { return m_checkButton; }

signals:
    // OK was pressed with port checked (0: no button is checked).
    void portChosen(int port);
    // The (hidden) search box was clicked.
    void searchChosen(bool on);
    // Devices… chose device for port number port.
    void deviceChosen(int port, const std::string& device);

public slots:
    void accept() override;

private:
    // Probes every port (as a transfer opens it) and shows its device and state.
    void ShowPorts(bool checkStored);
    void ChooseDevice();
    void CheckConnectionNow();

    SerialPort& m_port;
    DeviceLister m_listDevices;
    std::vector<SerialDevice> m_devices;
    QRadioButton* m_buttons[8] = {};
    QLabel* m_lines[8] = {};
    QPushButton* m_devicesButton = nullptr;
    QPushButton* m_checkButton = nullptr;
    QCheckBox* m_search = nullptr;
};

}  // namespace varo
