// The one atomic writer behind both the data file and setting.ini: the same rules
// for links, modes, owners and read-only files, whichever of the two writes.
#include "config/AtomicFile.h"
#include "config/Profile.h"
#include "document/DataFile.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace varo;

namespace {

constexpr uid_t OtherUid = 65534;  // "nobody"
constexpr gid_t OtherGid = 65534;

// A writer of the program and the bytes of a file it has not written yet.
struct Writer {
    const char* name;
    bool (*write)(const std::string& path, std::string& error);
};

bool WriteData(const std::string& path, std::string& error)
{
    std::vector<uint8_t> header(FileHeaderSize, 0), image(ImageSize, 0x5A);
    WriteStandardHeader(header.data());
    return WriteDataFile(path, header.data(), image.data(), error);
}

bool WriteIni(const std::string& path, std::string& error)
{
    return ProfileWriteString("setup", "com", "7", path, &error);
}

const Writer Writers[] = {{"data file", WriteData}, {"setting.ini", WriteIni}};
const std::string Before = "[setup]\ncom=1\n";

mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class AtomicWrite : public ::testing::TestWithParam<Writer> {
protected:
    TempFolder m_dir;
};

INSTANTIATE_TEST_SUITE_P(BothWriters, AtomicWrite, ::testing::ValuesIn(Writers), [](const auto& info) {
    return std::string(info.param.name[0] == 'd' ? "DataFile" : "Ini");
});

// Absolute, relative and dangling links: the file named is written, the link stays.
TEST_P(AtomicWrite, WritesThroughLinksAndKeepsThem)
{
    struct Case {
        const char* name;
        std::string linkTo;  // as stored in the link
        std::string target;  // the file that must receive the bytes
        bool targetExists;
    };
    ::mkdir(m_dir.File("sub").c_str(), 0755);
    const Case cases[] = {
        {"absolute", m_dir.File("sub/a.bin"), m_dir.File("sub/a.bin"), true},
        {"relative", "sub/b.bin", m_dir.File("sub/b.bin"), true},
        {"dangling", "sub/c.bin", m_dir.File("sub/c.bin"), false},
        {"chain", "hop", m_dir.File("sub/d.bin"), true},
    };
    ASSERT_EQ(::symlink("sub/d.bin", m_dir.File("hop").c_str()), 0);
    for (const Case& c : cases) {
        if (c.targetExists) WriteText(c.target, Before);
        const std::string link = m_dir.File(std::string("link-") + c.name);
        ASSERT_EQ(::symlink(c.linkTo.c_str(), link.c_str()), 0) << c.name;
        std::string error;
        ASSERT_TRUE(GetParam().write(link, error)) << c.name << ": " << error;
        struct stat st {};
        ASSERT_EQ(::lstat(link.c_str(), &st), 0) << c.name;
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.name;
        EXPECT_NE(ReadText(c.target), Before) << c.name;
        EXPECT_FALSE(ReadText(c.target).empty()) << c.name;
    }
    // Nothing but the links, the chain's hop and the targets: no temporary file.
    EXPECT_EQ(m_dir.Entries(), (std::vector<std::string>{"hop", "link-absolute", "link-chain",
                                                         "link-dangling", "link-relative", "sub"}));
}

// A replaced file keeps its mode; a new one gets 0666 less the umask.
TEST_P(AtomicWrite, KeepsModeAndHonoursUmask)
{
    const std::string kept = m_dir.File("kept");
    WriteText(kept, Before);
    ASSERT_EQ(::chmod(kept.c_str(), 0604), 0);
    std::string error;
    ASSERT_TRUE(GetParam().write(kept, error)) << error;
    EXPECT_EQ(ModeOf(kept), 0604u);

    const mode_t old = ::umask(027);
    const bool made = GetParam().write(m_dir.File("new"), error);
    ::umask(old);
    ASSERT_TRUE(made) << error;
    EXPECT_EQ(ModeOf(m_dir.File("new")), 0640u);
}

// Without its owner's write bit a file is never written, by root neither (as root
// the file belongs to another user, as it does when root runs the program on a
// user's folder). The error names the path and the reason.
TEST_P(AtomicWrite, ReadOnlyFileStaysEvenForRoot)
{
    for (mode_t mode : {0444, 0464, 0466}) {
        const std::string path = m_dir.File("ro");
        ::unlink(path.c_str());
        WriteText(path, Before);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(path.c_str(), OtherUid, OtherGid), 0);
        }
        std::string error;
        EXPECT_FALSE(GetParam().write(path, error)) << std::oct << mode;
        EXPECT_EQ(error, path + ": Permission denied") << std::oct << mode;
        EXPECT_EQ(ReadText(path), Before) << std::oct << mode;
        EXPECT_EQ(ModeOf(path), mode);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, ::geteuid() == 0 ? OtherUid : ::geteuid());
    }
    EXPECT_EQ(m_dir.Entries(), std::vector<std::string>{"ro"});
}

