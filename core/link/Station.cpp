/*
 * Programs radios on several serial ports at once, one thread per port. Each thread waits for its
 * device, opens and probes it, reserves a roster row, keeps a backup of the radio, writes and
 * verifies the row's image, logs the outcome and then waits for that radio to go. The row states
 * and the counts of taken radios and running threads are shared under m_mutex, and m_changed wakes
 * sleeping ports. Events reach the listener with m_mutex free. Open has to run before Start, since
 * it marks the rows an earlier log shows as finished; Stop only asks the threads to end, Wait
 * joins them.
 */
#include "link/Station.h"

#include "config/Lang.h"
#include "document/Backups.h"
#include "document/DataFile.h"
#include "link/PortAccess.h"
#include "link/SerialDevices.h"
#include "lists/CsvReader.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varo {

namespace {

// 64 MiB: the limit Open passes on when it reads an existing log.
constexpr std::size_t MaxLogBytes = 64u << 20;

// Steady, so a change of the system time cannot distort a duration. HandleRadio subtracts these
// values from the job's m_verifyStartedNs, so both must count from the same epoch.
double Seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Several port threads may log at the same moment, hence localtime_r with its own tm rather than
// localtime's shared one. The text carries no time zone.
std::string LocalTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

// Quotes a cell only when it holds a comma, a quote or a line break, doubling the quotes inside:
// 5", red becomes "5"", red". A quoted line break stays in the cell, so one record can span
// several lines of the file.
std::string CsvCell(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// Two decimals, so 1.239 gives 1.24. The result still passes through CsvCell, which keeps the
// columns intact even under a locale with a decimal comma.
std::string SecondsCell(double s)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", s);
    return text;
}

// stat follows links, so a by-id name whose target has vanished counts as absent.
bool DeviceThere(const std::string& device)
{
    struct stat st {};
    return ::stat(device.c_str(), &st) == 0;
}

// Enumerates all serial devices on each call, which is why the worker caches the answer. Empty
// when the device is not listed or has no serial number. The pointer leads into the local list, so
// the text is copied out before the list goes.
std::string UsbSerialOf(const std::string& device)
{
    const std::vector<SerialDevice> devices = ListSerialDevices();
    const SerialDevice* d = FindSerialDevice(devices, device);
    return d ? d->serial : std::string();
}

// The order must match the cells in StationLogLine. Open looks up "row" and "result" by name, so
// renaming either makes it refuse logs already on disk.
const char* const LogColumns[] = {"time",    "port",     "device",  "usb_serial", "row",
                                  "values",  "result",   "cause",   "backup",     "blocks_written",
                                  "probe_s", "backup_s", "write_s", "verify_s"};

}  // namespace

// These words go into the log, and Open compares them to find finished rows. They must stay
// untranslated and unchanged, or rows done earlier would be handed out again.
const char* StationResultWord(StationResult result)
{
    switch (result) {
    case StationResult::Verified: return "written and verified";
    case StationResult::PartlyWritten: return "partly written";
    case StationResult::Cancelled: return "cancelled";
    case StationResult::Failed: break;
    }
    return "failed";
}

// Text for display, taken from the language table, so nothing should compare against it. Idle
// gives an empty string.
std::string StationStepText(StationStep step)
{
    switch (step) {
    case StationStep::Absent: return GetLangTextOr("IDS_STATION_ABSENT", "the device is absent");
    case StationStep::CannotOpen: return GetLangTextOr("IDS_STATE_CANNOTOPEN", "the port cannot be opened");
    case StationStep::Waiting: return GetLangTextOr("IDS_STATION_WAITING", "waiting for a radio");
    case StationStep::NoRow: return GetLangTextOr("IDS_STATION_NOROW", "no roster row is left for this port");
    case StationStep::Reading: return GetLangTextOr("IDS_STATION_READING", "reading the backup");
    case StationStep::Writing: return GetLangTextOr("IDS_STATION_WRITING", "writing");
    case StationStep::Verifying: return GetLangTextOr("IDS_STATION_VERIFYING", "verifying");
    case StationStep::Done: return GetLangTextOr("IDS_STATION_DONE", "done: remove the radio");
    case StationStep::Failed: return GetLangTextOr("IDS_STATION_FAILED", "failed: remove the radio");
    case StationStep::Idle: break;
    }
    return {};
}

