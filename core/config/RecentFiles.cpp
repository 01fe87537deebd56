#include "config/RecentFiles.h"

#include "config/Profile.h"

namespace varo {

namespace {

const char* const ListSection = "Recent File List";
// Earlier versions wrote the list with Qt's settings class, which escapes the blanks
// of a section name; such a file is still read.
const char* const ListSectionEscaped = "Recent%20File%20List";
const char* const FilesSection = "Files";
const char* const KeyLastFolder = "lastFolder";
constexpr std::size_t PathSize = 4096;

std::string FileKey(int i)
{
    return "File" + std::to_string(i);
}

// A value Qt's settings class quoted (a path with a comma or semicolon) reads unquoted.
std::string Unquoted(std::string v)
{
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    return v;
}

}  // namespace

RecentFiles::RecentFiles(const std::string& folder) : m_path(folder + "/recent.ini") {}

std::vector<std::string> RecentFiles::Files() const
{
    std::vector<std::string> files;
    for (int i = 1; i <= Count; ++i) {
        std::string f = Unquoted(ProfileString(ListSection, FileKey(i), "", PathSize, m_path));
        if (f.empty()) f = Unquoted(ProfileString(ListSectionEscaped, FileKey(i), "", PathSize, m_path));
        if (!f.empty()) files.push_back(f);
    }
    return files;
}

SettingStored RecentFiles::SetFiles(const std::vector<std::string>& files) const
{
    for (int i = 1; i <= Count; ++i) {
        const std::string value = std::size_t(i) <= files.size() ? files[std::size_t(i) - 1] : "";
        if (SettingStored r = StoreSetting(ListSection, FileKey(i), value, m_path); !r) return r;
        // The escaped section of an earlier version no longer speaks for the list.
        if (!ProfileString(ListSectionEscaped, FileKey(i), "", PathSize, m_path).empty())
            if (SettingStored r = StoreSetting(ListSectionEscaped, FileKey(i), "", m_path); !r) return r;
    }
    return {};
}

std::string RecentFiles::LastFolder() const
{
    return Unquoted(ProfileString(FilesSection, KeyLastFolder, "", PathSize, m_path));
}

SettingStored RecentFiles::SetLastFolder(const std::string& folder) const
{
    return StoreSetting(FilesSection, KeyLastFolder, folder, m_path);
}

}  // namespace varo
