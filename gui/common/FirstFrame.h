#pragma once
// For the start-up benchmark, which times whole processes from exec: with
// QX741_FIRST_FRAME in the environment the process writes "first frame" to stdout
// and ends at once when a top-level window has put its first frame on the screen.
// The program and the bare Qt program it is measured against share this header,
// so both are stopped by the same event.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace varo {

class FirstFrameExit : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (m_seen || event->type() != QEvent::Paint) return false;
        auto* widget = qobject_cast<QWidget*>(object);
        // A paint before the window is exposed reaches no screen.
        if (!widget || !widget->isWindow() || !widget->windowHandle() || !widget->windowHandle()->isExposed())
            return false;
        m_seen = true;
        // The window's widgets paint and the frame is flushed to the display in
        // this one pass of the event loop; the timer runs after it.
        QTimer::singleShot(0, [] {
            std::fputs("first frame\n", stdout);
            std::fflush(stdout);
            _exit(0);  // nothing of the shut-down belongs to the figure
        });
        return false;
    }

private:
    bool m_seen = false;
};

// Installs the filter on app when QX741_FIRST_FRAME is set.
inline void EndAtFirstFrameWhenAsked(QCoreApplication& app)
{
    if (!std::getenv("QX741_FIRST_FRAME")) return;
    static FirstFrameExit filter;
    app.installEventFilter(&filter);
}

}  // namespace varo
