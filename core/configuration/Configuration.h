#pragma once
// The whole configuration of a radio as a YAML text: every channel in use, the
// function settings, both VFOs, the FM radio, the PTT ID code and the power-on name
// (never the calibration area). Keys are stable English names; values are what a
// user would write: MHz as the pages show them, tones as "88.5", "D023N" or "off",
// options as on/off or their English list text, numbers where the page shows numbers.
//
// Reading changes a copy of the image: every value goes through the rules the pages
// and the channel lists use, every problem is collected with its line and column,
// and the image is changed only when there was none. A value that reads as the image
// already shows it changes nothing, so an exported file read back onto the same
// image leaves every byte as it was.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "channels/ChannelEdit.h"
#include "configuration/ConfigTree.h"
#include "image/MemoryImage.h"

namespace varo {

// The first key of every file, with the version of the format as its value.
constexpr const char* ConfigurationVersionKey = "qx741_configuration";
constexpr int ConfigurationVersion = 1;

// True for a path ending in .yaml or .yml (any case): a configuration, not a data file.
bool IsConfigurationPath(const std::string& path);

// The English texts of the option lists, read once from the English language file.
struct ConfigVocabulary {
    std::vector<std::vector<std::string>> settingLists;  // per SettingLists entry
    std::vector<std::string> steps;                      // VFO step list
    std::vector<std::string> fmWorkModes;
};
// From english.lang as FindLanguageFile finds it.
ConfigVocabulary LoadConfigVocabulary();

// The key of a function-page list or check box (by control id), "" when none.
std::string SettingKey(int controlId);

// The text of the whole configuration of image.
std::string WriteConfiguration(const uint8_t* image, const BandLimits& limits, const ConfigVocabulary& words);

enum class ConfigMode {
    Replace,  // a channels key (or fm.channels) empties every channel it does not name
    Merge,    // channels not named stay as they are
};

struct ConfigResult {
    std::vector<ConfigNote> notes;  // errors and notes, in the order of the text
    bool changed = false;           // the image was changed
    bool HasErrors() const;
    int ErrorCount() const;
};

// Checks the tree against image and its band and, when there is no error, applies it.
// The tree must be a map (the version key, when present, is checked).
ConfigResult ApplyConfigTree(uint8_t* image, const BandLimits& limits, const ConfigNode& root,
                             ConfigMode mode, const ChannelLocks& locks, const ConfigVocabulary& words);

// Reads a YAML text (the version line is required) and applies it as above.
ConfigResult ApplyConfiguration(uint8_t* image, const BandLimits& limits, std::string_view text,
                                ConfigMode mode, const ChannelLocks& locks, const ConfigVocabulary& words);

// A new document (model entry 0 and defaults, as File > New makes it) with the
// configuration applied: what opening or writing a configuration file starts from.
class CVaroDoc;
ConfigResult ApplyConfigurationToNew(CVaroDoc& doc, std::string_view text, const ChannelLocks& locks,
                                     const ConfigVocabulary& words);

// The one way a configuration reaches an open document (File > Import configuration):
// applied in one undo step (which marks the document modified when a byte changed),
// the views told. With an error nothing changes.
ConfigResult StoreConfiguration(CVaroDoc& doc, std::string_view text, ConfigMode mode,
                                const ChannelLocks& locks, const ConfigVocabulary& words);
// File > Open of a configuration: doc becomes an untitled new document with the file
// applied, modified when the file changed anything, its history empty, the views
// told. With an error doc stays as it was.
ConfigResult OpenConfiguration(CVaroDoc& doc, std::string_view text, const ChannelLocks& locks,
                               const ConfigVocabulary& words);

// What a report shows: one line per problem or note ("FILE:LINE:COLUMN: ...").
std::vector<std::string> ConfigReportLines(const std::string& file, const ConfigResult& result);
// "5 problems were found; nothing was changed." or "Stored; 2 values with a change."
std::string ConfigSummaryText(const ConfigResult& result);

// What an import changed, from the images before and after it: channels in use
// whose bytes changed, channels emptied, locked channels in use that a Replace kept
// as they were, and fields outside the channels (settings, VFOs, FM, names) changed.
struct ConfigChanges {
    int channelsStored = 0;
    int channelsEmptied = 0;
    int keptLocked = 0;
    int settingsChanged = 0;
};
ConfigChanges CountConfigChanges(const uint8_t* before, const uint8_t* after, ConfigMode mode,
                                 const ChannelLocks& locks);
// "Channels stored: 5; emptied: 4; kept locked: 0. Settings changed: 2."
std::string ConfigChangesText(const ConfigChanges& changes);

}  // namespace varo
