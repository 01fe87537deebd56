// The one atomic writer behind both the data file and setting.ini: the same rules
// for links, modes, owners and read-only files, whichever of the two writes.
#include "config/AtomicFile.h"
#include "config/Profile.h"
#include "image/DataFile.h"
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

INSTANTIATE_TEST_SUITE_P(BothWriters, AtomicWrite, ::testing::ValuesIn(Writers),
                         [](const auto& info) {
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
        if (c.targetExists)
            WriteText(c.target, Before);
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
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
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

TEST(FollowLinks, EndsAtTheFileNamed)
{
    TempFolder dir;
    ASSERT_EQ(::symlink("b", dir.File("a").c_str()), 0);
    ASSERT_EQ(::symlink(dir.File("c").c_str(), dir.File("b").c_str()), 0);
    ASSERT_EQ(::symlink("loop", dir.File("loop").c_str()), 0);
    EXPECT_EQ(FollowLinks(dir.File("a")), dir.File("c"));
    EXPECT_EQ(FollowLinks(dir.File("c")), dir.File("c"));  // not a link (not even there)
    EXPECT_EQ(FollowLinks(dir.File("loop")), dir.File("loop"));  // gives up, as the kernel does
}

}  // namespace
