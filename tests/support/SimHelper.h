#pragma once
// Link test helpers beside the shared radiosim launcher and files: a setting.ini
// that maps port numbers to devices, and memory patterns.
#include "support/RadioSim.h"
#include "support/TestFiles.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace varo {

// Writes setting.ini into folder: [setup] com and searchcom, and [ports] with every
// number 1..255 mapped to a path that does not exist except those in ports.
std::string WriteSettings(const TempFolder& folder, int com, bool search,
                          const std::map<int, std::string>& ports);

// 4096 bytes of a recognisable pattern seeded by seed.
std::vector<uint8_t> Pattern(int seed);

}  // namespace varo
