// Why a port cannot be opened: the system's reason kept by the open, and the message
// that tells the user what to do (join the device's group, close the other program,
// plug the cable in).
#include "link/PortAccess.h"
#include "config/Lang.h"
#include "link/SerialDevices.h"
#include "link/SerialPort.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace varo;

namespace {

// A pseudo-terminal whose slave side stands in for a cable.
struct Pty {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    std::string slave;
    Pty()
    {
        grantpt(master);
        unlockpt(master);
        slave = ptsname(master);
    }
    ~Pty() { ::close(master); }
};

class PortAccessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(m_folder.Path());
        g_languagePath = std::string(VARO_RES_DIR) + "/english.lang";
    }
    TempFolder m_folder;
};

}  // namespace

TEST(PortAccess, EveryErrnoOfAnOpenHasItsKind)
{
    struct {
        int error;
        OpenProblem kind;
    } cases[] = {
        {0, OpenProblem::None},
        {ENOENT, OpenProblem::Absent},
        {ENXIO, OpenProblem::Absent},
        {ENODEV, OpenProblem::Absent},
        {ENOTDIR, OpenProblem::Absent},
        {EACCES, OpenProblem::PermissionDenied},
        {EPERM, OpenProblem::PermissionDenied},
        {EROFS, OpenProblem::PermissionDenied},
        {EBUSY, OpenProblem::Busy},
        {EWOULDBLOCK, OpenProblem::Busy},
        {ENOTTY, OpenProblem::NotATerminal},
        {EIO, OpenProblem::Other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyOpenError(c.error), c.kind) << c.error;
}

TEST_F(PortAccessTest, MessagesNameTheDeviceAndWhatToDo)
{
    // The device's group is the one to join; a file made here has the test's group.
    const std::string device = m_folder.File("ttyUSB9");
    WriteText(device, "");
    const group* g = getgrgid(getegid());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(DeviceGroup(device), g->gr_name);
    EXPECT_EQ(DeviceGroup(m_folder.File("missing")), "");

    struct {
        int error;
        std::vector<std::string> parts;
    } cases[] = {
        {EACCES,
         {device, "permission denied", std::string("\"") + g->gr_name + "\"",
          "adduser $USER " + std::string(g->gr_name), "log in again"}},
        {ENOENT, {device, "does not exist", "Plug the cable in"}},
        {EBUSY, {device, "busy", "another program", "brltty"}},
        {ENOTTY, {device, "not a serial device"}},
        {EIO, {device, "cannot be opened", std::strerror(EIO)}},
    };
    for (const auto& c : cases) {
        const std::string text = OpenFailureText(c.error, device);
        for (const std::string& part : c.parts)
            EXPECT_NE(text.find(part), std::string::npos) << c.error << ": " << text;
        EXPECT_EQ(text.find("%1"), std::string::npos) << text;
        EXPECT_EQ(text.find("%2"), std::string::npos) << text;
    }
    // A device that cannot be looked at still gets a group to name.
    EXPECT_NE(OpenFailureText(EACCES, m_folder.File("gone")).find("\"dialout\""), std::string::npos);
    EXPECT_EQ(OpenFailureText(0, device), "");
}

TEST_F(PortAccessTest, RealOpensKeepTheSystemsReason)
{
    Pty pty;
    SerialPort holder;
    ASSERT_TRUE(holder.OpenDevice(pty.slave, 9600));
    EXPECT_EQ(holder.OpenError(), 0);
    const std::string plainFile = m_folder.File("plain");
    WriteText(plainFile, "x");
    struct {
        std::string device;
        int error;
    } cases[] = {
        {m_folder.File("no-such-tty"), ENOENT},
        {plainFile, ENOTTY},
        {pty.slave, EBUSY},  // held by this process's other port: even root is refused
    };
    for (const auto& c : cases) {
        SerialPort port;
        EXPECT_FALSE(port.OpenDevice(c.device, 9600)) << c.device;
        EXPECT_FALSE(port.IsOpen());
        EXPECT_EQ(port.OpenError(), c.error) << c.device << ": " << std::strerror(port.OpenError());
    }
    // Once the holder lets go, the same object opens and forgets the old reason.
    holder.Close();
    SerialPort again;
    EXPECT_FALSE(again.OpenDevice(m_folder.File("no-such-tty"), 9600));
    EXPECT_TRUE(again.OpenDevice(pty.slave, 9600));
    EXPECT_EQ(again.OpenError(), 0);
}

TEST_F(PortAccessTest, PermissionDeniedForAnOrdinaryUser)
{
    // Root opens any device, so a root test run tries it as "nobody" in a child.
    Pty pty;
    ASSERT_EQ(::chmod(pty.slave.c_str(), 0600), 0);
    int result[2];
    ASSERT_EQ(::pipe(result), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        SerialPort port;
        const int error = port.OpenDevice(pty.slave, 9600) ? 0 : port.OpenError();
        (void)!::write(result[1], &error, sizeof error);
        ::_exit(0);
    }
    ::close(result[1]);
    int error = -1;
    const bool got = ::read(result[0], &error, sizeof error) == ssize_t(sizeof error);
    ::close(result[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!got) GTEST_SKIP() << "cannot run as another user here";
    EXPECT_EQ(error, EACCES);
    EXPECT_NE(OpenFailureText(error, pty.slave).find("log in again"), std::string::npos);
}

TEST_F(PortAccessTest, PortOpenProblemGoesThroughThePortMap)
{
    Pty pty;
    WriteText(g_settingsPath, "[ports]\n2=" + pty.slave + "\n3=" + m_folder.File("absent") + "\n");
    EXPECT_EQ(PortOpenProblem(2, g_settingsPath), "");
    const std::string absent = PortOpenProblem(3, g_settingsPath);
    EXPECT_NE(absent.find(m_folder.File("absent") + " does not exist"), std::string::npos) << absent;
    SerialPort holder;
    ASSERT_TRUE(holder.Open(2, 9600, g_settingsPath));
    EXPECT_NE(PortOpenProblem(2, g_settingsPath).find("busy"), std::string::npos);
}

TEST_F(PortAccessTest, PortNumbersMapToDevices)
{
    Pty pty;
    const std::string link = m_folder.File("by-id-cable");
    ASSERT_EQ(::symlink(pty.slave.c_str(), link.c_str()), 0);
    WriteText(g_settingsPath, "[ports]\n4=" + link + "\n9=" + pty.slave + "\n");
    EXPECT_EQ(MappedPortNumbers(g_settingsPath), (std::vector<int>{4, 9}));
    SerialDevice cable;
    cable.path = pty.slave;
    cable.aliases = {link};
    cable.product = "USB-Serial Controller";
    // Through a link or by its own name, both numbers lead to the device.
    EXPECT_EQ(PortNumbersFor(cable, g_settingsPath), (std::vector<int>{4, 9}));
    EXPECT_EQ(DeviceLine(link, {cable}), link + " \u00b7 USB-Serial Controller");
    EXPECT_EQ(DeviceLine("/dev/ttyUSB7", {cable}), "/dev/ttyUSB7");
    // The unmapped default: COM n is /dev/ttyUSB<n-1>.
    SerialDevice usb0;
    usb0.path = "/dev/ttyUSB0";
    EXPECT_EQ(PortNumbersFor(usb0, g_settingsPath), (std::vector<int>{1}));
    // Mapping writes the stable name into section "ports"; a failed write says why.
    ASSERT_TRUE(MapPortNumber(5, cable.StableName(), g_settingsPath));
    EXPECT_EQ(PortNumbersFor(cable, g_settingsPath), (std::vector<int>{4, 5, 9}));
    std::string error;
    EXPECT_FALSE(MapPortNumber(5, link, m_folder.File("no/setting.ini"), &error));
    EXPECT_NE(error.find("no/setting.ini"), std::string::npos) << error;
}

TEST(SerialDevices, ListingFindsOnlyCablesAndLooksThemUp)
{
    // Whatever this machine has: every entry is a USB or ACM cable with a path, and
    // looking a listed device up by its path or by-id name finds it again.
    const std::vector<SerialDevice> devices = ListSerialDevices();
    for (const SerialDevice& d : devices) {
        EXPECT_TRUE(d.usb || d.path.rfind("/dev/ttyUSB", 0) == 0 || d.path.rfind("/dev/ttyACM", 0) == 0)
            << d.path;
        EXPECT_EQ(FindSerialDevice(devices, d.path), &d);
        for (const std::string& alias : d.aliases)
            EXPECT_EQ(FindSerialDevice(devices, alias), &d);
    }
    EXPECT_EQ(FindSerialDevice(devices, "/nonexistent/tty"), nullptr);
}