// Root replacing a user's writable file leaves it that user's.
TEST_P(AtomicWrite, RootKeepsTheOwner)
{
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    const std::string path = m_dir.File("theirs");
    WriteText(path, Before);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(::chown(path.c_str(), OtherUid, OtherGid), 0);
    std::string error;
    ASSERT_TRUE(GetParam().write(path, error)) << error;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, OtherUid);
    EXPECT_EQ(st.st_gid, OtherGid);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_NE(ReadText(path), Before);
}

// A folder or a FIFO where the file should be: refused before anything is made.
TEST_P(AtomicWrite, RefusesWhatIsNotARegularFile)
{
    ::mkdir(m_dir.File("folder").c_str(), 0755);
    ASSERT_EQ(::mkfifo(m_dir.File("fifo").c_str(), 0644), 0);
    for (const char* name : {"folder", "fifo"}) {
        std::string error;
        EXPECT_FALSE(GetParam().write(m_dir.File(name), error)) << name;
        EXPECT_EQ(error.rfind(m_dir.File(name) + ": ", 0), 0u) << error;
    }
    EXPECT_EQ(m_dir.Entries(), (std::vector<std::string>{"fifo", "folder"}));
}

// A flush that fails (an I/O error, a full disk that reports late) fails the write:
// the file there stays as it was, a new one is not made, no temporary file is left.
TEST(AtomicFlush, AFailedFsyncFailsTheWriteAndKeepsTheTarget)
{
    const FileSync failing = [](int) {
        errno = EIO;
        return -1;
    };
    struct Case {
        const char* name;
        bool exists;
        bool create;  // CreateFileAtomic instead of WriteFileAtomic
    } cases[] = {{"replace", true, false}, {"new file", false, false}, {"new, exclusive", false, true}};
    const uint8_t data[] = "new bytes";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const std::string path = dir.File("target.pgm");
        if (c.exists) WriteText(path, Before);
        std::string error;
        const bool ok =
            c.create ? CreateFileAtomic(path, data, sizeof data, error, failing) == CreateResult::Created
                     : WriteFileAtomic(path, data, sizeof data, error, failing);
        EXPECT_FALSE(ok);
        EXPECT_EQ(error, path + ": Input/output error");
        EXPECT_EQ(dir.Entries(),
                  c.exists ? std::vector<std::string>{"target.pgm"} : std::vector<std::string>{});
        if (c.exists) {
            EXPECT_EQ(ReadText(path), Before);
        }
    }
    // The flush given is the one that runs, once, before the file takes its name.
    static int calls;
    static bool namedYet;
    static std::string watched;
    const FileSync counting = [](int fd) {
        ++calls;
        namedYet = ::access(watched.c_str(), F_OK) == 0;
        return ::fsync(fd);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        watched = dir.File("target.pgm");
        calls = 0;
        std::string error;
        const bool ok =
            c.create ? CreateFileAtomic(watched, data, sizeof data, error, counting) == CreateResult::Created
                     : WriteFileAtomic(watched, data, sizeof data, error, counting);
        EXPECT_TRUE(ok) << error;
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(namedYet);
    }
}

// An exclusive creation takes a free name only.
TEST(AtomicCreate, ATakenNameIsNameTaken)
{
    TempFolder dir;
    WriteText(dir.File("file"), Before);
    ASSERT_EQ(::symlink(dir.File("nowhere").c_str(), dir.File("dangling").c_str()), 0);
    const uint8_t data[] = "x";
    for (const char* name : {"file", "dangling"}) {
        std::string error;
        EXPECT_EQ(CreateFileAtomic(dir.File(name), data, sizeof data, error), CreateResult::NameTaken)
            << name;
    }
    EXPECT_EQ(ReadText(dir.File("file")), Before);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"dangling", "file"}));
    std::string error;
    EXPECT_EQ(CreateFileAtomic(dir.File("free"), data, sizeof data, error), CreateResult::Created);
    EXPECT_EQ(dir.Read("free"), std::vector<uint8_t>(data, data + sizeof data));
    EXPECT_EQ(CreateFileAtomic(dir.File("no/folder"), data, sizeof data, error), CreateResult::Failed);
    EXPECT_EQ(error, dir.File("no/folder") + ": No such file or directory");
}

TEST(FollowLinks, EndsAtTheFileNamed)
{
    TempFolder dir;
    ASSERT_EQ(::symlink("b", dir.File("a").c_str()), 0);
    ASSERT_EQ(::symlink(dir.File("c").c_str(), dir.File("b").c_str()), 0);
    ASSERT_EQ(::symlink("loop", dir.File("loop").c_str()), 0);
    EXPECT_EQ(FollowLinks(dir.File("a")), dir.File("c"));
    EXPECT_EQ(FollowLinks(dir.File("c")), dir.File("c"));        // not a link (not even there)
    EXPECT_EQ(FollowLinks(dir.File("loop")), dir.File("loop"));  // gives up, as the kernel does
}

}  // namespace
