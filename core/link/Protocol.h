#pragma once
// The programming protocol: entry handshake (with the optional port search),
// identification, 16-byte block reads and writes, end byte. RunTransfer is the
// transfer worker's body; ConnectRadio and the block helpers are shared with the
// service mode, which runs its exchanges synchronously.
#include "config/ProgramSettings.h"
#include "image/MemoryImage.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace varo {

class SerialPort;

// Values of TransferJob::m_state. 3 and 10 are never set.
enum TransferState : int {
    TransferIdle = 0,            // set by the starter before the worker runs
    TransferNoConnection = 1,    // no entry acknowledge, or no identification byte
    TransferShortIdent = 2,      // identification shorter than 8 bytes
    TransferBlockRead = 4,       // a block was read (progress updated)
    TransferReadIncomplete = 5,  // a read reply stayed incomplete after 3 tries
    TransferReadDone = 6,        // the whole image was read
    TransferWriteFailed = 7,     // a write was not acknowledged after 3 tries
    TransferBlockWritten = 8,    // a block was written (progress updated)
    TransferWriteDone = 9,       // the whole writable image was written
    TransferSearching = 11,      // the search opened another port (progress = port)
    // Every block was asked for, but some were answered with a wrong header three
    // times and skipped (SkippedBlocks): a failed read, although the rest arrived.
    TransferReadSkipped = 12,
    TransferBlockVerified = 13,  // a written block was read back (progress updated)
};

constexpr int TransferBaud = 9600;
constexpr int TransferBlockSize = 16;
constexpr int TransferReadEnd = ImageSize;        // a read covers 0x000-0xFFF
constexpr int TransferWriteEnd = NormalWriteEnd;  // a write covers 0x000-0xEFF
constexpr int TransferReadBlocks = TransferReadEnd / TransferBlockSize;
constexpr uint8_t WriteLengthNormal = 0x10;
constexpr uint8_t WriteLengthService = 0x08;

// A port the search found, but could not store as "com", and why ("<path>: <reason>").
struct ComStoreFailure {
    int port = -1;
    std::string reason;
};

// Where a transfer looks for the radio: the port to open first and, when the radio
// does not answer there, the ports to search in order (empty: no search), each by
// its number and the device it maps to. The caller resolves them; the worker reads
// no settings.
struct TransferPort {
    int number = 0;
    std::string device;
};
struct TransferPorts {
    TransferPort first;
    std::vector<TransferPort> search;
    // The device of port n among them ("" when it is none of them).
    std::string DeviceOf(int n) const;
};
// The ports as setting.ini gives them: "com" first, then every port 1..255 when
// "searchcom" allows a search and allowSearch does.
TransferPorts PortsFromSettings(const ProgramSettings& settings, bool allowSearch = true);
// The error of a radio that never answered: the port and device tried first (and
// that a search found it on no other port), then what to check.
std::string NoAnswerText(const TransferPorts& ports);

// Shared by the starter (UI thread) and the worker without locks: everything the
// two touch while the worker runs is atomic; the rest is set before it starts.
struct TransferJob {
    SerialPort* m_port = nullptr;  // the application's one port
    TransferPorts m_ports;         // where to look for the radio
    int m_direction = 1;           // non-zero = read the radio, 0 = write it
    uint8_t* m_buffer = nullptr;   // ImageSize bytes; the worker's until it has ended
    std::atomic<int> m_state{TransferIdle};
    std::atomic<int> m_progress{0};    // percent, or the port number while searching
    std::atomic<int> m_cancel{0};      // 1 asks the worker to stop
    std::atomic<int> m_foundPort{-1};  // port the search opened, until the radio identified itself
    // The result of a search: the port the radio was found on, for the caller to
    // store as "com" (StoreFoundPort). -1: no search found it.
    std::atomic<int> m_radioFoundOn{-1};
    std::atomic<int> m_failedAt{-1};  // address of the block a write gave up on, -1 = none
    // One bit per 16-byte block (bit k = address 16k) that was answered three times
    // with a wrong header and skipped; its bytes in the buffer are the old ones.
    std::atomic<uint64_t> m_skipped[TransferReadBlocks / 64] = {};
    // Set before the worker starts (Reset leaves it): a write reads 0x000-0xEFF back
    // and compares.
    bool m_verify = false;
    // One bit per block that read back different from what was written in the
    // verify pass, and per block that could not be read back at all (answered
    // wrongly three times, or a reply that stayed short, which ends the pass); any
    // makes the write fail (state 7).
    std::atomic<uint64_t> m_differing[TransferReadBlocks / 64] = {};
    std::atomic<uint64_t> m_unreadable[TransferReadBlocks / 64] = {};
    // Set before the worker starts (Reset clears it): a write sends only the blocks
    // whose bit is set (bit k = address 16k); all zero sends every block. The verify
    // pass reads back the whole write range either way.
    uint64_t m_writeOnly[TransferReadBlocks / 64] = {};
    // When the verify pass began (steady clock, nanoseconds); 0 until it does.
    std::atomic<int64_t> m_verifyStartedNs{0};

