// INI reading and writing rules.
#include "config/Profile.h"
#include "config/AtomicFile.h"

#include "support/TestFiles.h"

#include <cstdlib>
#include <fstream>
#include <future>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace varo;

namespace {

// Runs fn as an ordinary user: root ignores file and folder permissions, so
// then fn runs in a child process that has dropped to "nobody". Returns fn's
// result, or -1 when the child did not end normally.
template <typename Fn>
int AsUnprivileged(Fn fn)
{
    // Without root, fn runs in this process. In the child, changes fn makes to captured variables
    // are lost to the parent, so a test may rely on the returned number alone.
    if (::geteuid() != 0) return fn();
    pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // The group is dropped first, because after setuid the process would no longer have the
        // right to change it. 99 lies outside the results the tests here return. _exit skips the
        // exit handlers and the stdio buffers inherited from the parent.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
        ::_exit(fn());
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    // An exit status carries eight bits, so fn has to return a value from 0 to 255.
    return WEXITSTATUS(status);
}

// One read: the file's text, the arguments of ProfileGetString, and what must come back both as
// return value and as text.
struct ReadCase {
    const char* name;
    // A std::string and not a C string, since one case has a zero byte inside the file.
    std::string file;
    const char* section;
    const char* key;
    const char* def;
    // Counts a terminating byte, as a C buffer would: size 4 lets three bytes of "abcdef" through,
    // and sizes 0 and 1 leave nothing.
    size_t size;
    // The length in bytes of the text handed out after the cut, also when that text is the
    // default: "defdef" with size 3 gives 2.
    int expectedReturn;
    std::string expected;
};

TEST(ProfileRead, Rules)
{
    // Large enough to show that neither a fixed line buffer nor a long value disturbs the lines
    // that follow it.
    const std::string big(3 * 1024 * 1024, 'x');
    // Sections of the same name act as one, and the later line wins across their parts. A cut
    // counts bytes and may split a character: size 5 keeps the three bytes of the first Chinese
    // character and one byte of the second.
    const ReadCase cases[] = {
        {"plain", "[setup]\ncom=3\n", "setup", "com", "d", 100, 1, "3"},
        {"section case", "[SetUp]\ncom=3\n", "setup", "com", "d", 100, 1, "3"},
        {"key case", "[setup]\nCOM=3\n", "SETUP", "cOm", "d", 100, 1, "3"},
        {"spaces trimmed", "  [ setup ]  \n  com  =  3 4  \n", "setup", "com", "d", 100, 3, "3 4"},
        {"cut at size-1", "[s]\nk=abcdef\n", "s", "k", "d", 4, 3, "abc"},
        {"size 1 gives empty", "[s]\nk=abcdef\n", "s", "k", "d", 1, 0, ""},
        {"size 0 gives empty", "[s]\nk=abcdef\n", "s", "k", "d", 0, 0, ""},
        {"default cut too", "[s]\n", "s", "k", "defdef", 3, 2, "de"},
        {"missing key", "[s]\nother=1\n", "s", "k", "dflt", 100, 4, "dflt"},
        {"missing section", "[t]\nk=1\n", "s", "k", "dflt", 100, 4, "dflt"},
        {"null default", "[t]\nk=1\n", "s", "k", nullptr, 100, 0, ""},
        {"empty value returns 0", "[s]\nk=\n", "s", "k", "dflt", 100, 0, ""},
        {"BOM skipped", "\xEF\xBB\xBF[s]\nk=v\n", "s", "k", "d", 100, 1, "v"},
        {"CRLF", "[s]\r\nk=v\r\nj=w\r\n", "s", "j", "d", 100, 1, "w"},
        {"no final newline", "[s]\nk=last", "s", "k", "d", 100, 4, "last"},
        {"duplicate key: the later line wins", "[s]\nk=1\nk=2\n", "s", "k", "d", 100, 1, "2"},
        {"section given twice: the later line wins", "[s]\nk=1\n[t]\n[S]\nk=2\nj=3\n", "s", "k", "d", 100, 1,
         "2"},
        {"key only in the section's second part read", "[s]\nk=1\n[t]\nx=0\n[S]\nj=3\n", "s", "j", "d", 100,
         1, "3"},
        {"key only in the section's first part read", "[s]\nk=1\n[t]\n[S]\nj=3\n", "s", "k", "d", 100, 1,
         "1"},
        {"other section between parts keeps its own", "[s]\nk=1\n[t]\nk=5\n[S]\nj=3\n", "t", "k", "d", 100, 1,
         "5"},
        {"comment line", "[s]\n;k=1\nk=2\n", "s", "k", "d", 100, 1, "2"},
        {"key before any section", "k=1\n[s]\n", "s", "k", "d", 100, 1, "d"},
        {"equals in value", "[s]\nk=a=b\n", "s", "k", "d", 100, 3, "a=b"},
        {"UTF-8 passes through", "[s]\nk=中文\n", "s", "k", "d", 100, 6, "中文"},
        {"UTF-8 cut on bytes", "[s]\nk=中文\n", "s", "k", "d", 5, 4, "中\xE6"},
        {"huge line", "[s]\nk=" + big + "\nj=after\n", "s", "j", "d", 100, 5, "after"},
        {"huge value cut", "[s]\nk=" + big + "\n", "s", "k", "d", 11, 10, "xxxxxxxxxx"},
        {"binary bytes", std::string("[s]\nk=a\0b\n\x01\xff\xfe=\n", 16), "s", "k", "d", 100, 3,
         std::string("a\0b", 3)},
        {"section without bracket end", "[s\nk=1\n", "s", "k", "d", 100, 1, "d"},
    };
    TempFolder tmp;
    const std::string path = tmp.File("t.ini");
    for (const ReadCase& c : cases) {
        WriteText(path, c.file);
        // Filled beforehand so that a call which leaves the output untouched fails the cases that
        // expect an empty text.
        std::string out = "junk";
        int n = ProfileGetString(c.section, c.key, c.def, out, c.size, path);
        EXPECT_EQ(n, c.expectedReturn) << c.name;
        EXPECT_EQ(out, c.expected) << c.name;
        // The short form is compared from size 1 up. A null default is passed as an empty text,
        // which is also what ProfileGetString makes of it.
        if (c.size > 0) {
            EXPECT_EQ(ProfileString(c.section, c.key, c.def ? c.def : "", c.size, path), c.expected)
                << c.name;
        }
    }
}

TEST(ProfileRead, MissingFileCountsAsMissingKey)
{
    TempFolder tmp;
    std::string out;
    // 4 is the length of "dflt": a missing file is not reported as an error by the return value.
    EXPECT_EQ(ProfileGetString("s", "k", "dflt", out, 100, tmp.File("none.ini")), 4);
    EXPECT_EQ(out, "dflt");
    EXPECT_EQ(ProfileGetInt("s", "k", 7, tmp.File("none.ini")), 7);
    EXPECT_FALSE(ProfileFileExists(tmp.File("none.ini")));
    EXPECT_FALSE(ProfileFileExists(tmp.Path()));  // a folder is not a file
}

TEST(ProfileRead, LeadingInteger)
{
    // Text that does not start with a number gives 0, not the default 42. Values beyond the range
    // stop at the limits of int; the lowest one is written as a subtraction because 2147483648
    // itself does not fit an int.
    struct {
        const char* value;
        int expected;
    } cases[] = {
        {"12", 12},
        {"00", 0},
        {"0", 0},
        {"2", 2},
        {"-5", -5},
        {"+7", 7},
        {"12abc", 12},
        {"abc", 0},
        {"-", 0},
        {"3 4", 3},
        {"1.9", 1},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
    };
    TempFolder tmp;
    const std::string path = tmp.File("t.ini");
    for (const auto& c : cases) {
        WriteText(path, std::string("[setup]\nsearchcom=") + c.value + "\n");
        EXPECT_EQ(ProfileGetInt("setup", "searchcom", 42, path), c.expected) << c.value;
    }
    WriteText(path, "[setup]\nsearchcom=\n");
    // This differs from ProfileGetString, which hands out an empty value as it is and does not use
    // the default.
    EXPECT_EQ(ProfileGetInt("setup", "searchcom", 42, path), 42) << "empty reads as missing";
    EXPECT_EQ(ProfileGetInt("setup", "other", 42, path), 42);
}

TEST(ProfileRead, NumberedListEndsAtGap)
{
    TempFolder tmp;
    const std::string path = tmp.File("t.ini");
    // There is no data4, so data5 is not reached, while DATA2 counts because key case does not
    // matter.
    WriteText(path, "[ModelInfo]\ndata0=a\ndata1=b\nDATA2=c\ndata3=d\ndata5=f\n");
    EXPECT_EQ(ProfileGetList("modelinfo", "data", 16, 60, path),
              (std::vector<std::string>{"a", "b", "c", "d"}));
    // The third argument caps the number of entries; the -1 below sets no such cap, and there the
    // empty entry 1 ends the list.
    EXPECT_EQ(ProfileGetList("modelinfo", "data", 2, 60, path), (std::vector<std::string>{"a", "b"}));
    WriteText(path, "[L]\n0=x\n1=\n2=z\n");
    EXPECT_EQ(ProfileGetList("L", "", -1, 60, path), (std::vector<std::string>{"x"}));
}

// The very next read sees a change on disk, even one that keeps the size and
// is written in place within the same clock tick.
// Within a turn the file read first is used without a look at the disk; a change
// of any kind is seen once the next turn begins.
TEST(ProfileCache, SeesAChangeAtTheNextTurn)
{
    TempFolder tmp;
    const std::string path = tmp.File("t.ini");
    WriteText(path, "[s]\nk=1\n");
    // This first read loads the file, so the lambda below starts from a remembered "1".
    EXPECT_EQ(ProfileString("s", "k", "", 10, path), "1");
    // Sees value now, and only the old one before the turn began.
    const auto seenAtNextTurn = [&](const std::string& old, const std::string& value) {
        // The count is taken before the two reads and compared after them, so a look at the disk
        // that happens to return the old value is caught as well.
        const uint64_t checks = ProfileDiskChecks();
        EXPECT_EQ(ProfileString("s", "k", "gone", 10, path), old);
        // Once the file is known to be missing the integer read gives its default, -1. For "X" and
        // "A" atoi gives 0, which matches the rule for text without a leading number.
        EXPECT_EQ(ProfileGetInt("s", "k", -1, path), old == "gone" ? -1 : std::atoi(old.c_str()));
        EXPECT_EQ(ProfileDiskChecks(), checks) << "a read within the turn looked at the disk";
        // Begins the next turn; from here on the remembered content may no longer be used
        // unchecked.
        NoticeFileChanges();
        EXPECT_EQ(ProfileString("s", "k", "gone", 10, path), value);
    };
    std::string last = "1";
    // Single digits keep the file at the same length in each round.
    for (int i = 2; i <= 9; ++i) {
        // Rewritten in place: same inode, same size.
        int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        std::string text = "[s]\nk=" + std::to_string(i) + "\n";
        // Written with plain system calls because the program's own writers are noticed within the
        // turn, which would defeat the check on the old value.
        ASSERT_EQ(::pwrite(fd, text.data(), text.size(), 0), ssize_t(text.size()));
        ::close(fd);
        seenAtNextTurn(last, std::to_string(i));
        last = std::to_string(i);
    }
    // Replaced by another file of the same size.
    {
        // The inner block closes the stream, so the text is on file before the rename puts it in
        // place.
        std::ofstream other(tmp.File("other.ini"), std::ios::binary);
        other << "[s]\nk=X\n";
    }
    ASSERT_EQ(::rename(tmp.File("other.ini").c_str(), path.c_str()), 0);
    seenAtNextTurn(last, "X");
    // An old file rewritten in place with its old mtime put back.
    WriteText(path, "[s]\nk=A\n");
    // The same two times are set before and after the change, so the modification time cannot give
    // it away.
    const timespec old[2] = {{946684800, 0}, {946684800, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
    // Makes the next read take in "A" together with the old time; the rewrite below is then
    // measured against that state.
    NoticeFileChanges();
    EXPECT_EQ(ProfileString("s", "k", "", 10, path), "A");
    {
        int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        // Offset 6 is the value itself, since "[s]\nk=" takes six bytes.
        ASSERT_EQ(::pwrite(fd, "B", 1, 6), 1);
        ::close(fd);
        // Has to follow the write, which would set a new modification time. Size and inode are
        // unchanged too; utimensat itself still updates the status change time.
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
    }
    seenAtNextTurn("A", "B");
    ::unlink(path.c_str());
    seenAtNextTurn("B", "gone");
    // Created again: a missing file is looked for again at the next turn, not at
    // every read.
    {
        // A plain stream and not the atomic writer, so the file counts as missing until the turn
        // ends.
        std::ofstream again(path, std::ios::binary);
        again << "[s]\nk=7\n";
    }
    seenAtNextTurn("gone", "7");
}

// A thread's first read of a turn checks the file, whichever thread began it.
TEST(ProfileCache, AnotherThreadChecksAtItsFirstReadOfTheTurn)
{
    TempFolder tmp;
    const std::string path = tmp.File("t.ini");
    WriteText(path, "[s]\nk=1\n");
    // The two promises fix the order: the thread reads, this thread changes the file and begins a
    // turn, and then the thread reads again.
    std::promise<void> firstRead, turnBegun;
    std::string seen[2];
    std::thread t([&] {
        seen[0] = ProfileString("s", "k", "", 10, path);
        firstRead.set_value();
        turnBegun.get_future().wait();
        seen[1] = ProfileString("s", "k", "", 10, path);
    });
    firstRead.get_future().wait();
    {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f << "[s]\nk=22\n";
    }
    // Must come before turnBegun is set, or the thread could read while the old turn still holds
    // and return "1".
    NoticeFileChanges();
    turnBegun.set_value();
    // The join also makes the thread's writes to seen visible here, so the array needs no lock.
    t.join();
    EXPECT_EQ(seen[0], "1");
    EXPECT_EQ(seen[1], "22");
}

TEST(ProfileCache, EachThreadSeesWrites)
{
    TempFolder tmp;
    const std::string path = tmp.File("t.ini");
    WriteText(path, "[s]\nk=1\n");
    std::string seenBefore, seenAfter;
    std::thread t([&] {
        seenBefore = ProfileString("s", "k", "", 10, path);
        // A failed ASSERT leaves just this lambda; seenAfter would then stay empty and fail the
        // check below.
        ASSERT_TRUE(ProfileWriteString("s", "k", "22", path));
        // No new turn is begun, so the thread's own write must drop what it had remembered.
        seenAfter = ProfileString("s", "k", "", 10, path);
    });
    t.join();
    EXPECT_EQ(seenBefore, "1");
    EXPECT_EQ(seenAfter, "22");
    EXPECT_EQ(ProfileString("s", "k", "", 10, path), "22");
}

// One write: the file before, the section, key and value, and the exact bytes expected after.
struct WriteCase {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

TEST(ProfileWrite, KeepsEveryOtherLine)
{
    // A replaced line keeps its key's spelling and its line ending, but spaces after the old value
    // are lost. In the binary case the length 15 stops before the last newline, so replacing the
    // final line must not add one, whereas a new key at the end does get one.
    const WriteCase cases[] = {
        {"replace keeps comments, order, blank lines",
         "; settings\n\n[setup]\n; the port\ncom=1\n\nsearchcom=1\n[other]\nx=y\n", "setup", "com", "3",
         "; settings\n\n[setup]\n; the port\ncom=3\n\nsearchcom=1\n[other]\nx=y\n"},
        {"replace keeps key spelling and spacing", "[Setup]\n  Com = 1  \n", "setup", "COM", "5",
         "[Setup]\n  Com = 5\n"},
        {"CRLF kept", "[setup]\r\ncom=1\r\nlanguage=english\r\n", "setup", "language", "chinese",
         "[setup]\r\ncom=1\r\nlanguage=chinese\r\n"},
        {"new key after last entry, before blank lines", "[a]\nx=1\n\n[b]\ny=2\n", "a", "z", "3",
         "[a]\nx=1\nz=3\n\n[b]\ny=2\n"},
        {"new key in CRLF file", "[a]\r\nx=1\r\n\r\n[b]\r\n", "a", "z", "3",
         "[a]\r\nx=1\r\nz=3\r\n\r\n[b]\r\n"},
        {"new key at end without final newline", "[a]\nx=1", "a", "z", "3", "[a]\nx=1\nz=3\n"},
        {"new key in empty section", "[a]\n[b]\n", "a", "z", "3", "[a]\nz=3\n[b]\n"},
        {"new section appended", "[a]\nx=1\n", "setup", "com", "2", "[a]\nx=1\n[setup]\ncom=2\n"},
        {"new section, no final newline", "[a]\nx=1", "setup", "com", "2", "[a]\nx=1\n[setup]\ncom=2\n"},
        {"new section in CRLF file", "[a]\r\nx=1\r\n", "s", "k", "v", "[a]\r\nx=1\r\n[s]\r\nk=v\r\n"},
        {"empty file", "", "s", "k", "v", "[s]\nk=v\n"},
        {"BOM kept", "\xEF\xBB\xBF[s]\nk=1\n", "s", "k", "2", "\xEF\xBB\xBF[s]\nk=2\n"},
        {"the line read of duplicate keys replaced", "[s]\nk=1\nk=2\n", "s", "k", "9", "[s]\nk=1\nk=9\n"},
        {"key in the section's second part replaced there", "[s]\na=1\n[t]\n[S]\nk=2\n", "s", "k", "9",
         "[s]\na=1\n[t]\n[S]\nk=9\n"},
        {"new key at the end of the section's first part", "[s]\na=1\n\n[t]\n[S]\nb=2\n", "s", "k", "9",
         "[s]\na=1\nk=9\n\n[t]\n[S]\nb=2\n"},
        {"empty value", "[s]\nk=1\n", "s", "k", "", "[s]\nk=\n"},
        {"binary bytes elsewhere kept", std::string("[s]\n\x01\xff\0junk\nk=1\n", 15), "s", "k", "2",
         std::string("[s]\n\x01\xff\0junk\nk=2\n", 15)},
    };
    TempFolder tmp;
    const std::string path = tmp.File("t.ini");
    for (const WriteCase& c : cases) {
        WriteText(path, c.before);
        std::string error;
        EXPECT_TRUE(ProfileWriteString(c.section, c.key, c.value, path, &error)) << c.name << error;
        // Compared byte for byte, so a changed line ending or a lost blank line fails.
        EXPECT_EQ(ReadText(path), c.after) << c.name;
        // Reading back ties the two sides together: with duplicate keys the writer has to change
        // the line the reader uses, or the old value would still come out.
        EXPECT_EQ(ProfileString(c.section, c.key, "missing", 100, path), c.value) << c.name;
    }
}

TEST(ProfileWrite, CreatesMissingFile)
{
    TempFolder tmp;
    const std::string path = tmp.File("new.ini");
    ASSERT_TRUE(ProfileWriteString("setup", "com", "4", path));
    EXPECT_EQ(ReadText(path), "[setup]\ncom=4\n");
}

TEST(ProfileWrite, RefusesLineBreaksAndKeepsFile)
{
    TempFolder tmp;
    const std::string path = tmp.File("t.ini");
    const std::string before = "[s]\nk=1\n";
    WriteText(path, before);
    std::string error;
    // The line break would turn the rest of the value into an entry of its own, "b=c".
    EXPECT_FALSE(ProfileWriteString("s", "k", "a\nb=c", path, &error));
    EXPECT_NE(error.find(path), std::string::npos);
    EXPECT_FALSE(ProfileWriteString("s", "", "v", path));
    // On reading, the name would end at the first "=", giving key "a" and a value starting with
    // "b".
    EXPECT_FALSE(ProfileWriteString("s", "a=b", "v", path));
    EXPECT_FALSE(ProfileWriteString("s]x", "k", "v", path));
    // Spaces around a line are trimmed on reading, so this key would look like a section header.
    EXPECT_FALSE(ProfileWriteString("s", " [x]", "v", path));
    // The line would be read as a comment and the value could not be found again.
    EXPECT_FALSE(ProfileWriteString("s", ";k", "v", path));
    EXPECT_EQ(ReadText(path), before);
}

TEST(ProfileWrite, ReadOnlyFileStaysAsItIs)
{
    TempFolder tmp;
    const std::string path = tmp.File("t.ini");
    WriteText(path, "[s]\nk=1\n");
    // The write bit is missing on the file alone. Replacing a file by rename needs rights on the
    // folder, not on the file, so the writer has to respect this mode by itself.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(tmp.Path().c_str(), 0777), 0);  // a rename would be allowed
    int result = AsUnprivileged([&] {
        std::string error;
        if (ProfileWriteString("s", "k", "2", path, &error)) return 1;
        // rfind with position 0 tests for a prefix: the message must begin with the path and a
        // colon.
        return error.rfind(path + ": ", 0) == 0 ? 0 : 2;
    });
    EXPECT_EQ(result, 0) << "1: written, 2: no reason given";
    EXPECT_EQ(ReadText(path), "[s]\nk=1\n");
}

TEST(ProfileWrite, KeepsPermissions)
{
    TempFolder tmp;
    const std::string path = tmp.File("t.ini");
    WriteText(path, "[s]\nk=1\n");
    // A file that replaces another starts with a mode of its own, so the old mode must be carried
    // over.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(ProfileWriteString("s", "k", "2", path));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A folder where no new file can be made: the old file stays, no temporary file
// is left.
TEST(ProfileWrite, FailureLeavesOldFile)
{
    TempFolder tmp;
    const std::string path = tmp.File("t.ini");
    const std::string before = "; keep me\r\n[s]\r\nk=1\r\n";
    WriteText(path, before);
    // Writable for everyone, so the folder is the one obstacle left for the unprivileged user.
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    // Loads the old value, so the later reads also show that a failed write does not leave the new
    // one remembered.
    EXPECT_EQ(ProfileString("s", "k", "", 10, path), "1");
    ASSERT_EQ(::chmod(tmp.Path().c_str(), 0555), 0);
    int result = AsUnprivileged([&] {
        std::string error;
        if (ProfileWriteString("s", "k", "2", path, &error)) return 1;
        // The 2 stands for the colon and space; a longer message means that a reason follows.
        if (error.rfind(path + ": ", 0) != 0 || error.size() <= path.size() + 2) return 2;
        if (ProfileString("s", "k", "", 10, path) != "1") return 3;
        return 0;
    });
    EXPECT_EQ(result, 0) << "1: write succeeded, 2: no reason, 3: value changed";
    ::chmod(tmp.Path().c_str(), 0700);
    // Read after the folder's mode is restored and in the parent, so it shows the file itself and
    // not what the child remembered.
    EXPECT_EQ(ReadText(path), before);
    EXPECT_EQ(ProfileString("s", "k", "", 10, path), "1");
    // No temporary file left behind.
    EXPECT_EQ(tmp.Entries(), std::vector<std::string>{"t.ini"});
}

// A full disk, as root sees it too: the write of the temporary file fails.
TEST(ProfileWrite, FullDiskLeavesOldFile)
{
    TempFolder tmp;
    const std::string path = tmp.File("t.ini");
    // The comment line brings the file to 209 bytes, well over the 64-byte limit set below, so
    // writing the new copy must fail partway.
    const std::string before = "[s]\nk=1\n" + std::string(200, ';') + "\n";
    WriteText(path, before);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Passing the size limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write returns an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Just the soft limit is lowered; the hard one stays, so the old value can be set again
    // without special rights.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    // The limit holds for the whole process, so the result is stored and checked after the limit
    // and the signal handler are back.
    bool ok = ProfileWriteString("s", "k", "2", path, &error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    EXPECT_EQ(ReadText(path), before);
    EXPECT_EQ(ProfileString("s", "k", "", 10, path), "1");
    // The temporary file had already been started when the write failed, so the writer has to
    // remove it.
    EXPECT_EQ(tmp.Entries(), std::vector<std::string>{"t.ini"}) << "temporary file left behind";
}

TEST(ProfileWrite, ThroughSymlinkReplacesTarget)
{
    TempFolder tmp;
    const std::string target = tmp.File("real.ini");
    const std::string link = tmp.File("link.ini");
    WriteText(target, "[s]\nk=1\n");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    // A rename onto the link's own path would put a regular file in the link's place and leave
    // real.ini unchanged, so the link must be resolved first.
    ASSERT_TRUE(ProfileWriteString("s", "k", "2", link));
    struct stat st {};
    // lstat looks at the link itself; stat would follow it and report the target.
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadText(target), "[s]\nk=2\n");
}

}  // namespace

// A file this thread replaces itself, by the profile writer or by any atomic
// write, is read anew at once; one found missing is looked for again after it was
// made.
TEST(ProfileCache, OwnWritesAreSeenWithinTheTurn)
{
    // This test never calls NoticeFileChanges, so each new value must show up through the write
    // alone.
    TempFolder tmp;
    const std::string path = tmp.File("t.ini");
    // Makes the thread remember the file as missing, which the creation below has to undo.
    EXPECT_EQ(ProfileString("s", "k", "missing", 10, path), "missing");
    const std::string one = "[s]\nk=1\n";
    std::string error;
    ASSERT_EQ(CreateFileAtomic(path, reinterpret_cast<const uint8_t*>(one.data()), one.size(), error),
              CreateResult::Created);
    EXPECT_EQ(ProfileString("s", "k", "missing", 10, path), "1");
    const std::string two = "[s]\nk=2\n";
    // Unlike the creation above, this replaces a file whose content is already remembered.
    ASSERT_TRUE(WriteFileAtomic(path, reinterpret_cast<const uint8_t*>(two.data()), two.size(), error));
    EXPECT_EQ(ProfileString("s", "k", "", 10, path), "2");
    ASSERT_TRUE(ProfileWriteString("s", "k", "3", path));
    EXPECT_EQ(ProfileString("s", "k", "", 10, path), "3");
}
