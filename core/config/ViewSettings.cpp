/*
 * Keeps the channel table's layout as short texts in one section of view.ini. The object holds
 * only the path, so getters read the file anew and setters store at once. Setters write what they
 * are given; the checks sit on the reading side, where a text that does not fit the caller's
 * column count gives a default.
 */
#include "config/ViewSettings.h"

#include "config/Profile.h"

#include <algorithm>
#include <sstream>

namespace varo {

namespace {

const char* const TableSection = "channel table";
const char* const KeyHideEmpty = "hideEmpty";
const char* const KeyColumns = "columns";
const char* const KeyHidden = "hidden";
constexpr std::size_t ValueSize = 256;

// "3,0,1": numbers below count; false when any part is not one.
bool ReadNumbers(const std::string& text, int count, std::vector<int>& out)
{
    out.clear();
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        // Three digits at most keep std::stoi in range. Signs and blanks are refused too, so "3,
        // 0" fails at its second part.
        if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const int n = std::stoi(part);
        if (n >= count) return false;
        out.push_back(n);
    }
    // An empty text has no parts and succeeds with an empty list. After a failure out may still
    // hold the numbers before the bad part.
    return true;
}

std::string Joined(const std::vector<int>& numbers)
{
    std::string text;
    for (int n : numbers)
        text += (text.empty() ? "" : ",") + std::to_string(n);
    return text;
}

}  // namespace

ViewSettings::ViewSettings(const std::string& folder) : m_path(folder + "/view.ini") {}

bool ViewSettings::HideEmptyChannels() const
{
    return ProfileString(TableSection, KeyHideEmpty, "0", ValueSize, m_path) == "1";
}

SettingStored ViewSettings::SetHideEmptyChannels(bool on) const
{
    return StoreSetting(TableSection, KeyHideEmpty, on ? "1" : "0", m_path);
}

std::vector<int> ViewSettings::ColumnOrder(int count) const
{
    std::vector<int> order;
    const bool read =
        ReadNumbers(ProfileString(TableSection, KeyColumns, "", ValueSize, m_path), count, order);
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    // The numbers are already within 0..count-1, so count of them without a repeat name each
    // column once. For count 3, "2,0,1" is kept, while "2,0" and "2,0,0" give 0, 1, 2.
    const bool permutation = read && int(sorted.size()) == count &&
                             std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
    if (!permutation) {
        order.clear();
        for (int c = 0; c < count; ++c)
            order.push_back(c);
    }
    return order;
}

SettingStored ViewSettings::SetColumnOrder(const std::vector<int>& order) const
{
    return StoreSetting(TableSection, KeyColumns, Joined(order), m_path);
}

std::vector<int> ViewSettings::HiddenColumns(int count) const
{
    std::vector<int> hidden;
    if (!ReadNumbers(ProfileString(TableSection, KeyHidden, "", ValueSize, m_path), count, hidden)) return {};
    // std::unique drops only neighbouring repeats, hence the sort first: "4,1,4" gives 1, 4.
    std::sort(hidden.begin(), hidden.end());
    hidden.erase(std::unique(hidden.begin(), hidden.end()), hidden.end());
    return hidden;
}

SettingStored ViewSettings::SetHiddenColumns(const std::vector<int>& columns) const
{
    return StoreSetting(TableSection, KeyHidden, Joined(columns), m_path);
}

}  // namespace varo
