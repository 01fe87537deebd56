/*
 * Finds out why a radio does or does not answer and puts it into words with remedies.
 * CheckConnection picks the devices to look at, adds findings about the system as a whole, and
 * sends each device through ProbeDevice, which goes from facts about the cable to access rights,
 * opening and the radio's answer, and stops at the first stage that blocks the next. The findings
 * collect in a ConnectionReport, from which the exit status and the printed text are derived. The
 * advice functions also serve callers that met a failure outside a check.
 */
#include "link/ConnectionCheck.h"

#include "config/Lang.h"
#include "config/ProgramSettings.h"
#include "link/PortAccess.h"
#include "link/PortMap.h"
#include "link/Protocol.h"
#include "link/SerialPort.h"
#include "link/SystemFiles.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace varo {

namespace {

// Where the program maps a port to a device, named as its menus show it.
std::string DevicesMenuPath()
{
    return MenuPathText({"Menu_Setting", "Menu_Setting_Port", "IDS_PORT_DEVICES"});
}

// The fallback is the English text to use when the language file has none for key.
std::string T(const char* key, const char* fallback)
{
    return GetLangTextOr(key, fallback);
}

// Arguments are matched by number and not by order of appearance: IDS_CHECK_RELOGIN names %1, %3,
// %4 and then %2. Reordering an argument list therefore changes the meaning of the translated
// texts too.
std::string T(const char* key, const char* fallback, const std::vector<std::string>& args)
{
    return FillLangArgs(GetLangTextOr(key, fallback), args);
}

// Digits only, so "", "-1" and "1a" are refused. The lambda takes unsigned char because isdigit is
// undefined for negative values.
bool IsNumber(const std::string& s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The cast to unsigned char keeps tolower defined for bytes above 127, which are negative where
// char is signed.
std::string Lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Four digits with leading zeros, as in the idVendor form of a rule: 0x403 gives "0403". The mask
// keeps the result to four digits, so it fits the buffer whatever id holds.
std::string Hex4(int id)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04x", unsigned(id) & 0xFFFF);
    return buf;
}

// No leading zeros, as in the PRODUCT form of a rule: 0x403 gives "403" here, where Hex4 gives
// "0403".
std::string HexShort(int id)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%x", unsigned(id) & 0xFFFF);
    return buf;
}

// --- the group database -------------------------------------------------------

struct GroupEntry {
    std::string name;
    // The number that links an entry to a device's st_gid.
    unsigned gid = 0;
    // Only the users named on the group's own line. A user whose primary group this is need not
    // appear here.
    std::vector<std::string> members;
};

// Reads lines of the form name:password:gid:members. "dialout:x:20:user1,user2" gives name
// dialout, gid 20 and two members. A file that cannot be opened gives an empty list, and the
// callers then show group numbers in place of names.
std::vector<GroupEntry> ReadGroups(const std::string& file)
{
    std::vector<GroupEntry> groups;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream ss(line);
        std::string field;
        while (std::getline(ss, field, ':'))
            fields.push_back(field);
        // A line without a numeric third field is skipped, so the strtoul below sees digits only
        // and needs no error check.
        if (fields.size() < 3 || !IsNumber(fields[2])) continue;
        GroupEntry g;
        g.name = fields[0];
        g.gid = unsigned(std::strtoul(fields[2].c_str(), nullptr, 10));
        // getline yields no last field when nothing follows the final colon: "audio:x:29:" splits
        // into three fields, so the member list may be missing.
        if (fields.size() > 3) {
            std::stringstream ms(fields[3]);
            std::string m;
            while (std::getline(ms, m, ','))
                if (!m.empty()) g.members.push_back(m);
        }
        groups.push_back(std::move(g));
    }
    return groups;
}

// The result points into groups and is valid only while that vector lives unchanged. nullptr means
// the file has no such gid, which also happens when a group comes from another source than this
// file.
const GroupEntry* FindGroup(const std::vector<GroupEntry>& groups, unsigned gid)
{
    for (const GroupEntry& g : groups)
        if (g.gid == gid) return &g;
    return nullptr;
}

