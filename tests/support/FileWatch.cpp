/*
 * Sleeps on inotify until a condition on a file's lines holds or the time is up. The watch is set
 * before the first read, so a change that falls between reading and polling is already queued and
 * poll returns at once. Every pass reads the whole file again.
 */
#include "support/FileWatch.h"
#include "support/TestFiles.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>

namespace varo {

bool WaitForLines(const std::string& path, const std::function<bool(const std::vector<std::string>&)>& done,
                  int limitMs)
{
    // The folder is watched, so that the file's creation wakes the wait too.
    const std::string::size_type slash = path.rfind('/');
    // "/tmp/a/log" gives "/tmp/a", and a bare "log" gives ".".
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    const int fd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (fd < 0) return false;
    const bool watched =
        inotify_add_watch(fd, folder.c_str(), IN_MODIFY | IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE) >= 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    bool held = false;
    while (watched && !(held = done(ReadLines(path)))) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        if (left <= 0) break;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, int(left)) > 0) {
            char events[4096];
            // Empties the queue, as leftover events would wake the next poll for nothing;
            // IN_NONBLOCK ends the loop.
            while (read(fd, events, sizeof events) > 0) {}
        }
    }
    close(fd);
    return held;
}

int CountLinesStarting(const std::vector<std::string>& lines, const std::string& prefix)
{
    int n = 0;
    for (const std::string& line : lines)
        n += line.compare(0, prefix.size(), prefix) == 0;
    return n;
}

}  // namespace varo
