#pragma once
// The virtual radio as a child process on its own pseudo-terminal, and the exec
// step of a forked child.
#include <string>
#include <sys/types.h>
#include <vector>

namespace varo {

class RadioSim {
public:
    RadioSim() = default;
    ~RadioSim();
    RadioSim(const RadioSim&) = delete;
    RadioSim& operator=(const RadioSim&) = delete;

    // Starts radiosim with the arguments and waits for the device path it prints
    // first; false, with Failure() saying why, when it ended or stayed silent
    // instead (the child is then stopped and reaped).
    bool Start(const std::vector<std::string>& args);
    const std::string& Failure() const { return m_failure; }
    // SIGTERM and wait: the simulator saves its memory (--save) on the way out.
    void Stop();
    const std::string& Device() const { return m_device; }

private:
    pid_t m_pid = -1;
    std::string m_device;
    std::string m_failure;
};

// In a forked child: replaces the process with program and args; exits with 127
// when that fails.
[[noreturn]] void ExecProgram(const std::string& program, const std::vector<std::string>& args);

}  // namespace varo