std::string UserName(unsigned uid)
{
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    // A return of 0 with found still null means there is no such user, so both are tested. The
    // name lies in the local buffer and is copied into the returned string before that buffer goes
    // away.
    if (getpwuid_r(uid_t(uid), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return std::to_string(uid);
}

// The nine permission bits as ls prints them, without the file type: 0660 gives "rw-rw----".
std::string ModeText(mode_t mode)
{
    std::string s = "---------";
    const char letters[] = "rwx";
    // The mask moves from owner read (0400) down to execute for others (0001), while i % 3 picks
    // the letter. i = 4 tests 0020, the group's write bit, and sets a w.
    for (int i = 0; i < 9; ++i)
        if (mode & (0400 >> i)) s[size_t(i)] = letters[i % 3];
    return s;
}

// Whether the user may open the device for reading and writing, decided as the
// kernel does from owner, group and mode; and when not, which cause it is.
struct AccessVerdict {
    // kind and advice are filled in only when this is false.
    bool allowed = true;
    FindingKind kind = FindingKind::Info;
    Advice advice;
};

// owner and mode may be left out by a caller that replaces the cause and wants only the remedy, as
// OpenFailureAdvice does.
Advice GroupJoinAdvice(const std::string& device, const std::string& group, const std::string& owner = {},
                       const std::string& mode = {})
{
    Advice a;
    a.cause = T("IDS_CHECK_NOTINGROUP",
                "%1: permission denied. It belongs to %3 and the group \"%2\" (%4), and you are not in "
                "that group.",
                {device, group, owner, mode});
    a.remedies.push_back(
        T("IDS_CHECK_NOTINGROUP_FIX", "sudo adduser $USER %1, then log out and log in again", {group}));
    return a;
}

// Works from st and user alone and does not open the device. When access is refused, it goes on to
// tell apart a user who must join the group, one who only has to log in again, and one whom group
// membership would not help.
AccessVerdict JudgeAccess(const std::string& device, const struct stat& st, const UserIdentity& user,
                          const std::vector<GroupEntry>& groups)
{
    AccessVerdict v;
    // Root is not bound by the permission bits.
    if (user.uid == 0) return v;
    const bool inGroup =
        std::find(user.groups.begin(), user.groups.end(), unsigned(st.st_gid)) != user.groups.end();
    const mode_t rw = st.st_mode & 0777;
    // Only the first class that fits counts, even if a later one grants more: an owner faced with
    // mode 0460 is refused, although the group may read and write. Both bits are needed because
    // the port is used in both directions.
    if (unsigned(st.st_uid) == user.uid)
        v.allowed = (rw & 0600) == 0600;
    else if (inGroup)
        v.allowed = (rw & 0060) == 0060;
    else
        v.allowed = (rw & 0006) == 0006;
    if (v.allowed) return v;
    const GroupEntry* g = FindGroup(groups, unsigned(st.st_gid));
    const std::string groupName = g ? g->name : std::to_string(st.st_gid);
    // The owner is left out, since joining the group would not change which bits apply to them.
    const bool groupWould = (rw & 0060) == 0060 && unsigned(st.st_uid) != user.uid;
    if (groupWould && !inGroup) {
        // The group file already names the user, but the running login lacks the group: groups are
        // handed out at login, so a later addition does not reach it.
        const bool listed =
            g && std::find(g->members.begin(), g->members.end(), user.name) != g->members.end();
        if (listed) {
            v.kind = FindingKind::LoginLacksGroup;
            v.advice.cause = T("IDS_CHECK_RELOGIN",
                               "%1: permission denied for now. It belongs to the group \"%3\" (%4); %2 "
                               "was added to that group, but this login began before that and does not "
                               "have the group yet.",
                               {device, user.name, groupName, ModeText(st.st_mode)});
            v.advice.remedies.push_back(T("IDS_CHECK_RELOGIN_FIX",
                                          "log out and log in again (or restart the computer); until "
                                          "then \"newgrp %1\" opens a shell that has the group",
                                          {groupName}));
        } else {
            v.kind = FindingKind::NotInGroup;
            v.advice =
                GroupJoinAdvice(device, groupName, UserName(unsigned(st.st_uid)), ModeText(st.st_mode));
        }
        return v;
    }
    // Reached when the group's bits do not give read and write either, or when the user is the
    // owner. Joining the group is no cure then, so the advice is about the mode.
    v.kind = FindingKind::PermissionDenied;
    v.advice.cause = T("IDS_CHECK_DENIED",
                       "%1: permission denied. It belongs to %2, group \"%3\", and its mode %4 lets "
                       "only them open it.",
                       {device, UserName(unsigned(st.st_uid)), groupName, ModeText(st.st_mode)});
    v.advice.remedies.push_back(T("IDS_CHECK_DENIED_FIX",
                                  "give the group dialout access with a udev rule (see "
                                  "99-qx741-cable.rules.example), or for now: sudo chmod 666 %1",
                                  {device}));
    return v;
}

// --- processes ----------------------------------------------------------------

struct Process {
    // Kept as text, as it serves as a folder name under proc and as part of messages.
    std::string pid;
    std::string name;
};

// The program's own process is left out, so that a port it has open itself is not reported as held
// by another.
std::vector<Process> Processes(const SystemRoots& roots)
{
    std::vector<Process> list;
    const std::string self = std::to_string(::getpid());
    for (const std::string& e : FolderEntries(roots.proc)) {
        if (!IsNumber(e) || e == self) continue;
        list.push_back({e, FirstLineOf(roots.proc + "/" + e + "/comm")});
    }
    return list;
}

// A process may have no readable name, for instance because it ended while the list was made, and
// then shows as "?".
std::string HolderText(const Process& p)
{
    return T("IDS_CHECK_PROCESS", "%1 (PID %2)", {p.name.empty() ? "?" : p.name, p.pid});
}

// Unix 98 pseudo-terminal slaves (/dev/pts/N) have majors 136-143.
bool IsPtySlave(const std::string& device)
{
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    // The major number lies above the low eight bits of st_rdev: device 136:3 is 0x8803, and
    // shifting by 8 leaves 0x88, which is 136.
    const unsigned major = unsigned(st.st_rdev >> 8) & 0xFFF;
    return major >= 136 && major <= 143;
}

// Looks through the open files of each process for links that lead to the device. Linux shows the
// fd folder of another user's process only to a privileged caller, so an empty result does not
// prove that nobody holds the device.
std::vector<Process> Holders(const std::string& device, const SystemRoots& roots)
{
    std::vector<Process> holders;
    // Both sides are compared as canonical paths, so a device given by an alias still matches a
    // process that opened it by its plain name.
    const std::string target = CanonicalPath(device);
    // A pseudo-terminal (a virtual radio) is held by whoever made it, through the
    // master side: that is its other end, not a program in the way.
    const bool pty = IsPtySlave(device);
    for (const Process& p : Processes(roots)) {
        const std::string fdDir = roots.proc + "/" + p.pid + "/fd";
        bool holds = false, master = false;
        for (const std::string& fd : FolderEntries(fdDir)) {
            const std::string to = CanonicalPath(fdDir + "/" + fd);
            holds = holds || to == target;
            // The master side counts only when the device is a pseudo-terminal. A terminal
            // emulator has a master open as well, and without the pty test it would be passed over
            // as holder of a real port.
            master = master || (pty && (to == "/dev/ptmx" || to == "/dev/pts/ptmx"));
        }
        if (holds && !master) holders.push_back(p);
    }
    return holders;
}

// --- programs that take serial ports -----------------------------------------

// USB serial chips of programming cables, for the braille daemon's rule when no
// cable is plugged in to look at.
struct Chip {
    int vendor, product;
    // The kernel module named in the modprobe remedy of UnboundChips.
    const char* driver;
};
// Serves two purposes: UnboundChips reports only chips listed here, and with no cable present the
// braille rules are tested against these ids in this order.
constexpr Chip CommonChips[] = {{0x1a86, 0x7523, "ch341"},
                                {0x067b, 0x2303, "pl2303"},
                                {0x10c4, 0xea60, "cp210x"},
                                {0x0403, 0x6001, "ftdi_sio"}};

// A line of a udev rule that names this USB device, in either form brltty's rules
// use: ENV{PRODUCT}=="1a86/7523/*" or ATTRS{idVendor}=="1a86", ATTRS{idProduct}=="7523".
bool RuleLineNames(const std::string& lineIn, int vendor, int product)
{
    // Hex digits and key names may be in either case, so the line is lowered once and compared
    // with lower-case text.
    const std::string line = Lower(lineIn);
    if (line.empty() || line[0] == '#') return false;
    // The opening quote and the closing slash keep ids from matching inside longer ones:
    // "403/6001/ with its quote is not found in "1403/6001/.
    if (line.find("\"" + HexShort(vendor) + "/" + HexShort(product) + "/") != std::string::npos) return true;
    // Vendor and product must both be on this line. A rule that spreads them over several lines is
    // not recognised.
    return line.find("idvendor}==\"" + Hex4(vendor) + "\"") != std::string::npos &&
           line.find("idproduct}==\"" + Hex4(product) + "\"") != std::string::npos;
}

// The braille daemon's rule files (brltty*.rules) in the udev rules folders.
std::vector<std::string> BrailleRules(const SystemRoots& roots)
{
    // The size test keeps name.size() - 6 from wrapping around and asks for something before the
    // suffix. "90-brltty.rules" is taken, "brltty.rules.bak" is not.
    std::vector<std::string> files;
    for (const std::string& folder : roots.udevRules)
        for (const std::string& name : FolderEntries(folder))
            if (name.find("brltty") != std::string::npos && name.size() > 6 &&
                name.compare(name.size() - 6, 6, ".rules") == 0)
                files.push_back(folder + "/" + name);
    return files;
}

// The first rule file that claims vendor:product, "" when none does.
std::string RuleClaiming(const std::vector<std::string>& files, int vendor, int product)
{
    // A file that cannot be opened yields no lines and is passed over like one without a match.
    for (const std::string& file : files) {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line))
            if (RuleLineNames(line, vendor, product)) return file;
    }
    return {};
}

