// The connection check over small fake systems: a sysfs, /dev, /proc, udev rules
// folder and group database of the test's own making, one row per cause; the
// probe over real pseudo-terminals against the virtual radio.
#include "link/ConnectionCheck.h"
#include "config/Lang.h"
#include "link/Protocol.h"
#include "link/SerialPort.h"
#include "support/RadioSim.h"
#include "support/TestFiles.h"
#include "support/TestSettings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace varo;

namespace {

// Tries each prefix that ends at a slash or at the end of the path, shortest first: "/tmp/x" makes
// "/tmp", then "/tmp/x". Starting at 1 skips the empty prefix before a leading slash. The result
// of mkdir is ignored, so directories that already exist are fine and calls may overlap.
void MakeDirs(const std::string& path)
{
    for (size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0755);
}

// Arguments go in the order of symlink(2): what is pointed at first, then the name to create. The
// target need not exist. A failed ASSERT marks the test failed but returns only from this helper,
// so the caller carries on.
void Link(const std::string& target, const std::string& link)
{
    MakeDirs(link.substr(0, link.rfind('/')));
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0) << link;
}

// A pseudo-terminal whose slave another process of ours holds open, under a name
// of its own, as a terminal program or a second copy of the tool would; exclusive
// as the tool opens a port, or plainly.
class HeldPty {
public:
    // Forks a child that opens the slave and then sleeps, and waits on a pipe until the child has
    // said whether the open worked. When the constructor returns, the port is therefore already
    // held, or Ready() is false. If the pipe cannot be made, no child is started and Ready() stays
    // false.
    HeldPty(const char* name, bool exclusive)
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(m_master);
        unlockpt(m_master);
        m_slave = ptsname(m_master);
        int ready[2];
        if (::pipe(ready) != 0) return;
        m_child = ::fork();
        if (m_child == 0) {
            // Only the slave: a holder of the master side would be the pty's other end.
            ::close(m_master);
            ::close(ready[0]);
            ::prctl(PR_SET_NAME, name);
            // Declared outside the open below so that it lives as long as the endless loop: its
            // destructor is not reached, and the port stays open until the child is killed.
            SerialPort port;
            // The descriptor of the plain open is not stored, because only the end of the process
            // has to close it.
            const bool open =
                exclusive ? port.OpenDevice(m_slave, 9600) : ::open(m_slave.c_str(), O_RDWR | O_NOCTTY) >= 0;
            (void)!::write(ready[1], open ? "1" : "0", 1);
            // pause() returns after a handled signal, hence the loop. The child must not leave
            // this block, or it would go on running the tests as a second copy of the test
            // program.
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        // The parent has closed its own write end, so if the child dies before reporting, the read
        // below returns 0 instead of blocking. Then c stays 0 and the holder counts as not ready.
        char c = 0;
        m_ready = ::read(ready[0], &c, 1) == 1 && c == '1';
        ::close(ready[0]);
    }
    ~HeldPty()
    {
        // The child sleeps forever, so it has to be killed, and waitpid then collects it so that
        // no zombie remains. The test for a positive id matters: kill with -1, the value before a
        // fork or after a failed one, would signal every process this user may signal.
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
        ::close(m_master);
    }
    bool Ready() const { return m_ready; }
    const std::string& Slave() const { return m_slave; }
    pid_t Pid() const { return m_child; }

private:
    int m_master = -1;
    std::string m_slave;
    // Stays -1 if the constructor gives up before the fork.
    pid_t m_child = -1;
    bool m_ready = false;
};

// The fake system: every root below one temporary folder.
class FakeSystem {
public:
    // Sets up an empty machine: no devices, no processes, no rules, and a user who is neither the
    // owner of the device files nor in their group. The rows then add just what their cause needs.
    FakeSystem()
    {
        roots.sys = folder.File("sys");
        roots.dev = folder.File("dev");
        roots.proc = folder.File("proc");
        roots.udevRules = {folder.File("rules")};
        roots.groupFile = folder.File("group");
        for (const std::string& d : {roots.sys + "/class/tty", roots.dev, roots.proc, roots.udevRules[0]})
            MakeDirs(d);
        struct stat st {};
        ::stat(folder.Path().c_str(), &st);
        // The group of the temporary folder plays "dialout": SetGroupMembers writes this id into
        // the group file, and the device files created below the folder are expected to carry it.
        m_gid = unsigned(st.st_gid);
        // Someone other than the owner of the device files, so that the group decides.
        user.uid = unsigned(::geteuid()) + 4242;
        user.name = "ham";
        // Only a group id of the user's own, not m_gid, so access through the group is refused
        // until JoinGroupInThisLogin adds it.
        user.groups = {user.uid};
        SetGroupMembers("");
    }

