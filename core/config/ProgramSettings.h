#pragma once
// The program's settings in setting.ini, each section and key named once here.
// Values are read at the moment they are asked for (another program, or the user
// with an editor, may change the file while this one runs) and stored at once.
// A store that fails says why, with the file's path and the system's reason.
#include "config/Profile.h"

#include <string>
#include <vector>

namespace varo {

// Full path of the program's setting.ini (set at start-up with the program folder).
extern std::string g_settingsPath;

// The outcome of one store. error is "<path>: <system reason>" when ok is false.
struct SettingStored {
    bool ok = true;
    std::string error;
    explicit operator bool() const { return ok; }
};

// Creates or replaces one key of the settings file at path (every typed settings class
// stores through here); a failure says "<path>: <system reason>".
SettingStored StoreSetting(const char* section, const std::string& key, const std::string& value,
                           const std::string& path);

// The four band labels of the model section, in the order the pages show them.
enum class BandLabel { VhfLow, VhfHigh, UhfLow, UhfHigh };

// A port number that section "ports" maps: its device, the line of the file that
// maps it (the last that names it: later lines win) and the earlier lines it overrides.
struct PortMapping {
    int port = 0;
    std::string device;
    int line = 0;
    std::vector<int> overridden;
};

class ProgramSettings {
public:
    // The settings in the file at path (usually g_settingsPath).
    explicit ProgramSettings(std::string path);
    // The settings in g_settingsPath as it is now.
    ProgramSettings();

    const std::string& Path() const { return m_path; }

    // The COM number of the programming cable (1 when not set).
    int Com() const;
    SettingStored SetCom(int port) const;
    // A transfer may look for the radio on the other ports unless the value begins with 0.
    bool SearchCom() const;
    SettingStored SetSearchCom(bool on) const;
    // A write reads the radio back and compares unless the number is 0 (on when not set).
    bool Verify() const;
    SettingStored SetVerify(bool on) const;
    // The base name of the chosen language file as written ("" = by locale; the
    // caller checks that it is a bare file name).
    std::string Language() const;
    SettingStored SetLanguage(const std::string& title) const;
    // "Standard clipboard keys": Ctrl+C copies and Ctrl+Shift+C opens the port
    // dialog (off when not set).
    bool StandardClipboardKeys() const;
    SettingStored SetStandardClipboardKeys(bool on) const;
    // The file that receives every frame of a transfer; "" = no trace.
    std::string Trace() const;
    // The channel table has a compander column unless the value is exactly "0".
    bool CompanderShown() const;
    // Its cells are locked when the value begins with 0 (so "0x" hides nothing but locks).
    bool CompanderLocked() const;
    // Channels 100-128 are locked when the value begins with 0.
    bool HighChannelsLocked() const;

    // The device that port n maps to; "" when the port has no entry.
    std::string PortDevice(int n) const;
    SettingStored SetPortDevice(int n, const std::string& device) const;
    // Every mapped port number in ascending order, with the lines that map it.
    std::vector<PortMapping> PortMappings() const;
    // Lines of another section that look like a port mapping (a port number 1-255 =
    // a device path): appended at the end of the file they land in the section above
    // them, and map nothing.
    std::vector<ProfileLine> StrayPortLines() const;

    // Model table entry n (0..15) cut to size - 1 bytes; "" ends the table.
    std::string ModelEntry(int n, std::size_t size) const;
    SettingStored SetModelEntry(int n, const std::string& entry) const;
    // A band label cut to size - 1 bytes (the channel page shows 29, the service
    // dialog edits the whole text).
    std::string Band(BandLabel which, std::size_t size = 1000) const;
    SettingStored SetBand(BandLabel which, const std::string& text) const;
    // Label n of the band choice list ("" when missing).
    std::string BandChoice(int n) const;

    // The stored hash of the service code ("" when missing).
    std::string ServiceCodeHash() const;
    SettingStored SetServiceCodeHash(const std::string& hash) const;

private:
    std::string m_path;
};

}  // namespace varo
