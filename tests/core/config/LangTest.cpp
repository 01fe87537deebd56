// Language lookups and the start-up choice of the language file.
#include "config/Lang.h"
#include "config/Profile.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <sys/stat.h>
#include <vector>

using namespace varo;

namespace {

// Each test gets its own temporary folder, since gtest builds a new fixture object per test. The
// lookups take no file argument: they work through the globals set here, so a test first writes
// the file and then asks. Nothing puts the globals back afterwards; the next SetUp overwrites
// them.
class LangTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The two extra slashes are deliberate input: ProgramFolderAndSettingsPath expects them to
        // be stripped.
        SetProgramFolder(m_tmp.Path() + "//");
        // This only names the file. Until WriteLang runs, a lookup meets a missing language file.
        g_languagePath = m_tmp.File("test.lang");
    }
    void WriteLang(const std::string& text) { WriteText(g_languagePath, text); }
    TempFolder m_tmp;
};

TEST_F(LangTest, ProgramFolderAndSettingsPath)
{
    EXPECT_EQ(g_programFolder, m_tmp.Path());
    // No test sets the settings path by hand; SetProgramFolder derives it, so both globals change
    // together.
    EXPECT_EQ(g_settingsPath, m_tmp.Path() + "/setting.ini");
}

TEST_F(LangTest, TextEscapes)
{
    // The doubled backslashes are C++ spelling: "one\\ntwo" is stored as a backslash and an n.
    // Only lower-case \n and \t are turned into characters; \x, \N and a lone backslash at the end
    // stay as they are.
    struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"one\\ntwo", "one\ntwo"},
        {"a\\tb", "a\tb"},
        {"&New\\tCtrl+N", "&New\tCtrl+N"},
        {"keep\\x and \\N", "keep\\x and \\N"},
        {"end\\", "end\\"},
        {"\\n\\n", "\n\n"},
        // Line feeds first, tabs afterwards: "\\" "n" "t" reads as a line feed then "t".
        {"a\\nt", "a\nt"},
        {"", ""},
    };
    for (const auto& c : cases) {
        WriteLang(std::string("[String]\nIDS_X=") + c.stored + "\n");
        EXPECT_EQ(GetLangText("IDS_X"), c.shown) << c.stored;
        EXPECT_EQ(GetLangText("ids_x"), c.shown) << "key case";
    }
    // The last case above stored an empty value and got an empty text back, so "Not Found" marks a
    // key that is absent, not one that is empty.
    EXPECT_EQ(GetLangText("IDS_MISSING"), "Not Found");
}

// A menu path reads as the menus show their labels: no mnemonic marks (a doubled
// one is a character), no "(&X)" after a label in another script, no shortcut.
TEST_F(LangTest, MenuPathAsTheMenusShowIt)
{
    // In Menu_C "&&" gives one "&" and "&P" gives "P". In Menu_D the whole "(&S)" has to go,
    // because dropping just the mark would leave "(S)" behind.
    WriteLang("[String]\nMenu_A=&Settings\nMenu_B=&Communication Port...\\tCtrl+C\nMenu_C=Salt && &Pepper\n"
              "Menu_D=\xE8\xAE\xBE\xE7\xBD\xAE(&S)\nMenu_E=Devices\xE2\x80\xA6\n");
    // The shortcut goes together with the tab before it, while dots and the ellipsis character
    // belong to the label and stay.
    EXPECT_EQ(MenuPathText({"Menu_A", "Menu_B", "Menu_E"}),
              "Settings > Communication Port... > Devices\xE2\x80\xA6");
    EXPECT_EQ(MenuPathText({"Menu_C"}), "Salt & Pepper");
    EXPECT_EQ(MenuPathText({"Menu_D", "Menu_E"}), "\xE8\xAE\xBE\xE7\xBD\xAE > Devices\xE2\x80\xA6");
}

