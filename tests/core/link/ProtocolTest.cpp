#include "link/Protocol.h"
#include "config/Profile.h"
#include "link/SerialPort.h"
#include "support/FileSizeLimit.h"
#include "support/FileWatch.h"
#include "support/SimHelper.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <tuple>

using namespace varo;

namespace {

// The ports a transfer is given, as setting.ini names them.
TransferPorts PortsOf(const std::string& ini, bool allowSearch = true)
{
    // Passing true for allowSearch does not force a search: SearchOffStaysOnTheConfiguredPort
    // passes true here, and the setting in the ini still keeps the transfer on its port.
    return PortsFromSettings(ProgramSettings(ini), allowSearch);
}

using Clock = std::chrono::steady_clock;

// The entry request as the simulator logs it, in hex bytes separated by spaces. Counting these
// lines counts the handshake tries that reached the radio.
const std::string EntryRequest = "56 51 52 2D 32 34 30";

// Waits until the radio's log holds at least n lines beginning with prefix.
bool WaitForFrames(const std::string& log, const std::string& prefix, int n)
{
    return WaitForLines(
        log, [&](const std::vector<std::string>& lines) { return CountLinesStarting(lines, prefix) >= n; });
}

// One transfer against one radiosim on port 3 ("com" = 3 unless stated).
struct Bench {
    // Members are destroyed in reverse order, so declaring the folder first keeps the files in
    // place until the port and the simulator are gone.
    TempFolder folder;
    RadioSim sim;
    std::string ini;
    SerialPort port;
    TransferJob job;
    // The 0xEE fill marks bytes a read did not touch, which is how the skipped-block test
    // recognises them.
    std::vector<uint8_t> buffer = std::vector<uint8_t>(4096, 0xEE);

    std::string Log() const { return folder.File("sim.log"); }
    std::string Saved() const { return folder.File("saved.raw"); }
    std::string Loaded() const { return folder.File("radio.raw"); }

    // Starts radiosim with memory `radio` and the extra arguments.
    void StartSim(const std::vector<uint8_t>& radio, std::vector<std::string> args, int com = 3,
                  bool search = false)
    {
        WriteBytes(Loaded(), radio);
        args.insert(args.end(), {"--load", Loaded(), "--save", Saved(), "--log", Log()});
        ASSERT_TRUE(sim.Start(args));
        ini = WriteSettings(folder, com, search, {{3, sim.Device()}});
    }
    void Run(int direction)
    {
        job.Reset(&port, PortsOf(ini), direction, buffer.data());
        RunTransfer(job);
        port.Close();
        // As every caller does once the transfer has ended.
        stored = StoreFoundPort(job, ProgramSettings(ini), &notStored);
    }
    SettingStored stored;
    ComStoreFailure notStored;
    int Com() const { return ProfileGetInt("setup", "com", -1, ini); }
    int CountLines(const std::string& line) const
    {
        auto lines = ReadLines(Log());
        return int(std::count(lines.begin(), lines.end(), line));
    }
};

TEST(Transfer, FullReadCopiesTheWholeRadio)
{
    Bench b;
    auto radio = Pattern(1);
    b.StartSim(radio, {}, 3, true);  // search allowed, but the configured port answers
    b.Run(1);
    EXPECT_EQ(b.job.m_state.load(), TransferReadDone);
    EXPECT_EQ(b.job.m_progress.load(), 100);
    EXPECT_EQ(b.buffer, radio);
    EXPECT_TRUE(b.job.SkippedBlocks().empty());
    EXPECT_EQ(b.Com(), 3) << "no search, nothing written";
    EXPECT_EQ(b.job.m_foundPort.load(), -1);
    // The simulator is stopped before its final log is examined. Tests that look at the saved
    // memory also stop it first.
    b.sim.Stop();
    auto lines = ReadLines(b.Log());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "62") << "the end byte closes a read";
    // A request is 52, the address high byte first, then the length 0x10. This one asks for 0xFF0,
    // and 0xFF0 + 0x10 = 0x1000 = 4096, so it is the last block of the memory.
    EXPECT_EQ(b.CountLines("52 0F F0 10"), 1);
}

