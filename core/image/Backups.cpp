#include "image/Backups.h"

#include "image/DataFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace varo {

namespace {

// Parallel reads save their backups at the same moment: one at a time, so that
// names stay unique and the pruning of one does not race another's.
std::mutex g_backupMutex;

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "";
}

// mkdir -p; false with error when a component cannot be made.
bool MakeFolders(const std::string& path, std::string& error)
{
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/')
            continue;
        const std::string part = path.substr(0, pos);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            error = part + ": " + std::strerror(errno);
            return false;
        }
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = path + ": " + std::strerror(errno ? errno : ENOTDIR);
        return false;
    }
    return true;
}

// Names this folder's own backups carry: "YYYY-MM-DD_HH-MM-SS.mmm...pgm". Other
// files a user keeps there are never counted or removed.
bool IsBackupName(const std::string& name)
{
    static const char Shape[] = "dddd-dd-dd_dd-dd-dd.ddd";
    if (name.size() < sizeof Shape - 1 + 4 || name.compare(name.size() - 4, 4, ".pgm") != 0)
        return false;
    for (size_t i = 0; i + 1 < sizeof Shape; ++i) {
        const bool digit = name[i] >= '0' && name[i] <= '9';
        if (Shape[i] == 'd' ? !digit : name[i] != Shape[i])
            return false;
    }
    return true;
}

std::vector<std::string> BackupNames(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d)) {
            if (IsBackupName(e->d_name))
                names.push_back(e->d_name);
        }
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string TimeStamp()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&t, &local);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
    char withMs[48];
    std::snprintf(withMs, sizeof withMs, "%s.%03lld", text, ms);
    return withMs;
}

// A label becomes part of a file name: only letters, digits, "-" and "_" stay.
std::string SafeLabel(const std::string& label)
{
    std::string out;
    for (char c : label) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_';
        out += ok ? c : '-';
    }
    return out;
}

}  // namespace

std::string BackupFolder()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules ignore a relative value.
    std::string base = xdg && xdg[0] == '/' ? std::string(xdg) : std::string();
    if (base.empty()) {
        const std::string home = HomeFolder();
        if (home.empty())
            return "";
        base = home + "/.local/share";
    }
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/qx741/backups";
}

bool SaveBackup(const uint8_t* image, const std::string& label, std::string& path,
                std::string& error, int keep)
{
    const std::string folder = BackupFolder();
    if (folder.empty()) {
        error = "XDG_DATA_HOME, HOME: " + std::string(std::strerror(ENOENT));
        return false;
    }
    std::lock_guard<std::mutex> lock(g_backupMutex);
    if (!MakeFolders(folder, error))
        return false;
    // A name taken (two saves within a millisecond) waits for the next one, so that
    // name order stays age order.
    for (;;) {
        path = folder + "/" + TimeStamp() + (label.empty() ? "" : "_" + SafeLabel(label)) + ".pgm";
        if (::access(path.c_str(), F_OK) != 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    uint8_t header[FileHeaderSize] = {};
    WriteStandardHeader(header);
    if (!WriteDataFile(path, header, image, error))
        return false;
    std::vector<std::string> names = BackupNames(folder);
    for (size_t i = 0; keep >= 0 && names.size() - i > size_t(keep); ++i)
        ::unlink((folder + "/" + names[i]).c_str());
    return true;
}

std::vector<std::string> ListBackups()
{
    const std::string folder = BackupFolder();
    std::vector<std::string> names = BackupNames(folder);
    std::vector<std::string> paths;
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        paths.push_back(folder + "/" + *it);
    return paths;
}

}  // namespace varo
