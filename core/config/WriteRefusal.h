#pragma once
// Why a file may not be written by the ordinary writers (config/AtomicFile.h).
// The writer sits below the code that knows the program's folders, so it asks
// through this declaration; Locations.cpp, which knows the backup folder, gives
// the answer. Every build of the core links both, so the check cannot go missing.
#include <string>

namespace varo {

// "" when path may be written; otherwise the whole error "<path>: <reason>"
// (a file in the backup folder, which only the backup writer fills).
std::string WriteRefusal(const std::string& path);

}  // namespace varo
