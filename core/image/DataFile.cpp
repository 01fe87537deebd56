/*
 * Reads and writes data files made of a header, which begins with a signature, followed by the
 * memory image. Reading goes from ReadFileBytes, which takes in a limited number of bytes from a
 * regular file, to ParseDataFile, which checks the signature and splits the bytes. Writing joins
 * both parts in memory and passes them to WriteFileAtomic. Failures come back as false with a text
 * in error that begins with the path.
 */
#include "image/DataFile.h"

#include "config/Lang.h"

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

// Directories get the system's own message. For other kinds the text comes from the language file,
// and the answer "Not Found" is replaced by a built-in English text.
std::string NotRegularReason(const std::string& path, mode_t mode)
{
    if (S_ISDIR(mode))
        return Reason(path, EISDIR);
    std::string text = GetLangText("IDS_ERROR_NOTAFILE");
    if (text == "Not Found")
        text = "not a regular file (a pipe, a device or a socket)";
    return path + ": " + text;
}

}  // namespace

// The caller's buffer must have room for StandardHeaderSize bytes.
void WriteStandardHeader(uint8_t* header)
{
    std::memcpy(header, DataFileStandardHeader, StandardHeaderSize);
}

bool HasDataFileSignature(const uint8_t* data, std::size_t size)
{
    // The size is tested first, so memcmp does not read past the end of a short file.
    return size >= std::size_t(SignatureSize) &&
           std::memcmp(data, DataFileSignature, SignatureSize) == 0;
}

// Accepts a file of any length that has the signature. Without it, header and image are left as
// they were.
bool ParseDataFile(const uint8_t* data, std::size_t size, uint8_t* header, uint8_t* image)
{
    if (!HasDataFileSignature(data, size))
        return false;
    // When the file ends inside the header, the remaining header bytes keep what the caller had in
    // them.
    const std::size_t headerBytes = size < std::size_t(FileHeaderSize) ? size : FileHeaderSize;
    std::memcpy(header, data, headerBytes);
    // Filled first, so the part of the image that a short file does not reach reads as 0xFF. Bytes
    // beyond the image are ignored.
    std::memset(image, 0xFF, ImageSize);
    if (size > std::size_t(FileHeaderSize)) {
        std::size_t imageBytes = size - FileHeaderSize;
        if (imageBytes > std::size_t(ImageSize))
            imageBytes = ImageSize;
        std::memcpy(image, data + FileHeaderSize, imageBytes);
    }
    return true;
}

// Both inputs must be full size, FileHeaderSize and ImageSize bytes; no lengths are passed to
// check them.
std::vector<uint8_t> BuildDataFile(const uint8_t* header, const uint8_t* image)
{
    std::vector<uint8_t> out(DataFileSize);
    std::memcpy(out.data(), header, FileHeaderSize);
    std::memcpy(out.data() + FileHeaderSize, image, ImageSize);
    return out;
}

// Reads at most maxBytes; a longer file is cut there without an error. out is empty after a
// failure, as the bytes are collected in buf and swapped in only at the end.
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
    // One read may return fewer bytes than asked for, so it is repeated until the buffer is full
    // or the file ends.
    while (got < maxBytes) {
        const ssize_t n = ::read(fd, buf.data() + got, maxBytes - got);
        if (n < 0) {
            // Interrupted by a signal before any data arrived: try again.
            if (errno == EINTR)
                continue;
            // The message is made before the close, which could overwrite errno.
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

bool ReadDataFile(const std::string& path, uint8_t* header, uint8_t* image, std::string& error)
{
    std::vector<uint8_t> bytes;
    // The limit is the size of a complete file, so whatever follows the image is not even read.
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
