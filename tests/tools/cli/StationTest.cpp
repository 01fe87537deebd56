// The programming station against virtual radios that are plugged in and taken
// off at random moments: every radio the log calls written and verified holds the
// template with its own roster row, no radio is written twice, every other radio
// is logged with its cause, and a station killed with SIGKILL and started again
// loses no line and writes nothing twice.
#include "support/CliRun.h"
#include "support/FileWatch.h"
#include "support/ScriptedPrompts.h"
#include "support/SimHelper.h"

#include "document/DataFile.h"
#include "document/VaroDoc.h"
#include "image/Codecs.h"
#include "image/MemoryImage.h"
#include "lists/CsvReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace varo;

namespace {

struct LogLine {
    std::map<std::string, std::string> cells;
    const std::string& operator[](const std::string& column) const { return cells.at(column); }
};

// A cable on a port: a radiosim that starts with no radio, plays the radios the
// test plugs in through its control FIFO and keeps each one's memory on its own.
struct Cable {
    int port = 0;
    std::string link, control, saveDir;
    RadioSim sim;
    int plugged = 0;  // radios plugged so far; radio k is saveDir/radio-k.*

    void Send(const std::string& line) const
    {
        const int fd = open(control.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0) << control;
        const std::string text = line + "\n";
        ASSERT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
        close(fd);
    }
    std::string Radio(int k, const char* ext) const { return saveDir + "/radio-" + std::to_string(k) + ext; }
};

struct StationRig {
    TempFolder folder;
    std::vector<std::unique_ptr<Cable>> cables;
    std::vector<uint8_t> templateImage;
    std::string portList;

    std::string Log() const { return folder.File("log.csv"); }
    std::string Roster() const { return folder.File("roster.csv"); }
    // Radio memories before they are written: each its own pattern.
    std::string Original(int seed) const { return folder.File("radio" + std::to_string(seed) + ".raw"); }

    void Start(int firstPort, int count, const std::string& roster)
    {
        for (const char* name : {"english.lang", "chinese.lang"})
            WriteBytes(folder.File(name), ReadBytes(std::string(VARO_RES_DIR) + "/" + name));
        CVaroDoc doc;
        NewDocument(doc);
        doc.FixUpImage();
        templateImage.assign(doc.Image(), doc.Image() + ImageSize);
        uint8_t header[FileHeaderSize] = {};
        WriteStandardHeader(header);
        WriteBytes(folder.File("template.pgm"), BuildDataFile(header, doc.Image()));
        folder.Write("roster.csv", roster);
        std::map<int, std::string> ports;
        for (int i = 0; i < count; ++i) {
            auto c = std::make_unique<Cable>();
            c->port = firstPort + i;
            const std::string name = "com" + std::to_string(c->port);
            c->link = folder.File(name);
            c->control = folder.File(name + ".ctl");
            c->saveDir = folder.File(name + ".radios");
            ASSERT_EQ(mkdir(c->saveDir.c_str(), 0755), 0);
            ASSERT_TRUE(c->sim.Start(
                {"--link", c->link, "--control", c->control, "--save-dir", c->saveDir, "--unplugged"}))
                << c->sim.Failure();
            ports[c->port] = c->link;
            cables.push_back(std::move(c));
        }
        WriteSettings(folder, firstPort, false, ports);
        portList = std::to_string(firstPort) + "-" + std::to_string(firstPort + count - 1);
    }

    void Plug(Cable& c, int seed, const std::string& faults = {})
    {
        WriteBytes(Original(seed), Pattern(seed));
        c.Send("plug --load " + Original(seed) + (faults.empty() ? "" : " " + faults));
        ++c.plugged;
    }

    std::vector<std::string> Args() const
    {
        return {"--folder", folder.Path(), "station", folder.File("template.pgm"),
                "--ports",  portList,      "--each",  Roster(),
                "--log",    Log()};
    }
    CliOptions Options() const
    {
        CliOptions o;
        o.dataHome = folder.File("data");
        o.lang = "C";
        return o;
    }

