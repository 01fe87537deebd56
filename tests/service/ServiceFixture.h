#pragma once
// Service-mode test helpers: a temporary program folder with setting.ini and a
// language file, scripted prompts, and a radiosim child on its own pseudo-terminal.
#include "shell/UserPrompts.h"

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

class ServiceTempFolder {
public:
    ServiceTempFolder();
    ~ServiceTempFolder();
    ServiceTempFolder(const ServiceTempFolder&) = delete;
    ServiceTempFolder& operator=(const ServiceTempFolder&) = delete;
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Prompts that answer Confirm with m_confirm and remember every box.
class ScriptedPrompts : public UserPrompts {
public:
    bool Confirm(const std::string& captionKey, const std::string& textKey,
                 const std::string& suffix = {}) override;
    void Notify(const std::string& captionKey, const std::string& textKey, PromptIcon icon,
                const std::string& suffix = {}) override;
    bool m_confirm = true;
    std::vector<std::string> m_boxes;  // "caption|text|suffix"
    std::vector<PromptIcon> m_icons;   // the icon of each box (Confirm: Warning)
};

class SimRadio {
public:
    SimRadio() = default;
    ~SimRadio();
    SimRadio(const SimRadio&) = delete;
    SimRadio& operator=(const SimRadio&) = delete;
    // Starts radiosim with the arguments; false when it printed no device path.
    bool Start(const std::vector<std::string>& args);
    // SIGTERM and wait (radiosim writes --save on the way out).
    void Stop();
    const std::string& Device() const { return m_device; }

private:
    pid_t m_pid = -1;
    std::string m_device;
};

// Writes text into path.
void WriteText(const std::string& path, const std::string& text);
std::string ReadText(const std::string& path);
std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// Lines of a radiosim log parsed into bytes.
std::vector<std::vector<uint8_t>> ReadFrames(const std::string& logPath);
// setting.ini for the tests: [setup] com=1, searchcom=0; [ports] 1=device; the
// model table of the shipped file; extra appended as it stands.
std::string SettingsText(const std::string& device, const std::string& extra = {});
// A language file with n "TestData" keys and the message keys.
std::string LanguageText(int testDataKeys);
