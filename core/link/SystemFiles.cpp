/*
 * Thin wrappers over POSIX and stream calls that keep no state and turn a failure into a plain
 * fallback value, so callers cannot tell unreadable from empty.
 */
#include "link/SystemFiles.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace varo {

std::string CanonicalPath(const std::string& path)
{
    char buf[PATH_MAX];
    return ::realpath(path.c_str(), buf) ? std::string(buf) : path;
}

bool PathExists(const std::string& path)
{
    struct stat st {};
    // stat follows links, so a dangling link counts as absent.
    return ::stat(path.c_str(), &st) == 0;
}

std::string FirstLineOf(const std::string& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    // Trailing tabs stay.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* ent = ::readdir(dir))
            if (ent->d_name[0] != '.') names.push_back(ent->d_name);
        ::closedir(dir);
    }
    // readdir promises no order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string LinkTargetName(const std::string& link)
{
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return {};
    // readlink adds no terminating zero, so the length must come from n.
    const std::string target(buf, size_t(n));
    // Without a slash, npos + 1 wraps to 0 and the whole target is returned.
    return target.substr(target.rfind('/') + 1);
}

}  // namespace varo