    std::vector<LogLine> ReadLog() const
    {
        const std::string text = ReadText(Log());
        const std::vector<CsvRecord> records = CsvReader(text).Records(',');
        std::vector<LogLine> lines;
        for (size_t i = 1; i < records.size(); ++i) {
            if (records[i].IsBlank()) continue;
            LogLine l;
            for (size_t c = 0; c < records[0].cells.size(); ++c)
                l.cells[records[0].cells[c]] = c < records[i].cells.size() ? records[i].cells[c] : "";
            lines.push_back(l);
        }
        return lines;
    }
    // Waits until the log has n lines for port.
    bool WaitForLogLines(int port, int n, int limitMs = 30000) const
    {
        const std::string mark = ",COM" + std::to_string(port) + ",";
        return WaitForLines(
            Log(),
            [&](const std::vector<std::string>& lines) {
                return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
                           return l.find(mark) != std::string::npos;
                       }) >= n;
            },
            limitMs);
    }
    // Waits until the station's last word on port is that it waits for a radio: the
    // radio before has been seen gone. (A swap quicker than the station's look at
    // the port would pass for the same radio left on its cable.)
    bool WaitUntilWaiting(int port) const
    {
        const std::string prefix = "COM" + std::to_string(port) + ": ";
        return WaitForLines(folder.File("cli.err"), [&](const std::vector<std::string>& lines) {
            for (auto it = lines.rbegin(); it != lines.rend(); ++it)
                if (it->compare(0, prefix.size(), prefix) == 0) return *it == prefix + "waiting for a radio";
            return false;
        });
    }
    bool WaitForVerified(int n, int limitMs = 30000) const
    {
        return WaitForLines(
            Log(),
            [&](const std::vector<std::string>& lines) {
                return std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
                           return l.find(",written and verified,") != std::string::npos;
                       }) >= n;
            },
            limitMs);
    }

    // What the radio holds after a write of roster row value: the template, with
    // its power-on name, and its own calibration area.
    void ExpectHoldsRow(const std::vector<uint8_t>& memory, const std::vector<uint8_t>& original,
                        const std::string& name, const std::string& what) const
    {
        ASSERT_EQ(memory.size(), size_t(ImageSize)) << what;
        std::vector<uint8_t> mem = memory;
        std::vector<uint8_t> expected = templateImage;
        EXPECT_EQ(DecodeNameChars(PowerOnNameBytes(mem.data()), PowerOnNameSize).substr(0, name.size()), name)
            << what;
        const size_t at = size_t(PowerOnNameBytes(mem.data()) - mem.data());
        std::memcpy(expected.data() + at, mem.data() + at, PowerOnNameSize);
        EXPECT_TRUE(std::equal(mem.begin(), mem.begin() + NormalWriteEnd, expected.begin())) << what;
        EXPECT_TRUE(std::equal(mem.begin() + NormalWriteEnd, mem.end(), original.begin() + NormalWriteEnd))
            << what << ": the calibration area changed";
    }
};

std::vector<uint8_t> SavedMemory(const std::string& path)
{
    std::vector<uint8_t> bytes = ReadBytes(path);
    if (bytes.size() != size_t(DataFileSize)) return {};
    return std::vector<uint8_t>(bytes.begin() + FileHeaderSize, bytes.end());
}

int WriteSessions(const std::string& path)
{
    const std::string text = ReadText(path);
    const std::string key = "write-sessions ";
    return text.compare(0, key.size(), key) == 0 ? std::atoi(text.c_str() + key.size()) : -1;
}

std::string RosterText(int rows, const std::map<int, int>& portOfRow = {})
{
    std::string text = "Port,power_on_name\n";
    for (int r = 1; r <= rows; ++r) {
        const auto it = portOfRow.find(r);
        text += (it == portOfRow.end() ? "" : "COM" + std::to_string(it->second)) + ",U" + std::to_string(r) +
                "\n";
    }
    return text;
}

// How a radio behaves, and what the log must then say of it.
struct RadioPlan {
    std::string faults;
    const char* result;
    bool removeAfter;  // the test takes it off once it is logged (else it left by itself)
};

