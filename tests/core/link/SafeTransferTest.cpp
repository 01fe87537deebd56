// Programming radios safely and many at once, against virtual radios on
// pseudo-terminals: the verify pass, the frame trace, several workers in parallel
// (one failing, and Cancel while they run), and the port list.
#include "link/FleetTransfer.h"
#include "link/FrameTrace.h"
#include "link/Protocol.h"
#include "link/SerialPort.h"
#include "support/SimHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

using namespace varo;

namespace {

// Radios on ports 3, 4, ... each with its own memory file, log and saved memory.
struct Fleet {
    // Declared before the simulators and so destroyed after them: members go in reverse order, and
    // each simulator was started with its memory, saved memory and log as paths inside this
    // folder.
    TempFolder folder;
    std::vector<std::unique_ptr<RadioSim>> sims;
    std::string ini;

    // One radio per entry of extraArgs (its failure switches).
    void Start(const std::vector<std::vector<std::string>>& extraArgs, const std::vector<uint8_t>& memory)
    {
        // Entry i becomes port 3 + i, with files named after i, so two entries give ports 3 and 4
        // with radio0.raw and radio1.raw. ASSERT_TRUE returns from Start alone: after a radio that
        // did not start, ini is still empty and the calling test runs on.
        std::map<int, std::string> ports;
        for (size_t i = 0; i < extraArgs.size(); ++i) {
            const std::string n = std::to_string(i);
            WriteBytes(folder.File("radio" + n + ".raw"), memory);
            std::vector<std::string> args = extraArgs[i];
            args.insert(args.end(), {"--load", folder.File("radio" + n + ".raw"), "--save", Saved(i), "--log",
                                     folder.File("log" + n)});
            sims.push_back(std::make_unique<RadioSim>());
            ASSERT_TRUE(sims.back()->Start(args));
            ports[3 + int(i)] = sims.back()->Device();
        }
        // "searchcom" on: the fleet must keep to its own ports all the same.
        ini = WriteSettings(folder, 1, true, ports);
    }
    std::string Saved(size_t i) const { return folder.File("saved" + std::to_string(i) + ".raw"); }
    std::vector<uint8_t> Memory(size_t i)
    {
        // Radio i is stopped before its saved memory is read, so a test can ask for it only once
        // its transfer with that radio is over.
        sims[i]->Stop();
        return ReadBytes(Saved(i));
    }
    std::vector<int> Ports() const
    {
        std::vector<int> p;
        for (size_t i = 0; i < sims.size(); ++i)
            p.push_back(3 + int(i));
        return p;
    }
};

// Start addresses of the 16-byte blocks, with the end left out. Blocks(0x400, 0xF00) runs from
// 0x400 to 0xEF0, which is 0xB00 / 16 = 176 blocks.
std::vector<int> Blocks(int from, int to)
{
    std::vector<int> out;
    for (int a = from; a < to; a += 16)
        out.push_back(a);
    return out;
}

}  // namespace

