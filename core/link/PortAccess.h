#pragma once
// Why a serial port cannot be opened, told the way the user can act on it: the
// device is absent, this user may not open it (and which group would let them),
// or another program holds it.
#include <string>

namespace varo {

enum class OpenProblem { None, Absent, PermissionDenied, Busy, NotATerminal, Other };

// The kind of problem behind an errno value of a failed open (0 = None).
OpenProblem ClassifyOpenError(int error);

// Name of the group that owns the device file ("dialout"); its number when the
// group has no name, "" when the file cannot be looked at.
std::string DeviceGroup(const std::string& device);

// The message for a failed open of device with the given errno, from the current
// language file: the cause naming the device, then the remedy on a line of its own
// (OpenFailureAdvice of the live system): for a permission problem the group the
// user must join (then log in again), for a busy port the program holding it.
std::string OpenFailureText(int error, const std::string& device);

// Opens port n (through section "ports" of settingsPath) as a transfer would and
// closes it at once. "" when it opened, else OpenFailureText of the reason.
std::string PortOpenProblem(int n, const std::string& settingsPath);

}  // namespace varo
