#pragma once
// A text record of every frame on the programming cable: one line per write and
// per completed read, with the milliseconds since the trace began, the port, the
// direction (">" sent to the radio, "<" received from it) and the bytes in hex.
// Several workers may share one trace; each line is written whole.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace varo {

class FrameTrace {
public:
    FrameTrace() = default;
    ~FrameTrace();
    FrameTrace(const FrameTrace&) = delete;
    FrameTrace& operator=(const FrameTrace&) = delete;

    // Opens path for appending and writes a heading line with the date and time.
    // Only a regular file is taken, never through a symbolic link, and an existing
    // one only when it is empty or begins with a trace's heading (a trace must not
    // grow a data file), and never in the backup folder. Never blocks (a FIFO is
    // refused, not waited on). False with error "<path>: <reason>" when it cannot
    // be opened.
    bool Open(const std::string& path, std::string& error);
    bool IsOpen() const { return m_file != nullptr; }
    const std::string& Path() const { return m_path; }

    // A line could not be written (a full disk): no more lines are written, the
    // transfer goes on. Failure() is "<path>: <reason>" of the first failed write.
    bool Failed() const;
    std::string Failure() const;

    // The text every trace file begins with.
    static const char* const Heading;

    enum Direction { Sent, Received };
    void Record(const std::string& port, Direction direction, const uint8_t* bytes, int n);

    // The line Record writes, without the line feed (for the tests and other sinks).
    static std::string FormatLine(long long ms, const std::string& port, Direction direction,
                                  const uint8_t* bytes, int n);

private:
    mutable std::mutex m_mutex;
    std::FILE* m_file = nullptr;
    std::string m_path;
    std::string m_failure;  // "" while every line was written
    std::chrono::steady_clock::time_point m_start;
};

class SerialPort;

// The program's trace for one exchange: opens the file the "trace" setting names (if
// any), attaches it to the port, and detaches it again at the end of the scope.
class SettingsTrace {
public:
    SettingsTrace(SerialPort& port, const std::string& settingsPath, const std::string& label);
    ~SettingsTrace();
    SettingsTrace(const SettingsTrace&) = delete;
    SettingsTrace& operator=(const SettingsTrace&) = delete;
    // False when a trace was asked for but cannot be written; Error() says why.
    bool Ok() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }
    // The trace was opened but a later line could not be written.
    bool WriteFailed() const { return m_trace.Failed(); }
    std::string WriteFailure() const { return m_trace.Failure(); }

private:
    SerialPort& m_port;
    FrameTrace m_trace;
    std::string m_error;
};

// The trace file a program setting asks for: "trace" in section "setup" of
// settingsPath; "" when none (nothing is traced unless asked).
std::string TraceSettingPath(const std::string& settingsPath);

// The message for a trace whose lines stopped being written, from the language file.
std::string TraceWriteFailureText(const std::string& failure);

}  // namespace varo
