#include "config/Lang.h"
#include "config/Profile.h"
#include "document/DataFile.h"
#include "document/VaroDoc.h"
#include "image/Codecs.h"
#include "image/SettingFields.h"
#include "link/SerialPort.h"
#include "support/CliFixture.h"
#include "support/FileSizeLimit.h"
#include "support/FileWatch.h"
#include "support/ScriptedPrompts.h"
#include "support/SimHelper.h"
#include "support/TestSettings.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace varo;

namespace {

// The tool's fixture with one radio on port 3 when started.
struct CliBench : CliFixture {
    void Start(const std::vector<std::string>& args = {}, int com = FirstPort,
               const std::map<int, std::string>& extraPorts = {})
    {
        StartRadio(args, com, extraPorts);
    }
    RadioSim& Sim() { return Radio(0); }
    // Saves a new document (the defaults of this folder's settings) as path.
    void SaveNewDocument(CVaroDoc& doc, const std::string& path)
    {
        g_settingsPath = SettingsPath();
        NewDocument(doc);
        ScriptedPrompts prompts;
        ASSERT_TRUE(doc.SaveFile(path, prompts));
    }
};

// Each row is a full command line that has to be turned down, or answered in the case of --help,
// without a radio. RunCli is called directly because CliBench::Run would add its own --folder and
// spoil the rows that test that option.
TEST(Cli, UsageErrors)
{
    TempFolder scratch;
    struct Case {
        std::vector<std::string> args;
        // Expected exit status. The values from 64 up follow sysexits.h: 64 is a usage error, 78 a
        // configuration error; later tests use 65 for bad data, 66 for unusable input and 73 for
        // output that cannot be created.
        int status;
    } cases[] = {
        {{"--help"}, 0},
        {{}, 64},
        {{"read"}, 64},
        {{"erase", "x.pgm"}, 64},
        {{"--port", "0", "read", "x.pgm"}, 64},
        {{"--port", "abc", "read", "x.pgm"}, 64},
        {{"--folder"}, 64},
        {{"--bogus", "read", "x.pgm"}, 64},
        {{"set-service-code", "a", "b"}, 64},
        {{"--folder", scratch.Path(), "read", "x.pgm"}, 78},  // no setting.ini there
    };
    for (const Case& c : cases) {
        CliResult r = RunCli(c.args, scratch);
        // The arguments joined for the failure message, since the loop otherwise would not tell
        // which row failed.
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        EXPECT_EQ(r.status, c.status) << joined << "\n" << r.err;
        // Every failure must carry the tool's name on stderr; for --help only the status is
        // checked.
        if (c.status != 0) {
            EXPECT_NE(r.err.find("qx741-cli:"), std::string::npos) << joined;
        }
    }
}

TEST(Cli, SetServiceCodeSaysWhichStepFailedInItsStatus)
{
    CliBench b;
    const std::vector<uint8_t> before = ReadBytes(b.SettingsPath());
    CliResult empty = b.Run({"set-service-code", ""});
    EXPECT_EQ(empty.status, 64) << empty.err;
    EXPECT_NE(empty.err.find("must not be empty"), std::string::npos) << empty.err;
    CliResult full;
    {
        FileSizeLimit limit(100);  // setting.ini is rewritten whole: it cannot be
        full = b.Run({"set-service-code", "Abc-123"});
    }
    EXPECT_EQ(full.status, 73) << full.err;
    EXPECT_NE(full.err.find(b.SettingsPath()), std::string::npos) << full.err;
    EXPECT_EQ(ReadBytes(b.SettingsPath()), before);
    CliResult ok = b.Run({"set-service-code", "Abc-123"});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_NE(ReadBytes(b.SettingsPath()), before);
}

TEST(Cli, UnreadableOrForeignInput)
{
    CliBench b;
    EXPECT_EQ(b.Run({"show", b.folder.File("missing.pgm")}).status, 66);
    WriteBytes(b.folder.File("junk.pgm"), std::vector<uint8_t>(4144, 'x'));
    CliResult r = b.Run({"write", b.folder.File("junk.pgm")});
    EXPECT_EQ(r.status, 65);
    EXPECT_NE(r.err.find("not a data file"), std::string::npos);
    EXPECT_EQ(b.Run({"read", b.folder.File("no/such/dir/out.pgm")}).status, 73);
}

// show and write refuse a FIFO, a terminal or a folder at once (killed after 3 s
// when they wait on it, which fails the case instead of hanging the test).
TEST(Cli, InputThatIsNotARegularFileIsRefusedAtOnce)
{
    CliBench b;
    const std::string fifo = b.folder.File("pipe.pgm");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = b.folder.File("dir.pgm");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    grantpt(master);
    unlockpt(master);
    const std::string tty = ptsname(master);
    for (const char* verb : {"show", "write"}) {
        for (const std::string& path : {fifo, tty, folder}) {
            SCOPED_TRACE(std::string(verb) + " " + path);
            pid_t pid = StartCli({"--folder", b.folder.Path(), verb, path}, b.folder);
            int status = 0;
            // Nothing ever writes to the FIFO or the terminal: a tool that waited on
            // the file would still run at the bound.
            const bool ended = WaitForExit(pid, &status, 30000);
            if (!ended) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
            }
            ASSERT_TRUE(ended) << "the tool waited on the file";
            EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 66);
            std::string err = ReadText(b.folder.File("cli.err"));
            EXPECT_NE(err.find(path + ": "), std::string::npos) << err;
        }
    }
    close(master);
}

