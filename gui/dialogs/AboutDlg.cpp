/*
 * Builds a small box whose texts start as English defaults, are replaced by the language file's
 * where it has any, and get the version filled in last.
 */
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
    m_version = new QLabel(QStringLiteral("QX741 Radio Programming Software, version %1"), this);
    SetCtrlId(m_version, IDC_ABOUT_TEXT);
    auto* second = new QLabel(QStringLiteral("Copyright (C) 2026"), this);
    SetCtrlId(second, IDC_STATIC);
    auto* text = new QVBoxLayout;
    text->addWidget(m_version);
    text->addWidget(second);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addLayout(text, 1);
    layout->setContentsMargins(16, 14, 24, 14);
    RelabelDialog(this, IDD_ABOUTBOX);
    // This has to follow RelabelDialog, which may replace the whole label text, "%1" included. A
    // translation without "%1" stays as it is, with no version in it.
    m_version->setText(m_version->text().replace(QStringLiteral("%1"),
                                                 QString::fromLatin1(ProgramVersion())));
    // No buttons: the close box, Escape or Enter closes the box.
}

// Both the main Return key and the keypad's Enter accept; other keys go to QDialog, where Escape
// rejects.
void CAboutDlg::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

}  // namespace varo
