// The transfer the read and write verbs share: one worker thread, a progress line on a
// terminal, the failure reported in the language file's words.
#include "Cli.h"

#include "link/ConnectionCheck.h"
#include "link/PortAccess.h"

#include "config/Lang.h"
#include "config/ProgramSettings.h"
#include "link/FleetTransfer.h"
#include "link/FrameTrace.h"
#include "link/PortMap.h"
#include "link/SerialPort.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <future>
#include <thread>
#include <unistd.h>

namespace varo::cli {

namespace {

// The handler may run on the worker thread while the main thread sets this, so the
// pointer is atomic too (both lock-free: safe in a signal handler).
std::atomic<std::atomic<int>*> g_cancel{nullptr};

void OnInterrupt(int)
{
    if (std::atomic<int>* cancel = g_cancel.load()) cancel->store(1);
}

// The language file's texts for these states are the dialog's (they may say "click
// OK"); the terminal gets lines of its own.
std::string StateText(int state)
{
    switch (state) {
    case TransferNoConnection:
        return CliText("IDS_CLI_NOCONNECTION",
                       "no answer from the radio; check the cable, the port and that the radio is on");
    case TransferShortIdent:
        return CliText("IDS_CLI_SHORTIDENT",
                       "the radio did not identify itself correctly; this model is not supported");
    case TransferReadIncomplete:
        return CliText("IDS_CLI_READFAIL", "reading failed: a block stayed incomplete after three tries");
    case TransferReadSkipped:
        return CliText("IDS_CLI_SKIPPED",
                       "reading failed: the radio answered these blocks wrongly three times:");
    case TransferWriteFailed:
        return CliText("IDS_CLI_WRITEFAIL", "writing failed: a block was not acknowledged after three tries");
    default: return "transfer ended in state " + std::to_string(state);
    }
}

// The states a failed transfer ends in; each is also the exit status for it (a read
// that skipped blocks failed as a read: 5).
bool IsFailureState(int state)
{
    return state == TransferNoConnection || state == TransferShortIdent || state == TransferReadIncomplete ||
           state == TransferWriteFailed || state == TransferReadSkipped;
}

int ExitStatusOf(int state)
{
    return state == TransferReadSkipped ? int(TransferReadIncomplete) : state;
}

// Runs one transfer on a worker thread; shows a progress line while stderr is a
// terminal. Returns the final state (or -1 when interrupted).
int Transfer(TransferJob& job)
{
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread worker([&job, &done] {
        RunTransfer(job);
        done.set_value();
    });
    const bool tty = isatty(2);
    const std::string label = GetLangText(job.m_direction ? "IDS_PROMPT_READ" : "IDS_PROMPT_WRITE");
    const std::string searching = GetLangText("IDS_SEARCHCOMPORT");
    const std::string verifying = GetLangText("IDS_PROMPT_VERIFY");
    std::string last;
    // Wakes at most ten times a second to redraw; otherwise only waits for the end.
    while (finished.wait_for(std::chrono::milliseconds(tty ? 100 : 60000)) != std::future_status::ready) {
        if (!tty) continue;
        int state = job.m_state.load();
        int progress = job.m_progress.load();
        std::string line;
        if (state == TransferSearching)
            line = searching + " " + std::to_string(progress) + " (" + job.m_ports.DeviceOf(progress) + ")";
        else if (state == TransferBlockRead || state == TransferBlockWritten)
            line = label + " " + std::to_string(progress) + "%";
        else if (state == TransferBlockVerified)
            line = verifying + " " + std::to_string(progress) + "%";
        if (line != last && !line.empty()) {
            std::fprintf(stderr, "\r\033[K%s", line.c_str());
            last = line;
        }
    }
    worker.join();
    if (tty && !last.empty()) std::fprintf(stderr, "\r\033[K");
    int state = job.m_state.load();
    bool final = state == TransferReadDone || state == TransferWriteDone || IsFailureState(state);
    return !final && job.m_cancel.load() ? -1 : state;
}

// An advice text (OpenFailureText): the cause on its first line, then each remedy.
void PrintAdvice(const std::string& text)
{
    size_t start = 0;
    for (bool first = true; start <= text.size(); first = false) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::fprintf(stderr, "qx741-cli: %s%s\n", first ? "" : "  \u2192 ",
                     text.substr(start, end - start).c_str());
        start = end + 1;
    }
}

void PrintRemedies(const Advice& advice)
{
    for (const std::string& r : advice.remedies)
        std::fprintf(stderr, "qx741-cli:   \u2192 %s\n", r.c_str());
}

int ReportFailure(int state, const TransferJob& job, int portTried, const std::string& device)
{
    if (state < 0) {
        std::fprintf(stderr, "qx741-cli: interrupted; the radio may still be in programming mode\n");
        return ExitInterrupted;
    }
    std::string why;
    if (state == TransferNoConnection && portTried > 0 && !job.m_port->IsOpen()) {
        // The worker has ended and closed nothing it did not own: the port is free
        // to be tried again, and the system says why it could not be used. Said
        // first: it is the cause of whatever follows.
        why = PortOpenProblem(portTried, g_settingsPath);
        if (!why.empty()) PrintAdvice(why);
    }
    if (state == TransferReadSkipped) {
        std::fprintf(stderr, "qx741-cli: %s %s (state %d)\nqx741-cli: %s\n", StateText(state).c_str(),
                     BlockListText(job.SkippedBlocks()).c_str(), state,
                     CliText("IDS_CLI_NOFILE", "no file written; --keep-skipped writes it with 0xFF "
                                               "in those blocks")
                         .c_str());
    } else if (state == TransferWriteFailed && job.VerifyFailed()) {
        // Every block was acknowledged: it was the read-back that found the fault.
        std::fprintf(stderr, "qx741-cli: %s (state %d)\n", VerifyFailureText(job).c_str(), state);
        return ExitStatusOf(state);
    } else {
        std::fprintf(stderr, "qx741-cli: %s (state %d)\n", StateText(state).c_str(), state);
    }
    if (state == TransferNoConnection)
        std::fprintf(stderr, "qx741-cli: port %d is %s\n", portTried, device.c_str());
    // The cause on the line, naming the device, then what to do about it; a port
    // that could not be opened has had its remedy already.
    if (why.empty() && IsFailureState(state)) {
        const Advice advice = TransferFailureAdvice(state, device);
        std::fprintf(stderr, "qx741-cli: %s\n", advice.cause.c_str());
        PrintRemedies(advice);
    }
    return IsFailureState(state) ? ExitStatusOf(state) : 1;
}

int PrepareJob(const Invocation& a, SerialPort& port, int& portTried)
{
    if (!a.device.empty()) {
        // A device named by its path: that device only, no number, no search.
        portTried = 0;
        if (port.OpenDevice(a.device, TransferBaud)) return 0;
        PrintAdvice(OpenFailureText(port.OpenError(), a.device));
        std::fprintf(stderr, "qx741-cli: %s cannot be opened\nqx741-cli: %s (state 1)\n", a.device.c_str(),
                     StateText(TransferNoConnection).c_str());
        return TransferNoConnection;
    }
    portTried = a.port > 0 ? a.port : ProgramSettings().Com();
    if (a.port > 0 && !port.Open(a.port, TransferBaud, g_settingsPath)) {
        // RunTransfer would fall back to "com"; the user asked for this port only.
        // The cause first: nothing was sent, whatever the lines after it say.
        const std::string device = PortDevicePath(a.port, g_settingsPath);
        PrintAdvice(OpenFailureText(port.OpenError(), device));
        std::fprintf(stderr,
                     "qx741-cli: port %d (%s) cannot be opened\n"
                     "qx741-cli: %s (state 1)\n",
                     a.port, device.c_str(), StateText(TransferNoConnection).c_str());
        return TransferNoConnection;
    }
    return 0;
}

// Ctrl+C and SIGTERM cancel the running transfer after its current block.
void InstallInterruptHandler()
{
    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

}  // namespace

int RunTransferCommand(const Invocation& a, int direction, uint8_t* buffer, TransferJob& job,
                       bool& traceFailed, bool keepSkipped)
{
    traceFailed = false;
    SerialPort port;
    int portTried = 0;
    FrameTrace trace;
    if (int rc = OpenTraceIfAsked(a, trace)) return rc;
    if (int rc = PrepareJob(a, port, portTried)) return rc;
    port.SetTrace(trace.IsOpen() ? &trace : nullptr,
                  a.device.empty() ? "COM" + std::to_string(portTried) : a.device);
    InstallInterruptHandler();
    TransferPorts ports = PortsFromSettings(ProgramSettings());
    if (a.port > 0) ports.first = {a.port, PortDevicePath(a.port, g_settingsPath)};
    if (!a.device.empty()) ports = TransferPorts{{0, a.device}, {}};
    job.Reset(&port, ports, direction, buffer);
    g_cancel = &job.m_cancel;
    int state = Transfer(job);
    port.Close();
    port.SetTrace(nullptr, "");
    g_cancel = nullptr;
    traceFailed = ReportTraceFailure(trace);
    // The port a search found becomes "com"; when it cannot, the next run searches again.
    ComStoreFailure notStored;
    if (!StoreFoundPort(job, ProgramSettings(), &notStored))
        std::fprintf(stderr, "qx741-cli: %s\n", ComStoreFailureText(notStored).c_str());
    if (state == TransferReadSkipped && keepSkipped) return 0;
    if (state != (direction ? TransferReadDone : TransferWriteDone))
        return ReportFailure(state, job, portTried,
                             a.device.empty() ? PortDevicePath(portTried, g_settingsPath) : a.device);
    return 0;
}

}  // namespace varo::cli
