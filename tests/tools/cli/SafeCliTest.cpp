// The tool's safe and parallel programming against virtual radios: write --verify,
// the backup of every read, diff, --trace, and read/write --ports.
#include "document/DataFile.h"
#include "document/VaroDoc.h"
#include "image/MemoryImage.h"
#include "support/CliFixture.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedPrompts.h"
#include "support/SimHelper.h"
#include "support/TestSettings.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace varo;

namespace {

// The tool's fixture with radios on ports 3, 4, ..., a private backup folder and the
// C locale.
struct Bench : CliFixture {
    Bench()
    {
        radio = Pattern(31);
        UsePrivateBackups();
        options.lang = "C";
    }
    void Start(const std::vector<std::vector<std::string>>& radioArgs) { StartRadios(radioArgs); }
    // setting.ini as Start wrote it, with "verify" in [setup] set to value ("" leaves
    // it out: the default).
    void SetVerify(const std::string& value)
    {
        TestSettings settings;
        settings.Set("setup", "language", "english").Set("setup", "com", 3).Set("setup", "searchcom", 0);
        if (!value.empty()) settings.Set("setup", "verify", value);
        settings.MapPorts(ports, 255, folder.Path()).WriteTo(folder.Path());
    }
    // terminal: stderr on a pseudo-terminal (the result's shown), else into a file.
    CliResult Run(std::vector<std::string> args, bool terminal = false)
    {
        CliOptions with = options;
        with.terminal = terminal;
        return CliFixture::Run(std::move(args), with);
    }
};

}  // namespace