TEST(Station, EightPortsTwentyFourRadiosComingAndGoing)
{
    StationRig rig;
    constexpr int FirstPort = 3, Ports = 8, PerPort = 3;
    // Rows 2 and 6 wait for COM5; the others go to whichever port gets a radio.
    const std::map<int, int> portOfRow = {{2, 5}, {6, 5}};
    rig.Start(FirstPort, Ports, RosterText(30, portOfRow));
    if (HasFatalFailure()) return;

    std::mt19937 random(30);
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    // A read is 256 block frames, a write 240 more, its verify 240 more.
    std::vector<RadioPlan> plans;
    for (int i = 0; i < 14; ++i)
        plans.push_back({"", "written and verified", true});
    for (int i = 0; i < 3; ++i)
        plans.push_back(
            {"--leave-after-blocks " + std::to_string(256 + between(5, 230)), "partly written", false});
    plans.push_back(
        {"--leave-after-blocks " + std::to_string(496 + between(5, 230)), "partly written", false});
    for (int i = 0; i < 2; ++i)
        plans.push_back({"--leave-after-blocks " + std::to_string(between(5, 250)), "failed", false});
    plans.push_back({"--nak-write-at 0x340", "partly written", true});
    plans.push_back({"--ignore-writes-from 0xE00", "partly written", true});
    plans.push_back({"--short-ident 3", "failed", true});
    plans.push_back({"--bad-header-at 0x100", "failed", true});
    ASSERT_EQ(plans.size(), size_t(Ports * PerPort));
    std::shuffle(plans.begin(), plans.end(), random);
    std::vector<int> pauseMs;  // before each plug, and how long a done radio stays in
    for (size_t i = 0; i < 2 * plans.size(); ++i)
        pauseMs.push_back(between(0, 700));

    const pid_t cli = StartCli(rig.Args(), rig.folder, rig.Options());
    std::vector<std::thread> players;
    std::vector<std::string> failures(Ports);
    for (int p = 0; p < Ports; ++p) {
        players.emplace_back([&, p] {
            Cable& c = *rig.cables[size_t(p)];
            for (int k = 0; k < PerPort; ++k) {
                const size_t i = size_t(p * PerPort + k);
                if (p == Ports - 1 && k == 1) {
                    // This port's cable is pulled out of the computer and put back.
                    c.Send("vanish");
                    const std::string absent = "COM" + std::to_string(c.port) + ": the device is absent";
                    if (!WaitForLines(rig.folder.File("cli.err"), [&](const std::vector<std::string>& l) {
                            return CountLinesStarting(l, absent) >= 1;
                        })) {
                        failures[size_t(p)] = "the vanished device was not seen as absent";
                        return;
                    }
                    c.Send("appear");
                }
                if (!rig.WaitUntilWaiting(c.port)) {
                    failures[size_t(p)] = "the station did not wait for radio " + std::to_string(k + 1);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs[2 * i]));
                rig.Plug(c, int(100 + i), plans[i].faults);
                if (!rig.WaitForLogLines(c.port, k + 1)) {
                    failures[size_t(p)] = "radio " + std::to_string(k + 1) + " was never logged";
                    return;
                }
                if (plans[i].removeAfter) {
                    // Some stay on their cable for a while after they are done.
                    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs[2 * i + 1]));
                    c.Send("unplug");
                }
            }
        });
    }
    for (std::thread& t : players)
        t.join();
    for (int p = 0; p < Ports; ++p)
        EXPECT_EQ(failures[size_t(p)], "") << "COM" << FirstPort + p;
    if (HasFailure()) ADD_FAILURE() << ReadText(rig.folder.File("cli.err"));
    kill(cli, SIGTERM);
    const CliResult r = FinishCli(cli, rig.folder);
    EXPECT_EQ(r.status, 130) << r.err;
    for (auto& c : rig.cables)
        c->sim.Stop();

    const std::vector<LogLine> log = rig.ReadLog();
    ASSERT_EQ(log.size(), plans.size()) << ReadText(rig.Log());
    std::set<int> rowsDone;
    int verified = 0;
    for (int p = 0; p < Ports; ++p) {
        const Cable& c = *rig.cables[size_t(p)];
        int k = 0;
        for (const LogLine& l : log) {
            if (l["port"] != "COM" + std::to_string(c.port)) continue;
            ++k;
            const size_t i = size_t(p * PerPort + k - 1);
            const std::string what =
                "COM" + std::to_string(c.port) + " radio " + std::to_string(k) + " (" + plans[i].faults + ")";
            ASSERT_LE(k, PerPort) << what;
            EXPECT_EQ(l["result"], plans[i].result) << what << ": " << l["cause"];
            // No radio is written twice.
            EXPECT_LE(WriteSessions(c.Radio(k, ".txt")), 1) << what;
            if (l["result"] != "written and verified") {
                EXPECT_NE(l["cause"], "") << what;
                continue;
            }
            ++verified;
            const int row = std::atoi(l["row"].c_str());
            EXPECT_TRUE(rowsDone.insert(row).second) << what << ": row " << row << " twice";
            if (portOfRow.count(row)) {
                EXPECT_EQ(portOfRow.at(row), c.port) << what << ": row " << row << " is for another port";
            }
            EXPECT_EQ(l["values"], "power_on_name=U" + std::to_string(row)) << what;
            EXPECT_EQ(WriteSessions(c.Radio(k, ".txt")), 1) << what;
            EXPECT_NE(l["backup"], "") << what;
            rig.ExpectHoldsRow(SavedMemory(c.Radio(k, ".pgm")), Pattern(int(100 + i)),
                               "U" + std::to_string(row), what);
        }
    }
    // The rows used are the radios done: as many, each once.
    EXPECT_EQ(verified, 14);
    EXPECT_EQ(rowsDone.size(), size_t(verified));
}

