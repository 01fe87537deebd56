// read --ports LIST DIR and write FILE --ports LIST: every radio at once, one worker
// per port. While stderr is a terminal one progress line per radio; at the end one
// result line per radio on stdout and the exit status 0 when all succeeded, else the
// highest failing state.
#include "Cli.h"

#include "channels/ChannelEdit.h"
#include "config/AtomicFile.h"
#include "config/Lang.h"
#include "config/ProgramSettings.h"
#include "configuration/Configuration.h"
#include "configuration/UnitValues.h"
#include "document/DataFile.h"
#include "document/DocumentChanges.h"
#include "document/VaroDoc.h"
#include "image/MemoryImage.h"
#include "link/FleetTransfer.h"
#include "link/FrameTrace.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace varo::cli {

namespace {

// Set by Ctrl+C / SIGTERM; the waiting loop passes it on to every worker.
std::atomic<FleetTransfer*> g_fleet{nullptr};

void OnFleetInterrupt(int)
{
    // Only lock-free atomic stores: safe in a signal handler.
    if (FleetTransfer* fleet = g_fleet.load()) fleet->Cancel();
}

std::string ProgressLine(const FleetRadio& r, const std::string& label, const std::string& verifying)
{
    const int state = r.m_job.m_state.load();
    const int progress = r.m_job.m_progress.load();
    std::string text;
    if (r.m_finished.load())
        text = FleetResultText(r);
    else if (state == TransferBlockRead || state == TransferBlockWritten)
        text = label + " " + std::to_string(progress) + "%";
    else if (state == TransferBlockVerified)
        text = verifying + " " + std::to_string(progress) + "%";
    return "COM" + std::to_string(r.m_portNumber) + " " + r.m_device + "  " + text;
}

bool IsWritableFolder(const std::string& dir)
{
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return ::access(dir.c_str(), W_OK) == 0;
}

// What stands at a name where a data file was to go.
std::string KindOf(const struct stat& st)
{
    if (S_ISLNK(st.st_mode)) return "a symbolic link";
    if (S_ISFIFO(st.st_mode)) return "a FIFO";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    if (S_ISDIR(st.st_mode)) return "a folder";
    return "not a regular file";
}

// DIR/COM<n>.pgm is a name the tool makes itself: made new without following or
// replacing anything there, as a backup is; a regular file already there (an earlier
// read) is replaced as any data file is. A link, FIFO, device or folder at the name
// is refused by name and left as it is.
bool SaveAtMadeName(const std::string& file, const CVaroDoc& doc, std::string& reason)
{
    const std::vector<uint8_t> bytes = BuildDataFile(doc.Header(), doc.Image());
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode)) return WriteFileAtomic(file, bytes.data(), bytes.size(), reason);
        reason = file + ": " + KindOf(st) + " is there, not a data file; it was left as it is";
        return false;
    }
    switch (CreateFileAtomic(file, bytes.data(), bytes.size(), reason)) {
    case CreateResult::Created: return true;
    case CreateResult::NameTaken:
        reason = file + ": the name was taken while the file was made; it was left as it is";
        return false;
    case CreateResult::Failed: break;
    }
    return false;
}

}  // namespace

// The image of every radio: FILE with the radio's row of UNITS.csv applied; every
// problem of the table and of its values is said before anything is written.
int ImagesPerRadio(const std::string& each, const std::vector<int>& ports, const CVaroDoc& base,
                   std::vector<std::vector<uint8_t>>& images, UnitTable& table)
{
    std::vector<uint8_t> bytes;
    if (!ReadInputFile(each, MaxConfigurationBytes + 1, bytes)) return ExitNoInput;
    table = ReadUnitTable(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), ports);
    std::vector<ConfigNote> notes;
    const bool ok =
        UnitImages(base, table, ReadChannelLocks(ProgramSettings()), LoadConfigVocabulary(), images, notes);
    for (const ConfigNote& n : notes)
        std::fprintf(stderr, "%s\n", ConfigNoteText(each, n).c_str());
    const bool refused = !ok;
    if (refused) {
        std::fprintf(stderr, "qx741-cli: %s: %s\n", each.c_str(),
                     CliText("IDS_CLI_CONFIG_REFUSED", "nothing was written").c_str());
        return ExitDataErr;
    }
    return 0;
}