// Rests on the rule file alone and does not tell whether the daemon is running. ids is the
// vendor:product text shown in the brackets.
Finding BrailleFinding(const std::string& file, const std::string& ids)
{
    Finding f;
    f.kind = FindingKind::BrailleDaemon;
    f.text = T("IDS_CHECK_BRLTTY",
               "brltty (a braille-display service) is installed with a rule (%1) that claims USB "
               "serial chips [%2]: it takes such a cable a moment after it is plugged in.",
               {file, ids});
    f.remedies.push_back(T("IDS_CHECK_BRLTTY_FIX",
                           "sudo apt remove brltty (to keep it: sudo systemctl mask --now "
                           "brltty-udev.service brltty.service), then plug the cable in again"));
    return f;
}

// USB serial chips plugged in that no driver has taken: their interfaces have no
// driver link.
std::vector<Finding> UnboundChips(const SystemRoots& roots)
{
    std::vector<Finding> found;
    const std::string folder = roots.sys + "/bus/usb/devices";
    // The folder lists devices ("1-2") and their interfaces ("1-2:1.0") side by side. Interfaces
    // have no idVendor file, so the empty text skips them.
    for (const std::string& name : FolderEntries(folder)) {
        const std::string dir = folder + "/" + name;
        const std::string vendorText = FirstLineOf(dir + "/idVendor");
        if (vendorText.empty()) continue;
        // sysfs gives the ids as hex digits without a prefix, hence base 16: "1a86" becomes
        // 0x1a86.
        const int vendor = int(std::strtol(vendorText.c_str(), nullptr, 16));
        const int product = int(std::strtol(FirstLineOf(dir + "/idProduct").c_str(), nullptr, 16));
        const Chip* chip = nullptr;
        for (const Chip& c : CommonChips)
            if (c.vendor == vendor && c.product == product) chip = &c;
        // For a chip outside the table there is no driver to name, and it may not be a serial chip
        // at all.
        if (!chip) continue;
        bool bound = false;
        // Interface folders are told by the colon in their names. One interface with a driver is
        // enough to count the chip as taken.
        for (const std::string& sub : FolderEntries(dir))
            if (sub.find(':') != std::string::npos && PathExists(dir + "/" + sub + "/driver")) bound = true;
        if (bound) continue;
        std::string productName = FirstLineOf(dir + "/product");
        Finding f;
        f.kind = FindingKind::NoDriver;
        f.text = T("IDS_CHECK_NODRIVER",
                   "A USB serial chip [%1] (%2) is plugged in, but no driver has taken it, so it "
                   "has no serial device.",
                   {Hex4(vendor) + ":" + Hex4(product), productName.empty() ? "?" : productName});
        f.remedies.push_back(T("IDS_CHECK_NODRIVER_FIX",
                               "sudo modprobe %1 (its driver), then plug the cable in again",
                               {chip->driver}));
        found.push_back(std::move(f));
    }
    return found;
}

