#pragma once
// A programming station: the cables stay plugged into the computer and the user
// only swaps radios. One worker per port waits for a radio, reads it whole as a
// backup, writes it with its own values, verifies it, logs it, and waits until
// it has been taken off before it takes the next; so no radio is written twice by
// mistake. The workers share the roster, the log and the counts; the owner hears
// of every step through a listener and may look at each port at any time.
#include "link/FleetTransfer.h"
#include "link/Protocol.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace varo {

// What one roster row's radio gets.
struct StationRow {
    int number = 0;              // 1, 2, ... in the roster's order; 0 without a roster
    int port = 0;                // the only port it is for; 0 = whichever port first
    std::string values;          // "power_on_name=UNIT1, ...": what the row sets
    std::vector<uint8_t> image;  // ImageSize bytes, the row applied to the template
};

struct StationSetup {
    std::vector<TransferPort> ports;
    // With a roster its rows, each for one radio; without, one row (number 0) that
    // every radio gets.
    std::vector<StationRow> rows;
    bool roster = false;
    std::string logPath;       // "" keeps no log
    bool changedOnly = false;  // write only the blocks that differ from the backup
    int count = 0;             // take no more radios than this; 0 = no limit
    // Between two looks at a port without a radio, at an absent device, and at a
    // finished radio still on its cable.
    int probeGapMs = 300;
    int absentGapMs = 500;
};

enum class StationStep : int {
    Idle,        // not started, or ended
    Absent,      // the device is not there; watched until it appears
    CannotOpen,  // the device is there but cannot be opened (the text says why)
    Waiting,     // no radio answers yet
    NoRow,       // a radio may come, but no roster row is left for this port
    Reading,     // reading the backup
    Writing,
    Verifying,
    Done,    // written and verified (or found already written): remove the radio
    Failed,  // failed, partly written or cancelled (the text says why): remove it
};

// The step as a tile or a line shows it, in the current language ("waiting for a
// radio", "done: remove the radio"); "" for Idle.
std::string StationStepText(StationStep step);

enum class StationResult { Verified, Failed, PartlyWritten, Cancelled };

// "written and verified", "failed", "partly written", "cancelled": the words of
// the log's result column, the same in every language.
const char* StationResultWord(StationResult result);

// One finished radio: its line of the log.
struct StationRecord {
    std::string time;  // "2027-01-04 22:40:12", local time when it finished
    int port = 0;
    std::string device;
    std::string usbSerial;  // of the cable, where the device has one
    int row = 0;            // roster row; 0 without a roster
    std::string values;
    StationResult result = StationResult::Failed;
    std::string cause;   // why it failed, in the current language; "" when verified
    std::string backup;  // the backup file of its read; "" when none was kept
    int blocksWritten = 0;
    double probeSeconds = 0, backupSeconds = 0, writeSeconds = 0, verifySeconds = 0;
    double cpuSeconds = 0;  // the worker's CPU time from the backup to the end (not logged)
};

// The header line of the log and one record as a line of it (CSV, with LF).
std::string StationLogHeader();
std::string StationLogLine(const StationRecord& record);

struct StationEvent {
    enum class Kind {
        Step,          // a port's step changed (port, step, text)
        Finished,      // a radio is finished and logged (record)
        AlreadyDone,   // a radio that already holds what it would get: not written (text)
        RosterUsedUp,  // no row is left: no new radio is taken
        CountReached,  // as many radios as asked for were taken: no new radio is taken
        LogFailed,     // the log could not be written (text): the station stops
    };
    Kind kind = Kind::Step;
    int port = 0;
    StationStep step = StationStep::Idle;
    std::string text;
    StationRecord record;
};

class Station {
public:
    // Called on the workers' threads, one call at a time.
    using Listener = std::function<void(const StationEvent&)>;

    explicit Station(StationSetup setup);
    // Stops and joins every worker.
    ~Station();
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // Opens the log for appending (made with its header when new); the rows that
    // its lines call written and verified are done, so a station started again
    // goes on with the first row that is not. False with error "<path>: reason"
    // when the log cannot be read or written.
    bool Open(std::string& error);
    // One worker per port; after Open.
    void Start(Listener listener);
    // Every worker stops: a transfer in progress is cancelled after its block.
    void Stop();
    // Joins every worker.
    void Wait();
    // Waits up to ms for every worker to end; true when all have.
    bool WaitFor(int ms);
    bool Running() const;

    struct PortView {
        int number = 0;
        std::string device;
        StationStep step = StationStep::Idle;
        int progress = 0;  // percent of the step in progress
        std::string text;  // the cause of a failure, why a port cannot be opened ...
    };
    size_t PortCount() const { return m_workers.size(); }
    PortView Port(size_t i) const;

    int DoneCount() const { return m_done.load(); }
    int FailedCount() const { return m_failed.load(); }
    // After Wait(): the CPU time the workers took, probes and waits included.
    double CpuSeconds() const;
    // Roster rows not yet written and verified (0 without a roster).
    int RowsLeft() const;
    // Rows the log already called written and verified when it was opened.
    int RowsDoneBefore() const { return m_doneBefore; }

private:
    struct Worker;
    void Run(Worker& w);
    bool HandleRadio(Worker& w, int row, ConnectResult answer, double probeSeconds);
    void WaitUntilGone(Worker& w);
    bool Probe(Worker& w, ConnectResult& result);
    void SetStep(Worker& w, StationStep step, const std::string& text = {});
    void Emit(const StationEvent& e);
    // Waits up to ms or until stopped (or a roster row came free); false when stopped.
    bool Pause(int ms);
    bool TakingRadios() const;
    bool HasRowFor(int port) const;
    int TakeRow(int port);
    void ReleaseRow(int index, bool done);
    bool Log(const StationRecord& record);

    StationSetup m_setup;
    std::vector<std::unique_ptr<Worker>> m_workers;
    std::vector<std::thread> m_threads;
    Listener m_listener;
    std::mutex m_listenerMutex;

    mutable std::mutex m_mutex;  // the rows' states, the log, the end of the workers
    std::condition_variable m_changed;
    enum RowState { RowFree, RowInUse, RowDone };
    std::vector<RowState> m_rowState;
    int m_doneBefore = 0;
    int m_logFd = -1;
    int m_taken = 0;  // radios taken in hand
    int m_running = 0;
    bool m_usedUpSaid = false, m_countSaid = false;

    std::atomic<bool> m_stop{false};
    std::atomic<int> m_done{0}, m_failed{0};
};

}  // namespace varo