    // A USB serial cable: the USB device, its interface bound to driver, the tty
    // below it and its device file (mode 0660, group "dialout"; or a link to
    // linkTo), with a by-id name.
    void AddCable(const std::string& tty, const std::string& ids, const std::string& maker,
                  const std::string& product, const std::string& driver, const std::string& linkTo = {})
    {
        // The counter goes up here once and the new value is reused below, so the names of one
        // cable agree: the first is device "1-1", interface "1-1:1.0" and serial number "A901".
        const std::string usb = roots.sys + "/devices/pci0/usb1/1-" + std::to_string(++m_cables);
        const std::string iface = usb + "/1-" + std::to_string(m_cables) + ":1.0";
        MakeDirs(iface + "/" + tty);
        // ids has the form "vvvv:pppp" with four digits before the colon: "1a86:7523" gives "1a86"
        // here and "7523" from position 5 on the next line. The newline is there because sysfs
        // attributes end in one.
        WriteText(usb + "/idVendor", ids.substr(0, 4) + "\n");
        WriteText(usb + "/idProduct", ids.substr(5) + "\n");
        WriteText(usb + "/manufacturer", maker + "\n");
        WriteText(usb + "/product", product + "\n");
        WriteText(usb + "/serial", "A90" + std::to_string(m_cables) + "\n");
        MakeDirs(roots.sys + "/bus/usb/drivers/" + driver);
        // As in a real sysfs, the driver's name is the last component of what this link points to,
        // not the content of a file.
        Link(roots.sys + "/bus/usb/drivers/" + driver, iface + "/driver");
        // This is the way from a tty name back to its hardware: the link leads to the tty's
        // directory, whose parent is the interface with the driver link and whose grandparent is
        // the USB device with the ids.
        Link(iface + "/" + tty, roots.sys + "/class/tty/" + tty + "/device");
        Link(usb, roots.sys + "/bus/usb/devices/1-" + std::to_string(m_cables));
        const std::string node = roots.dev + "/" + tty;
        // Without linkTo the node is an ordinary file, enough for permission checks but not a
        // terminal. The mode is set explicitly because the umask could have removed bits when the
        // file was created.
        if (linkTo.empty()) {
            WriteText(node, "");
            ::chmod(node.c_str(), 0660);
        } else {
            // Opening the node now reaches the real pseudo-terminal, so its permissions and its
            // holder are those of the pty.
            Link(linkTo, node);
        }
        // The target is relative, as udev writes it: seen from serial/by-id, two levels up is the
        // fake dev folder.
        Link("../../" + tty, roots.dev + "/serial/by-id/usb-" + maker + "_" + tty + "-if00-port0");
    }
    // "dialout" with these members (comma-separated), by the device files' group id.
    void SetGroupMembers(const std::string& members)
    {
        // Changes only the group database, not the groups of the running login. The second group
        // has another id and does list "ham", so a lookup that took the wrong line would find the
        // user a member.
        WriteText(roots.groupFile, "dialout:x:" + std::to_string(m_gid) + ":" + members +
                                       "\nplugdev:x:" + std::to_string(m_gid + 1) + ":ham\n");
    }
    // The counterpart of SetGroupMembers: the login gains the group id while the group file stays
    // as it is.
    void JoinGroupInThisLogin() { user.groups.push_back(m_gid); }
    void AddProcess(int pid, const std::string& comm, const std::vector<std::string>& open = {})
    {
        // Open files are links named by descriptor number, as in the real /proc. They start at 3
        // because 0 to 2 are the standard streams.
        const std::string dir = roots.proc + "/" + std::to_string(pid);
        MakeDirs(dir + "/fd");
        WriteText(dir + "/comm", comm + "\n");
        for (size_t i = 0; i < open.size(); ++i)
            Link(open[i], dir + "/fd/" + std::to_string(3 + i));
    }
    void AddRule(const std::string& name, const std::string& text)
    {
        WriteText(roots.udevRules[0] + "/" + name, text);
    }
    // A USB serial chip with no driver bound to its interface.
    void AddUnboundChip(const std::string& ids, const std::string& product)
    {
        // The name is fixed, so a system can have one such chip: a second call would fail on the
        // link that already exists. The interface gets no driver link and no tty entry, which is
        // what makes the chip unbound.
        const std::string usb = roots.sys + "/devices/pci0/usb1/1-9";
        MakeDirs(usb + "/1-9:1.0");
        WriteText(usb + "/idVendor", ids.substr(0, 4) + "\n");
        WriteText(usb + "/idProduct", ids.substr(5) + "\n");
        WriteText(usb + "/product", product + "\n");
        Link(usb, roots.sys + "/bus/usb/devices/1-9");
    }
    // ports holds the lines of the section, each "number=device" with its newline. The com value
    // of 3 goes with the probe test, which maps its radio as 3 and expects port 3 to be chosen.
    std::string Settings(const std::string& ports)
    {
        return TestSettings()
            .Set("setup", "com", 3)
            .Set("setup", "searchcom", 0)
            .Append("[ports]\n" + ports)
            .WriteTo(folder.Path());
    }

