#pragma once
// The whole program for the GUI benchmarks: started on a program folder of its own,
// filled from the files beside the benchmark, every message box answered OK (and
// printed), and waited for until its window is shown.
#include "app/MainFrame.h"
#include "app/VaroApp.h"
#include "common/QtPrompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWindow>
#include <cstdio>

namespace varo {

// False, after a message naming the benchmark, when the program did not start.
inline bool StartBenchApp(const char* name, const QTemporaryDir& folder, CVaroApp& app)
{
    const QDir bin(QCoreApplication::applicationDirPath());
    for (const QString& file :
         bin.entryList({QStringLiteral("setting.ini"), QStringLiteral("*.lang"), QStringLiteral("*.html")},
                       QDir::Files))
        QFile::copy(bin.filePath(file), folder.filePath(file));
    if (!QFile::exists(folder.filePath(QStringLiteral("setting.ini")))) {
        std::fprintf(stderr, "%s: no setting.ini beside %s\n", name, qPrintable(bin.path()));
        return false;
    }
    QtPrompts::s_answerer = [](const QtPrompts::Box& box) {
        std::fprintf(stderr, "box: %s\n", qPrintable(box.text));
        return QMessageBox::Ok;
    };
    if (!app.InitInstance({QStringLiteral("qx741"), QStringLiteral("--folder"), folder.path()})) {
        std::fprintf(stderr, "%s: the program did not start\n", name);
        return false;
    }
    QWindow* window = app.MainFrame()->windowHandle();
    while (!window || !window->isExposed()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        window = app.MainFrame()->windowHandle();
    }
    QCoreApplication::processEvents();
    return true;
}

}  // namespace varo