std::string StationLogHeader()
{
    std::string line;
    for (const char* c : LogColumns)
        line += (line.empty() ? "" : ",") + std::string(c);
    return line + "\n";
}

// The time must not be empty: a comma is added only once the line has text, so an empty first cell
// would shift the columns after it. A row number of 0 or less leaves its cell empty.
std::string StationLogLine(const StationRecord& r)
{
    const std::string cells[] = {r.time,
                                 "COM" + std::to_string(r.port),
                                 r.device,
                                 r.usbSerial,
                                 r.row > 0 ? std::to_string(r.row) : std::string(),
                                 r.values,
                                 StationResultWord(r.result),
                                 r.cause,
                                 r.backup,
                                 std::to_string(r.blocksWritten),
                                 SecondsCell(r.probeSeconds),
                                 SecondsCell(r.backupSeconds),
                                 SecondsCell(r.writeSeconds),
                                 SecondsCell(r.verifySeconds)};
    std::string line;
    for (const std::string& c : cells)
        line += (line.empty() ? "" : ",") + CsvCell(c);
    return line + "\n";
}

// Held by unique_ptr because its mutex and atomics cannot be moved. The port's own thread does the
// writing, while Port reads step and text from other threads, so step is atomic and text needs
// textMutex.
struct Station::Worker {
    FleetRadio radio;  // port, device, serial port, job, the image written
    std::vector<uint8_t> backup = std::vector<uint8_t>(ImageSize, 0xFF);
    std::atomic<int> step{int(StationStep::Idle)};
    mutable std::mutex textMutex;
    std::string text;
    // The cable's USB serial number, looked up again once its device was gone.
    std::string usbSerial;
    bool usbSerialKnown = false;
};

// The argument has been moved from by the time the body runs, so everything below reads m_setup.
Station::Station(StationSetup setup) : m_setup(std::move(setup))
{
    for (const TransferPort& p : m_setup.ports) {
        auto w = std::make_unique<Worker>();
        w->radio.m_portNumber = p.number;
        w->radio.m_device = p.device;
        w->radio.m_buffer.assign(ImageSize, 0xFF);
        w->radio.m_portOpened = true;
        m_workers.push_back(std::move(w));
    }
    // Runs parallel to m_setup.rows: entry k is the state of row k, so the rows must not be
    // reordered or resized afterwards.
    m_rowState.assign(m_setup.rows.size(), RowFree);
}

// The threads use the log descriptor and the workers, so they are stopped and joined before
// anything is closed. Destroying a thread that is still joinable would end the program.
Station::~Station()
{
    Stop();
    Wait();
    if (m_logFd >= 0) ::close(m_logFd);
}

