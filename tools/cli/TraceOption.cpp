// --trace FILE for every verb that talks to the radio.
#include "Cli.h"

#include "config/Lang.h"
#include "link/FrameTrace.h"

#include <cstdio>

namespace varo::cli {

int OpenTraceIfAsked(const Invocation& inv, FrameTrace& trace)
{
    // Without --trace the trace stays unopened and the caller goes on as after a success.
    if (inv.trace.empty()) return 0;
    std::string error;
    if (trace.Open(inv.trace, error)) return 0;
    std::fprintf(stderr, "qx741-cli: %s %s\n", GetLangText("IDS_ERROR_TRACE").c_str(), error.c_str());
    return ExitCantCreate;
}

bool ReportTraceFailure(const FrameTrace& trace)
{
    // True tells the caller that a message was printed, so that a transfer which succeeded can
    // still end with a failure status.
    if (!trace.Failed()) return false;
    std::fprintf(stderr, "qx741-cli: %s\n", TraceWriteFailureText(trace.Failure()).c_str());
    return true;
}

}  // namespace varo::cli
