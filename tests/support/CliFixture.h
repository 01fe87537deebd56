#pragma once
// The command-line tool's tests: a program folder with the language files and
// setting.ini, virtual radios on ports 3, 4, ..., a runner with the environment as
// options, and the images of data files and radios.
#include "support/CliRun.h"
#include "support/RadioSim.h"
#include "support/TestFiles.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace varo {

class CVaroDoc;

class CliFixture {
public:
    static constexpr int FirstPort = 3;

    // The language files and a setting.ini with port 3 chosen, no port search and no
    // port mapped; g_settingsPath names it.
    CliFixture();

    TempFolder folder;
    // What the radios' memory holds when they start (unless StartRadios is given one).
    std::vector<uint8_t> radio;
    // The environment of every Run (XDG_DATA_HOME, LANG, ...): the test's own unless set.
    CliOptions options;
    // The devices of the ports, as StartRadios mapped them.
    std::map<int, std::string> ports;

    // One radio per entry (radiosim's switches), on ports 3, 4, ...; setting.ini then
    // chooses port com and maps the radios' ports and extraPorts.
    void StartRadios(const std::vector<std::vector<std::string>>& radioArgs, int com = FirstPort,
                     const std::map<int, std::string>& extraPorts = {});
    void StartRadio(const std::vector<std::string>& args = {}, int com = FirstPort,
                    const std::map<int, std::string>& extraPorts = {})
    {
        StartRadios({args}, com, extraPorts);
    }
    RadioSim& Radio(size_t i) { return *m_sims.at(i); }
    size_t RadioCount() const { return m_sims.size(); }
    // Where radio i saves its memory when it stops, and that memory (radio i is stopped).
    std::string Saved(size_t i) const;
    std::vector<uint8_t> Memory(size_t i);

    // The tool with --folder of this fixture, in options' environment (or the one given).
    CliResult Run(std::vector<std::string> args) const { return Run(std::move(args), options); }
    CliResult Run(std::vector<std::string> args, const CliOptions& with) const;
    std::string SettingsPath() const { return folder.File("setting.ini"); }

    // A private backup folder: options.dataHome is set to DataHome().
    void UsePrivateBackups();
    std::string DataHome() const { return folder.File("data"); }
    std::string Backups() const { return DataHome() + "/qx741/backups"; }
    std::vector<std::string> BackupNames() const;

    // Writes folder/name, a data file holding image, and returns its path.
    std::string DataFile(const std::string& name, const std::vector<uint8_t>& image) const;
    // Saves a new document (this folder's settings) with its channels set by change.
    std::string DataFile(const std::string& name, void (*change)(CVaroDoc&)) const;
    // The text of a key of english.lang, as the tool shows it.
    std::string Text(const std::string& key) const;
    // The remedy for a device that is not there, with the menu path it names.
    std::string AbsentRemedy() const;

private:
    std::vector<std::unique_ptr<RadioSim>> m_sims;
};

// The image of a data file; empty when the file is not DataFileSize bytes.
std::vector<uint8_t> ImageOf(const std::string& dataFile);

}  // namespace varo
