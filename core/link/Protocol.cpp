#include "link/Protocol.h"

#include "config/Lang.h"
#include "config/ProgramSettings.h"
#include "link/PortMap.h"
#include "link/SerialPort.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <thread>

namespace varo {

const char EntryRequest[8] = "VQR-240";

namespace {

constexpr uint8_t Ack = 0x06;
constexpr uint8_t IdentRequest = 0x02;
constexpr uint8_t EndByte = 'b';
constexpr int PausePerSendMs = 1;
constexpr int HandshakeTries = 10;
constexpr int DrainLimit = 3600;  // bytes: the driver's input buffer size
constexpr int LastSearchPort = 255;
constexpr int BlockTries = 3;
// Before a retry the rest of a bad reply may still be on the way: wait until the
// line has been quiet this long. It covers a USB adapter's latency timer (16 ms by
// default), which holds bytes back and delivers them in bursts.
constexpr int RetryQuietMs = 20;
constexpr int DrainTimeLimitMs = 250;  // a quiet wait ends after this much in any case
// How long a write frame's acknowledge is waited for. A try that got no answer in
// this time may still be answered later, so around a retried write the line is
// drained until it has been quiet this long: the late byte must not be taken for
// the answer to another frame.
constexpr int WriteReplyMs = 50;

void SleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool Cancelled(const std::atomic<int>* cancel)
{
    return cancel && cancel->load() != 0;
}

// An answer that came sooner after its request than both take on the line (less a
// byte, for the grain of the clocks): no wire lies between us and the radio (a
// pseudo-terminal to a program). Nothing can be on its way there while a frame is
// sent, and waiting for a frame's line time would only miss answers that come at
// once. Either answer of the handshake can show it, so that one slowed down by a
// busy machine does not decide.
void NoteAnswerTime(SerialPort& port, std::chrono::steady_clock::time_point asked, int bytes)
{
    if (std::chrono::steady_clock::now() - asked < port.LineTime(bytes - 1)) port.MarkWithoutWire();
}

// One entry handshake on the open port: up to 10 tries, each with the input
// drained first so that stray bytes cannot pass for the acknowledge.
enum class Handshake { Acknowledged, Silent, Cancelled };
Handshake TryHandshake(SerialPort& port, const std::atomic<int>* cancel)
{
    for (int t = 0; t < HandshakeTries; ++t) {
        if (Cancelled(cancel)) return Handshake::Cancelled;
        DrainInput(port, 0);
        port.Write(reinterpret_cast<const uint8_t*>(EntryRequest), 7, PausePerSendMs);
        const auto asked = std::chrono::steady_clock::now();
        if (port.ReadByte(50) == Ack) {
            NoteAnswerTime(port, asked, 7 + 1);
            return Handshake::Acknowledged;
        }
    }
    return Handshake::Silent;
}

}  // namespace

void DrainInput(SerialPort& port, int quietMs)
{
    // Bounded by one driver buffer, about the most a stale backlog holds (a later
    // drain takes any rest), and in time: a line that never stops delivering (noise,
    // a runaway device) must not hold the worker here, past its tries and cancel
    // checks.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(DrainTimeLimitMs);
    uint8_t sink[256];
    for (int total = 0; total < DrainLimit;) {
        int got = port.Read(sink, int(std::min<size_t>(sizeof sink, size_t(DrainLimit - total))), quietMs);
        if (got <= 0 || (quietMs > 0 && Clock::now() >= deadline)) break;
        total += got;
    }
}

std::string NoAnswerText(const TransferPorts& ports)
{
    const bool searched = std::any_of(ports.search.begin(), ports.search.end(),
                                      [&](const TransferPort& p) { return p.number != ports.first.number; });
    return FillLangArgs(GetLangText(searched ? "IDS_ERROR_NOANSWER_SEARCH" : "IDS_ERROR_NOANSWER"),
                        {std::to_string(ports.first.number), ports.first.device}) +
           "\n" + GetLangText("IDS_ERROR_PORTCONN");
}

std::string TransferPorts::DeviceOf(int n) const
{
    if (first.number == n) return first.device;
    for (const TransferPort& p : search)
        if (p.number == n) return p.device;
    return {};
}

TransferPorts PortsFromSettings(const ProgramSettings& settings, bool allowSearch)
{
    TransferPorts ports;
    ports.first = {settings.Com(), PortDevicePath(settings.Com(), settings.Path())};
    if (allowSearch && settings.SearchCom())
        for (int n = 1; n <= LastSearchPort; ++n)
            ports.search.push_back({n, PortDevicePath(n, settings.Path())});
    return ports;
}

SettingStored StoreFoundPort(const TransferJob& job, const ProgramSettings& settings,
                             ComStoreFailure* failure)
{
    const int found = job.m_radioFoundOn.load();
    if (found <= 0) return {};
    SettingStored stored = settings.SetCom(found);
    if (!stored && failure) {
        failure->port = found;
        failure->reason = stored.error;
    }
    return stored;
}

void TransferJob::Reset(SerialPort* port, const TransferPorts& ports, int direction, uint8_t* buffer)
{
    m_port = port;
    m_ports = ports;
    m_direction = direction;
    m_buffer = buffer;
    m_state.store(TransferIdle);
    m_cancel.store(0);
    m_foundPort.store(-1);
    m_failedAt.store(-1);
    m_radioFoundOn.store(-1);
    for (auto& word : m_skipped)
        word.store(0);
    for (auto& word : m_differing)
        word.store(0);
    for (auto& word : m_unreadable)
        word.store(0);
    for (auto& word : m_writeOnly)
        word = 0;
    m_verifyStartedNs.store(0);
}

namespace {

// Addresses of the blocks whose bits are set.
std::vector<int> BlockAddresses(const std::atomic<uint64_t> (&bits)[TransferReadBlocks / 64])
{
    std::vector<int> out;
    for (int k = 0; k < TransferReadBlocks; ++k) {
        if (bits[k / 64].load() & (uint64_t(1) << (k % 64))) out.push_back(k * TransferBlockSize);
    }
    return out;
}

}  // namespace

std::vector<int> TransferJob::SkippedBlocks() const
{
    return BlockAddresses(m_skipped);
}

std::vector<int> TransferJob::DifferingBlocks() const
{
    return BlockAddresses(m_differing);
}

std::vector<int> TransferJob::UnreadableBlocks() const
{
    return BlockAddresses(m_unreadable);
}

bool TransferJob::VerifyFailed() const
{
    for (int w = 0; w < TransferReadBlocks / 64; ++w)
        if (m_differing[w].load() != 0 || m_unreadable[w].load() != 0) return true;
    return false;
}

std::string BlockListText(const std::vector<int>& addresses, size_t maxShown)
{
    std::string list;
    for (size_t i = 0; i < addresses.size() && i < maxShown; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "%s0x%03X", list.empty() ? "" : " ", addresses[i]);
        list += text;
    }
    if (addresses.size() > maxShown) list += " \xE2\x80\xA6";
    return list;
}

