/*
 * Asks for the service code and, when it is right, runs the service dialog on the caller's
 * document and serial port. Checking the code and opening the dialog are kept apart: accept does
 * the first and calls m_openService, a replaceable function set in the constructor, for the
 * second.
 */
#include "dialogs/PasswordDlg.h"

#include "common/QtPrompts.h"
#include "common/Relabel.h"
#include "dialogs/TestModeDlg.h"
#include "service/ServiceCode.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace varo {

// The document and the port are held by reference and must outlive this dialog.
CPasswordDlg::CPasswordDlg(CVaroDoc& doc, SerialPort& port, QWidget* parent, DataFileCommands dataCommands)
    : QDialog(parent), m_doc(doc), m_port(port), m_dataCommands(std::move(dataCommands))
{
    setWindowTitle(QStringLiteral("测试模式"));
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel(QStringLiteral("请输入密码"), this);
    SetCtrlId(prompt, IdcPrompt);
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    SetCtrlId(m_password, IdcPassword);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    SetCtrlId(ok, 1);
    SetCtrlId(cancel, 2);
    // The accepted signal leads to the accept of this class, which does not call QDialog::accept;
    // only reject closes the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &CPasswordDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPasswordDlg::reject);
    layout->addWidget(prompt);
    layout->addWidget(m_password);
    layout->addWidget(buttons);
    RelabelDialog(this, DialogId);
    m_password->setFocus();

    m_openService = [this] {
        CTestModeDlg dlg(m_doc, m_port, this);
        // A command the caller left empty does not overwrite what the service dialog already has.
        if (m_dataCommands.open) dlg.m_openData = m_dataCommands.open;
        if (m_dataCommands.save) dlg.m_saveData = m_dataCommands.save;
        dlg.exec();
    };
}

// OK never closes the gate: a wrong code gets the error box, the right one runs
// the service dialog and comes back here.
void CPasswordDlg::accept()
{
    // After a wrong code the typed text stays in the field for correction.
    if (!CheckServiceCode(U8(m_password->text()))) {
        QtPrompts(this).Notify("IDS_ERROR", "IDS_ERROR_PASSWORD", PromptIcon::Error);
        return;
    }
    if (m_openService) m_openService();
}

}  // namespace varo
