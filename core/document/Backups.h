#pragma once
// The backup folder: every successful read from a radio, and the calibration area
// read before a service write, saved as data files nobody has to think of.
// The folder is BackupFolder() (config/Locations.h); files are named by date and
// time, so that name order is age order while the clock goes forward; the newest
// BackupsKept stay. Nothing else writes into the folder.
#include "config/Locations.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace varo {

constexpr int BackupsKept = 100;

// Saves image (4096 bytes) as a data file in the backup folder, creating it as
// needed, named "YYYY-MM-DD_HH-MM-SS.mmm[_label].pgm" (local time), or
// "..._2.pgm", "..._3.pgm" ... when that name is taken (another save in the same
// millisecond, or anything else there under that name, a link included: nothing
// there is followed or replaced). Then the oldest of the other backups by name
// are removed, so that keep stay with the new one; the new one is never removed,
// whatever its name says (a clock set back). path receives the file written.
// False with error "<path>: <reason>" when the folder or the file cannot be
// written, or the new file is gone after the pruning; nothing is removed then.
bool SaveBackup(const uint8_t* image, const std::string& label, std::string& path, std::string& error,
                int keep = BackupsKept);
// The same with the moment that names the file given (a test sets the clock).
bool SaveBackupAt(std::chrono::system_clock::time_point when, const uint8_t* image, const std::string& label,
                  std::string& path, std::string& error, int keep = BackupsKept);

// The backups in the folder, newest first (full paths).
std::vector<std::string> ListBackups();

}  // namespace varo