TEST(Station, KilledInTheMiddleAndStartedAgainLosesNothingAndWritesNothingTwice)
{
    StationRig rig;
    rig.Start(3, 4, RosterText(8));
    if (HasFatalFailure()) return;
    Cable& c3 = *rig.cables[0];
    Cable& c4 = *rig.cables[1];
    Cable& c5 = *rig.cables[2];
    Cable& c6 = *rig.cables[3];

    pid_t cli = StartCli(rig.Args(), rig.folder, rig.Options());
    rig.Plug(c3, 1);
    rig.Plug(c4, 2);
    ASSERT_TRUE(rig.WaitForVerified(2));
    // Both stay on their cables; two more come while the station runs, and it is
    // killed while one of them is being written.
    rig.Plug(c5, 3);
    rig.Plug(c6, 4);
    ASSERT_TRUE(WaitForLines(rig.folder.File("cli.err"), [](const std::vector<std::string>& l) {
        return CountLinesStarting(l, "COM5: writing") + CountLinesStarting(l, "COM6: writing") >= 1;
    }));
    kill(cli, SIGKILL);
    FinishCli(cli, rig.folder);
    for (auto& c : rig.cables)
        c->Send("release");
    const std::vector<LogLine> before = rig.ReadLog();
    const std::string textBefore = ReadText(rig.Log());
    ASSERT_GE(before.size(), 2u);

    cli = StartCli(rig.Args(), rig.folder, rig.Options());
    // The radios left on COM3 and COM4 already hold their rows: not written again.
    ASSERT_TRUE(rig.WaitForVerified(4)) << ReadText(rig.folder.File("cli.err")) << ReadText(rig.Log());
    c3.Send("unplug");
    c4.Send("unplug");
    ASSERT_TRUE(rig.WaitUntilWaiting(3));
    ASSERT_TRUE(rig.WaitUntilWaiting(4));
    rig.Plug(c3, 5);
    rig.Plug(c4, 6);
    ASSERT_TRUE(rig.WaitForVerified(6));
    kill(cli, SIGTERM);
    const CliResult r = FinishCli(cli, rig.folder);
    EXPECT_EQ(r.status, 130) << r.err;
    EXPECT_NE(r.out.find("COM3: already holds roster row"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("COM4: already holds roster row"), std::string::npos) << r.out;
    for (auto& c : rig.cables)
        c->sim.Stop();

    // Every line of the killed station is still there, as it was.
    const std::string textAfter = ReadText(rig.Log());
    EXPECT_EQ(textAfter.compare(0, textBefore.size(), textBefore), 0);
    const std::vector<LogLine> log = rig.ReadLog();
    std::map<int, int> timesRowDone;
    std::map<std::string, int> verifiedOn;  // "COM3 radio 1" -> row
    std::map<std::string, int> radioCount;
    for (const LogLine& l : log) {
        const std::string radio = l["port"] + " radio " + std::to_string(++radioCount[l["port"]]);
        if (l["result"] == "written and verified") {
            const int row = std::atoi(l["row"].c_str());
            ++timesRowDone[row];
            verifiedOn[radio] = row;
        }
    }
    EXPECT_EQ(timesRowDone.size(), 6u);
    for (const auto& [row, times] : timesRowDone) {
        EXPECT_EQ(times, 1) << "row " << row;
        EXPECT_LE(row, 6);
    }
    // Radios done before the kill were written once; the one written when the
    // station was killed is the only one written again.
    int writtenTwice = 0;
    int seed = 0;
    for (Cable* c : {&c3, &c4, &c5, &c6}) {
        for (int k = 1; k <= c->plugged; ++k) {
            const int sessions = WriteSessions(c->Radio(k, ".txt"));
            EXPECT_GE(sessions, 1);
            EXPECT_LE(sessions, 2);
            writtenTwice += sessions == 2;
            const std::string radio = "COM" + std::to_string(c->port) + " radio " + std::to_string(k);
            (void)seed;
            const auto it = verifiedOn.find(radio);
            if (it != verifiedOn.end())
                rig.ExpectHoldsRow(SavedMemory(c->Radio(k, ".pgm")),
                                   Pattern(c == &c3   ? (k == 1 ? 1 : 5)
                                           : c == &c4 ? (k == 1 ? 2 : 6)
                                           : c == &c5 ? 3
                                                      : 4),
                                   "U" + std::to_string(it->second), radio);
        }
    }
    EXPECT_LE(writtenTwice, 1);
    EXPECT_EQ(WriteSessions(c3.Radio(1, ".txt")), 1);
    EXPECT_EQ(WriteSessions(c4.Radio(1, ".txt")), 1);
}

}  // namespace

