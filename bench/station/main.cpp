// bench_station: a station on 16 cables, three radios each, at wire speed (radiosim
// --pace-9600). Figures: each radio's time (from the probe that found it to its log
// line) against the least time of a plain backup, write and verify of one radio;
// the station's CPU time per radio; and with --changed-only a radio that differs
// from the template in one channel against a full pass.
#include "link/Station.h"
#include "support/RadioSim.h"
#include "support/SimHelper.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace varo;

namespace {

constexpr int Ports = 16;
constexpr int PerPort = 3;

// Seconds on a clock that is never set back; only the difference of two readings means anything.
double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// User plus system time of all threads of this process, without child processes. Callers subtract
// two readings.
double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Cable {
    std::string link, control, saveDir;
    RadioSim sim;
    // Opens the control path anew for each command and ends the command with a newline. Without
    // O_CREAT the path must exist already.
    void Send(const std::string& line) const
    {
        const int fd = open(control.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return;
        const std::string text = line + "\n";
        (void)!write(fd, text.data(), text.size());
        close(fd);
    }
};

// What the listener saw, for the players to wait on.
struct Events {
    // Guards both maps: On fills them during the run while the players test them in WaitUntil.
    std::mutex mutex;
    std::condition_variable changed;
    // Records are appended in order of arrival, so entry k of a port belongs to the k-th radio
    // plugged there, counted from 0.
    std::map<int, std::vector<StationRecord>> finished;  // by port
    std::map<int, StationStep> step;

    // All players share one condition variable but wait for different ports, so every one is woken
    // to test its own predicate; waking just one could pick a player this event does not concern.
    void On(const StationEvent& e)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (e.kind == StationEvent::Kind::Finished) finished[e.port].push_back(e.record);
        if (e.kind == StationEvent::Kind::Step) step[e.port] = e.step;
        changed.notify_all();
    }
    // The predicate runs with the mutex held, so it may read the maps but must not call On or
    // WaitUntil. There is no timeout: a player waits until its event comes.
    template <class Pred>
    void WaitUntil(Pred pred)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, pred);
    }
};

// The plain way, per cable: a read, then a write with its verify, each a transfer
// of its own as the read and write commands do.
double PlainPass(const std::string& device, const std::vector<uint8_t>& image, double& cpuSeconds)
{
    TransferPorts ports;
    ports.first = {1, device};
    std::vector<uint8_t> buffer(ImageSize);
    double total = 0;
    // Direction 1 reads, 0 writes. The read comes first, as a backup has to precede the write that
    // replaces the radio's memory.
    for (int direction : {1, 0}) {
        SerialPort port;
        TransferJob job;
        // The read left the radio's own bytes in the buffer, so the template replaces them. This
        // comes before Reset takes buffer.data(), since the assignment may move the storage.
        if (direction == 0) buffer = image;
        job.Reset(&port, ports, direction, buffer.data());
        job.m_verify = direction == 0;
        // The wall time starts before the port is opened and ends after it is closed, so both
        // count; the CPU reading below leaves out the open.
        const double t = Now();
        if (!port.OpenDevice(device, TransferBaud)) return -1;
        const double cpu = ThreadCpuSeconds();
        RunTransfer(job);
        port.Close();
        cpuSeconds += ThreadCpuSeconds() - cpu;
        total += Now() - t;
        const int want = direction ? TransferReadDone : TransferWriteDone;
        // A failed pass gives -1, which becomes the least value in main and ends the bench there.
        if (job.m_state.load() != want) return -1;
    }
    return total;
}

struct Phase {
    std::vector<double> stationSeconds;  // per radio, probe to log line
    std::vector<double> plugToLog;       // per radio, plugged to log line
    double cpu = 0;                      // the whole process
    double workerCpu = 0;                // the station's worker threads
    double radioCpu = 0;                 // of which from each backup to its log line
    int verified = 0, radios = 0;
};

