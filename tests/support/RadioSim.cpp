#include "support/RadioSim.h"

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace varo {

RadioSim::~RadioSim()
{
    Stop();
}

bool RadioSim::Start(const std::vector<std::string>& args)
{
    int out[2];
    if (pipe(out) != 0)
        return false;
    pid_t pid = fork();
    if (pid < 0)
        return false;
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
    // The first line radiosim prints is the device path of its terminal.
    std::string line;
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0)
            break;
        char c;
        if (read(out[0], &c, 1) != 1 || c == '\n')
            break;
        line += c;
    }
    close(out[0]);
    m_device = line;
    return !m_device.empty();
}

void RadioSim::Stop()
{
    if (m_pid <= 0)
        return;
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
