#pragma once
// The recent-file list and the folder last used, in recent.ini beside setting.ini
// (the program folder of a portable copy, the user's settings folder otherwise);
// each section and key is named once here.
#include "config/ProgramSettings.h"

#include <string>
#include <vector>

namespace varo {

class RecentFiles {
public:
    static constexpr int Count = 4;
    // The list kept in folder/recent.ini.
    explicit RecentFiles(const std::string& folder);

    // The files, most recent first, at most Count.
    std::vector<std::string> Files() const;
    SettingStored SetFiles(const std::vector<std::string>& files) const;
    // "" when none was kept.
    std::string LastFolder() const;
    SettingStored SetLastFolder(const std::string& folder) const;

private:
    std::string m_path;
};

}  // namespace varo
