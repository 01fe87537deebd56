// The backup folder: the new backup always stays, each backup is made exclusively
// and follows no link, pruning touches only the folder's own backups, and nothing
// but the backup writer writes into the folder.
#include "document/Backups.h"
#include "config/AtomicFile.h"
#include "document/DataFile.h"
#include "link/FrameTrace.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace varo;

namespace {

using Clock = std::chrono::system_clock;
using Names = std::vector<std::string>;

// 2026-03-14 12:00:00.250 UTC: a moment of the test's own, whatever the real clock says.
const Clock::time_point Moment = Clock::from_time_t(1773489600) + std::chrono::milliseconds(250);

std::vector<uint8_t> Image(uint8_t fill)
{
    return std::vector<uint8_t>(ImageSize, fill);
}

std::string NameOf(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

class BackupsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_DATA_HOME");
        m_oldHome = old ? old : "";
        setenv("XDG_DATA_HOME", m_home.Path().c_str(), 1);
    }
    void TearDown() override { setenv("XDG_DATA_HOME", m_oldHome.c_str(), 1); }

    std::string Folder() const { return m_home.Path() + "/qx741/backups"; }
    std::string InFolder(const std::string& name) const { return Folder() + "/" + name; }
    void MakeFolder() const
    {
        ::mkdir((m_home.Path() + "/qx741").c_str(), 0755);
        ::mkdir(Folder().c_str(), 0755);
    }
    // Every entry of the folder, sorted.
    Names Entries() const
    {
        Names names;
        if (DIR* d = ::opendir(Folder().c_str())) {
            while (dirent* e = ::readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                    names.push_back(e->d_name);
            ::closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // The image a backup holds; empty when it is no whole data file.
    static std::vector<uint8_t> ImageIn(const std::string& path)
    {
        const std::vector<uint8_t> bytes = ReadBytes(path);
        if (bytes.size() != size_t(DataFileSize) || !HasDataFileSignature(bytes.data(), bytes.size()))
            return {};
        return std::vector<uint8_t>(bytes.begin() + FileHeaderSize, bytes.end());
    }

    TempFolder m_home;
    std::string m_oldHome;
};

// A clock set back (a wrong clock, a time-zone change) gives the new backup an older
// name than those already there: it stays all the same, and the oldest of the others
// go.
TEST_F(BackupsTest, TheNewBackupStaysWhateverItsNameSays)
{
    struct Case {
        const char* name;
        Names before;
        int keep;
        Names othersAfter;
    } cases[] = {
        {"clock set back",
         {"2099-01-01_00-00-00.000.pgm", "2099-01-01_00-00-00.001.pgm", "2099-01-01_00-00-00.002.pgm"},
         3,
         {"2099-01-01_00-00-00.001.pgm", "2099-01-01_00-00-00.002.pgm"}},
        {"clock going forward",
         {"2000-01-01_00-00-00.000.pgm", "2000-01-01_00-00-00.001.pgm", "2000-01-01_00-00-00.002.pgm"},
         3,
         {"2000-01-01_00-00-00.001.pgm", "2000-01-01_00-00-00.002.pgm"}},
        {"both sides, keep 2",
         {"2000-01-01_00-00-00.000.pgm", "2099-01-01_00-00-00.000.pgm"},
         2,
         {"2099-01-01_00-00-00.000.pgm"}},
        {"keep 1", {"2099-01-01_00-00-00.000.pgm", "2099-01-01_00-00-00.001.pgm"}, 1, {}},
        {"room left", {"2099-01-01_00-00-00.000.pgm"}, 3, {"2099-01-01_00-00-00.000.pgm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeFolder();
        for (const std::string& name : c.before)
            WriteBytes(InFolder(name), {1});
        std::string path, error;
        ASSERT_TRUE(SaveBackupAt(Moment, Image(0x42).data(), "calibration", path, error, c.keep)) << error;
        EXPECT_EQ(ImageIn(path), Image(0x42)) << path;
        Names others = Entries();
        others.erase(std::remove(others.begin(), others.end(), NameOf(path)), others.end());
        EXPECT_EQ(others, c.othersAfter);
        EXPECT_EQ(Entries().size(), c.othersAfter.size() + 1) << "the new one is still there";
        for (const std::string& name : Entries())
            ::unlink(InFolder(name).c_str());
    }
}

// Only regular files named like the folder's own backups are counted and removed:
// whatever else a user keeps there stays, however old its name looks.
TEST_F(BackupsTest, PruningRemovesOnlyTheFoldersOwnBackups)
{
    MakeFolder();
    const Names foreign = {
        "2000-01-01_00-00-00.000",
        "2000-01-01_00-00-00.000.PGM",
        "2000-01-01_00-00-00.000.pgm.txt",
        "2000-01-01_00-00-00.000.pgm~",
        "2000-01-01_00-00-00.000.pgmx",
        "2000-01-01_00-00-00.000.pgm.orig",
        "notes.pgm",
        "1999-12-31 23-59-59.999.pgm",
    };
    for (const std::string& name : foreign)
        WriteText(InFolder(name), "mine");
    // A folder and a link under backup names are not backups either.
    ASSERT_EQ(::mkdir(InFolder("2000-01-01_00-00-00.001.pgm").c_str(), 0755), 0);
    WriteText(m_home.File("elsewhere.pgm"), "elsewhere");
    ASSERT_EQ(
        ::symlink(m_home.File("elsewhere.pgm").c_str(), InFolder("2000-01-01_00-00-00.002.pgm").c_str()), 0);
    WriteBytes(InFolder("2000-01-01_00-00-00.003.pgm"), {1});
    WriteBytes(InFolder("2000-01-01_00-00-00.004.pgm"), {1});

    std::string path, error;
    ASSERT_TRUE(SaveBackupAt(Moment, Image(0x17).data(), "", path, error, 1)) << error;
    Names expected = foreign;
    expected.insert(expected.end(),
                    {"2000-01-01_00-00-00.001.pgm", "2000-01-01_00-00-00.002.pgm", NameOf(path)});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(), expected) << "the two real old backups went, nothing else";
    for (const std::string& name : foreign)
        EXPECT_EQ(ReadText(InFolder(name)), "mine") << name;
    EXPECT_EQ(ReadText(m_home.File("elsewhere.pgm")), "elsewhere");
    EXPECT_EQ(ListBackups(), Names{path});
}

// Whatever already has the name (a dangling link planted there, a link to a file
// elsewhere, another process's backup of the same millisecond, a folder) is neither
// followed nor replaced: the backup takes the next free name, which sorts after it.
TEST_F(BackupsTest, ATakenNameIsNeitherFollowedNorReplaced)
{
    std::string first, error;
    ASSERT_TRUE(SaveBackupAt(Moment, Image(0x01).data(), "COM3", first, error)) << error;
    ASSERT_EQ(::unlink(first.c_str()), 0);
    const std::string victim = m_home.File("victim.pgm");

    struct Case {
        const char* name;
        void (*plant)(const std::string& at, const std::string& victim);
        bool victimExists;
    } cases[] = {
        {"dangling link",
         [](const std::string& at, const std::string& v) { ASSERT_EQ(::symlink(v.c_str(), at.c_str()), 0); },
         false},
        {"link to a file elsewhere",
         [](const std::string& at, const std::string& v) {
             WriteText(v, "victim");
             ASSERT_EQ(::symlink(v.c_str(), at.c_str()), 0);
         },
         true},
        {"another backup", [](const std::string& at, const std::string&) { WriteText(at, "other"); }, false},
        {"folder", [](const std::string& at, const std::string&) { ASSERT_EQ(::mkdir(at.c_str(), 0755), 0); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.plant(first, victim);
        struct stat planted {};
        ASSERT_EQ(::lstat(first.c_str(), &planted), 0);
        std::string path;
        ASSERT_TRUE(SaveBackupAt(Moment, Image(0x5A).data(), "COM3", path, error)) << error;
        EXPECT_NE(path, first);
        EXPECT_EQ(path.substr(0, path.rfind('/')), Folder());
        EXPECT_GT(NameOf(path), NameOf(first)) << "name order stays age order";
        struct stat made {};
        ASSERT_EQ(::lstat(path.c_str(), &made), 0);
        EXPECT_TRUE(S_ISREG(made.st_mode));
        EXPECT_EQ(ImageIn(path), Image(0x5A));
        struct stat after {};
        ASSERT_EQ(::lstat(first.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode & S_IFMT, planted.st_mode & S_IFMT) << "what was there stays";
        EXPECT_EQ(after.st_ino, planted.st_ino);
        if (c.victimExists) {
            EXPECT_EQ(ReadText(victim), "victim");
        } else {
            EXPECT_NE(::access(victim.c_str(), F_OK), 0) << "nothing written outside the folder";
        }
        ::unlink(path.c_str());
        ::unlink(victim.c_str());
        if (S_ISDIR(planted.st_mode))
            ::rmdir(first.c_str());
        else
            ::unlink(first.c_str());
    }

    // Saves in one millisecond: each keeps its own name and bytes.
    Names paths;
    for (uint8_t fill = 1; fill <= 4; ++fill) {
        std::string path;
        ASSERT_TRUE(SaveBackupAt(Moment, Image(fill).data(), "COM3", path, error)) << error;
        paths.push_back(path);
    }
    for (uint8_t fill = 1; fill <= 4; ++fill)
        EXPECT_EQ(ImageIn(paths[fill - 1u]), Image(fill)) << paths[fill - 1u];
    EXPECT_TRUE(std::is_sorted(paths.begin(), paths.end()));
    EXPECT_EQ(std::adjacent_find(paths.begin(), paths.end()), paths.end());
    EXPECT_EQ(Entries().size(), 4u) << "no temporary file left";
}

// Two processes saving in the same millisecond (two tools, or the program and the
// tool) never take one name: every backup of both stays whole and its own.
TEST_F(BackupsTest, TwoProcessesSavingAtOnceKeepEveryBackup)
{
    constexpr int PerProcess = 25;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            bool ok = true;
            for (int i = 0; i < PerProcess; ++i) {
                std::string path, error;
                ok = SaveBackupAt(Moment, Image(uint8_t(c * PerProcess + i)).data(), "COM3", path, error,
                                  1000) &&
                     ok;
            }
            ::_exit(ok ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const Names names = Entries();
    ASSERT_EQ(names.size(), size_t(2 * PerProcess)) << "no backup lost, no temporary file left";
    std::vector<int> fills;
    for (const std::string& name : names) {
        const std::vector<uint8_t> image = ImageIn(InFolder(name));
        ASSERT_EQ(image.size(), size_t(ImageSize)) << name;
        EXPECT_EQ(image, Image(image[0])) << name << " holds one save's bytes";
        fills.push_back(image[0]);
    }
    std::sort(fills.begin(), fills.end());
    for (int i = 0; i < 2 * PerProcess; ++i)
        EXPECT_EQ(fills[size_t(i)], i);
}

// Anything but a folder where the folder should be: "Not a directory", naming it.
TEST_F(BackupsTest, AFileWhereTheFolderShouldBeIsNotADirectory)
{
    struct Case {
        const char* name;
        std::string at;
        bool link;
    } cases[] = {
        {"qx741 is a file", m_home.File("qx741"), false},
        {"backups is a file", m_home.File("qx741/backups"), false},
        {"backups is a dangling link", m_home.File("qx741/backups"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::mkdir(m_home.File("qx741").c_str(), 0755);
        if (c.at == m_home.File("qx741")) ::rmdir(c.at.c_str());
        if (c.link)
            ASSERT_EQ(::symlink(m_home.File("nowhere").c_str(), c.at.c_str()), 0);
        else
            WriteText(c.at, "a file");
        std::string path, error;
        EXPECT_FALSE(SaveBackupAt(Moment, Image(0x33).data(), "", path, error));
        EXPECT_EQ(error, c.at + ": Not a directory");
        if (!c.link) {
            EXPECT_EQ(ReadText(c.at), "a file");
        }
        EXPECT_NE(::access(m_home.File("nowhere").c_str(), F_OK), 0);
        ::unlink(c.at.c_str());
    }
}

// Saving a document, a setting file or a list into the folder, or tracing into it,
// is refused, however the path reaches it; the backups there stay as they were.
TEST_F(BackupsTest, NothingButTheBackupWriterWritesIntoTheFolder)
{
    std::string backup, error;
    ASSERT_TRUE(SaveBackupAt(Moment, Image(0x61).data(), "", backup, error)) << error;
    ASSERT_EQ(::mkdir(InFolder("sub").c_str(), 0755), 0);
    ASSERT_EQ(::symlink(Folder().c_str(), m_home.File("shortcut").c_str()), 0);
    ASSERT_EQ(::symlink(backup.c_str(), m_home.File("link.pgm").c_str()), 0);
    const std::string paths[] = {
        backup,                            // the backup itself
        InFolder("mine.pgm"),              // a new file beside it
        InFolder("sub/mine.pgm"),          // below it
        m_home.File("shortcut/mine.pgm"),  // through a link to the folder
        m_home.File("link.pgm"),           // a link to a backup
        m_home.File("qx741/backups/../backups/x.pgm"),
    };
    const Names before = Entries();
    uint8_t header[FileHeaderSize] = {};
    WriteStandardHeader(header);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(WriteDataFile(path, header, Image(0x00).data(), error));
        EXPECT_EQ(error.rfind(path + ": this is the backup folder", 0), 0u) << error;
        const uint8_t text[] = "list";
        EXPECT_FALSE(WriteFileAtomic(path, text, sizeof text, error));
        FrameTrace trace;
        EXPECT_FALSE(trace.Open(path, error));
        EXPECT_EQ(error.rfind(path + ": this is the backup folder", 0), 0u) << error;
    }
    EXPECT_EQ(Entries(), before);
    EXPECT_EQ(ImageIn(backup), Image(0x61));
    EXPECT_EQ(::rmdir(InFolder("sub").c_str()), 0) << "nothing below it either";
    // Beside the folder is anyone's.
    EXPECT_TRUE(WriteDataFile(m_home.File("qx741/mine.pgm"), header, Image(0x00).data(), error)) << error;
}

}  // namespace
