#pragma once
// How the user arranges the tables: the channel table's columns (which are shown,
// in which order) and whether empty channels are hidden. Kept in view.ini beside
// setting.ini (the user's settings folder, or the folder of a portable copy), each
// section and key named once here.
#include "config/ProgramSettings.h"

#include <string>
#include <vector>

namespace varo {

class ViewSettings {
public:
    // The settings kept in folder/view.ini.
    explicit ViewSettings(const std::string& folder);

    // Channels not in use are hidden from the channel table (off when not set).
    bool HideEmptyChannels() const;
    SettingStored SetHideEmptyChannels(bool on) const;

    // The table's columns left to right, each of 0..count-1 once; the columns in
    // their own order when nothing or something else is kept.
    std::vector<int> ColumnOrder(int count) const;
    SettingStored SetColumnOrder(const std::vector<int>& order) const;
    // The columns the user hid (each below count, ascending).
    std::vector<int> HiddenColumns(int count) const;
    SettingStored SetHiddenColumns(const std::vector<int>& columns) const;

private:
    std::string m_path;
};

}  // namespace varo
