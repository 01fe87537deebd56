/*
 * Runs the command-line tool as a separate process against a simulated radio and checks its exit
 * status, its messages and the files it leaves behind. A bench prepares a folder holding the
 * language files, the settings and the radio's contents, starts the simulator on them, and then
 * launches the tool with that folder as its first option. Output is captured in files of the same
 * folder, so runs that share a folder have to follow one another. Tests of bad arguments, bad
 * input and listing do without the simulator.
 */
#include "SimHelper.h"
#include "support/ScriptedPrompts.h"
#include "image/Codecs.h"
#include "image/DataFile.h"
#include "image/VaroDoc.h"
#include "config/Lang.h"
#include "config/Profile.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace varo;

namespace {

// The status stays -1 when the tool did not exit by itself, so a death by signal never looks like
// one of the expected exit codes.
struct CliResult {
    int status = -1;
    std::string out, err;
};

// Starts the tool with stdout and stderr in files of scratch, or stderr on errFd.
pid_t StartCli(const std::vector<std::string>& args, const TempFolder& scratch, int errFd = -1)
{
    // Files rather than pipes mean the parent can simply wait: a tool that prints a lot cannot
    // block on a full pipe.
    std::string outPath = scratch.File("cli.out"), errPath = scratch.File("cli.err");
    pid_t pid = fork();
    if (pid == 0) {
        int o = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // With errFd given, cli.err is neither created nor truncated, so the err that FinishCli
        // returns is then not from this run.
        int e = errFd >= 0 ? errFd : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(o, 1);
        dup2(e, 2);
        ExecProgram(QX741_CLI_PATH, args);
    }
    return pid;
}

// Must follow StartCli with the same scratch folder; the files are read only after waitpid, when
// the tool has written everything.
CliResult FinishCli(pid_t pid, const TempFolder& scratch)
{
    int status = 0;
    waitpid(pid, &status, 0);
    CliResult r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadText(scratch.File("cli.out"));
    r.err = ReadText(scratch.File("cli.err"));
    return r;
}

CliResult RunCli(const std::vector<std::string>& args, const TempFolder& scratch)
{
    return FinishCli(StartCli(args, scratch), scratch);
}

// A program folder with the language files, a radio on port 3 ("com" = 3).
struct CliBench {
    TempFolder folder;
    // Declared after folder and therefore destroyed before it, so the simulator object is gone
    // while the folder holding its files still exists.
    RadioSim sim;
    std::string ini;
    std::vector<uint8_t> radio = Pattern(21);

