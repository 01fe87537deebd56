#pragma once
// Small reads of the system's files (sysfs, procfs, device folders) that the device
// listing and the connection check share.
#include <string>
#include <vector>

namespace varo {

// The file a path finally names (links resolved); the path itself when it does not
// exist, so two absent devices compare by their written names.
std::string CanonicalPath(const std::string& path);
bool PathExists(const std::string& path);
// The first line of a file without its trailing blanks; "" when it cannot be read.
std::string FirstLineOf(const std::string& file);
// The names in a folder except those beginning with a dot, sorted; none when it
// cannot be read.
std::vector<std::string> FolderEntries(const std::string& folder);
// The last part of what a symbolic link points to ("ch341" for .../drivers/ch341);
// "" when path is no link.
std::string LinkTargetName(const std::string& link);

}  // namespace varo
