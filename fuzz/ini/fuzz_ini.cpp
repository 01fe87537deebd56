// Any bytes as an INI file: reads, integer reads, list reads, the language
// lookups and a write must neither crash nor read out of bounds, and a written
// key must read back.
#include "config/Lang.h"
#include "config/Profile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace varo;

namespace {

std::string g_folder;
std::string g_path;

void WriteInput(const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(g_path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

// A plain name taken from the input, so reads and writes hit its sections.
std::string NameFrom(const uint8_t* data, size_t size, size_t at, size_t len)
{
    std::string s;
    for (size_t i = at; i < size && s.size() < len; ++i) {
        char c = char(data[i]);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) s += c;
    }
    return s.empty() ? "s" : s;
}

void RemoveFolder()
{
    unlink(g_path.c_str());
    rmdir(g_folder.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char tmpl[] = "/tmp/fuzz-ini-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    g_folder = tmpl;
    g_path = g_folder + "/fuzz.lang";
    SetProgramFolder(g_folder);
    g_languagePath = g_path;
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteInput(data, size);
    // Each input is a file changed between two commands: read it anew.
    NoticeFileChanges();
    const std::string section = NameFrom(data, size, 1, 8);
    const std::string key = NameFrom(data, size, size / 2, 8);

    std::string out;
    for (std::size_t cut :
         {std::size_t(0), std::size_t(1), std::size_t(2), std::size_t(30), std::size_t(1000)}) {
        int n = ProfileGetString(section, key, "def", out, cut, g_path);
        if (n < 0 || std::size_t(n) != out.size() || (cut > 0 && out.size() > cut - 1)) std::abort();
        (void)ProfileGetString("setup", "com", nullptr, out, cut, g_path);
    }
    (void)ProfileGetInt(section, key, -7, g_path);
    (void)ProfileGetInt("setup", "searchcom", 1, g_path);
    (void)ProfileGetList("ModelInfo", "data", 16, 32, g_path);
    (void)ProfileGetList(section, "", -1, 30, g_path);
    (void)GetLangText(key);
    (void)GetLangResource(int(size % 2000) - 1);
    (void)LoadOptionList(section);
    (void)ListLanguageFiles(g_folder);

    const std::string value = NameFrom(data, size, size / 3, 12);
    std::string error;
    if (!ProfileWriteString(section, key, value, g_path, &error)) std::abort();
    if (ProfileString(section, key, "", 100, g_path) != value) std::abort();
    (void)ChooseLanguagePath("zh_CN.UTF-8");
    return 0;
}
