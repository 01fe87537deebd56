/*
 * Checks how data files are built, judged, parsed, written and read back; a data file is 48 header
 * bytes followed by a 4096-byte image. Pattern and FileWithSignature compute their bytes from
 * position and seed, so a failure repeats with the same data. The first tests work in memory, the
 * later ones on real entries in a TempFolder of their own. Results are compared byte for byte, and
 * refusals by their message, which starts with the path the caller passed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "document/DataFile.h"
#include "support/TestFiles.h"

using namespace varo;

namespace {

// A full run of 256 bytes takes 256 different values because 131 is odd, and the i >> 8 term
// shifts each run by one. Seed 1 gives 7 at index 0 and 8 at index 256, so data copied from 256
// bytes too far does not match.
std::vector<uint8_t> Pattern(std::size_t n, unsigned seed)
{
    std::vector<uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = uint8_t((i * 131 + seed * 7 + (i >> 8)) & 0xFF);
    return v;
}

std::vector<uint8_t> FileWithSignature(std::size_t size)
{
    // At least 48 bytes are made first so that the 30 bytes copied next fit even for size 0 or 23;
    // the resize then cuts them off.
    std::vector<uint8_t> f = Pattern(size < 48 ? 48 : size, 3);
    // The version differs from the v1.08 of the standard header, so the lengths accepted below
    // also show that the version is not compared.
    std::memcpy(f.data(), "QX742 Radio Program data v9.99", 30);
    f.resize(size);
    return f;
}

TEST(DataFile, BuildThenParseIsByteForByte)
{
    auto header = Pattern(FileHeaderSize, 1);
    std::memcpy(header.data(), DataFileStandardHeader, StandardHeaderSize);
    const auto image = Pattern(ImageSize, 2);
    const auto file = BuildDataFile(header.data(), image.data());
    ASSERT_EQ(file.size(), std::size_t(DataFileSize));
    EXPECT_EQ(std::memcmp(file.data(), "QX742 Radio Program data v1.08", 30), 0);

    std::vector<uint8_t> h2(FileHeaderSize, 0), i2(ImageSize, 0);
    ASSERT_TRUE(ParseDataFile(file.data(), file.size(), h2.data(), i2.data()));
    EXPECT_EQ(h2, header);
    EXPECT_EQ(i2, image);
}

// Only a whole file is a data file: one cut short would leave most of the image
// unset. Longer files are cut at 4144 bytes.
TEST(DataFile, Lengths)
{
    struct Case {
        std::size_t size;
        DataFileFault fault;
    } cases[] = {
        {0, DataFileFault::TooShort},    {23, DataFileFault::TooShort}, {24, DataFileFault::TooShort},
        {30, DataFileFault::TooShort},   {48, DataFileFault::TooShort}, {2048, DataFileFault::TooShort},
        {4143, DataFileFault::TooShort}, {4144, DataFileFault::None},   {9000, DataFileFault::None},
    };
    for (const auto& c : cases) {
        // At 24 bytes the signature is complete and nothing else is there: the length alone must
        // refuse it.
        const auto file = FileWithSignature(c.size);
        // Known fills in both buffers reveal a parse that writes into them before it refuses the
        // file.
        std::vector<uint8_t> header(FileHeaderSize, 0xAA), image(ImageSize, 0x11);
        EXPECT_EQ(CheckDataFile(file.data(), file.size()), c.fault) << c.size;
        const bool ok = c.fault == DataFileFault::None;
        EXPECT_EQ(ParseDataFile(file.data(), file.size(), header.data(), image.data()), ok) << c.size;
        if (!ok) {
            EXPECT_EQ(header, std::vector<uint8_t>(FileHeaderSize, 0xAA)) << c.size;
            EXPECT_EQ(image, std::vector<uint8_t>(ImageSize, 0x11)) << c.size;
            EXPECT_EQ(DataFileFaultText("s.pgm", c.size, c.fault), "s.pgm: not a data file: it has " +
                                                                       std::to_string(c.size) +
                                                                       " bytes, a data file has 4144");
            continue;
        }
        // For 9000 bytes the image still ends at 4144; the 4856 bytes after it are ignored.
        EXPECT_EQ(header, std::vector<uint8_t>(file.begin(), file.begin() + 48)) << c.size;
        EXPECT_EQ(image, std::vector<uint8_t>(file.begin() + 48, file.begin() + 4144)) << c.size;
    }
    // Long enough but foreign: the signature is what is missing.
    const std::vector<uint8_t> junk(DataFileSize, 'x');
    EXPECT_EQ(CheckDataFile(junk.data(), junk.size()), DataFileFault::NoSignature);
    EXPECT_EQ(DataFileFaultText("j.pgm", junk.size(), DataFileFault::NoSignature),
              "j.pgm: not a data file (no \"QX742 Radio Program data\" signature)");
}

TEST(DataFile, SignatureMustMatchExactly)
{
    auto file = FileWithSignature(DataFileSize);
    // Index 5 is the space after "QX742"; one wrong byte inside the signature is enough, though
    // the length is right.
    file[5] = 'x';
    std::vector<uint8_t> header(FileHeaderSize), image(ImageSize);
    EXPECT_FALSE(ParseDataFile(file.data(), file.size(), header.data(), image.data()));
    EXPECT_FALSE(HasDataFileSignature(file.data(), file.size()));
}

TEST(DataFile, WriteAndReadBackThroughFiles)
{
    TempFolder dir;
    auto header = Pattern(FileHeaderSize, 4);
    WriteStandardHeader(header.data());
    const auto image = Pattern(ImageSize, 5);
    std::string error;
    ASSERT_TRUE(WriteDataFile(dir.File("a.pgm"), header.data(), image.data(), error)) << error;
    // Comparing with BuildDataFile ties the file on disk to the layout checked in memory above.
    EXPECT_EQ(dir.Read("a.pgm"), BuildDataFile(header.data(), image.data()));
    std::vector<uint8_t> h2(FileHeaderSize), i2(ImageSize);
    ASSERT_TRUE(ReadDataFile(dir.File("a.pgm"), h2.data(), i2.data(), error)) << error;
    EXPECT_EQ(h2, header);
    EXPECT_EQ(i2, image);
    // Only the target remains: the temporary file was renamed.
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.Path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(DataFile, ErrorsNameThePathAndReason)
{
    TempFolder dir;
    std::vector<uint8_t> bytes;
    std::string error;
    const std::string missing = dir.File("missing.pgm");
    EXPECT_FALSE(ReadFileBytes(missing, 100, bytes, error));
    EXPECT_EQ(error, missing + ": No such file or directory");
    const std::string noFolder = dir.File("no/such/folder.pgm");
    const uint8_t b = 0;
    // Missing parent folders are not created, and the message names the requested target, not a
    // temporary file.
    EXPECT_FALSE(WriteFileAtomic(noFolder, &b, 1, error));
    EXPECT_EQ(error, noFolder + ": No such file or directory");
    EXPECT_FALSE(ReadFileBytes(dir.Path(), 100, bytes, error));
    EXPECT_EQ(error, dir.Path() + ": Is a directory");
}

// A FIFO without a writer, a terminal and a folder: refused at once with the path
// and a reason, never waited on. Should the read block after all, the case's
// release unblocks it so the test fails instead of hanging.
TEST(DataFile, NonRegularFilesAreRefusedWithoutBlocking)
{
    TempFolder dir;
    const std::string fifo = dir.File("pipe.pgm");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = dir.File("link.pgm");
    ASSERT_EQ(::symlink(fifo.c_str(), link.c_str()), 0);
    // O_NOCTTY keeps the new terminal from becoming the test process's controlling terminal. The
    // other end can be opened only after grantpt and unlockpt.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    // ptsname may reuse its buffer, so the name is copied into a string.
    const std::string tty = ::ptsname(master);
    const std::string folder = dir.File("folder.pgm");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);

    auto releaseFifo = [&] {
        // Opening for writing frees a reader stuck in open, and the close gives it end of file.
        // With O_NONBLOCK this open fails instead of waiting when there is no reader.
        int w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (w >= 0) ::close(w);
    };
    // A terminal hands over input by the line, so a newline ends a waiting read.
    auto releaseTty = [&] { (void)!::write(master, "\n", 1); };
    struct Case {
        std::string path;
        std::function<void()> release;
        bool isFolder;
    } cases[] = {
        {fifo, releaseFifo, false},
        {link, releaseFifo, false},
        {tty, releaseTty, false},
        {folder, [] {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<uint8_t> bytes;
        std::string error;
        // The read runs on its own thread so that this one can time it. bytes and error are
        // captured by reference and must not be looked at before read.get() returns.
        auto read =
            std::async(std::launch::async, [&] { return ReadFileBytes(c.path, DataFileSize, bytes, error); });
        const bool prompt = read.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
        // This has to come before read.get(), which would otherwise wait forever on a blocked
        // read.
        if (!prompt) c.release();
        EXPECT_TRUE(prompt) << "the read waited on the file";
        EXPECT_FALSE(read.get());
        EXPECT_EQ(error.rfind(c.path + ": ", 0), 0u) << error;
        if (c.isFolder) {
            EXPECT_EQ(error, c.path + ": Is a directory");
        } else {
            EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
        }
    }
    ::close(master);
}

}  // namespace
