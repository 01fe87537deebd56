// The backup every complete read leaves behind: said only when it could not be kept.
#include "Cli.h"

#include "config/Lang.h"
#include "document/DocumentChanges.h"

#include <cstdio>

namespace varo::cli {

std::string ReportBackup(const ReadEntered& entered)
{
    if (!entered.backupError.empty())
        std::fprintf(stderr, "qx741-cli: %s %s\n", GetLangText("IDS_ERROR_BACKUPSAVE").c_str(),
                     entered.backupError.c_str());
    return entered.backupPath;
}

}  // namespace varo::cli