    TempFolder folder;
    // A row may swap single roots, as the busy port does with the real /proc.
    SystemRoots roots;
    UserIdentity user;

private:
    unsigned m_gid = 0;
    int m_cables = 0;
};

// One cause: how to build it, and what the report and the exit status must then show. The lists
// name what must be present; further findings or text do not fail the row.
struct Row {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    // Builds the system and the request; may hand the test a process to keep.
    std::function<void(FakeSystem&, CheckRequest&, std::unique_ptr<HeldPty>&)> setup;
    std::vector<FindingKind> kinds;  // each must be found
    std::vector<std::string> parts;  // each must be in the report's text ("PID" + the holder's)
    int status;
};

// GoogleTest finds this by argument lookup and prints the row's name; otherwise it would dump the
// bytes of the struct.
void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.name;
}

std::string Flat(const ConnectionReport& r)
{
    return ConnectionReportText(r);
}

const std::string Ch340 = "1a86:7523";

// The expected status follows the kind of cause: 77 for missing permission, 75 for a port in use
// elsewhere, 74 for a node that is no serial device, and 69 where no usable device is present.
const Row Rows[] = {
    {"Ch340WithoutPermission",
     [](FakeSystem& s, CheckRequest&, std::unique_ptr<HeldPty>&) {
         s.AddCable("ttyUSB0", Ch340, "QinHeng", "USB_Serial", "ch341");
     },
     {FindingKind::NotInGroup},
     {"/dev/ttyUSB0", "stable name: ", "/dev/serial/by-id/usb-QinHeng_ttyUSB0-if00-port0",
      "USB device: QinHeng USB_Serial [1a86:7523]", "serial number: A901", "kernel driver: ch341",
      "permission denied", "the group \"dialout\" (rw-rw----), and you are not in that group",
      "sudo adduser $USER dialout, then log out and log in again"},
     77},
    {"UserAddedToTheGroupAfterLogin",
     [](FakeSystem& s, CheckRequest&, std::unique_ptr<HeldPty>&) {
         s.AddCable("ttyUSB0", "067b:2303", "Prolific", "USB-Serial_Controller", "pl2303");
         // The group file now lists ham, but the login's own groups still lack the id. That
         // difference alone separates this row from the one above, and it changes the remedy from
         // joining the group to logging in again.
         s.SetGroupMembers("pi,ham");
     },
     {FindingKind::LoginLacksGroup},
     {"group \"dialout\" (rw-rw----); ham was added to that group", "log out and log in again",
      "newgrp dialout", "kernel driver: pl2303"},
     77},
    {"PortHeldExclusivelyByAnotherProcess",
     [](FakeSystem& s, CheckRequest&, std::unique_ptr<HeldPty>& held) {
         // The holder comes first because AddCable needs the name of its slave. The process name
         // must fit the 15 characters Linux keeps, or the report would show it cut short.
         held = std::make_unique<HeldPty>("cableholder", true);
         s.AddCable("ttyUSB0", "10c4:ea60", "Silicon_Labs", "CP2102", "cp210x", held->Slave());
         s.JoinGroupInThisLogin();
         s.user = UserIdentity::OfProcess();  // the pty is the test's own
         s.roots.proc = "/proc";              // the holder is a real process
     },
     {FindingKind::Busy},
     {"is busy: cableholder (PID ", "close cableholder (or end it: kill ", "kernel driver: cp210x"},
     75},
    {"PortOpenInATerminalProgram",
     [](FakeSystem& s, CheckRequest& r, std::unique_ptr<HeldPty>& held) {
         // This child's name plays no part, since the fake /proc is kept: the process to be found
         // there is the made-up minicom below, listed with the same slave open.
         held = std::make_unique<HeldPty>("unused", false);
         s.AddCable("ttyACM0", "0403:6001", "FTDI", "FT232R", "ftdi_sio", held->Slave());
         s.user = UserIdentity::OfProcess();
         s.AddProcess(4242, "minicom", {held->Slave()});
         // The holder opened the port without exclusivity, so the finding has to come from the
         // process list, not from a failed open. It also turns off the PID comparison in the test
         // body, because the report names 4242 and not the real child.
         r.probe = false;
     },
     {FindingKind::HeldOpen},
     {"/dev/ttyACM0 is also open in minicom (PID 4242)", "close minicom (or end it: kill 4242)"},
     75},
    {"ModemManagerAndBrailleDaemon",
     [](FakeSystem& s, CheckRequest&, std::unique_ptr<HeldPty>&) {
         s.AddCable("ttyUSB0", Ch340, "QinHeng", "USB_Serial", "ch341");
         // With the group granted, the check gets past permissions and meets the plain file behind
         // the node, hence NotATerminal beside the two daemons.
         s.JoinGroupInThisLogin();
         s.AddProcess(77, "ModemManager");
         // A process that must not matter, so that the search has something to pass over.
         s.AddProcess(78, "bash");
         s.AddRule(
             "85-brltty.rules",
             "# Device: 1A86:7523\n"
             "ENV{PRODUCT}==\"1a86/7523/*\", ENV{BRLTTY_BRAILLE_DRIVER}=\"bm\", GOTO=\"brltty_usb_run\"\n");
     },
     {FindingKind::ModemManager, FindingKind::BrailleDaemon, FindingKind::NotATerminal},
     {"ModemManager is running (PID 77)", "sudo systemctl disable --now ModemManager", "85-brltty.rules",
      "[1a86:7523]", "sudo apt remove brltty", "is not a serial device"},
     74},
    {"NoDeviceAtAll",
     [](FakeSystem&, CheckRequest&, std::unique_ptr<HeldPty>&) {},
     {FindingKind::NoDevice},
     {"No serial device was found", "plug the programming cable in", "No radio answered."},
     69},
    {"NoDeviceBecauseTheBrailleDaemonTookIt",
     [](FakeSystem& s, CheckRequest&, std::unique_ptr<HeldPty>&) {
         // A second way of writing such a rule, with separate idVendor and idProduct matches. No
         // USB device exists in this row, so the ids in the expected text can only come from the
         // rule.
         s.AddRule("90-brltty-device.rules",
                   "SUBSYSTEM==\"usb\", ATTRS{idVendor}==\"067b\", ATTRS{idProduct}==\"2303\", "
                   "ENV{BRLTTY}=\"1\"\n");
     },
     {FindingKind::NoDevice, FindingKind::BrailleDaemon},
     {"[067b:2303]", "sudo apt remove brltty"},
     69},
    {"ChipWithoutDriver",
     [](FakeSystem& s, CheckRequest&, std::unique_ptr<HeldPty>&) {
         // Nothing in the fake system names a driver, so the pl2303 in the expected remedy has to
         // be derived from the chip's ids.
         s.AddUnboundChip("067b:2303", "USB-Serial Controller");
     },
     {FindingKind::NoDevice, FindingKind::NoDriver},
     {"[067b:2303] (USB-Serial Controller) is plugged in, but no driver", "sudo modprobe pl2303"},
     69},
    {"MappedPortWhoseDeviceVanished",
     [](FakeSystem& s, CheckRequest& r, std::unique_ptr<HeldPty>&) {
         // No port is requested, so the dead mapping is reported along with the general lack of a
         // device. The next row asks for its mapped port by number and gets Absent instead.
         r.settingsPath = s.Settings("2=" + s.roots.dev + "/serial/by-id/usb-gone-if00-port0\n");
     },
     {FindingKind::MappedAbsent, FindingKind::NoDevice},
     {"COM2 is mapped in setting.ini to ", "/serial/by-id/usb-gone-if00-port0, which is not there",
      "map COM2 to a device that is present"},
     69},
    {"NamedPortWhoseDeviceVanished",
     [](FakeSystem& s, CheckRequest& r, std::unique_ptr<HeldPty>&) {
         r.settingsPath = s.Settings("2=" + s.roots.dev + "/ttyUSB5\n");
         r.port = 2;
     },
     {FindingKind::Absent},
     {"/dev/ttyUSB5  COM2", "/dev/ttyUSB5 does not exist.", "Plug the cable in"},
     69},
};

