#include "dialogs/AboutDlg.h"

#include "common/CommandIds.h"
#include "common/Relabel.h"
#include "config/Version.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace varo {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About qx741"));
    auto* icon = new QLabel(this);
    icon->setPixmap(QIcon(QStringLiteral(":/icons/app.svg")).pixmap(32, 32));
    auto* version = new QLabel(QStringLiteral("QX741 Radio Program Software Version 1.08"), this);
    SetCtrlId(version, IDC_ABOUT_TEXT);
    auto* second = new QLabel(QStringLiteral("Copyright (C) 2026"), this);
    SetCtrlId(second, IDC_STATIC);
    // The build's own version, so a report can say which program it is about.
    m_programVersion = new QLabel(this);
    auto* text = new QVBoxLayout;
    text->addWidget(version);
    text->addWidget(second);
    text->addWidget(m_programVersion);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addLayout(text, 1);
    layout->setContentsMargins(16, 14, 24, 14);
    RelabelDialog(this, IDD_ABOUTBOX);
    m_programVersion->setText(LangText("IDS_ABOUT_VERSION").replace(
        QStringLiteral("%1"), QString::fromLatin1(ProgramVersion())));
    // No buttons: the close box, Escape or Enter closes the box.
}

void CAboutDlg::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

}  // namespace varo
