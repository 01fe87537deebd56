#include "link/SerialPort.h"
#include "link/PortMap.h"
#include "support/SimHelper.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <termios.h>
#include <thread>
#include <time.h>
#include <unistd.h>

using namespace varo;

namespace {

using Clock = std::chrono::steady_clock;

long MsSince(Clock::time_point t)
{
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

double ProcessCpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1000 + double(ts.tv_nsec) / 1e6;
}

// Returns once the thread is asleep (state S in /proc), as a reader waiting for
// input is.
void WaitUntilAsleep(pid_t tid)
{
    const std::string path = "/proc/self/task/" + std::to_string(tid) + "/stat";
    for (;;) {
        const std::string stat = ReadText(path);
        const auto close = stat.rfind(')');
        if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'S') return;
        std::this_thread::yield();
    }
}

// A bare pseudo-terminal: the test plays the radio on the master side.
struct Pty {
    int master = -1;
    std::string slave;
    Pty()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master);
        unlockpt(master);
        slave = ptsname(master);
    }
    ~Pty() { close(master); }
    void Send(int n)
    {
        std::string bytes(size_t(n), 'x');
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(n));
    }
    // What the port's side wrote, taken as it arrives until n bytes are in; fewer
    // when nothing more comes within limitMs.
    int Receive(uint8_t* into, int n, int limitMs = 5000) const
    {
        int got = 0;
        pollfd p{master, POLLIN, 0};
        while (got < n && poll(&p, 1, limitMs) == 1 && (p.revents & POLLIN)) {
            const ssize_t r = read(master, into + got, size_t(n - got));
            if (r <= 0) break;
            got += int(r);
        }
        return got;
    }
};

// Sends n + 1 bytes in one write and waits, through a read, until they have reached
// the port; n of them are then waiting in its input.
void SendAndAwait(Pty& pty, SerialPort& port, int n)
{
    pty.Send(n + 1);
    ASSERT_EQ(port.ReadByte(5000), 'x') << "the bytes never arrived";
}

TEST(SerialPort, ClosedPortStates)
{
    SerialPort port;
    EXPECT_FALSE(port.IsOpen());
    port.Close();  // closing a closed port does nothing
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.OpenDevice("/nonexistent/ttyX", 9600));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.OpenDevice("/dev/null", 9600)) << "not a terminal";
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.ReadByte(0), -1);
    EXPECT_EQ(port.WriteByte(1, 0), 0);
}

TEST(SerialPort, ReadByteZeroOnEmptyIsOneLook)
{
    Pty pty;
    SerialPort port;
    ASSERT_TRUE(port.OpenDevice(pty.slave, 9600));
    auto t = Clock::now();
    EXPECT_EQ(port.ReadByte(0), -1);
    EXPECT_LT(MsSince(t), 25) << "one look, no waiting";
    SendAndAwait(pty, port, 1);
    EXPECT_EQ(port.ReadByte(0), 'x');
}

TEST(SerialPort, ReadByteTimesOut)
{
    Pty pty;
    SerialPort port;
    ASSERT_TRUE(port.OpenDevice(pty.slave, 9600));
    auto t = Clock::now();
    EXPECT_EQ(port.ReadByte(50), -1);
    long ms = MsSince(t);
    EXPECT_GE(ms, 49);
    EXPECT_LT(ms, 150);
}

TEST(SerialPort, ReadPartialAfterTimeoutAndCompleteAtOnce)
{
    Pty pty;
    SerialPort port;
    ASSERT_TRUE(port.OpenDevice(pty.slave, 9600));
    uint8_t buf[20];

    pty.Send(12);
    auto t = Clock::now();
    EXPECT_EQ(port.Read(buf, 20, 200), 12);
    long ms = MsSince(t);
    EXPECT_GE(ms, 199);
    EXPECT_LT(ms, 300);

    // All there: the read takes them without waiting out its timeout.
    SendAndAwait(pty, port, 20);
    t = Clock::now();
    EXPECT_EQ(port.Read(buf, 20, 20000), 20);
    EXPECT_LT(MsSince(t), 10000);
}

TEST(SerialPort, WriteReachesTheDevice)
{
    Pty pty;
    SerialPort port;
    ASSERT_TRUE(port.OpenDevice(pty.slave, 9600));
    const uint8_t frame[4] = {'R', 0x01, 0x20, 0x10};
    EXPECT_EQ(port.Write(frame, 4, 1), 4);
    EXPECT_EQ(port.Write(frame, 4, 0, true), 4);
    uint8_t got[8] = {};
    ASSERT_EQ(pty.Receive(got, 8), 8);
    EXPECT_EQ(got[2], 0x20);
    EXPECT_EQ(got[6], 0x20);
}

TEST(SerialPort, OpenIsExclusiveUntilClosed)
{
    Pty pty;
    SerialPort first, second;
    ASSERT_TRUE(first.OpenDevice(pty.slave, 9600));
    EXPECT_FALSE(second.OpenDevice(pty.slave, 9600));
    first.Close();
    EXPECT_TRUE(second.OpenDevice(pty.slave, 9600));
}

