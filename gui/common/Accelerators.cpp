#include "common/Accelerators.h"

#include "common/CommandIds.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace varo {

const AcceleratorEntry g_accelerators[AcceleratorCount] = {
    {Qt::CTRL | Qt::Key_N, ID_FILE_NEW},
    {Qt::CTRL | Qt::Key_O, ID_FILE_OPEN},
    {Qt::CTRL | Qt::Key_S, ID_FILE_SAVE},
    {Qt::CTRL | Qt::Key_P, ID_FILE_PRINT},
    {Qt::CTRL | Qt::Key_R, ID_PROGRAM_READDATA},
    {Qt::CTRL | Qt::Key_W, ID_PROGRAM_WRITEDATA},
    {Qt::CTRL | Qt::Key_T, ID_PROGRAM_TESTMODE},
    {Qt::CTRL | Qt::Key_C, ID_SETTING_PORT},
    {Qt::CTRL | Qt::Key_L, ID_SETTING_LANGUAGE},
    {Qt::CTRL | Qt::Key_V, ID_EDIT_PASTE},
    {Qt::SHIFT | Qt::Key_Insert, ID_EDIT_PASTE},
    {Qt::CTRL | Qt::Key_X, ID_EDIT_CUT},
    {Qt::SHIFT | Qt::Key_Delete, ID_EDIT_CUT},
    {Qt::CTRL | Qt::Key_Insert, ID_EDIT_COPY},
    {Qt::CTRL | Qt::Key_Z, ID_EDIT_UNDO},
    {Qt::ALT | Qt::Key_Backspace, ID_EDIT_UNDO},
    {QKeyCombination(Qt::Key_F6), ID_NEXT_PANE},
    {Qt::SHIFT | Qt::Key_F6, ID_PREV_PANE},
};

int AcceleratorCommand(QKeyCombination key) {
    // The keypad flag does not make a different key (Insert and Delete on the keypad).
    const QKeyCombination plain(key.keyboardModifiers() & ~Qt::KeypadModifier, key.key());
    for (const AcceleratorEntry& e : g_accelerators)
        if (e.key == plain)
            return e.command;
    return 0;
}

namespace {
// Sits on the application and looks at the shortcut-override step of keys whose
// receiver lies in its page: accepting it gives the key to the widget, ignoring
// it (after stopping the widget from seeing it) hands it to the window shortcuts.
class PageKeyFilter : public QObject {
public:
    PageKeyFilter(QWidget* page, bool route) : QObject(page), m_page(page), m_route(route) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool override = event->type() == QEvent::ShortcutOverride;
        if ((!override && event->type() != QEvent::KeyPress) || !m_page)
            return false;
        // A routed page never lets a table key through to its widget, even when no
        // window shortcut took it (the window was not active, say): it is swallowed.
        if (!override && !m_route)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || (w != m_page && !m_page->isAncestorOf(w)))
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (AcceleratorCommand(key->keyCombination()) == 0)
            return false;
        if (!override)
            return true;
        if (m_route)
            event->ignore();
        else
            event->accept();
        return true;
    }

private:
    QPointer<QWidget> m_page;
    bool m_route;
};

void InstallFilter(QWidget* page, bool route) {
    if (!page || page->property("varoKeyFilter").isValid())
        return;
    page->setProperty("varoKeyFilter", route);
    qApp->installEventFilter(new PageKeyFilter(page, route));
}
}  // namespace

void RouteKeysToAccelerators(QWidget* page) { InstallFilter(page, true); }
void KeepKeysFromAccelerators(QWidget* page) { InstallFilter(page, false); }

}  // namespace varo
