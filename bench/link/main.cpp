// bench_link: wall and processor time of a whole read, a whole write and a write
// with its verify pass against the virtual radio paced at 9600 baud, each beside
// the least time that transfer can take: every byte of both directions at 960
// bytes a second plus every wait the protocol prescribes (100 ms after opening the
// port, the 1 ms pause before each send, 1 s after the final byte of a write).
#include "link/Protocol.h"
#include "link/SerialPort.h"
#include "support/RadioSim.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace varo;

namespace {

constexpr double BytesPerSecond = 960.0;  // 9600 baud, 10 bits per byte
constexpr double OpenWait = 0.100;        // after the port is opened
constexpr double PauseBeforeSend = 0.001;
constexpr double WriteEndWait = 1.000;  // after the end byte of a write

double CpuSeconds()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// What one transfer puts on the wire and how long it must wait.
struct Least {
    int pcBytes = 0, radioBytes = 0, sends = 0;
    double fixedWaits = 0;
    double Wire() const { return (pcBytes + radioBytes) / BytesPerSecond; }
    double Pauses() const { return sends * PauseBeforeSend; }
    double Seconds() const { return Wire() + Pauses() + fixedWaits; }
};

// The handshake (7-byte request, ack; ident request, 8 bytes; ack, answer).
Least Connect()
{
    Least l;
    l.pcBytes = 7 + 1 + 1;
    l.radioBytes = 1 + 8 + 1;
    l.sends = 3;
    l.fixedWaits = OpenWait;
    return l;
}

Least ReadLeast(int blocks)
{
    Least l = Connect();
    l.pcBytes += blocks * (4 + 1) + 1;      // request, ack; end byte
    l.radioBytes += blocks * (20 + 1) + 1;  // reply, answer to the ack; to the end byte
    l.sends += blocks * 2 + 1;
    return l;
}

Least WriteLeast(int blocks, bool verify)
{
    Least l = Connect();
    l.pcBytes += blocks * 20 + 1;  // frames; end byte (not answered)
    l.radioBytes += blocks;        // acknowledges
    l.sends += blocks + 1;
    if (verify) {
        const Least back = ReadLeast(blocks);
        const Least connect = Connect();
        l.pcBytes += back.pcBytes - connect.pcBytes - 1;  // one end byte in all
        l.radioBytes += back.radioBytes - connect.radioBytes - 1;
        l.sends += back.sends - connect.sends - 1;
    }
    l.fixedWaits += WriteEndWait;
    return l;
}

struct Figures {
    double wall, cpu;
    int state;
};

Figures Measure(const std::string& ini, int direction, bool verify, std::vector<uint8_t>& buffer)
{
    SerialPort port;
    TransferJob job;
    job.Reset(&port, PortsFromSettings(ProgramSettings(ini)), direction, buffer.data());
    job.m_verify = verify;
    const double cpu0 = CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    RunTransfer(job);
    port.Close();
    const auto t1 = std::chrono::steady_clock::now();
    return {std::chrono::duration<double>(t1 - t0).count(), CpuSeconds() - cpu0, job.m_state.load()};
}

void Print(const char* name, const Figures& f, const Least& least)
{
    std::printf("%s (end state %d)\n", name, f.state);
    std::printf("  least time      %6.3f s = %d+%d bytes at 960 B/s (%.3f s) + %d pauses of 1 ms "
                "before a send (%.3f s) + fixed waits (%.3f s)\n",
                least.Seconds(), least.pcBytes, least.radioBytes, least.Wire(), least.sends, least.Pauses(),
                least.fixedWaits);
    std::printf("  measured wall   %6.3f s   ratio to the least time %.3f (goal at most 1.04)\n", f.wall,
                f.wall / least.Seconds());
    std::printf("  processor       %6.3f s   %.2f%% of one core (goal under 1%%)\n", f.cpu,
                100.0 * f.cpu / f.wall);
}

}  // namespace

int main()
{
    RadioSim sim;
    if (!sim.Start({"--pace-9600"})) {
        std::fprintf(stderr, "bench_link: radiosim did not start: %s\n", sim.Failure().c_str());
        return 1;
    }
    char folder[] = "/tmp/benchlink.XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string ini = std::string(folder) + "/setting.ini";
    std::ofstream(ini) << "[setup]\ncom=1\nsearchcom=0\n[ports]\n1=" << sim.Device() << "\n";

    std::printf("Whole transfers against the virtual radio at 9600 baud, each against its least time\n");
    std::vector<uint8_t> buffer(4096, 0xFF);
    const int readBlocks = TransferReadEnd / TransferBlockSize;
    const int writeBlocks = TransferWriteEnd / TransferBlockSize;
    Print("read 0x000-0xFFF", Measure(ini, 1, false, buffer), ReadLeast(readBlocks));
    Print("write 0x000-0xEFF", Measure(ini, 0, false, buffer), WriteLeast(writeBlocks, false));
    Print("write and verify 0x000-0xEFF", Measure(ini, 0, true, buffer), WriteLeast(writeBlocks, true));

    sim.Stop();
    std::remove(ini.c_str());
    rmdir(folder);
    return 0;
}
