#pragma once
// Service-mode test helpers beside the shared radiosim launcher and files:
// scripted prompts, a setting.ini and a language file for the tests, and the
// frames of a radiosim log.
#include "support/RadioSim.h"
#include "support/ScriptedPrompts.h"
#include "support/TestFiles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace varo {

// Lines of a radiosim log parsed into bytes.
std::vector<std::vector<uint8_t>> ReadFrames(const std::string& logPath);
// setting.ini for the tests: [setup] com=1, searchcom=0; [ports] 1=device; the
// model table of the shipped file; extra appended as it stands.
std::string SettingsText(const std::string& device, const std::string& extra = {});
// A language file with n "TestData" keys and the message keys.
std::string LanguageText(int testDataKeys);

}  // namespace varo
