// --trace FILE for every verb that talks to the radio, and the backup every
// complete read leaves behind.
#include "Cli.h"

#include "config/Lang.h"
#include "image/Backups.h"
#include "link/FrameTrace.h"

#include <cstdio>

namespace varo::cli {

int OpenTraceIfAsked(const Invocation& inv, FrameTrace& trace)
{
    if (inv.trace.empty())
        return 0;
    std::string error;
    if (trace.Open(inv.trace, error))
        return 0;
    std::fprintf(stderr, "qx741-cli: %s %s\n", GetLangText("IDS_ERROR_TRACE").c_str(),
                 error.c_str());
    return ExitCantCreate;
}

bool ReportTraceFailure(const FrameTrace& trace)
{
    if (!trace.Failed())
        return false;
    std::fprintf(stderr, "qx741-cli: %s\n", TraceWriteFailureText(trace.Failure()).c_str());
    return true;
}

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
