#pragma once
// The connection check: for every serial device present (or the one named) what
// the system knows of it, whether this user may open it and if not why, who holds
// it, which known programs take such ports, and whether a radio answers on it.
// Every finding comes with the cause in words and the remedy to act on. The system
// is read below roots given by the caller, so the whole check runs on small trees.
#include "link/SerialDevices.h"

#include <atomic>
#include <string>
#include <vector>

namespace varo {

// Who runs the check: the user name, its id, and the groups the running login
// has (which may lag behind the group database until the next login).
struct UserIdentity {
    unsigned uid = 0;
    std::string name;
    std::vector<unsigned> groups;  // effective and supplementary group ids
    static UserIdentity OfProcess();
};

// Each cause the check tells apart. Info kinds describe; the others are problems
// (or, RadioAnswers, the good news).
enum class FindingKind {
    Info,                 // a fact about the device (its by-id name, USB maker, driver)
    NoDevice,             // no serial device at all
    Absent,               // the named device is not there
    MappedAbsent,         // setting.ini maps a port number to a device that is not there
    NoDriver,             // a USB serial chip is plugged in but has no tty (no driver)
    NotInGroup,           // permission: the user is not in the device's group
    LoginLacksGroup,      // in the group database, but not in the running login
    PermissionDenied,     // permission refused otherwise (owner only, or by the system)
    Busy,                 // another program holds the port exclusively
    HeldOpen,             // another program has it open (its reads would take the answers)
    ModemManager,         // a modem manager runs and probes new serial ports
    BrailleDaemon,        // brltty's rule claims this USB chip
    NotATerminal,         // the path is not a serial device
    OpenFailed,           // cannot be opened for another reason
    RadioAnswers,         // the handshake was answered and the radio identified itself
    NoAnswer,             // the port opened, no radio answered
    ShortIdentification,  // a radio answered but its identification was short
    Cancelled,            // the probe was stopped
};

struct Finding {
    FindingKind kind = FindingKind::Info;
    std::string text;                   // the cause (or fact), naming the device
    std::vector<std::string> remedies;  // what to do, most likely first; each one line
    bool IsProblem() const;
};

// One device examined: what it is, the port numbers that lead to it, what was found.
struct DeviceCheck {
    SerialDevice device;
    std::vector<int> portNumbers;  // through section "ports" (or the /dev/ttyUSB<n-1> default)
    int chosenPort = 0;            // "com" when it leads here, else 0
    std::vector<Finding> findings;
};

struct ConnectionReport {
    std::vector<DeviceCheck> devices;
    std::vector<Finding> system;  // not about one device: programs, mappings, none found
    bool RadioAnswered() const;
    // Whether the report holds a finding of that kind (on a device or the system).
    bool Has(FindingKind kind) const;
};

// What to look at.
struct CheckRequest {
    std::string device;        // the device named; "" = every device present
    int port = 0;              // a port number named instead (through setting.ini)
    std::string settingsPath;  // setting.ini: the port map and "com"
    bool probe = true;         // try the handshake on every port that opens
};

// Runs the check. cancel (may be null) stops the probe between tries; a probe that
// got an answer ends the radio's programming mode before the port is closed.
ConnectionReport CheckConnection(const CheckRequest& request, const SystemRoots& roots,
                                 const UserIdentity& user, const std::atomic<int>* cancel = nullptr);

// The exit status of qx741-cli doctor for a report: 0 a radio answered, else the
// first found of: 130 stopped, 2 short identification, 75 busy or open in another
// program, 1 no answer, 77 permission, 74 not a serial device or another open
// error; 69 otherwise (no device, or the named or mapped one is not there).
int CheckExitStatus(const ConnectionReport& report);

// The report as text for a window or a terminal, in the current language: each
// device with its port numbers, facts, and findings with their remedies, then the
// findings about the system.
std::string ConnectionReportText(const ConnectionReport& report);

// Cause and remedy of a failed transfer, from the same texts as the check.
struct Advice {
    std::string cause;
    std::vector<std::string> remedies;
    // The cause, then each remedy on a line of its own.
    std::string Text() const;
};

// Why device could not be opened (errno error), with the remedy: for a permission
// problem the group to join (or that a new login is needed), for a busy port the
// program that holds it when it can be found.
Advice OpenFailureAdvice(int error, const std::string& device, const SystemRoots& roots,
                         const UserIdentity& user);

// The advice after a transfer on device ended in a failure state (TransferState):
// no answer, short identification, a block that failed to read or write.
Advice TransferFailureAdvice(int state, const std::string& device);
struct TransferPorts;
// What a transfer that found no radio says: the port and device tried (NoAnswerText),
// then the cause on device and what to do.
std::string NoAnswerAdviceText(const TransferPorts& ports, const std::string& device);

// The programs other than this one that have device open: "minicom (PID 4242)".
std::vector<std::string> DeviceHolders(const std::string& device, const SystemRoots& roots);

}  // namespace varo
