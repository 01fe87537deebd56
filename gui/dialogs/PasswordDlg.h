#pragma once
// The gate of the service mode (dialog 134): the service code opens the service
// dialog; the gate stays open until Cancel.
#include "dialogs/TestModeDlg.h"

#include <QDialog>
#include <functional>

class QLineEdit;

namespace varo {

class CVaroDoc;
class SerialPort;

class CPasswordDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int DialogId = 134;
    static constexpr int IdcPrompt = 1062;
    static constexpr int IdcPassword = 1063;

    CPasswordDlg(CVaroDoc& doc, SerialPort& port, QWidget* parent = nullptr,
                 DataFileCommands dataCommands = {});

    // Runs the service dialog after the right code; tests replace it to stay
    // out of the nested modal loop.
    std::function<void()> m_openService;

public slots:
    void accept() override;

private:
    CVaroDoc& m_doc;
    SerialPort& m_port;
    DataFileCommands m_dataCommands;
    QLineEdit* m_password;
};

}  // namespace varo