// The marks of a language text take their values in one pass: a value's own
// marks stay, a mark without its value goes, any other % stays.
TEST(LangArgs, MarksTakeTheirValues)
{
    // "value %1" with the value "%2" shows why one pass matters: a second pass would take the
    // inserted "%2" for a mark without a value and leave "value ". "%0", "%%" and a bare "%" are
    // not marks, so "%%" is not shortened either.
    const struct {
        const char* text;
        std::vector<std::string> args;
        const char* out;
    } cases[] = {
        {"Line %1, Location \"%2\":", {"7", "12"}, "Line 7, Location \"12\":"},
        {"%2 before %1", {"a", "b"}, "b before a"},
        {"channel %1 %1", {"5"}, "channel 5 5"},
        {"value %1", {"%2"}, "value %2"},
        {"%1 and %2", {"only"}, "only and "},
        {"100% of %9", {"1", "2", "3", "4", "5", "6", "7", "8", "nine"}, "100% of nine"},
        {"%0 %% %", {"x"}, "%0 %% %"},
        {"", {"x"}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FillLangArgs(c.text, c.args), c.out) << c.text;
}

TEST_F(LangTest, TextCutAt999Bytes)
{
    // The limit of 999 is one below 1000, just as the 30-byte option buffers further down yield 29
    // bytes.
    WriteLang("[String]\nIDS_X=" + std::string(2000, 'a') + "\n");
    EXPECT_EQ(GetLangText("IDS_X"), std::string(999, 'a'));
}

TEST_F(LangTest, MissingFileGivesNotFoundAndEmptyLists)
{
    // The three lookups report a missing file differently: a text gives "Not Found", a resource an
    // empty string, a list no entries.
    g_languagePath = m_tmp.File("absent.lang");
    EXPECT_EQ(GetLangText("IDS_ON"), "Not Found");
    EXPECT_EQ(GetLangResource(150), "");
    EXPECT_TRUE(LoadOptionList("Step").empty());
}

TEST_F(LangTest, ResourceLookup)
{
    // -1 and 65535 must stay separate keys; an id narrowed to 16 bits would make them the same.
    WriteLang("[Resource]\n1=OK\n-1=Minus\n65535=Static\n150=Chan\\nnel\n151=\n");
    EXPECT_EQ(GetLangResource(1), "OK");
    EXPECT_EQ(GetLangResource(-1), "Minus");
    EXPECT_EQ(GetLangResource(65535), "Static");
    EXPECT_EQ(GetLangResource(150), "Chan\\nnel");  // no escapes here
    // An empty resource and an absent one (id 2) both give an empty string, so a caller cannot
    // tell them apart.
    EXPECT_EQ(GetLangResource(151), "");
    EXPECT_EQ(GetLangResource(2), "");
}

TEST_F(LangTest, OptionListEndsAtFirstMissingOrEmpty)
{
    // Step has no entry 3, so "4=25K" is never reached. Voice stops at its empty entry 1, yet
    // entry 2 can still be fetched by its key through GetLangValue.
    WriteLang("[Step]\n0=5K\n1=6.25K\n2=10K\n4=25K\n[Voice]\n0=Off\n1=\n2=Chinese\n");
    EXPECT_EQ(LoadOptionList("step"), (std::vector<std::string>{"5K", "6.25K", "10K"}));
    EXPECT_EQ(LoadOptionList("Voice"), (std::vector<std::string>{"Off"}));
    EXPECT_TRUE(LoadOptionList("Backlight").empty());
    EXPECT_EQ(GetLangValue("Voice", "2", "d"), "Chinese");
    EXPECT_EQ(GetLangValue("Voice", "9", "d"), "d");
    // The size counts a terminator: 4 leaves room for the three bytes "Chi".
    EXPECT_EQ(GetLangValue("Voice", "2", "d", 4), "Chi");
    // Option texts come through 30-byte buffers.
    WriteLang("[TestData]\n0=" + std::string(40, 'n') + "\n1=x\n");
    // A text that was cut does not end the list; "x" still follows it.
    EXPECT_EQ(LoadOptionList("TestData"), (std::vector<std::string>{std::string(29, 'n'), "x"}));
}

// The Qt locale a language file names becomes part of a file name: only a locale
// name passes.
TEST_F(LangTest, QtLocaleIsALocaleNameOrNothing)
{
    // The accepted samples are two lower-case letters, alone or followed by "_" and two capitals.
    // Near misses such as "zh_", "zh-CN" and "zh_CN_x" give an empty string rather than a
    // shortened locale.
    struct {
        const char* line;  // in [Face], "" for none
        const char* locale;
    } cases[] = {
        {"qtlocale=zh_CN", "zh_CN"}, {"qtlocale=en", "en"},
        {"qtlocale=pt_BR", "pt_BR"}, {"", ""},
        {"qtlocale=", ""},           {"qtlocale=../../x", ""},
        {"qtlocale=zh-CN", ""},      {"qtlocale=zh_CN_x", ""},
        {"qtlocale=zh_", ""},        {"qtlocale=_CN", ""},
        {"qtlocale=english", ""},    {"qtlocale=zh/CN", ""},
    };
    for (const auto& c : cases) {
        WriteLang(std::string("[Face]\ndisp=Test\n") + c.line + "\n[String]\nIDS_X=x\n");
        EXPECT_EQ(LanguageQtLocale(), c.locale) << c.line;
    }
}

TEST_F(LangTest, ChooseLanguagePath)
{
    // The locale chooses Chinese only when its file is there.
    WriteText(m_tmp.File("chinese.lang"), "[Face]\ndisp=x\n");
    // A language value with a slash, a backslash or ".." is treated as if it were not set, so the
    // locale decides: "../../x" gives chinese under zh_CN.UTF-8 but english under en_GB.
    struct {
        const char* settings;  // nullptr: no setting.ini at all
        const char* locale;
        const char* chosen;
    } cases[] = {
        {nullptr, "zh_CN.UTF-8", "chinese"},
        {nullptr, "en_US.UTF-8", "english"},
        {"[setup]\ncom=1\n", "zh_CN", "chinese"},
        {"[setup]\nlanguage=\n", "zh_CN.GB2312", "chinese"},
        {"[setup]\nlanguage=\n", "zh_TW.UTF-8", "english"},
        {"[setup]\nlanguage=\n", "C", "english"},
        {"[setup]\nlanguage=\n", "", "english"},
        {"[setup]\nlanguage=english\n", "zh_CN.UTF-8", "english"},
        {"[setup]\nlanguage=English\n", "zh_CN.UTF-8", "English"},
        {"[setup]\nlanguage=chinese\n", "de_DE", "chinese"},
        {"[SETUP]\nLANGUAGE=chinese\n", "de_DE", "chinese"},
        {"[setup]\nlanguage=../../x\n", "zh_CN.UTF-8", "chinese"},
        {"[setup]\nlanguage=../../x\n", "en_GB", "english"},
        {"[setup]\nlanguage=a/b\n", "en_GB", "english"},
        {"[setup]\nlanguage=/etc/passwd\n", "zh_CN", "chinese"},
        {"[setup]\nlanguage=a\\b\n", "en_GB", "english"},
        {"[setup]\nlanguage=..\n", "zh_CN", "chinese"},
    };
    for (const auto& c : cases) {
        ::unlink(g_settingsPath.c_str());
        // For a null entry the file has to stay absent, which is why the one from the previous
        // case is unlinked first.
        if (c.settings) WriteText(g_settingsPath, c.settings);
        // english.lang is never written in this test, so the path returned may name a file that
        // does not exist. With nothing to match, "English" keeps the spelling of the setting.
        EXPECT_EQ(ChooseLanguagePath(c.locale), m_tmp.Path() + "/" + c.chosen + ".lang")
            << (c.settings ? c.settings : "(none)") << " / " << c.locale;
    }
    // The choice by locale is not written back.
    WriteText(g_settingsPath, "[setup]\nlanguage=\n");
    // The result is ignored; the call is made to see whether it touches the settings file.
    ChooseLanguagePath("zh_CN");
    EXPECT_EQ(ReadText(g_settingsPath), "[setup]\nlanguage=\n");
}

// With no language set, the locale chooses among the shipped files: by its
// language part whatever the country, Chinese only for zh_CN; a locale whose file
// is not there gets English.
TEST_F(LangTest, ChooseLanguageByLocale)
{
    // With all eight files present, an "english" result comes from the locale rule and not from a
    // file that is absent.
    for (const char* title :
         {"english", "chinese", "german", "french", "spanish", "portuguese", "russian", "japanese"})
        WriteText(m_tmp.File(std::string(title) + ".lang"), "[Face]\ndisp=x\n");
    // The language part is compared whole: "de_AT@euro" has the part "de" and gives german, while
    // "deu_DE" has "deu" and falls back to english.
    struct {
        const char* settings;
        const char* locale;
        const char* chosen;
    } cases[] = {
        {nullptr, "de_DE.UTF-8", "german"},
        {nullptr, "de_AT@euro", "german"},
        {"[setup]\nlanguage=\n", "fr_CA.UTF-8", "french"},
        {"[setup]\nlanguage=\n", "es_MX", "spanish"},
        {"[setup]\nlanguage=\n", "pt_BR.UTF-8", "portuguese"},
        {"[setup]\nlanguage=\n", "pt_PT.UTF-8", "portuguese"},
        {"[setup]\nlanguage=\n", "ru", "russian"},
        {"[setup]\nlanguage=\n", "ja_JP.eucJP", "japanese"},
        {"[setup]\nlanguage=\n", "deu_DE", "english"},
        {"[setup]\nlanguage=\n", "it_IT.UTF-8", "english"},
        {"[setup]\nlanguage=french\n", "ja_JP.UTF-8", "french"},
    };
    for (const auto& c : cases) {
        ::unlink(g_settingsPath.c_str());
        if (c.settings) WriteText(g_settingsPath, c.settings);
        EXPECT_EQ(ChooseLanguagePath(c.locale), m_tmp.File(std::string(c.chosen) + ".lang"))
            << (c.settings ? c.settings : "(none)") << " / " << c.locale;
        // LocaleLanguageTitle is given just the locale, so it can agree with ChooseLanguagePath
        // only where no language is set. The search for "language=\n" finds the empty settings and
        // skips "language=french".
        if (!c.settings || std::strstr(c.settings, "language=\n")) {
            EXPECT_EQ(LocaleLanguageTitle(c.locale), c.chosen) << c.locale;
        }
    }
    ::unlink(m_tmp.File("japanese.lang").c_str());
    EXPECT_EQ(LocaleLanguageTitle("ja_JP.UTF-8"), "english");
    // chinese.lang is still there, so this result is due to the country part.
    EXPECT_EQ(LocaleLanguageTitle("zh_TW.UTF-8"), "english");
    EXPECT_EQ(LocaleLanguageTitle("zh_CN"), "chinese");
}

// "language" finds its file whatever the case of either, an exact match first, and
// still only inside the program folder.
TEST_F(LangTest, ChooseLanguagePathIgnoresCase)
{
    // Several rows need a file system that tells case apart, or two of the files would be one.
    // Between "chinese.lang" and "CHINESE.lang" neither is exact for "Chinese", and capitals sort
    // first.
    struct {
        std::vector<const char*> files;
        const char* language;
        const char* locale;
        const char* chosen;  // file name in the program folder
    } cases[] = {
        {{"english.lang", "chinese.lang"}, "Chinese", "en_US", "chinese.lang"},
        {{"english.lang", "chinese.lang"}, "ENGLISH", "zh_CN", "english.lang"},
        {{"Chinese.lang"}, "chinese", "en_US", "Chinese.lang"},
        {{"CHINESE.LANG"}, "Chinese", "en_US", "CHINESE.LANG"},
        {{"chinese.lang", "Chinese.lang"}, "Chinese", "en_US", "Chinese.lang"},  // exact first
        {{"chinese.lang", "CHINESE.lang"}, "Chinese", "en_US", "CHINESE.lang"},  // first by name
        {{"English.lang"}, "", "en_US", "English.lang"},                         // by locale too
        {{"chinese.lang"}, "../Chinese", "en_US", "english.lang"},               // not a bare name
        {{"chinese.lang"}, "Japanese", "en_US", "Japanese.lang"},                // nothing matches
    };
    for (const auto& c : cases) {
        // A folder per case keeps differently spelled files of earlier cases from matching.
        TempFolder folder;
        // This must precede the settings write below, because it also moves g_settingsPath into
        // the new folder.
        SetProgramFolder(folder.Path());
        for (const char* f : c.files)
            WriteText(folder.File(f), "[Face]\ndisp=x\n");
        WriteText(g_settingsPath, std::string("[setup]\nlanguage=") + c.language + "\n");
        EXPECT_EQ(ChooseLanguagePath(c.locale), folder.File(c.chosen)) << c.language << " / " << c.locale;
    }
}

TEST_F(LangTest, ListLanguageFiles)
{
    WriteText(m_tmp.File("english.lang"), "[Face]\ndisp=English\n");
    // The byte order mark must not hide [Face], and the carriage return must not end up in the
    // display name.
    WriteText(m_tmp.File("chinese.lang"), "\xEF\xBB\xBF[Face]\r\ndisp=中文\r\n");
    WriteText(m_tmp.File("plain.lang"), "[String]\nIDS_ON=On\n");
    WriteText(m_tmp.File("long.lang"), "[Face]\ndisp=" + std::string(300, 'L') + "\n");
    // These three must be left out: a wrong extension, ".lang" in the middle of a name, and a
    // folder whose name ends in ".lang".
    WriteText(m_tmp.File("setting.ini"), "[Face]\ndisp=no\n");
    WriteText(m_tmp.File("notes.lang.txt"), "");
    ASSERT_EQ(::mkdir(m_tmp.File("folder.lang").c_str(), 0700), 0);
    std::vector<LanguageFile> files = ListLanguageFiles(m_tmp.Path());
    std::vector<std::string> titles;
    for (const auto& f : files) {
        titles.push_back(f.title);
        EXPECT_EQ(f.path, m_tmp.File(f.title + ".lang"));
        if (f.title == "english") {
            EXPECT_EQ(f.display, "English");
        }
        if (f.title == "chinese") {
            EXPECT_EQ(f.display, "中文");
        }
        if (f.title == "plain") {
            EXPECT_EQ(f.display, "-----");
        }
        if (f.title == "long") {
            EXPECT_EQ(f.display, std::string(99, 'L'));
        }
    }
    // Directory order is not fixed, so the titles are sorted. This comparison also proves that
    // each branch in the loop above was reached.
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"chinese", "english", "long", "plain"}));
    EXPECT_TRUE(ListLanguageFiles(m_tmp.File("absent")).empty());
}

TEST(SystemLocale, ReadsEnvironmentInOrder)
{
    const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string saved[3];
    // Kept apart from the text, because a variable set to nothing must be restored as empty and
    // not removed.
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* v = std::getenv(vars[i]);
        had[i] = v != nullptr;
        // The text is copied, since the pointer from getenv may not survive the setenv calls
        // below.
        if (v) saved[i] = v;
    }
    ::setenv("LC_ALL", "", 1);
    ::setenv("LC_MESSAGES", "zh_CN.UTF-8", 1);
    ::setenv("LANG", "en_US.UTF-8", 1);
    // LC_ALL is set but empty, so it is passed over, and LC_MESSAGES comes before LANG.
    EXPECT_EQ(SystemLocaleName(), "zh_CN.UTF-8");
    ::setenv("LC_ALL", "de_DE", 1);
    EXPECT_EQ(SystemLocaleName(), "de_DE");
    // The environment belongs to the whole process, so later tests would otherwise see these
    // values.
    for (int i = 0; i < 3; ++i) {
        if (had[i])
            ::setenv(vars[i], saved[i].c_str(), 1);
        else
            ::unsetenv(vars[i]);
    }
}

}  // namespace
