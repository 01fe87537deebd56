// The typed settings of setting.ini: what each value reads as, and stores that say why they failed.
#include "config/ProgramSettings.h"
#include "config/RecentFiles.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

using namespace varo;

namespace {

// Checks that an ini file reads back as typed settings, that stores land in that file, and that a
// store into a missing folder gives its reason. The reading cases come from a table: each row
// holds a file text and the values expected from a ProgramSettings built on it. The store tests
// write and read through one object, so its getters have to show values stored after it was
// constructed. Each test works in a TempFolder of its own, and the last one takes RecentFiles
// through similar read, replace and read-back steps.
struct ReadCase {
    const char* name;
    const char* file;  // nullptr: no setting.ini at all
    int com;
    bool searchCom, verify, companderShown, companderLocked, highLocked;
    const char* language;
    const char* trace;
};

// The fourth row writes its section and some keys in capitals, and they still have to be found. In
// the last row com=abc reads as 0, not as the default 1, and verify=yes reads as false; the
// defaults stand in for missing or empty values.
const ReadCase ReadCases[] = {
    {"no file: the defaults", nullptr, 1, true, true, true, false, false, "", ""},
    {"empty values: the defaults", "[setup]\ncom=\nsearchcom=\nverify=\ncompander=\nchannel=\n", 1, true,
     true, true, false, false, "", ""},
    {"everything set",
     "[setup]\ncom=7\nsearchcom=0\nverify=0\ncompander=0\nchannel=0\nlanguage=chinese\n"
     "trace=/tmp/t.log\n",
     7, false, false, false, true, true, "chinese", "/tmp/t.log"},
    // A value beginning with 0 switches off the search and locks, though only an
    // exact 0 hides the compander column; verify reads the value as a number.
    {"leading zeros", "[SETUP]\nCOM=012\nsearchcom=0x\nverify=00\ncompander=0x\nchannel=01\n", 12, false,
     false, true, true, true, "", ""},
    {"words", "[setup]\ncom=abc\nsearchcom=no\nverify=yes\ncompander=off\nchannel=locked\n", 0, true, false,
     true, false, false, "", ""},
};

TEST(ProgramSettings, ReadsEachValueAsItsType)
{
    for (const ReadCase& c : ReadCases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each row keeps one row's file from answering for the next. With a
        // null text nothing is written, and the path given to the constructor does not exist.
        TempFolder folder;
        if (c.file) folder.Write("setting.ini", std::string(c.file));
        const ProgramSettings s(folder.File("setting.ini"));
        EXPECT_EQ(s.Com(), c.com);
        EXPECT_EQ(s.SearchCom(), c.searchCom);
        EXPECT_EQ(s.Verify(), c.verify);
        EXPECT_EQ(s.CompanderShown(), c.companderShown);
        EXPECT_EQ(s.CompanderLocked(), c.companderLocked);
        EXPECT_EQ(s.HighChannelsLocked(), c.highLocked);
        EXPECT_EQ(s.Language(), c.language);
        EXPECT_EQ(s.Trace(), c.trace);
    }
}

TEST(ProgramSettings, StoresReadBackAndKeepTheRestOfTheFile)
{
    TempFolder folder;
    const std::string shipped = "; comment\n[setup]\ncom=1\nverify=1\n[ModelInfo]\ndata0=6013401700400048\n";
    folder.Write("setting.ini", shipped);
    const ProgramSettings s(folder.File("setting.ini"));
    ASSERT_TRUE(s.SetCom(9));
    ASSERT_TRUE(s.SetSearchCom(false));
    ASSERT_TRUE(s.SetVerify(false));
    ASSERT_TRUE(s.SetLanguage("chinese"));
    ASSERT_TRUE(s.SetPortDevice(3, "/dev/ttyACM0"));
    ASSERT_TRUE(s.SetBand(BandLabel::UhfHigh, "470"));
    ASSERT_TRUE(s.SetModelEntry(1, "4001700400048000"));
    ASSERT_TRUE(s.SetServiceCodeHash("$argon2id$x"));
    EXPECT_EQ(s.Com(), 9);
    EXPECT_FALSE(s.SearchCom());
    EXPECT_FALSE(s.Verify());
    EXPECT_EQ(s.Language(), "chinese");
    EXPECT_EQ(s.PortDevice(3), "/dev/ttyACM0");
    EXPECT_EQ(s.PortDevice(4), "");
    EXPECT_EQ(s.Band(BandLabel::UhfHigh), "470");
    // The size leaves room for a terminator, as with a C buffer: size 3 holds two characters, so
    // 470 reads as 47. The 17 passed to ModelEntry fits its 16 digits in the same way.
    EXPECT_EQ(s.Band(BandLabel::UhfHigh, 3), "47");
    EXPECT_EQ(s.Band(BandLabel::VhfLow), "");
    EXPECT_EQ(s.ModelEntry(0, 17), "6013401700400048");
    EXPECT_EQ(s.ModelEntry(1, 17), "4001700400048000");
    EXPECT_EQ(s.ServiceCodeHash(), "$argon2id$x");
    const std::string text = ReadText(folder.File("setting.ini"));
    // With position 0, rfind matches at the very start or not at all, so the comment and the
    // section line must still open the file after eight stores.
    EXPECT_EQ(text.rfind("; comment\n[setup]\n", 0), 0u) << text;
}

TEST(ProgramSettings, AFailedStoreNamesThePathAndChangesNothing)
{
    TempFolder folder;
    // The folder of the file is missing, which no user (root included) can write into.
    const std::string path = folder.File("gone/setting.ini");
    const ProgramSettings s(path);
    const SettingStored stores[] = {s.SetCom(3),
                                    s.SetSearchCom(true),
                                    s.SetVerify(true),
                                    s.SetLanguage("x"),
                                    s.SetPortDevice(2, "/dev/x"),
                                    s.SetBand(BandLabel::VhfLow, "136"),
                                    s.SetModelEntry(0, "00"),
                                    s.SetServiceCodeHash("h")};
    for (const SettingStored& stored : stores) {
        EXPECT_FALSE(stored);
        EXPECT_NE(stored.error.find(path), std::string::npos) << stored.error;
        // The path plus two characters, such as a colon and a space, is not enough: some text of
        // the reason has to follow.
        EXPECT_GT(stored.error.size(), path.size() + 2) << "the reason is missing: " << stored.error;
    }
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{});
    EXPECT_EQ(s.Com(), 1);
}

}  // namespace

