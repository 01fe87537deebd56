#pragma once
// The program's command line, read before anything needs a display, so --help,
// --version and a mistyped switch answer from a terminal without one.
#include <string>
#include <vector>

namespace varo {

struct ProgramOptions {
    enum class Action { Run, Print, Help, Version, Error };
    Action action = Action::Run;
    std::string folder;      // --folder DIR, "" when not given
    std::string file;        // the data file to open or print
    std::string printer;     // /pt: the printer (or a .pdf file), "" = the default one
    std::string screenshot;  // --screenshot FILE
    std::string error;       // Action::Error: what was wrong
};

// args without the program name, as given.
ProgramOptions ParseProgramOptions(const std::vector<std::string>& args);

// The usage text (--help, and after an error).
std::string ProgramUsage();

// Exit status for a bad command line (BSD sysexits' EX_USAGE, as qx741-cli uses).
constexpr int ExitUsageError = 64;

}  // namespace varo