std::string VerifyFailureText(const TransferJob& job, size_t maxShown)
{
    const std::vector<int> differing = job.DifferingBlocks();
    const std::vector<int> unreadable = job.UnreadableBlocks();
    if (differing.empty() && unreadable.empty()) return {};
    std::string text = GetLangTextOr("IDS_VERIFY_FAILED", "Verify failed:");
    if (!differing.empty()) {
        const std::string found =
            differing.size() == 1
                ? GetLangTextOr("IDS_VERIFY_DIFFER_ONE", "the read-back found 1 block that differs:")
                : GetLangTextOr("IDS_VERIFY_DIFFER", "the read-back found %1 blocks that differ:");
        text += " " + FillLangArgs(found, {std::to_string(differing.size())}) + " " +
                BlockListText(differing, maxShown);
    }
    if (!unreadable.empty()) {
        if (!differing.empty()) text += ";";
        text += " " + GetLangTextOr("IDS_VERIFY_UNREADABLE", "these blocks could not be read back:") + " " +
                BlockListText(unreadable, maxShown);
    }
    return text;
}

std::string ComStoreFailureText(const ComStoreFailure& failure)
{
    const std::string text =
        GetLangTextOr("IDS_WARN_COMNOTSTORED",
                      "The radio answered on COM%1, but the port could not be stored in setting.ini:");
    return FillLangArgs(text, {std::to_string(failure.port)}) + " " + failure.reason;
}

void BuildReadRequest(int address, uint8_t out4[4])
{
    out4[0] = 'R';
    out4[1] = uint8_t(address >> 8);
    out4[2] = uint8_t(address);
    out4[3] = 0x10;
}

void BuildWriteRequest(int address, const uint8_t* data16, uint8_t lengthByte, uint8_t out20[20])
{
    out20[0] = 'W';
    out20[1] = uint8_t(address >> 8);
    out20[2] = uint8_t(address);
    out20[3] = lengthByte;
    std::memcpy(out20 + 4, data16, TransferBlockSize);
}

BlockReply ReadBlock(SerialPort& port, int address, uint8_t* out16, int timeoutMs)
{
    uint8_t request[4];
    BuildReadRequest(address, request);
    DrainInput(port, 0);
    port.Write(request, 4, PausePerSendMs);
    uint8_t reply[20];
    BlockReply result;
    result.received = port.Read(reply, 20, timeoutMs);
    if (result.received == 20) {
        std::memcpy(out16, reply + 4, TransferBlockSize);
        result.headerValid =
            reply[0] == 'W' && reply[1] == uint8_t(address >> 8) && reply[2] == uint8_t(address);
    }
    return result;
}

