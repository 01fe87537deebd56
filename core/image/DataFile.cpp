#include "image/DataFile.h"

#include "config/Lang.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>

namespace varo {

namespace {

std::string Reason(const std::string& path, int err)
{
    return path + ": " + std::strerror(err);
}

std::string NotRegularReason(const std::string& path, mode_t mode)
{
    if (S_ISDIR(mode))
        return Reason(path, EISDIR);
    std::string text = GetLangText("IDS_ERROR_NOTAFILE");
    if (text == "Not Found")
        text = "not a regular file (a pipe, a device or a socket)";
    return path + ": " + text;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool WriteAll(int fd, const uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

}  // namespace

void WriteStandardHeader(uint8_t* header)
{
    std::memcpy(header, DataFileStandardHeader, StandardHeaderSize);
}

bool HasDataFileSignature(const uint8_t* data, std::size_t size)
{
    return size >= std::size_t(SignatureSize) &&
           std::memcmp(data, DataFileSignature, SignatureSize) == 0;
}

bool ParseDataFile(const uint8_t* data, std::size_t size, uint8_t* header, uint8_t* image)
{
    if (!HasDataFileSignature(data, size))
        return false;
    const std::size_t headerBytes = size < std::size_t(FileHeaderSize) ? size : FileHeaderSize;
    std::memcpy(header, data, headerBytes);
    std::memset(image, 0xFF, ImageSize);
    if (size > std::size_t(FileHeaderSize)) {
        std::size_t imageBytes = size - FileHeaderSize;
        if (imageBytes > std::size_t(ImageSize))
            imageBytes = ImageSize;
        std::memcpy(image, data + FileHeaderSize, imageBytes);
    }
    return true;
}

std::vector<uint8_t> BuildDataFile(const uint8_t* header, const uint8_t* image)
{
    std::vector<uint8_t> out(DataFileSize);
    std::memcpy(out.data(), header, FileHeaderSize);
    std::memcpy(out.data() + FileHeaderSize, image, ImageSize);
    return out;
}

bool ReadFileBytes(const std::string& path, std::size_t maxBytes, std::vector<uint8_t>& out,
                   std::string& error)
{
    out.clear();
    // A FIFO without a writer, a terminal or another device would block the read (or
    // the open) for ever, and opening a device can act on it: only a regular file is
    // opened at all. The open does not block and the check is repeated on the
    // descriptor, in case the name was replaced in between.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        error = Reason(path, errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = NotRegularReason(path, st.st_mode);
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = Reason(path, errno);
        return false;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = NotRegularReason(path, st.st_mode);
        ::close(fd);
        return false;
    }
    std::vector<uint8_t> buf(maxBytes);
    std::size_t got = 0;
    while (got < maxBytes) {
        const ssize_t n = ::read(fd, buf.data() + got, maxBytes - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = Reason(path, errno);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        got += std::size_t(n);
    }
    ::close(fd);
    buf.resize(got);
    out.swap(buf);
    return true;
}

bool WriteFileAtomic(const std::string& path, const uint8_t* data, std::size_t size,
                     std::string& error)
{
    // Replace the file a symbolic link points to, not the link itself.
    std::string target = path;
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved))
            target = resolved;
    }

    // O_EXCL with our own unique name instead of mkstemp: the new file then
    // gets the usual 0666 & ~umask permissions, not 0600.
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = target + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        error = Reason(path, errno);
        return false;
    }
    // Keep the mode of a file being replaced.
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        (void)::fchmod(fd, st.st_mode & 07777);

    int err = 0;
    if (!WriteAll(fd, data, size))
        err = errno;
    else if (::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        error = Reason(path, err);
        return false;
    }
    // Make the rename itself durable; a failure here loses nothing.
    const int dirFd = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool ReadDataFile(const std::string& path, uint8_t* header, uint8_t* image, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, DataFileSize, bytes, error))
        return false;
    if (!ParseDataFile(bytes.data(), bytes.size(), header, image)) {
        error = path + ": not a radio program data file";
        return false;
    }
    return true;
}

bool WriteDataFile(const std::string& path, const uint8_t* header, const uint8_t* image,
                   std::string& error)
{
    const std::vector<uint8_t> bytes = BuildDataFile(header, image);
    return WriteFileAtomic(path, bytes.data(), bytes.size(), error);
}

}  // namespace varo