class ConnectionCheckRows : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override
    {
        // A temporary program folder keeps the test apart from files of an installed copy. The
        // English texts are chosen because the rows compare wording.
        SetProgramFolder(m_program.Path());
        g_languagePath = std::string(VARO_RES_DIR) + "/english.lang";
    }
    TempFolder m_program;
};

std::string RowName(const ::testing::TestParamInfo<Row>& info)
{
    return info.param.name;
}

}  // namespace

TEST_P(ConnectionCheckRows, TellsTheCauseAndTheRemedy)
{
    const Row& row = GetParam();
    FakeSystem system;
    CheckRequest request;
    // Must outlive the check, as its destructor kills the process that holds the port.
    std::unique_ptr<HeldPty> held;
    row.setup(system, request, held);
    if (held) {
        // If the child failed to open the slave, the port would be free and the row would fail for
        // a misleading reason.
        ASSERT_TRUE(held->Ready());
    }
    const ConnectionReport report = CheckConnection(request, system.roots, system.user);
    const std::string text = Flat(report);
    for (FindingKind kind : row.kinds)
        EXPECT_TRUE(report.Has(kind)) << int(kind) << "\n" << text;
    // Taken by value because the path may be rewritten while the rows are const.
    for (std::string part : row.parts) {
        // Only parts that begin with "/dev/" move to the fake folder: "/dev/ttyUSB0" becomes the
        // dev root plus "/ttyUSB0". A path in the middle of a part is left alone, so rows write
        // such paths without the root.
        if (part.compare(0, 5, "/dev/") == 0) part = system.roots.dev + part.substr(4);
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    }
    if (held && request.probe) {
        // The holder's id is known only at run time, so the rows stop at "(PID " and "kill " and
        // the full text is checked here.
        const std::string pid = std::to_string(held->Pid());
        EXPECT_NE(text.find("(PID " + pid + ")"), std::string::npos) << text;
        EXPECT_NE(text.find("kill " + pid), std::string::npos) << text;
    }
    EXPECT_FALSE(report.RadioAnswered());
    EXPECT_EQ(CheckExitStatus(report), row.status) << text;
    // Every problem says what to do about it.
    for (const DeviceCheck& d : report.devices)
        for (const Finding& f : d.findings) {
            // Findings of a device may also be plain notes, which need no remedy. Those of the
            // system below are checked without this exception.
            if (f.IsProblem()) {
                EXPECT_FALSE(f.remedies.empty()) << f.text;
            }
        }
    for (const Finding& f : report.system)
        EXPECT_FALSE(f.remedies.empty()) << f.text;
}

