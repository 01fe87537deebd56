// qx741-cli station TEMPLATE --ports LIST [--each ROSTER.csv] [--log LOG.csv]
// [--changed-only] [--count N]: radio after radio on every port of LIST, each backed
// up, written with its roster row, verified and logged, until Ctrl+C, SIGTERM, N
// radios or the end of the roster. One line per event on stdout.
#include "Cli.h"

#include "channels/ChannelEdit.h"
#include "config/Lang.h"
#include "config/ProgramSettings.h"
#include "configuration/Configuration.h"
#include "configuration/UnitValues.h"
#include "document/VaroDoc.h"
#include "link/FleetTransfer.h"
#include "link/PortMap.h"
#include "link/Station.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <thread>

namespace varo::cli {

namespace {

std::string PortName(int port)
{
    return "COM" + std::to_string(port);
}

// What the user is told of each event: the ports' steps on stderr, the radios and
// the end of the station on stdout.
void Report(const StationEvent& e)
{
    // Kinds that break go on to the flush at the end; Step returns early because it writes only to
    // stderr, which is not buffered.
    switch (e.kind) {
    case StationEvent::Kind::Step:
        // Idle is no step worth a line, so it is dropped.
        if (e.step == StationStep::Idle) return;
        std::fprintf(stderr, "%s: %s%s%s\n", PortName(e.port).c_str(), StationStepText(e.step).c_str(),
                     e.text.empty() ? "" : ": ", e.text.c_str());
        return;
    case StationEvent::Kind::Finished: {
        const StationRecord& r = e.record;
        // The line grows by what the record holds: port, device and result are printed for each
        // finished radio, while cause, row and backup appear only when set. The bracket needs a
        // row above 0, and the values inside it may be missing too.
        std::string line = PortName(r.port) + " " + r.device + ": " + StationResultWord(r.result);
        if (!r.cause.empty()) line += ": " + r.cause;
        if (r.row > 0)
            line += " (" + CliText("IDS_STATION_ROW", "row") + " " + std::to_string(r.row) +
                    (r.values.empty() ? "" : ": " + r.values) + ")";
        if (!r.backup.empty()) line += "; " + CliText("IDS_STATION_BACKUP", "backup") + " " + r.backup;
        std::printf("%s\n", line.c_str());
        break;
    }
    case StationEvent::Kind::AlreadyDone:
        std::printf("%s: %s\n", PortName(e.port).c_str(), e.text.c_str());
        break;
    case StationEvent::Kind::RosterUsedUp:
        std::printf("%s\n",
                    CliText("IDS_STATION_USEDUP", "The roster is used up: no new radio is taken.").c_str());
        break;
    case StationEvent::Kind::CountReached:
        std::printf("%s\n", CliText("IDS_STATION_COUNTREACHED",
                                    "As many radios as asked for were taken: no new radio is taken.")
                                .c_str());
        break;
    case StationEvent::Kind::LogFailed:
        std::fprintf(stderr, "qx741-cli: %s: %s\n",
                     CliText("IDS_STATION_LOGFAILED", "the log cannot be written; the station stops").c_str(),
                     e.text.c_str());
        break;
    }
    // Into a pipe or a file stdout is buffered in blocks; without the flush a program following
    // the station would see its events late.
    std::fflush(stdout);
}

}  // namespace

int RunStation(Invocation& inv)
{
    std::string portList, roster, logPath, countText;
    bool ok = true;
    // Flags and options are taken before the operands are counted, so that only the template is
    // left for ExpectOperands.
    const bool changedOnly = TakeFlag(inv.args, "--changed-only");
    const bool hasPorts = TakeOption(inv.args, "--ports", portList, ok);
    // From here on ok guards each call: after one malformed option the remaining ones are not
    // looked at, and the usage status follows.
    const bool hasRoster = ok && TakeOption(inv.args, "--each", roster, ok);
    if (ok) TakeOption(inv.args, "--log", logPath, ok);
    const bool hasCount = ok && TakeOption(inv.args, "--count", countText, ok);
    if (!ok || !ExpectOperands(inv, inv.args, 1)) return ExitUsage;
    if (!hasPorts) {
        std::fprintf(stderr, "qx741-cli: station needs --ports LIST\n");
        return ExitUsage;
    }
    if (inv.port > 0) {
        std::fprintf(stderr, "qx741-cli: --port and --ports exclude each other\n");
        return ExitUsage;
    }
    if (!inv.trace.empty()) {
        std::fprintf(stderr, "qx741-cli: --trace has no meaning for station\n");
        return ExitUsage;
    }
    // 0 stands for no --count given; the check below refuses 0 from the user, so the two cannot be
    // confused.
    int count = 0;
    if (hasCount) {
        char* end = nullptr;
        const long n = std::strtol(countText.c_str(), &end, 10);
        // *end catches trailing text such as "12x"; an empty text leaves *end at zero and needs
        // its own test. A number too large for long comes back as LONG_MAX and fails the upper
        // limit, which also keeps the cast to int from losing digits.
        if (countText.empty() || *end || n < 1 || n > 1000000) {
            std::fprintf(stderr, "qx741-cli: --count wants a number of radios, not \"%s\"\n",
                         countText.c_str());
            return ExitUsage;
        }
        count = int(n);
    }
    std::vector<int> ports;
    std::string error;
    if (int rc = ReadPortList(portList, ports)) return rc;
    if (int rc = LoadProgramFolder(inv)) return rc;

    // Every input is checked before the first radio is touched.
    CVaroDoc doc;
    if (int rc = LoadInput(inv.args[0], doc)) return rc;
    StationSetup setup;
    // Without --each the table stays empty and StationRows gets a null pointer instead, which
    // keeps "no roster" apart from "a roster with no rows".
    setup.roster = hasRoster;
    UnitTable table;
    if (hasRoster) {
        std::vector<uint8_t> bytes;
        if (!ReadInputFile(roster, MaxConfigurationBytes + 1, bytes)) return ExitNoInput;
        table =
            ReadRoster(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), ports);
    }
    std::vector<ConfigNote> notes;
    const bool rowsOk = StationRows(doc, hasRoster ? &table : nullptr, ReadChannelLocks(ProgramSettings()),
                                    LoadConfigVocabulary(), setup.rows, notes);
    // Notes are printed whether or not the rows were accepted, so remarks on a usable roster are
    // seen too.
    for (const ConfigNote& n : notes)
        std::fprintf(stderr, "%s\n", ConfigNoteText(roster, n).c_str());
    // Two cases are refused: rows with errors, which the notes have explained, and a faultless
    // input that yields no row, which gets a line of its own.
    if (!rowsOk || setup.rows.empty()) {
        if (rowsOk)
            std::fprintf(stderr, "qx741-cli: %s: %s\n", roster.c_str(),
                         CliText("IDS_STATION_EMPTYROSTER", "the roster has no rows").c_str());
        std::fprintf(stderr, "qx741-cli: %s: %s\n", roster.c_str(),
                     CliText("IDS_CLI_CONFIG_REFUSED", "nothing was written").c_str());
        return ExitDataErr;
    }
    // Each number is resolved to its device path once, here, and the station is handed the pair.
    for (int n : ports)
        setup.ports.push_back({n, PortDevicePath(n, g_settingsPath)});
    setup.logPath = logPath;
    setup.changedOnly = changedOnly;
    setup.count = count;

