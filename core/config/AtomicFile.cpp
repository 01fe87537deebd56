#include "config/AtomicFile.h"

#include "config/Profile.h"
#include "config/WriteRefusal.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace varo {

namespace {

constexpr int MaxLinks = 40;  // as the kernel's own limit for a path lookup

std::string Reason(const std::string& path, int err)
{
    return path + ": " + std::strerror(err);
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(int fd, const uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// A new, empty file beside target that no one else has opened; -1 and errno set
// when none could be made. The name starts with a dot, so a listing of the
// folder does not show it for the moment it exists.
int CreateTemporary(const std::string& target, std::string& temp)
{
    static std::atomic<unsigned> counter{0};
    const std::string base =
        FolderOf(target) + "/." + NameOf(target) + "." + std::to_string(::getpid()) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = base + std::to_string(counter++) + ".tmp";
        // 0666: the kernel applies the umask, so nothing process-wide changes.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Writes data into the new temporary file fd and flushes it; 0 or the errno of
// the step that failed. fd is closed either way.
int FillAndClose(int fd, const uint8_t* data, std::size_t size, FileSync sync)
{
    int err = 0;
    if (!WriteAll(fd, data, size)) err = errno;
    if (err == 0 && (sync ? sync(fd) : ::fsync(fd)) != 0) err = errno ? errno : EIO;
    if (::close(fd) != 0 && err == 0) err = errno;
    return err;
}

// Makes a rename durable; a failure here loses nothing.
void SyncFolder(const std::string& folder)
{
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
}

// Gives temp the name path unless something has it: 0, or the errno (EEXIST
// when the name is taken).
int RenameNoReplace(const std::string& temp, const std::string& path)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // A file system without the flag says so; a hard link is as exclusive there.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
#endif
    if (::link(temp.c_str(), path.c_str()) != 0) return errno;
    ::unlink(temp.c_str());
    return 0;
}

}  // namespace

std::string FollowLinks(const std::string& path)
{
    std::string at = path;
    for (int hop = 0; hop < MaxLinks; ++hop) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        std::vector<char> buf(PATH_MAX + 1);
        const ssize_t n = ::readlink(at.c_str(), buf.data(), buf.size() - 1);
        if (n <= 0) return at;
        const std::string to(buf.data(), std::size_t(n));
        at = to[0] == '/' ? to : FolderOf(at) + "/" + to;
    }
    return at;
}

bool WriteFileAtomic(const std::string& path, const uint8_t* data, std::size_t size, std::string& error,
                     FileSync sync)
{
    if (std::string refusal = WriteRefusal(path); !refusal.empty()) {
        error = std::move(refusal);
        return false;
    }
    const std::string target = FollowLinks(path);

    struct stat st {};
    bool replacing = false;
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            error = path + ": not a regular file";
            return false;
        }
        // Root passes access(): the owner's write bit is what says "read-only".
        if ((st.st_mode & S_IWUSR) == 0) {
            error = Reason(path, EACCES);
            return false;
        }
        if (::access(target.c_str(), W_OK) != 0) {
            error = Reason(path, errno);
            return false;
        }
        replacing = true;
    } else if (errno != ENOENT) {
        error = Reason(path, errno);
        return false;
    }

    std::string temp;
    const int fd = CreateTemporary(target, temp);
    if (fd < 0) {
        error = Reason(path, errno);
        return false;
    }
    int err = 0;
    if (replacing) {
        // Owner first: a change of owner may clear the set-id bits fchmod then restores.
        // Only root may give a file away; for anyone else the new file stays theirs.
        if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) (void)::fchown(fd, st.st_uid, st.st_gid);
        if (::fchmod(fd, st.st_mode & 07777) != 0) err = errno;
    }
    if (err == 0)
        err = FillAndClose(fd, data, size, sync);
    else
        ::close(fd);
    if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        error = Reason(path, err);
        return false;
    }
    SyncFolder(FolderOf(target));
    ForgetProfileFile(path);
    ForgetProfileFile(target);
    return true;
}

CreateResult CreateFileAtomic(const std::string& path, const uint8_t* data, std::size_t size,
                              std::string& error, FileSync sync)
{
    // Taken already: no temporary file is made for nothing. Only a hint, the
    // rename below decides.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) return CreateResult::NameTaken;
    std::string temp;
    const int fd = CreateTemporary(path, temp);
    if (fd < 0) {
        error = Reason(path, errno);
        return CreateResult::Failed;
    }
    int err = FillAndClose(fd, data, size, sync);
    if (err == 0) err = RenameNoReplace(temp, path);
    if (err != 0) {
        ::unlink(temp.c_str());
        if (err == EEXIST) return CreateResult::NameTaken;
        error = Reason(path, err);
        return CreateResult::Failed;
    }
    SyncFolder(FolderOf(path));
    ForgetProfileFile(path);
    return CreateResult::Created;
}

}  // namespace varo
