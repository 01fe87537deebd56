#pragma once
// The serial devices detected on this system, to choose the one a port number
// stands for.
#include "link/SerialDevices.h"

#include <QDialog>
#include <vector>

class QListWidget;

namespace varo {

class SerialDevicesDlg : public QDialog {
    Q_OBJECT
public:
    // port: the number the chosen device is for (named in the prompt).
    SerialDevicesDlg(int port, std::vector<SerialDevice> devices, QWidget* parent = nullptr);
    QListWidget* List() const { return m_list; }
    // The device chosen (its stable name), "" when none is selected.
    std::string ChosenDevice() const;

private:
    std::vector<SerialDevice> m_devices;
    QListWidget* m_list = nullptr;
};

}  // namespace varo
