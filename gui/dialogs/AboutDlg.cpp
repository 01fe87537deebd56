/*
 * Builds the whole About box in the constructor: the widgets first, then the translated texts over
 * them, and last the build's version in the version line. Nothing changes after that. The Close
 * button and Escape reject the dialog, while an Enter key that reaches the dialog itself accepts
 * it.
 */
#include "dialogs/AboutDlg.h"

#include "common/CommandIds.h"
#include "common/Relabel.h"
#include "config/Lang.h"
#include "config/Version.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace varo {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About qx741"));
    auto* icon = new QLabel(this);
    icon->setPixmap(QIcon(QStringLiteral(":/icons/app.svg")).pixmap(32, 32));
    m_version = new QLabel(QStringLiteral("QX741 Radio Programming Software, version %1"), this);
    SetCtrlId(m_version, IDC_ABOUT_TEXT);
    m_copyright = new QLabel(this);
    m_copyright->setObjectName(QStringLiteral("Copyright"));
    m_licence = new QLabel(this);
    m_licence->setObjectName(QStringLiteral("Licence"));
    m_licence->setWordWrap(true);
    // Close as Qt names it in the user's language; Enter and Escape press it too.
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_buttons->button(QDialogButtonBox::Close)->setDefault(true);
    // Close has the reject role, so the button box reports it through rejected and never through
    // accepted.
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* text = new QVBoxLayout;
    text->addWidget(m_version);
    text->addWidget(m_copyright);
    text->addWidget(m_licence);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_buttons);
    layout->setContentsMargins(16, 14, 24, 14);
    RelabelDialog(this, IDD_ABOUTBOX);
    // The marker is filled after RelabelDialog, which can put the language file's text into this
    // label; a version filled in earlier would be lost with the old text.
    m_version->setText(
        m_version->text().replace(QStringLiteral("%1"), QString::fromLatin1(ProgramVersion())));
    m_copyright->setText(LangText("IDS_ABOUT_COPYRIGHT"));
    m_licence->setText(LangText("IDS_ABOUT_LICENCE"));
}

QPushButton* CAboutDlg::CloseButton() const
{
    return m_buttons->button(QDialogButtonBox::Close);
}

void CAboutDlg::keyPressEvent(QKeyEvent* e)
{
    // Return is the main key and Enter the keypad's; other keys, Escape among them, keep QDialog's
    // handling.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

}  // namespace varo