// Call it before Start: it changes the row states without taking m_mutex. With no log path it
// succeeds and Log later does nothing.
bool Station::Open(std::string& error)
{
    if (m_setup.logPath.empty()) return true;
    const std::string& path = m_setup.logPath;
    struct stat st {};
    // Stays true for a missing file and turns true for an empty one; both still need the header
    // line.
    bool fresh = true;
    if (::stat(path.c_str(), &st) == 0) {
        std::vector<uint8_t> bytes;
        // An unreadable log ends the attempt here, because going on would hand out rows it may
        // list as finished.
        if (!ReadFileBytes(path, MaxLogBytes, bytes, error)) return false;
        fresh = bytes.empty();
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        const std::vector<CsvRecord> records = CsvReader(text).Records(',');
        int rowColumn = -1, resultColumn = -1;
        for (size_t i = 0; !records.empty() && i < records[0].cells.size(); ++i) {
            if (records[0].cells[i] == "row") rowColumn = int(i);
            if (records[0].cells[i] == "result") resultColumn = int(i);
        }
        // A file with contents but without both columns is refused before it is opened for
        // writing, so a mistyped path does not get log lines appended to some other file.
        if (!fresh && (rowColumn < 0 || resultColumn < 0)) {
            error = path + ": " + GetLangTextOr("IDS_STATION_NOTALOG", "not a station log");
            return false;
        }
        // Starts at 1 to pass over the header. Only verified rows count as done; failed, cancelled
        // and partly written ones stay free for another try. Records too short are skipped: with
        // "row" at 4 and "result" at 6, a line cut off after six cells is ignored.
        for (size_t i = 1; i < records.size(); ++i) {
            const std::vector<std::string>& cells = records[i].cells;
            if (size_t(std::max(rowColumn, resultColumn)) >= cells.size() ||
                cells[size_t(resultColumn)] != StationResultWord(StationResult::Verified))
                continue;
            const int number = std::atoi(cells[size_t(rowColumn)].c_str());
            for (size_t k = 0; k < m_setup.rows.size(); ++k) {
                // The test for RowDone keeps a row that was logged twice from being counted twice
                // in m_doneBefore.
                if (m_setup.roster && m_setup.rows[k].number == number && m_rowState[k] != RowDone) {
                    m_rowState[k] = RowDone;
                    ++m_doneBefore;
                }
            }
        }
    }
    // With O_APPEND each write lands at the current end of the file, so the lines of earlier runs
    // are kept.
    m_logFd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (m_logFd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // Writing and flushing the header now shows an unwritable log before any radio is touched.
    if (fresh) {
        const std::string header = StationLogHeader();
        if (::write(m_logFd, header.data(), header.size()) != ssize_t(header.size()) ||
            ::fdatasync(m_logFd) != 0) {
            error = path + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

// Works once: m_threads is not emptied by Wait, so a second call returns without doing anything.
// The listener is called on the port threads.
void Station::Start(Listener listener)
{
    if (!m_threads.empty()) return;
    m_listener = std::move(listener);
    // Set before the first thread starts, since a thread may finish and count itself off while the
    // others are still being created.
    m_running = int(m_workers.size());
    for (auto& w : m_workers) {
        Worker* worker = w.get();
        m_threads.emplace_back([this, worker] {
            Run(*worker);
            // Counted off under m_mutex, so the change cannot slip in between WaitFor's test and
            // its sleep.
            std::lock_guard<std::mutex> lock(m_mutex);
            --m_running;
            m_changed.notify_all();
        });
    }
}

// Only asks and does not join, so a port thread may call it too, as HandleRadio does when the log
// fails. It takes m_mutex, so the caller must not hold it.
void Station::Stop()
{
    // Must come before the cancel flags. A job's Reset clears its flag and m_stop is read after
    // that, so either the flag set below survives or the thread sees m_stop and sets it again.
    m_stop.store(true);
    for (auto& w : m_workers)
        w->radio.m_job.m_cancel.store(1);
    // Pause tests m_stop under this mutex. Without the lock the notification could fall between
    // its test and its sleep and be lost.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_changed.notify_all();
}

// Must not be called on a port thread, which would then join itself. Repeated calls are harmless,
// and the destructor relies on that.
void Station::Wait()
{
    for (std::thread& t : m_threads)
        if (t.joinable()) t.join();
}

// True once all port threads have counted themselves off, false when the time ran out first. They
// still have to be joined by Wait.
bool Station::WaitFor(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_running == 0; });
}

bool Station::Running() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running > 0;
}

// The index is not checked and must be below the number of ports.
Station::PortView Station::Port(size_t i) const
{
    const Worker& w = *m_workers[i];
    PortView v;
    v.number = w.radio.m_portNumber;
    v.device = w.radio.m_device;
    v.step = StationStep(w.step.load());
    // Verifying is not stored by SetStep: a single RunTransfer both writes and verifies, so the
    // job's state tells which half is running.
    if (v.step == StationStep::Writing && w.radio.m_job.m_state.load() == TransferBlockVerified)
        v.step = StationStep::Verifying;
    // Outside a transfer the job still holds the progress of its last one, so it is reported only
    // during these steps.
    if (v.step == StationStep::Reading || v.step == StationStep::Writing || v.step == StationStep::Verifying)
        v.progress = w.radio.m_job.m_progress.load();
    std::lock_guard<std::mutex> lock(w.textMutex);
    v.text = w.text;
    return v;
}

// Each thread stores its figure as Run ends, so the total is complete only after Wait.
double Station::CpuSeconds() const
{
    double total = 0;
    for (const auto& w : m_workers)
        total += w->radio.m_cpuSeconds;
    return total;
}

// Rows in use count as left, because a failed radio gives its row back.
int Station::RowsLeft() const
{
    if (!m_setup.roster) return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(std::count_if(m_rowState.begin(), m_rowState.end(), [](RowState s) { return s != RowDone; }));
}

// One event at a time across all ports, so a slow listener delays the others. The separate mutex
// lets a listener call RowsLeft or Running, but it must not call Wait, as it runs on a port
// thread.
void Station::Emit(const StationEvent& e)
{
    std::lock_guard<std::mutex> lock(m_listenerMutex);
    if (m_listener) m_listener(e);
}

void Station::SetStep(Worker& w, StationStep step, const std::string& text)
{
    {
        std::lock_guard<std::mutex> lock(w.textMutex);
        // An unchanged step raises no event, so a port that keeps probing does not flood the
        // listener.
        if (StationStep(w.step.load()) == step && w.text == text) return;
        w.text = text;
    }
    w.step.store(int(step));
    StationEvent e;
    e.kind = StationEvent::Kind::Step;
    e.port = w.radio.m_portNumber;
    e.step = step;
    e.text = text;
    // Sent after textMutex is released, so the listener can call Port for this same port without a
    // deadlock.
    Emit(e);
}

// Sleeps for ms, but wakes early on a stop or when more rows are free than at the start: with 2
// free before, a released row makes 3 and ends the sleep. False means the station is stopping.
bool Station::Pause(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const size_t freeBefore = size_t(std::count(m_rowState.begin(), m_rowState.end(), RowFree));
    m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] {
        return m_stop.load() ||
               size_t(std::count(m_rowState.begin(), m_rowState.end(), RowFree)) > freeBefore;
    });
    return !m_stop.load();
}

