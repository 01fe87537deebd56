#pragma once
// The ".pgm" data file: a 48-byte header followed by the 4096-byte image.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config/AtomicFile.h"
#include "image/MemoryImage.h"

namespace varo {

constexpr int FileHeaderSize = 48;
constexpr int DataFileSize = FileHeaderSize + ImageSize;  // 4144
constexpr int SignatureSize = 24;
constexpr char DataFileSignature[] = "QX742 Radio Program data";  // bytes 0-23
constexpr int StandardHeaderSize = 30;
constexpr char DataFileStandardHeader[] = "QX742 Radio Program data v1.08";  // bytes 0-29

// Writes bytes 0-29 of a header (signature and version); bytes 30-47 stay.
void WriteStandardHeader(uint8_t* header);

// True when the data starts with the 24-byte signature.
bool HasDataFileSignature(const uint8_t* data, std::size_t size);

// Whether bytes are a data file: at least 4144 of them (a shorter file was cut
// off, and would leave most of the image unset), starting with the signature.
enum class DataFileFault { None, TooShort, NoSignature };
DataFileFault CheckDataFile(const uint8_t* data, std::size_t size);
// "<path>: <why it is not a data file>"; a short file's text names its size.
std::string DataFileFaultText(const std::string& path, std::size_t size, DataFileFault fault);

// Parses the bytes of a data file. When they are not one (CheckDataFile) returns
// false and touches nothing. Otherwise header receives bytes 0..47 and image bytes
// 48..4143; bytes beyond 4144 are ignored.
bool ParseDataFile(const uint8_t* data, std::size_t size, uint8_t* header, uint8_t* image);

// The 4144 bytes of a data file.
std::vector<uint8_t> BuildDataFile(const uint8_t* header, const uint8_t* image);

// Reads at most maxBytes of a regular file; anything else (folder, FIFO, device) is
// refused before it is opened for reading, so the call never blocks. On failure
// returns false and sets error to "<path>: <reason>".
bool ReadFileBytes(const std::string& path, std::size_t maxBytes, std::vector<uint8_t>& out,
                   std::string& error);

// A regular file opened for reading a piece at a time, with the checks of
// ReadFileBytes; errors are "<path>: <reason>".
class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool Open(const std::string& path, std::string& error);
    // Up to most bytes into p: how many, 0 at the end, -1 on failure.
    std::ptrdiff_t Read(char* p, std::size_t most, std::string& error);
    // How large the file was when it was opened.
    std::size_t SizeWhenOpened() const { return m_size; }

private:
    int m_fd = -1;
    std::string m_path;
    std::size_t m_size = 0;
};

// Whole-file helpers built on ReadFileBytes and WriteFileAtomic (config/AtomicFile.h).
bool ReadDataFile(const std::string& path, uint8_t* header, uint8_t* image, std::string& error);
bool WriteDataFile(const std::string& path, const uint8_t* header, const uint8_t* image, std::string& error);

}  // namespace varo