// --- the check ----------------------------------------------------------------

std::vector<std::string> NoAnswerRemedies()
{
    return {T("IDS_CHECK_NOANSWER_FIX1", "switch the radio on"),
            T("IDS_CHECK_NOANSWER_FIX2",
              "push the plug fully home into the radio's socket: it must go in up to the collar "
              "(the most common cause of all)"),
            T("IDS_CHECK_NOANSWER_FIX3",
              "use a programming cable made for this radio (a cable for another make has other "
              "wiring)")};
}

// {1, 3} gives "COM1, COM3", and an empty list gives "".
std::string PortsText(const std::vector<int>& numbers)
{
    std::string s;
    for (int n : numbers)
        s += (s.empty() ? "" : ", ") + std::string("COM") + std::to_string(n);
    return s;
}

// Carries advice over into a finding of any kind, also RadioAnswers, which is no problem.
// IsProblem decides by kind and not by who made the finding.
Finding Problem(FindingKind kind, const Advice& advice)
{
    Finding f;
    f.kind = kind;
    f.text = advice.cause;
    f.remedies = advice.remedies;
    return f;
}

// Leaves kind at its default, for plain information that comes without remedies.
Finding Fact(const std::string& text)
{
    Finding f;
    f.text = text;
    return f;
}

// Without a default label the compiler can warn when OpenProblem gains a value that is not handled
// here. Other leaves the switch and becomes OpenFailed.
FindingKind KindOfOpenError(int error)
{
    switch (ClassifyOpenError(error)) {
    case OpenProblem::None: return FindingKind::Info;
    case OpenProblem::Absent: return FindingKind::Absent;
    case OpenProblem::PermissionDenied: return FindingKind::PermissionDenied;
    case OpenProblem::Busy: return FindingKind::Busy;
    case OpenProblem::NotATerminal: return FindingKind::NotATerminal;
    case OpenProblem::Other: break;
    }
    return FindingKind::OpenFailed;
}

