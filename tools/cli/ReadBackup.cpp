// The backup every complete read leaves behind.
#include "Cli.h"

#include "config/Lang.h"
#include "image/Backups.h"

#include <cstdio>

namespace varo::cli {

std::string SaveReadBackup(const uint8_t* image, const std::string& label)
{
    std::string path, error;
    if (SaveBackup(image, label, path, error))
        return path;
    std::fprintf(stderr, "qx741-cli: %s %s\n", GetLangText("IDS_ERROR_BACKUPSAVE").c_str(),
                 error.c_str());
    return {};
}

}  // namespace varo::cli
