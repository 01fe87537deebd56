#pragma once
// Several radios at once: one worker per port, each with its own port, handshake,
// job and buffer, so a slow or failing radio holds up no other. There is no port
// search in this mode (a worker must never wander onto another worker's port).
#include "link/Protocol.h"
#include "link/SerialPort.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace varo {

class FrameTrace;

// "3,4,7-10" -> 3 4 7 8 9 10: numbers and ranges of port numbers 1..255, each port
// once, in the order given. False with error (naming the bad part) otherwise.
bool ParsePortList(const std::string& text, std::vector<int>& ports, std::string& error);

// One radio of the fleet. The job's atomics may be read while the worker runs;
// everything else only after Wait().
struct FleetRadio {
    int m_portNumber = 0;
    std::string m_device;  // the device the port number maps to
    SerialPort m_port;     // the worker's own; closed when the worker ends
    TransferJob m_job;
    std::vector<uint8_t> m_buffer;  // 4096 bytes: what was read, or what is written
    bool m_portOpened = false;      // false: the port could not be opened (state 1)
    int m_openError = 0;            // then the system's reason (errno)
    double m_cpuSeconds = 0;        // CPU time of the worker thread
    std::atomic<bool> m_finished{false};

    // The final state: TransferReadDone / TransferWriteDone on success (a read with
    // skipped blocks is TransferReadIncomplete), a failure state, or -1 when the
    // worker was cancelled before it finished.
    int Result() const;
    bool Succeeded() const;
    // A write that failed or was cancelled after the radio took some of it (or
    // took all of it and read back different): the radio holds a mix, and needs
    // to be written again.
    bool PartlyWritten() const;
};

class FleetTransfer {
public:
    FleetTransfer(const std::vector<int>& ports, const std::string& settingsPath);
    // Cancels and waits for every worker still running.
    ~FleetTransfer();
    FleetTransfer(const FleetTransfer&) = delete;
    FleetTransfer& operator=(const FleetTransfer&) = delete;

    // Starts one worker per port: direction non-zero reads every radio; 0 writes
    // image (4096 bytes; 0x000-0xEFF go out) to each, verify reading it back.
    // trace (may be null) records every radio's frames, marked by port.
    void Start(int direction, const uint8_t* image, bool verify, FrameTrace* trace);
    // Every worker stops after its current block (or handshake try).
    void Cancel();
    // Joins every worker.
    void Wait();
    // Waits up to ms for every worker to finish (woken by each one that does, so
    // a caller that redraws progress needs no polling of its own); true when all have.
    bool WaitFor(int ms);
    bool Started() const { return !m_threads.empty(); }
    // True while some worker has not finished.
    bool Running() const;

    size_t Count() const { return m_radios.size(); }
    const FleetRadio& Radio(size_t i) const { return *m_radios[i]; }
    FleetRadio& Radio(size_t i) { return *m_radios[i]; }

    // After Wait(): 0 when every radio succeeded, else the most severe failure state
    // whatever the order of the ports: the highest (7 write failed over 5 read failed
    // over 2 wrong identification over 1 no connection: a radio left half written
    // needs the most care), -1 when the only failures were cancelled workers.
    int ExitStatus() const;

private:
    std::vector<std::unique_ptr<FleetRadio>> m_radios;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_finishedChanged;
    size_t m_finishedCount = 0;
};

// The radio's result as a short text of the current language: "written and
// verified", "Verify failed: the read-back found ...", "cancelled", ...; a port that
// could not be opened says why ("/dev/ttyUSB2 is busy: ...").
std::string FleetResultText(const FleetRadio& radio);

// What to do about the radio's failure, in one line of the current language (its
// remedies joined by "; "); "" when it succeeded, was cancelled, or failed only
// in the read-back.
std::string FleetRemedyText(const FleetRadio& radio);

// CPU time of the calling thread in seconds (user and system).
double ThreadCpuSeconds();

}  // namespace varo