// A count of 0 or less means no limit. A row in use is not yet done, so idle ports stay alive in
// case it comes back to them.
bool Station::TakingRadios() const
{
    if (m_stop.load()) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_setup.count > 0 && m_taken >= m_setup.count) return false;
    return !m_setup.roster ||
           std::any_of(m_rowState.begin(), m_rowState.end(), [](RowState s) { return s != RowDone; });
}

// Only a look, made before probing; nothing is reserved and the answer may be outdated at once, so
// TakeRow decides. A row with port 0 suits any port.
bool Station::HasRowFor(int port) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t k = 0; k < m_setup.rows.size(); ++k)
        if (m_rowState[k] == RowFree && (m_setup.rows[k].port == 0 || m_setup.rows[k].port == port))
            return true;
    return false;
}

// Takes the first free row in roster order, even if a later one names this very port: with rows
// for ports 0 and 3, port 3 gets the first. The index must be handed back through ReleaseRow.
int Station::TakeRow(int port)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t k = 0; k < m_setup.rows.size(); ++k) {
        const int wanted = m_setup.rows[k].port;
        if (m_rowState[k] == RowFree && (wanted == 0 || wanted == port)) {
            // Without a roster the one row serves every radio at once.
            if (m_setup.roster) m_rowState[k] = RowInUse;
            return int(k);
        }
    }
    return -1;
}

// A row that is not done becomes free again and wakes ports sleeping in Pause. Nothing happens
// without a roster, where rows are never reserved.
void Station::ReleaseRow(int index, bool done)
{
    bool usedUp = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (index < 0 || !m_setup.roster) return;
        m_rowState[size_t(index)] = done ? RowDone : RowFree;
        // Under the lock only one port can find the last row done, and m_usedUpSaid keeps the
        // event to a single time. It is sent below, once the lock is released.
        usedUp = std::all_of(m_rowState.begin(), m_rowState.end(), [](RowState s) { return s == RowDone; }) &&
                 !m_usedUpSaid;
        m_usedUpSaid = m_usedUpSaid || usedUp;
        m_changed.notify_all();
    }
    if (usedUp) {
        StationEvent e;
        e.kind = StationEvent::Kind::RosterUsedUp;
        Emit(e);
    }
}

// True when there is no log. Holding m_mutex keeps lines of different ports apart, but also holds
// up the row table during the flush. On failure the caller reads errno.
bool Station::Log(const StationRecord& record)
{
    if (m_logFd < 0) return true;
    const std::string line = StationLogLine(record);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Flushed to the disk at once: a station killed at any moment keeps the line
    // of every radio it finished.
    return ::write(m_logFd, line.data(), line.size()) == ssize_t(line.size()) && ::fdatasync(m_logFd) == 0;
}

// False only when cancelled; an unanswered look is still true, with NoConnection in result.
// Sharing the job's cancel flag lets Stop interrupt a probe just as it does a transfer.
bool Station::Probe(Worker& w, ConnectResult& result)
{
    TransferPorts ports;
    ports.first = {w.radio.m_portNumber, w.radio.m_device};
    SerialPort& port = w.radio.m_port;
    result = ProbeRadio(port, ports, &w.radio.m_job.m_cancel);
    return result != ConnectResult::Cancelled;
}