    void CopyLanguages()
    {
        for (const char* name : {"english.lang", "chinese.lang"})
            WriteBytes(folder.File(name), ReadBytes(std::string(RES_DIR) + "/" + name));
    }
    void Start(std::vector<std::string> args = {}, int com = 3,
               std::map<int, std::string> extraPorts = {})
    {
        CopyLanguages();
        WriteBytes(folder.File("radio.raw"), radio);
        // The simulator loads its memory from radio.raw and saves to saved.raw, so a test can
        // compare both with what the tool read or wrote.
        args.insert(args.end(), {"--load", folder.File("radio.raw"), "--save", folder.File("saved.raw")});
        ASSERT_TRUE(sim.Start(args));
        std::map<int, std::string> ports = extraPorts;
        // The device name is known only once the simulator has started, which is why the settings
        // are written last. This entry replaces a port 3 passed in extraPorts.
        ports[3] = sim.Device();
        ini = WriteSettings(folder, com, false, ports);
    }
    CliResult Run(std::vector<std::string> args)
    {
        // The folder goes in front of the caller's arguments, so options such as --port still
        // precede the command word.
        args.insert(args.begin(), {"--folder", folder.Path()});
        return RunCli(args, folder);
    }
    // Saves a new document (the defaults) as the data file path, made with this
    // folder's settings.
    void SaveNewDocument(CVaroDoc& doc, const std::string& path)
    {
        // Unlike the language path in Text, this global is left pointing at the bench's settings
        // afterwards.
        g_settingsPath = ini;
        ScriptedPrompts prompts;
        bool noPrompt = true;
        doc.OnNewDocument(prompts, noPrompt);
        // A failed ASSERT only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop the test as well.
        ASSERT_TRUE(doc.SaveFile(path, prompts));
    }
    // The language file's text, as the tool shows it.
    std::string Text(const std::string& key)
    {
        std::string saved = g_languagePath;
        g_languagePath = folder.File("english.lang");
        std::string t = GetLangText(key);
        g_languagePath = saved;
        return t;
    }
};

TEST(Cli, UsageErrors)
{
    TempFolder scratch;
    struct Case {
        std::vector<std::string> args;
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
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        EXPECT_EQ(r.status, c.status) << joined << "\n" << r.err;
        if (c.status != 0) {
            EXPECT_NE(r.err.find("qx741-cli:"), std::string::npos) << joined;
        }
    }
}

// No simulator runs here, so each of these statuses has to be reached without any exchange with a
// radio.
TEST(Cli, UnreadableOrForeignInput)
{
    CliBench b;
    b.CopyLanguages();
    b.ini = WriteSettings(b.folder, 3, false, {});
    EXPECT_EQ(b.Run({"show", b.folder.File("missing.pgm")}).status, 66);
    WriteBytes(b.folder.File("junk.pgm"), std::vector<uint8_t>(4144, 'x'));
    CliResult r = b.Run({"write", b.folder.File("junk.pgm")});
    EXPECT_EQ(r.status, 65);
    EXPECT_NE(r.err.find("not a data file"), std::string::npos);
    EXPECT_EQ(b.Run({"read", b.folder.File("no/such/dir/out.pgm")}).status, 73);
}

TEST(Cli, ReadSavesTheRadioWithTheStandardHeader)
{
    CliBench b;
    b.Start();
    std::string out = b.folder.File("out.pgm");
    CliResult r = b.Run({"read", out});
    ASSERT_EQ(r.status, 0) << r.err;
    auto file = ReadBytes(out);
    // The size check comes first because the two comparisons below read that many bytes without
    // checking bounds themselves.
    ASSERT_EQ(file.size(), size_t(DataFileSize));
    EXPECT_EQ(std::memcmp(file.data(), DataFileStandardHeader, StandardHeaderSize), 0);
    EXPECT_TRUE(std::equal(b.radio.begin(), b.radio.end(), file.begin() + FileHeaderSize));
}

struct FailedReadCase {
    const char* name;
    std::vector<std::string> simArgs;
    int status;
    const char* key;
    bool existing;  // an older file of that name exists
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const FailedReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliFailedRead : public ::testing::TestWithParam<FailedReadCase> {};

TEST_P(CliFailedRead, LeavesNoFileOrTheOldOne)
{
    const FailedReadCase& c = GetParam();
    CliBench b;
    b.Start(c.simArgs);
    std::string out = b.folder.File("out.pgm");
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    if (c.existing)
        WriteBytes(out, old);
    CliResult r = b.Run({"read", out});
    EXPECT_EQ(r.status, c.status);
    std::string text = b.Text(c.key);
    // Only the first line of the message is looked for; without a line break find gives npos and
    // substr takes the whole text.
    EXPECT_NE(r.err.find(text.substr(0, text.find('\n'))), std::string::npos) << r.err;
    if (c.existing) {
        // The old bytes must survive even when the read breaks off midway, so the tool may not
        // truncate the target before it has the full image.
        EXPECT_EQ(ReadBytes(out), old);
    } else {
        EXPECT_NE(access(out.c_str(), F_OK), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliFailedRead,
    ::testing::Values(
        FailedReadCase{"Silent", {"--silent"}, 1, "IDS_ERROR_PORTCONN", false},
        FailedReadCase{"SilentExisting", {"--silent"}, 1, "IDS_ERROR_PORTCONN", true},
        FailedReadCase{"ShortIdent", {"--short-ident", "4"}, 2, "IDS_ERROR_TYPE", false},
        FailedReadCase{"Incomplete", {"--incomplete-at", "0x500"}, 5, "IDS_PROMPT_READFAIL", false},
        FailedReadCase{"IncompleteExisting", {"--incomplete-at", "0x500"}, 5, "IDS_PROMPT_READFAIL", true},
        FailedReadCase{"Hangup", {"--hangup-after-blocks", "30"}, 5, "IDS_PROMPT_READFAIL", true}),
    [](const ::testing::TestParamInfo<FailedReadCase>& info) { return std::string(info.param.name); });

TEST(Cli, SkippedBlocksAreNamed)
{
    CliBench b;
    b.Start({"--bad-header-at", "0x340"});
    // A block with a bad header does not fail the read: the status stays 0 and the block's address
    // appears on stderr.
    CliResult r = b.Run({"read", b.folder.File("out.pgm")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("0x340"), std::string::npos) << r.err;
}

TEST(Cli, WriteSendsTheFixedUpFile)
{
    CliBench b;
    b.Start();
    // A data file made by the document: defaults, one channel.
    CVaroDoc doc;
    std::string file = b.folder.File("in.pgm");
    ASSERT_NO_FATAL_FAILURE(b.SaveNewDocument(doc, file));
    // Fixing up happens after the save, in memory only, so a match with the radio shows that the
    // tool applies the same step to the file by itself.
    doc.FixUpImage();
    std::vector<uint8_t> expected(doc.Image(), doc.Image() + ImageSize);

    CliResult r = b.Run({"write", file});
    ASSERT_EQ(r.status, 0) << r.err;
    b.sim.Stop();
    auto saved = ReadBytes(b.folder.File("saved.raw"));
    ASSERT_EQ(saved.size(), size_t(ImageSize));
    EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + 0xF00, saved.begin()));
    // From 0xF00 on the radio must still hold its own pattern: a write replaces the first 3840
    // bytes and leaves the rest alone.
    EXPECT_TRUE(std::equal(b.radio.begin() + 0xF00, b.radio.end(), saved.begin() + 0xF00));
}

TEST(Cli, UnacknowledgedWriteIsSeven)
{
    CliBench b;
    b.Start({"--nak-write-at", "0x100"});
    CVaroDoc doc;
    std::string file = b.folder.File("in.pgm");
    ASSERT_NO_FATAL_FAILURE(b.SaveNewDocument(doc, file));
    CliResult r = b.Run({"write", file});
    EXPECT_EQ(r.status, 7);
    EXPECT_NE(r.err.find(b.Text("IDS_PROMPT_WRITEFAIL")), std::string::npos) << r.err;
}

TEST(Cli, ProgressOnlyOnATerminal)
{
    CliBench b;
    b.Start();
    CliResult r = b.Run({"read", b.folder.File("quiet.pgm")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "") << "no progress lines into a file";

    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    grantpt(master);
    unlockpt(master);
    // The slave side becomes the tool's stderr, which makes it a terminal; O_NOCTTY keeps it from
    // becoming the test's controlling terminal.
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    pid_t pid = StartCli({"--folder", b.folder.Path(), "read", b.folder.File("shown.pgm")}, b.folder,
                         slave);
    // The parent's copy has to be closed, or the master would never report the end and the loop
    // below would wait forever.
    close(slave);
    std::string shown;
    char buf[512];
    // Reading until the end before waiting for the tool also keeps it from blocking on a full
    // terminal buffer.
    for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;)  // EIO once the tool has ended
        shown.append(buf, size_t(n));
    close(master);
    r = FinishCli(pid, b.folder);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(shown.find(b.Text("IDS_PROMPT_READ")), std::string::npos) << shown;
    EXPECT_NE(shown.find("%"), std::string::npos) << shown;
}

TEST(Cli, InterruptedReadWritesNothing)
{
    CliBench b;
    b.Start({"--pace-9600", "--log", b.folder.File("sim.log")});
    std::string out = b.folder.File("out.pgm");
    pid_t pid = StartCli({"--folder", b.folder.Path(), "read", out}, b.folder);
    usleep(1500 * 1000);  // well into the blocks (a paced read takes about 8 s)
    kill(pid, SIGINT);
    CliResult r = FinishCli(pid, b.folder);
    // 130 is 128 plus 2, the number of SIGINT. The tool must catch the signal and exit itself,
    // since an uncaught one would give -1.
    EXPECT_EQ(r.status, 130) << r.err;
    EXPECT_NE(access(out.c_str(), F_OK), 0) << "no file from an interrupted read";
    b.sim.Stop();
    auto lines = ReadLines(b.folder.File("sim.log"));
    // Guards the count below, which would be 0 for an empty log too.
    EXPECT_FALSE(lines.empty());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "62"), 0) << "no end byte";
}

TEST(Cli, PortOptionOverridesCom)
{
    CliBench b;
    b.Start({}, 9);  // "com" names a port that does not exist
    std::string out = b.folder.File("out.pgm");
    EXPECT_EQ(b.Run({"read", out}).status, 1);
    CliResult r = b.Run({"--port", "3", "read", out});
    EXPECT_EQ(r.status, 0) << r.err;
    // The settings file must still say 9 after a successful run with --port 3.
    EXPECT_EQ(ProfileGetInt("setup", "com", -1, b.ini), 9) << "--port is for this run only";
    r = b.Run({"--port", "4", "read", out});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("port 4"), std::string::npos) << r.err;
}

