/*
 * Runs the simulator as a child process and prepares the files that the link tests need. Start
 * reads the first line of the child's output through a pipe and keeps it as the device path; a
 * test can then put that path into the port map written by WriteSettings. Stop and the two
 * destructors clean up the process and the folder.
 */
#include "SimHelper.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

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
        std::vector<char*> argv;
        std::string prog = RADIOSIM_PATH;
        argv.push_back(prog.data());
        std::vector<std::string> copy = args;
        copy.push_back("--exit-with-parent");
        // The pointers refer to the strings inside copy, so copy must be complete before this
        // loop; a later push_back could move them.
        for (auto& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(prog.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers inherited
        // from the test process.
        _exit(127);
    }
    // With the parent's write end closed, a child that dies early shows up as end of file instead
    // of a wait for the timeout.
    close(out[1]);
    m_pid = pid;
    std::string line;
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        // The 5 seconds apply to each byte, not to the whole line.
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
    // Makes a second Stop harmless, and keeps kill from being called with -1, which would signal
    // every process it may reach.
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
}

TempFolder::TempFolder()
{
    char tmpl[] = "/tmp/linktest.XXXXXX";
    const char* p = mkdtemp(tmpl);
    m_path = p ? p : "/tmp";
}

TempFolder::~TempFolder()
{
    // The prefix test spares /tmp itself, which is the path when mkdtemp failed.
    if (m_path.rfind("/tmp/linktest.", 0) == 0) {
        std::string cmd = "rm -rf '" + m_path + "'";
        (void)!std::system(cmd.c_str());
    }
}

std::string WriteSettings(const TempFolder& folder, int com, bool search,
                          const std::map<int, std::string>& ports)
{
    std::ostringstream s;
    s << "[setup]\nlanguage=english\ncom=" << com << "\nsearchcom=" << (search ? 1 : 0) << "\n[ports]\n";
    for (int n = 1; n <= 255; ++n) {
        auto it = ports.find(n);
        // Unlisted numbers need an entry too, or they would fall back to real ttyUSB devices.
        s << n << "=" << (it != ports.end() ? it->second : folder.Path() + "/none" + std::to_string(n))
          << "\n";
    }
    std::string path = folder.File("setting.ini");
    std::ofstream(path) << s.str();
    return path;
}

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<std::string> ReadLines(const std::string& path)
{
    std::ifstream f(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(f, l);)
        lines.push_back(l);
    return lines;
}

std::vector<uint8_t> Pattern(int seed)
{
    std::vector<uint8_t> v(4096);
    // An xorshift generator stays at zero once it is there, hence the large start value. Seed 1
    // starts at 2463534242 + 7919 = 2463542161.
    uint32_t x = 2463534242u + uint32_t(seed) * 7919u;
    for (auto& b : v) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = uint8_t(x);
    }
    return v;
}
