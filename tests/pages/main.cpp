// Runs the test classes of the editing pages one after another.
#include <QApplication>
#include <QTest>

int RunGridTests(int argc, char** argv);
int RunChannelPageTests(int argc, char** argv);
int RunFunctionPageTests(int argc, char** argv);
int RunVfoPageTests(int argc, char** argv);
int RunFmPageTests(int argc, char** argv);

int main(int argc, char** argv) {
    // Qt picks its platform plugin when QApplication is constructed, so this must come first; the
    // tests then need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int failed = 0;
    failed += RunGridTests(argc, argv);
    failed += RunChannelPageTests(argc, argv);
    failed += RunFunctionPageTests(argc, argv);
    failed += RunVfoPageTests(argc, argv);
    failed += RunFmPageTests(argc, argv);
    // An exit status keeps only 8 bits, so a raw sum of 256 would read as success.
    return failed ? 1 : 0;
}