// Fault fixed: show, diff, ports and --help exited 0 (diff 1) when their output was
// lost. Output that cannot be written is said once on stderr and is exit 73, as
// export - did already; a write to the radio done stays done.
TEST(Cli, StandardOutputThatCannotBeWrittenIsExit73)
{
    CliBench b;
    b.Start();
    CVaroDoc doc;
    const std::string a = b.folder.File("a.pgm"), other = b.folder.File("b.pgm");
    b.SaveNewDocument(doc, a);
    std::vector<uint8_t> changed = ReadBytes(a);
    changed[FileHeaderSize + 0xD00] ^= 1;  // the squelch level
    WriteBytes(other, changed);
    const std::string full = "qx741-cli: standard output: No space left on device\n";
    const struct Case {
        std::vector<std::string> args;
        int status;       // when standard output takes everything
        std::string err;  // what /dev/full adds to stderr
    } cases[] = {
        {{"--help"}, 0, full},
        {{"--version"}, 0, full},
        {{"show", a}, 0, full},
        {{"diff", a, a}, 0, ""},  // prints nothing: nothing is lost
        {{"diff", a, other}, 1, full},
        {{"ports"}, 0, full},
        {{"export", a, "-"}, 0, full},
        {{"export", a, "-", "--yaml"}, 0, full},
        {{"--port", "3", "write", a}, 0, full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        std::vector<std::string> args = c.args;
        if (args[0] != "--help" && args[0] != "--version")
            args.insert(args.begin(), {"--folder", b.folder.Path()});
        const CliResult kept = RunCli(args, b.folder);
        EXPECT_EQ(kept.status, c.status) << kept.err;
        EXPECT_FALSE(kept.out.empty() && !c.err.empty());
        CliOptions options;
        options.output = "/dev/full";
        const CliResult lost = RunCli(args, b.folder, options);
        EXPECT_EQ(lost.status, c.err.empty() ? c.status : 73);
        EXPECT_EQ(lost.err, kept.err + c.err);
    }
}

TEST(Cli, ReadSavesTheRadioWithTheStandardHeader)
{
    CliBench b;
    b.Start();
    std::string out = b.folder.File("out.pgm");
    CliResult r = b.Run({"read", out});
    ASSERT_EQ(r.status, 0) << r.err;
    auto file = ReadBytes(out);
    ASSERT_EQ(file.size(), size_t(DataFileSize));
    EXPECT_EQ(std::memcmp(file.data(), DataFileStandardHeader, StandardHeaderSize), 0);
    // The radio's memory follows the header unchanged, so address n of the radio is byte
    // FileHeaderSize + n of the file.
    EXPECT_TRUE(std::equal(b.radio.begin(), b.radio.end(), file.begin() + FileHeaderSize));
}

// One way for a read to fail: simArgs make the simulator misbehave, status and key say how the
// tool must report it. Several failures share status 5, and only the text behind key tells them
// apart.
struct FailedReadCase {
    const char* name;
    std::vector<std::string> simArgs;
    int status;
    const char* key;
    bool existing;  // an older file of that name exists
};
// GoogleTest finds this by its name and argument type and uses it to print the parameter, which
// would otherwise appear as raw bytes.
void PrintTo(const FailedReadCase& c, std::ostream* os)
{
    *os << c.name;
}

// Holds no state of its own; TEST_P needs a fixture class to carry the parameter.
class CliFailedRead : public ::testing::TestWithParam<FailedReadCase> {};

TEST_P(CliFailedRead, LeavesNoFileOrTheOldOne)
{
    const FailedReadCase& c = GetParam();
    CliBench b;
    b.Start(c.simArgs);
    std::string out = b.folder.File("out.pgm");
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    if (c.existing) WriteBytes(out, old);
    CliResult r = b.Run({"read", out});
    EXPECT_EQ(r.status, c.status);
    std::string text = b.Text(c.key);
    EXPECT_NE(r.err.find(text), std::string::npos) << r.err;
    // The terminal gets the tool's own line, not the dialog's wording.
    EXPECT_EQ(r.err.find(b.Text("IDS_PROMPT_READFAIL")), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(b.Text("IDS_ERROR_TYPE")), std::string::npos) << r.err;
    if (c.status == 5 && std::string(c.key) == "IDS_CLI_SKIPPED") {
        EXPECT_NE(r.err.find("0x340"), std::string::npos) << r.err;
    }
    if (c.existing) {
        EXPECT_EQ(ReadBytes(out), old);
    } else {
        EXPECT_NE(access(out.c_str(), F_OK), 0);
    }
}

// The rows follow the course of a read: no answer (1), an identification that is too short (2),
// then trouble among the blocks (5). The lambda turns name into the test's suffix, so names must
// be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, CliFailedRead,
    ::testing::Values(
        FailedReadCase{"Silent", {"--silent"}, 1, "IDS_CLI_NOCONNECTION", false},
        FailedReadCase{"SilentExisting", {"--silent"}, 1, "IDS_CLI_NOCONNECTION", true},
        FailedReadCase{"ShortIdent", {"--short-ident", "4"}, 2, "IDS_CLI_SHORTIDENT", false},
        FailedReadCase{"Incomplete", {"--incomplete-at", "0x500"}, 5, "IDS_CLI_READFAIL", false},
        FailedReadCase{"IncompleteExisting", {"--incomplete-at", "0x500"}, 5, "IDS_CLI_READFAIL", true},
        FailedReadCase{"Hangup", {"--hangup-after-blocks", "30"}, 5, "IDS_CLI_READFAIL", true},
        FailedReadCase{"Skipped", {"--bad-header-at", "0x340"}, 5, "IDS_CLI_SKIPPED", false},
        FailedReadCase{"SkippedExisting", {"--bad-type-at", "0x340"}, 5, "IDS_CLI_SKIPPED", true}),
    [](const ::testing::TestParamInfo<FailedReadCase>& info) { return std::string(info.param.name); });