namespace {

// Without a roster every radio gets the template; --changed-only writes only the
// blocks that differ from the backup, and --count ends the station by itself.
TEST(Station, ChangedOnlyWritesTheBlocksThatDifferAndCountEndsTheStation)
{
    StationRig rig;
    rig.Start(3, 1, "");
    if (HasFatalFailure()) return;
    Cable& c = *rig.cables[0];
    std::vector<std::string> args = {"--folder",
                                     rig.folder.Path(),
                                     "station",
                                     rig.folder.File("template.pgm"),
                                     "--ports",
                                     "3",
                                     "--log",
                                     rig.Log(),
                                     "--changed-only",
                                     "--count",
                                     "2"};
    const pid_t cli = StartCli(args, rig.folder, rig.Options());
    // The first radio differs from the template in one block and its calibration area.
    std::vector<uint8_t> nearly = rig.templateImage;
    nearly[0x345] ^= 0x5A;
    std::memset(nearly.data() + NormalWriteEnd, 0x33, ImageSize - NormalWriteEnd);
    WriteBytes(rig.folder.File("nearly.raw"), nearly);
    c.Send("plug --load " + rig.folder.File("nearly.raw"));
    ++c.plugged;
    ASSERT_TRUE(rig.WaitForLogLines(3, 1));
    c.Send("unplug");
    ASSERT_TRUE(rig.WaitUntilWaiting(3));
    rig.Plug(c, 9);
    int status = -1;
    ASSERT_TRUE(WaitForExit(cli, &status, 30000));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(rig.folder.File("cli.err"));
    c.sim.Stop();
    const std::vector<LogLine> log = rig.ReadLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0]["result"], "written and verified");
    EXPECT_EQ(log[0]["blocks_written"], "1");
    EXPECT_EQ(log[0]["row"], "");
    EXPECT_EQ(log[1]["result"], "written and verified");
    EXPECT_GT(std::atoi(log[1]["blocks_written"].c_str()), 200);
    const std::vector<uint8_t> first = SavedMemory(c.Radio(1, ".pgm"));
    ASSERT_EQ(first.size(), size_t(ImageSize));
    EXPECT_TRUE(std::equal(first.begin(), first.begin() + NormalWriteEnd, rig.templateImage.begin()));
    EXPECT_TRUE(std::equal(first.begin() + NormalWriteEnd, first.end(), nearly.begin() + NormalWriteEnd));
    const std::vector<uint8_t> second = SavedMemory(c.Radio(2, ".pgm"));
    ASSERT_EQ(second.size(), size_t(ImageSize));
    EXPECT_TRUE(std::equal(second.begin(), second.begin() + NormalWriteEnd, rig.templateImage.begin()));
    EXPECT_NE(ReadText(rig.folder.File("cli.out")).find("As many radios as asked for were taken"),
              std::string::npos);
}

// A roster that is used up stops the station for new radios: it ends by itself.
TEST(Station, AUsedUpRosterEndsTheStation)
{
    StationRig rig;
    rig.Start(3, 2, "Port,power_on_name\nCOM4,ONLY\n");
    if (HasFatalFailure()) return;
    const pid_t cli = StartCli(rig.Args(), rig.folder, rig.Options());
    // COM3 has no row to give: its radio waits, untouched.
    rig.Plug(*rig.cables[0], 1);
    rig.Plug(*rig.cables[1], 2);
    int status = -1;
    ASSERT_TRUE(WaitForExit(cli, &status, 30000));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string out = ReadText(rig.folder.File("cli.out"));
    EXPECT_NE(out.find("The roster is used up: no new radio is taken."), std::string::npos) << out;
    EXPECT_NE(ReadText(rig.folder.File("cli.err")).find("COM3: no roster row is left for this port"),
              std::string::npos);
    for (auto& c : rig.cables)
        c->sim.Stop();
    const std::vector<LogLine> log = rig.ReadLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["port"], "COM4");
    EXPECT_EQ(log[0]["values"], "power_on_name=ONLY");
    EXPECT_EQ(WriteSessions(rig.cables[0]->Radio(1, ".txt")), 0);
    EXPECT_EQ(WriteSessions(rig.cables[1]->Radio(1, ".txt")), 1);
}