// A failed verify says it was the read-back, with the blocks it found, in the same
// words for one radio and for each of several.
TEST(SafeCli, WriteVerifyFailureSaysWhatTheReadBackFound)
{
    struct Case {
        std::vector<std::string> radio;
        std::string said;
    } cases[] = {
        {{"--ignore-writes-from", "0xE00"},
         "Verify failed: the read-back found 16 blocks that differ: 0xE00 0xE10 0xE20 0xE30 0xE40 "
         "0xE50 0xE60 0xE70 0xE80 0xE90 0xEA0 0xEB0 0xEC0 0xED0 0xEE0 0xEF0"},
        {{"--ignore-writes-from", "0xEF0"}, "Verify failed: the read-back found 1 block that differs: 0xEF0"},
        {{"--bad-header-at", "0x300"}, "Verify failed: these blocks could not be read back: 0x300"},
        {{"--ignore-writes-from", "0xEF0", "--bad-header-at", "0x300"},
         "Verify failed: the read-back found 1 block that differs: 0xEF0; these blocks could not be "
         "read back: 0x300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        Bench b;
        b.Start({c.radio, {}});
        const std::string file = b.DataFile("w.pgm", Pattern(32));
        CliResult one = b.Run({"--port", "3", "write", file, "--verify"});
        EXPECT_EQ(one.status, 7);
        EXPECT_EQ(one.err, "qx741-cli: " + c.said + " (state 7)\n");
        CliResult several = b.Run({"write", file, "--ports", "3,4", "--verify"});
        EXPECT_EQ(several.status, 7);
        EXPECT_EQ(several.out, "COM3 " + b.Radio(0).Device() + ": " + c.said + "\nCOM4 " +
                                   b.Radio(1).Device() + ": written and verified\n");
    }
}

// Starts from a full backup folder, so the next complete read must push out exactly one old
// backup, while a failed read must change nothing.
TEST(SafeCli, EveryCompleteReadLeavesABackupAndTheNewest100Stay)
{
    Bench b;
    b.Start({{}, {"--incomplete-at", "0x300"}});
    // 100 older backups (and a file of the user's own, never counted or removed).
    std::string error;
    WriteText(b.folder.File("x"), "");
    ASSERT_EQ(system(("mkdir -p " + b.Backups()).c_str()), 0);
    for (int i = 0; i < 100; ++i) {
        char name[64];
        // Tens go into the seconds and units into the milliseconds: 0 gives 00.000, 10 gives
        // 01.000 and 99 gives 09.009. The names therefore sort in the order of i and are all
        // different.
        std::snprintf(name, sizeof name, "/2000-01-01_00-00-%02d.%03d.pgm", i / 10, i % 10);
        WriteBytes(b.Backups() + name, {1});
    }
    // The name has no date, so it must not count towards the 100. It also sorts after the digits,
    // which the checks on names rely on.
    WriteText(b.Backups() + "/mine.pgm", "keep");

    CliResult failed = b.Run({"--port", "4", "read", b.folder.File("f.pgm")});
    EXPECT_EQ(failed.status, 5);
    EXPECT_EQ(b.BackupNames().size(), 101u) << "a failed read leaves no backup";

    CliResult r = b.Run({"--port", "3", "read", b.folder.File("r.pgm")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> names = b.BackupNames();
    // 100 old ones, plus the new one, less the oldest, plus mine.pgm makes 101 again.
    ASSERT_EQ(names.size(), 101u) << "the oldest went, the user's own file stayed";
    EXPECT_EQ(names[0], "2000-01-01_00-00-00.001.pgm");
    EXPECT_EQ(names.back(), "mine.pgm");
    // mine.pgm is last in the sorted list, so the newest backup is the one before it.
    const std::string newest = names[names.size() - 2];
    EXPECT_EQ(newest.substr(0, 2), "20");
    EXPECT_EQ(newest.substr(newest.size() - 4), ".pgm");
    EXPECT_EQ(ImageOf(b.Backups() + "/" + newest), b.radio) << "the radio's bytes";
}

TEST(SafeCli, DiffListsChangedFieldsAndExitsOneUnlessEqual)
{
    Bench b;
    b.Start({});
    std::vector<uint8_t> a(ImageSize, 0xFF);
    // Channel 5 on 145.50000 MHz, squelch 5.
    const uint8_t ch5[16] = {0x00, 0x00, 0x55, 0x14, 0x00, 0x00, 0x55, 0x14,
                             0x00, 0x00, 0x00, 0x48, 0x00, 0xFF, 0xFF, 0xFF};
    std::copy(ch5, ch5 + 16, a.begin() + 5 * 16);
    a[0xD00] = 5;
    std::vector<uint8_t> c = a;
    c[5 * 16 + 0] = 0x00;
    c[5 * 16 + 1] = 0x25;  // 145.52500
    c[0xD00] = 3;
    c[0xE80] = 0x12;  // no field names 0xE80
    const std::string fa = b.DataFile("a.pgm", a), fc = b.DataFile("c.pgm", c);

    CliResult same = b.Run({"diff", fa, fa});
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, "");

    CliResult r = b.Run({"diff", fa, fc});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "channel 5 receive frequency 145.50000 \xE2\x86\x92 145.52500\n"
                     "squelch level 5 \xE2\x86\x92 3\n"
                     "byte 0xE80 FF \xE2\x86\x92 12\n");

    CliResult bad = b.Run({"diff", fa, b.folder.File("x")});
    EXPECT_GE(bad.status, 64) << "a file that is not a data file is an error, not a difference";
}

TEST(SafeCli, TraceWritesTheFramesOfAReadOnlyWhenAsked)
{
    Bench b;
    b.Start({{}});
    const std::string trace = b.folder.File("trace.txt");
    ASSERT_EQ(b.Run({"--port", "3", "read", b.folder.File("r1.pgm")}).status, 0);
    EXPECT_TRUE(ReadBytes(trace).empty()) << "nothing traced unless asked";
    CliResult r = b.Run({"--port", "3", "--trace", trace, "read", b.folder.File("r2.pgm")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = ReadLines(trace);
    // Heading, handshake (6 lines), 256 x (request, reply, ack, answer), end and answer.
    ASSERT_EQ(lines.size(), 1u + 6u + 256u * 4u + 2u);
    EXPECT_NE(lines[1].find(" COM3 > 56 51 52 2D 32 34 30"), std::string::npos) << lines[1];
    EXPECT_NE(lines[7].find(" COM3 > 52 00 00 10"), std::string::npos) << lines[7];
    EXPECT_NE(lines[8].find(" COM3 < 57 00 00 10 "), std::string::npos) << lines[8];
    CliResult bad =
        b.Run({"--port", "3", "--trace", b.folder.File("no/such/dir"), "read", b.folder.File("r3.pgm")});
    EXPECT_EQ(bad.status, 73);
    EXPECT_TRUE(ReadBytes(b.folder.File("r3.pgm")).empty());
}

// Fault fixed: a FIFO as the trace blocked before anything was sent, a link or a data
// file was appended to, and a trace that could not be written was ignored (exit 0).
TEST(SafeCli, TraceGoesOnlyIntoATraceFileAndAFailedTraceWriteIsExit73)
{
    Bench b;
    b.Start({{}});
    const std::string data = b.DataFile("w.pgm", Pattern(35));
    const std::vector<uint8_t> victim(300, 0x5A);
    WriteBytes(b.folder.File("victim.pgm"), victim);
    ASSERT_EQ(mkfifo(b.folder.File("fifo").c_str(), 0644), 0);
    ASSERT_EQ(symlink(b.folder.File("victim.pgm").c_str(), b.folder.File("link").c_str()), 0);
    ASSERT_EQ(symlink(b.folder.File("planted").c_str(), b.folder.File("dangling").c_str()), 0);
    struct Case {
        std::string trace;
        const char* reason;  // in the message
    } refused[] = {
        {b.folder.File("fifo"), "not a regular file"},   {"/dev/null", "not a regular file"},
        {b.folder.File("link"), "not a regular file"},   {b.folder.File("dangling"), "not a regular file"},
        {b.folder.File("victim.pgm"), "is not a trace"}, {b.folder.Path(), "not a regular file"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.trace);
        CliResult r = b.Run({"--port", "3", "--trace", c.trace, "write", data});
        EXPECT_EQ(r.status, 73) << r.err;
        EXPECT_NE(r.err.find(c.trace + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
    EXPECT_EQ(ReadBytes(b.folder.File("victim.pgm")), victim);
    EXPECT_TRUE(ReadBytes(b.folder.File("planted")).empty()) << "no file made through the link";

    // A trace file of its own (or an empty one) is added to.
    const std::string trace = b.folder.File("trace.txt");
    WriteText(trace, "");
    for (int run = 1; run <= 2; ++run) {
        CliResult r = b.Run({"--port", "3", "--trace", trace, "write", data});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> lines = ReadLines(trace);
        size_t headings = 0;
        for (const std::string& l : lines)
            headings += l.rfind("# qx741 trace ", 0) == 0;
        EXPECT_EQ(headings, size_t(run));
        EXPECT_EQ(lines[0].rfind("# qx741 trace ", 0), 0u);
    }
    EXPECT_TRUE(b.Radio(0).Device().size() > 0);

    // Writes of the trace fail past 2000 bytes: the write still finishes, the failure
    // is said once, and the exit status is 73.
    const std::string full = b.folder.File("full.txt");
    const std::vector<uint8_t> image = Pattern(36);
    const std::string second = b.DataFile("w2.pgm", image);
    CliResult r;
    {
        FileSizeLimit limit(2000);
        r = b.Run({"--port", "3", "--trace", full, "write", second});
    }
    EXPECT_EQ(r.status, 73) << r.err;
    const std::string said =
        "The trace could not be written; the transfer went on without it: " + full + ": ";
    const size_t at = r.err.find(said);
    EXPECT_NE(at, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(said, at + 1), std::string::npos) << "said once: " << r.err;
    EXPECT_LE(ReadBytes(full).size(), 2000u);
    CVaroDoc sent;
    ScriptedPrompts prompts;
    ASSERT_TRUE(sent.OpenFile(second, prompts));
    sent.FixUpImage();
    const std::vector<uint8_t> memory = b.Memory(0);
    EXPECT_TRUE(std::equal(memory.begin(), memory.begin() + 0xF00, sent.Image())) << "written in full";
}

TEST(SafeCli, WriteToFourRadiosWithOneFailing)
{
    Bench b;
    b.Start({{}, {"--nak-write-at", "0x100"}, {}, {}});
    const std::vector<uint8_t> image = Pattern(33);
    CliResult r = b.Run({"write", b.DataFile("w.pgm", image), "--ports", "3-6", "--verify"});
    EXPECT_EQ(r.status, 7) << r.out << r.err;
    const std::vector<std::string> lines = [&] {
        std::vector<std::string> out;
        std::istringstream in(r.out);
        for (std::string l; std::getline(in, l);)
            out.push_back(l);
        return out;
    }();
    ASSERT_EQ(lines.size(), 4u) << r.out;
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const std::string port = "COM" + std::to_string(3 + i) + " " + b.Radio(i).Device() + ": ";
        // The failed radio names the block it gave up on.
        EXPECT_EQ(lines[i], port + (i == 1 ? "write failed; at block: 0x100" : "written and verified"));
        const std::vector<uint8_t> memory = b.Memory(i);
        if (i != 1) {
            EXPECT_TRUE(std::equal(memory.begin(), memory.begin() + 0x100, image.begin()));
        }
    }
}

TEST(SafeCli, ReadSeveralRadiosIntoOneFileEach)
{
    Bench b;
    b.Start({{}, {}});
    // The folder must exist already; the tool does not make it, as the case with the missing
    // folder (73) shows.
    ASSERT_EQ(system(("mkdir " + b.folder.File("out")).c_str()), 0);
    CliResult r = b.Run({"read", "--ports", "3,4", b.folder.File("out")});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(ImageOf(b.folder.File("out/COM3.pgm")), b.radio);
    EXPECT_EQ(ImageOf(b.folder.File("out/COM4.pgm")), b.radio);
    const std::vector<std::string> backups = b.BackupNames();
    ASSERT_EQ(backups.size(), 2u);
    // Backups of a read with --ports carry the port in their names, which keeps two radios read at
    // the same moment apart.
    EXPECT_NE(backups[0].find("_COM"), std::string::npos);

    // Status 64 is for a command line that is wrong in itself: a bad list, --port together with
    // --ports, a missing value, or an option that reading several radios does not take. Only the
    // missing folder is a matter of the disk, hence 73.
    struct Case {
        std::vector<std::string> args;
        int status;
    } bad[] = {
        {{"read", "--ports", "3,x", b.folder.File("out")}, 64},
        {{"--port", "3", "read", "--ports", "3", b.folder.File("out")}, 64},
        {{"read", "--ports", "3", b.folder.File("missing")}, 73},
        {{"write", b.folder.File("x.pgm"), "--ports"}, 64},
        {{"read", "--keep-skipped", "--ports", "3", b.folder.File("out")}, 64},
        {{"read", "--verify", "--ports", "3", b.folder.File("out")}, 64},
    };
    for (const Case& c : bad)
        EXPECT_EQ(b.Run(c.args).status, c.status) << c.args[c.args.size() - 1];
}

// Only a radio whose read succeeded gets its file: one whose read skipped blocks or
// stayed incomplete fails (status 5) and leaves none. A read whose file cannot be
// saved says so, and where the backup of its bytes is.
TEST(SafeCli, FleetReadSavesFilesOnlyForRadiosThatSucceeded)
{
    Bench b;
    b.Start({{"--bad-header-at", "0x340"}, {}, {"--incomplete-at", "0x200"}, {}});
    const std::string out = b.folder.File("out");
    ASSERT_EQ(system(("mkdir " + out).c_str()), 0);
    CliResult r = b.Run({"read", "--ports", "3-5", out});
    EXPECT_EQ(r.status, 5) << r.out << r.err;
    EXPECT_EQ(r.out, "COM3 " + b.Radio(0).Device() +
                         ": read failed; skipped blocks: 0x340\n"
                         "COM4 " +
                         b.Radio(1).Device() + ": read -> " + out +
                         "/COM4.pgm\n"
                         "COM5 " +
                         b.Radio(2).Device() + ": read failed\n");
    EXPECT_EQ(ImageOf(out + "/COM4.pgm"), b.radio);
    for (const char* none : {"/COM3.pgm", "/COM5.pgm"})
        EXPECT_NE(access((out + none).c_str(), F_OK), 0) << none;
    ASSERT_EQ(b.BackupNames().size(), 1u) << "a backup only of the complete read";

    // A folder where COM6.pgm should go: the read succeeded, the save did not.
    ASSERT_EQ(system(("mkdir " + out + "/COM6.pgm").c_str()), 0);
    r = b.Run({"read", "--ports", "6", out});
    EXPECT_EQ(r.status, 73) << r.out << r.err;
    const std::string said =
        "COM6 " + b.Radio(3).Device() + ": read, but the file could not be saved: " + out + "/COM6.pgm: ";
    EXPECT_EQ(r.out.rfind(said, 0), 0u) << r.out;
    EXPECT_EQ(r.out.find("read failed"), std::string::npos) << r.out;
    const std::vector<std::string> backups = b.BackupNames();
    ASSERT_EQ(backups.size(), 2u);
    std::string backup;
    for (const std::string& name : backups)
        if (r.out.find("; the data read are in the backup " + b.Backups() + "/" + name + "\n") !=
            std::string::npos)
            backup = b.Backups() + "/" + name;
    ASSERT_FALSE(backup.empty()) << r.out;
    EXPECT_EQ(ImageOf(backup), b.radio);
}

TEST(SafeCli, OneProgressLinePerRadioOnlyOnATerminal)
{
    Bench b;
    b.Start({{}, {}});
    const std::string file = b.DataFile("w.pgm", Pattern(34));
    CliResult quiet = b.Run({"write", file, "--ports", "3,4", "--no-verify"});
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "") << "no progress lines into a file";

    CliResult r = b.Run({"write", file, "--ports", "3,4", "--no-verify"}, true);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string& shown = r.shown;
    EXPECT_NE(shown.find("COM3 " + b.Radio(0).Device() + "  Writing data "), std::string::npos) << shown;
    EXPECT_NE(shown.find("COM4 " + b.Radio(1).Device() + "  Writing data "), std::string::npos) << shown;
    EXPECT_NE(shown.find("\033[2A"), std::string::npos) << "the two lines are redrawn in place";
    EXPECT_NE(shown.find("COM4 " + b.Radio(1).Device() + "  written"), std::string::npos) << shown;
    EXPECT_EQ(r.out, "COM3 " + b.Radio(0).Device() + ": written, not verified\nCOM4 " + b.Radio(1).Device() +
                         ": written, not verified\n");
}

// Fault fixed: the tool verified only with --verify, so a radio that stores nothing was
// called written. It follows "verify" of setting.ini (on when not set), as the program
// does; --verify and --no-verify decide for one run, and the result line says which.
TEST(SafeCli, WriteVerifiesAsSettingIniSaysUnlessTheRunDecides)
{
    Bench b;
    b.Start({{"--ignore-writes-from", "0xEF0"}, {}});  // port 3 keeps nothing from 0xEF0
    const std::string file = b.DataFile("w.pgm", Pattern(37));
    const std::string failed = "Verify failed: the read-back found 1 block that differs: 0xEF0";
    struct Case {
        const char* setting;  // verify= in [setup]; "" not there
        std::vector<std::string> options;
        bool verified;
    } cases[] = {
        {"", {}, true},
        {"0", {}, false},
        {"0", {"--verify"}, true},
        {"1", {"--no-verify"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("verify=") + c.setting + (c.options.empty() ? "" : " " + c.options[0]));
        b.SetVerify(c.setting);
        const auto with = [&](std::vector<std::string> args) {
            args.insert(args.end(), c.options.begin(), c.options.end());
            return b.Run(args);
        };
        const CliResult keepsNothing = with({"--port", "3", "write", file});
        const CliResult clean = with({"--port", "4", "write", file});
        const CliResult several = with({"write", file, "--ports", "3,4"});
        const std::string com3 = "COM3 " + b.Radio(0).Device() + ": ";
        const std::string com4 = "COM4 " + b.Radio(1).Device() + ": ";
        if (c.verified) {
            EXPECT_EQ(keepsNothing.status, 7);
            EXPECT_EQ(keepsNothing.err, "qx741-cli: " + failed + " (state 7)\n");
            EXPECT_EQ(keepsNothing.out, "");
            EXPECT_EQ(clean.status, 0) << clean.err;
            EXPECT_EQ(clean.out, "written and verified\n");
            EXPECT_EQ(several.status, 7);
            EXPECT_EQ(several.out, com3 + failed + "\n" + com4 + "written and verified\n");
        } else {
            EXPECT_EQ(keepsNothing.status, 0) << keepsNothing.err;
            EXPECT_EQ(keepsNothing.out, "written, not verified\n");
            EXPECT_EQ(clean.status, 0) << clean.err;
            EXPECT_EQ(clean.out, "written, not verified\n");
            EXPECT_EQ(several.status, 0) << several.err;
            EXPECT_EQ(several.out, com3 + "written, not verified\n" + com4 + "written, not verified\n");
        }
    }
    const CliResult both = b.Run({"--port", "4", "write", file, "--verify", "--no-verify"});
    EXPECT_EQ(both.status, 64);
    EXPECT_NE(both.err.find("--verify and --no-verify exclude each other"), std::string::npos) << both.err;
}

// Fault fixed: a several-radios read followed a link planted at DIR/COM<n>.pgm and
// wrote over the file it named. The names the tool makes are made as backups are:
// a link, dangling or not, or a FIFO there is refused by name and left as it is,
// nothing it points at is touched; an earlier read's file is replaced as before.
TEST(SafeCli, FleetReadRefusesWhatIsPlantedAtItsOwnNames)
{
    Bench b;
    b.Start({{}, {}, {}, {}});
    const std::string out = b.folder.File("out");
    ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
    const std::vector<uint8_t> victim(100, 'v');
    WriteBytes(b.folder.File("victim.txt"), victim);
    ASSERT_EQ(symlink(b.folder.File("victim.txt").c_str(), (out + "/COM3.pgm").c_str()), 0);
    ASSERT_EQ(symlink(b.folder.File("planted").c_str(), (out + "/COM4.pgm").c_str()), 0);
    ASSERT_EQ(mkfifo((out + "/COM5.pgm").c_str(), 0644), 0);
    WriteBytes(out + "/COM6.pgm", std::vector<uint8_t>(10, 'o'));  // an earlier read's name

    const CliResult r = b.Run({"read", "--ports", "3-6", out});
    EXPECT_EQ(r.status, 73) << r.out << r.err;
    const struct {
        int port;
        const char* kind;  // what the line names; nullptr: saved
    } radios[] = {{3, "a symbolic link"}, {4, "a symbolic link"}, {5, "a FIFO"}, {6, nullptr}};
    for (const auto& c : radios) {
        const std::string file = out + "/COM" + std::to_string(c.port) + ".pgm";
        const std::string line =
            "COM" + std::to_string(c.port) + " " + b.Radio(size_t(c.port - 3)).Device() + ": ";
        if (c.kind) {
            EXPECT_NE(r.out.find(line + "read, but the file could not be saved: " + file + ": " + c.kind +
                                 " is there, not a data file; it was left as it is; the data read are in "
                                 "the backup "),
                      std::string::npos)
                << r.out;
        } else {
            EXPECT_NE(r.out.find(line + "read -> " + file + "\n"), std::string::npos) << r.out;
            EXPECT_EQ(ImageOf(file), b.radio);
        }
    }
    EXPECT_EQ(ReadBytes(b.folder.File("victim.txt")), victim);
    EXPECT_NE(access(b.folder.File("planted").c_str(), F_OK), 0) << "nothing made through the link";
    struct stat st {};
    ASSERT_EQ(lstat((out + "/COM3.pgm").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(lstat((out + "/COM5.pgm").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(b.BackupNames().size(), 4u) << "every radio's read is kept";
}

// Several radios failing in different ways end with one status whatever the order of
// the ports: the most severe failure, by the fixed order of the statuses (a write
// that failed, 7, over a read that failed, 5, over a wrong identification, 2, over
// no connection, 1).
TEST(SafeCli, FleetStatusIsTheMostSevereFailureInAnyOrderOfPorts)
{
    Bench b;
    // 3: refuses block 0x100 (write 7); 4: a short identification (2); 5: a block
    // stays incomplete (read 5); 6: no radio, its device does not exist (1).
    b.Start({{"--nak-write-at", "0x100"}, {"--short-ident", "4"}, {"--incomplete-at", "0x200"}});
    const std::string file = b.DataFile("w.pgm", Pattern(38));
    const std::string out = b.folder.File("out");
    ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
    const struct {
        std::vector<std::string> orders;
        bool write;
        int status;
    } cases[] = {
        {{"3,4,6", "6,4,3", "4,3,6"}, true, 7},
        {{"4,6", "6,4"}, true, 2},
        {{"4,5,6", "6,5,4", "5,6,4"}, false, 5},
        {{"4,6", "6,4"}, false, 2},
    };
    for (const auto& c : cases)
        for (const std::string& order : c.orders) {
            SCOPED_TRACE((c.write ? "write --ports " : "read --ports ") + order);
            const CliResult r = c.write ? b.Run({"write", file, "--ports", order, "--no-verify"})
                                        : b.Run({"read", "--ports", order, out});
            EXPECT_EQ(r.status, c.status) << r.out << r.err;
        }
}