TEST(Transfer, FullWriteLeavesTheCalibrationAreaAlone)
{
    Bench b;
    auto radio = Pattern(2);
    auto image = Pattern(3);
    b.StartSim(radio, {});
    b.buffer = image;
    b.Run(0);
    EXPECT_EQ(b.job.m_state.load(), TransferWriteDone);
    EXPECT_EQ(b.job.m_progress.load(), 100);
    b.sim.Stop();
    auto saved = ReadBytes(b.Saved());
    ASSERT_EQ(saved.size(), 4096u);
    // Image and radio start from different patterns, so the two comparisons show exactly where
    // writing stopped: 0xF00 / 16 = 240 blocks come from the image, and the 16 blocks from 0xF00
    // on keep the radio's own bytes.
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + 0xF00, saved.begin()));
    EXPECT_TRUE(std::equal(radio.begin() + 0xF00, radio.end(), saved.begin() + 0xF00));
    auto lines = ReadLines(b.Log());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "62");
    // The log holds what the radio received, not its acknowledges, so the line before the end byte
    // is the last write frame itself.
    EXPECT_EQ(lines[lines.size() - 2].substr(0, 12), "57 0E F0 10 ") << "last block at 0xEF0";
}

// One simulator fault together with the transfer direction, in Run's numbering, and the state the
// job must end in.
struct FailureCase {
    const char* name;
    std::vector<std::string> args;
    int direction;
    int expectedState;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class TransferFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(TransferFailure, EndsInItsState)
{
    const FailureCase& c = GetParam();
    Bench b;
    auto radio = Pattern(4);
    b.StartSim(radio, c.args);
    b.Run(c.direction);
    EXPECT_EQ(b.job.m_state.load(), c.expectedState);
    // Some rows describe oddities the transfer must tolerate. For those reads a good end state is
    // not enough, and the image has to be complete as well.
    if (c.expectedState == TransferReadDone) {
        EXPECT_EQ(b.buffer, radio);
    }
    b.sim.Stop();
    if (c.expectedState != TransferReadDone && c.expectedState != TransferWriteDone) {
        EXPECT_EQ(b.CountLines("62"), 0) << "no end byte after a failure";
    }
}

// The same fault can end differently by direction: a hangup after 10 blocks gives
// TransferReadIncomplete on a read and TransferWriteFailed on a write. Identification also has two
// outcomes, as 0 bytes count as no connection while 5 or 7 bytes count as a short identification.
// Row names become test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, TransferFailure,
    ::testing::Values(
        FailureCase{"Silent", {"--silent"}, 1, TransferNoConnection},
        FailureCase{"NoIdentification", {"--short-ident", "0"}, 1, TransferNoConnection},
        FailureCase{"ShortIdentification", {"--short-ident", "5"}, 1, TransferShortIdent},
        FailureCase{"ShortIdentificationWrite", {"--short-ident", "7"}, 0, TransferShortIdent},
        FailureCase{"IncompleteReply", {"--incomplete-at", "0x120"}, 1, TransferReadIncomplete},
        FailureCase{"HangupDuringRead", {"--hangup-after-blocks", "10"}, 1, TransferReadIncomplete},
        FailureCase{"UnacknowledgedWrite", {"--nak-write-at", "0x230"}, 0, TransferWriteFailed},
        FailureCase{"HangupDuringWrite", {"--hangup-after-blocks", "10"}, 0, TransferWriteFailed},
        FailureCase{"OtherLengthByteAccepted", {"--reply-length", "0x08"}, 1, TransferReadDone},
        FailureCase{"StrayBytesStillRead", {"--stray-bytes"}, 1, TransferReadDone},
        FailureCase{"StrayBytesStillWrite", {"--stray-bytes"}, 0, TransferWriteDone}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(Transfer, ConfiguredPortThatCannotOpenWithoutSearch)
{
    TempFolder folder;
    // Port 7 has no entry in the port map, so opening it fails, and with the search off there is
    // nowhere else to go.
    std::string ini = WriteSettings(folder, 7, false, {});
    SerialPort port;
    std::vector<uint8_t> buffer(4096);
    TransferJob job;
    job.Reset(&port, PortsOf(ini), 1, buffer.data());
    auto t = Clock::now();
    RunTransfer(job);
    EXPECT_EQ(job.m_state.load(), TransferNoConnection);
    // The time limit covers the whole RunTransfer call, so a port that does not open must be given
    // up quickly.
    EXPECT_LT(Clock::now() - t, std::chrono::milliseconds(400));
    EXPECT_EQ(ProfileGetInt("setup", "com", -1, ini), 7);
}

// A complete reply for another address, or one that is not a "W" reply at all.
TEST(Transfer, WrongHeaderThreeTimesSkipsAndRecordsTheBlock)
{
    for (const char* fault : {"--bad-header-at", "--bad-type-at"}) {
        SCOPED_TRACE(fault);
        Bench b;
        auto radio = Pattern(5);
        b.StartSim(radio, {fault, "0x340"});
        b.Run(1);
        EXPECT_EQ(b.job.m_state.load(), TransferReadSkipped) << "a read that lost a block failed";
        EXPECT_EQ(b.job.SkippedBlocks(), std::vector<int>{0x340});
        EXPECT_EQ(BlockListText(b.job.SkippedBlocks()), "0x340");
        EXPECT_TRUE(std::all_of(b.buffer.begin() + 0x340, b.buffer.begin() + 0x350, [](uint8_t v) {
            return v == 0xEE;
        })) << "the skipped block keeps the buffer's old bytes";
        EXPECT_TRUE(std::equal(radio.begin() + 0x350, radio.end(), b.buffer.begin() + 0x350));
        b.sim.Stop();
        EXPECT_EQ(b.CountLines("52 03 40 10"), 3);
    }
}

// A radio or cable that garbles one reply: the rest of that reply, or the noise
// after it, is discarded before the next request, so the read loses nothing.
struct LineFault {
    // Serves as the test name and as the text shown when the case fails, so it has to be unique
    // within the table.
    const char* name;
    std::vector<std::string> args;
};
void PrintTo(const LineFault& c, std::ostream* os)
{
    *os << c.name;
}

class OneBadReply : public ::testing::TestWithParam<LineFault> {};

TEST_P(OneBadReply, CostsOneRetryNotTheRestOfTheImage)
{
    Bench b;
    auto radio = Pattern(15);
    b.StartSim(radio, GetParam().args);
    b.Run(1);
    EXPECT_EQ(b.job.m_state.load(), TransferReadDone);
    EXPECT_TRUE(b.job.SkippedBlocks().empty()) << BlockListText(b.job.SkippedBlocks());
    EXPECT_EQ(b.buffer, radio);
    b.sim.Stop();
    auto lines = ReadLines(b.Log());
    int requests = int(std::count_if(lines.begin(), lines.end(),
                                     [](const std::string& l) { return l.rfind("52 ", 0) == 0; }));
    // 4096 / 16 = 256 requests are needed without a fault, so the limit is 258. A read that fell
    // out of step would ask again for the later blocks and go far beyond it, even if the image
    // came out right.
    EXPECT_LE(requests, 256 + 2) << "a retry or two, not one per later block";
}

// The address in the last row gives its name: 0x1E0 = 480, and 480 / 16 = 30. The paced row
// repeats the stray byte with bytes arriving slowly, so that discarding the input cannot rely on
// the whole reply being there already.
INSTANTIATE_TEST_SUITE_P(
    Table, OneBadReply,
    ::testing::Values(LineFault{"StrayByte", {"--stray-byte-at", "0x100"}},
                      LineFault{"StrayByteAtWireSpeed", {"--stray-byte-at", "0x100", "--pace-9600"}},
                      LineFault{"DoubledBytes", {"--double-at", "0x100"}},
                      LineFault{"GarbageAfterBlock30", {"--garbage-after", "0x1E0"}}),
    [](const ::testing::TestParamInfo<LineFault>& info) { return std::string(info.param.name); });

// The radio acknowledges block 0x100 twice and then never sees the frame for 0x110:
// the stale 0x06 must not pass for its acknowledge.
TEST(Transfer, StaleAcknowledgeDoesNotAcceptALostFrame)
{
    Bench b;
    auto radio = Pattern(16);
    auto image = Pattern(17);
    // After 0x100 there are two 0x06 bytes on the line. The first one belongs to 0x100; if the
    // second were taken for 0x110, the lost frame would go unnoticed and the write would still
    // report success.
    b.StartSim(radio, {"--double-ack-at", "0x100", "--ignore-write-at", "0x110"});
    b.buffer = image;
    b.Run(0);
    EXPECT_EQ(b.job.m_state.load(), TransferWriteDone);
    b.sim.Stop();
    auto saved = ReadBytes(b.Saved());
    ASSERT_EQ(saved.size(), 4096u);
    // Checked apart from the full range below so that a failure names the block at stake.
    EXPECT_TRUE(std::equal(image.begin() + 0x110, image.begin() + 0x120, saved.begin() + 0x110))
        << "block 0x110 reached the radio";
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + 0xF00, saved.begin()));
}