// Appends to check.findings and returns at the first obstacle, since later stages would only fail
// for the same reason. check.device and check.portNumbers must be filled in before the call. The
// facts about the cable come first, so they are reported even when the device cannot be opened.
void ProbeDevice(DeviceCheck& check, const CheckRequest& request, const SystemRoots& roots,
                 const UserIdentity& user, const std::vector<GroupEntry>& groups,
                 const std::vector<std::string>& brailleRules, const std::atomic<int>* cancel)
{
    const std::string& path = check.device.path;
    const SerialDevice& d = check.device;
    // Aliases are worth showing only when the device has a stable name other than the path already
    // in the heading.
    if (!d.StableName().empty() && d.StableName() != path)
        for (const std::string& alias : d.aliases)
            check.findings.push_back(Fact(T("IDS_CHECK_BYID", "stable name: %1", {alias})));
    if (d.usb) {
        std::string names = d.manufacturer;
        if (!d.product.empty()) names += (names.empty() ? "" : " ") + d.product;
        check.findings.push_back(
            Fact(T("IDS_CHECK_USB", "USB device: %1 [%2]", {names.empty() ? "?" : names, d.UsbIds()})));
        if (!d.serial.empty())
            check.findings.push_back(Fact(T("IDS_CHECK_SERIALNO", "serial number: %1", {d.serial})));
    }
    if (!d.driver.empty())
        check.findings.push_back(Fact(T("IDS_CHECK_DRIVER", "kernel driver: %1", {d.driver})));
    // A negative id means that the number is not known, so there is nothing to look for in the
    // rules.
    if (d.vendorId >= 0 && d.productId >= 0) {
        const std::string rule = RuleClaiming(brailleRules, d.vendorId, d.productId);
        if (!rule.empty()) check.findings.push_back(BrailleFinding(rule, d.UsbIds()));
    }

    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // errno is saved at once, because the calls that build the advice may change it.
        const int error = errno;
        check.findings.push_back(
            Problem(KindOfOpenError(error), OpenFailureAdvice(error, path, roots, user)));
        return;
    }
    // Judged before opening, because the mode bits give a more exact cause than the error of a
    // failed open, such as a login that lacks a new group.
    const AccessVerdict verdict = JudgeAccess(path, st, user, groups);
    if (!verdict.allowed) {
        check.findings.push_back(Problem(verdict.kind, verdict.advice));
        return;
    }
    // Taken before the port is opened, so the list shows who was there first.
    const std::vector<Process> holders = Holders(path, roots);
    SerialPort port;
    if (!port.OpenDevice(path, TransferBaud)) {
        const int error = port.OpenError();
        check.findings.push_back(
            Problem(KindOfOpenError(error), OpenFailureAdvice(error, path, roots, user)));
        return;
    }
    // A port may open although another program has it too. That is reported but does not end the
    // check, as the radio may still answer.
    for (const Process& p : holders) {
        Finding f;
        f.kind = FindingKind::HeldOpen;
        f.text = T("IDS_CHECK_HELD", "%1 is also open in %2: it would take the radio's answers.",
                   {path, HolderText(p)});
        f.remedies.push_back(T("IDS_CHECK_HELD_FIX", "close %1 (or end it: kill %2)", {p.name, p.pid}));
        check.findings.push_back(std::move(f));
    }
    // Without a probe the check ends here: the port is known to open, and the radio is not asked.
    if (!request.probe) return;
    const std::string where =
        check.portNumbers.empty() ? path : path + " (" + PortsText(check.portNumbers) + ")";
    // Asked just before the probe, so devices still waiting after a stop are not probed but each
    // gets a finding that says so. cancel may be null.
    if (cancel && cancel->load()) {
        check.findings.push_back(
            Problem(FindingKind::Cancelled,
                    {T("IDS_CHECK_CANCELLED", "%1 was not probed: the check was stopped", {path}), {}}));
        return;
    }
    TransferPorts ports;
    // 0 stands in when no port number maps to this device; the path goes along in either case.
    ports.first = {check.portNumbers.empty() ? 0 : check.portNumbers.front(), path};
    switch (ProbeRadio(port, ports, cancel)) {
    case ConnectResult::Ok:
        check.findings.push_back(
            Problem(FindingKind::RadioAnswers, {T("IDS_CHECK_ANSWERS", "radio answers on %1", {where}), {}}));
        break;
    case ConnectResult::ShortIdentification:
        check.findings.push_back(
            Problem(FindingKind::ShortIdentification, TransferFailureAdvice(TransferShortIdent, where)));
        break;
    case ConnectResult::NoConnection:
        check.findings.push_back(
            Problem(FindingKind::NoAnswer, TransferFailureAdvice(TransferNoConnection, where)));
        break;
    // The stop came during the probe and gives the same finding as one that came before it.
    case ConnectResult::Cancelled:
        check.findings.push_back(
            Problem(FindingKind::Cancelled,
                    {T("IDS_CHECK_CANCELLED", "%1 was not probed: the check was stopped", {path}), {}}));
        break;
    }
    port.Close();
}

}  // namespace

UserIdentity UserIdentity::OfProcess()
{
    UserIdentity u;
    u.uid = unsigned(::getuid());
    u.name = UserName(u.uid);
    // getgroups need not include the effective group, so it is added separately. A duplicate does
    // no harm, as the list is only searched.
    u.groups.push_back(unsigned(::getegid()));
    // A size of 0 asks only for the number of groups, which then sizes the list for the second
    // call.
    const int n = ::getgroups(0, nullptr);
    if (n > 0) {
        std::vector<gid_t> list(static_cast<size_t>(n));
        const int got = ::getgroups(n, list.data());
        // On failure got is -1, so the loop does not run and only the effective group remains.
        for (int i = 0; i < got; ++i)
            u.groups.push_back(unsigned(list[size_t(i)]));
    }
    return u;
}

// A stopped check counts as a problem too, so the report marks it with a cross.
bool Finding::IsProblem() const
{
    return kind != FindingKind::Info && kind != FindingKind::RadioAnswers;
}

bool ConnectionReport::RadioAnswered() const
{
    return Has(FindingKind::RadioAnswers);
}

// Looks through the findings of the devices and of the system, so a caller need not know where a
// kind is filed.
bool ConnectionReport::Has(FindingKind kind) const
{
    for (const DeviceCheck& d : devices)
        for (const Finding& f : d.findings)
            if (f.kind == kind) return true;
    for (const Finding& f : system)
        if (f.kind == kind) return true;
    return false;
}

