// Where the program keeps its settings: a portable copy beside its files, an
// installed one in the user's config folder (made from the shipped setting.ini on
// first start), --folder above both; language files from the user's folder first.
#include "config/Locations.h"
#include "config/Lang.h"
#include "config/Profile.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

using namespace varo;

namespace {

// An installed tree: <root>/usr/bin and <root>/usr/share/qx741 with the shipped files.
struct InstalledTree {
    TempFolder root;
    std::string bin = root.File("usr/bin");
    std::string shipped = root.File("usr/share/qx741");
    std::string home = root.File("home/user");
    InstalledTree()
    {
        for (const std::string& d :
             {root.File("usr"), bin, root.File("usr/share"), shipped, root.File("home"), home})
            ::mkdir(d.c_str(), 0755);
        WriteText(shipped + "/setting.ini", "[setup]\ncom=4\nlanguage=english\n");
        WriteText(shipped + "/english.lang", "[Face]\ndisp=English\n");
        WriteText(shipped + "/chinese.lang", "[Face]\ndisp=Chinese\n");
    }
};

}  // namespace

TEST(Locations, WhichFolderHoldsTheSettings)
{
    InstalledTree t;
    TempFolder portable;
    WriteText(portable.File("setting.ini"), "[setup]\n");
    const std::string xdg = t.root.File("xdg");
    struct {
        const char* name;
        std::string exe, option;
        Environment env;
        std::string settings, shipped;
        bool installed;
    } cases[] = {
        {"portable copy", portable.Path(), "", {"", t.home}, portable.Path(), portable.Path(), false},
        {"portable, trailing slash",
         portable.Path() + "/",
         "",
         {"", t.home},
         portable.Path(),
         portable.Path(),
         false},
        {"installed, HOME",
         t.bin,
         "",
         {"", t.home},
         t.home + "/.config/qx741",
         t.bin + "/../share/qx741",
         true},
        {"installed, XDG_CONFIG_HOME",
         t.bin,
         "",
         {xdg + "/", t.home},
         xdg + "/qx741",
         t.bin + "/../share/qx741",
         true},
        {"installed, relative XDG_CONFIG_HOME is ignored",
         t.bin,
         "",
         {"rel/cfg", t.home},
         t.home + "/.config/qx741",
         t.bin + "/../share/qx741",
         true},
        {"installed, no home at all", t.bin, "", {"", ""}, "", t.bin + "/../share/qx741", true},
        {"--folder overrides an installed program",
         t.bin,
         portable.Path(),
         {xdg, t.home},
         portable.Path(),
         portable.Path(),
         false},
        {"--folder overrides a portable copy",
         portable.Path(),
         t.shipped,
         {"", t.home},
         t.shipped,
         t.shipped,
         false},
        {"neither: the executable's folder (start-up then says so)",
         t.home,
         "",
         {"", t.home},
         t.home,
         t.home,
         false},
    };
    for (const auto& c : cases) {
        const ProgramLocations where = LocateProgramFiles(c.exe, c.option, c.env, "../share/qx741");
        EXPECT_EQ(where.settingsFolder, c.settings) << c.name;
        EXPECT_EQ(where.shippedFolder, c.shipped) << c.name;
        EXPECT_EQ(where.installed, c.installed) << c.name;
    }
}

TEST(Locations, FirstStartCopiesTheShippedSettingsAndNeverWritesTheShippedFolder)
{
    InstalledTree t;
    const std::string shippedBefore = ReadText(t.shipped + "/setting.ini");
    ::chmod(t.shipped.c_str(), 0555);  // as under /usr/share (root still could write)
    const ProgramLocations where = LocateProgramFiles(t.bin, "", {"", t.home}, "../share/qx741");
    std::string error;
    ASSERT_TRUE(PrepareSettingsFolder(where, error)) << error;
    const std::string user = t.home + "/.config/qx741";
    EXPECT_EQ(ReadText(user + "/setting.ini"), shippedBefore);
    struct stat st {};
    ASSERT_EQ(::stat(user.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // The program's writes go to the user's copy; a later start keeps it.
    UseProgramLocations(where);
    EXPECT_EQ(g_settingsPath, user + "/setting.ini");
    ASSERT_TRUE(ProfileWriteString("setup", "com", "7", g_settingsPath));
    ASSERT_TRUE(PrepareSettingsFolder(where, error)) << error;
    EXPECT_EQ(ProfileGetInt("setup", "com", 1, g_settingsPath), 7);
    EXPECT_EQ(ReadText(t.shipped + "/setting.ini"), shippedBefore);
    ::chmod(t.shipped.c_str(), 0755);
}

TEST(Locations, SetupFailuresSayWhyAndLeaveNothing)
{
    InstalledTree t;
    std::string error;
    // No home folder known.
    EXPECT_FALSE(PrepareSettingsFolder(LocateProgramFiles(t.bin, "", {"", ""}, "../share/qx741"), error));
    EXPECT_NE(error.find("HOME"), std::string::npos) << error;
    // The config folder's place is taken by a file.
    WriteText(t.home + "/.config", "not a folder");
    error.clear();
    EXPECT_FALSE(PrepareSettingsFolder(LocateProgramFiles(t.bin, "", {"", t.home}, "../share/qx741"), error));
    EXPECT_NE(error.find(t.home + "/.config"), std::string::npos) << error;
    EXPECT_EQ(ReadText(t.home + "/.config"), "not a folder");
    // A portable copy needs nothing prepared.
    EXPECT_TRUE(PrepareSettingsFolder(LocateProgramFiles(t.shipped, "", {"", t.home}), error));
}

TEST(Locations, LanguageFilesComeFromTheUsersFolderFirst)
{
    InstalledTree t;
    const ProgramLocations where = LocateProgramFiles(t.bin, "", {"", t.home}, "../share/qx741");
    std::string error;
    ASSERT_TRUE(PrepareSettingsFolder(where, error)) << error;
    UseProgramLocations(where);
    const std::string user = where.settingsFolder;
    // Only shipped files: they are found there.
    EXPECT_EQ(ChooseLanguagePath("C"), where.shippedFolder + "/english.lang");
    EXPECT_EQ(ListAllLanguageFiles().size(), 2u);
    // A file of the user's own shadows the shipped one of the same title; a new one joins.
    WriteText(user + "/english.lang", "[Face]\ndisp=My English\n");
    WriteText(user + "/french.lang", "[Face]\ndisp=Francais\n");
    EXPECT_EQ(ChooseLanguagePath("C"), user + "/english.lang");
    EXPECT_EQ(FindLanguageFile("chinese"), where.shippedFolder + "/chinese.lang");
    std::vector<std::string> shown;
    for (const LanguageFile& f : ListAllLanguageFiles())
        shown.push_back(f.display);
    std::sort(shown.begin(), shown.begin() + 2);  // the user's folder in directory order
    EXPECT_EQ(shown, (std::vector<std::string>{"Francais", "My English", "Chinese"}));
}
