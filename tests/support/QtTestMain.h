#pragma once
// main() of a Qt Test program: the offscreen platform unless one is named, and
// user settings of its own (the recent-file list lives there), so test processes
// running in parallel never see each other's files.
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#define VARO_TEST_MAIN(TestClass)                                                                            \
    int main(int argc, char* argv[])                                                                         \
    {                                                                                                        \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");         \
        QTemporaryDir config;                                                                                \
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());                                             \
        QApplication app(argc, argv);                                                                        \
        TestClass test;                                                                                      \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