// The same fault as the Skipped row above, but with --keep-skipped the read counts as a success
// and the file is written with a gap.
TEST(Cli, KeepSkippedWritesTheFileWithErasedBlocks)
{
    CliBench b;
    b.Start({"--bad-header-at", "0x340"});
    std::string out = b.folder.File("out.pgm");
    CliResult r = b.Run({"read", "--keep-skipped", out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(b.Text("IDS_CLI_KEPT") + " 0x340"), std::string::npos) << r.err;
    auto file = ReadBytes(out);
    ASSERT_EQ(file.size(), size_t(DataFileSize));
    // Past the header, so that the offsets below are radio addresses.
    const uint8_t* image = file.data() + FileHeaderSize;
    // The block at 0x340 is 16 bytes long, 0x340 to 0x34F, and is filled with 0xFF. The two checks
    // after it compare the rest with the radio from 0x350 on and up to 0x33F, so nothing may be
    // shifted by the gap.
    EXPECT_TRUE(std::all_of(image + 0x340, image + 0x350, [](uint8_t v) { return v == 0xFF; }));
    EXPECT_TRUE(std::equal(b.radio.begin() + 0x350, b.radio.end(), image + 0x350));
    EXPECT_TRUE(std::equal(b.radio.begin(), b.radio.begin() + 0x340, image));
}

// A file cut short is no data file: every verb that reads one exits 65 naming its
// size, and a write sends nothing (before, the radio was left erased and a verified
// write said "written and verified").
TEST(Cli, ShortFileIsNoDataFile)
{
    CliBench b;
    b.Start();
    CVaroDoc doc;
    const std::string whole = b.folder.File("whole.pgm");
    ASSERT_NO_FATAL_FAILURE(b.SaveNewDocument(doc, whole));
    const std::vector<uint8_t> bytes = ReadBytes(whole);
    struct Case {
        const char* name;
        std::size_t size;
    } sizes[] = {{"signature only", 30}, {"header only", 48}, {"one byte short", 4143}};
    for (const auto& size : sizes) {
        const std::string cut = b.folder.File(std::string("cut-") + std::to_string(size.size) + ".pgm");
        WriteBytes(cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(size.size)));
        const std::string said =
            cut + ": not a data file: it has " + std::to_string(size.size) + " bytes, a data file has 4144";
        const std::vector<std::vector<std::string>> verbs = {{"write", cut, "--verify"},
                                                             {"write", cut},
                                                             {"show", cut},
                                                             {"diff", whole, cut},
                                                             {"diff", cut, whole}};
        for (const auto& args : verbs) {
            SCOPED_TRACE(std::string(size.name) + ": " + args[0] + " " + args.back());
            CliResult r = b.Run(args);
            EXPECT_EQ(r.status, 65) << r.err;
            EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
            EXPECT_EQ(r.out.find("written"), std::string::npos) << r.out;
        }
    }
    b.Sim().Stop();
    EXPECT_EQ(ReadBytes(b.Saved(0)), b.radio) << "nothing was written";
}

