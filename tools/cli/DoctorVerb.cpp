// qx741-cli doctor: the connection check. Every serial device present (or the one
// named) with what the system knows of it, why it cannot be used when it cannot,
// and whether a radio answers on it; the exit status says which kind of problem
// stood in the way.
#include "Cli.h"

#include "config/Lang.h"
#include "link/ConnectionCheck.h"

#include <atomic>
#include <csignal>
#include <cstdio>

namespace varo::cli {

namespace {

std::atomic<int> g_stop{0};

void OnInterrupt(int)
{
    g_stop.store(1);
}

}  // namespace

int RunDoctor(Invocation& inv)
{
    if (inv.args.size() > 1 || (inv.args.size() == 1 && (inv.port > 0 || !inv.device.empty()))) {
        std::fprintf(stderr, "qx741-cli: doctor takes one device or --port N, not both\n");
        return ExitUsage;
    }
    if (!ExpectOperands(inv, inv.args, inv.args.size())) return ExitUsage;
    if (int rc = LoadProgramFolder(inv)) return rc;
    CheckRequest request;
    request.settingsPath = g_settingsPath;
    request.port = inv.port;
    if (!inv.args.empty())
        request.device = inv.args.front();
    else
        request.device = inv.device;  // --port PATH: that device, as for a transfer
    // Ctrl+C ends the probe between two handshake tries, so no radio is left in
    // programming mode and the port is let go cleanly.
    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    const ConnectionReport report =
        CheckConnection(request, SystemRoots{}, UserIdentity::OfProcess(), &g_stop);
    std::fputs(ConnectionReportText(report).c_str(), stdout);
    if (g_stop.load()) return ExitInterrupted;
    return CheckExitStatus(report);
}

}  // namespace varo::cli
