// The shipped setting.ini and language files: every key the program asks for is
// present in every language, so no "Not Found" can appear anywhere, and each
// translation keeps the English file's keys, place marks and mnemonics.
#include "config/Lang.h"
#include "config/Profile.h"
#include "image/MemoryImage.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <iterator>
#include <map>
#include <set>
#include <sys/stat.h>

using namespace varo;

namespace {

// Compares the shipped language files, help pages, settings and packaging texts with the program's
// sources, with the English versions and with fixed values. ScanSources splits the sources into
// tokens and gathers the text keys it meets into a Wanted, AddRuntimeKeys adds those built at run
// time, and a fixture test looks them all up through the program's own reader. ParseKeys reads the
// language files separately for the comparisons between languages. The ShippedFiles fixture works
// on copies in a temporary folder and steers the reader through the global g_languagePath, which a
// test has to set before its lookups.
const std::string ResDir = VARO_RES_DIR;
const std::string SourceDir = VARO_SOURCE_DIR;
// Every shipped language: its file, the name it shows itself by, the locale that
// chooses it on a first start, and the Qt locale of Qt's own texts.
struct Shipped {
    const char* file;
    const char* display;
    const char* locale;
    const char* qtLocale;
};
// A row added here joins every loop over the languages, so its .lang file and the .html page of
// the same name must exist in ResDir.
const Shipped Languages[] = {
    {"english.lang", "English", "en_US.UTF-8", "en"},
    {"chinese.lang", "中文(简体)", "zh_CN.UTF-8", "zh_CN"},
    {"german.lang", "Deutsch", "de_DE.UTF-8", "de"},
    {"french.lang", "Français", "fr_FR.UTF-8", "fr"},
    {"spanish.lang", "Español", "es_ES.UTF-8", "es"},
    {"portuguese.lang", "Português (Brasil)", "pt_BR.UTF-8", "pt_BR"},
    {"russian.lang", "Русский", "ru_RU.UTF-8", "ru"},
    {"japanese.lang", "日本語", "ja_JP.UTF-8", "ja"},
};
std::vector<const char*> ShippedFileNames()
{
    std::vector<const char*> names;
    for (const Shipped& l : Languages)
        names.push_back(l.file);
    return names;
}
// Built while the program starts, from the literals in Languages; the pointers stay valid because
// string literals live as long as the program.
const std::vector<const char*> LanguageFiles = ShippedFileNames();

// The texts that share one menu or one dialog: their mnemonics must differ.
const std::map<std::string, std::vector<std::string>> MnemonicGroups = {
    {"menu bar", {"Menu_File", "Menu_Edit", "Menu_View", "Menu_Program", "Menu_Setting", "Menu_Help"}},
    {"File menu",
     {"Menu_File_New", "Menu_File_Open", "Menu_File_Save", "Menu_File_Save_As", "Menu_File_OpenBackup",
      "Menu_File_Compare", "Menu_File_ImportChannels", "Menu_File_ImportStock", "Menu_File_ExportChannels",
      "Menu_File_ImportConfig", "Menu_File_ExportConfig", "Menu_File_Print", "Menu_File_Print_Preview",
      "Menu_File_Print_Setup", "Menu_App_Exit"}},
    {"Edit menu",
     {"Menu_Edit_Undo", "Menu_Edit_Redo", "Menu_Edit_Cut", "Menu_Edit_Copy", "Menu_Edit_Paste",
      "Menu_Edit_DeleteChannels", "Menu_Edit_InsertChannel", "Menu_Edit_MoveUp", "Menu_Edit_MoveDown",
      "Menu_Edit_SortByFreq", "Menu_Edit_SortByName", "Menu_Edit_SortByColumn", "Menu_Edit_FillDown",
      "Menu_Edit_EditSeveral", "Menu_Edit_Find", "Menu_Edit_GoToChannel"}},
    {"Edit menu with steps",
     {"Menu_Edit_Undo_Step", "Menu_Edit_Redo_Step", "Menu_Edit_Cut", "Menu_Edit_Copy", "Menu_Edit_Paste",
      "Menu_Edit_DeleteChannels", "Menu_Edit_InsertChannel", "Menu_Edit_MoveUp", "Menu_Edit_MoveDown",
      "Menu_Edit_SortByFreq", "Menu_Edit_SortByName", "Menu_Edit_SortByColumn", "Menu_Edit_FillDown",
      "Menu_Edit_EditSeveral", "Menu_Edit_Find", "Menu_Edit_GoToChannel"}},
    {"View menu", {"Menu_View_HideEmpty", "Menu_View_Columns"}},
    {"Program menu",
     {"Menu_Program_ReadData", "Menu_Program_WriteData", "Menu_Program_WriteSeveral",
      "Menu_Program_TestMode"}},
    {"Settings menu", {"Menu_Setting_Port", "Menu_Setting_Language", "Menu_Setting_StandardKeys"}},
    {"Help menu", {"Menu_Help_Contents", "Menu_App_About"}},
    {"channel list import",
     {"IDS_LIST_REPLACE", "IDS_LIST_MERGE", "IDS_LIST_AT_LOCATIONS", "IDS_LIST_IN_ORDER"}},
    {"channel list report", {"IDS_LIST_SAVE", "IDS_LIST_COPY"}},
};

// Section -> key -> value, as written in the file (first occurrence). Kept apart
// from the product's reader so that the two cross-check each other.
using FileKeys = std::map<std::string, std::map<std::string, std::string>>;

// Dropping the carriage return as well lets files with Windows line ends parse the same. A line of
// blanks comes back empty, which ParseKeys then skips.
std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Reads one language file into sections and keys. Repeated sections are reported as "[name]" and
// repeated keys as "section/key"; pass nullptr when the duplicates do not matter. Keys that stand
// before the first section line go under the empty section name.
FileKeys ParseKeys(const std::string& path, std::vector<std::string>* duplicates)
{
    FileKeys keys;
    std::string text = ReadText(path);
    // A byte order mark left in place would keep the first line from starting with '[', and the
    // keys below it would land in the empty section.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    std::string section;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        // The last line may lack its newline; it then runs to the end of the text, and pos is set
        // to the size so that the loop ends.
        std::string line = Trim(text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos));
        pos = nl == std::string::npos ? text.size() : nl + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            // The length excludes both brackets: in "[Face]" the closing one is at index 5, so
            // four characters are taken from index 1.
            section = line.substr(1, line.find(']') - 1);
            if (keys.count(section) && duplicates) duplicates->push_back("[" + section + "]");
            // Creates the entry even when the section holds no keys, so that a second header of
            // the same name is noticed. The keys of a repeated section are merged into the first.
            keys[section];
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = Trim(line.substr(0, eq));
        if (keys[section].count(key)) {
            if (duplicates) duplicates->push_back(section + "/" + key);
            continue;
        }
        // The split is at the first equals sign, so a value may contain further ones. A key seen
        // before does not get here, which keeps the first value.
        keys[section][key] = Trim(line.substr(eq + 1));
    }
    return keys;
}

bool IsValidUtf8(const std::string& s)
{
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // n is the number of continuation bytes the lead byte announces: 0 for ASCII, then 1, 2 or
        // 3 for leads starting with the bits 110, 1110 and 11110. A byte that can start no
        // character gives -1.
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // Rejects a character cut off by the end of the text: with one byte left and n = 1, i + 1
        // reaches the size. For n = 0 the added 1 makes the comparison false at every valid index.
        if (n < 0 || i + size_t(n) >= s.size() + (n == 0 ? 1 : 0)) return false;
        // Continuation bytes start with the bits 10, which is 2 after the shift by 6.
        for (int k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(s[i + size_t(k)]) >> 6) != 2) return false;
        i += size_t(n) + 1;
    }
    return true;
}

// ---- What the program asks for -------------------------------------------

struct Wanted {
    std::set<std::string> strings;                         // "String" keys
    std::set<int> resources;                               // "Resource" numbers
    std::set<std::pair<std::string, std::string>> values;  // other section/key pairs
    std::set<std::string> lists;                           // option lists (>= 1 entry)
    // Keyed by the plain key, by "section/key" or by the list's section, as ScanSources enters
    // them. Entries from AddRuntimeKeys get no place of their own, so unless the scan met them
    // too, the failure message shows empty brackets.
    std::map<std::string, std::string> where;              // first place a key was seen
};

// Walks dir and its subfolders and appends to out. A folder that cannot be opened adds nothing and
// raises no error; ScanSources checks that something was found at all.
void ListSources(const std::string& dir, std::vector<std::string>& out)
{
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        // Following these two entries would send the recursion round in circles.
        if (name == "." || name == "..") continue;
        std::string path = dir + "/" + name;
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            ListSources(path, out);
        } else if (name.size() > 2 &&
                   (name.rfind(".cpp") == name.size() - 4 || name.rfind(".h") == name.size() - 2)) {
            out.push_back(path);
        }
    }
    ::closedir(d);
}

// A rough C++ tokenizer: enough to find calls with literal arguments while
// skipping comments and character literals.
struct Token {
    enum Kind { Ident, String, Number, Punct } kind;
    std::string text;  // identifier, literal contents, number or the character
};

// Comments and character literals leave no token, and each punctuation character becomes a token
// of its own, so "->" arrives as two. The lookups in ScanSources count on this: a name, its
// bracket, a literal and the separator after it are neighbours in the list.
std::vector<Token> Tokenize(const std::string& s)
{
    std::vector<Token> out;
    auto identChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    };
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            size_t nl = s.find('\n', i);
            i = nl == std::string::npos ? s.size() : nl;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            size_t e = s.find("*/", i + 2);
            // The closing mark is built from the delimiter between the quote and the bracket: R"x(
            // ends at )x". Quotes and backslashes inside are taken as they stand. An unfinished
            // raw string ends the scan, and the tokens found so far are returned.
            i = e == std::string::npos ? s.size() : e + 2;
        } else if (c == 'R' && i + 1 < s.size() && s[i + 1] == '"' && (i == 0 || !identChar(s[i - 1]))) {
            size_t open = s.find('(', i + 2);
            if (open == std::string::npos) break;
            std::string close = ")" + s.substr(i + 2, open - i - 2) + "\"";
            size_t e = s.find(close, open);
            if (e == std::string::npos) break;
            out.push_back({Token::String, s.substr(open + 1, e - open - 1)});
            i = e + close.size();
        } else if (c == '"' || c == '\'') {
            std::string text;
            size_t j = i + 1;
            // Stopping at the end of the line keeps an unmatched quote, such as the separator in
            // 1'000, from swallowing the rest of the file.
            while (j < s.size() && s[j] != c && s[j] != '\n') {
                // The backslash is kept along with the character after it, so an escaped quote
                // does not end the literal and the text stays as the source spells it.
                if (s[j] == '\\' && j + 1 < s.size()) text += s[j++];
                text += s[j++];
            }
            // Adjacent literals stay separate tokens. An argument pieced together that way is not
            // followed by a comma or bracket, so literalArg returns nothing for it.
            if (c == '"') out.push_back({Token::String, text});
            i = j + 1;
        } else if (identChar(c)) {
            size_t j = i;
            while (j < s.size() && identChar(s[j]))
                ++j;
            // A leading digit decides the kind: 1025 and 0x10 are each one Number token, while 1.5
            // falls into three tokens.
            bool digit = c >= '0' && c <= '9';
            out.push_back({digit ? Token::Number : Token::Ident, s.substr(i, j - i)});
            i = j;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
        } else {
            out.push_back({Token::Punct, std::string(1, c)});
            ++i;
        }
    }
    return out;
}

bool IsKeyLiteral(const std::string& k)
{
    // The prefix test also guarantees that k is not empty when back() is called below.
    if (k.rfind("IDS_", 0) != 0 && k.rfind("Menu_", 0) != 0) return false;
    for (char c : k)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    // A trailing underscore marks a prefix that is completed elsewhere: "IDS_F" counts as a key,
    // "IDS_TIP_" does not.
    return k.back() != '_';
}

// Literal keys in the calls of the source tree.
void ScanSources(const std::string& root, Wanted& w)
{
    std::vector<std::string> files;
    // The subfolders searched under root; one that is absent adds nothing. Sources in a new folder
    // go unchecked until its name is added here.
    for (const char* sub : {"image", "link", "pages", "shell", "service", "tools"})
        ListSources(root + "/" + sub, files);
    // Without this check a wrong root would yield no keys and the tests built on them would pass.
    // The assertion leaves this function, not the calling test, and it needs a function that
    // returns void.
    ASSERT_FALSE(files.empty()) << "no sources under " << root;
    for (const std::string& f : files) {
        const std::vector<Token> t = Tokenize(ReadText(f));
        const std::string at = f.substr(root.size() + 1);
        // The bounds check comes first, so the lookups past i are harmless at the end of a file.
        auto is = [&](size_t i, Token::Kind k, const char* text = nullptr) {
            return i < t.size() && t[i].kind == k && (!text || t[i].text == text);
        };
        // Literal argument n (0 or 1) of the call whose name is at i; "" when that
        // argument is not one complete literal.
        auto literalArg = [&](size_t i, int n) -> std::string {
            // The name is at i and its bracket at i + 1, so the first argument sits at i + 2. Each
            // literal argument takes two tokens, itself and its separator: in GetLangValue("Face",
            // "disp", "-") argument 1 is at i + 4. An argument after one that is not a literal is
            // therefore not found.
            size_t j = i + 2;
            for (int a = 0; a <= n; ++a, j += 2) {
                if (!is(j, Token::String) || !(is(j + 1, Token::Punct, ",") || is(j + 1, Token::Punct, ")")))
                    return "";
                if (a == n) return t[j].text;
            }
            return "";
        };
        auto addString = [&](const std::string& k) {
            // Takes care of literalArg's "no literal" answer and of texts that are really empty,
            // as in Notify("IDS_E", "", icon).
            if (k.empty()) return;
            w.strings.insert(k);
            // emplace leaves an existing entry alone, so the first place stays recorded.
            w.where.emplace(k, at);
        };
        for (size_t i = 0; i < t.size(); ++i) {
            if (t[i].kind == Token::String) {
                // Keys kept in tables, e.g. {"Menu_File", ...}; a prefix that is
                // completed at run time ("IDS_ChText" + n) is not a key.
                const std::string& k = t[i].text;
                // The two excluded prefixes belong to sections of their own. AddRuntimeKeys lists
                // those keys under values; added here, they would be looked up as "String" keys.
                if (IsKeyLiteral(k) && !is(i + 1, Token::Punct, "+") && k.rfind("IDS_ChText", 0) != 0 &&
                    k.rfind("IDS_RadiogramText", 0) != 0)
                    addString(k);
                continue;
            }
            // Declarations and definitions of these functions match as well, but they have a type
            // where the literal would be, so they add no key.
            if (t[i].kind != Token::Ident || !is(i + 1, Token::Punct, "(")) continue;
            const std::string& name = t[i].text;
            if (name == "GetLangText" || name == "LangText") {
                // Requiring the closing bracket right after the first argument limits this to
                // calls with a single argument.
                if (is(i + 3, Token::Punct, ")")) addString(literalArg(i, 0));
            } else if (name == "Confirm" || name == "Notify") {
                addString(literalArg(i, 0));
                // Both the title and the text position may carry a key, but the second can be
                // located only when the first is a literal.
                if (!literalArg(i, 0).empty()) addString(literalArg(i, 1));
            } else if (name == "GetLangValue") {
                std::string sec = literalArg(i, 0), key = literalArg(i, 1);
                if (!sec.empty() && !key.empty()) {
                    w.values.insert({sec, key});
                    w.where.emplace(sec + "/" + key, at);
                }
            } else if (name == "LoadOptionList") {
                // A call with a variable, such as LoadOptionList(section), names no list here;
                // AddRuntimeKeys supplies the names instead.
                std::string sec = literalArg(i, 0);
                if (!sec.empty() && is(i + 3, Token::Punct, ")")) {
                    w.lists.insert(sec);
                    w.where.emplace(sec, at);
                }
            } else if (name == "GetLangResource") {
                size_t j = i + 2;
                // The minus sign is a token of its own, so a negative number starts one token
                // later: GetLangResource(-1) is name, bracket, minus, 1, bracket.
                bool neg = is(j, Token::Punct, "-");
                if (neg) ++j;
                if (is(j, Token::Number) && is(j + 1, Token::Punct, ")"))
                    w.resources.insert((neg ? -1 : 1) * std::atoi(t[j].text.c_str()));
            }
        }
    }
}

// Keys the program builds at run time.
void AddRuntimeKeys(Wanted& w)
{
    // Keys that the scan has found as well do no harm, since the sets drop repeats.
    for (const char* k :
         {"IDS_WINDOWNAME", "IDS_CHANNEL", "IDS_FUNCTION", "IDS_VFOFREQ", "IDS_RADIOFM", "IDS_YES", "IDS_NO",
          "IDS_ON", "IDS_OFF", "IDS_HIGH", "IDS_LOW", "IDS_WIDE", "IDS_NARROW", "IDS_ADD", "IDS_CONFIRM",
          "IDS_CONFIRM_FREQ", "IDS_PROMPT", "IDS_WARN_CLEAR", "IDS_WARN_SAVE", "IDS_WARN_LOAD",
          "IDS_READDATA", "IDS_WRITEDATA", "IDS_PROMPT_READ", "IDS_PROMPT_WRITE", "IDS_PROMPT_READSUCC",
          "IDS_PROMPT_READFAIL", "IDS_PROMPT_WRITESUCC", "IDS_PROMPT_WRITEFAIL", "IDS_SEARCHCOMPORT",
          "IDS_ERROR", "IDS_ERROR_PORTCONN", "IDS_ERROR_TYPE", "IDS_ERROR_PASSWORD", "IDS_SAVE_CHANGES",
          "IDS_PROMPT_SKIPPED",
          // menus
          "Menu_File", "Menu_Program", "Menu_Setting", "Menu_Help", "Menu_File_New", "Menu_File_Open",
          "Menu_File_Save", "Menu_File_Save_As", "Menu_File_Print", "Menu_File_Print_Preview",
          "Menu_File_Print_Setup", "Menu_App_Exit", "Menu_Program_ReadData", "Menu_Program_WriteData",
          "Menu_Program_TestMode", "Menu_Setting_Port", "Menu_Setting_Language", "Menu_App_About"})
        w.strings.insert(k);
    // Tool tip keys are a prefix plus a command number, for example IDS_TIP_57600. The scan sees
    // just the prefix, so a new command with a tip needs its number here.
    for (int cmd : {57600, 57601, 57603, 32771, 32772, 57607, 32776, 32775})
        w.strings.insert("IDS_TIP_" + std::to_string(cmd));
    // Both ends are included, which makes 13 keys, IDS_ChText0 to IDS_ChText12.
    for (int i = 0; i <= 12; ++i)
        w.values.insert({"ChText", "IDS_ChText" + std::to_string(i)});
    for (int i = 0; i <= 1; ++i)
        w.values.insert({"RadiogramText", "IDS_RadiogramText" + std::to_string(i)});
    w.values.insert({"Face", "disp"});
    // Dialog captions and the controls that carry a text of their own. Edits,
    // lists, grids, scroll and progress bars get no text: a relabelling would
    // overwrite their contents (the band edits 1080-1083 for instance).
    const int numbers[] = {
        1,    2,    100,  1015,                                            // About
        130,  1011, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1012,  // port
        131,  1013,                                                        // language
        132,  1010,                                                        // progress
        134,  1062,                                                        // password
        150,  1018, 1019,                                                  // channel page
        151,  1025, 1027, 1029, 1030, 1031, 1032, 1033, 1034, 1036, 1038,  // function page
        1039, 1042, 1044, 1046, 1048, 1050, 1052, 1053, 1055, 1057, 1058, 1060, 1066, 1200, 1201,
        1202, 1203, 1205, 1207, 1209, 1211, 1213, 1215, 1217, 1219, 1221, 1223, 1225, 1227, 1229,
        1231, 135,  1092, 1093, 1095, 1097, 1099, 1101, 1103, 1105, 1107, 1109, 1111, 1113, 1140,  // VFO
        1115, 1116, 1118, 1120, 1122, 1124, 1126, 1128, 1130, 1132, 1134, 1136, 1142, 155,  1040,
        1090,                                                  // FM page
        156,  1020, 1138, 1139, 1153, 1154, 1155, 1156, 1157,  // service
    };
    w.resources.insert(std::begin(numbers), std::end(numbers));
    // Apart from TestData, these are the lists whose exact lengths
    // OptionListsHoldWhatTheirFieldsHold checks; a new list belongs in both places.
    for (const char* s :
         {"ScanType",      "FreqMode",      "PttId",           "RadioWorkModeA",  "RadioWorkModeB",
          "Voice",         "TxDtr",         "ChannelShowedF1", "ChannelShowedF2", "Backlight",
          "LockKeyMode",   "RepeatSetting", "WorkSilent",      "SideKey1Short",   "SideKey1Long",
          "SideKey2Short", "SideKey2Long",  "TopKeyShort",     "TopKeyLong",      "RadiogramWorkMode",
          "Step",          "TestData"})
        w.lists.insert(s);
}

// Gives each test its own copies of setting.ini and the language files, so that SettingsFile can
// write without touching the shipped file. The settings and language paths are globals that
// outlive a test, which is why each test sets the language it reads.
class ShippedFiles : public ::testing::Test {
protected:
    // The program folder is set last, when the copies are in place. A failed copy is fatal, and
    // the test body is then not run.
    void SetUp() override
    {
        ASSERT_TRUE(CopyFile(ResDir + "/setting.ini", m_tmp.File("setting.ini")));
        for (const char* f : LanguageFiles)
            ASSERT_TRUE(CopyFile(ResDir + "/" + f, m_tmp.File(f))) << f;
        SetProgramFolder(m_tmp.Path());
    }
    void Use(const char* lang) { g_languagePath = m_tmp.File(lang); }
    TempFolder m_tmp;
};

// Runs the scan on a small made-up source. IDS_TIP_ stays out both as a table entry and as a
// prefix in a call, the two keys inside comments are not seen, and the quote held in a character
// literal must not open a string, or IDS_G would be lost.
TEST(SourceScan, FindsLiteralKeys)
{
    TempFolder tmp;
    ASSERT_EQ(::mkdir(tmp.File("pages").c_str(), 0700), 0);
    WriteText(tmp.File("pages/P.cpp"),
              "x = GetLangText(\"IDS_A\"); y = LangText( \"IDS_B\" );\n"
              "p.Confirm(\"IDS_C\", \"IDS_D\", path); p.Notify(\"IDS_E\", \"\", icon);\n"
              "GetLangValue(\"ChText\", \"IDS_ChText\" + std::to_string(i), h, 30);\n"
              "GetLangValue(\"Face\", \"disp\", \"-\");\n"
              "LoadOptionList(\"Step\"); LoadOptionList(section); GetLangResource(-1);\n"
              "const char* keys[] = {\"Menu_File\", \"IDS_TIP_\", \"IDS_F\"};\n"
              "GetLangText(\"IDS_TIP_\" + std::to_string(n));\n"
              "// GetLangText(\"IDS_IN_COMMENT\")\n"
              "char q = '\"'; GetLangText(\"IDS_G\"); /* \"IDS_BLOCK\" */\n");
    Wanted w;
    ScanSources(tmp.Path(), w);
    EXPECT_EQ(w.strings, (std::set<std::string>{"IDS_A", "IDS_B", "IDS_C", "IDS_D", "IDS_E", "IDS_F", "IDS_G",
                                                "Menu_File"}));
    // ChText is missing because its key is completed with a number; of the two GetLangValue calls
    // only the one with two whole literals counts.
    EXPECT_EQ(w.values, (std::set<std::pair<std::string, std::string>>{{"Face", "disp"}}));
    EXPECT_EQ(w.lists, (std::set<std::string>{"Step"}));
    EXPECT_EQ(w.resources, (std::set<int>{-1}));
}

// Strings, resources and option lists must have content, whereas the section/key pairs merely have
// to exist.
TEST_F(ShippedFiles, EveryKeyTheProgramAsksForIsPresent)
{
    Wanted w;
    ScanSources(SourceDir, w);
    AddRuntimeKeys(w);
    for (const char* lang : LanguageFiles) {
        SCOPED_TRACE(lang);
        Use(lang);
        for (const std::string& k : w.strings) {
            std::string v = GetLangText(k);
            EXPECT_NE(v, "Not Found") << "String key " << k << " (" << w.where[k] << ")";
            EXPECT_FALSE(v.empty()) << "String key " << k;
        }
        for (int n : w.resources)
            EXPECT_FALSE(GetLangResource(n).empty()) << "Resource " << n;
        // The default "\x01" is a value no language file is expected to hold, so getting it back
        // means that the key is absent. An empty value passes.
        for (const auto& sk : w.values)
            EXPECT_NE(GetLangValue(sk.first, sk.second, "\x01"), "\x01")
                << sk.first << "/" << sk.second << " (" << w.where[sk.first + "/" + sk.second] << ")";
        for (const std::string& s : w.lists)
            EXPECT_FALSE(LoadOptionList(s).empty()) << "option list " << s << " (" << w.where[s] << ")";
    }
}

TEST_F(ShippedFiles, OptionListsHoldWhatTheirFieldsHold)
{
    // The number of entries each list must have in every language. An entry lost or added in one
    // translation would shift the texts after it to other positions.
    const std::map<std::string, size_t> counts = {
        {"ScanType", 3},       {"FreqMode", 2},          {"PttId", 4},
        {"RadioWorkModeA", 2}, {"RadioWorkModeB", 2},    {"Voice", 2},
        {"TxDtr", 4},          {"ChannelShowedF1", 3},   {"ChannelShowedF2", 3},
        {"Backlight", 4},      {"LockKeyMode", 2},       {"RepeatSetting", 7},
        {"WorkSilent", 6},     {"SideKey1Short", 16},    {"SideKey1Long", 16},
        {"SideKey2Short", 16}, {"SideKey2Long", 16},     {"TopKeyShort", 16},
        {"TopKeyLong", 16},    {"RadiogramWorkMode", 2}, {"Step", 6},
    };
    for (const char* lang : LanguageFiles) {
        SCOPED_TRACE(lang);
        Use(lang);
        for (const auto& c : counts)
            EXPECT_EQ(LoadOptionList(c.first).size(), c.second) << c.first;
    }
}

// Positions 1 and 3 round to the 6.25 kHz grid, the others to 5 kHz.
TEST_F(ShippedFiles, StepTextsAgreeWithTheRounding)
{
    for (const char* lang : LanguageFiles) {
        SCOPED_TRACE(lang);
        Use(lang);
        std::vector<std::string> steps = LoadOptionList("Step");
        // Fatal, because the checks below go by position and mean nothing for a list of another
        // length.
        ASSERT_EQ(steps.size(), 6u);
        for (size_t i = 0; i < steps.size(); ++i) {
            // atof stops at a comma in the C locale, so "6,25" would read as 6.
            std::replace(steps[i].begin(), steps[i].end(), ',', '.');  // a decimal comma
            // Turns kHz into whole Hz, and lround absorbs the floating-point error. A text of
            // "6.25" gives 6250, which leaves 0 modulo 6250 and 1250 modulo 5000.
            long hz = std::lround(std::atof(steps[i].c_str()) * 1000);
            if (i == 1 || i == 3) {
                // The second condition matters because some steps fit both grids: 25000 Hz divides
                // by 6250 and by 5000, and would not do at positions 1 and 3.
                EXPECT_TRUE(hz % 6250 == 0 && hz % 5000 != 0) << steps[i];
            } else {
                EXPECT_EQ(hz % 5000, 0) << steps[i];
            }
        }
    }
}

TEST_F(ShippedFiles, CalibrationNamesForEveryPosition)
{
    for (const char* lang : LanguageFiles) {
        SCOPED_TRACE(lang);
        Use(lang);
        size_t n = LoadOptionList("TestData").size();
        // Two lower bounds: the fixed one still holds if the program's count shrinks, and the next
        // one follows the count if it grows. Extra names are allowed.
        EXPECT_GE(n, 43u);
        EXPECT_GE(n, size_t(CalibrationPositionCount()));
    }
}

// Flattens a file into "section/key" names so that two languages can be compared as sets. A
// section without keys leaves no trace here.
std::set<std::string> KeysOf(const FileKeys& f)
{
    std::set<std::string> s;
    for (const auto& sec : f)
        for (const auto& kv : sec.second)
            s.insert(sec.first + "/" + kv.first);
    return s;
}

// The place marks %1 ... %9 of a text.
std::set<char> Marks(const std::string& text)
{
    std::set<char> marks;
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9') marks.insert(text[i + 1]);
    return marks;
}

// The mnemonic of a text as Qt reads it: the character after a single "&",
// folded to upper case (Latin-1 and Cyrillic letters too); 0 when there is none.
// count receives the number of single "&".
char32_t Mnemonic(const std::string& text, int* count)
{
    char32_t found = 0;
    *count = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        // A doubled ampersand stands for a literal one; both are skipped, so the second is not
        // taken for the start of a mnemonic.
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(text[i + 1]);
        char32_t cp = c;
        // Decodes a two-byte UTF-8 character. For ö, the bytes C3 B6, this gives 3 shifted left by
        // 6, or 0xC0, combined with 0x36, which is 0xF6; the folding below then makes it 0xD6, Ö.
        if (c >= 0xC0 && i + 2 < text.size())
            cp = (char32_t(c & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 2]) & 0x3F);
        if (cp >= 'a' && cp <= 'z') cp -= 0x20;
        // 0xF7 is the division sign, which lies among the lower-case letters but has no upper
        // case.
        if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) cp -= 0x20;  // à ... þ
        if (cp >= 0x430 && cp <= 0x44F) cp -= 0x20;              // а ... я
        if (cp >= 0x450 && cp <= 0x45F) cp -= 0x50;              // ѐ ... џ
        // The first mnemonic is the one returned, yet the count goes on, so a text with two of
        // them is noticed by its number.
        if (!found) found = cp;
        ++*count;
    }
    return found;
}

TEST(MnemonicOf, FoldsCaseAndSkipsDoubledAmpersands)
{
    int n = 0;
    EXPECT_EQ(Mnemonic("Mo&ve Up", &n), U'V');
    EXPECT_EQ(n, 1);
    EXPECT_EQ(Mnemonic("Ö&ffnen", &n), U'F');
    EXPECT_EQ(Mnemonic("&öffnen", &n), U'Ö');
    EXPECT_EQ(Mnemonic("&файл", &n), U'Ф');
    // Japanese texts carry their mnemonic as a Latin letter in brackets, so the bytes before the
    // ampersand must not affect the result.
    EXPECT_EQ(Mnemonic("ファイル(&F)", &n), U'F');
    EXPECT_EQ(Mnemonic("A && B", &n), char32_t(0));
    EXPECT_EQ(n, 0);
    Mnemonic("&a&b", &n);
    EXPECT_EQ(n, 2);
}

// Compares the keys in both directions, so a translation may neither lack one nor keep one that
// English has dropped. English goes through the loop too, for the size and encoding checks.
TEST_F(ShippedFiles, SameKeysInEveryLanguageAndTextsFitTheirBuffers)
{
    std::vector<std::string> dupEn;
    FileKeys en = ParseKeys(m_tmp.File("english.lang"), &dupEn);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(dupEn.empty()) << dupEn.front();
    const std::set<std::string> english = KeysOf(en);

    // Buffer sizes of the lookups: values longer than these would be cut.
    const std::map<std::string, size_t> limits = {
        {"String", 999}, {"Resource", 1023}, {"Face", 99}, {"ChText", 29}, {"RadiogramText", 29}};
    for (const char* lang : LanguageFiles) {
        SCOPED_TRACE(lang);
        std::vector<std::string> dup;
        const FileKeys file = ParseKeys(m_tmp.File(lang), &dup);
        EXPECT_TRUE(dup.empty()) << dup.front();
        const std::set<std::string> keys = KeysOf(file);
        for (const std::string& k : english)
            EXPECT_TRUE(keys.count(k)) << "missing: " << k;
        for (const std::string& k : keys)
            EXPECT_TRUE(english.count(k)) << "not in english.lang: " << k;
        g_languagePath = m_tmp.File(lang);
        for (const auto& sec : file) {
            auto lim = limits.find(sec.first);
            // The limits are in bytes, not characters: 29 bytes hold 14 Cyrillic letters of two
            // bytes each.
            size_t max = lim == limits.end() ? 29 : lim->second;  // option lists: 30-byte buffers
            for (const auto& kv : sec.second) {
                const std::string where = std::string(lang) + " " + sec.first + "/" + kv.first;
                EXPECT_LE(kv.second.size(), max) << where;
                EXPECT_TRUE(IsValidUtf8(kv.second)) << where;
                EXPECT_NE(kv.second, "Not Found") << where;
                // The product's reader sees the same value.
                EXPECT_EQ(GetLangValue(sec.first, kv.first, "\x01", max + 1), kv.second) << where;
                // Tool tips are cut to 19 bytes.
                if (sec.first == "String" && kv.first.rfind("IDS_TIP_", 0) == 0) {
                    // Stricter than the 999 bytes allowed for the rest of "String". With three
                    // bytes to a Japanese character, a tip has room for six.
                    EXPECT_LE(kv.second.size(), 19u) << where;
                }
            }
        }
    }
}

// A translation keeps what the program fills in or acts on: the place marks,
// the key names after a tab, one mnemonic wherever English has one, and
// mnemonics that differ within each menu and dialog.
TEST_F(ShippedFiles, TranslationsKeepMarksShortcutsAndMnemonics)
{
    const FileKeys en = ParseKeys(m_tmp.File("english.lang"), nullptr);
    for (const char* lang : LanguageFiles) {
        SCOPED_TRACE(lang);
        const FileKeys file = ParseKeys(m_tmp.File(lang), nullptr);
        for (const auto& sec : en) {
            for (const auto& kv : sec.second) {
                auto s = file.find(sec.first);
                if (s == file.end() || !s->second.count(kv.first)) continue;  // reported above
                const std::string& text = s->second.at(kv.first);
                const std::string where = sec.first + "/" + kv.first + " = " + text;
                EXPECT_EQ(Marks(text), Marks(kv.second)) << where;
                // The file spells the tab as a backslash and a t, and ParseKeys leaves it so;
                // MenuTextsCarryTheirShortcuts sees a real tab because it goes through
                // GetLangText.
                const size_t tabEn = kv.second.find("\\t"), tab = text.find("\\t");
                // Everything from the tab on must equal the English text, so key names stay
                // untranslated. When neither text has a tab, both sides are empty and match.
                EXPECT_EQ(tab == std::string::npos ? "" : text.substr(tab),
                          tabEn == std::string::npos ? "" : kv.second.substr(tabEn))
                    << where;
                int nEn = 0, n = 0;
                Mnemonic(kv.second, &nEn);
                Mnemonic(text, &n);
                EXPECT_EQ(n, nEn) << where;
            }
        }
        const auto& strings = file.at("String");
        for (const auto& group : MnemonicGroups) {
            // Maps each letter to the key that took it first, so that a clash can name both texts.
            // A text without a mnemonic counts as 0, so two of those in one group clash as well.
            std::map<char32_t, std::string> seen;
            for (const std::string& key : group.second) {
                auto t = strings.find(key);
                ASSERT_NE(t, strings.end()) << key;
                int n = 0;
                const char32_t m = Mnemonic(t->second, &n);
                auto res = seen.emplace(m, key);
                EXPECT_TRUE(res.second)
                    << group.first << ": " << key << " and " << res.first->second << " share their mnemonic";
            }
        }
        // The steps' Undo and Redo keep the letters of the plain ones.
        int n = 0;
        // The plain and the step forms sit in separate groups, so the checks above would let their
        // letters drift apart. Here n merely fills the required argument.
        EXPECT_EQ(Mnemonic(strings.at("Menu_Edit_Undo_Step"), &n),
                  Mnemonic(strings.at("Menu_Edit_Undo"), &n));
        EXPECT_EQ(Mnemonic(strings.at("Menu_Edit_Redo_Step"), &n),
                  Mnemonic(strings.at("Menu_Edit_Redo"), &n));
    }
}

// Every control on the function page edits a field of its own; two labels
// with the same text (a check box and a list both called "Backlight") leave
// the user guessing which is which.
TEST_F(ShippedFiles, FunctionPageLabelsAreDistinct)
{
    // The same controls that AddRuntimeKeys lists for the function page, without 151 at its head.
    // A new label on that page belongs in both lists.
    const int labels[] = {1025, 1027, 1029, 1030, 1031, 1032, 1033, 1034, 1036, 1038, 1039, 1042, 1044, 1046,
                          1048, 1050, 1052, 1053, 1055, 1057, 1058, 1060, 1066, 1200, 1201, 1202, 1203, 1205,
                          1207, 1209, 1211, 1213, 1215, 1217, 1219, 1221, 1223, 1225, 1227, 1229, 1231};
    for (const char* lang : LanguageFiles) {
        SCOPED_TRACE(lang);
        Use(lang);
        std::map<std::string, int> seen;
        for (int id : labels) {
            const std::string text = GetLangResource(id);
            auto res = seen.emplace(text, id);
            EXPECT_TRUE(res.second) << id << " and " << res.first->second << " both read \"" << text << "\"";
        }
    }
}

TEST_F(ShippedFiles, MenuTextsCarryTheirShortcuts)
{
    // The test above compares translations with English; this one fixes the key names themselves,
    // so a change in the English file is caught too.
    const std::map<std::string, std::string> shortcuts = {
        {"Menu_File_New", "Ctrl+N"},         {"Menu_File_Open", "Ctrl+O"},
        {"Menu_File_Save", "Ctrl+S"},        {"Menu_File_Print", "Ctrl+P"},
        {"Menu_Program_ReadData", "Ctrl+R"}, {"Menu_Program_WriteData", "Ctrl+W"},
        {"Menu_Program_TestMode", "Ctrl+T"}, {"Menu_Setting_Port", "Ctrl+C"},
        {"Menu_Setting_Language", "Ctrl+L"},
    };
    for (const char* lang : LanguageFiles) {
        SCOPED_TRACE(lang);
        Use(lang);
        for (const auto& s : shortcuts) {
            std::string text = GetLangText(s.first);
            size_t tab = text.find('\t');
            // Fatal, because npos + 1 wraps to 0 and the comparison below would then take the
            // whole text.
            ASSERT_NE(tab, std::string::npos) << s.first;
            EXPECT_EQ(text.substr(tab + 1), s.second) << s.first;
        }
    }
}

TEST_F(ShippedFiles, LanguageListAndChoice)
{
    std::map<std::string, std::string> shown;
    for (const LanguageFile& f : ListLanguageFiles(m_tmp.Path()))
        shown[f.title] = f.display;
    EXPECT_EQ(shown.size(), std::size(Languages));
    // Each language by its own name; the shipped setting.ini leaves the choice to the locale.
    for (const Shipped& l : Languages) {
        // Takes off the five characters of ".lang": "english.lang" has 12, which leaves "english".
        const std::string title = std::string(l.file).substr(0, std::strlen(l.file) - 5);
        // If the title was not listed, the lookup yields an empty string and the comparison fails.
        EXPECT_EQ(shown[title], l.display);
        EXPECT_EQ(ChooseLanguagePath(l.locale), m_tmp.File(l.file)) << l.locale;
        // LanguageQtLocale takes no argument; the language to ask about is set through the global
        // beforehand.
        g_languagePath = m_tmp.File(l.file);
        EXPECT_EQ(LanguageQtLocale(), l.qtLocale) << l.file;
    }
}

