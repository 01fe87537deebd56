#include "link/FrameTrace.h"

#include "config/ProgramSettings.h"
#include "link/SerialPort.h"

#include <cerrno>
#include <cstring>
#include <ctime>

namespace varo {

FrameTrace::~FrameTrace()
{
    if (m_file)
        std::fclose(m_file);
}

bool FrameTrace::Open(const std::string& path, std::string& error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_file)
        std::fclose(m_file);
    m_file = std::fopen(path.c_str(), "a");
    if (!m_file) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    m_path = path;
    m_start = std::chrono::steady_clock::now();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    std::fprintf(m_file, "# qx741 trace %s; ms port > sent < received\n", when);
    std::fflush(m_file);
    return true;
}

std::string FrameTrace::FormatLine(long long ms, const std::string& port, Direction direction,
                                   const uint8_t* bytes, int n)
{
    char head[64];
    std::snprintf(head, sizeof head, "%8lld %s %c", ms, port.c_str(),
                  direction == Sent ? '>' : '<');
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
    if (n <= 0)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_file)
        return;
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - m_start)
                             .count();
    // Flushed line by line: a trace is read when something went wrong, perhaps
    // after the program itself went down.
    std::fprintf(m_file, "%s\n", FormatLine(ms, port, direction, bytes, n).c_str());
    std::fflush(m_file);
}

SettingsTrace::SettingsTrace(SerialPort& port, const std::string& settingsPath,
                             const std::string& label)
    : m_port(port)
{
    const std::string path = TraceSettingPath(settingsPath);
    if (!path.empty() && m_trace.Open(path, m_error))
        m_port.SetTrace(&m_trace, label);
}

SettingsTrace::~SettingsTrace()
{
    if (m_port.Trace() == &m_trace)
        m_port.SetTrace(nullptr, "");
}

std::string TraceSettingPath(const std::string& settingsPath)
{
    return ProgramSettings(settingsPath).Trace();
}

}  // namespace varo
