// qx741: the radio programming program.
#include "shell/MainFrame.h"
#include "shell/QtPrompts.h"
#include "shell/VaroApp.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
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
