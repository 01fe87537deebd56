#pragma once
// The fields of the function settings page as data: its option lists and check
// boxes in the page's layout order. The page builds its controls from these tables
// and qx741-cli show prints from them, so the two always cover the same fields.
#include "image/MemoryImage.h"

#include <string>
#include <vector>

namespace varo {

struct SettingList {
    using Getter = int (Settings::*)() const;
    using Setter = void (Settings::*)(int);
    int id;
    int labelId;
    const char* caption;  // template text, replaced by the language file
    bool middleColumn;    // else the left column
    const char* section;  // entries from this language section, or nullptr: numbers
    bool offFirst;        // numbers after an "IDS_OFF" entry
    int first, last, step;
    bool singleBit;
    bool hidden;
    Getter get;
    Setter set;
};

struct SettingCheck {
    using Getter = int (Settings::*)() const;
    using Setter = void (Settings::*)(int);
    int id;
    const char* caption;
    bool inverted;  // checked when the bit is 0
    bool hidden;
    Getter get;
    Setter set;
};

extern const SettingList SettingLists[];
extern const int SettingListCount;
// The check box of the left column first, then the right column.
extern const SettingCheck SettingChecks[];
extern const int SettingCheckCount;
// The list after which the PTT ID code edit sits in the left column.
constexpr int PttIdCodeAfterList = 1037;

// The entries a list offers, from the current language file: its section, or the
// numbers first..last (after the "IDS_OFF" text when offFirst).
std::vector<std::string> SettingListEntries(const SettingList& list);

}  // namespace varo
