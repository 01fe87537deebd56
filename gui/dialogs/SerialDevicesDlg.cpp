/*
 * Shows the detected devices as a list and returns the one picked. The constructor adds one line
 * per entry of m_devices in the same order, and ChosenDevice relies on that order to turn the
 * current row back into a device.
 */
#include "dialogs/SerialDevicesDlg.h"

#include "common/DialogButtons.h"
#include "common/Relabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace varo {

SerialDevicesDlg::SerialDevicesDlg(int port, std::vector<SerialDevice> devices, QWidget* parent)
    : QDialog(parent), m_devices(std::move(devices))
{
    auto* prompt = new QLabel(
        LangText("IDS_PORT_DEVICES_PROMPT").replace(QStringLiteral("%1"), QString::number(port)), this);
    m_list = new QListWidget(this);
    for (const SerialDevice& d : m_devices)
        m_list->addItem(U8(DeviceListEntry(d)));
    // With at least one device the first row is preselected, so OK works at once; an empty list
    // leaves the row at -1.
    if (!m_devices.empty()) m_list->setCurrentRow(0);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    QHBoxLayout* buttons = OkCancelRow(this);
    buttons->insertStretch(0);
    // OK and Cancel keep the texts of the language file's standard buttons.
    RelabelDialog(this, 0);
    setWindowTitle(LangText("IDS_PORT_DEVICES_TITLE"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(520, 260);
}

std::string SerialDevicesDlg::ChosenDevice() const
{
    const int row = m_list->currentRow();
    // Row -1, nothing selected, gives an empty string.
    if (row < 0 || row >= int(m_devices.size())) return {};
    return m_devices[size_t(row)].StableName();
}

}  // namespace varo