// Block 0x220 is answered only after its retry was acknowledged, and 0x230 is
// refused: the late 0x06 of the first try must not pass for the acknowledge of 0x230.
TEST(Transfer, LateAcknowledgeOfARetriedBlockDoesNotAcceptARefusedOne)
{
    Bench b;
    auto radio = Pattern(18);
    auto image = Pattern(19);
    b.StartSim(radio, {"--late-ack-at", "0x220", "--nak-write-at", "0x230"});
    b.buffer = image;
    b.Run(0);
    EXPECT_EQ(b.job.m_state.load(), TransferWriteFailed);
    // The job must blame the refused block, not 0x220, whose acknowledge came late.
    EXPECT_EQ(b.job.m_failedAt.load(), 0x230);
    b.sim.Stop();
    EXPECT_EQ(b.CountLines("62"), 0) << "no end byte after a failure";
    // The frame prefix 57 02 40 is a write to 0x240, the block right after the refused one.
    auto lines = ReadLines(b.Log());
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("57 02 40 ", 0) == 0; }),
              0)
        << "nothing written past the refused block";
    auto saved = ReadBytes(b.Saved());
    ASSERT_EQ(saved.size(), 4096u);
    // The boundary lies exactly at 0x230: the retried block 0x220 has arrived, and from the
    // refused block on the radio keeps its old memory.
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + 0x230, saved.begin()));
    EXPECT_TRUE(std::equal(radio.begin() + 0x230, radio.end(), saved.begin() + 0x230));
}