// The cause on the first line, then one line for each remedy, with no line break at the end.
std::string Advice::Text() const
{
    std::string text = cause;
    for (const std::string& r : remedies)
        text += "\n" + r;
    return text;
}

// Gives other parts of the program the holders as display text, since Process is known only here.
// The limits described at Holders apply.
std::vector<std::string> DeviceHolders(const std::string& device, const SystemRoots& roots)
{
    std::vector<std::string> names;
    for (const Process& p : Holders(device, roots))
        names.push_back(HolderText(p));
    return names;
}

// Turns the errno of a failed open or stat into a cause and remedies. It looks at the device again
// for rights and holders, so the answer shows the state now, which may differ from the moment of
// the failure.
Advice OpenFailureAdvice(int error, const std::string& device, const SystemRoots& roots,
                         const UserIdentity& user)
{
    Advice a;
    switch (ClassifyOpenError(error)) {
    // No error gives empty advice, whose Text() is "".
    case OpenProblem::None: return a;
    case OpenProblem::Absent:
        a.cause = T("IDS_CHECK_ABSENT", "%1 does not exist.", {device});
        a.remedies.push_back(T("IDS_CHECK_ABSENT_FIX",
                               "Plug the cable in, or map the port number to the right device (%1)",
                               {DevicesMenuPath()}));
        return a;
    case OpenProblem::PermissionDenied: {
        struct stat st {};
        if (::stat(device.c_str(), &st) == 0) {
            // The group file is read here because callers pass no list. If the mode bits refuse
            // the user, that verdict is more exact than the general text below.
            const AccessVerdict v = JudgeAccess(device, st, user, ReadGroups(roots.groupFile));
            if (!v.allowed) return v.advice;
        }
        // Owner, group and mode would let this user in (or cannot be looked at): the
        // group the device belongs to is still the usual way in.
        std::string group = DeviceGroup(device);
        // The usual group of serial devices on Debian and its relatives, used when the device's
        // own group cannot be told.
        if (group.empty()) group = "dialout";
        // Taken for its remedy only: the cause is replaced on the next line, because here it is
        // not established that the user lacks the group.
        a = GroupJoinAdvice(device, group);
        a.cause = T("IDS_CHECK_DENIED_GROUP",
                    "%1: permission denied. The device belongs to the group \"%2\".", {device, group});
        return a;
    }
    case OpenProblem::Busy: {
        const std::vector<Process> holders = Holders(device, roots);
        // Happens when the holder belongs to another user, whose open files cannot be seen, or has
        // let go in the meantime.
        if (holders.empty()) {
            a.cause = T("IDS_CHECK_BUSY", "%1 is busy: another program holds it.", {device});
            a.remedies.push_back(T("IDS_CHECK_BUSY_FIX",
                                   "close the program that uses the cable (a terminal program, "
                                   "another copy of this program; a braille-display service such as "
                                   "brltty may grab USB-serial cables) and try again"));
        } else {
            // Only the first holder is named, which keeps the message and its kill command to one
            // process.
            a.cause =
                T("IDS_CHECK_BUSY_BY", "%1 is busy: %2 holds it.", {device, HolderText(holders.front())});
            a.remedies.push_back(T("IDS_CHECK_HELD_FIX", "close %1 (or end it: kill %2)",
                                   {holders.front().name, holders.front().pid}));
        }
        return a;
    }
    case OpenProblem::NotATerminal:
        a.cause = T("IDS_CHECK_NOTTY", "%1 is not a serial device.", {device});
        a.remedies.push_back(T("IDS_CHECK_NOTTY_FIX",
                               "name the cable's device instead (qx741-cli doctor lists the serial "
                               "devices present)"));
        return a;
    case OpenProblem::Other: break;
    }
    a.cause = T("IDS_CHECK_OPENFAILED", "%1 cannot be opened: %2", {device, std::strerror(error)});
    a.remedies.push_back(T("IDS_CHECK_OPENFAILED_FIX",
                           "plug the cable in again; if that does not help, \"sudo dmesg | tail\" "
                           "shows what the system says about it"));
    return a;
}

