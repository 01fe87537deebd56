#include "link/PortMap.h"

#include "config/Lang.h"
#include "config/ProgramSettings.h"

namespace varo {

std::string PortDevicePath(int n, const std::string& settingsPath)
{
#ifdef _WIN32
    (void)settingsPath;
    // From 10 on only the device-namespace form reaches the port.
    return (n < 10 ? "COM" : "\\\\.\\COM") + std::to_string(n);
#else
    std::string path = ProgramSettings(settingsPath).PortDevice(n);
    if (!path.empty()) return path;
    return "/dev/ttyUSB" + std::to_string(n - 1);
#endif
}

std::string PortDevicePath(int n)
{
    return PortDevicePath(n, g_settingsPath);
}

}  // namespace varo
