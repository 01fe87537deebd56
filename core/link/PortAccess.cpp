/*
 * Turns the errno of a failed open into a kind of problem or a message, finds the group that owns
 * a device, and tries a port by opening it for a moment.
 */
#include "link/PortAccess.h"

#include "link/ConnectionCheck.h"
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
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case ENOTDIR: return OpenProblem::Absent;
    case EACCES:
    case EPERM:
    case EROFS: return OpenProblem::PermissionDenied;
    case EBUSY:
    // EWOULDBLOCK is what a non-blocking lock reports when someone else holds it.
    case EWOULDBLOCK: return OpenProblem::Busy;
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
    if (::stat(device.c_str(), &st) != 0) return {};
    // getgrgid_r: the program may look up groups from more than one thread.
    group entry{};
    group* found = nullptr;
    char buffer[4096];
    // A group without an entry gives 0 with found left null, so both are tested; then, or if the
    // entry outgrows the buffer, the number is returned. The name lies in buffer and is copied
    // into the result before that goes.
    if (getgrgid_r(st.st_gid, &entry, buffer, sizeof buffer, &found) == 0 && found && found->gr_name)
        return found->gr_name;
    return std::to_string(st.st_gid);
#endif
}

std::string OpenFailureText(int error, const std::string& device)
{
    return OpenFailureAdvice(error, device, SystemRoots{}, UserIdentity::OfProcess()).Text();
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