// Runs one station over all cables with one player thread per cable, which plugs perPort radios
// one after another and waits for each result. An empty radioMemory gives each radio a pattern of
// its own; otherwise all start with the same bytes.
Phase RunStation(std::vector<std::unique_ptr<Cable>>& cables, const std::string& folder,
                 const std::vector<uint8_t>& image, bool changedOnly, int perPort,
                 const std::vector<uint8_t>& radioMemory, int seedBase)
{
    StationSetup setup;
    for (size_t i = 0; i < cables.size(); ++i)
        setup.ports.push_back({int(i) + 1, cables[i]->link});
    setup.rows.push_back({0, 0, {}, image});
    setup.logPath = folder + (changedOnly ? "/changed.csv" : "/full.csv");
    setup.changedOnly = changedOnly;
    // Declared before the station, so it is destroyed after it: the station's callback refers to
    // it.
    Events events;
    Station station(setup);
    std::string error;
    if (!station.Open(error)) {
        std::fprintf(stderr, "bench_station: %s\n", error.c_str());
        std::exit(1);
    }
    Phase phase;
    // The players of all cables append to the same Phase.
    std::mutex phaseMutex;
    const double cpu0 = CpuSeconds();
    station.Start([&](const StationEvent& e) { events.On(e); });
    std::vector<std::thread> players;
    for (size_t i = 0; i < cables.size(); ++i) {
        // i is captured by value because the loop goes on while the thread runs; the rest is by
        // reference, which holds because all players are joined before the function returns.
        players.emplace_back([&, i] {
            const int port = int(i) + 1;
            for (int k = 0; k < perPort; ++k) {
                events.WaitUntil([&] { return events.step[port] == StationStep::Waiting; });
                const std::string file =
                    folder + "/radio" + std::to_string(i) + "-" + std::to_string(k) + ".raw";
                // With seedBase 100, cable index 3 and k = 2 give seed 132. The seeds stay
                // distinct as long as a cable gets at most ten radios.
                std::vector<uint8_t> memory =
                    radioMemory.empty() ? Pattern(seedBase + int(i) * 10 + k) : radioMemory;
                // The file has to be complete before the plug command names it for loading.
                WriteBytes(file, memory);
                const double plugged = Now();
                cables[i]->Send("plug --load " + file);
                // Counting the records instead of waiting for a signal means a result that arrives
                // before this wait begins is not missed.
                events.WaitUntil([&] { return events.finished[port].size() > size_t(k); });
                const double logged = Now();
                const StationRecord r = events.finished[port][size_t(k)];
                {
                    std::lock_guard<std::mutex> lock(phaseMutex);
                    phase.plugToLog.push_back(logged - plugged);
                    // The sum of the four measured parts; plugToLog also holds the time from the
                    // plug command until the probe that found the radio.
                    phase.stationSeconds.push_back(r.probeSeconds + r.backupSeconds + r.writeSeconds +
                                                   r.verifySeconds);
                    phase.verified += r.result == StationResult::Verified;
                    phase.radioCpu += r.cpuSeconds;
                    ++phase.radios;
                }
                cables[i]->Send("unplug");
            }
        });
    }
    // The station is stopped only after each player has its last result, and its CPU time is read
    // only after Wait.
    for (std::thread& t : players)
        t.join();
    station.Stop();
    station.Wait();
    phase.cpu = CpuSeconds() - cpu0;
    phase.workerCpu = station.CpuSeconds();
    return phase;
}

// Takes a copy, so the caller's order stays. With an even count it gives the upper of the two
// middle values: of 48 radios the 25th smallest.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Needs at least one radio in the phase, as the least and greatest times are read through
// iterators.
void Print(const char* name, const Phase& p)
{
    std::printf(
        "%-34s %2d radios, %2d verified; per radio: station %6.2f s median (%.2f-%.2f), "
        "plug to log %6.2f s median; CPU %.1f ms per radio (workers %.1f ms, backup to log %.1f ms)\n",
        name, p.radios, p.verified, Median(p.stationSeconds),
        *std::min_element(p.stationSeconds.begin(), p.stationSeconds.end()),
        *std::max_element(p.stationSeconds.begin(), p.stationSeconds.end()), Median(p.plugToLog),
        1000.0 * p.cpu / std::max(1, p.radios), 1000.0 * p.workerCpu / std::max(1, p.radios),
        1000.0 * p.radioCpu / std::max(1, p.radios));
}

}  // namespace

