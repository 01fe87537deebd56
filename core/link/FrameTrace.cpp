#include "link/FrameTrace.h"

#include "config/Lang.h"
#include "config/Locations.h"
#include "config/ProgramSettings.h"
#include "link/SerialPort.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varo {

FrameTrace::~FrameTrace()
{
    if (m_file) std::fclose(m_file);
}

const char* const FrameTrace::Heading = "# qx741 trace ";

namespace {

std::string NotRegularText()
{
    return GetLangTextOr("IDS_TRACE_NOTFILE",
                         "not a regular file (a link, a pipe or a device is never traced into)");
}

}  // namespace

bool FrameTrace::Open(const std::string& path, std::string& error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    m_failure.clear();
    // Only the backup writer writes into the backup folder.
    if (IsInBackupFolder(path)) {
        error = BackupFolderRefusal(path);
        return false;
    }
    // Looked at before opening: opening a device has effects of its own (a serial
    // port raises its modem lines), and a FIFO would wait for a reader.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = path + ": " + NotRegularText();
        return false;
    }
    // The same again on the open itself, in case the name changed in between:
    // O_NOFOLLOW refuses a link, O_NONBLOCK keeps a FIFO from blocking, O_NOCTTY
    // keeps a terminal from becoming ours.
    const int fd = ::open(path.c_str(),
                          O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = path + ": " + (errno == ELOOP ? NotRegularText() : std::strerror(errno));
        return false;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = path + ": " + NotRegularText();
        return false;
    }
    if (st.st_size > 0) {
        const std::size_t n = std::strlen(Heading);
        std::string start(n, '\0');
        if (::pread(fd, start.data(), n, 0) != ssize_t(n) || start != Heading) {
            ::close(fd);
            error = path + ": " +
                    GetLangTextOr("IDS_TRACE_NOTTRACE",
                                  "exists and is not a trace; a trace is only added to a trace file");
            return false;
        }
    }
    m_file = ::fdopen(fd, "a");
    if (!m_file) {
        error = path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    m_path = path;
    m_start = std::chrono::steady_clock::now();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    if (std::fprintf(m_file, "%s%s; ms port > sent < received\n", Heading, when) < 0 ||
        std::fflush(m_file) != 0) {
        error = path + ": " + std::strerror(errno);
        std::fclose(m_file);
        m_file = nullptr;
        return false;
    }
    return true;
}

bool FrameTrace::Failed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_failure.empty();
}

std::string FrameTrace::Failure() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_failure;
}

std::string FrameTrace::FormatLine(long long ms, const std::string& port, Direction direction,
                                   const uint8_t* bytes, int n)
{
    char head[64];
    std::snprintf(head, sizeof head, "%8lld %s %c", ms, port.c_str(), direction == Sent ? '>' : '<');
    std::string line = head;
    for (int i = 0; i < n; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", bytes[i]);
        line += hex;
    }
    return line;
}

void FrameTrace::Record(const std::string& port, Direction direction, const uint8_t* bytes, int n)
{
    if (n <= 0) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_file || !m_failure.empty()) return;
    const long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start)
            .count();
    // Flushed line by line: a trace is read when something went wrong, perhaps
    // after the program itself went down.
    if (std::fprintf(m_file, "%s\n", FormatLine(ms, port, direction, bytes, n).c_str()) < 0 ||
        std::fflush(m_file) != 0) {
        // Kept once: the first reason is the one to tell, and a line cut short must
        // not be followed by more.
        const int why = errno;
        m_failure = m_path + ": " + std::strerror(why ? why : EIO);
    }
}

SettingsTrace::SettingsTrace(SerialPort& port, const std::string& settingsPath, const std::string& label)
    : m_port(port)
{
    const std::string path = TraceSettingPath(settingsPath);
    if (!path.empty() && m_trace.Open(path, m_error)) m_port.SetTrace(&m_trace, label);
}

SettingsTrace::~SettingsTrace()
{
    if (m_port.Trace() == &m_trace) m_port.SetTrace(nullptr, "");
}

std::string TraceSettingPath(const std::string& settingsPath)
{
    return ProgramSettings(settingsPath).Trace();
}

std::string TraceWriteFailureText(const std::string& failure)
{
    return GetLangTextOr("IDS_ERROR_TRACEWRITE",
                         "The trace could not be written; the transfer went on without it:") +
           " " + failure;
}

}  // namespace varo
