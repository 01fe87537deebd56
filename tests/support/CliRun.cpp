/*
 * Forks the tool with its output redirected, waits for it to end and gathers what it wrote. Start
 * does the forking for both StartCli and RunCli, and FinishCli reaps the child before it reads
 * cli.out and cli.err, which are complete only then. With a pseudo-terminal, RunCli drains the
 * terminal before reaping.
 */
#include "support/CliRun.h"

#include "support/RadioSim.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace varo {

namespace {

// errFd >= 0: the tool's stderr goes there instead of cli.err.
pid_t Start(const std::vector<std::string>& args, const TempFolder& scratch, const CliOptions& options,
            int errFd)
{
    const std::string outPath = scratch.File("cli.out"), errPath = scratch.File("cli.err");
    const pid_t pid = fork();
    if (pid == 0) {
        // Set after the fork, so the test's own environment is untouched.
        if (!options.dataHome.empty()) setenv("XDG_DATA_HOME", options.dataHome.c_str(), 1);
        if (!options.lang.empty()) setenv("LANG", options.lang.c_str(), 1);
        const int made = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // cli.out is emptied even when output goes elsewhere, so FinishCli cannot read an earlier
        // run's text. The other target is opened without O_CREAT and must already exist.
        const int out = options.output.empty() ? made : open(options.output.c_str(), O_WRONLY);
        // Made anew also when stderr goes elsewhere: no earlier run's text is read back.
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(errFd >= 0 ? errFd : err, 2);
        ExecProgram(QX741_CLI_PATH, args);
    }
    return pid;
}

}  // namespace

pid_t StartCli(const std::vector<std::string>& args, const TempFolder& scratch, const CliOptions& options)
{
    return Start(args, scratch, options, -1);
}

CliResult FinishCli(pid_t pid, const TempFolder& scratch)
{
    int status = 0;
    waitpid(pid, &status, 0);
    CliResult r;
    // A tool that calls exit(3) gives 3; one ended by SIGINT gives -1.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadText(scratch.File("cli.out"));
    r.err = ReadText(scratch.File("cli.err"));
    return r;
}

CliResult RunCli(const std::vector<std::string>& args, const TempFolder& scratch, const CliOptions& options)
{
    if (!options.terminal) return FinishCli(Start(args, scratch, options, -1), scratch);
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    // The slave can be opened only after grantpt and unlockpt; a failure at any step leaves -1.
    // O_NOCTTY keeps it from becoming the test's controlling terminal.
    const int slave = master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0
                          ? open(ptsname(master), O_RDWR | O_NOCTTY)
                          : -1;
    if (slave < 0) {
        CliResult failed;
        failed.err = std::string("no pseudo-terminal: ") + std::strerror(errno);
        if (master >= 0) close(master);
        return failed;
    }
    const pid_t pid = Start(args, scratch, options, slave);
    // While the parent held its own copy open, the read loop below would never see the terminal
    // close.
    close(slave);
    // Read until the tool has ended and the terminal reports EIO.
    std::string shown;
    char buf[512];
    // Read before waiting: a tool that filled the terminal's buffer would block, and waitpid with
    // it.
    for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;)
        shown.append(buf, size_t(n));
    close(master);
    CliResult r = FinishCli(pid, scratch);
    r.shown = std::move(shown);
    return r;
}

bool WaitForExit(pid_t pid, int* status, int limitMs)
{
    const int fd = int(syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) return waitpid(pid, status, 0) == pid;  // no pidfd on this kernel: wait unguarded
    pollfd ended{fd, POLLIN, 0};
    int ready;
    do
        ready = poll(&ended, 1, limitMs);
    while (ready < 0 && errno == EINTR);
    close(fd);
    // After true the child is reaped, so FinishCli must not follow for the same pid. After a
    // timeout it is still running and still has to be reaped.
    return ready > 0 && waitpid(pid, status, 0) == pid;
}

}  // namespace varo
