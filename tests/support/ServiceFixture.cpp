/*
 * Makes the text of a settings file and a language file for service-mode tests, and turns a log of
 * hex bytes back into numbers. Both texts are returned as strings, so the caller decides where
 * they are written.
 */
#include "support/ServiceFixture.h"

#include "support/TestSettings.h"

#include <cstdlib>
#include <sstream>

namespace varo {

std::vector<std::vector<uint8_t>> ReadFrames(const std::string& logPath)
{
    std::vector<std::vector<uint8_t>> frames;
    std::istringstream in(ReadText(logPath));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::vector<uint8_t> f;
        std::string hex;
        // Tokens are base 16 without needing a prefix: "06 ff" gives 6 and 255. A token that is
        // not hex counts as 0.
        while (ls >> hex)
            f.push_back(uint8_t(std::strtoul(hex.c_str(), nullptr, 16)));
        if (!f.empty()) frames.push_back(f);
    }
    return frames;
}

std::string SettingsText(const std::string& device, const std::string& extra)
{
    // Starting from nothing, the sections stand in the order of their first Set, with [ports]
    // last; lines of extra before a heading of their own therefore fall under [ports].
    return TestSettings()
        .Set("setup", "com", 1)
        .Set("setup", "searchcom", 0)
        .Set("ModelInfo", "data0", "6013401700400048")
        .Set("ModelInfo", "showVMIN0", "136")
        .Set("ModelInfo", "showVMAX0", "174")
        .Set("ModelInfo", "showUMIN0", "400")
        .Set("ModelInfo", "showUMAX0", "480")
        .Set("ModelInfo", "Freq0", "136-174MHz / 400-480MHz")
        .Set("ports", "1", device)
        .Append(extra)
        .Text();
}

std::string LanguageText(int testDataKeys)
{
    std::string s =
        "[Face]\ndisp=Test\n\n[String]\nIDS_ERROR=Error\nIDS_PROMPT=Prompt\n"
        "IDS_ERROR_PORTCONN=No connection\nIDS_ERROR_NOANSWER=No answer on COM%1 (%2)\n"
        "IDS_ERROR_NOANSWER_SEARCH=No answer on COM%1 (%2) or elsewhere\nIDS_ERROR_TYPE=Wrong radio\n"
        "IDS_PROMPT_READSUCC=Read done\nIDS_PROMPT_WRITESUCC=Write done\n"
        "IDS_PROMPT_WRITEFAIL=Write failed\nIDS_ERROR_PASSWORD=Wrong code\n"
        "IDS_CONFIRM=Confirm\nIDS_CONFIRM_FREQ=Store the band?\n"
        "IDS_YES=Yes\nIDS_NO=No\n\n[TestData]\n";
    // Keys count from 0: with 2 the section holds 0=Item0 and 1=Item1.
    for (int i = 0; i < testDataKeys; ++i)
        s += std::to_string(i) + "=Item" + std::to_string(i) + "\n";
    return s;
}

}  // namespace varo