// The first log line prefix of a write frame for address.
std::string WriteFramePrefix(int address)
{
    char text[16];
    std::snprintf(text, sizeof text, "57 %02X %02X ", address >> 8, address & 0xFF);
    return text;
}

// A block answered twice, then the next one refused or its frame lost. At wire speed
// the second 0x06 is still on its way when the next frame goes out; it must not pass
// for that frame's answer. Before the first block the doubled answer is the one to
// the acknowledge of the identification.
struct DoubleAckCase {
    const char* name;
    std::vector<std::string> args;
    int faultAt;   // the block refused or lost
    bool refused;  // refused every time; otherwise its first frame is lost
};
void PrintTo(const DoubleAckCase& c, std::ostream* os)
{
    *os << c.name;
}

class DoubledAcknowledge : public ::testing::TestWithParam<std::tuple<DoubleAckCase, bool>> {};

TEST_P(DoubledAcknowledge, NeitherAcceptsARefusedBlockNorSkipsALostOne)
{
    const DoubleAckCase& c = std::get<0>(GetParam());
    const bool paced = std::get<1>(GetParam());
    Bench b;
    auto radio = Pattern(20);
    auto image = Pattern(21);
    std::vector<std::string> args = c.args;
    if (paced) args.push_back("--pace-9600");
    b.StartSim(radio, args);
    b.buffer = image;
    b.Run(0);
    b.sim.Stop();
    auto saved = ReadBytes(b.Saved());
    ASSERT_EQ(saved.size(), 4096u);
    auto lines = ReadLines(b.Log());
    const int tries = CountLinesStarting(lines, WriteFramePrefix(c.faultAt));
    if (c.refused) {
        EXPECT_EQ(b.job.m_state.load(), TransferWriteFailed);
        EXPECT_EQ(b.job.m_failedAt.load(), c.faultAt);
        EXPECT_EQ(tries, 3);
        EXPECT_EQ(CountLinesStarting(lines, WriteFramePrefix(c.faultAt + 0x10)), 0)
            << "nothing written past the refused block";
        EXPECT_TRUE(std::equal(image.begin(), image.begin() + c.faultAt, saved.begin()));
        EXPECT_TRUE(std::equal(radio.begin() + c.faultAt, radio.end(), saved.begin() + c.faultAt))
            << "the radio keeps its old block";
    } else {
        EXPECT_EQ(b.job.m_state.load(), TransferWriteDone);
        // Sent again (a third time only when a busy machine let an answer go by).
        EXPECT_GE(tries, 2) << "the lost frame was noticed and sent again";
        EXPECT_TRUE(std::equal(image.begin(), image.begin() + 0xF00, saved.begin()));
        EXPECT_TRUE(std::equal(radio.begin() + 0xF00, radio.end(), saved.begin() + 0xF00));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DoubledAcknowledge,
    ::testing::Combine(
        ::testing::Values(
            DoubleAckCase{
                "FirstRefused", {"--double-ack-after-ident", "--nak-write-at", "0x000"}, 0x000, true},
            DoubleAckCase{
                "FirstLost", {"--double-ack-after-ident", "--ignore-write-at", "0x000"}, 0x000, false},
            DoubleAckCase{
                "MiddleRefused", {"--double-ack-at", "0x330", "--nak-write-at", "0x340"}, 0x340, true},
            DoubleAckCase{
                "MiddleLost", {"--double-ack-at", "0x330", "--ignore-write-at", "0x340"}, 0x340, false},
            DoubleAckCase{
                "LastRefused", {"--double-ack-at", "0xEE0", "--nak-write-at", "0xEF0"}, 0xEF0, true},
            DoubleAckCase{
                "LastLost", {"--double-ack-at", "0xEE0", "--ignore-write-at", "0xEF0"}, 0xEF0, false}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<DoubleAckCase, bool>>& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "AtWireSpeed" : "Unpaced");
    });

// The first try of 0x220 is answered only after its retry was refused, and every
// retry is refused: the late 0x06 arrives while the retries go on and must not pass
// for the answer to one of them. Unpaced, the late byte comes after the retry frame
// has left, so only the quiet wait before each retry keeps it out.
TEST(Transfer, LateAcknowledgeOfARefusedFirstTryDoesNotAcceptItsRetry)
{
    Bench b;
    auto radio = Pattern(22);
    auto image = Pattern(23);
    b.StartSim(radio, {"--late-ack-at", "0x220", "--nak-write-at", "0x220"});
    b.buffer = image;
    b.Run(0);
    EXPECT_EQ(b.job.m_state.load(), TransferWriteFailed);
    EXPECT_EQ(b.job.m_failedAt.load(), 0x220);
    b.sim.Stop();
    auto lines = ReadLines(b.Log());
    EXPECT_EQ(CountLinesStarting(lines, WriteFramePrefix(0x220)), 3);
    EXPECT_EQ(CountLinesStarting(lines, WriteFramePrefix(0x230)), 0)
        << "nothing written past the refused block";
    auto saved = ReadBytes(b.Saved());
    ASSERT_EQ(saved.size(), 4096u);
    EXPECT_TRUE(std::equal(radio.begin() + 0x220, radio.end(), saved.begin() + 0x220));
}

// After the handshake the line turns to noise at wire speed and the radio answers
// nothing more. Every quiet wait before a retry ends at its time limit (the noise
// never stops, and the driver's buffer would take seconds to fill): a write fails at
// its first block within a few of them.
TEST(Transfer, NoiseAfterTheHandshakeEndsEveryQuietWaitInTime)
{
    Bench b;
    b.StartSim(Pattern(24), {"--pace-9600", "--noise-after-handshake"});
    b.buffer = Pattern(25);
    auto t = Clock::now();
    b.Run(0);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
    EXPECT_EQ(b.job.m_state.load(), TransferWriteFailed);
    EXPECT_EQ(b.job.m_failedAt.load(), 0x000);
    // Handshake, three tries and two quiet waits of at most 250 ms each.
    EXPECT_LT(took, 2000) << "ms";
    // The radio logs the last try a moment after the transfer has given up on it.
    EXPECT_TRUE(WaitForFrames(b.Log(), WriteFramePrefix(0x000), 3)) << "three tries";
    b.sim.Stop();
    EXPECT_EQ(b.CountLines("62"), 0) << "no end byte after a failure";
    EXPECT_EQ(CountLinesStarting(ReadLines(b.Log()), WriteFramePrefix(0x000)), 3);
}

// The same noise during a read: every block is answered with noise, tried three
// times and skipped. Cancel ends the read after the block it is on.
TEST(Transfer, CancelOnALineThatTurnedNoisyIsNotHeldUp)
{
    Bench b;
    b.StartSim(Pattern(26), {"--pace-9600", "--noise-after-handshake"});
    b.job.Reset(&b.port, PortsOf(b.ini), 1, b.buffer.data());
    std::thread worker([&] { RunTransfer(b.job); });
    // The second request is the first block's retry: the noise has begun.
    const bool retried = WaitForFrames(b.Log(), "52 ", 2);
    b.job.m_cancel.store(1);
    auto t = Clock::now();
    worker.join();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
    b.port.Close();
    ASSERT_TRUE(retried);
    // At most the rest of one block: three tries and two quiet waits of 250 ms.
    EXPECT_LT(took, 1500) << "ms";
    EXPECT_EQ(b.job.m_state.load(), TransferIdle) << "no block was read";
    EXPECT_EQ(b.job.m_progress.load(), 0);
    b.sim.Stop();
    EXPECT_EQ(b.CountLines("62"), 0);
}

TEST(Transfer, WrongHeaderTwiceIsRetried)
{
    Bench b;
    auto radio = Pattern(6);
    // Two wrong headers leave the third request to succeed. Using block 0x000 puts the fault right
    // at the first read after the handshake.
    b.StartSim(radio, {"--bad-header-at", "0x000", "--bad-header-times", "2"});
    b.Run(1);
    EXPECT_EQ(b.job.m_state.load(), TransferReadDone);
    EXPECT_TRUE(b.job.SkippedBlocks().empty());
    EXPECT_EQ(b.buffer, radio);
}

TEST(Transfer, CancelDuringReadStopsAfterTheBlock)
{
    Bench b;
    // Pacing the simulator makes the read last long enough for the cancel to arrive while blocks
    // are still outstanding.
    b.StartSim(Pattern(7), {"--pace-9600"});
    b.job.Reset(&b.port, PortsOf(b.ini), 1, b.buffer.data());
    std::thread worker([&] { RunTransfer(b.job); });
    // The 14th request follows the 13th block read: progress 5.
    const bool requested = WaitForFrames(b.Log(), "52 ", 14);
    // Cancel is set even when the wait failed, so the worker ends and can be joined. The assertion
    // on requested comes after the join because leaving the test with a joinable std::thread would
    // terminate the program.
    b.job.m_cancel.store(1);
    auto t = Clock::now();
    worker.join();
    EXPECT_LT(Clock::now() - t, std::chrono::milliseconds(300));
    ASSERT_TRUE(requested);
    EXPECT_GE(b.job.m_progress.load(), 5);
    b.port.Close();
    // A cancelled read keeps the state of its last block and gets neither a done nor a failure
    // state.
    EXPECT_EQ(b.job.m_state.load(), TransferBlockRead);
    const int progress = b.job.m_progress.load();
    EXPECT_LT(progress, 100);
    b.sim.Stop();
    EXPECT_EQ(b.CountLines("62"), 0);
    // Every block requested was answered and acknowledged: it stopped between blocks.
    auto lines = ReadLines(b.Log());
    int requests = int(std::count_if(lines.begin(), lines.end(),
                                     [](const std::string& l) { return l.rfind("52 ", 0) == 0; }));
    EXPECT_EQ(lines.back(), "06");
    // Progress is blocks * 100 / 256 in integer arithmetic. If the read stops after 20 blocks,
    // 2000 / 256 gives 7, and an unanswered extra request could break the match.
    EXPECT_EQ(requests * 100 / 256, progress);
}

TEST(Transfer, CancelDuringHandshakeEndsWithinOneTimeout)
{
    Bench b;
    // Search is allowed here so that a cancel must also keep the transfer from moving on to other
    // ports.
    b.StartSim(Pattern(8), {"--silent"}, 3, true);
    b.job.Reset(&b.port, PortsOf(b.ini), 1, b.buffer.data());
    std::thread worker([&] { RunTransfer(b.job); });
    const bool tried = WaitForFrames(b.Log(), EntryRequest, 1);
    b.job.m_cancel.store(1);
    auto t = Clock::now();
    worker.join();
    ASSERT_TRUE(tried) << "no handshake try reached the radio";
    EXPECT_LT(Clock::now() - t, std::chrono::milliseconds(250)) << "one handshake try or one port";
    // Cancelled before a block was read, the job ends idle, not with the no-connection state a
    // silent radio would otherwise give.
    EXPECT_EQ(b.job.m_state.load(), TransferIdle);
    EXPECT_EQ(b.Com(), 3);
}

// A line that never stops delivering: draining the input before each try must end,
// so the handshake still runs out of tries (and would see a cancel).
TEST(Transfer, EndlessNoiseDoesNotHoldTheHandshake)
{
    Bench b;
    b.StartSim(Pattern(14), {"--flood"});
    b.job.Reset(&b.port, PortsOf(b.ini), 1, b.buffer.data());
    // A join has no time limit, so the worker reports its end through a flag and a condition
    // variable that can be waited on with one.
    std::mutex mutex;
    std::condition_variable changed;
    bool ended = false;
    std::thread worker([&] {
        RunTransfer(b.job);
        // The flag is set under the mutex so that the change cannot fall between the waiter's
        // check and its sleep and be missed.
        std::lock_guard<std::mutex> lock(mutex);
        ended = true;
        changed.notify_all();
    });
    bool endedInTime;
    {
        // Only a bound for a worker stuck in the drain.
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate covers a worker that ended before the wait began, and it ignores spurious
        // wakeups.
        endedInTime = changed.wait_for(lock, std::chrono::seconds(30), [&] { return ended; });
    }
    b.sim.Stop();  // ends the noise either way, so a stuck worker comes free
    worker.join();
    b.port.Close();
    EXPECT_TRUE(endedInTime) << "the worker stayed in the drain";
    EXPECT_EQ(b.job.m_state.load(), TransferNoConnection);
}

// Radio on port 3, a silent radio on port 1, nothing on 2; "com" points at 2.
TEST(Transfer, PortSearchFindsTheRadioAndStoresItsPort)
{
    TempFolder folder;
    RadioSim silent, radio;
    const std::string silentLog = folder.File("silent.log"), radioLog = folder.File("radio.log");
    ASSERT_TRUE(silent.Start({"--silent", "--log", silentLog}));
    auto image = Pattern(9);
    WriteBytes(folder.File("radio.raw"), image);
    // Its first entry request goes unanswered, so the search stays on port 3 a while.
    ASSERT_TRUE(
        radio.Start({"--load", folder.File("radio.raw"), "--ignore-entries", "1", "--log", radioLog}));
    std::string ini = WriteSettings(folder, 2, true, {{1, silent.Device()}, {3, radio.Device()}});

    SerialPort port;
    std::vector<uint8_t> buffer(4096);
    TransferJob job;
    job.Reset(&port, PortsOf(ini), 1, buffer.data());
    std::vector<int> searched;  // progress in state 11 while each radio is being tried
    std::thread worker([&] { RunTransfer(job); });
    for (const std::string& log : {silentLog, radioLog}) {
        if (!WaitForFrames(log, EntryRequest, 1)) break;
        if (job.m_state.load() == TransferSearching) searched.push_back(job.m_progress.load());
    }
    worker.join();
    port.Close();
    EXPECT_EQ(job.m_radioFoundOn.load(), 3);
    ASSERT_TRUE(StoreFoundPort(job, ProgramSettings(ini)));  // as the caller does
    EXPECT_EQ(searched, (std::vector<int>{1, 3}));
    EXPECT_EQ(job.m_state.load(), TransferReadDone);
    EXPECT_EQ(buffer, image);
    EXPECT_EQ(ProfileGetInt("setup", "com", -1, ini), 3);
    EXPECT_EQ(job.m_foundPort.load(), -1);
}

// The search finds the radio on port 3 but setting.ini cannot be rewritten: the read
// goes on, and the job says which port was not stored and why.
TEST(Transfer, FoundPortThatCannotBeStoredIsReported)
{
    Bench b;
    auto radio = Pattern(18);
    b.StartSim(radio, {}, 2, true);
    {
        // The limit has to cover the whole of Run, because the port is stored there after the
        // transfer. It ends with this block, so the second Run can write the file.
        FileSizeLimit limit(1024);  // smaller than setting.ini with its port map
        b.Run(1);
    }
    EXPECT_EQ(b.job.m_state.load(), TransferReadDone);
    EXPECT_EQ(b.buffer, radio);
    EXPECT_EQ(b.Com(), 2);
    ASSERT_FALSE(b.stored);
    EXPECT_EQ(b.notStored.port, 3);
    // Searching backwards from position 0 is a starts-with test: the reason must open with the
    // path of the ini file.
    EXPECT_EQ(b.notStored.reason.rfind(b.ini + ": ", 0), 0u) << b.notStored.reason;
    const std::string text = ComStoreFailureText(b.notStored);
    EXPECT_NE(text.find("COM3"), std::string::npos) << text;
    EXPECT_NE(text.find(b.notStored.reason), std::string::npos) << text;

    // The failed store left com at 2, so this run searches again before it can store port 3.
    b.Run(1);  // stored this time: nothing to report
    EXPECT_EQ(b.Com(), 3);
    EXPECT_TRUE(b.stored);
}

TEST(Transfer, SearchOverEveryPortWithoutARadio)
{
    Bench b;
    // The silent radio is on the configured port, which the search visits as well. That is why its
    // log shows two rounds of 10 tries.
    b.StartSim(Pattern(13), {"--silent"}, 3, true);
    b.job.Reset(&b.port, PortsOf(b.ini), 1, b.buffer.data());
    std::vector<int> searched;
    std::thread worker([&] { RunTransfer(b.job); });
    // The 11th try is the search's first.
    if (WaitForFrames(b.Log(), EntryRequest, 11) && b.job.m_state.load() == TransferSearching)
        searched.push_back(b.job.m_progress.load());
    worker.join();
    b.port.Close();
    EXPECT_EQ(b.job.m_state.load(), TransferNoConnection);
    EXPECT_EQ(searched, std::vector<int>{3}) << "only port 3 opens";
    EXPECT_EQ(b.Com(), 3);
    b.sim.Stop();
    EXPECT_EQ(b.CountLines("56 51 52 2D 32 34 30"), 20) << "10 tries on com, 10 on the search's pass";
}

TEST(Transfer, SearchOffStaysOnTheConfiguredPort)
{
    TempFolder folder;
    RadioSim radio;
    ASSERT_TRUE(radio.Start({}));
    // A working radio waits on port 3, so finding nothing here proves that the search stayed off
    // and not that there was no radio.
    std::string ini = WriteSettings(folder, 2, false, {{3, radio.Device()}});
    SerialPort port;
    std::vector<uint8_t> buffer(4096);
    TransferJob job;
    job.Reset(&port, PortsOf(ini), 1, buffer.data());
    RunTransfer(job);
    EXPECT_EQ(job.m_state.load(), TransferNoConnection);
    EXPECT_EQ(ProfileGetInt("setup", "com", -1, ini), 2);
}

TEST(Transfer, RepeatedTransfersOnTheSameRadio)
{
    Bench b;
    auto radio = Pattern(10);
    b.StartSim(radio, {});
    for (int i = 0; i < 3; ++i) {
        // Clearing the buffer keeps the result of the previous pass from satisfying the
        // comparison.
        std::fill(b.buffer.begin(), b.buffer.end(), 0);
        b.Run(1);
        EXPECT_EQ(b.job.m_state.load(), TransferReadDone) << "pass " << i;
        EXPECT_EQ(b.buffer, radio);
    }
}

// The pieces the service mode uses: length byte 0x08 writes reach the calibration
// area, tuning frames are accepted, reads return the header check.
TEST(ServiceFrames, ConnectWriteCalibrationAndTune)
{
    Bench b;
    auto radio = Pattern(11);
    b.StartSim(radio, {"--bad-header-at", "0xF20"});
    std::atomic<int> cancel{0};
    ASSERT_EQ(ConnectRadio(b.port, PortsOf(b.ini), &cancel), ConnectResult::Ok);
    uint8_t data[16];
    std::memset(data, 0x5A, sizeof data);
    // 0xFF0 lies in the area a normal write leaves alone. The length byte is 0x08 in this frame,
    // yet all 16 data bytes follow it, as the log line checked at the end shows.
    EXPECT_TRUE(WriteBlock(b.port, 0xFF0, data, WriteLengthService));
    uint8_t tune[20] = {0x67, 0x0F, 0xF0, 0x10, 0x64, 0x04, 0x01};
    // Seven bytes are set above and 13 are filled here, which makes the 20 bytes that are sent.
    std::memset(tune + 7, 0xFF, 13);
    b.port.Write(tune, 20, 1);
    EXPECT_EQ(b.port.ReadByte(50), 0x06);
    uint8_t out[16] = {};
    BlockReply r = ReadBlock(b.port, 0xFF0, out);
    // A full reply is a 4-byte header and 16 data bytes.
    EXPECT_EQ(r.received, 20);
    EXPECT_TRUE(r.headerValid);
    EXPECT_EQ(out[15], 0x5A);
    r = ReadBlock(b.port, 0xF20, out);
    EXPECT_EQ(r.received, 20);
    // A wrong header is reported through headerValid while the count stays 20, so a caller has to
    // check both.
    EXPECT_FALSE(r.headerValid);
    EXPECT_EQ(out[0], radio[0xF20]) << "bytes delivered even with a wrong header";
    SendAck(b.port);
    SendEnd(b.port, 50);
    b.port.Close();
    b.sim.Stop();
    auto saved = ReadBytes(b.Saved());
    ASSERT_EQ(saved.size(), 4096u);
    EXPECT_EQ(saved[0xFF0], 0x5A);
    // The byte just below the written block must be unchanged, so the service write did not spill
    // over its start.
    EXPECT_EQ(saved[0xFEF], radio[0xFEF]);
    EXPECT_EQ(b.CountLines("67 0F F0 10 64 04 01 FF FF FF FF FF FF FF FF FF FF FF FF FF"), 1);
    EXPECT_EQ(b.CountLines("57 0F F0 08 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A"), 1);
}

TEST(ServiceFrames, ConnectReportsCancelAndFailures)
{
    Bench b;
    b.StartSim(Pattern(12), {"--short-ident", "3"});
    std::atomic<int> cancel{1};
    // The flag is already set on entry, and cancelling takes precedence over the short
    // identification this radio would give.
    EXPECT_EQ(ConnectRadio(b.port, PortsOf(b.ini), &cancel), ConnectResult::Cancelled);
    cancel.store(0);
    EXPECT_EQ(ConnectRadio(b.port, PortsOf(b.ini), &cancel), ConnectResult::ShortIdentification);
    b.port.Close();
    std::string off = WriteSettings(b.folder, 9, false, {});
    // A null cancel pointer is accepted and means the attempt cannot be cancelled. Port 9 is not
    // mapped, so the port stays closed.
    EXPECT_EQ(ConnectRadio(b.port, PortsOf(off), nullptr), ConnectResult::NoConnection);
    EXPECT_FALSE(b.port.IsOpen());
}

}  // namespace