TEST(Verify, CatchesARadioThatAcknowledgesButStoresNothingFromAnAddressOn)
{
    struct Case {
        const char* name;
        std::vector<std::string> radioArgs;
        int state;
        std::vector<int> differing;
    } cases[] = {
        {"good radio", {}, TransferWriteDone, {}},
        {"stores nothing from 0x400",
         {"--ignore-writes-from", "0x400"},
         TransferWriteFailed,
         Blocks(0x400, 0xF00)},
        {"stores nothing from 0xEF0", {"--ignore-writes-from", "0xEF0"}, TransferWriteFailed, {0xEF0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fleet f;
        f.Start({c.radioArgs}, Pattern(7));
        std::vector<uint8_t> image = Pattern(8);  // differs from the radio in every block
        SerialPort port;
        TransferJob job;
        job.Reset(&port, PortsFromSettings(ProgramSettings(f.ini), false), 0, image.data());
        job.m_verify = true;
        ASSERT_TRUE(port.Open(3, TransferBaud, f.ini));
        RunTransfer(job);
        port.Close();
        EXPECT_EQ(job.m_state.load(), c.state);
        // The list is compared whole, so the verify pass has to go on past the first difference: a
        // radio that stores nothing from 0x400 must yield 176 addresses, one that stops at 0xEF0
        // just the last block.
        EXPECT_EQ(job.DifferingBlocks(), c.differing);
        if (c.state == TransferWriteDone) {
            EXPECT_EQ(job.m_progress.load(), 100) << "the bar covers both passes";
        }
        f.sims[0]->Stop();
        const std::vector<std::string> log = ReadLines(f.folder.File("log0"));
        // Read requests start with 52 in the radio's log, and rfind at position 0 tests for that
        // prefix. The expected count is 0xF00 / 16 = 240, also for the radios that fail, since a
        // difference does not end the pass early.
        const auto reads = std::count_if(log.begin(), log.end(),
                                         [](const std::string& l) { return l.rfind("52 ", 0) == 0; });
        EXPECT_EQ(reads, 240) << "0x000-0xEFF read back once each";
        EXPECT_EQ(log.back(), "62") << "the radio leaves programming mode either way";
    }
}

TEST(Trace, RecordsEveryFrameOfAShortExchangeWithTimeAndDirection)
{
    Fleet f;
    f.Start({{}}, Pattern(9));
    const std::string path = f.folder.File("trace.txt");
    FrameTrace trace;
    std::string error;
    ASSERT_TRUE(trace.Open(path, error)) << error;
    SerialPort port;
    EXPECT_EQ(port.Trace(), nullptr) << "nothing is traced unless asked";
    port.SetTrace(&trace, "COM3");
    ASSERT_TRUE(port.Open(3, TransferBaud, f.ini));
    ASSERT_EQ(ConnectRadio(port, PortsFromSettings(ProgramSettings(f.ini), false), nullptr),
              ConnectResult::Ok);
    uint8_t data[16];
    ASSERT_TRUE(ReadBlock(port, 0x120, data).headerValid);
    SendEnd(port, 50);
    port.Close();

    std::vector<std::string> lines = ReadLines(path);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("# qx741 trace ", 0), 0u) << lines[0];
    lines.erase(lines.begin());
    // Each line: milliseconds, port, direction, bytes.
    std::vector<std::string> frames;
    long long last = -1;
    for (const std::string& l : lines) {
        std::istringstream in(l);
        long long ms = -1;
        std::string portName;
        in >> ms >> portName;
        EXPECT_GE(ms, last) << l;
        last = ms;
        EXPECT_EQ(portName, "COM3");
        std::string rest;
        std::getline(in, rest);
        // getline leaves the space that followed the port name, so substr(1) turns " > 02" into ">
        // 02".
        frames.push_back(rest.substr(1));
    }
    const std::vector<std::string> expected = {
        "> 56 51 52 2D 32 34 30",     // entry request "VQR-240"
        "< 06",                       // acknowledge
        "> 02",                       // identification request
        "< 51 58 37 34 31 01 08 00",  // identification
        "> 06",
        "< 06",
        "> 52 01 20 10",  // read request 0x120
    };
    // Seven expected frames and at least three more, the reply, the end byte and its
    // acknowledgement, must exist before they are indexed below. The last two are looked up from
    // the back, so frames between the reply and the end byte do not shift them.
    ASSERT_GE(frames.size(), expected.size() + 3);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(frames[i], expected[i]) << i;
    EXPECT_EQ(frames[expected.size()].substr(0, 13), "< 57 01 20 10") << "the 20-byte reply, one line";
    // Each byte in a line has a space before it: 4 header bytes and 16 data bytes make 20.
    EXPECT_EQ(std::count(frames[expected.size()].begin(), frames[expected.size()].end(), ' '), 20);
    EXPECT_EQ(frames[frames.size() - 2], "> 62") << "end byte";
    EXPECT_EQ(frames.back(), "< 06");
}

TEST(Fleet, FourRadiosInParallelWithOneFailing)
{
    Fleet f;
    f.Start({{}, {}, {"--nak-write-at", "0x230"}, {}}, Pattern(10));
    const std::vector<uint8_t> image = Pattern(11);
    FleetTransfer fleet(f.Ports(), f.ini);
    fleet.Start(0, image.data(), true, nullptr);
    fleet.Wait();
    ASSERT_EQ(fleet.Count(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const FleetRadio& r = fleet.Radio(i);
        EXPECT_EQ(r.m_portNumber, int(3 + i));
        EXPECT_TRUE(r.m_finished.load());
        // Called for the failing radio too, which stops it, though its memory is not compared. The
        // others are compared over 0x000-0xEFF, the range a write covers.
        const std::vector<uint8_t> memory = f.Memory(i);
        if (i == 2) {
            EXPECT_EQ(r.Result(), TransferWriteFailed);
            EXPECT_FALSE(r.Succeeded());
        } else {
            EXPECT_EQ(r.Result(), TransferWriteDone);
            EXPECT_TRUE(std::equal(image.begin(), image.begin() + 0xF00, memory.begin()));
        }
    }
    EXPECT_EQ(fleet.ExitStatus(), TransferWriteFailed) << "the status names the failure";
}

TEST(Fleet, ReadsEveryRadioIntoItsOwnBufferAndNamesAPortThatCannotOpen)
{
    Fleet f;
    f.Start({{}, {}}, Pattern(12));
    std::vector<int> ports = f.Ports();
    ports.push_back(9);  // mapped to a path that does not exist
    FleetTransfer fleet(ports, f.ini);
    // Mode 1 reads, so there is no image to pass. The third port fails on its own and must not
    // keep the first two from filling their buffers.
    fleet.Start(1, nullptr, false, nullptr);
    fleet.Wait();
    EXPECT_EQ(fleet.Radio(0).m_buffer, Pattern(12));
    EXPECT_EQ(fleet.Radio(1).m_buffer, Pattern(12));
    EXPECT_FALSE(fleet.Radio(2).m_portOpened);
    EXPECT_EQ(fleet.Radio(2).Result(), TransferNoConnection);
    EXPECT_EQ(fleet.ExitStatus(), TransferNoConnection);
}

TEST(Fleet, CancelStopsEveryWorkerAfterItsCurrentBlockAndWaitsForAll)
{
    Fleet f;
    // At wire speed a write takes seconds: long enough to cancel in the middle.
    f.Start({{"--pace-9600"}, {"--pace-9600"}, {"--pace-9600"}}, Pattern(13));
    const std::vector<uint8_t> image = Pattern(14);
    FleetTransfer fleet(f.Ports(), f.ini);
    fleet.Start(0, image.data(), false, nullptr);
    // Wait until every worker is writing blocks.
    for (;;) {
        // The loop ends when one look finds each worker at a written block, or when WaitFor
        // returns true, so it does not hang on the first condition alone. Without this wait the
        // Cancel could come before a worker had written anything, and stopping in the middle would
        // go untested.
        bool all = true;
        for (size_t i = 0; i < fleet.Count(); ++i)
            all = all && fleet.Radio(i).m_job.m_state.load() == TransferBlockWritten;
        if (all || fleet.WaitFor(20)) break;
    }
    fleet.Cancel();
    fleet.Wait();
    EXPECT_FALSE(fleet.Running());
    for (size_t i = 0; i < fleet.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fleet.Radio(i).Result(), -1) << "cancelled, not failed or done";
        EXPECT_FALSE(fleet.Radio(i).m_port.IsOpen()) << "the worker closed its port";
        f.sims[i]->Stop();
        const std::vector<std::string> log = ReadLines(f.folder.File("log" + std::to_string(i)));
        EXPECT_NE(log.back(), "62") << "no end byte after a cancel";
        // Write frames start with 57. A whole write takes 240 of them, so fewer shows that the
        // cancel came before the end.
        const auto writes = std::count_if(log.begin(), log.end(),
                                          [](const std::string& l) { return l.rfind("57 ", 0) == 0; });
        EXPECT_LT(writes, 240);
    }
    EXPECT_EQ(fleet.ExitStatus(), -1);
}

TEST(Fleet, PortLists)
{
    struct Case {
        const char* text;
        bool ok;
        std::vector<int> ports;
    } cases[] = {
        {"3", true, {3}},
        {"3,4,7-10", true, {3, 4, 7, 8, 9, 10}},
        {" 5 , 1-2 ", true, {5, 1, 2}},
        {"4,4,3-5", true, {4, 3, 5}},
        {"255", true, {255}},
        {"", false, {}},
        {"0", false, {}},
        {"256", false, {}},
        {"3,", false, {}},
        {"7-5", false, {}},
        {"1-", false, {}},
        {"a", false, {}},
        {"3;4", false, {}},
        {"-3", false, {}},
    };
    for (const Case& c : cases) {
        // Starts empty and must still be empty after a refused text: "3," gives no ports although
        // 3 alone is valid. Accepted lists keep the order written and drop repeats: "4,4,3-5"
        // gives 4, 3, 5, the range adding 3 and 5 but not a second 4.
        std::vector<int> ports;
        std::string error;
        EXPECT_EQ(ParsePortList(c.text, ports, error), c.ok) << c.text;
        EXPECT_EQ(ports, c.ports) << c.text;
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
}
