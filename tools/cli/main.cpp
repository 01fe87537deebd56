// qx741-cli: reads and writes the radio from scripts, and shows a data file as text.
// Each verb lives in its own file; this one parses the options all verbs share and
// hands the rest to the verb.
#include "Cli.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace varo;
using namespace varo::cli;

namespace {

struct Verb {
    const char* name;
    int (*run)(Invocation&);
    bool usesPort;     // talks to the radio, so --port means something
    const char* usage; // "VERB ARGS" after the shared options
    const char* help;  // what it does, indented lines
};

const Verb Verbs[] = {
    {"read", RunRead, true, "read [--keep-skipped] FILE.pgm",
     "read the radio into a new data file (replaced only after a complete read;\n"
     "--keep-skipped: also after blocks were skipped, stored as 0xFF)"},
    {"write", RunWrite, true, "write FILE.pgm",
     "write a data file to the radio (0x000-0xEFF; the calibration area stays)"},
    {"show", RunShow, false, "show FILE.pgm",
     "print what the pages show of a data file (channels, VFOs, FM radio, settings)"},
    {"import", RunImport, false, "import LIST.csv OUT.pgm [--base BASE.pgm] [--merge]",
     "a channel list (CSV) into a new data file, starting from a new\n"
     "document or BASE; without --merge every channel the list does not\n"
     "name is emptied; the report of rows left out goes to stderr"},
    {"export", RunExport, false, "export FILE.pgm OUT.csv",
     "the channels in use as a channel list (OUT - is standard output)"},
    {"set-service-code", RunSetServiceCode, false, "set-service-code [NEWCODE]",
     "store a new service code in setting.ini (without NEWCODE:\n"
     "the first line of standard input)"},
};

const char OptionsHelp[] =
    "  --folder DIR  program folder with setting.ini and the language files\n"
    "                (default: the folder of this program)\n"
    "  --port N      use port N for this run instead of \"com\" in setting.ini;\n"
    "                port numbers map to devices through section [ports] of setting.ini\n"
    "                (3=/dev/ttyACM0), unmapped N is /dev/ttyUSB<N-1>\n"
    "\n"
    "exit status: 0 success; 1 no connection; 2 wrong identification; 5 read failed;\n"
    "7 write failed; 64 usage; 65 not a data file or not a channel list, or rows of\n"
    "a list left out; 66 cannot read input; 73 cannot write output; 78 no setting.ini;\n"
    "130 interrupted\n";

void PrintUsage(FILE* to)
{
    const char* lead = "usage:";
    for (const Verb& v : Verbs) {
        std::fprintf(to, "%-6s qx741-cli [--folder DIR]%s %s\n", lead,
                     v.usesPort ? " [--port N]" : "", v.usage);
        lead = "";
    }
    std::fprintf(to, "       qx741-cli --help\n\n");
    for (const Verb& v : Verbs) {
        std::string help = v.help;
        std::string indented;
        for (char c : help)
            indented += c == '\n' ? std::string("\n          ") : std::string(1, c);
        if (std::strlen(v.name) > 7)
            std::fprintf(to, "  %s\n          %s\n", v.name, indented.c_str());
        else
            std::fprintf(to, "  %-7s %s\n", v.name, indented.c_str());
    }
    std::fputs("\n", to);
    std::fputs(OptionsHelp, to);
}

}  // namespace

int main(int argc, char** argv)
{
    Invocation inv;
    bool portGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string s = argv[i];
        if (s == "--help" || s == "-h") {
            PrintUsage(stdout);
            return 0;
        }
        if (s == "--folder" || s == "--port") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "qx741-cli: %s needs a value\n", s.c_str());
                PrintUsage(stderr);
                return ExitUsage;
            }
            std::string v = argv[++i];
            if (s == "--folder") {
                inv.folder = v;
            } else {
                char* end = nullptr;
                long n = std::strtol(v.c_str(), &end, 10);
                if (v.empty() || *end || n < 1 || n > 255) {
                    std::fprintf(stderr, "qx741-cli: --port wants a number 1-255, not \"%s\"\n",
                                 v.c_str());
                    return ExitUsage;
                }
                inv.port = int(n);
                portGiven = true;
            }
        } else if (inv.verb.empty() && !(s.size() > 1 && s[0] == '-')) {
            inv.verb = s;
        } else {
            inv.args.push_back(s);  // the verb's operand or option
        }
    }
    const Verb* verb = nullptr;
    for (const Verb& v : Verbs)
        if (inv.verb == v.name)
            verb = &v;
    if (!verb) {
        if (!inv.args.empty() && inv.args[0].size() > 1 && inv.args[0][0] == '-')
            std::fprintf(stderr, "qx741-cli: unknown option %s\n", inv.args[0].c_str());
        else
            std::fprintf(stderr, "qx741-cli: %s\n",
                         inv.verb.empty() ? "which verb?" : ("unknown verb " + inv.verb).c_str());
        PrintUsage(stderr);
        return ExitUsage;
    }
    if (portGiven && !verb->usesPort) {
        std::fprintf(stderr, "qx741-cli: --port has no meaning for %s\n", verb->name);
        return ExitUsage;
    }

    inv.program = argv[0];
    int rc = verb->run(inv);
    if (rc == ExitUsage)
        PrintUsage(stderr);
    return rc;
}
