// qx741: the radio programming program.
#include "app/CommandLine.h"
#include "app/MainFrame.h"
#include "app/VaroApp.h"
#include "common/FirstFrame.h"
#include "common/QtPrompts.h"
#include "config/Version.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace varo;

// A print switch needs no screen: without a display the printout is still made
// (from a terminal, a script or a service), instead of the program failing to start.
static void UseOffscreenForHeadlessPrinting(int argc, char* argv[])
{
    if (std::getenv("QT_QPA_PLATFORM") || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "/p" || a == "/pt" || a == "-p" || a == "-pt") {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            return;
        }
    }
}

int main(int argc, char* argv[])
{
    // The command line is read before Qt starts: --help, --version and a wrong
    // switch need no display.
    const ProgramOptions options = ParseProgramOptions(std::vector<std::string>(argv + 1, argv + argc));
    switch (options.action) {
    case ProgramOptions::Action::Help: std::fputs(ProgramUsage().c_str(), stdout); return 0;
    case ProgramOptions::Action::Version: std::printf("qx741 %s\n", ProgramVersion()); return 0;
    case ProgramOptions::Action::Error:
        std::fprintf(stderr, "qx741: %s\n%s", options.error.c_str(), ProgramUsage().c_str());
        return ExitUsageError;
    case ProgramOptions::Action::Run:
    case ProgramOptions::Action::Print: break;
    }
    UseOffscreenForHeadlessPrinting(argc, argv);
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qx741"));
    EndAtFirstFrameWhenAsked(qapp);
    // For unattended runs (tests): every box is written to stderr and answered OK.
    if (std::getenv("QX741_AUTO_ANSWER")) {
        QtPrompts::s_answerer = [](const QtPrompts::Box& box) {
            std::fprintf(stderr, "%s: %s\n", box.caption.toUtf8().constData(), box.text.toUtf8().constData());
            return QMessageBox::Ok;
        };
    }
    // --screenshot FILE: save a picture of the main window once it is shown, then end
    // (for the documentation).
    const QString screenshot = QString::fromLocal8Bit(options.screenshot.c_str());
    CVaroApp app;
    if (!app.InitInstance(QApplication::arguments())) return app.ExitCode();
    if (!screenshot.isEmpty()) {
        QTimer::singleShot(800, [&] {
            const bool ok = app.MainFrame()->grab().save(screenshot);
            if (!ok) std::fprintf(stderr, "cannot write %s\n", screenshot.toLocal8Bit().constData());
            QApplication::exit(ok ? 0 : 1);
        });
    }
    return qapp.exec();
}
