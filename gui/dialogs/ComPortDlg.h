#pragma once
// Communication port dialog 130: COM1-COM8, ports that cannot be opened greyed.
// The choice lives in setting.ini ("com", "searchcom" of section "setup").
#include <QDialog>

class QCheckBox;
class QRadioButton;

namespace varo {

class SerialPort;

class CComPortDlg : public QDialog {
    Q_OBJECT
public:
    CComPortDlg(SerialPort& port, QWidget* parent = nullptr);
    // Button of COM i, i = 1..8.
    QRadioButton* PortButton(int i) const { return m_buttons[i - 1]; }
    QCheckBox* SearchBox() const { return m_search; }

signals:
    // OK was pressed; port is the one now stored in "com".
    void portChosen(int port);

public slots:
    void accept() override;

private:
    SerialPort& m_port;
    QRadioButton* m_buttons[8] = {};
    QCheckBox* m_search = nullptr;
};

}  // namespace varo