// Each pass checks everything afresh, from the device to the row, so a cable pulled at any point
// is noticed on the next pass.
void Station::Run(Worker& w)
{
    SerialPort& port = w.radio.m_port;
    const std::string& device = w.radio.m_device;
    while (TakingRadios()) {
        if (!DeviceThere(device)) {
            port.Close();
            w.usbSerialKnown = false;
            SetStep(w, StationStep::Absent);
            if (!Pause(m_setup.absentGapMs)) break;
            continue;
        }
        if (!port.IsOpen() && !port.OpenDevice(device, TransferBaud)) {
            const int error = port.OpenError();
            // The device can vanish between the check above and the open; that is shown as absent,
            // not as a port that cannot be opened.
            if (ClassifyOpenError(error) == OpenProblem::Absent)
                SetStep(w, StationStep::Absent);
            else
                SetStep(w, StationStep::CannotOpen, OpenFailureText(error, device));
            if (!Pause(m_setup.absentGapMs)) break;
            continue;
        }
        if (!HasRowFor(w.radio.m_portNumber)) {
            // Rows are left, but each for another port or in another's hands.
            port.Close();
            SetStep(w, StationStep::NoRow);
            if (!Pause(m_setup.probeGapMs)) break;
            continue;
        }
        SetStep(w, StationStep::Waiting);
        // Taken anew for each look, so the logged probe time covers only the look that was
        // answered, not the wait before it.
        const double t0 = Seconds();
        ConnectResult answer = ConnectResult::NoConnection;
        if (!Probe(w, answer)) break;
        if (answer == ConnectResult::NoConnection) {
            // Closed between looks: a device that vanishes is then seen as absent.
            port.Close();
            if (!Pause(m_setup.probeGapMs)) break;
            continue;
        }
        // The row goes to the port whose radio answered first.
        const int row = TakeRow(w.radio.m_portNumber);
        if (row < 0) continue;  // another port's radio took the last one meanwhile
        bool taken = false;
        bool countReached = false;
        {
            // Test and increment share one lock, so two ports cannot both take the last place.
            // With a count of 10 and 9 taken, the first makes it 10 and reports it; the second
            // finds no place, gives its row back and ends. m_countSaid is needed because m_taken
            // can drop and reach the count again.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_stop.load() && (m_setup.count <= 0 || m_taken < m_setup.count)) {
                taken = true;
                ++m_taken;
                countReached = m_setup.count > 0 && m_taken == m_setup.count && !m_countSaid;
                m_countSaid = m_countSaid || countReached;
            }
        }
        if (countReached) {
            StationEvent e;
            e.kind = StationEvent::Kind::CountReached;
            Emit(e);
        }
        if (!taken) {
            ReleaseRow(row, false);
            break;
        }
        // HandleRadio gives the row back itself on every path, so it must not be released here as
        // well.
        const bool keepOn = HandleRadio(w, row, answer, Seconds() - t0);
        if (!keepOn) break;
        WaitUntilGone(w);
    }
    port.Close();
    // Has to be read on this thread, just before it ends.
    w.radio.m_cpuSeconds = ThreadCpuSeconds();
    const StationStep last = StationStep(w.step.load());
    // Done and Failed are kept, so the outcome of the last radio stays visible after the thread
    // has ended.
    if (last != StationStep::Done && last != StationStep::Failed) SetStep(w, StationStep::Idle);
}

// Keeps a radio just handled from being taken again while it sits on its cable. One unanswered
// look counts as gone, while a short identification still counts as present. No step is set, so
// the result stays on show meanwhile.
void Station::WaitUntilGone(Worker& w)
{
    SerialPort& port = w.radio.m_port;
    for (;;) {
        if (!Pause(m_setup.probeGapMs) || !TakingRadios()) return;
        if (!DeviceThere(w.radio.m_device)) {
            port.Close();
            w.usbSerialKnown = false;
            return;
        }
        if (!port.IsOpen() && !port.OpenDevice(w.radio.m_device, TransferBaud))
            return;  // the main loop says why it cannot be opened
        ConnectResult answer = ConnectResult::NoConnection;
        if (!Probe(w, answer)) return;
        if (answer == ConnectResult::NoConnection) {
            port.Close();
            return;
        }
    }
}

