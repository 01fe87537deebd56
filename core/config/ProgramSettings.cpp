/*
 * Gives setting.ini typed getters and setters over the profile functions, fixing for each setting
 * its section, key, default and length limit. An object holds only the path, so a getter looks the
 * value up anew on each call, and a setter writes the file before it returns. Setters turn their
 * value into text and go through StoreSetting, which reports failure in its result. The two port
 * listings walk the file's lines instead of looking up keys, because they need line numbers and
 * repeated keys.
 */
#include "config/ProgramSettings.h"

#include "config/Profile.h"

#include <map>
#include <strings.h>
#include <utility>

namespace varo {

std::string g_settingsPath;

namespace {

const char* const Setup = "setup";
const char* const Ports = "ports";
const char* const Model = "ModelInfo";
const char* const Service = "service";

const char* const KeyCom = "com";
const char* const KeySearchCom = "searchcom";
const char* const KeyVerify = "verify";
const char* const KeyLanguage = "language";
const char* const KeyTrace = "trace";
const char* const KeyClipboardKeys = "clipboardkeys";
const char* const KeyCompander = "compander";
const char* const KeyHighChannels = "channel";
const char* const KeyServiceCode = "code";

// Longest values read back: a path, a language title, a short switch.
constexpr std::size_t PathSize = 1024;
// ProfileString cuts to size - 1 bytes, so a title keeps at most 259.
constexpr std::size_t TitleSize = 260;
constexpr std::size_t SwitchSize = 100;
constexpr std::size_t LabelSize = 1000;
// An Argon2id string is under 128 bytes.
constexpr std::size_t HashSize = 256;

// An enumerator without a case of its own would read and write showUMAX0.
const char* BandKey(BandLabel which)
{
    switch (which) {
    case BandLabel::VhfLow: return "showVMIN0";
    case BandLabel::VhfHigh: return "showVMAX0";
    case BandLabel::UhfLow: return "showUMIN0";
    case BandLabel::UhfHigh: break;
    }
    return "showUMAX0";
}

// Only the first byte counts: "0", "0x" and "01" match, an empty value does not.
bool BeginsWithZero(const std::string& value)
{
    return !value.empty() && value[0] == '0';
}

// The port number a key of section "ports" names, as PortDevice looks it up
// (decimal, no leading zero); 0 for any other key.
int PortKeyNumber(const std::string& key)
{
    // The length limit keeps std::stoi from overflowing: at most 999 reaches it, and 256 to 999
    // then give 0.
    if (key.empty() || key.size() > 3 || key[0] == '0') return 0;
    for (char c : key)
        if (c < '0' || c > '9') return 0;
    const int n = std::stoi(key);
    return n <= 255 ? n : 0;
}

}  // namespace

ProgramSettings::ProgramSettings(std::string path) : m_path(std::move(path)) {}
// Copies the path, so a later change of g_settingsPath does not reach an existing object.
ProgramSettings::ProgramSettings() : m_path(g_settingsPath) {}

SettingStored StoreSetting(const char* section, const std::string& key, const std::string& value,
                           const std::string& path)
{
    SettingStored r;
    r.ok = ProfileWriteString(section, key, value, path, &r.error);
    if (!r.ok && r.error.empty()) r.error = path + ": cannot be written";
    return r;
}

int ProgramSettings::Com() const
{
    // An empty value gives 1, but text without a leading number gives 0; no range is checked here.
    return ProfileGetInt(Setup, KeyCom, 1, m_path);
}
SettingStored ProgramSettings::SetCom(int port) const
{
    return StoreSetting(Setup, KeyCom, std::to_string(port), m_path);
}

bool ProgramSettings::SearchCom() const
{
    // An empty value leaves the search on.
    return !BeginsWithZero(ProfileString(Setup, KeySearchCom, "1", SwitchSize, m_path));
}
SettingStored ProgramSettings::SetSearchCom(bool on) const
{
    return StoreSetting(Setup, KeySearchCom, on ? "1" : "0", m_path);
}

bool ProgramSettings::StandardClipboardKeys() const
{
    return ProfileGetInt(Setup, KeyClipboardKeys, 0, m_path) != 0;
}
SettingStored ProgramSettings::SetStandardClipboardKeys(bool on) const
{
    return StoreSetting(Setup, KeyClipboardKeys, on ? "1" : "0", m_path);
}

bool ProgramSettings::Verify() const
{
    // "verify=no" has no digit, reads as 0 and turns verifying off; an empty value keeps the
    // default, on.
    return ProfileGetInt(Setup, KeyVerify, 1, m_path) != 0;
}
SettingStored ProgramSettings::SetVerify(bool on) const
{
    return StoreSetting(Setup, KeyVerify, on ? "1" : "0", m_path);
}

std::string ProgramSettings::Language() const
{
    return ProfileString(Setup, KeyLanguage, "", TitleSize, m_path);
}
SettingStored ProgramSettings::SetLanguage(const std::string& title) const
{
    return StoreSetting(Setup, KeyLanguage, title, m_path);
}

std::string ProgramSettings::Trace() const
{
    return ProfileString(Setup, KeyTrace, "", PathSize, m_path);
}

bool ProgramSettings::CompanderShown() const
{
    // The whole value is compared here, unlike in CompanderLocked: "00" still shows the column but
    // locks it.
    return ProfileString(Setup, KeyCompander, "1", SwitchSize, m_path) != "0";
}
bool ProgramSettings::CompanderLocked() const
{
    return BeginsWithZero(ProfileString(Setup, KeyCompander, "1", SwitchSize, m_path));
}
bool ProgramSettings::HighChannelsLocked() const
{
    return BeginsWithZero(ProfileString(Setup, KeyHighChannels, "1", SwitchSize, m_path));
}

std::string ProgramSettings::PortDevice(int n) const
{
    return ProfileString(Ports, std::to_string(n), "", PathSize, m_path);
}
SettingStored ProgramSettings::SetPortDevice(int n, const std::string& device) const
{
    return StoreSetting(Ports, std::to_string(n), device, m_path);
}

std::vector<PortMapping> ProgramSettings::PortMappings() const
{
    std::map<int, PortMapping> byPort;
    for (const ProfileLine& l : ProfileLines(m_path, Ports)) {
        const int n = PortKeyNumber(l.key);
        if (n == 0) continue;
        PortMapping& m = byPort[n];
        if (m.line > 0) m.overridden.push_back(m.line);
        m.port = n;
        // The same cut as in PortDevice, so both give the same device text.
        m.device = l.value.substr(0, PathSize - 1);
        m.line = l.line;
    }
    std::vector<PortMapping> mappings;
    // Empty devices are dropped only after all lines are read, so a later "3=" cancels an earlier
    // mapping of port 3.
    for (auto& [n, m] : byPort)
        if (!m.device.empty())  // an empty value maps nothing: the default device
            mappings.push_back(std::move(m));
    return mappings;
}

std::vector<ProfileLine> ProgramSettings::StrayPortLines() const
{
    std::vector<ProfileLine> stray;
    // Section names compare without case, as in the profile reader; lines before the first section
    // have the name "" and are examined too.
    for (const ProfileLine& l : ProfileLines(m_path))
        if (strcasecmp(l.section.c_str(), Ports) != 0 && PortKeyNumber(l.key) > 0 && !l.value.empty() &&
            l.value[0] == '/')
            stray.push_back(l);
    return stray;
}

std::string ProgramSettings::ModelEntry(int n, std::size_t size) const
{
    return ProfileString(Model, "data" + std::to_string(n), "", size, m_path);
}
SettingStored ProgramSettings::SetModelEntry(int n, const std::string& entry) const
{
    return StoreSetting(Model, "data" + std::to_string(n), entry, m_path);
}
std::string ProgramSettings::Band(BandLabel which, std::size_t size) const
{
    return ProfileString(Model, BandKey(which), "", size, m_path);
}
SettingStored ProgramSettings::SetBand(BandLabel which, const std::string& text) const
{
    return StoreSetting(Model, BandKey(which), text, m_path);
}
std::string ProgramSettings::BandChoice(int n) const
{
    return ProfileString(Model, "Freq" + std::to_string(n), "", LabelSize, m_path);
}

std::string ProgramSettings::ServiceCodeHash() const
{
    return ProfileString(Service, KeyServiceCode, "", HashSize, m_path);
}
SettingStored ProgramSettings::SetServiceCodeHash(const std::string& hash) const
{
    // Stores the text as given; no hashing takes place here.
    return StoreSetting(Service, KeyServiceCode, hash, m_path);
}

}  // namespace varo
