#include "document/Backups.h"

#include "config/AtomicFile.h"
#include "document/DataFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace varo {

namespace {

// Parallel reads of one process save their backups at the same moment: one at a
// time, so that the pruning of one does not race another's. Other processes are
// kept apart by the exclusive creation of each file.
std::mutex g_backupMutex;

// Names a save tries before it gives up: a number of saves in one millisecond
// that no sane use reaches.
constexpr int MaxNameTries = 1000;

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p; false with error when a component cannot be made. Anything but a
// folder where one should be (a file, a dangling link) is "Not a directory".
bool MakeFolders(const std::string& path, std::string& error)
{
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/') continue;
        const std::string part = path.substr(0, pos);
        if (::mkdir(part.c_str(), 0755) == 0) continue;
        const int err = errno;
        // An existing folder may also answer EACCES or EROFS: it is there all the same.
        if (IsFolder(part)) continue;
        error = part + ": " + std::strerror(err == EEXIST ? ENOTDIR : err);
        return false;
    }
    return true;
}

// Names this folder's own backups carry: "YYYY-MM-DD_HH-MM-SS.mmm...pgm". Other
// files a user keeps there are never counted or removed.
bool IsBackupName(const std::string& name)
{
    static const char Shape[] = "dddd-dd-dd_dd-dd-dd.ddd";
    if (name.size() < sizeof Shape - 1 + 4 || name.compare(name.size() - 4, 4, ".pgm") != 0) return false;
    for (size_t i = 0; i + 1 < sizeof Shape; ++i) {
        const bool digit = name[i] >= '0' && name[i] <= '9';
        if (Shape[i] == 'd' ? !digit : name[i] != Shape[i]) return false;
    }
    return true;
}

// The backups of the folder by name, oldest name first: regular files only (a
// link or a folder of that name is not one of ours).
std::vector<std::string> BackupNames(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d)) {
            if (!IsBackupName(e->d_name)) continue;
            bool regular = e->d_type == DT_REG;
            if (e->d_type == DT_UNKNOWN) {
                struct stat st {};
                regular =
                    ::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
            }
            if (regular) names.push_back(e->d_name);
        }
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string TimeStamp(std::chrono::system_clock::time_point when)
{
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
    if (ms < 0) ms += 1000;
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
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_';
        out += ok ? c : '-';
    }
    return out;
}

// Removes the oldest backups by name but the one just written (newName), so that
// keep stay counting it.
void Prune(const std::string& folder, const std::string& newName, int keep)
{
    if (keep < 0) return;
    std::vector<std::string> others = BackupNames(folder);
    others.erase(std::remove(others.begin(), others.end(), newName), others.end());
    const size_t othersKept = keep > 0 ? size_t(keep - 1) : 0;
    for (size_t i = 0; others.size() - i > othersKept; ++i)
        ::unlink((folder + "/" + others[i]).c_str());
}

}  // namespace

bool SaveBackup(const uint8_t* image, const std::string& label, std::string& path, std::string& error,
                int keep)
{
    return SaveBackupAt(std::chrono::system_clock::now(), image, label, path, error, keep);
}

bool SaveBackupAt(std::chrono::system_clock::time_point when, const uint8_t* image, const std::string& label,
                  std::string& path, std::string& error, int keep)
{
    const std::string folder = BackupFolder();
    if (folder.empty()) {
        error = "XDG_DATA_HOME, HOME: " + std::string(std::strerror(ENOENT));
        return false;
    }
    std::lock_guard<std::mutex> lock(g_backupMutex);
    if (!MakeFolders(folder, error)) return false;
    uint8_t header[FileHeaderSize] = {};
    WriteStandardHeader(header);
    const std::vector<uint8_t> bytes = BuildDataFile(header, image);
    const std::string base = TimeStamp(when) + (label.empty() ? "" : "_" + SafeLabel(label));
    std::string name;
    CreateResult result = CreateResult::NameTaken;
    for (int n = 1; n <= MaxNameTries && result == CreateResult::NameTaken; ++n) {
        name = base + (n > 1 ? "_" + std::to_string(n) : "") + ".pgm";
        path = folder + "/" + name;
        result = CreateFileAtomic(path, bytes.data(), bytes.size(), error);
    }
    if (result == CreateResult::NameTaken) error = path + ": " + std::strerror(EEXIST);
    if (result != CreateResult::Created) return false;
    Prune(folder, name, keep);
    // Another process pruning at the same moment may have taken it after all.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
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