// device is display text and may carry port numbers, such as "/dev/ttyUSB0 (COM3)"; it is not used
// to open anything. A state not listed here gives empty advice.
Advice TransferFailureAdvice(int state, const std::string& device)
{
    Advice a;
    switch (state) {
    case TransferNoConnection:
        a.cause = T("IDS_CHECK_NOANSWER", "%1 opens, but no radio answers on it.", {device});
        a.remedies = NoAnswerRemedies();
        break;
    case TransferShortIdent:
        a.cause = T("IDS_CHECK_SHORTIDENT",
                    "A radio answers on %1, but its identification is too short: it is another "
                    "model, or the cable loses bytes.",
                    {device});
        a.remedies = {T("IDS_CHECK_SHORTIDENT_FIX1", "use this program only with the radios it is made for"),
                      T("IDS_CHECK_SHORTIDENT_FIX2",
                        "push the plug fully home and try again: a loose plug drops bytes")};
        break;
    // Both read states get the same text, as the remedy does not depend on which one it was.
    case TransferReadIncomplete:
    case TransferReadSkipped:
        a.cause = T("IDS_CHECK_READFAIL",
                    "Reading through %1 failed: the radio's answers to a block "
                    "stayed incomplete or wrong after three tries.",
                    {device});
        a.remedies = {T("IDS_CHECK_BLOCK_FIX",
                        "push the plug fully home, keep the cable still and away from the antenna, "
                        "and try again")};
        break;
    case TransferWriteFailed:
        a.cause = T("IDS_CHECK_WRITEFAIL",
                    "Writing through %1 failed: the radio did not take a block after three tries.", {device});
        a.remedies = {
            T("IDS_CHECK_BLOCK_FIX",
              "push the plug fully home, keep the cable still and away from the antenna, "
              "and try again"),
            T("IDS_CHECK_WRITEFAIL_FIX2", "write the radio again: until then it holds a mix of old and new")};
        break;
    default: break;
    }
    return a;
}

// Puts the program's usual no-answer message first and the advice below it, with a blank line
// between.
std::string NoAnswerAdviceText(const TransferPorts& ports, const std::string& device)
{
    return NoAnswerText(ports) + "\n\n" + TransferFailureAdvice(TransferNoConnection, device).Text();
}

// One call makes the whole report, in this order: choose the devices, add findings about the
// system, then examine the devices one after another. An empty settingsPath leaves out what
// depends on port mappings, and cancel may be null.
ConnectionReport CheckConnection(const CheckRequest& request, const SystemRoots& roots,
                                 const UserIdentity& user, const std::atomic<int>* cancel)
{
    ConnectionReport report;
    const std::vector<GroupEntry> groups = ReadGroups(roots.groupFile);
    const std::vector<std::string> brailleRules = BrailleRules(roots);
    const bool haveSettings = !request.settingsPath.empty();
    const int chosen = haveSettings ? ProgramSettings(request.settingsPath).Com() : 0;
    const std::vector<SerialDevice> present = ListSerialDevicesIn(roots);

    std::vector<SerialDevice> examine;
    // A device from the listing brings its USB details along; any other path is taken bare, so
    // that it is still examined.
    auto add = [&](const std::string& path) {
        if (const SerialDevice* d = FindSerialDevice(present, path)) {
            // Searched by the listed path and not by the given one, so a device named once by
            // alias and once by path is examined only once.
            if (!FindSerialDevice(examine, d->path)) examine.push_back(*d);
            return;
        }
        if (FindSerialDevice(examine, path)) return;
        SerialDevice d;
        d.path = path;
        examine.push_back(d);
    };
    // A named device goes before a port number. With neither, everything found is examined, and
    // the advice about absent or missing devices applies.
    const bool all = request.device.empty() && request.port <= 0;
    if (!request.device.empty()) {
        add(request.device);
    } else if (request.port > 0) {
        add(PortDevicePath(request.port, request.settingsPath));
    } else {
        examine = present;
        // Ports mapped in setting.ini (and "com" by its default name) count as well:
        // a device the listing does not know as a cable may still be the one in use.
        if (haveSettings) {
            for (int n : MappedPortNumbers(request.settingsPath)) {
                const std::string path = PortDevicePath(n, request.settingsPath);
                // Mapped paths that do not exist are left out here and reported as MappedAbsent
                // further down.
                if (PathExists(path)) add(path);
            }
            const std::string comPath = PortDevicePath(chosen, request.settingsPath);
            if (PathExists(comPath)) add(comPath);
        }
    }

    if (all) {
        if (haveSettings)
            for (int n : MappedPortNumbers(request.settingsPath)) {
                const std::string path = PortDevicePath(n, request.settingsPath);
                // The counterpart of the test above: a mapped device is either examined or
                // reported as absent.
                if (PathExists(path)) continue;
                Finding f;
                f.kind = FindingKind::MappedAbsent;
                f.text =
                    T("IDS_CHECK_MAPPED_ABSENT", "COM%1 is mapped in setting.ini to %2, which is not there.",
                      {std::to_string(n), path});
                f.remedies.push_back(T("IDS_CHECK_MAPPED_ABSENT_FIX",
                                       "plug that cable in, or map COM%1 to a device that is present (%2)",
                                       {std::to_string(n), DevicesMenuPath()}));
                report.system.push_back(std::move(f));
            }
        if (examine.empty()) {
            Finding f;
            f.kind = FindingKind::NoDevice;
            f.text = T("IDS_CHECK_NODEVICE",
                       "No serial device was found: the cable is not plugged in, or the system has no "
                       "driver for it.");
            f.remedies = {T("IDS_CHECK_NODEVICE_FIX1",
                            "plug the programming cable in (straight into the computer), then check again"),
                          T("IDS_CHECK_NODEVICE_FIX2",
                            "if it is plugged in: \"lsusb\" and \"sudo dmesg | tail\" show whether the "
                            "system sees it")};
            report.system.push_back(std::move(f));
            // Explains an empty list further: a cable may be plugged in and yet have no device,
            // because no driver took its chip.
            for (Finding& unbound : UnboundChips(roots))
                report.system.push_back(std::move(unbound));
            // The braille daemon takes the cable away as soon as it appears: with no
            // cable to look at, its rule is judged by the chips cables use.
            for (const Chip& c : CommonChips) {
                const std::string rule = RuleClaiming(brailleRules, c.vendor, c.product);
                if (!rule.empty()) {
                    report.system.push_back(BrailleFinding(rule, Hex4(c.vendor) + ":" + Hex4(c.product)));
                    // One finding is enough, since the remedy is the same for each chip.
                    break;
                }
            }
        }
    }

    // Done for a single device as well, since ModemManager may interfere with any port. The kernel
    // cuts process names to 15 characters, which the 12 of this one fit into, so an exact
    // comparison works.
    for (const Process& p : Processes(roots))
        if (p.name == "ModemManager") {
            Finding f;
            f.kind = FindingKind::ModemManager;
            f.text = T("IDS_CHECK_MODEMMANAGER",
                       "ModemManager is running (PID %1): it probes every new serial port and may "
                       "hold it or send it bytes.",
                       {p.pid});
            f.remedies.push_back(T("IDS_CHECK_MODEMMANAGER_FIX",
                                   "sudo systemctl disable --now ModemManager (unless a mobile modem "
                                   "needs it)"));
            report.system.push_back(std::move(f));
            break;
        }

    for (const SerialDevice& d : examine) {
        DeviceCheck check;
        check.device = d;
        if (haveSettings) {
            check.portNumbers = PortNumbersFor(d, request.settingsPath);
            // The chosen port is noted only on the device it maps to, so the report marks it there
            // and nowhere else.
            if (std::find(check.portNumbers.begin(), check.portNumbers.end(), chosen) !=
                check.portNumbers.end())
                check.chosenPort = chosen;
            // Keeps the number that was asked for when the mapping lists none for this device.
            if (request.port > 0 && check.portNumbers.empty()) check.portNumbers.push_back(request.port);
        }
        // Devices are tried one by one and the findings of one do not stop the next, so the report
        // covers all of them.
        ProbeDevice(check, request, roots, user, groups, brailleRules, cancel);
        report.devices.push_back(std::move(check));
    }
    return report;
}