void SendAck(SerialPort& port, int waitMs)
{
    port.WriteByte(Ack, PausePerSendMs);
    port.ReadByte(waitMs);
}

bool WriteBlock(SerialPort& port, int address, const uint8_t* data16, uint8_t lengthByte, int waitMs)
{
    uint8_t frame[20];
    BuildWriteRequest(address, data16, lengthByte, frame);
    DrainInput(port, 0);
    port.Write(frame, 20, PausePerSendMs);
    // Only what arrives once the whole frame has left can answer it. A byte that was
    // on its way meanwhile (the second 0x06 of a block acknowledged twice, a late
    // answer) belongs to an earlier frame, and would accept one the radio refused or
    // never got. Waiting for the frame costs nothing: the radio answers only after it.
    // A line without wire has nothing on its way, and its answer may be there already.
    if (port.WaitSent()) DrainInput(port, 0);
    return port.ReadByte(waitMs) == Ack;
}

void SendEnd(SerialPort& port, int waitMs)
{
    port.WriteByte(EndByte, PausePerSendMs);
    if (waitMs >= 0) port.ReadByte(waitMs);
}

ConnectResult ProbeRadio(SerialPort& port, const TransferPorts& ports, const std::atomic<int>* cancel)
{
    const ConnectResult result = ConnectRadio(port, ports, cancel);
    if (result == ConnectResult::Ok || result == ConnectResult::ShortIdentification) SendEnd(port, 50);
    return result;
}

ConnectResult ConnectRadio(SerialPort& port, const TransferPorts& ports, const std::atomic<int>* cancel,
                           std::atomic<int>* state, std::atomic<int>* progress, std::atomic<int>* foundPort,
                           int* foundOn)
{
    if (foundOn) *foundOn = -1;
    const bool search = !ports.search.empty();
    if (!port.IsOpen()) port.OpenDevice(ports.first.device, TransferBaud);
    SleepMs(100);

    int found = -1;
    for (std::size_t next = 0;; ++next) {
        if (port.IsOpen()) {
            Handshake h = TryHandshake(port, cancel);
            if (h == Handshake::Cancelled) return ConnectResult::Cancelled;
            if (h == Handshake::Acknowledged) break;
        }
        if (!search) return ConnectResult::NoConnection;
        port.Close();
        if (next >= ports.search.size()) return ConnectResult::NoConnection;
        if (Cancelled(cancel)) return ConnectResult::Cancelled;
        const int i = ports.search[next].number;
        if (port.OpenDevice(ports.search[next].device, TransferBaud)) {
            SleepMs(100);
            found = i;
            if (foundPort) foundPort->store(i);
            if (progress) progress->store(i);
            if (state) state->store(TransferSearching);
        }
    }

    port.WriteByte(IdentRequest, PausePerSendMs);
    const auto asked = std::chrono::steady_clock::now();
    uint8_t ident[8];
    int got = port.Read(ident, 8, 500);
    if (got == 0) return ConnectResult::NoConnection;
    if (got < 8) return ConnectResult::ShortIdentification;  // the 8 bytes are not examined
    NoteAnswerTime(port, asked, 1 + 8);

    SendAck(port, 50);

    if (found > 0) {
        if (foundOn) *foundOn = found;
        if (foundPort) foundPort->store(-1);
    }
    return ConnectResult::Ok;
}

BlockReply ReadBlockRetrying(SerialPort& port, int address, uint8_t* out16, int timeoutMs)
{
    BlockReply reply;
    for (int t = 0; t < BlockTries && !reply.headerValid; ++t) {
        if (t > 0) DrainInput(port, RetryQuietMs);
        reply = ReadBlock(port, address, out16, timeoutMs);
    }
    return reply;
}

