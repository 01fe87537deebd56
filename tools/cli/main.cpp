// qx741-cli: reads and writes the radio from scripts, and shows a data file as text.
// Each verb lives in its own file; this one parses the options all verbs share and
// hands the rest to the verb.
#include "Cli.h"

#include "config/Version.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace varo;
using namespace varo::cli;

namespace {

// One row per verb. PrintUsage builds the help from usage, usesPort and help, and main matches
// name and calls run, whose result becomes the exit status apart from the adjustments at the end
// of main.
struct Verb {
    const char* name;
    int (*run)(Invocation&);
    // Besides --port this also gates --trace, through Traces.
    bool usesPort;      // talks to the radio, so --port means something
    const char* usage;  // "VERB ARGS" after the shared options
    // Line breaks only, without leading spaces: PrintUsage adds the indentation after each '\n'.
    const char* help;   // what it does, indented lines
};

// The order here is the order in the help. Names must differ, because the lookup in main runs
// through the whole table and a later row of the same name would win. The usage strings leave out
// --folder, --port and --trace, which PrintUsage puts in front.
const Verb Verbs[] = {
    {"read", RunRead, true, "read [--keep-skipped] FILE.pgm | read --ports LIST DIR",
     "read the radio into a new data file (replaced only after a complete read;\n"
     "--keep-skipped: also after blocks were skipped, stored as 0xFF); with --ports\n"
     "every radio at once into DIR/COM<n>.pgm. Every complete read is also kept in\n"
     "$XDG_DATA_HOME/qx741/backups (the newest 100)"},
    {"write", RunWrite, true, "write FILE.pgm [--verify|--no-verify] [--ports LIST [--each UNITS.csv]]",
     "write a data file to the radio (0x000-0xEFF; the calibration area stays)\n"
     "and read it back to compare, unless verify=0 in setting.ini; --verify or\n"
     "--no-verify decides for this run; --ports LIST (3,4,7-10) writes to\n"
     "every radio at once; --each UNITS.csv gives each port its own values\n"
     "(a Port column and one column per configuration key)"},
    {"station", RunStation, true,
     "station TEMPLATE --ports LIST [--each ROSTER.csv] [--log LOG.csv] [--changed-only] [--count N]",
     "program radio after radio on every port of LIST until Ctrl+C, SIGTERM,\n"
     "N radios or the end of the roster: each radio is backed up, written with\n"
     "TEMPLATE and its row of ROSTER.csv, verified, logged (one CSV line in\n"
     "LOG.csv), and then left alone until it is taken off; --changed-only\n"
     "writes only the blocks that differ from what was read"},
    {"show", RunShow, false, "show FILE.pgm",
     "print what the pages show of a data file (channels, VFOs, FM radio, settings)"},
    {"diff", RunDiff, false, "diff A.pgm B.pgm",
     "print the fields that differ between two data files; exit 0 when equal, 1 when not"},
    {"import", RunImport, false,
     "import LIST.csv|CONFIG.yaml|--stock NAME OUT.pgm [--base BASE.pgm] [--merge] [--from N] [--report "
     "FILE]",
     "a channel list (CSV), a stock list (--stock NAME, see stock) or a\n"
     "configuration (YAML) into a new data file, starting from a new document\n"
     "or BASE; without --merge every channel the input does not name is\n"
     "emptied; --from N stores a list's rows in list order into channels N,\n"
     "N+1, ... whatever their Location; the report goes to stderr (the first\n"
     "1000 rows of each reason); --report FILE writes it whole to FILE"},
    {"export", RunExport, false, "export FILE.pgm OUT.csv|OUT.yaml [--yaml]",
     "the channels in use as a channel list, or (OUT.yaml, OUT.yml) the whole\n"
     "configuration; OUT - is standard output (a list, or with --yaml the\n"
     "configuration)"},
    {"set-service-code", RunSetServiceCode, false, "set-service-code [NEWCODE]",
     "store a new service code in setting.ini (without NEWCODE:\n"
     "the first line of standard input)"},
    {"stock", RunStock, false, "stock",
     "list the stock channel lists shipped with the program (PMR446, FRS, MURS,\n"
     "NOAA weather, marine VHF, amateur calling): the name import --stock\n"
     "takes, and what each is; weather and marine are stored with transmit off"},
    {"ports", RunPorts, false, "ports",
     "list the port numbers mapped in setting.ini and the serial devices\n"
     "present (USB maker, product and IDs), and whether each can be opened"},
    {"doctor", RunDoctor, true, "doctor [DEVICE]",
     "check the connection: every serial device (or DEVICE, or --port N) with\n"
     "its USB maker, IDs and driver, whether you may open it and why not, who\n"
     "holds it, programs that take such ports, then whether a radio answers;\n"
     "each problem with its remedy. Exit 0 when a radio answered, else the\n"
     "first found of 130 interrupted, 2 short identification, 75 busy, 1 no\n"
     "answer, 77 permission denied, 74 not a serial device, 69 no device"},
};

// Printed as it stands, so unlike Verb::help it carries its own indentation. The exit statuses are
// plain text here: a changed constant has to be changed in this list too.
const char OptionsHelp[] =
    "  --folder DIR  folder with setting.ini and the language files (default: the\n"
    "                folder of this program when setting.ini is there, else, for\n"
    "                an installed program, ~/.config/qx741 or $XDG_CONFIG_HOME/qx741,\n"
    "                set up from the shipped files on first use)\n"
    "  --port N      use port N for this run instead of \"com\" in setting.ini;\n"
    "                port numbers map to devices through section [ports] of setting.ini\n"
    "                (3=/dev/ttyACM0), unmapped N is /dev/ttyUSB<N-1>; a device path\n"
    "                (--port /dev/ttyUSB0) is used as it is, without any mapping\n"
    "  --trace FILE  append every frame sent and received to FILE (milliseconds,\n"
    "                port, > sent or < received, bytes in hex)\n"
    "\n"
    "\n"
    "Wherever a data file is read (write, show, diff, import --base), a configuration\n"
    "file (FILE.yaml, FILE.yml) may stand instead: a new document with it applied.\n"
    "\n"
    "exit status: 0 success; 1 no connection; 2 wrong identification; 5 read failed;\n"
    "7 write failed; 64 usage; 65 not a data file or not a channel list, rows of\n"
    "a list left out, or a configuration with errors (FILE:LINE:COLUMN on stderr);\n"
    "66 cannot read input; 73 cannot write output (also standard output); 78 no\n"
    "setting.ini; 130 interrupted; doctor also 69, 74, 75, 77 (see above)\n";

// The verbs whose frames --trace records: doctor's probe is a handshake only.
bool Traces(const Verb& v)
{
    // Both the usage lines and the check in main ask this, so what the help offers and what is
    // accepted stay the same. The function is compared, not the name, so renaming the verb does
    // not matter.
    return v.usesPort && v.run != RunDoctor;
}

// Goes to stdout when help was asked for and to stderr after a usage error, so that an error never
// mixes help into a verb's output.
void PrintUsage(FILE* to)
{
    // Only the first line shows this word; the later ones print an empty string padded by %-6s to
    // the same six columns, which keeps the commands aligned.
    const char* lead = "usage:";
    for (const Verb& v : Verbs) {
        std::fprintf(to, "%-6s qx741-cli [--folder DIR]%s %s\n", lead,
                     !v.usesPort ? ""
                     : Traces(v) ? " [--port N] [--trace FILE]"
                                 : " [--port N]",
                     v.usage);
        lead = "";
    }
    std::fprintf(to, "       qx741-cli --help | --version\n\n");
    for (const Verb& v : Verbs) {
        std::string help = v.help;
        std::string indented;
        // Ten spaces after each line break match the column where the first line of help starts:
        // two spaces, seven for the name, one between.
        for (char c : help)
            indented += c == '\n' ? std::string("\n          ") : std::string(1, c);
        // "station" has exactly 7 characters and still fits beside its help; "set-service-code"
        // does not, so its help starts on the next line, in the same column.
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
        // Acts as soon as the scan reaches it, so "read --help" prints the help and runs nothing,
        // while an error further left is reported first.
        if (s == "--help" || s == "-h") {
            PrintUsage(stdout);
            return StandardOutputWritten() ? 0 : ExitCantCreate;
        }
        if (s == "--version") {
            std::printf("qx741-cli %s\n", ProgramVersion());
            return StandardOutputWritten() ? 0 : ExitCantCreate;
        }
        if (s == "--folder" || s == "--port" || s == "--trace") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "qx741-cli: %s needs a value\n", s.c_str());
                PrintUsage(stderr);
                return ExitUsage;
            }
            // Taking the value here also steps over it, so it cannot be mistaken for the verb. It
            // is taken whatever it looks like, even with a leading dash.
            std::string v = argv[++i];
            if (s == "--folder") {
                inv.folder = v;
            } else if (s == "--trace") {
                inv.trace = v;
            } else if (v.find('/') != std::string::npos) {
                // A slash anywhere makes it a path. "ttyUSB0" without one is parsed as a number
                // below and refused.
                inv.device = v;  // a device path, as Linux users name a port
                portGiven = true;
            } else {
                char* end = nullptr;
                long n = std::strtol(v.c_str(), &end, 10);
                // *end catches trailing characters, as in "3x". A number too large for long comes
                // back from strtol as its limit and fails the range check.
                if (v.empty() || *end || n < 1 || n > 255) {
                    std::fprintf(stderr,
                                 "qx741-cli: --port wants a number 1-255 or a device path "
                                 "such as /dev/ttyUSB0, not \"%s\"\n",
                                 v.c_str());
                    return ExitUsage;
                }
                inv.port = int(n);
                // Only noted here: the verb may come later on the line, so whether it takes a port
                // is checked after the loop.
                portGiven = true;
            }
        } else if (inv.verb.empty() && !(s.size() > 1 && s[0] == '-')) {
            // A lone "-" counts as a word, not an option. An unknown option before the verb does
            // not become the verb but goes to inv.args, so "--verify write a.pgm" works like
            // "write a.pgm --verify".
            inv.verb = s;
        } else {
            inv.args.push_back(s);  // the verb's operand or option
        }
    }
    const Verb* verb = nullptr;
    for (const Verb& v : Verbs)
        if (inv.verb == v.name) verb = &v;
    if (!verb) {
        // With no verb given, a leftover first argument that starts with a dash is most likely a
        // mistyped option, so it is named instead of asking for a verb.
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
    // Refused rather than ignored, so nobody waits for a trace file that this verb would not fill.
    // That includes doctor, although it takes --port.
    if (!inv.trace.empty() && !Traces(*verb)) {
        std::fprintf(stderr, "qx741-cli: --trace has no meaning for %s\n", verb->name);
        return ExitUsage;
    }

    inv.program = argv[0];
    // From here the verb takes its own options out of inv.args and checks the operands that
    // remain, as RunWrite does.
    int rc = verb->run(inv);
    // The verb has already printed what was wrong; the usage text follows it on stderr.
    if (rc == ExitUsage) PrintUsage(stderr);
    // What the verb printed is its result: output lost is a failure, unless the verb
    // failed already (its status says more). diff's 1 is a result, not a failure.
    const bool succeeded = rc == 0 || (rc == 1 && inv.verb == "diff");
    // The output check comes first in the condition, so it runs whatever the status. With output
    // lost, a 0, or diff's 1, turns into ExitCantCreate, while a failed read keeps its 5.
    if (!StandardOutputWritten() && succeeded) rc = ExitCantCreate;
    return rc;
}