    // Fills the fields the way a new transfer starts (state 0, cancel 0, found ports
    // -1, no skipped blocks; progress keeps its value).
    void Reset(SerialPort* port, const TransferPorts& ports, int direction, uint8_t* buffer);
    // Addresses of the skipped blocks in ascending order.
    std::vector<int> SkippedBlocks() const;
    // Addresses of the blocks the verify pass found different, ascending.
    std::vector<int> DifferingBlocks() const;
    // Addresses of the blocks the verify pass could not read back, ascending.
    std::vector<int> UnreadableBlocks() const;
    // The verify pass failed the write (some block differs or was not read back).
    bool VerifyFailed() const;
};

// "0x340 0x350 ...": block addresses as the messages name them; at most maxShown
// of them, then " ..." for the rest.
std::string BlockListText(const std::vector<int>& addresses, size_t maxShown = size_t(-1));

// What a failed verify pass found, in the current language, for every place that
// reports it: "Verify failed: the read-back found 3 blocks that differ: 0xE00 0xE10
// 0xE20; these blocks could not be read back: 0xE30". "" when the pass failed
// nothing. maxShown limits each list (BlockListText).
std::string VerifyFailureText(const TransferJob& job, size_t maxShown = size_t(-1));

// The worker's body; returns when the transfer ended in any way (final state,
// failure state, or cancel seen before a handshake try, a searched port or after a
// block). It never closes the port at the end: its owner does after the worker ended.
void RunTransfer(TransferJob& job);

enum class ConnectResult { Ok, NoConnection, ShortIdentification, Cancelled };

// Steps up to the data blocks: open ports.first when the port is closed, 100 ms
// wait, entry handshake (10 tries per port, then the ports of ports.search in turn),
// identification (0x02, 8 bytes in 500 ms), acknowledge 0x06 with a 50 ms wait.
// When the entry acknowledge or the identification came sooner than the line's baud
// rate allows, the port is marked as without wire (SerialPort::MarkWithoutWire).
// cancel (may be null) is checked before every handshake try and every port of the
// search. state, progress and foundPort (each may be null) receive state 11 / the
// port number while searching, and the port opened until the radio identified
// itself; foundOn (may be null) then receives the port a search found it on (-1
// when none did). An empty search keeps to the one port
// (several radios at once: a worker must never wander onto another's port). The port
// is left as it is on return (open or not); the caller closes it.
ConnectResult ConnectRadio(SerialPort& port, const TransferPorts& ports, const std::atomic<int>* cancel,
                           std::atomic<int>* state = nullptr, std::atomic<int>* progress = nullptr,
                           std::atomic<int>* foundPort = nullptr, int* foundOn = nullptr);

// After a transfer: the port a search found the radio on becomes "com". Nothing to
// store (no search found it) is a success; a failure says which port and why.
SettingStored StoreFoundPort(const TransferJob& job, const ProgramSettings& settings,
                             ComStoreFailure* failure = nullptr);

// The message for a found port that could not be stored, from the language file.
std::string ComStoreFailureText(const ComStoreFailure& failure);

// Discards input that is waiting, at most one driver buffer of it. quietMs 0 takes
// only what is already there; quietMs > 0 goes on until the line has been quiet for
// that long (bounded in time as well), for bytes of a bad reply still on the way.
void DrainInput(SerialPort& port, int quietMs = 0);

struct BlockReply {
    int received = 0;          // bytes of the 20-byte reply that arrived
    bool headerValid = false;  // all 20 arrived, byte 0 "W", bytes 1-2 the address
};
// One try: discards waiting input (left-overs of an earlier reply would misalign
// this one), sends the read request for address, reads the 20-byte reply within
// timeoutMs. When all 20 bytes arrived, copies bytes 4-19 into out16 whatever the
// header says (check headerValid); otherwise out16 is untouched. No acknowledge.
BlockReply ReadBlock(SerialPort& port, int address, uint8_t* out16, int timeoutMs = 200);
// ReadBlock up to three times until the header is right; before each retry the line
// is drained until quiet, so one bad reply (a stray byte, doubled bytes, noise)
// costs one try and does not shift the next reply.
BlockReply ReadBlockRetrying(SerialPort& port, int address, uint8_t* out16, int timeoutMs = 200);
// Sends 0x06 and waits up to waitMs for one byte, which is discarded.
void SendAck(SerialPort& port, int waitMs = 50);
// One try: discards waiting input, sends the write request (length byte 0x10 normal,
// 0x08 service), waits until it has left the port (SerialPort::WaitSent) and, on a
// line with a wire, discards what arrived until then (a stale 0x06 must not
// acknowledge this frame); then waits up to waitMs for one byte; true when it was 0x06.
bool WriteBlock(SerialPort& port, int address, const uint8_t* data16, uint8_t lengthByte = WriteLengthNormal,
                int waitMs = 50);
// Sends the end byte "b"; waitMs >= 0 then waits up to waitMs for one byte
// (discarded); waitMs < 0 sends only.
void SendEnd(SerialPort& port, int waitMs = 50);
// Whether a radio answers on ports.first, as the port search asks (ConnectRadio with
// no search), ended cleanly: a radio that answered, with its whole identification or
// not, is sent the end byte and leaves programming mode again.
ConnectResult ProbeRadio(SerialPort& port, const TransferPorts& ports, const std::atomic<int>* cancel);

// Frame builders (also used by the virtual radio and the tests).
void BuildReadRequest(int address, uint8_t out4[4]);
void BuildWriteRequest(int address, const uint8_t* data16, uint8_t lengthByte, uint8_t out20[20]);
extern const char EntryRequest[8];  // "VQR-240" (7 bytes sent, no terminator)

}  // namespace varo
