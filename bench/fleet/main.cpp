// bench_fleet: the parallel write of 8 virtual radios paced at 9600 baud against
// one radio's paced write: wall time of each, and the CPU time of every worker
// thread (its share of one core over the transfer).
#include "link/FleetTransfer.h"
#include "support/RadioSim.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace varo;

namespace {

// Outcome of one fleet write: wall time in seconds, processor seconds with one entry per radio,
// and the fleet's exit status.
struct Run {
    double wall = 0;
    std::vector<double> cpu;
    int status = 0;
};

Run Write(const std::string& ini, const std::vector<int>& ports, bool verify)
{
    // Each byte is i * 13 cut to 8 bits, so byte 20 holds 260 - 256 = 4 and the pattern repeats
    // every 256 bytes.
    std::vector<uint8_t> image(4096);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(i * 13);
    FleetTransfer fleet(ports, ini);
    const auto t0 = std::chrono::steady_clock::now();
    fleet.Start(0, image.data(), verify, nullptr);
    // The clock stops only when the whole fleet is done, so wall is the time of the slowest radio.
    // The processor times and the status are read after this wait.
    fleet.Wait();
    Run r;
    r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    for (size_t i = 0; i < fleet.Count(); ++i)
        r.cpu.push_back(fleet.Radio(i).m_cpuSeconds);
    r.status = fleet.ExitStatus();
    return r;
}

// Needs at least one radio, as the mean divides by their number. The percentage takes the busiest
// worker against the wall time: 0.02 s in a 10 s transfer is 0.2%.
void Print(const char* name, const Run& r)
{
    double total = 0, most = 0;
    for (double c : r.cpu) {
        total += c;
        most = c > most ? c : most;
    }
    std::printf("%-22s status %d  wall %6.3f s  cpu per radio: mean %.4f s, max %.4f s "
                "(%.3f%% of one core)\n",
                name, r.status, r.wall, total / double(r.cpu.size()), most, 100.0 * most / r.wall);
}

}  // namespace

int main()
{
    constexpr int Radios = 8;
    std::vector<std::unique_ptr<RadioSim>> sims;
    char folder[] = "/tmp/benchfleet.XXXXXX";
    // Replaces the X's in place, so folder holds the real path from here on.
    if (!mkdtemp(folder)) return 1;
    const std::string ini = std::string(folder) + "/setting.ini";
    std::ofstream settings(ini);
    settings << "[setup]\ncom=1\nsearchcom=0\n[ports]\n";
    for (int i = 0; i < Radios; ++i) {
        auto sim = std::make_unique<RadioSim>();
        if (!sim->Start({"--pace-9600", "--exit-with-parent"})) {
            std::fprintf(stderr, "bench_fleet: radiosim did not start: %s\n", sim->Failure().c_str());
            return 1;
        }
        // Port numbers start at 1 and match the numbers handed to Write below.
        settings << (i + 1) << "=" << sim->Device() << "\n";
        // Keeps the simulator alive for all four transfers.
        sims.push_back(std::move(sim));
    }
    // Flushes the settings to disk before Write has them read by path.
    settings.close();

    std::vector<int> all;
    for (int i = 1; i <= Radios; ++i)
        all.push_back(i);
    for (bool verify : {false, true}) {
        std::printf("%s\n", verify ? "write with verify (0x000-0xEFF read back)" : "write");
        const Run one = Write(ini, {1}, verify);
        Print("  1 radio", one);
        const Run eight = Write(ini, all, verify);
        Print("  8 radios in parallel", eight);
        // Near 1 means the radios do not hold each other up; writing them one after another would
        // give about 8.
        std::printf("  8 radios / 1 radio wall time: %.3f (aim: at most 1.1)\n", eight.wall / one.wall);
    }

    sims.clear();  // each radio is stopped and waited for
    // The folder must be empty before rmdir can remove it.
    std::remove(ini.c_str());
    rmdir(folder);
    return 0;
}
