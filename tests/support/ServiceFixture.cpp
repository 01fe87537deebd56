#include "support/ServiceFixture.h"

#include <cstdlib>
#include <sstream>

namespace varo {

bool ScriptedPrompts::Confirm(const std::string& captionKey, const std::string& textKey,
                              const std::string& suffix)
{
    m_boxes.push_back(captionKey + "|" + textKey + "|" + suffix);
    m_icons.push_back(PromptIcon::Warning);
    return m_confirm;
}

void ScriptedPrompts::Notify(const std::string& captionKey, const std::string& textKey,
                             PromptIcon icon, const std::string& suffix)
{
    m_boxes.push_back(captionKey + "|" + textKey + "|" + suffix);
    m_icons.push_back(icon);
}

std::vector<std::vector<uint8_t>> ReadFrames(const std::string& logPath)
{
    std::vector<std::vector<uint8_t>> frames;
    std::istringstream in(ReadText(logPath));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::vector<uint8_t> f;
        std::string hex;
        while (ls >> hex)
            f.push_back(uint8_t(std::strtoul(hex.c_str(), nullptr, 16)));
        if (!f.empty())
            frames.push_back(f);
    }
    return frames;
}

std::string SettingsText(const std::string& device, const std::string& extra)
{
    return "[setup]\ncom=1\nsearchcom=0\n\n[ModelInfo]\ndata0=6013401700400048\n"
           "showVMIN0=136\nshowVMAX0=174\nshowUMIN0=400\nshowUMAX0=480\n"
           "Freq0=136-174MHz / 400-480MHz\n\n[ports]\n1=" +
           device + "\n\n" + extra;
}

std::string LanguageText(int testDataKeys)
{
    std::string s = "[Face]\ndisp=Test\n\n[String]\nIDS_ERROR=Error\nIDS_PROMPT=Prompt\n"
                    "IDS_ERROR_PORTCONN=No connection\nIDS_ERROR_TYPE=Wrong radio\n"
                    "IDS_PROMPT_READSUCC=Read done\nIDS_PROMPT_WRITESUCC=Write done\n"
                    "IDS_PROMPT_WRITEFAIL=Write failed\nIDS_ERROR_PASSWORD=Wrong code\n"
                    "IDS_CONFIRM=Confirm\nIDS_CONFIRM_FREQ=Store the band?\n"
                    "IDS_YES=Yes\nIDS_NO=No\n\n[TestData]\n";
    for (int i = 0; i < testDataKeys; ++i)
        s += std::to_string(i) + "=Item" + std::to_string(i) + "\n";
    return s;
}

}  // namespace varo
