#include "support/RadioSim.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace varo {

RadioSim::~RadioSim()
{
    Stop();
}

namespace {

// Longest wait for the device line: far above a start on an idle machine, so that
// a machine busy with builds does not pass for a simulator that failed.
constexpr int StartLimitMs = 30000;

std::string ExitText(int status)
{
    if (WIFEXITED(status)) return "radiosim exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "radiosim ended by signal " + std::to_string(WTERMSIG(status));
    return "radiosim ended";
}

}  // namespace

bool RadioSim::Start(const std::vector<std::string>& args)
{
    Stop();
    m_device.clear();
    m_failure.clear();
    int out[2];
    if (pipe(out) != 0) {
        m_failure = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    pid_t pid = fork();
    if (pid < 0) {
        m_failure = std::string("fork: ") + std::strerror(errno);
        close(out[0]);
        close(out[1]);
        return false;
    }
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        std::vector<std::string> withExit = args;
        // A test that dies on the way leaves no simulator behind.
        withExit.push_back("--exit-with-parent");
        ExecProgram(RADIOSIM_PATH, withExit);
    }
    close(out[1]);
    m_pid = pid;
    // The first line radiosim prints is the device path of its terminal. A signal
    // arriving meanwhile interrupts the wait, not the start.
    std::string line;
    bool complete = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(StartLimitMs);
    while (!complete) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        if (left <= 0) {
            m_failure = "radiosim printed no device within " + std::to_string(StartLimitMs / 1000) + " s";
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        const int ready = poll(&p, 1, int(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) {
            m_failure = std::string("poll: ") + std::strerror(errno);
            break;
        }
        if (ready == 0) continue;
        char buf[256];
        const ssize_t got = read(out[0], buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // The end of its output before a whole line: it has ended.
            int status = 0;
            m_failure = waitpid(pid, &status, 0) == pid ? ExitText(status) : "radiosim closed its output";
            m_pid = -1;
            break;
        }
        for (ssize_t i = 0; i < got && !complete; ++i) {
            if (buf[i] == '\n')
                complete = true;
            else
                line += buf[i];
        }
    }
    close(out[0]);
    if (!complete || line.empty()) {
        if (m_failure.empty()) m_failure = "radiosim printed an empty device line";
        Stop();
        return false;
    }
    m_device = line;
    return true;
}

void RadioSim::Stop()
{
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
}

void ExecProgram(const std::string& program, const std::vector<std::string>& args)
{
    std::string prog = program;
    std::vector<std::string> copy = args;
    std::vector<char*> argv{prog.data()};
    for (auto& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(prog.c_str(), argv.data());
    _exit(127);
}

}  // namespace varo
