// Program folder, settings path and lookups in the current language file.
#include "config/Lang.h"

#include <algorithm>

#include "config/Profile.h"
#include "config/ProgramSettings.h"

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace varo {

std::string g_programFolder;
std::string g_languagePath;
std::string g_shippedFolder;

void SetProgramFolder(const std::string& folder)
{
    std::string f = folder;
    while (f.size() > 1 && f.back() == '/')
        f.pop_back();
    if (f == "/") f.clear();  // root: "/setting.ini" below
    g_programFolder = f;
    g_shippedFolder = f;
    g_settingsPath = g_programFolder + "/setting.ini";
}

namespace {

void ReplacePair(std::string& s, char letter, char with)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == letter) {
            out += with;
            ++i;
        } else {
            out += s[i];
        }
    }
    s.swap(out);
}

bool EndsWithLang(const std::string& name)
{
    static const char ext[] = ".lang";
    if (name.size() < 5) return false;
    for (size_t i = 0; i < 5; ++i) {
        char c = name[name.size() - 5 + i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != ext[i]) return false;
    }
    return true;
}

// A bare file name: no folder part, nothing that leaves the program folder.
bool IsBareFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

std::string GetLangText(const std::string& key)
{
    std::string text = ProfileString("String", key, "Not Found", 1000, g_languagePath);
    ReplacePair(text, 'n', '\n');
    ReplacePair(text, 't', '\t');
    return text;
}

std::string GetLangTextOr(const std::string& key, const std::string& fallback)
{
    const std::string text = GetLangText(key);
    return text == "Not Found" ? fallback : text;
}

std::string MenuPathText(const std::vector<std::string>& keys)
{
    std::string path;
    for (const std::string& key : keys) {
        std::string label = GetLangText(key);
        label = label.substr(0, label.find('\t'));
        std::string shown;
        for (std::size_t i = 0; i < label.size(); ++i) {
            if (label.compare(i, 2, "(&") == 0 && i + 3 < label.size() && label[i + 3] == ')') {
                i += 3;  // "(&S)" after a label in a script without the letter
                continue;
            }
            if (label[i] == '&' && i + 1 < label.size() && label[i + 1] == '&')
                shown += label[++i];
            else if (label[i] != '&')
                shown += label[i];
        }
        path += (path.empty() ? "" : " > ") + shown;
    }
    return path;
}

std::string FillLangArgs(const std::string& text, const std::vector<std::string>& args)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const std::size_t n = std::size_t(text[i + 1] - '1');
            if (n < args.size()) out += args[n];
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

std::string LanguageQtLocale()
{
    const std::string value = GetLangValue("Face", "qtlocale", "", 16);
    // "ll" or "ll_CC": the value becomes part of a file name, so nothing else passes.
    const auto letters = [](const std::string& s) {
        return !s.empty() && s.size() <= 3 && std::all_of(s.begin(), s.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        });
    };
    const std::size_t bar = value.find('_');
    if (bar == std::string::npos) return letters(value) ? value : std::string();
    return letters(value.substr(0, bar)) && letters(value.substr(bar + 1)) ? value : std::string();
}

std::string GetLangResource(int number)
{
    return ProfileString("Resource", std::to_string(number), "", 1024, g_languagePath);
}

std::string GetLangValue(const std::string& section, const std::string& key, const std::string& def,
                         std::size_t size)
{
    return ProfileString(section, key, def, size, g_languagePath);
}

std::vector<std::string> LoadOptionList(const std::string& section)
{
    // Option texts are read into 30-byte buffers: at most 29 bytes each.
    return ProfileGetList(section, "", -1, 30, g_languagePath);
}

namespace {

std::string LanguageFileIn(const std::string& folder, const std::string& title);

}  // namespace

std::string LocaleLanguageTitle(const std::string& localeName)
{
    // The language part of "de_DE.UTF-8", "fr_CA@euro" or "ru".
    const std::string language = localeName.substr(0, localeName.find_first_of("_.@"));
    // Chinese only for the mainland's simplified script, which is what the file has;
    // any Portuguese reads the Brazilian file better than the English one.
    static const struct {
        const char* language;
        const char* country;  // "" = any
        const char* title;
    } shipped[] = {
        {"zh", "_CN", "chinese"}, {"de", "", "german"},  {"fr", "", "french"},   {"es", "", "spanish"},
        {"pt", "", "portuguese"}, {"ru", "", "russian"}, {"ja", "", "japanese"},
    };
    for (const auto& s : shipped) {
        if (language != s.language ||
            localeName.compare(language.size(), std::strlen(s.country), s.country) != 0)
            continue;
        if (!LanguageFileIn(g_programFolder, s.title).empty() ||
            !LanguageFileIn(g_shippedFolder, s.title).empty())
            return s.title;
    }
    return "english";
}

std::string ChooseLanguagePath(const std::string& localeName)
{
    std::string name = ProgramSettings().Language();
    // A value with a folder part would pick a file outside the program folder.
    if (!IsBareFileName(name)) name = LocaleLanguageTitle(localeName);
    return FindLanguageFile(name);
}

namespace {

// The language file of that title in one folder: the exact name when it is a
// regular file, else one whose name differs only in case (ASCII): "Chinese" written
// by hand, or a file copied from a system that ignores case, must still find its
// file on one that does not. Of several such files the first by name wins, so the
// choice does not depend on directory order. "" when there is none.
std::string LanguageFileIn(const std::string& folder, const std::string& title)
{
    const std::string exact = folder + "/" + title + ".lang";
    struct stat st {};
    if (::stat(exact.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return exact;
    std::string found;
    for (const LanguageFile& f : ListLanguageFiles(folder))
        if (SameIgnoringCase(f.title, title) && (found.empty() || f.path < found)) found = f.path;
    return found;
}

}  // namespace

std::string FindLanguageFile(const std::string& title)
{
    std::string path = LanguageFileIn(g_programFolder, title);
    if (path.empty() && g_shippedFolder != g_programFolder) path = LanguageFileIn(g_shippedFolder, title);
    // Existence is not required: the caller reports a missing file.
    return path.empty() ? g_shippedFolder + "/" + title + ".lang" : path;
}

std::string SystemLocaleName()
{
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return v;
    }
    return "C";
}

std::vector<LanguageFile> ListLanguageFiles(const std::string& folder)
{
    std::vector<LanguageFile> files;
    DIR* dir = ::opendir(folder.empty() ? "/" : folder.c_str());
    if (!dir) return files;
    while (dirent* ent = ::readdir(dir)) {
        std::string name = ent->d_name;
        if (name == "." || name == ".." || !EndsWithLang(name)) continue;
        LanguageFile f;
        f.path = folder + "/" + name;
        struct stat st {};
        if (::stat(f.path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        f.title = name.substr(0, name.size() - 5);
        f.display = ProfileString("Face", "disp", "-----", 100, f.path);
        files.push_back(std::move(f));
    }
    ::closedir(dir);
    return files;
}

std::vector<LanguageFile> ListAllLanguageFiles()
{
    std::vector<LanguageFile> files = ListLanguageFiles(g_programFolder);
    if (g_shippedFolder == g_programFolder) return files;
    const size_t own = files.size();
    for (LanguageFile& f : ListLanguageFiles(g_shippedFolder)) {
        bool shadowed = false;
        for (size_t i = 0; i < own && !shadowed; ++i)
            shadowed = files[i].title == f.title;
        if (!shadowed) files.push_back(std::move(f));
    }
    return files;
}

}  // namespace varo
