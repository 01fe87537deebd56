#pragma once
// The backup folder: every successful read from a radio, and the calibration area
// read before a service write, saved as data files nobody has to think of.
// $XDG_DATA_HOME/qx741/backups, else ~/.local/share/qx741/backups; named by date
// and time so that name order is age order; the newest BackupsKept stay.
#include <cstdint>
#include <string>
#include <vector>

namespace varo {

constexpr int BackupsKept = 100;

// The folder (not created); "" when neither XDG_DATA_HOME nor a home folder is known.
std::string BackupFolder();

// Saves image (4096 bytes) as a data file in the backup folder, creating it as
// needed, named "YYYY-MM-DD_HH-MM-SS.mmm[_label].pgm" (local time; a number is
// added when the name is taken), then removes the oldest backups beyond keep.
// path receives the file written. False with error "<path>: <reason>" when the
// folder or the file cannot be written; nothing is removed then.
bool SaveBackup(const uint8_t* image, const std::string& label, std::string& path,
                std::string& error, int keep = BackupsKept);

// The backups in the folder, newest first (full paths).
std::vector<std::string> ListBackups();

}  // namespace varo