int main()
{
    // Line buffering shows each phase's figures as soon as they are printed, also when the output
    // goes to a pipe or file.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    char folderTemplate[] = "/tmp/benchstation.XXXXXX";
    if (!mkdtemp(folderTemplate)) return 1;
    const std::string folder = folderTemplate;
    std::vector<std::unique_ptr<Cable>> cables;
    for (int i = 0; i < Ports; ++i) {
        auto c = std::make_unique<Cable>();
        const std::string name = folder + "/com" + std::to_string(i + 1);
        c->link = name;
        c->control = name + ".ctl";
        c->saveDir = name + ".radios";
        mkdir(c->saveDir.c_str(), 0755);
        if (!c->sim.Start({"--pace-9600", "--link", c->link, "--control", c->control, "--save-dir",
                           c->saveDir, "--unplugged"})) {
            std::fprintf(stderr, "bench_station: radiosim did not start: %s\n", c->sim.Failure().c_str());
            return 1;
        }
        cables.push_back(std::move(c));
    }
    // Backups into the bench's own folder.
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    const std::vector<uint8_t> image = Pattern(1);

    // The least time of a plain backup, write and verify, each cable with a radio
    // at once as the station has them.
    std::vector<double> plain(Ports, -1), plainThreadCpu(Ports, 0);
    // Holds the reading at the start first, then the difference once the workers are joined.
    double plainCpu = 0;
    {
        std::vector<std::thread> workers;
        for (int i = 0; i < Ports; ++i) {
            const std::string file = folder + "/plain" + std::to_string(i) + ".raw";
            WriteBytes(file, Pattern(50 + i));
            cables[size_t(i)]->Send("plug --load " + file);
        }
        // No station reports events here, so a fixed 100 ms lets the simulators take the plug
        // command. The CPU reading follows, which keeps the preparation out of the figure.
        usleep(100000);
        plainCpu = CpuSeconds();
        for (int i = 0; i < Ports; ++i)
            workers.emplace_back([&, i] {
                // Each worker writes only its own element of the two vectors, so no lock is
                // needed.
                plain[size_t(i)] = PlainPass(cables[size_t(i)]->link, image, plainThreadCpu[size_t(i)]);
            });
        for (std::thread& t : workers)
            t.join();
        plainCpu = CpuSeconds() - plainCpu;
        for (auto& c : cables)
            c->Send("unplug");
    }
    const double least = *std::min_element(plain.begin(), plain.end());
    std::printf("plain backup + write + verify:     least %.2f s, median %.2f s over %d cables; "
                "CPU %.1f ms per radio (its thread %.1f ms median)\n",
                least, Median(plain), Ports, 1000.0 * plainCpu / Ports, 1000.0 * Median(plainThreadCpu));
    // Catches a failure on any one cable, and keeps the division by least below from a zero or
    // negative value.
    if (least <= 0) {
        std::fprintf(stderr, "bench_station: a plain pass failed\n");
        return 1;
    }

    const Phase full = RunStation(cables, folder, image, false, PerPort, {}, 100);
    Print("station, 16 cables x 3 radios:", full);
    std::printf(
        "  per radio / least plain pass: %.3f (target <= 1.05); CPU per radio %.1f ms, workers %.1f ms "
        "(target <= 50)\n",
        Median(full.stationSeconds) / least, 1000.0 * full.cpu / std::max(1, full.radios),
        1000.0 * full.workerCpu / std::max(1, full.radios));

    // A radio that differs from the template in one channel (one 16-byte block).
    std::vector<uint8_t> nearly = image;
    // The complement differs from the original in every byte, so all 16 bytes from 0x0020 to
    // 0x002F are changed for certain.
    for (int b = 0x0020; b < 0x0030; ++b)
        nearly[size_t(b)] = uint8_t(~nearly[size_t(b)]);
    // One radio per cable, so 16 in all. The seed base has no effect here, because nearly is not
    // empty.
    const Phase changed = RunStation(cables, folder, image, true, 1, nearly, 0);
    Print("station --changed-only, one channel:", changed);
    std::printf("  changed-only / full pass: %.3f (target <= 0.70)\n",
                Median(changed.stationSeconds) / Median(full.stationSeconds));
    for (auto& c : cables)
        c->sim.Stop();
    return 0;
}
