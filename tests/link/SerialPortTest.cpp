/*
 * Checks opening, timed reading, writing and closing of a serial port, and how a port number turns
 * into a device path. A pseudo-terminal stands in for the cable: the port opens the slave path
 * while the test reads and writes the master side. Timing tests measure each call with a steady
 * clock and accept a window, so that both an early return and a long overrun fail. The last two
 * tests take their port map from a setting.ini in a temporary folder.
 */
#include "SimHelper.h"
#include "link/PortMap.h"
#include "link/SerialPort.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The cast cuts off fractions, so 49.9 ms counts as 49. That is why lower bounds sit one below the
// timeout, such as 49 for a wait of 50.
long MsSince(Clock::time_point t)
{
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// A bare pseudo-terminal: the test plays the radio on the master side.
struct Pty {
    int master = -1;
    std::string slave;
    Pty()
    {
        // O_NOCTTY keeps the pair from becoming the controlling terminal of the test process.
        master = posix_openpt(O_RDWR | O_NOCTTY);
        // The slave can be opened only after grantpt and unlockpt, so both come before its path is
        // handed out.
        grantpt(master);
        unlockpt(master);
        slave = ptsname(master);
    }
    ~Pty() { close(master); }
    void Send(int n)
    {
        std::string bytes(size_t(n), 'x');
        // A failed ASSERT here leaves Send but not the calling test, which goes on to its next
        // line.
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(n));
    }
};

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
    pty.Send(1);
    // ReadByte(0) does not wait, so the byte gets 20 ms to cross the pseudo-terminal first.
    usleep(20000);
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
    // With 12 of 20 bytes there, Read must hold on for the whole 200 ms and then return the 12 it
    // has.
    EXPECT_EQ(port.Read(buf, 20, 200), 12);
    long ms = MsSince(t);
    EXPECT_GE(ms, 199);
    EXPECT_LT(ms, 300);

    pty.Send(20);
    usleep(20000);
    t = Clock::now();
    EXPECT_EQ(port.Read(buf, 20, 200), 20);
    // A full buffer must end the call early; 40 ms is far below the 200 ms timeout.
    EXPECT_LT(MsSince(t), 40);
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
    usleep(20000);
    // Two frames of 4 bytes make 8, so the third byte of each lands at index 2 and at 4 + 2 = 6.
    ASSERT_EQ(read(pty.master, got, 8), 8);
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
    // Allocated on the heap so that the master can be closed while the port is still open.
    auto* pty = new Pty;
    SerialPort port;
    ASSERT_TRUE(port.OpenDevice(pty->slave, 9600));
    delete pty;  // the far end goes away
    uint8_t buf[20];
    auto t = Clock::now();
    EXPECT_EQ(port.Read(buf, 20, 100), 0);
    long ms = MsSince(t);
    EXPECT_GE(ms, 99);
    EXPECT_LT(ms, 200);
}

TEST(PortMap, MappedAndDefaultPaths)
{
    TempFolder folder;
    std::string ini = folder.File("setting.ini");
    WriteAll(ini, std::vector<uint8_t>{});
    {
        std::string text = "[setup]\ncom=1\n[ports]\n3=/dev/ttyACM0\n12=/dev/pts/7\n";
        WriteAll(ini, std::vector<uint8_t>(text.begin(), text.end()));
    }
    EXPECT_EQ(PortDevicePath(3, ini), "/dev/ttyACM0");
    EXPECT_EQ(PortDevicePath(12, ini), "/dev/pts/7");
    // Without an entry under [ports], port n falls back to ttyUSB(n-1): 1 gives ttyUSB0 and 10
    // gives ttyUSB9. A missing file gives the same default.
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
    // Port 1 is mapped to a path that does not exist, so this fails even on a machine with a real
    // ttyUSB0.
    EXPECT_FALSE(port.Open(1, 9600, ini));
    EXPECT_TRUE(port.Open(2, 9600, ini));
}

}  // namespace
