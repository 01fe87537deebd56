#include "app/CommandLine.h"

namespace varo {

namespace {

// A word that stands for a switch: "-x" or "--x". "/p" and "/pt" are switches by
// their exact spelling only, since every other word beginning with '/' is a path.
bool LooksLikeSwitch(const std::string& a)
{
    return a.size() > 1 && a[0] == '-';
}

// Qt's own options (QGuiApplication, QApplication): 1 when one value follows, 0
// when none, -1 when a is not one of them. Qt takes them out of the argument list
// itself; they are known here so that they are not mistaken for ours.
int QtOptionValues(const std::string& a)
{
    static const char* const withValue[] = {
        "-platform",     "-platformpluginpath", "-platformtheme", "-plugin",     "-qwindowgeometry",
        "-qwindowicon",  "-qwindowtitle",       "-style",         "-stylesheet", "-session",
        "-display",      "-geometry",           "-title",         "-name",       "-visual",
        "-qmljsdebugger"};
    static const char* const plain[] = {"-reverse", "-widgetcount", "-nograb",
                                        "-dograb",  "-sync",        "-testability"};
    for (const char* o : withValue)
        if (a == o || (a.size() > 1 && a[1] == '-' && a.substr(1) == o)) return 1;
    for (const char* o : plain)
        if (a == o) return 0;
    return -1;
}

}  // namespace

ProgramOptions ParseProgramOptions(const std::vector<std::string>& args)
{
    ProgramOptions o;
    auto fail = [&o](std::string why) {
        o.action = ProgramOptions::Action::Error;
        o.error = std::move(why);
        return o;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const std::size_t left = args.size() - i - 1;
        if (a == "--help" || a == "-h") {
            o.action = ProgramOptions::Action::Help;
            return o;
        }
        if (a == "--version") {
            o.action = ProgramOptions::Action::Version;
            return o;
        }
        if (a == "--folder" || a == "--screenshot") {
            if (left < 1) return fail(a + " needs a value");
            (a == "--folder" ? o.folder : o.screenshot) = args[++i];
        } else if (a == "/p" || a == "-p" || a == "/pt" || a == "-pt") {
            const bool withPrinter = a.back() == 't';
            if (left < (withPrinter ? 2u : 1u))
                return fail(a + (withPrinter ? " needs a file and a printer" : " needs a file"));
            if (o.action == ProgramOptions::Action::Print || !o.file.empty())
                return fail("only one data file can be given");
            o.action = ProgramOptions::Action::Print;
            o.file = args[++i];
            if (withPrinter) o.printer = args[++i];
        } else if (a == "--") {
            // Everything after is a file name, even when it begins with '-'.
            if (left > 1 || (left == 1 && !o.file.empty())) return fail("only one data file can be given");
            if (left == 1) o.file = args[++i];
        } else if (int values = QtOptionValues(a); values >= 0) {
            i += std::size_t(values);
        } else if (LooksLikeSwitch(a)) {
            return fail("unknown option " + a);
        } else if (!o.file.empty()) {
            return fail("only one data file can be given (" + o.file + ", " + a + ")");
        } else {
            o.file = a;
        }
    }
    return o;
}

std::string ProgramUsage()
{
    return "usage: qx741 [--folder DIR] [FILE.pgm]        open a data file at start\n"
           "       qx741 [--folder DIR] /p FILE.pgm       print it on the default printer\n"
           "       qx741 [--folder DIR] /pt FILE.pgm PRINTER\n"
           "                       print it on PRINTER; a name ending in .pdf writes a PDF\n"
           "       qx741 --help | --version\n"
           "\n"
           "  --folder DIR  folder with setting.ini and the language files (default: the\n"
           "                folder of this program when setting.ini is there, else, for\n"
           "                an installed program, ~/.config/qx741 or $XDG_CONFIG_HOME/qx741,\n"
           "                set up from the shipped files on first start)\n"
           "  -p, -pt       the same as /p and /pt\n";
}

}  // namespace varo