TEST(SerialPort, HungUpDeviceTimesOutAsleep)
{
    auto* pty = new Pty;
    SerialPort port;
    ASSERT_TRUE(port.OpenDevice(pty->slave, 9600));
    delete pty;  // the far end goes away
    uint8_t buf[20];
    const double cpu = ProcessCpuMs();
    auto t = Clock::now();
    EXPECT_EQ(port.Read(buf, 20, 100), 0);
    long ms = MsSince(t);
    EXPECT_GE(ms, 99);
    EXPECT_LT(ms, 200);
    EXPECT_LT(ProcessCpuMs() - cpu, 20.0) << "waited asleep, not spinning";
    t = Clock::now();
    EXPECT_EQ(port.ReadByte(0), -1) << "draining a dead line ends at once";
    EXPECT_EQ(port.Write(buf, 4, 0), 0);
    EXPECT_LT(MsSince(t), 25);
}

TEST(SerialPort, ReadReturnsAsSoonAsTheLastByteArrives)
{
    // The reply comes in two pieces faster than 9600 baud would carry it (a USB
    // radio, a pseudo-terminal): the read must not wait on after the last byte.
    Pty pty;
    SerialPort port;
    ASSERT_TRUE(port.OpenDevice(pty.slave, 9600));
    // Each piece goes out once the reader is asleep waiting for input.
    const pid_t reader = pid_t(syscall(SYS_gettid));
    std::thread radio([&] {
        WaitUntilAsleep(reader);
        pty.Send(1);
        WaitUntilAsleep(reader);
        pty.Send(19);
    });
    uint8_t buf[20];
    const auto t = Clock::now();
    int got = port.Read(buf, 20, 20000);
    const long ms = MsSince(t);
    radio.join();
    EXPECT_EQ(got, 20);
    EXPECT_LT(ms, 10000) << "the read waited out its timeout after the last byte";
}

TEST(SerialPort, WritePausesBeforeTheFrameOrBeforeEachByte)
{
    Pty pty;
    SerialPort port;
    ASSERT_TRUE(port.OpenDevice(pty.slave, 9600));
    const uint8_t frame[4] = {'R', 0x01, 0x20, 0x10};
    auto t = Clock::now();
    EXPECT_EQ(port.Write(frame, 4, 30), 4);
    long whole = MsSince(t);
    EXPECT_GE(whole, 30);
    EXPECT_LT(whole, 55) << "one pause for the whole frame";
    t = Clock::now();
    EXPECT_EQ(port.Write(frame, 4, 30, true), 4);
    EXPECT_GE(MsSince(t), 120) << "a pause before every byte";
    t = Clock::now();
    EXPECT_EQ(port.WriteByte(0x06, 30), 1);
    EXPECT_LT(MsSince(t), 55);
    uint8_t got[9] = {};
    ASSERT_EQ(pty.Receive(got, 9), 9);
    EXPECT_EQ(got[8], 0x06);
}

TEST(SerialPort, FailedOpenLeavesThePortClosed)
{
    Pty pty;
    SerialPort port;
    ASSERT_TRUE(port.OpenDevice(pty.slave, 9600));
    EXPECT_FALSE(port.OpenDevice("/nonexistent/ttyX", 9600));
    EXPECT_FALSE(port.IsOpen());
    SerialPort other;
    EXPECT_TRUE(other.OpenDevice(pty.slave, 9600)) << "the first port was released";
}

// Another program holds the device, by an advisory lock or by the tty's exclusive
// flag: the open fails and leaves their hold exactly as it was.
TEST(SerialPort, RefusedOpenLeavesOtherHoldersAlone)
{
    struct Case {
        const char* name;
        bool lock, exclusive;
    } cases[] = {{"advisory lock", true, false}, {"exclusive flag", false, true}};
    for (const Case& c : cases) {
        Pty pty;
        int holder = open(pty.slave.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(holder, 0);
        if (c.lock) {
            ASSERT_EQ(flock(holder, LOCK_EX), 0);
        }
        if (c.exclusive) {
            ASSERT_EQ(ioctl(holder, TIOCEXCL), 0);
        }
        SerialPort port;
        EXPECT_FALSE(port.OpenDevice(pty.slave, 9600)) << c.name;
        int flag = -1;
        ASSERT_EQ(ioctl(holder, TIOCGEXCL, &flag), 0);
        EXPECT_EQ(flag != 0, c.exclusive) << c.name;
        if (c.exclusive) {
            ioctl(holder, TIOCNXCL);
        }
        close(holder);
    }
}

TEST(PortMap, MappedAndDefaultPaths)
{
    TempFolder folder;
    std::string ini = folder.File("setting.ini");
    WriteText(ini, "");
    WriteText(ini, "[setup]\ncom=1\n[ports]\n3=/dev/ttyACM0\n12=/dev/pts/7\n");
    EXPECT_EQ(PortDevicePath(3, ini), "/dev/ttyACM0");
    EXPECT_EQ(PortDevicePath(12, ini), "/dev/pts/7");
    EXPECT_EQ(PortDevicePath(1, ini), "/dev/ttyUSB0");
    EXPECT_EQ(PortDevicePath(10, ini), "/dev/ttyUSB9");
    EXPECT_EQ(PortDevicePath(4, folder.File("missing.ini")), "/dev/ttyUSB3");
}

TEST(SerialPort, OpenByNumberUsesThePortMap)
{
    Pty pty;
    TempFolder folder;
    std::string ini = WriteSettings(folder, 1, false, {{2, pty.slave}});
    SerialPort port;
    EXPECT_FALSE(port.Open(1, 9600, ini));
    EXPECT_TRUE(port.Open(2, 9600, ini));
}

}  // namespace
