/*
 * Keeps at most one shared help window, which the static functions create, reuse and retitle
 * through a single guarded pointer.
 */
#include "app/HelpWindow.h"

#include <QFileInfo>
#include <QPointer>
#include <QUrl>

namespace varo {

namespace {
// Closing deletes the window, and QPointer then turns null by itself, so the next ShowHelpFile
// creates a new one.
QPointer<HelpWindow> g_helpWindow;
}

HelpWindow::HelpWindow(QWidget* parent) : QTextBrowser(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    // A help window left open must not keep the program running after the main window.
    setAttribute(Qt::WA_QuitOnClose, false);
    setOpenExternalLinks(true);
    resize(760, 600);
}

HelpWindow* HelpWindow::Instance() { return g_helpWindow.data(); }

HelpWindow* HelpWindow::ShowHelpFile(const QString& path, const QString& title) {
    if (!QFileInfo(path).isFile())
        return nullptr;
    if (!g_helpWindow)
        g_helpWindow = new HelpWindow;
    g_helpWindow->setSource(QUrl::fromLocalFile(path));
    g_helpWindow->setWindowTitle(title);
    g_helpWindow->show();
    g_helpWindow->raise();
    g_helpWindow->activateWindow();
    return g_helpWindow;
}

void HelpWindow::FollowLanguage(const QString& path, const QString& title) {
    if (!g_helpWindow || !g_helpWindow->isVisible())
        return;
    // If the new language has no help file, the old page stays and only the title changes.
    if (QFileInfo(path).isFile())
        g_helpWindow->setSource(QUrl::fromLocalFile(path));
    g_helpWindow->setWindowTitle(title);
}

}  // namespace varo