    Station station(setup);
    // Opened before any thread exists, so a failure can simply return with nothing to stop or
    // join.
    if (!station.Open(error)) {
        std::fprintf(stderr, "qx741-cli: %s\n", error.c_str());
        return ExitCantCreate;
    }
    if (hasRoster && station.RowsDoneBefore() > 0)
        std::printf("%s\n", FillLangArgs(CliText("IDS_STATION_RESUMED",
                                                 "The log has %1 rows written and verified; %2 are left."),
                                         {std::to_string(station.RowsDoneBefore()),
                                          std::to_string(station.RowsLeft())})
                                .c_str());

    // Ctrl+C and SIGTERM are taken by one thread of their own (blocked in every
    // other, the workers included), which stops the station.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A new thread inherits the signal mask of its creator, so this must come before signalWaiter
    // and station.Start. A thread started earlier could still receive Ctrl+C, and the default
    // action would end the process in the middle of a write.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // ending marks the wake-up sent below as the program's own; interrupted records that a real
    // signal came first and decides the exit status.
    std::atomic<bool> ending{false}, interrupted{false};
    std::thread signalWaiter([&] {
        int sig = 0;
        // Takes a single signal, after which this thread ends. A second Ctrl+C stays blocked and
        // pending, so it does not cut short the radios being finished.
        sigwait(&stopSignals, &sig);
        if (!ending.load()) {
            interrupted.store(true);
            station.Stop();
        }
    });
    station.Start(Report);
    // The main thread stays here until the station ends, by itself or through Stop from the
    // waiter.
    station.Wait();
    // Set before the signal is sent; the other way round the waiter could take the wake-up for a
    // user's stop and report an interrupted run.
    ending.store(true);
    // When no signal came, the waiter still sits in sigwait and join would never return. It must
    // also precede join, after which the handle is no longer valid.
    pthread_kill(signalWaiter.native_handle(), SIGTERM);
    // The waiter refers to station and the flags by reference, so it has to end before they go out
    // of scope.
    signalWaiter.join();

    std::printf("%s\n",
                FillLangArgs(CliText("IDS_STATION_SUMMARY", "%1 written and verified, %2 not"),
                             {std::to_string(station.DoneCount()), std::to_string(station.FailedCount())})
                    .c_str());
    std::fflush(stdout);
    // An interruption outranks failed radios: a stopped run with failures returns ExitInterrupted,
    // and the summary line still gives the failures.
    if (interrupted.load()) return ExitInterrupted;
    return station.FailedCount() > 0 ? TransferWriteFailed : 0;
}

}  // namespace varo::cli
