#pragma once
// Which device is port n. Port numbers 1..255 stay the program's currency ("com" in
// setting.ini is a number); on POSIX section "ports" of setting.ini maps them to
// device paths (key = decimal number, value = path, e.g. 3=/dev/ttyACM0).
#include <string>

namespace varo {

// Port n through section "ports" of settingsPath; without a key /dev/ttyUSB<n-1>
// (COM1 is /dev/ttyUSB0). On Windows "COM<n>" below 10, "\\.\COM<n>" from 10 on.
std::string PortDevicePath(int n, const std::string& settingsPath);
// The same with g_settingsPath.
std::string PortDevicePath(int n);

}  // namespace varo