INSTANTIATE_TEST_SUITE_P(Causes, ConnectionCheckRows, ::testing::ValuesIn(Rows), RowName);

// The probe over a real pseudo-terminal: the radio answers, stays silent, or
// identifies itself too briefly; each probe leaves the radio out of programming
// mode, so a second one is answered the same way.
TEST(ConnectionCheckProbe, TellsAnAnswerFromSilenceAndAShortIdentification)
{
    TempFolder program;
    SetProgramFolder(program.Path());
    g_languagePath = std::string(VARO_RES_DIR) + "/english.lang";
    // DEV stands for the device name, which exists only once the simulator has started. The
    // statuses tell the outcomes apart: 0 for an answer, 1 for silence, 2 for an identification
    // that is too short.
    const struct {
        std::vector<std::string> options;
        FindingKind kind;
        std::vector<std::string> parts;
        int status;
    } cases[] = {
        {{}, FindingKind::RadioAnswers, {"\u2713 radio answers on DEV (COM3)"}, 0},
        {{"--silent"},
         FindingKind::NoAnswer,
         {"DEV (COM3) opens, but no radio answers on it.", "switch the radio on", "push the plug fully home",
          "a programming cable made for this radio"},
         1},
        {{"--short-ident", "4"},
         FindingKind::ShortIdentification,
         {"A radio answers on DEV (COM3), but its identification is too short"},
         2},
    };
    for (const auto& c : cases) {
        RadioSim sim;
        ASSERT_TRUE(sim.Start(c.options)) << sim.Failure();
        FakeSystem system;  // no cable of its own: the mapped port is the radio
        CheckRequest request;
        request.settingsPath = system.Settings("3=" + sim.Device() + "\n");
        for (int run = 0; run < 2; ++run) {
            const ConnectionReport report = CheckConnection(request, system.roots, UserIdentity::OfProcess());
            const std::string text = ConnectionReportText(report);
            // Fatal, because the next line indexes the list. Exactly one device also shows that
            // the fake system contributed none.
            ASSERT_EQ(report.devices.size(), 1u) << text;
            EXPECT_EQ(report.devices[0].chosenPort, 3);
            EXPECT_TRUE(report.Has(c.kind)) << text;
            for (std::string part : c.parts) {
                // Replaces the first DEV only, which is enough as no part has more than one.
                if (const size_t at = part.find("DEV"); at != std::string::npos)
                    part.replace(at, 3, sim.Device());
                EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
            }
            if (c.kind == FindingKind::NoAnswer) {
                // Most likely first.
                const std::vector<std::string>& fixes = report.devices[0].findings.back().remedies;
                // Fatal for the same reason as the device count: the three lines below index the
                // list.
                ASSERT_EQ(fixes.size(), 3u);
                EXPECT_NE(fixes[0].find("switch the radio on"), std::string::npos);
                EXPECT_NE(fixes[1].find("plug fully home"), std::string::npos);
                EXPECT_NE(fixes[2].find("cable made for this radio"), std::string::npos);
            }
            EXPECT_EQ(CheckExitStatus(report), c.status) << text;
        }
    }
}