TEST(Cli, ShowListsChannelsAndSettings)
{
    CliBench b;
    b.CopyLanguages();
    b.ini = WriteSettings(b.folder, 3, false, {});
    g_settingsPath = b.ini;
    g_languagePath = b.folder.File("english.lang");
    ScriptedPrompts prompts;
    CVaroDoc doc;
    bool noPrompt = true;
    doc.OnNewDocument(prompts, noPrompt);
    ChannelRecord ch(doc.Image(), 7);
    ch.SetRxFreqText("145.50000", doc.Limits());
    ch.SetTxOffsetText("000.60000");
    // Direction 1 subtracts the offset: 145.50000 - 0.60000 gives the 144.90000 expected in the
    // row below.
    ch.SetOffsetDirection(1);
    ch.SetNarrow(1);
    EncodeNameChars("RPT7", 8, ChannelNameBytes(doc.Image(), 7));
    std::string file = b.folder.File("show.pgm");
    ASSERT_TRUE(doc.SaveFile(file, prompts));

    CliResult r = b.Run({"show", file});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string row;
    for (size_t p = 0; p < r.out.size();) {
        size_t e = r.out.find('\n', p);
        std::string line = r.out.substr(p, e - p);
        // Searching backwards from position 0 tests only the start of the line, so channel 17 or a
        // 7 further along does not match.
        if (line.rfind("7 ", 0) == 0)
            row = line;
        // A last line without a line break ends the loop; substr has already cut its length to
        // what is left.
        p = e == std::string::npos ? r.out.size() : e + 1;
    }
    ASSERT_FALSE(row.empty()) << r.out;
    EXPECT_NE(row.find("145.50000"), std::string::npos) << row;
    EXPECT_NE(row.find("144.90000"), std::string::npos) << row;
    EXPECT_NE(row.find(b.Text("IDS_NARROW")), std::string::npos) << row;
    EXPECT_NE(row.find("RPT7"), std::string::npos) << row;
    EXPECT_NE(r.out.find(GetLangResource(1025)), std::string::npos) << "squelch label";
}

}  // namespace
