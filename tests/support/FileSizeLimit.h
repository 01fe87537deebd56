#pragma once
// Makes writes of regular files fail past a size while it lives (RLIMIT_FSIZE, with
// SIGXFSZ ignored so a write returns EFBIG instead of ending the process). Unlike
// file modes, the limit binds root as well, so a failed write can be staged anywhere.
// A child forked while it lives keeps both through exec.
#include <csignal>
#include <sys/resource.h>

namespace varo {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};

}  // namespace varo