namespace {

// The verify pass after the writes, in the same session: reads every written block
// back and compares it with what was sent. A block that reads back different, or
// is answered three times with a wrong header, is recorded and the pass goes on, so
// the user learns every such block; a reply that stays short ends it there. Any
// recorded block fails the write (state 7, after the end byte so the radio leaves
// programming mode). False when the worker is to end without the final state.
bool VerifyWrite(SerialPort& port, TransferJob& job, int blocks, int steps)
{
    bool same = true;
    for (int k = 0; k < blocks; ++k) {
        const int address = k * TransferBlockSize;
        // Zeroed: the optimiser cannot see that a valid header means it was filled.
        uint8_t data[TransferBlockSize] = {};
        const BlockReply reply = ReadBlockRetrying(port, address, data);
        if (!reply.headerValid) {
            job.m_unreadable[k / 64].fetch_or(uint64_t(1) << (k % 64));
            same = false;
        } else if (std::memcmp(data, job.m_buffer + address, TransferBlockSize) != 0) {
            job.m_differing[k / 64].fetch_or(uint64_t(1) << (k % 64));
            same = false;
        }
        if (!reply.headerValid && reply.received < 20) {
            job.m_state.store(TransferWriteFailed);
            return false;
        }
        if (reply.headerValid) SendAck(port, 50);
        job.m_progress.store(100 * (blocks + k + 1) / steps);
        job.m_state.store(TransferBlockVerified);
        if (job.m_cancel.load() != 0) return false;
    }
    if (same) return true;
    SendEnd(port, 50);
    job.m_state.store(TransferWriteFailed);
    return false;
}

}  // namespace

void RunTransfer(TransferJob& job)
{
    SerialPort& port = *job.m_port;
    int foundOn = -1;
    const ConnectResult connected = ConnectRadio(port, job.m_ports, &job.m_cancel, &job.m_state,
                                                 &job.m_progress, &job.m_foundPort, &foundOn);
    // Set before any later state, so whoever sees the transfer end sees the port too.
    job.m_radioFoundOn.store(foundOn);
    switch (connected) {
    case ConnectResult::Ok: break;
    case ConnectResult::NoConnection: job.m_state.store(TransferNoConnection); return;
    case ConnectResult::ShortIdentification: job.m_state.store(TransferShortIdent); return;
    case ConnectResult::Cancelled: return;
    }

    if (job.m_direction != 0) {
        const int blocks = TransferReadEnd / TransferBlockSize;
        for (int k = 0; k < blocks; ++k) {
            const int address = k * TransferBlockSize;
            // Zeroed: the optimiser cannot see that a valid header means it was filled.
            uint8_t data[TransferBlockSize] = {};
            const BlockReply reply = ReadBlockRetrying(port, address, data);
            if (!reply.headerValid) {
                if (reply.received < 20) {
                    job.m_state.store(TransferReadIncomplete);
                    return;
                }
                // Complete but for another address (or not a reply at all): the
                // block keeps its old bytes. Recorded so the user is told.
                job.m_skipped[k / 64].fetch_or(uint64_t(1) << (k % 64));
            } else {
                std::memcpy(job.m_buffer + address, data, TransferBlockSize);
                SendAck(port, 50);
                job.m_progress.store(100 * (address + TransferBlockSize) / TransferReadEnd);
                job.m_state.store(TransferBlockRead);
            }
            if (job.m_cancel.load() != 0) return;
        }
        SendEnd(port, 50);
        job.m_state.store(job.SkippedBlocks().empty() ? TransferReadDone : TransferReadSkipped);
        return;
    }

    const int blocks = TransferWriteEnd / TransferBlockSize;
    // With the verify pass the bar covers both passes: writes fill the first half.
    const int steps = job.m_verify ? 2 * blocks : blocks;
    const bool someBlocks = std::any_of(std::begin(job.m_writeOnly), std::end(job.m_writeOnly),
                                        [](uint64_t word) { return word != 0; });
    for (int k = 0; k < blocks; ++k) {
        const int address = k * TransferBlockSize;
        if (someBlocks && !(job.m_writeOnly[k / 64] & (uint64_t(1) << (k % 64)))) continue;
        bool accepted = false;
        int t = 0;
        for (; t < BlockTries && !accepted; ++t) {
            // A late acknowledge of the failed try must not accept the next one.
            if (t > 0) DrainInput(port, WriteReplyMs);
            accepted = WriteBlock(port, address, job.m_buffer + address, WriteLengthNormal, WriteReplyMs);
        }
        // Accepted on a retry: the answer to an earlier try may still be on its way,
        // and would otherwise pass for the acknowledge of the next block. The normal
        // path (first try) keeps its wire speed.
        if (accepted && t > 1) DrainInput(port, WriteReplyMs);
        if (!accepted) {
            job.m_failedAt.store(address);
            job.m_state.store(TransferWriteFailed);
            return;
        }
        job.m_progress.store(100 * (k + 1) / steps);
        job.m_state.store(TransferBlockWritten);
        if (job.m_cancel.load() != 0) return;
    }
    if (job.m_verify)
        job.m_verifyStartedNs.store(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
    if (job.m_verify && !VerifyWrite(port, job, blocks, steps)) return;
    SendEnd(port, -1);
    SleepMs(1000);
    job.m_state.store(TransferWriteDone);
}

}  // namespace varo
