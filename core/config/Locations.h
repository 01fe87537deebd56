#pragma once
// Where the program finds its files and keeps the user's settings.
//
// A portable copy (setting.ini beside the executable, as in the build folder) reads
// and writes everything there. An installed program (its shipped files in
// share/qx741 beside its bin folder) never writes to the shipped folder, whoever
// runs it: setting.ini lives in $XDG_CONFIG_HOME/qx741 (else ~/.config/qx741),
// copied from the shipped one on first start; language files are looked up there
// first, then in the shipped folder. An explicit folder (--folder) overrides both.
#include <string>

namespace varo {

// The process's variables that decide the folders; tests make their own.
struct Environment {
    std::string xdgConfigHome;  // $XDG_CONFIG_HOME
    std::string home;           // $HOME, else the home folder of the user's account
    static Environment FromProcess();
};

struct ProgramLocations {
    std::string settingsFolder;  // setting.ini, the recent files, the user's language files
    std::string shippedFolder;   // the shipped files: language, help, the first setting.ini
    bool installed = false;      // the two differ; setting.ini is copied on first start
};

// Path from an installed program's bin folder to its shipped files ("../share/qx741").
extern const char* const InstalledDataFromBin;

// Decides the folders for an executable in exeFolder. folderOption is --folder
// ("" when not given). settingsFolder stays empty when the program is installed
// but neither XDG_CONFIG_HOME (absolute) nor a home folder is known.
ProgramLocations LocateProgramFiles(const std::string& exeFolder, const std::string& folderOption,
                                    const Environment& env,
                                    const std::string& dataFromBin = InstalledDataFromBin);

// For an installed program: creates the settings folder (mode 0700, parents as
// needed) and copies the shipped setting.ini into it when it has none. True when
// setting.ini is there afterwards (or the copy is portable); otherwise error is
// "<path>: <system reason>" and nothing was left half-written.
bool PrepareSettingsFolder(const ProgramLocations& where, std::string& error);

// Sets g_programFolder (the settings folder), g_shippedFolder and g_settingsPath.
void UseProgramLocations(const ProgramLocations& where);

// The folder of the running executable (from /proc/self/exe, else argv0).
std::string ExecutableFolder(const std::string& argv0);

// The backup folder (image/Backups.h fills it): $XDG_DATA_HOME/qx741/backups, else
// ~/.local/share/qx741/backups; not created. "" when neither XDG_DATA_HOME nor a
// home folder is known.
std::string BackupFolder();

// True when the file path names (or the file a link at path ends at) lies in the
// backup folder or below it, however the path spells it (links, "..", a relative
// path). Only the backup writer puts files there: every other writer refuses.
bool IsInBackupFolder(const std::string& path);
// The same for a folder: the backup folder itself or one below it.
bool IsBackupFolderOrBelow(const std::string& folder);
// "<path>: this is the backup folder ...": why a writer refuses path.
std::string BackupFolderRefusal(const std::string& path);

}  // namespace varo
