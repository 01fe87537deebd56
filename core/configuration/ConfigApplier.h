#pragma once
// Reads a configuration tree into an image: one Applier walks the file, writing
// what is valid and noting every error where it stands.
#include "configuration/ConfigWords.h"
#include "configuration/Configuration.h"
#include "lists/ChannelListRow.h"

#include <map>

namespace varo::configfile {

struct Applier {
    uint8_t* img;
    const BandLimits& lim;
    ConfigMode mode;
    const ChannelLocks& locks;
    const ConfigVocabulary& words;
    std::vector<ConfigNote>& notes;

    // -------------------------------------------- checks and notes (ConfigApplier.cpp)
    void Error(const ConfigNode& at, const std::string& path, ConfigReason r, const std::string& detail = {},
               const std::string& allowed = {});
    void KeyError(const ConfigNode& at, const std::string& path, ConfigReason r,
                  const std::string& detail = {});
    // Keys below node must be among known; false (after the errors) when not a map.
    bool Keys(const ConfigNode& node, const std::string& path, const char* const* known, std::size_t count);
    static std::string Join(const std::string& path, const std::string& key);
    bool Scalar(const ConfigNode& n, const std::string& path);
    // A choice among values (case ignored): its position, or -1 after an error. A text
    // equal to current's text gives current.
    int Choice(const ConfigNode& n, const std::string& path, const std::vector<std::string>& values,
               int current);
    ToneIndex Tone(const ConfigNode& n, const std::string& path);
    void FrequencyError(const ConfigNode& n, const std::string& path, ListReason r, const std::string& text);
    // A text in MHz as a count; false after the error that it is none.
    bool ReadMHz(const ConfigNode& n, const std::string& path, int64_t& count, bool& exact);
    void Snapped(const ConfigNode& n, const std::string& path, const std::string& stored);
    void NameNotes(const ConfigNode& n, const std::string& path, const std::vector<ListReason>& losses,
                   const std::string& stored);
    void Root(const ConfigNode& root);
    // The node with its frequencies (itself, or its rx, tx and offset) as decimal texts.
    static ConfigNode Decimals(const ConfigNode& n);

    // -------------------------------------------- channels (ConfigApplyChannels.cpp)
    // The frequencies of channel n from its rx, tx, offset and direction keys.
    bool ChannelFrequencies(const ConfigNode& c, const std::string& path, int n, const ChannelTextsOf& cur);
    // Tones and options of a channel (isChannel) or a VFO record.
    void RecordFields(const ConfigNode& c, const std::string& path, int record, bool isChannel);
    void Channel(const ConfigNode& c, const std::string& path, int n);
    // A key naming a number first..last; 0 after an error.
    int Number(const ConfigNode& c, const std::string& path, int last, std::map<int, int>& seen);
    void Channels(const ConfigNode& node);

    // ------------------- VFOs, FM radio, settings, texts (ConfigApplySettings.cpp)
    // A VFO frequency: "" for "off" (transmit only); false after an error.
    bool VfoFrequency(const ConfigNode& n, const std::string& path, bool isReceive, std::string& text);
    void Vfo(const ConfigNode& v, const std::string& path, int record);
    void Vfos(const ConfigNode& node);
    // An FM value from a text: "off" is empty; false after an error.
    bool FmFrequency(const ConfigNode& n, const std::string& path, int& value);
    void FmValueKey(const ConfigNode& n, const std::string& path, int base, int index);
    void Fm(const ConfigNode& node);
    void SettingsBlock(const ConfigNode& node);
    void PttIdCode(const ConfigNode& n);
    void PowerOnName(const ConfigNode& n);
    static std::string Text(const char* key, const char* english);
};

}  // namespace varo::configfile