int CheckExitStatus(const ConnectionReport& report)
{
    // One answering radio means success, whatever problems other devices or the system have.
    if (report.RadioAnswered()) return 0;
    // The furthest stage reached tells the most: the radio spoke, a port opened, ...
    const struct {
        FindingKind kind;
        int status;
    } order[] = {
        {FindingKind::Cancelled, 130},
        {FindingKind::ShortIdentification, 2},
        // Another program on the port is the likeliest reason for a silent one.
        {FindingKind::Busy, 75},
        {FindingKind::HeldOpen, 75},
        {FindingKind::NoAnswer, 1},
        {FindingKind::NotInGroup, 77},
        {FindingKind::LoginLacksGroup, 77},
        {FindingKind::PermissionDenied, 77},
        {FindingKind::NotATerminal, 74},
        {FindingKind::OpenFailed, 74},
    };
    // The order of the table decides and not the order of the findings: a device that is held open
    // and gives no answer yields 75, not 1.
    for (const auto& o : order)
        if (report.Has(o.kind)) return o.status;
    // Left for reports with none of these kinds, such as NoDevice, Absent or MappedAbsent alone.
    return 69;
}

std::string ConnectionReportText(const ConnectionReport& report)
{
    std::string text;
    auto addFinding = [&text](const Finding& f) {
        // A tick for an answering radio, a cross for a problem, and no mark for plain facts.
        const char* mark = f.kind == FindingKind::RadioAnswers ? "\u2713 " : f.IsProblem() ? "\u2717 " : "";
        text += "  " + std::string(mark) + f.text + "\n";
        for (const std::string& r : f.remedies)
            text += "      \u2192 " + r + "\n";
    };
    for (const DeviceCheck& d : report.devices) {
        std::string head = d.device.path;
        // Numbers follow the path, so a heading can read "/dev/ttyUSB0  COM1, COM3 (chosen)".
        if (!d.portNumbers.empty()) {
            head += "  ";
            for (size_t i = 0; i < d.portNumbers.size(); ++i) {
                head += (i ? ", " : "") + std::string("COM") + std::to_string(d.portNumbers[i]);
                if (d.portNumbers[i] == d.chosenPort) head += " " + T("IDS_CHECK_CHOSEN", "(chosen)");
            }
        }
        text += head + "\n";
        for (const Finding& f : d.findings)
            addFinding(f);
        text += "\n";
    }
    if (!report.system.empty()) {
        text += T("IDS_CHECK_SYSTEM", "This system:") + "\n";
        for (const Finding& f : report.system)
            addFinding(f);
        text += "\n";
    }
    // Closes the report in plain words when no device had an answer, which includes checks that
    // were asked not to probe.
    if (!report.RadioAnswered()) text += T("IDS_CHECK_NORADIO", "No radio answered.") + "\n";
    return text;
}

}  // namespace varo