int RunFleet(const Invocation& inv, int direction, const std::string& portList, const std::string& target,
             VerifyChoice verify, const std::string& each)
{
    std::vector<int> ports;
    if (inv.port > 0 || !inv.device.empty()) {
        std::fprintf(stderr, "qx741-cli: --port and --ports exclude each other\n");
        return ExitUsage;
    }
    if (int rc = ReadPortList(portList, ports)) return rc;
    if (int rc = LoadProgramFolder(inv)) return rc;
    std::vector<uint8_t> image(ImageSize, 0xFF);
    std::vector<std::vector<uint8_t>> images;  // per radio, with --each
    UnitTable table;
    BandLimits limits{};
    if (direction == 0) {
        CVaroDoc doc;
        if (int rc = LoadInput(target, doc)) return rc;
        limits = doc.Limits();
        if (!each.empty())
            if (int rc = ImagesPerRadio(each, ports, doc, images, table)) return rc;
        doc.FixUpImage();
        std::memcpy(image.data(), doc.Image(), ImageSize);
    } else if (!IsWritableFolder(target)) {
        std::fprintf(stderr, "qx741-cli: %s: %s\n", target.c_str(), std::strerror(errno));
        return ExitCantCreate;
    }
    FrameTrace trace;
    if (int rc = OpenTraceIfAsked(inv, trace)) return rc;

    FleetTransfer fleet(ports, g_settingsPath);
    g_fleet = &fleet;
    struct sigaction sa {};
    sa.sa_handler = OnFleetInterrupt;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // With --each every radio starts from its own image (the rows are in port order).
    for (size_t i = 0; i < images.size() && i < fleet.Count(); ++i)
        fleet.Radio(i).m_buffer = images[i];
    fleet.Start(direction, direction == 0 && images.empty() ? image.data() : nullptr,
                direction == 0 && VerifiesWrite(verify), trace.IsOpen() ? &trace : nullptr);

    // The result lines of a table name the values in the words of an export.
    const ConfigVocabulary words = images.empty() ? ConfigVocabulary{} : LoadConfigVocabulary();
    const bool tty = isatty(2);
    const std::string label = GetLangText(direction ? "IDS_PROMPT_READ" : "IDS_PROMPT_WRITE");
    const std::string verifying = GetLangText("IDS_PROMPT_VERIFY");
    std::vector<std::string> shown;
    for (;;) {
        const bool done = fleet.WaitFor(tty ? 100 : 60000);
        std::vector<std::string> lines;
        for (size_t i = 0; tty && i < fleet.Count(); ++i)
            lines.push_back(ProgressLine(fleet.Radio(i), label, verifying));
        if (tty && lines != shown) {
            // Redraw the block of lines in place: back to its first line, then each
            // line cleared and written again.
            if (!shown.empty()) std::fprintf(stderr, "\033[%zuA", lines.size());
            for (const std::string& line : lines)
                std::fprintf(stderr, "\r\033[K%s\n", line.c_str());
            shown = lines;
        }
        if (done) break;
    }
    fleet.Wait();
    g_fleet = nullptr;

    int status = fleet.ExitStatus();
    // Every radio's transfer was finished; a radio's own failure says more than
    // the trace's.
    if (ReportTraceFailure(trace) && status == 0) status = ExitCantCreate;
    for (size_t i = 0; i < fleet.Count(); ++i) {
        FleetRadio& r = fleet.Radio(i);
        std::string result = FleetResultText(r);
        if (direction != 0 && r.Succeeded()) {
            const std::string file = target + "/COM" + std::to_string(r.m_portNumber) + ".pgm";
            CVaroDoc doc;
            CliPrompts prompts;
            bool noPrompt = true;
            doc.OnNewDocument(prompts, noPrompt);
            const std::string backup = ReportBackup(
                EnterFinishedRead(doc, r.m_buffer.data(), {}, "COM" + std::to_string(r.m_portNumber)));
            std::string reason;
            if (SaveAtMadeName(file, doc, reason)) {
                result += " -> " + file;
            } else {
                // The read itself succeeded: the line says what failed and where the
                // radio's bytes are kept all the same.
                result =
                    CliText("IDS_STATE_SAVEFAILED", "read, but the file could not be saved:") + " " + reason;
                if (!backup.empty())
                    result += "; " + CliText("IDS_STATE_BACKUPAT", "the data read are in the backup") + " " +
                              backup;
                status = std::max(status, ExitCantCreate);
            }
        }
        if (i < table.rows.size() && i < images.size() && !table.rows[i].cells.empty())
            result += " (" + UnitValuesText(table.rows[i], images[i].data(), limits, words) + ")";
        std::printf("COM%d %s: %s\n", r.m_portNumber, r.m_device.c_str(), result.c_str());
        // Standard output keeps one line per radio; what to do goes to the terminal.
        const std::string remedy = FleetRemedyText(r);
        if (!remedy.empty())
            std::fprintf(stderr, "qx741-cli: COM%d %s: \u2192 %s\n", r.m_portNumber, r.m_device.c_str(),
                         remedy.c_str());
    }
    std::fflush(stdout);
    if (status < 0) return ExitInterrupted;
    return status;
}

}  // namespace varo::cli
