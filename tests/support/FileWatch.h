#pragma once
// Waiting on what another process writes into a file: the test wakes on each
// change of the file (inotify), never on a clock.
#include <functional>
#include <string>
#include <vector>

namespace varo {

// Waits until done(lines of the file) holds, re-reading the file on every change
// to it; the file need not exist yet. False when it did not hold within limitMs
// (a bound for a hung child, not a pace).
bool WaitForLines(const std::string& path, const std::function<bool(const std::vector<std::string>&)>& done,
                  int limitMs = 30000);

// The lines of the file that begin with prefix.
int CountLinesStarting(const std::vector<std::string>& lines, const std::string& prefix);

}  // namespace varo