// One radio that answered on w's port, with roster row index row taken for it:
// backup, write, verify, log. False when the station takes no more radios.
bool Station::HandleRadio(Worker& w, int row, ConnectResult answer, double probeSeconds)
{
    FleetRadio& radio = w.radio;
    TransferJob& job = radio.m_job;
    SerialPort& port = radio.m_port;
    // Points into the shared rows, which the threads only read, so no lock is needed.
    const StationRow* target = &m_setup.rows[size_t(row)];
    StationRecord rec;
    rec.port = radio.m_portNumber;
    rec.device = radio.m_device;
    // Looked up once per cable rather than per radio, since it means a full enumeration.
    if (!w.usbSerialKnown) {
        w.usbSerial = UsbSerialOf(radio.m_device);
        w.usbSerialKnown = true;
    }
    rec.usbSerial = w.usbSerial;
    rec.row = target->number;
    rec.values = target->values;
    rec.probeSeconds = probeSeconds;
    TransferPorts ports;
    ports.first = {radio.m_portNumber, radio.m_device};

    const double cpuAtStart = ThreadCpuSeconds();
    // Ends a radio in a fixed order: step, log line, Finished event, row. Releasing the row last
    // means that RosterUsedUp cannot be sent before the final radio's own event. A failed log
    // write stops the whole station, as later radios would leave no record.
    auto finish = [&](StationResult result, const std::string& cause) {
        rec.time = LocalTime();
        rec.cpuSeconds = ThreadCpuSeconds() - cpuAtStart;
        rec.result = result;
        rec.cause = cause;
        // The tile first: whoever sees the log line sees the port done as well.
        const bool verified = result == StationResult::Verified;
        SetStep(w, verified ? StationStep::Done : StationStep::Failed,
                verified ? std::string() : std::string(StationResultWord(result)) + ": " + cause);
        (verified ? m_done : m_failed).fetch_add(1);
        if (!Log(rec)) {
            StationEvent e;
            e.kind = StationEvent::Kind::LogFailed;
            e.port = rec.port;
            e.text = m_setup.logPath + ": " + std::strerror(errno);
            Emit(e);
            Stop();
        }
        StationEvent e;
        e.kind = StationEvent::Kind::Finished;
        e.port = rec.port;
        e.record = rec;
        Emit(e);
        ReleaseRow(row, verified);
        return TakingRadios();
    };
    // Set after each Reset, which clears the cancel flag a Stop may have set.
    auto resetJob = [&](int direction, uint8_t* buffer) {
        // Direction 1 fills the buffer from the radio, 0 sends the buffer to it.
        job.Reset(&port, ports, direction, buffer);
        job.m_progress.store(0);
        if (m_stop.load()) job.m_cancel.store(1);
    };

    if (answer == ConnectResult::ShortIdentification)
        return finish(StationResult::Failed, GetLangText("IDS_STATE_WRONGIDENT"));

    SetStep(w, StationStep::Reading);
    double t = Seconds();
    resetJob(1, w.backup.data());
    job.m_verify = false;
    RunTransfer(job);
    rec.backupSeconds = Seconds() - t;
    // An incomplete backup ends the attempt before anything is written. A negative result means
    // the transfer was cancelled.
    if (radio.Result() != TransferReadDone)
        return finish(radio.Result() < 0 ? StationResult::Cancelled : StationResult::Failed,
                      FleetResultText(radio));
    std::string error;
    if (!SaveBackup(w.backup.data(), "COM" + std::to_string(rec.port), rec.backup, error)) {
        // Nothing is written to a radio whose old contents are not kept.
        return finish(StationResult::Failed,
                      GetLangTextOr("IDS_STATION_NOBACKUP", "the backup could not be kept:") + " " + error);
    }

    // A radio that already holds what a finished row gave it (left on its cable
    // while the station was not running, or put back) is not written again.
    for (size_t k = 0; k < m_setup.rows.size(); ++k) {
        // Without a roster there is just the template, which is compared for every radio.
        bool done = !m_setup.roster;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            done = done || m_rowState[k] == RowDone;
        }
        // Only the bytes below TransferWriteEnd are compared, the range a write covers, so a
        // difference beyond it does not cause another write.
        if (done && std::memcmp(w.backup.data(), m_setup.rows[k].image.data(), TransferWriteEnd) == 0) {
            ReleaseRow(row, false);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // Gives back the place taken in Run, so with a count of 10 ten other radios are
                // still done. This path bypasses finish: no log line and no change to m_done.
                --m_taken;  // not one of the radios done
            }
            const std::string text =
                m_setup.roster ? FillLangArgs(GetLangTextOr("IDS_STATION_HOLDSROW",
                                                            "already holds roster row %1: not written again"),
                                              {std::to_string(m_setup.rows[k].number)})
                               : GetLangTextOr("IDS_STATION_HOLDSTEMPLATE",
                                               "already holds the template: not written again");
            StationEvent e;
            e.kind = StationEvent::Kind::AlreadyDone;
            e.port = rec.port;
            e.text = text;
            Emit(e);
            SetStep(w, StationStep::Done, text);
            return TakingRadios();
        }
    }

    // A radio that holds exactly a row not yet logged was finished by a station
    // stopped (or killed) before it wrote the line: it is logged, not written again.
    if (m_setup.roster) {
        int held = -1;
        {
            // Held over the whole search, so no other port can take a matching row between the
            // comparison and the exchange. Rows other ports have in use are passed over.
            std::lock_guard<std::mutex> lock(m_mutex);
            for (size_t k = 0; k < m_setup.rows.size() && held < 0; ++k) {
                const bool mine = int(k) == row;
                const bool fits = m_setup.rows[k].port == 0 || m_setup.rows[k].port == rec.port;
                if ((mine || (m_rowState[k] == RowFree && fits)) &&
                    std::memcmp(w.backup.data(), m_setup.rows[k].image.data(), TransferWriteEnd) == 0) {
                    held = int(k);
                    // The order matters when k is the row already taken: it is freed first and
                    // then marked in use again. The other way round it would end up free.
                    m_rowState[size_t(row)] = RowFree;
                    m_rowState[k] = RowInUse;
                    m_changed.notify_all();
                }
            }
        }
        if (held >= 0) {
            // The finish lambda holds row by reference, so it now releases the row found here, not
            // the one first taken. The log line it writes lets the next Open count this row as
            // done.
            row = held;
            target = &m_setup.rows[size_t(row)];
            rec.row = target->number;
            rec.values = target->values;
            return finish(StationResult::Verified,
                          GetLangTextOr("IDS_STATION_HELDROW", "held this row already: not written"));
        }
    }

    // A copy of its own, because the job takes a writable pointer while other threads read the
    // same row.
    radio.m_buffer = target->image;
    resetJob(0, radio.m_buffer.data());
    job.m_verify = true;
    rec.blocksWritten = TransferWriteEnd / TransferBlockSize;
    // Marks the blocks that differ from the backup, one bit each: block 70 is bit 6 of word 1. The
    // count comes from this comparison, made before the transfer starts.
    if (m_setup.changedOnly) {
        rec.blocksWritten = 0;
        for (int k = 0; k < TransferWriteEnd / TransferBlockSize; ++k) {
            const int at = k * TransferBlockSize;
            if (std::memcmp(w.backup.data() + at, radio.m_buffer.data() + at, TransferBlockSize) != 0) {
                // The 64-bit 1 is needed, as shifting a plain int by 32 or more is undefined.
                job.m_writeOnly[k / 64] |= uint64_t(1) << (k % 64);
                ++rec.blocksWritten;
            }
        }
    }
    SetStep(w, StationStep::Writing);
    t = Seconds();
    RunTransfer(job);
    const double end = Seconds();
    // 0 means verification did not begin, and the whole time then counts as writing. Started at
    // 100 and ended at 150, a verify from 130 gives 30 s and 20 s; without one it is 50 s and 0 s.
    const int64_t verifyNs = job.m_verifyStartedNs.load();
    const double verifyAt =
        verifyNs > 0 ? std::chrono::duration<double>(std::chrono::nanoseconds(verifyNs)).count() : end;
    rec.writeSeconds = verifyAt - t;
    rec.verifySeconds = end - verifyAt;
    if (radio.Succeeded()) return finish(StationResult::Verified, {});
    const std::string cause = FleetResultText(radio);
    // Any write frame sent may have been stored: the radio holds a mix.
    if (job.m_progress.load() > 0 || job.m_failedAt.load() >= 0 || job.VerifyFailed())
        return finish(StationResult::PartlyWritten, cause);
    // A transfer cancelled after some progress has already returned as partly written, so
    // Cancelled here means that none was recorded.
    return finish(radio.Result() < 0 ? StationResult::Cancelled : StationResult::Failed, cause);
}

}  // namespace varo
