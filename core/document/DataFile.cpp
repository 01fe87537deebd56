#include "document/DataFile.h"

#include "config/Lang.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varo {

namespace {

std::string Reason(const std::string& path, int err)
{
    return path + ": " + std::strerror(err);
}

std::string NotRegularReason(const std::string& path, mode_t mode)
{
    if (S_ISDIR(mode)) return Reason(path, EISDIR);
    return path + ": " +
           GetLangTextOr("IDS_ERROR_NOTAFILE", "not a regular file (a pipe, a device or a socket)");
}

}  // namespace

void WriteStandardHeader(uint8_t* header)
{
    std::memcpy(header, DataFileStandardHeader, StandardHeaderSize);
}

bool HasDataFileSignature(const uint8_t* data, std::size_t size)
{
    return size >= std::size_t(SignatureSize) && std::memcmp(data, DataFileSignature, SignatureSize) == 0;
}

DataFileFault CheckDataFile(const uint8_t* data, std::size_t size)
{
    if (size < std::size_t(DataFileSize)) return DataFileFault::TooShort;
    if (!HasDataFileSignature(data, size)) return DataFileFault::NoSignature;
    return DataFileFault::None;
}

std::string DataFileFaultText(const std::string& path, std::size_t size, DataFileFault fault)
{
    if (fault == DataFileFault::None) return path;
    const bool shortFile = fault == DataFileFault::TooShort;
    const std::string text =
        shortFile
            ? GetLangTextOr("IDS_ERROR_SHORTFILE", "not a data file: it has %1 bytes, a data file has %2")
            : GetLangTextOr("IDS_ERROR_NOSIGNATURE", "not a data file (no \"%1\" signature)");
    return path + ": " +
           FillLangArgs(text, {shortFile ? std::to_string(size) : std::string(DataFileSignature),
                               std::to_string(DataFileSize)});
}

bool ParseDataFile(const uint8_t* data, std::size_t size, uint8_t* header, uint8_t* image)
{
    if (CheckDataFile(data, size) != DataFileFault::None) return false;
    std::memcpy(header, data, FileHeaderSize);
    std::memcpy(image, data + FileHeaderSize, ImageSize);
    return true;
}

std::vector<uint8_t> BuildDataFile(const uint8_t* header, const uint8_t* image)
{
    std::vector<uint8_t> out(DataFileSize);
    std::memcpy(out.data(), header, FileHeaderSize);
    std::memcpy(out.data() + FileHeaderSize, image, ImageSize);
    return out;
}

InputFile::~InputFile()
{
    if (m_fd >= 0) ::close(m_fd);
}

bool InputFile::Open(const std::string& path, std::string& error)
{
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
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd;
    m_path = path;
    m_size = std::size_t(st.st_size);
    return true;
}

std::ptrdiff_t InputFile::Read(char* p, std::size_t most, std::string& error)
{
    for (;;) {
        const ssize_t n = ::read(m_fd, p, most);
        if (n >= 0) return n;
        if (errno != EINTR) {
            error = Reason(m_path, errno);
            return -1;
        }
    }
}

bool ReadFileBytes(const std::string& path, std::size_t maxBytes, std::vector<uint8_t>& out,
                   std::string& error)
{
    out.clear();
    InputFile file;
    if (!file.Open(path, error)) return false;
    // Room for what the file holds now (and one byte more, to see it end); a file
    // that grows while it is read gets more, up to maxBytes. Touching maxBytes of
    // memory up front would cost more than reading a small file.
    const std::size_t now = file.SizeWhenOpened();
    std::vector<uint8_t> buf(std::min(maxBytes, now < maxBytes ? now + 1 : maxBytes));
    std::size_t got = 0;
    while (got < maxBytes) {
        if (got == buf.size()) buf.resize(std::min(maxBytes, std::max<std::size_t>(buf.size() * 2, 4096)));
        const std::ptrdiff_t n =
            file.Read(reinterpret_cast<char*>(buf.data()) + got, buf.size() - got, error);
        if (n < 0) return false;
        if (n == 0) break;
        got += std::size_t(n);
    }
    buf.resize(got);
    out.swap(buf);
    return true;
}

bool ReadDataFile(const std::string& path, uint8_t* header, uint8_t* image, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, DataFileSize, bytes, error)) return false;
    if (!ParseDataFile(bytes.data(), bytes.size(), header, image)) {
        error = DataFileFaultText(path, bytes.size(), CheckDataFile(bytes.data(), bytes.size()));
        return false;
    }
    return true;
}

bool WriteDataFile(const std::string& path, const uint8_t* header, const uint8_t* image, std::string& error)
{
    const std::vector<uint8_t> bytes = BuildDataFile(header, image);
    return WriteFileAtomic(path, bytes.data(), bytes.size(), error);
}

}  // namespace varo
