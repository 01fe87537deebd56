#pragma once
// The program folder, the settings file, and text lookups in the current
// language file.
#include <string>
#include <vector>

#include "config/ProgramSettings.h"

namespace varo {

// The folder of setting.ini, no trailing separator: the program's own folder for a
// portable copy, the user's settings folder for an installed program
// (config/Locations.h).
extern std::string g_programFolder;
// g_settingsPath (g_programFolder + "/setting.ini") is declared with the settings.
extern std::string g_languagePath;  // full path of the current language file
// The shipped language and help files; the same as g_programFolder for a portable copy.
extern std::string g_shippedFolder;

// Sets g_programFolder and g_shippedFolder (trailing separators removed) and
// g_settingsPath.
void SetProgramFolder(const std::string& folder);

// "String" section, default "Not Found", value cut to 999 bytes; then every
// backslash-n pair becomes a line feed and afterwards every backslash-t a tab.
std::string GetLangText(const std::string& key);
// GetLangText, or fallback when the file has no such key (one made for an older
// version).
std::string GetLangTextOr(const std::string& key, const std::string& fallback);
// text with %1 .. %9 replaced by args[0] .. args[8] in one pass (a mark without its
// argument is dropped, a value's own "%1" stays); any other % stays as it is.
std::string FillLangArgs(const std::string& text, const std::vector<std::string>& args);

// A path through the menus as they show it, from the language file's labels:
// "Settings > Communication Port... > Devices…" (mnemonic marks, "(&X)" included,
// and the shortcut after a tab left out).
std::string MenuPathText(const std::vector<std::string>& keys);

// The Qt locale the current language file names ("qtlocale" of section "Face",
// such as "zh_CN"), for Qt's own texts; "" when it names none or the value is not
// a locale name (letters, one "_" between language and country).
std::string LanguageQtLocale();

// "Resource" section, key = the decimal number (signed); "" when missing or empty.
// Value cut to 1023 bytes, no escapes replaced.
std::string GetLangResource(int number);

// Any section of the current language file, value cut to size - 1 bytes.
std::string GetLangValue(const std::string& section, const std::string& key, const std::string& def,
                         std::size_t size = 1000);

// Entries "0", "1", ... of a section up to the first missing or empty key,
// each cut to 29 bytes.
std::vector<std::string> LoadOptionList(const std::string& section);

// Start-up choice of the language file: "language" of section "setup" when it is a
// bare file name, else LocaleLanguageTitle(localeName). Returns FindLanguageFile of
// that title.
std::string ChooseLanguagePath(const std::string& localeName);

// The shipped language of a locale name such as "de_DE.UTF-8" when its file is
// there: zh_CN "chinese", de "german", fr "french", es "spanish", pt "portuguese"
// (Brazilian), ru "russian", ja "japanese"; anything else "english".
std::string LocaleLanguageTitle(const std::string& localeName);

// The language file of that title: the file of exactly that name when it exists,
// else a ".lang" file whose name differs only in case (ASCII), looked for in
// g_programFolder, then in g_shippedFolder; else the exact name's path in
// g_shippedFolder (existence is not required).
std::string FindLanguageFile(const std::string& title);

// The system locale name as the start-up choice uses it (LC_ALL, LC_MESSAGES, LANG).
std::string SystemLocaleName();

struct LanguageFile {
    std::string path;     // full path
    std::string title;    // file name without ".lang"
    std::string display;  // "disp" of section "Face", default "-----"
};
// The "*.lang" files of folder in directory order; directories skipped.
std::vector<LanguageFile> ListLanguageFiles(const std::string& folder);
// The language files the program offers: those of g_programFolder, then those of
// g_shippedFolder whose title the first folder does not have.
std::vector<LanguageFile> ListAllLanguageFiles();

}  // namespace varo
