#include "config/Locations.h"

#include "config/AtomicFile.h"
#include "config/Lang.h"
#include "config/Profile.h"
#include "config/WriteRefusal.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace varo {

#ifndef VARO_INSTALLED_DATA_FROM_BIN
#define VARO_INSTALLED_DATA_FROM_BIN "../share/qx741"
#endif
const char* const InstalledDataFromBin = VARO_INSTALLED_DATA_FROM_BIN;

namespace {

const char* const AppFolderName = "qx741";
// setting.ini is read in full; anything larger is not a settings file.
constexpr std::size_t MaxSettingsBytes = 4 * 1024 * 1024;

std::string Trimmed(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// The whole file, at most maxBytes; false with "<path>: <reason>" otherwise.
bool ReadWhole(const std::string& path, std::size_t maxBytes, std::vector<uint8_t>& out, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad() || out.size() > maxBytes) {
        error = path + ": " + (in.bad() ? std::strerror(errno) : "too large for a settings file");
        return false;
    }
    return true;
}

// The folder part of a path ("." for a bare name).
std::string FolderPart(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The folder's canonical path; "" when it does not exist.
std::string Canonical(const std::string& folder)
{
    char buf[PATH_MAX];
    return ::realpath(folder.c_str(), buf) ? std::string(buf) : std::string();
}

bool IsDirectory(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p with mode 0700 for the folders it creates.
bool MakeFolders(const std::string& folder, std::string& error)
{
    std::string path;
    std::size_t at = 0;
    while (at != std::string::npos) {
        at = folder.find('/', at + 1);
        path = folder.substr(0, at);
        if (path.empty() || IsDirectory(path)) continue;
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
            error = path + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

}  // namespace

Environment Environment::FromProcess()
{
    Environment env;
    if (const char* v = std::getenv("XDG_CONFIG_HOME")) env.xdgConfigHome = v;
    if (const char* v = std::getenv("HOME")) env.home = v;
    if (env.home.empty()) {
        // A service or sudo -H without HOME: the account's home folder.
        passwd entry{};
        passwd* found = nullptr;
        char buffer[4096];
        if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
            env.home = found->pw_dir;
    }
    return env;
}

ProgramLocations LocateProgramFiles(const std::string& exeFolder, const std::string& folderOption,
                                    const Environment& env, const std::string& dataFromBin)
{
    ProgramLocations where;
    if (!folderOption.empty()) {
        where.settingsFolder = where.shippedFolder = Trimmed(folderOption);
        return where;
    }
    const std::string exe = Trimmed(exeFolder);
    const std::string shipped = exe + "/" + dataFromBin;
    // A copy whose setting.ini sits beside it stays portable, even when it happens
    // to sit in a bin folder.
    if (ProfileFileExists(exe + "/setting.ini") || !ProfileFileExists(shipped + "/setting.ini")) {
        where.settingsFolder = where.shippedFolder = exe;
        return where;
    }
    where.installed = true;
    where.shippedFolder = shipped;
    // The XDG rule: a relative XDG_CONFIG_HOME is ignored.
    if (!env.xdgConfigHome.empty() && env.xdgConfigHome[0] == '/')
        where.settingsFolder = Trimmed(env.xdgConfigHome) + "/" + AppFolderName;
    else if (!env.home.empty())
        where.settingsFolder = Trimmed(env.home) + "/.config/" + AppFolderName;
    return where;
}

bool PrepareSettingsFolder(const ProgramLocations& where, std::string& error)
{
    if (!where.installed) return true;
    if (where.settingsFolder.empty()) {
        error = "no folder for the settings: neither XDG_CONFIG_HOME nor HOME is set";
        return false;
    }
    const std::string target = where.settingsFolder + "/setting.ini";
    if (ProfileFileExists(target)) return true;
    std::vector<uint8_t> bytes;
    if (!ReadWhole(where.shippedFolder + "/setting.ini", MaxSettingsBytes, bytes, error)) return false;
    if (!MakeFolders(where.settingsFolder, error)) return false;
    return WriteFileAtomic(target, bytes.data(), bytes.size(), error);
}

void UseProgramLocations(const ProgramLocations& where)
{
    SetProgramFolder(where.settingsFolder);
    g_shippedFolder = Trimmed(where.shippedFolder);
}

std::string BackupFolder()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules ignore a relative value.
    std::string base = xdg && xdg[0] == '/' ? Trimmed(xdg) : std::string();
    if (base.empty()) {
        const std::string home = Environment::FromProcess().home;
        if (home.empty()) return "";
        base = Trimmed(home) + "/.local/share";
    }
    return base + "/" + AppFolderName + "/backups";
}

bool IsBackupFolderOrBelow(const std::string& folder)
{
    const std::string backups = Canonical(BackupFolder());
    const std::string canonical = Canonical(folder);
    return !backups.empty() && !canonical.empty() &&
           (canonical == backups || canonical.rfind(backups + "/", 0) == 0);
}

bool IsInBackupFolder(const std::string& path)
{
    // The folder a file would be written into exists, or the write fails anyway;
    // both the name given and the file a link there ends at count.
    return IsBackupFolderOrBelow(FolderPart(path)) || IsBackupFolderOrBelow(FolderPart(FollowLinks(path)));
}

std::string BackupFolderRefusal(const std::string& path)
{
    return path + ": " +
           GetLangTextOr("IDS_ERROR_INBACKUPS",
                         "this is the backup folder, which only the program's own backups go "
                         "into; choose another folder");
}

std::string WriteRefusal(const std::string& path)
{
    return IsInBackupFolder(path) ? BackupFolderRefusal(path) : std::string();
}

std::string ExecutableFolder(const std::string& argv0)
{
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string path = n > 0 ? std::string(buf, size_t(n)) : argv0;
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace varo