TEST(Cli, WriteFailureIsTheToolsOwnLine)
{
    CliBench b;
    // The simulator refuses the write at 0x100, so the failure comes after the connection is made,
    // and has its own status, 7.
    b.Start({"--nak-write-at", "0x100"});
    CVaroDoc doc;
    std::string file = b.folder.File("in.pgm");
    ASSERT_NO_FATAL_FAILURE(b.SaveNewDocument(doc, file));
    CliResult r = b.Run({"write", file});
    EXPECT_EQ(r.status, 7);
    EXPECT_NE(r.err.find(b.Text("IDS_CLI_WRITEFAIL")), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("OK"), std::string::npos) << "no dialog wording: " << r.err;
}

TEST(Cli, WriteSendsTheFixedUpFile)
{
    CliBench b;
    b.Start();
    // A data file made by the document: defaults, one channel.
    CVaroDoc doc;
    std::string file = b.folder.File("in.pgm");
    ASSERT_NO_FATAL_FAILURE(b.SaveNewDocument(doc, file));
    doc.FixUpImage();
    std::vector<uint8_t> expected(doc.Image(), doc.Image() + ImageSize);

    CliResult r = b.Run({"write", file});
    ASSERT_EQ(r.status, 0) << r.err;
    b.Sim().Stop();
    auto saved = ReadBytes(b.Saved(0));
    ASSERT_EQ(saved.size(), size_t(ImageSize));
    EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + 0xF00, saved.begin()));
    EXPECT_TRUE(std::equal(b.radio.begin() + 0xF00, b.radio.end(), saved.begin() + 0xF00));
}

TEST(Cli, ProgressOnlyOnATerminal)
{
    CliBench b;
    b.Start();
    CliResult r = b.Run({"read", b.folder.File("quiet.pgm")});
    ASSERT_EQ(r.status, 0) << r.err;
    // Compared with the empty string, so a successful read into a redirected stderr may print
    // nothing there at all.
    EXPECT_EQ(r.err, "") << "no progress lines into a file";

    // With this option the output is looked up in r.shown instead of r.err. RunCli is called
    // directly to pass the option, so --folder has to be given by hand.
    CliOptions terminal;
    terminal.terminal = true;
    r = RunCli({"--folder", b.folder.Path(), "read", b.folder.File("shown.pgm")}, b.folder, terminal);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.shown.find(b.Text("IDS_PROMPT_READ")), std::string::npos) << r.shown;
    EXPECT_NE(r.shown.find("%"), std::string::npos) << r.shown;
}

TEST(Cli, InterruptedReadWritesNothing)
{
    CliBench b;
    b.Start({"--pace-9600", "--log", b.folder.File("sim.log")});
    std::string out = b.folder.File("out.pgm");
    pid_t pid = StartCli({"--folder", b.folder.Path(), "read", out}, b.folder);
    // Well into the blocks: the radio has logged a few block reads of the paced read.
    ASSERT_TRUE(WaitForLines(b.folder.File("sim.log"), [](const std::vector<std::string>& lines) {
        return CountLinesStarting(lines, "52 ") >= 4;
    })) << "the read never began";
    kill(pid, SIGINT);
    CliResult r = FinishCli(pid, b.folder);
    EXPECT_EQ(r.status, 130) << r.err;
    EXPECT_NE(access(out.c_str(), F_OK), 0) << "no file from an interrupted read";
    b.Sim().Stop();
    auto lines = ReadLines(b.folder.File("sim.log"));
    EXPECT_FALSE(lines.empty());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "62"), 0) << "no end byte";
}

// The search finds the radio, setting.ini cannot store the port (a file-size limit
// that binds root too): the read still succeeds, and stderr says so.
TEST(Cli, FoundPortThatCannotBeStoredIsReported)
{
    CliBench b;
    b.Start({}, 2);
    ProfileWriteString("setup", "searchcom", "1", b.SettingsPath());
    ASSERT_GT(ReadBytes(b.SettingsPath()).size(), 5000u);
    std::string out = b.folder.File("out.pgm");
    CliResult r;
    {
        FileSizeLimit limit(5000);  // room for the 4144-byte data file, not for setting.ini
        r = b.Run({"read", out});
    }
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadBytes(out).size(), size_t(DataFileSize));
    EXPECT_EQ(ProfileGetInt("setup", "com", -1, b.SettingsPath()), 2);
    std::string text = b.Text("IDS_WARN_COMNOTSTORED");
    text = text.substr(0, text.find("%1")) + "3";
    EXPECT_NE(r.err.find(text), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(b.SettingsPath() + ": "), std::string::npos) << r.err;
}

