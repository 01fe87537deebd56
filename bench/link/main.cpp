// bench_link: wall and CPU time of a whole read and a whole write against radiosim
// paced at 9600 baud, beside the least time the wire and the prescribed waits allow.
#include "link/Protocol.h"
#include "link/SerialPort.h"
#include "support/RadioSim.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace varo;

namespace {

constexpr double BytesPerSecond = 960.0;  // 9600 baud, 10 bits per byte

double CpuSeconds()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

struct Figures {
    double wall, cpu;
};

Figures Measure(const std::string& ini, int direction, std::vector<uint8_t>& buffer, int& state)
{
    SerialPort port;
    TransferJob job;
    job.Reset(&port, ini, direction, buffer.data());
    double cpu0 = CpuSeconds();
    auto t0 = std::chrono::steady_clock::now();
    RunTransfer(job);
    port.Close();
    auto t1 = std::chrono::steady_clock::now();
    state = job.m_state.load();
    return {std::chrono::duration<double>(t1 - t0).count(), CpuSeconds() - cpu0};
}

void Print(const char* name, const Figures& f, int state, int pcBytes, int radioBytes,
           double waits, int sends)
{
    double wire = (pcBytes + radioBytes) / BytesPerSecond;
    double minimum = wire + waits;
    std::printf("%-5s state %d  wall %6.3f s  cpu %6.3f s (%.2f%% of one core)\n", name, state,
                f.wall, f.cpu, 100.0 * f.cpu / f.wall);
    std::printf("      minimum %6.3f s = %d+%d bytes at 960 B/s (%.3f s) + waits %.3f s\n", minimum,
                pcBytes, radioBytes, wire, waits);
    std::printf("      ratio %.3f   (with the 1 ms pause before each of %d sends: minimum %.3f s, "
                "ratio %.3f)\n",
                f.wall / minimum, sends, minimum + sends / 1000.0, f.wall / (minimum + sends / 1000.0));
}

}  // namespace

int main()
{
    RadioSim sim;
    if (!sim.Start({"--pace-9600"})) {
        std::fprintf(stderr, "bench_link: radiosim did not start\n");
        return 1;
    }
    const std::string& device = sim.Device();
    char folder[] = "/tmp/benchlink.XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    std::string ini = std::string(folder) + "/setting.ini";
    std::ofstream(ini) << "[setup]\ncom=1\nsearchcom=0\n[ports]\n1=" << device << "\n";

    std::vector<uint8_t> buffer(4096, 0xFF);
    int state = 0;
    // Handshake 7+1 / ack 1, ident 1 / 8, ack 1 / answer 1.
    Figures read = Measure(ini, 1, buffer, state);
    Print("read", read, state, 7 + 1 + 1 + 256 * (4 + 1) + 1, 1 + 8 + 1 + 256 * (20 + 1) + 1, 0.100,
          3 + 256 * 2 + 1);
    Figures write = Measure(ini, 0, buffer, state);
    Print("write", write, state, 7 + 1 + 1 + 240 * 20 + 1, 1 + 8 + 1 + 240, 0.100 + 1.000,
          3 + 240 + 1);

    sim.Stop();
    std::remove(ini.c_str());
    rmdir(folder);
    return 0;
}
