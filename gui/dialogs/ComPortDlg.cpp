#include "dialogs/ComPortDlg.h"

#include "link/PortMap.h"
#include "link/Protocol.h"
#include "link/SerialPort.h"
#include "common/CommandIds.h"
#include "common/DialogButtons.h"
#include "config/Lang.h"
#include "config/Profile.h"
#include "common/QtPrompts.h"
#include "common/Relabel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace varo {

CComPortDlg::CComPortDlg(SerialPort& port, QWidget* parent) : QDialog(parent), m_port(port) {
    setWindowTitle(QStringLiteral("Communication Port"));
    auto* group = new QGroupBox(this);
    SetCtrlId(group, IDC_PORT_GROUP);
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(40);
    for (int i = 1; i <= 8; ++i) {
        auto* b = new QRadioButton(QStringLiteral("COM%1").arg(i), group);
        SetCtrlId(b, IDC_COM1 + i - 1);
        m_buttons[i - 1] = b;
        grid->addWidget(b, (i - 1) % 4, (i - 1) / 4);
    }
    m_search = new QCheckBox(QStringLiteral("Search"), this);
    SetCtrlId(m_search, IDC_SEARCHCOM);
    // Hidden as in the dialog's design: the search is changed in setting.ini.
    m_search->setVisible(false);
    connect(m_search, &QCheckBox::clicked, this, [this](bool checked) {
        std::string why;
        QtPrompts(this).Stored(
            ProfileWriteString("setup", "searchcom", checked ? "1" : "0", g_settingsPath, &why), why);
    });

    QHBoxLayout* buttons = OkCancelRow(this);
    buttons->insertStretch(0);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(m_search);
    layout->addLayout(buttons);

    RelabelDialog(this, IDD_COMPORT);
    const int stored = ProfileGetInt("setup", "com", 1, g_settingsPath);
    m_port.Close();
    for (int i = 1; i <= 8; ++i) {
        QRadioButton* b = m_buttons[i - 1];
        b->setToolTip(U8(PortDevicePath(i)));
        if (i == stored)
            b->setChecked(true);
        // Probed exactly as a transfer opens it; a port that opens is closed at once.
        if (m_port.Open(i, TransferBaud)) {
            m_port.Close();
            if (i == stored)
                b->setChecked(true);
        } else {
            b->setEnabled(false);
        }
    }
    m_search->setChecked(ProfileGetInt("setup", "searchcom", 1, g_settingsPath) != 0);
}

void CComPortDlg::accept() {
    int chosen = 0;
    for (int i = 1; i <= 8 && chosen == 0; ++i)
        if (m_buttons[i - 1]->isChecked())
            chosen = i;
    if (chosen != 0 && chosen != ProfileGetInt("setup", "com", 1, g_settingsPath)) {
        m_port.Close();
        std::string why;
        QtPrompts(this).Stored(
            ProfileWriteString("setup", "com", std::to_string(chosen), g_settingsPath, &why), why);
    }
    emit portChosen(ProfileGetInt("setup", "com", 1, g_settingsPath));
    QDialog::accept();
}

}  // namespace varo
