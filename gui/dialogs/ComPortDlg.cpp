#include "dialogs/ComPortDlg.h"

#include "common/CommandIds.h"
#include "common/DialogButtons.h"
#include "common/QtPrompts.h"
#include "common/Relabel.h"
#include "config/Lang.h"
#include "config/ProgramSettings.h"
#include "dialogs/ConnectionCheckDlg.h"
#include "dialogs/SerialDevicesDlg.h"
#include "link/PortAccess.h"
#include "link/PortMap.h"
#include "link/Protocol.h"
#include "link/SerialPort.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace varo {

CComPortDlg::CComPortDlg(SerialPort& port, QWidget* parent, DeviceLister devices)
    : QDialog(parent), m_port(port),
      m_listDevices(devices ? std::move(devices) : DeviceLister(ListSerialDevices))
{
    setWindowTitle(QStringLiteral("Communication Port"));
    auto* group = new QGroupBox(this);
    SetCtrlId(group, IDC_PORT_GROUP);
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(40);
    for (int i = 1; i <= 8; ++i) {
        auto* b = new QRadioButton(QStringLiteral("COM%1").arg(i), group);
        SetCtrlId(b, IDC_COM1 + i - 1);
        m_buttons[i - 1] = b;
        // Under each button, the device it stands for, in small grey type.
        auto* line = new QLabel(group);
        QFont small = line->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        line->setFont(small);
        line->setForegroundRole(QPalette::PlaceholderText);
        line->setContentsMargins(20, 0, 0, 6);
        m_lines[i - 1] = line;
        // Only the button itself (mark and text) takes clicks, so it is kept at its
        // own width rather than stretched to the width of the longest line.
        grid->addWidget(b, 2 * ((i - 1) % 4), (i - 1) / 4, Qt::AlignLeft);
        grid->addWidget(line, 2 * ((i - 1) % 4) + 1, (i - 1) / 4);
    }
    m_search = new QCheckBox(QStringLiteral("Search"), this);
    SetCtrlId(m_search, IDC_SEARCHCOM);
    // Hidden as in the dialog's design: the search is changed in setting.ini.
    m_search->setVisible(false);
    connect(m_search, &QCheckBox::clicked, this, &CComPortDlg::searchChosen);

    QHBoxLayout* buttons = OkCancelRow(this);
    m_devicesButton = new QPushButton(LangText("IDS_PORT_DEVICES"), this);
    m_devicesButton->setAutoDefault(false);
    connect(m_devicesButton, &QPushButton::clicked, this, &CComPortDlg::ChooseDevice);
    buttons->insertWidget(0, m_devicesButton);
    m_checkButton = new QPushButton(LangText("IDS_CHECK_BUTTON"), this);
    m_checkButton->setAutoDefault(false);
    connect(m_checkButton, &QPushButton::clicked, this, &CComPortDlg::CheckConnectionNow);
    buttons->insertWidget(1, m_checkButton);
    buttons->insertStretch(2);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(m_search);
    layout->addLayout(buttons);

    RelabelDialog(this, IDD_COMPORT);
    m_port.Close();
    ShowPorts(true);
    m_search->setChecked(ProgramSettings().SearchCom());
}

void CComPortDlg::ShowPorts(bool checkStored)
{
    const int stored = ProgramSettings().Com();
    m_devices = m_listDevices();
    for (int i = 1; i <= 8; ++i) {
        QRadioButton* b = m_buttons[i - 1];
        const std::string device = PortDevicePath(i);
        m_lines[i - 1]->setText(U8(varo::DeviceLine(device, m_devices)));
        if (checkStored && i == stored) b->setChecked(true);
        // Probed exactly as a transfer opens it; a port that opens is closed at once.
        if (m_port.Open(i, TransferBaud)) {
            m_port.Close();
            if (checkStored && i == stored) b->setChecked(true);
            b->setEnabled(true);
            b->setToolTip(U8(device));
        } else {
            // Greyed, and the tool tip says why, in words the user can act on.
            b->setEnabled(false);
            b->setToolTip(U8(OpenFailureText(m_port.OpenError(), device)));
        }
        m_lines[i - 1]->setToolTip(b->toolTip());
    }
}

void CComPortDlg::ChooseDevice()
{
    int selected = 0;
    for (int i = 1; i <= 8 && selected == 0; ++i)
        if (m_buttons[i - 1]->isChecked()) selected = i;
    if (selected == 0) selected = std::clamp(ProgramSettings().Com(), 1, 8);
    m_devices = m_listDevices();
    if (m_devices.empty()) {
        QtPrompts(this).Notify("IDS_PROMPT", "IDS_PORT_DEVICES_NONE", PromptIcon::Information);
        return;
    }
    SerialDevicesDlg dlg(selected, m_devices, this);
    if (dlg.exec() != QDialog::Accepted || dlg.ChosenDevice().empty()) return;
    emit deviceChosen(selected, dlg.ChosenDevice());
    ShowPorts(false);
    // The device was chosen for this number: it stays the selected one.
    m_buttons[selected - 1]->setChecked(true);
}

void CComPortDlg::CheckConnectionNow()
{
    m_port.Close();
    CheckRequest request;
    request.settingsPath = g_settingsPath;
    ConnectionCheckDlg dlg(request, this);
    dlg.exec();
    // The check may have shown the way to a port that now opens.
    ShowPorts(false);
}

void CComPortDlg::accept()
{
    int chosen = 0;
    for (int i = 1; i <= 8 && chosen == 0; ++i)
        if (m_buttons[i - 1]->isChecked()) chosen = i;
    emit portChosen(chosen);
    QDialog::accept();
}

}  // namespace varo
