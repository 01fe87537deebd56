#include "link/PortAccess.h"

#include "config/Lang.h"
#include "link/PortMap.h"
#include "link/Protocol.h"
#include "link/SerialPort.h"

#include <cerrno>
#include <cstring>
#ifndef _WIN32
#include <grp.h>
#include <sys/stat.h>
#endif

namespace varo {

OpenProblem ClassifyOpenError(int error)
{
    switch (error) {
    case 0: return OpenProblem::None;
    // ENXIO and ENODEV: the device node is there but its hardware has gone.
    case ENOENT: case ENXIO: case ENODEV: case ENOTDIR: return OpenProblem::Absent;
    case EACCES: case EPERM: case EROFS: return OpenProblem::PermissionDenied;
    case EBUSY: case EWOULDBLOCK: return OpenProblem::Busy;
    case ENOTTY: return OpenProblem::NotATerminal;
    default: return OpenProblem::Other;
    }
}

std::string DeviceGroup(const std::string& device)
{
#ifdef _WIN32
    (void)device;
    return {};
#else
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0)
        return {};
    // getgrgid_r: the program may look up groups from more than one thread.
    group entry {};
    group* found = nullptr;
    char buffer[4096];
    if (getgrgid_r(st.st_gid, &entry, buffer, sizeof buffer, &found) == 0 && found &&
        found->gr_name)
        return found->gr_name;
    return std::to_string(st.st_gid);
#endif
}

std::string OpenFailureText(int error, const std::string& device)
{
    switch (ClassifyOpenError(error)) {
    case OpenProblem::None: return {};
    case OpenProblem::Absent:
        return FillLangArgs(GetLangText("IDS_PORT_ABSENT"),
                            {device, MenuPathText({"Menu_Setting", "Menu_Setting_Port", "IDS_PORT_DEVICES"})});
    case OpenProblem::PermissionDenied: {
        std::string group = DeviceGroup(device);
        return FillLangArgs(GetLangText("IDS_PORT_DENIED"), {device, group.empty() ? "dialout" : group});
    }
    case OpenProblem::Busy: return FillLangArgs(GetLangText("IDS_PORT_BUSY"), {device});
    case OpenProblem::NotATerminal: return FillLangArgs(GetLangText("IDS_PORT_NOTTY"), {device});
    case OpenProblem::Other: break;
    }
    return FillLangArgs(GetLangText("IDS_PORT_OTHER"), {device, std::strerror(error)});
}

std::string PortOpenProblem(int n, const std::string& settingsPath)
{
    SerialPort port;
    if (port.Open(n, TransferBaud, settingsPath)) {
        port.Close();
        return {};
    }
    return OpenFailureText(port.OpenError(), PortDevicePath(n, settingsPath));
}

}  // namespace varo
