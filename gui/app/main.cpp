// qx741: the radio programming program.
#include "app/MainFrame.h"
#include "common/QtPrompts.h"
#include "app/VaroApp.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace varo;

// A print switch needs no screen: without a display the printout is still made
// (from a terminal, a script or a service), instead of the program failing to start.
static void UseOffscreenForHeadlessPrinting(int argc, char* argv[]) {
    if (std::getenv("QT_QPA_PLATFORM") || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))
        return;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "/p" || a == "/pt" || a == "-p" || a == "-pt") {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            return;
        }
    }
}

int main(int argc, char* argv[]) {
    UseOffscreenForHeadlessPrinting(argc, argv);
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qx741"));
    // For unattended runs (tests): every box is written to stderr and answered OK.
    if (std::getenv("QX741_AUTO_ANSWER")) {
        QtPrompts::s_answerer = [](const QtPrompts::Box& box) {
            std::fprintf(stderr, "%s: %s\n", box.caption.toUtf8().constData(),
                         box.text.toUtf8().constData());
            return QMessageBox::Ok;
        };
    }
    // --screenshot FILE: save a picture of the main window once it is shown, then end
    // (for the documentation).
    QStringList args = QApplication::arguments();
    QString screenshot;
    const int at = args.indexOf(QStringLiteral("--screenshot"));
    if (at > 0 && at + 1 < args.size()) {
        screenshot = args[at + 1];
        args.remove(at, 2);
    }
    CVaroApp app;
    if (!app.InitInstance(args))
        return app.ExitCode();
    if (!screenshot.isEmpty()) {
        QTimer::singleShot(800, [&] {
            const bool ok = app.MainFrame()->grab().save(screenshot);
            if (!ok)
                std::fprintf(stderr, "cannot write %s\n", screenshot.toLocal8Bit().constData());
            QApplication::exit(ok ? 0 : 1);
        });
    }
    return qapp.exec();
}