TEST(Cli, PortOptionOverridesCom)
{
    CliBench b;
    b.Start({}, 9);  // "com" names a port that does not exist
    std::string out = b.folder.File("out.pgm");
    EXPECT_EQ(b.Run({"read", out}).status, 1);
    CliResult r = b.Run({"--port", "3", "read", out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ProfileGetInt("setup", "com", -1, b.SettingsPath()), 9) << "--port is for this run only";
    r = b.Run({"--port", "4", "read", out});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("port 4"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(b.Text("IDS_CLI_NOCONNECTION")), std::string::npos) << r.err;
    // The system's reason, in the language file's words.
    EXPECT_NE(r.err.find(b.folder.File("none4") + " does not exist"), std::string::npos) << r.err;
}

TEST(Cli, NoConnectionSaysWhyTheChosenPortCannotBeOpened)
{
    CliBench b;
    b.Start({}, 3);
    // Another program holds the radio's port: the read fails and says it is busy.
    SerialPort other;
    ASSERT_TRUE(other.OpenDevice(b.Sim().Device(), 9600));
    CliResult r = b.Run({"read", b.folder.File("out.pgm")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(b.Sim().Device() + " is busy"), std::string::npos) << r.err;
}

// A port that cannot be opened is reported with its reason first: nothing reached a
// radio, so any text about the radio's answer comes after it, for one radio (chosen
// with --port or by "com") and in the several-radios row.
TEST(Cli, PortThatCannotBeOpenedIsReportedWithItsReasonFirst)
{
    CliBench b;
    const std::string plain = b.folder.File("plain-file");
    WriteText(plain, "not a tty");
    b.Start({}, 3, {{5, b.folder.File("none5")}, {6, plain}});
    SerialPort other;  // another program holds the radio's port
    ASSERT_TRUE(other.OpenDevice(b.Sim().Device(), 9600));
    ASSERT_EQ(system(("mkdir " + b.folder.File("dir")).c_str()), 0);
    struct Case {
        int port;
        std::string reason;
    } cases[] = {
        {3, b.Sim().Device() + " is busy"},
        {5, b.folder.File("none5") + " does not exist"},
        {6, plain + " is not a serial device"},
    };
    const std::string noAnswer = b.Text("IDS_CLI_NOCONNECTION");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const std::string n = std::to_string(c.port);
        ProfileWriteString("setup", "com", n, b.SettingsPath());
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--port", n, "read", b.folder.File("out.pgm")},
              std::vector<std::string>{"read", b.folder.File("out.pgm")}}) {
            CliResult r = b.Run(args);
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err.rfind("qx741-cli: " + c.reason, 0), 0u) << r.err;
            const size_t answer = r.err.find(noAnswer);
            EXPECT_TRUE(answer == std::string::npos || answer > r.err.find(c.reason)) << r.err;
        }
        CliResult fleet = b.Run({"read", "--ports", n, b.folder.File("dir")});
        EXPECT_EQ(fleet.status, 1);
        EXPECT_EQ(fleet.out.rfind("COM" + n + " " +
                                      (c.port == 3   ? b.Sim().Device()
                                       : c.port == 5 ? b.folder.File("none5")
                                                     : plain) +
                                      ": " + c.reason,
                                  0),
                  0u)
            << fleet.out;
    }
    EXPECT_NE(access(b.folder.File("out.pgm").c_str(), F_OK), 0);
}

