/*
 * Prepares a program folder for qx741-cli and runs the tool on it through --folder. StartRadios
 * starts the simulators first and writes setting.ini again afterwards, since their device paths
 * are known only once they run. Each radio loads the same radio.raw but saves to a file of its
 * own, which Memory reads after stopping it. The in-process helpers depend on the globals
 * g_settingsPath and g_languagePath, so they point these at this folder before using them.
 */
#include "support/CliFixture.h"

#include "config/Lang.h"
#include "config/ProgramSettings.h"
#include "document/DataFile.h"
#include "document/VaroDoc.h"
#include "image/MemoryImage.h"
#include "support/ScriptedPrompts.h"
#include "support/SimHelper.h"

#include <algorithm>
#include <dirent.h>
#include <gtest/gtest.h>

namespace varo {

CliFixture::CliFixture() : radio(Pattern(21))
{
    for (const char* name : {"english.lang", "chinese.lang"})
        WriteBytes(folder.File(name), ReadBytes(std::string(VARO_RES_DIR) + "/" + name));
    g_settingsPath = WriteSettings(folder, FirstPort, false, {});
}

void CliFixture::StartRadios(const std::vector<std::vector<std::string>>& radioArgs, int com,
                             const std::map<int, std::string>& extraPorts)
{
    WriteBytes(folder.File("radio.raw"), radio);
    for (const std::vector<std::string>& given : radioArgs) {
        std::vector<std::string> args = given;
        // The new radio is not in m_sims yet, so size() is its coming index: the first one saves
        // to saved0.raw.
        args.insert(args.end(), {"--load", folder.File("radio.raw"), "--save", Saved(m_sims.size())});
        m_sims.push_back(std::make_unique<RadioSim>());
        // On failure ASSERT_TRUE returns from this function at once, leaving the radio without a
        // port and setting.ini as it was.
        ASSERT_TRUE(m_sims.back()->Start(args)) << m_sims.back()->Failure();
        // The radio now counts in size(): the first gets 3 + 1 - 1 = port 3, the second port 4. A
        // later call carries on from there.
        ports[FirstPort + int(m_sims.size()) - 1] = m_sims.back()->Device();
    }
    // The radios are entered last and so win over an extra port of the same number.
    std::map<int, std::string> mapped = extraPorts;
    for (const auto& [port, device] : ports)
        mapped[port] = device;
    g_settingsPath = WriteSettings(folder, com, false, mapped);
}

std::string CliFixture::Saved(size_t i) const
{
    return folder.File("saved" + std::to_string(i) + ".raw");
}

std::vector<uint8_t> CliFixture::Memory(size_t i)
{
    // The memory file is written when the radio ends, so stopping has to come before reading.
    m_sims.at(i)->Stop();
    return ReadBytes(Saved(i));
}

CliResult CliFixture::Run(std::vector<std::string> args, const CliOptions& with) const
{
    args.insert(args.begin(), {"--folder", folder.Path()});
    return RunCli(args, folder, with);
}

void CliFixture::UsePrivateBackups()
{
    options.dataHome = DataHome();
}

std::vector<std::string> CliFixture::BackupNames() const
{
    std::vector<std::string> names;
    // A backup folder that does not exist gives an empty list.
    if (DIR* d = opendir(Backups().c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    // readdir promises no order; sorting lets tests compare the names directly.
    std::sort(names.begin(), names.end());
    return names;
}

std::string CliFixture::DataFile(const std::string& name, const std::vector<uint8_t>& image) const
{
    uint8_t header[FileHeaderSize] = {};
    WriteStandardHeader(header);
    std::string error;
    const std::string path = folder.File(name);
    EXPECT_TRUE(WriteDataFile(path, header, image.data(), error)) << error;
    return path;
}

std::string CliFixture::DataFile(const std::string& name, void (*change)(CVaroDoc&)) const
{
    g_settingsPath = SettingsPath();
    CVaroDoc doc;
    NewDocument(doc);
    if (change) change(doc);
    doc.FixUpImage();
    ScriptedPrompts prompts;
    const std::string path = folder.File(name);
    EXPECT_TRUE(doc.SaveFile(path, prompts));
    return path;
}

std::string CliFixture::Text(const std::string& key) const
{
    const std::string saved = g_languagePath;
    g_languagePath = folder.File("english.lang");
    const std::string t = GetLangText(key);
    g_languagePath = saved;
    return t;
}

std::string CliFixture::AbsentRemedy() const
{
    // The English file stays selected for both lookups, the sentence and the menu path put into
    // it, and the previous language is restored afterwards.
    const std::string saved = g_languagePath;
    g_languagePath = folder.File("english.lang");
    const std::string t =
        FillLangArgs(GetLangText("IDS_CHECK_ABSENT_FIX"),
                     {MenuPathText({"Menu_Setting", "Menu_Setting_Port", "IDS_PORT_DEVICES"})});
    g_languagePath = saved;
    return t;
}

std::vector<uint8_t> ImageOf(const std::string& dataFile)
{
    const std::vector<uint8_t> bytes = ReadBytes(dataFile);
    // Checked before the iterator arithmetic, which would run past the end of a file shorter than
    // the header.
    if (bytes.size() != size_t(DataFileSize)) return {};
    return std::vector<uint8_t>(bytes.begin() + FileHeaderSize, bytes.end());
}

}  // namespace varo