// A radio that holds a roster row exactly, though no log line says so (its station
// ended between the verify and the line), is logged with that row, not written again.
TEST(Station, ARadioHoldingARowNotYetLoggedIsLoggedAndNotWrittenAgain)
{
    StationRig rig;
    rig.Start(3, 1, RosterText(2));
    if (HasFatalFailure()) return;
    Cable& c = *rig.cables[0];
    std::vector<std::string> unlogged = rig.Args();
    unlogged.resize(unlogged.size() - 2);  // without --log
    unlogged.insert(unlogged.end(), {"--count", "1"});
    const pid_t first = StartCli(unlogged, rig.folder, rig.Options());
    rig.Plug(c, 1);
    int status = -1;
    ASSERT_TRUE(WaitForExit(first, &status, 30000));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::vector<std::string> logged = rig.Args();
    logged.insert(logged.end(), {"--count", "1"});
    const CliResult r = RunCli(logged, rig.folder, rig.Options());
    EXPECT_EQ(r.status, 0) << r.err;
    c.sim.Stop();
    const std::vector<LogLine> log = rig.ReadLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["result"], "written and verified");
    EXPECT_EQ(log[0]["row"], "1");
    EXPECT_EQ(log[0]["blocks_written"], "0");
    EXPECT_EQ(log[0]["cause"], "held this row already: not written");
    EXPECT_EQ(WriteSessions(c.Radio(1, ".txt")), 1);
    rig.ExpectHoldsRow(SavedMemory(c.Radio(1, ".pgm")), Pattern(1), "U1", "radio 1");
}

// Bad input of every kind is refused before any radio is touched.
struct RefusalCase {
    const char* name;
    const char* roster;  // the roster's text
    const char* templ;   // "" the good template, else the template file's text
    const char* log;     // "" the good log; "missing/" a folder that is not there; else its text
    const char* count;   // --count, "" none
    int status;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class StationRefuses : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(StationRefuses, BeforeAnyRadioIsWritten)
{
    const RefusalCase& c = GetParam();
    StationRig rig;
    rig.Start(3, 1, c.roster);
    if (HasFatalFailure()) return;
    Cable& cable = *rig.cables[0];
    rig.Plug(cable, 7);
    std::vector<std::string> args = rig.Args();
    if (*c.templ) {
        rig.folder.Write("template.pgm", std::string(c.templ));
    }
    if (std::string(c.log) == "missing/") {
        args[args.size() - 1] = rig.folder.File("missing/log.csv");
    } else if (*c.log) {
        rig.folder.Write("log.csv", std::string(c.log));
    }
    if (*c.count) {
        args.push_back("--count");
        args.push_back(c.count);
    }
    const CliResult r = RunCli(args, rig.folder, rig.Options());
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err, "");
    cable.sim.Stop();
    EXPECT_EQ(WriteSessions(cable.Radio(1, ".txt")), 0) << r.out;
    EXPECT_EQ(r.out, "");
}

const RefusalCase RefusalCases[] = {
    {"unknownKey", "Port,no_such_key\n,1\n", "", "", "", 65},
    {"portNotListed", "Port,power_on_name\nCOM9,U1\n", "", "", "", 65},
    {"badPortCell", "Port,power_on_name\nnine,U1\n", "", "", "", 65},
    {"emptyRoster", "Port,power_on_name\n", "", "", "", 65},
    {"templateNotDataFile", "power_on_name\nU1\n", "not a data file\n", "", "", 65},
    {"logFolderMissing", "power_on_name\nU1\n", "", "missing/", "", 73},
    {"logNotAStationLog", "power_on_name\nU1\n", "", "a,b\n1,2\n", "", 73},
    {"countZero", "power_on_name\nU1\n", "", "", "0", 64},
};

INSTANTIATE_TEST_SUITE_P(Station, StationRefuses, ::testing::ValuesIn(RefusalCases),
                         [](const ::testing::TestParamInfo<RefusalCase>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace
