#pragma once
// The program folder, the settings file, and text lookups in the current
// language file.
#include <string>
#include <vector>

namespace varo {

extern std::string g_programFolder;  // folder of the program, no trailing separator
extern std::string g_settingsPath;   // g_programFolder + "/setting.ini"
extern std::string g_languagePath;   // full path of the current language file

// Sets g_programFolder (trailing separators removed) and g_settingsPath.
void SetProgramFolder(const std::string& folder);

// "String" section, default "Not Found", value cut to 999 bytes; then every
// backslash-n pair becomes a line feed and afterwards every backslash-t a tab.
std::string GetLangText(const std::string& key);

// "Resource" section, key = the decimal number (signed); "" when missing or empty.
// Value cut to 1023 bytes, no escapes replaced.
std::string GetLangResource(int number);

// Any section of the current language file, value cut to size - 1 bytes.
std::string GetLangValue(const std::string& section, const std::string& key,
                         const std::string& def, std::size_t size = 1000);

// Entries "0", "1", ... of a section up to the first missing or empty key,
// each cut to 29 bytes.
std::vector<std::string> LoadOptionList(const std::string& section);

// Start-up choice of the language file: "language" of section "setup" when it is a
// bare file name, else by locale (localeName such as "zh_CN.UTF-8": zh_CN chooses
// "chinese", anything else "english"). The file of exactly that name when it exists,
// else a ".lang" file of the program folder whose name differs only in case (ASCII),
// else the exact name's path (existence is not required).
std::string ChooseLanguagePath(const std::string& localeName);

// The system locale name as the start-up choice uses it (LC_ALL, LC_MESSAGES, LANG).
std::string SystemLocaleName();

struct LanguageFile {
    std::string path;     // full path
    std::string title;    // file name without ".lang"
    std::string display;  // "disp" of section "Face", default "-----"
};
// The "*.lang" files of folder in directory order; directories skipped.
std::vector<LanguageFile> ListLanguageFiles(const std::string& folder);

}  // namespace varo