// The help page beside each language file: its own language, and every section,
// paragraph, list item and table row of the English page.
TEST(ShippedHelp, EveryLanguageHasACompleteHelpPage)
{
    auto count = [](const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    // Collects the text between each occurrence of attribute and the next quote, in page order.
    // The attribute must therefore be passed with its opening quote, as in name=".
    auto anchors = [](const std::string& text, const std::string& attribute) {
        std::vector<std::string> names;
        for (size_t at = text.find(attribute); at != std::string::npos; at = text.find(attribute, at + 1)) {
            const size_t from = at + attribute.size();
            names.push_back(text.substr(from, text.find('"', from) - from));
        }
        return names;
    };
    // Read straight from ResDir, since nothing here writes; the test needs neither the copies nor
    // the fixture.
    const std::string en = ReadText(ResDir + "/english.html");
    for (const Shipped& l : Languages) {
        const std::string file = std::string(l.file).substr(0, std::strlen(l.file) - 5) + ".html";
        SCOPED_TRACE(file);
        const std::string page = ReadText(ResDir + "/" + file);
        ASSERT_FALSE(page.empty());
        EXPECT_TRUE(IsValidUtf8(page));
        EXPECT_NE(page.find("<html lang=\""), std::string::npos);
        EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
        // The lists are compared in order, so a translated page must keep its link targets in the
        // English sequence, with their names untranslated.
        EXPECT_EQ(anchors(page, "name=\""), anchors(en, "name=\""));
        EXPECT_EQ(anchors(page, "href=\"#"), anchors(en, "href=\"#"));
        // "<table" is left open so that tables with attributes count too, and "</html>" shows that
        // a page runs to its end.
        for (const char* tag : {"<h2>", "<h3>", "<p>", "<li>", "<tr>", "<td>", "<table", "</html>"})
            EXPECT_EQ(count(page, tag), count(en, tag)) << tag;
    }
}

TEST_F(ShippedFiles, SettingsFile)
{
    // A reference to the global path, which the write below goes through as well.
    const std::string& ini = g_settingsPath;
    struct {
        const char* section;
        const char* key;
        const char* value;
    } keys[] = {
        {"setup", "language", ""},         {"setup", "com", "1"},
        {"setup", "searchcom", "1"},       {"setup", "compander", "1"},
        {"setup", "channel", "1"},         {"ModelInfo", "data0", "6013401700400048"},
        {"ModelInfo", "showVMIN0", "136"}, {"ModelInfo", "showVMAX0", "174"},
        {"ModelInfo", "showUMIN0", "400"}, {"ModelInfo", "showUMAX0", "480"},
    };
    // The odd default separates an empty value from a missing key: language has to be present and
    // empty, which leaves the choice to the locale.
    for (const auto& k : keys)
        EXPECT_EQ(ProfileString(k.section, k.key, "\x01", 260, ini), k.value) << k.key;
    EXPECT_EQ(ProfileGetList("ModelInfo", "data", 16, 32, ini).size(), 1u);
    EXPECT_GE(ProfileGetList("ModelInfo", "Freq", 10, 30, ini).size(), 1u);
    // The default passed is 0, so the 1 has to come from the file.
    EXPECT_EQ(ProfileGetInt("setup", "com", 0, ini), 1);
    EXPECT_EQ(ProfileGetInt("setup", "searchcom", 0, ini), 1);
    // The program writes into it without disturbing the comments.
    const std::string before = ReadText(ini);
    ASSERT_TRUE(ProfileWriteString("setup", "com", "3", ini));
    std::string after = ReadText(ini);
    // This finds the first match, and a line "searchcom=1" ends in the same characters, so com has
    // to stand before searchcom in the shipped file.
    size_t at = before.find("com=1\n");
    ASSERT_NE(at, std::string::npos);
    // "com=1" and its newline are six characters, hence the 6. The whole text is compared, so no
    // other byte of the file may change.
    EXPECT_EQ(after, before.substr(0, at) + "com=3\n" + before.substr(at + 6));
}

}  // namespace

// The README, the manual and the note printed after installing tell the same command
// to join the group that may open the cable; the package brings the completion's
// helpers along (without them the shipped completion prints errors).
TEST(PackagingTexts, OneCommandJoinsDialoutAndTheCompletionHasItsHelpers)
{
    // $USER is meant literally: the texts show the command for the reader's own shell to fill in.
    const std::string command = "sudo adduser $USER dialout";
    for (const char* file : {"README.md", "debian/qx741.postinst", "packaging/qx741.1"}) {
        const std::string text = ReadText(SourceDir + "/" + file);
        ASSERT_FALSE(text.empty()) << file;
        EXPECT_NE(text.find(command), std::string::npos) << file;
        // The other common way to join a group must not appear, or a text would offer two commands
        // for one task.
        EXPECT_EQ(text.find("usermod"), std::string::npos) << file;
    }
    const std::string control = ReadText(SourceDir + "/debian/control");
    // The newline in the search text ties the field name to the start of a line, so the word
    // inside another field does not match.
    const size_t recommends = control.find("\nRecommends:");
    ASSERT_NE(recommends, std::string::npos) << control;
    EXPECT_NE(control.find("bash-completion", recommends), std::string::npos);
    // Together with the line above, this places the package name between the two fields; a mention
    // in the description would not count.
    EXPECT_LT(control.find("bash-completion", recommends), control.find("\nDescription:", recommends));
}