// The recent-file list: what an earlier version wrote (Qt's escaped section, a quoted
// path) still reads; a new list replaces it, most recent first, at most four.
TEST(RecentFiles, ReadsTheEarlierFileAndKeepsFourNewestFirst)
{
    TempFolder folder;
    folder.Write("recent.ini", std::string("[Files]\nlastFolder=/home/a b\n\n[Recent%20File%20List]\n"
                                           "File1=\"/home/a b/x,y.pgm\"\nFile2=/tmp/z.pgm\n"));
    const RecentFiles recent(folder.Path());
    // The first path contains a space and a comma and has to come back whole, without its quotes.
    EXPECT_EQ(recent.Files(), (std::vector<std::string>{"/home/a b/x,y.pgm", "/tmp/z.pgm"}));
    EXPECT_EQ(recent.LastFolder(), "/home/a b");

    ASSERT_TRUE(recent.SetFiles({"/1.pgm", "/2.pgm", "/3.pgm"}));
    ASSERT_TRUE(recent.SetLastFolder("/data"));
    EXPECT_EQ(recent.Files(), (std::vector<std::string>{"/1.pgm", "/2.pgm", "/3.pgm"}));
    EXPECT_EQ(recent.LastFolder(), "/data");
    // Storing one path after three shows that the second and third entries do not linger.
    ASSERT_TRUE(recent.SetFiles({"/a.pgm"}));
    EXPECT_EQ(recent.Files(), (std::vector<std::string>{"/a.pgm"}));
}