TEST(Cli, VersionAndPorts)
{
    TempFolder scratch;
    CliResult v = RunCli({"--version"}, scratch);
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out.rfind("qx741-cli ", 0), 0u) << v.out;
    EXPECT_NE(v.out.find_first_of("0123456789"), std::string::npos) << v.out;

    CliBench b;
    b.Start({}, 3);
    CliResult r = b.Run({"ports"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Every mapped number with its device and whether it can be opened.
    EXPECT_NE(r.out.find("COM3   " + b.Sim().Device() +
                         " (setting.ini line 9)  (chosen)\n         present, can be opened"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("COM4   " + b.folder.File("none4") + " (setting.ini line 10)\n         " +
                         b.folder.File("none4") + " does not exist"),
              std::string::npos)
        << r.out;
    // The remedy stands under its cause, in the list's indent, not at the margin.
    EXPECT_NE(r.out.find(" does not exist.\n         \u2192 " + b.AbsentRemedy() + "\n"), std::string::npos)
        << r.out;
    for (size_t at = r.out.find('\n'); at != std::string::npos && at + 1 < r.out.size();
         at = r.out.find('\n', at + 1)) {
        const bool heading = r.out.compare(at + 1, 3, "Por") == 0 || r.out.compare(at + 1, 3, "Ser") == 0;
        EXPECT_TRUE(heading || r.out[at + 1] == ' ' || r.out[at + 1] == '\n') << r.out;
    }
    EXPECT_NE(r.out.find("COM255 "), std::string::npos);
    EXPECT_NE(r.out.find("Serial devices present:"), std::string::npos);
    EXPECT_EQ(b.Run({"ports", "extra"}).status, 64);
    EXPECT_EQ(b.Run({"--port", "3", "ports"}).status, 64);
}

// Fault fixed: a second [ports] section was ignored without a word, and a mapping
// appended at the end of setting.ini landed in another section; "ports" said none.
// Both parts of a section are read (later lines win), "ports" names the line that maps
// each port and the lines that map nothing, and --port takes a device path as it is.
TEST(Cli, PortsAreReadFromEveryPartOfTheSectionAndNamedByLine)
{
    CliBench b;
    b.StartRadio();
    const std::string none = b.folder.File("none");
    TestSettings()
        .Set("setup", "language", "english")
        .Set("setup", "com", 3)
        .Set("setup", "searchcom", 0)
        .Append("[ports]\n3=" + none + "\n[service]\ncode=\n[ports]\n4=" + b.Sim().Device() +
                "\n3=" + b.Sim().Device() + "\n[ModelInfo]\ndata0=6013401700400048\n7=/dev/ttyACM9\n")
        .WriteTo(b.folder.Path());
    // Lines: 1 [setup], 2-4 its keys, 5 [ports], 6 3=, 7 [service], 8 code=, 9 [ports],
    // 10 4=, 11 3=, 12 [ModelInfo], 13 data0=, 14 7= (appended, in [ModelInfo]).
    const CliResult r = b.Run({"ports"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("  COM3   " + b.Sim().Device() + " (setting.ini line 11, over line 6)  (chosen)\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("  COM4   " + b.Sim().Device() + " (setting.ini line 10)\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("  setting.ini line 14: 7=/dev/ttyACM9 lies in section [ModelInfo], not in [ports]: "
                         "it maps nothing\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("none ("), std::string::npos) << r.out;

    // The second part's 3= is the one read: "com" 3 reaches the radio.
    EXPECT_EQ(b.Run({"read", b.folder.File("a.pgm")}).status, 0);
    // A device path needs no mapping (and a number that maps nowhere is not tried).
    const CliResult byPath = b.Run({"--port", b.Sim().Device(), "read", b.folder.File("b.pgm")});
    EXPECT_EQ(byPath.status, 0) << byPath.err;
    EXPECT_EQ(ReadBytes(b.folder.File("b.pgm")).size(), size_t(DataFileSize));
    const CliResult missing = b.Run({"--port", none, "read", b.folder.File("c.pgm")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err.rfind("qx741-cli: " + none + " does not exist.\nqx741-cli:   \u2192 " +
                                    b.AbsentRemedy() + "\n",
                                0),
              0u)
        << missing.err;
    EXPECT_NE(missing.err.find(none + " cannot be opened"), std::string::npos) << missing.err;
    ASSERT_EQ(mkdir(b.folder.File("dir").c_str(), 0755), 0);
    EXPECT_EQ(b.Run({"--port", b.Sim().Device(), "read", "--ports", "3", b.folder.File("dir")}).status, 64);
    EXPECT_EQ(b.Run({"--port", "/dev/x", "show", b.folder.File("a.pgm")}).status, 64);
}

// The first line of out that starts with prefix ("" when none).
std::string LineStarting(const std::string& out, const std::string& prefix)
{
    for (size_t p = 0; p < out.size();) {
        size_t e = out.find('\n', p);
        std::string line = out.substr(p, e == std::string::npos ? std::string::npos : e - p);
        if (line.rfind(prefix, 0) == 0) return line;
        p = e == std::string::npos ? out.size() : e + 1;
    }
    return "";
}

// Every field the pages show, with its page's text; a corrupt transmit frequency
// reads "invalid".
TEST(Cli, ShowPrintsWhatThePagesShow)
{
    for (bool companderShown : {true, false}) {
        SCOPED_TRACE(companderShown ? "compander shown" : "compander hidden");
        CliBench b;
        if (!companderShown) ProfileWriteString("setup", "compander", "0", b.SettingsPath());
        g_settingsPath = b.SettingsPath();
        g_languagePath = b.folder.File("english.lang");
        ScriptedPrompts prompts;
        CVaroDoc doc;
        NewDocument(doc);
        uint8_t* image = doc.Image();
        ChannelRecord ch(image, 7);
        ch.SetRxFreq(Frequency::Typed("145.50000").OnGrid(doc.Limits()));
        ch.SetTxOffsetText("000.60000");
        ch.SetOffsetDirection(1);
        ch.SetNarrow(1);
        ch.SetBcl(1);
        ch.SetScanAdd(1);
        ch.SetFreqReverse(1);
        ch.SetPttIdEnable(1);
        ch.SetCompander(1);
        EncodeNameChars("RPT7", 8, ChannelNameBytes(image, 7));
        struct Corrupt {
            int n;
            const char* rx;
            const char* offset;
            int direction;
        } corrupt[] = {{8, "145.00000", "200.00000", 1}, {9, "900.00000", "200.00000", 2}};
        for (const Corrupt& c : corrupt) {
            ChannelRecord r(image, c.n);
            r.SetRxFreq(Frequency::Typed(c.rx).OnGrid(doc.Limits()));
            std::array<uint8_t, 4> bcd = Frequency::TypedBcd(c.rx, false, doc.Limits());
            std::memcpy(r.RxFreqBytes(), bcd.data(), 4);  // not snapped into the band
            r.SetTxOffsetText(c.offset);
            r.SetOffsetDirection(c.direction);
        }
        ChannelRecord f2(image, VfoF2Record);
        f2.SetRxFreq(Frequency::Typed("438.00000").OnGrid(doc.Limits()));
        f2.SetStepIndex(3);
        Settings s(image);
        s.SetTxTimeLimit(12);  // 180 s
        s.SetRadiogramWorkMode(1);
        SetFmValue(image, FmChannelBase, 5, 200);    // 85.0 MHz
        SetFmValue(image, FmFrequencyBase, 1, 430);  // 108.0 MHz
        EncodeNameChars("HELLO", PowerOnNameSize, PowerOnNameBytes(image));
        EncodeDtmfDigits("12345", PttIdCodeBytes(image));
        std::string file = b.folder.File("show.pgm");
        ASSERT_TRUE(doc.SaveFile(file, prompts));

        CliResult r = b.Run({"show", file});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string on = b.Text("IDS_ON"), off = b.Text("IDS_OFF");
        const std::string row7 = LineStarting(r.out, "7 ");
        std::vector<std::string> want7 = {"145.50000",          "144.90000", " - ",
                                          b.Text("IDS_NARROW"), "RPT7",      b.Text("IDS_ADD")};
        for (const std::string& w : want7)
            EXPECT_NE(row7.find(w), std::string::npos) << w << " in " << row7;
        // BCL, reverse, PTT ID and (when shown) compander are on: that many "On".
        size_t ons = 0;
        for (size_t p = 0; (p = row7.find(" " + on + " ", p)) != std::string::npos; ++p)
            ++ons;
        EXPECT_EQ(ons, companderShown ? 4u : 3u) << row7;
        const std::string heading = LineStarting(r.out, GetLangValue("ChText", "IDS_ChText0", "") + " ");
        EXPECT_EQ(heading.find("Compander") != std::string::npos, companderShown) << heading;
        for (int n : {8, 9}) {
            const std::string row = LineStarting(r.out, std::to_string(n) + " ");
            EXPECT_NE(row.find(" invalid "), std::string::npos) << row;
            EXPECT_EQ(row.find(".-"), std::string::npos) << row;
        }
        const std::string vfo2 = LineStarting(r.out, "F2 ");
        EXPECT_NE(vfo2.find("438.00000"), std::string::npos) << vfo2;
        EXPECT_NE(vfo2.find("12.5 kHz"), std::string::npos) << vfo2;
        EXPECT_NE(LineStarting(r.out, "F1 "), "");
        EXPECT_NE(LineStarting(r.out, "5 ").find("85.0"), std::string::npos) << r.out;
        // Values of the settings start in one column: a line is the label's when only
        // blanks lie between the label and that column ("Dual watch" is not "Dual watch TX").
        const std::string limitLine = LineStarting(r.out, GetLangResource(1048) + " ");
        const size_t valueColumn = limitLine.find(" 180") + 1;
        ASSERT_NE(valueColumn, 0u) << r.out;
        auto setting = [&](int labelId) -> std::string {
            const std::string label = GetLangResource(labelId);
            for (size_t p = 0; (p = r.out.find("\n" + label + " ", p)) != std::string::npos; ++p) {
                const std::string line = r.out.substr(p + 1, r.out.find('\n', p + 1) - p - 1);
                if (line.size() >= valueColumn && line.find_first_not_of(' ', label.size()) >= valueColumn)
                    return line;
            }
            return "";
        };
        EXPECT_NE(LineStarting(r.out, GetLangResource(1090) + " ").find("108.0"), std::string::npos) << r.out;
        EXPECT_NE(LineStarting(r.out, GetLangResource(1040) + " ").find("Auto scan"), std::string::npos)
            << r.out;
        EXPECT_NE(setting(1048).find(" 180"), std::string::npos) << setting(1048);
        EXPECT_NE(setting(1066).find("HELLO"), std::string::npos) << r.out;
        EXPECT_NE(setting(1060).find("12345"), std::string::npos) << r.out;
        EXPECT_NE(setting(1025).find(" 5"), std::string::npos) << r.out;
        // Every list and check box the function page shows has its line.
        for (int i = 0; i < SettingListCount; ++i)
            EXPECT_EQ(setting(SettingLists[i].labelId).empty(), SettingLists[i].hidden)
                << SettingLists[i].labelId;
        for (int i = 0; i < SettingCheckCount; ++i)
            EXPECT_EQ(setting(SettingChecks[i].id).empty(), SettingChecks[i].hidden) << SettingChecks[i].id;
    }
}

// The transmit columns of show are the channel page's: direction 0 and 3 give the
// receive text as stored (hex digits and all), a channel that does not transmit has
// no encode tone.
TEST(Cli, ShowTransmitColumnsAsTheChannelPage)
{
    CliBench b;
    g_settingsPath = b.SettingsPath();
    g_languagePath = b.folder.File("english.lang");
    ScriptedPrompts prompts;
    CVaroDoc doc;
    NewDocument(doc);
    struct Case {
        int n;
        uint8_t bytes[8];  // receive, offset
        int direction;
        ToneIndex txTone;
        const char* tx;        // the TX cell
        const char* dir;       // the offset direction cell
        const char* toneCell;  // the encode tone cell
    } cases[] = {
        {10, {0x00, 0x00, 0x5A, 0x14, 0x00, 0x00, 0x06, 0x00}, 0, 13, "145.a0000", "", "100.0"},
        {11, {0x00, 0x00, 0x5A, 0x14, 0x00, 0x00, 0x06, 0x00}, 3, 13, "145.a0000", "", "100.0"},
        {12, {0x00, 0x00, 0x50, 0x14, 0x00, 0x00, 0x06, 0x00}, 3, 0, "145.00000", "", "Off"},
        {13, {0x00, 0x00, 0x50, 0x14, 0x00, 0x00, 0x06, 0x00}, 2, 13, "145.60000", "+", "100.0"},
        {14, {0x00, 0x00, 0x60, 0x14, 0x00, 0x00, 0x60, 0x14}, 1, 13, "", "", ""},  // transmit off
        {15, {0x00, 0x00, 0x60, 0x14, 0x00, 0x00, 0x60, 0x14}, 0, 51, "", "", ""},
    };
    for (const Case& c : cases) {
        ChannelRecord rec = doc.Record(c.n);
        std::memcpy(rec.Bytes(), c.bytes, 8);
        rec.SetOffsetDirection(0);
        rec.Bytes()[ChannelRecord::OptionsAt] =
            uint8_t((rec.Bytes()[ChannelRecord::OptionsAt] & ~0x03) | c.direction);
        rec.SetRxTone(1);  // 67.0
        rec.SetTxTone(c.txTone);
        EncodeNameChars("N" + std::to_string(c.n), ChannelNameSize, ChannelNameBytes(doc.Image(), c.n));
    }
    const std::string file = b.folder.File("show.pgm");
    ASSERT_TRUE(doc.SaveFile(file, prompts));
    CliResult r = b.Run({"show", file});
    ASSERT_EQ(r.status, 0) << r.err;

    // Cells by the columns of the heading line.
    const std::string heading = LineStarting(r.out, GetLangValue("ChText", "IDS_ChText0", "") + " ");
    const size_t txAt = heading.find(GetLangValue("ChText", "IDS_ChText3", "")),
                 dirAt = heading.find(b.Text("IDS_CLI_OFFSETDIR"), txAt),
                 toneAt = heading.find(GetLangValue("ChText", "IDS_ChText4", ""), dirAt),
                 powerAt = heading.find(GetLangValue("ChText", "IDS_ChText5", ""), toneAt);
    ASSERT_NE(powerAt, std::string::npos) << heading;
    auto cell = [](const std::string& line, size_t from, size_t to) {
        std::string t = line.substr(from, to - from);
        while (!t.empty() && t.back() == ' ')
            t.pop_back();
        return t;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        const std::string row = LineStarting(r.out, std::to_string(c.n) + " ");
        ASSERT_GT(row.size(), powerAt) << row;
        EXPECT_EQ(cell(row, txAt, dirAt), c.tx) << row;
        EXPECT_EQ(cell(row, dirAt, toneAt), c.dir) << row;
        EXPECT_EQ(cell(row, toneAt, powerAt), c.toneCell) << row;
        EXPECT_NE(row.find("N" + std::to_string(c.n)), std::string::npos) << row;
    }
    g_languagePath.clear();
}

}  // namespace