// A probe asked to stop leaves the port after the try it is in.
TEST(ConnectionCheckProbe, StopsWhenCancelled)
{
    TempFolder program;
    SetProgramFolder(program.Path());
    g_languagePath = std::string(VARO_RES_DIR) + "/english.lang";
    RadioSim sim;
    ASSERT_TRUE(sim.Start({"--silent"})) << sim.Failure();
    FakeSystem system;
    CheckRequest request;
    // The device is named directly, so no settings file with a mapping is needed.
    request.device = sim.Device();
    // Already set before the check starts, so the test needs no second thread and does not depend
    // on timing.
    std::atomic<int> cancel{1};
    const ConnectionReport report =
        CheckConnection(request, system.roots, UserIdentity::OfProcess(), &cancel);
    EXPECT_TRUE(report.Has(FindingKind::Cancelled)) << ConnectionReportText(report);
    // An interrupted probe has not listened long enough to say that the radio is silent, so it
    // must not claim so.
    EXPECT_FALSE(report.Has(FindingKind::NoAnswer));
    EXPECT_EQ(CheckExitStatus(report), 130);
}

// The messages of failed transfers: cause first, naming the device, then the remedy.
TEST(ConnectionCheckAdvice, EveryTransferFailureSaysCauseThenRemedy)
{
    TempFolder program;
    SetProgramFolder(program.Path());
    g_languagePath = std::string(VARO_RES_DIR) + "/english.lang";
    // Only a name to look for in the messages; the test sets up no such device.
    const std::string dev = "/dev/ttyUSB3";
    const struct {
        int state;
        const char* cause;
        const char* remedy;
    } cases[] = {
        {TransferNoConnection, "opens, but no radio answers", "switch the radio on"},
        {TransferShortIdent, "identification is too short", "use this program only"},
        {TransferReadIncomplete, "Reading through", "push the plug fully home"},
        {TransferReadSkipped, "Reading through", "push the plug fully home"},
        {TransferWriteFailed, "Writing through", "write the radio again"},
    };
    for (const auto& c : cases) {
        const Advice a = TransferFailureAdvice(c.state, dev);
        EXPECT_NE(a.cause.find(dev), std::string::npos) << a.cause;
        EXPECT_NE(a.cause.find(c.cause), std::string::npos) << a.cause;
        const std::string text = a.Text();
        // Position 0 means the text opens with the cause. The two searches below start behind it,
        // so a line break or a matching phrase inside the cause cannot pass for the remedy.
        EXPECT_EQ(text.find(a.cause), 0u);
        EXPECT_NE(text.find("\n", a.cause.size()), std::string::npos);
        EXPECT_NE(text.find(c.remedy, a.cause.size()), std::string::npos) << text;
    }
}
