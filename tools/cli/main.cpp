// qx741-cli: reads and writes the radio from scripts, and shows a data file as text.
#include "image/Codecs.h"
#include "image/DataFile.h"
#include "image/MemoryImage.h"
#include "image/VaroDoc.h"
#include "link/PortMap.h"
#include "link/Protocol.h"
#include "link/SerialPort.h"
#include "config/Lang.h"
#include "service/ServiceCode.h"
#include "config/Profile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <iostream>
#include <limits.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace varo;

namespace {

// Exit statuses besides 0 and the transfer states 1, 2, 5, 7 (BSD sysexits).
constexpr int ExitUsage = 64;
constexpr int ExitDataErr = 65;   // the input is not a data file
constexpr int ExitNoInput = 66;   // the input cannot be read
constexpr int ExitCantCreate = 73;
constexpr int ExitConfig = 78;    // no setting.ini in the program folder
constexpr int ExitInterrupted = 130;

const char Usage[] =
    "usage: qx741-cli [--folder DIR] [--port N] read FILE.pgm\n"
    "       qx741-cli [--folder DIR] [--port N] write FILE.pgm\n"
    "       qx741-cli [--folder DIR] show FILE.pgm\n"
    "       qx741-cli [--folder DIR] set-service-code [NEWCODE]\n"
    "       qx741-cli --help\n"
    "\n"
    "  read    read the radio into a new data file (replaced only after a complete read)\n"
    "  write   write a data file to the radio (0x000-0xEFF; the calibration area stays)\n"
    "  show    print the channels in use and the settings of a data file\n"
    "  set-service-code  store a new service code in setting.ini (without NEWCODE:\n"
    "          the first line of standard input)\n"
    "  --folder DIR  program folder with setting.ini and the language files\n"
    "                (default: the folder of this program)\n"
    "  --port N      use port N for this run instead of \"com\" in setting.ini;\n"
    "                port numbers map to devices through section [ports] of setting.ini\n"
    "                (3=/dev/ttyACM0), unmapped N is /dev/ttyUSB<N-1>\n"
    "\n"
    "exit status: 0 success; 1 no connection; 2 wrong identification; 5 read failed;\n"
    "7 write failed; 64 usage; 65 not a data file; 66 cannot read input;\n"
    "73 cannot write output; 78 no setting.ini; 130 interrupted\n";

// The handler may run on the worker thread while the main thread sets this, so the
// pointer is atomic too (both lock-free: safe in a signal handler).
std::atomic<std::atomic<int>*> g_cancel{nullptr};

void OnInterrupt(int)
{
    if (std::atomic<int>* cancel = g_cancel.load())
        cancel->store(1);
}

// Errors from the document (unreadable file, failed save) go to stderr.
class CliPrompts : public UserPrompts {
public:
    bool Confirm(const std::string&, const std::string&, const std::string&) override
    {
        return true;
    }
    void Notify(const std::string&, const std::string& textKey, PromptIcon,
                const std::string& suffix) override
    {
        std::string text = textKey.empty() ? suffix : GetLangText(textKey) + suffix;
        std::fprintf(stderr, "qx741-cli: %s\n", text.c_str());
    }
};

std::string ExecutableFolder(const char* argv0)
{
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string path = n > 0 ? std::string(buf, size_t(n)) : std::string(argv0);
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// ---- transfer ----

std::string StateText(int state)
{
    switch (state) {
    case TransferNoConnection: return GetLangText("IDS_ERROR_PORTCONN");
    case TransferShortIdent: return GetLangText("IDS_ERROR_TYPE");
    case TransferReadIncomplete: return GetLangText("IDS_PROMPT_READFAIL");
    case TransferWriteFailed: return GetLangText("IDS_PROMPT_WRITEFAIL");
    default: return "transfer ended in state " + std::to_string(state);
    }
}

// The states a failed transfer ends in; each is also the exit status for it.
bool IsFailureState(int state)
{
    return state == TransferNoConnection || state == TransferShortIdent ||
           state == TransferReadIncomplete || state == TransferWriteFailed;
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
    std::string last;
    // Wakes at most ten times a second to redraw; otherwise only waits for the end.
    while (finished.wait_for(std::chrono::milliseconds(tty ? 100 : 60000)) !=
           std::future_status::ready) {
        if (!tty)
            continue;
        int state = job.m_state.load();
        int progress = job.m_progress.load();
        std::string line;
        if (state == TransferSearching)
            line = searching + " " + std::to_string(progress) + " (" + PortDevicePath(progress, job.m_settingsPath) + ")";
        else if (state == TransferBlockRead || state == TransferBlockWritten)
            line = label + " " + std::to_string(progress) + "%";
        if (line != last && !line.empty()) {
            std::fprintf(stderr, "\r\033[K%s", line.c_str());
            last = line;
        }
    }
    worker.join();
    if (tty && !last.empty())
        std::fprintf(stderr, "\r\033[K");
    int state = job.m_state.load();
    bool final = state == TransferReadDone || state == TransferWriteDone || IsFailureState(state);
    return !final && job.m_cancel.load() ? -1 : state;
}

int ReportFailure(int state, const TransferJob& job, int portTried)
{
    if (state < 0) {
        std::fprintf(stderr, "qx741-cli: interrupted; the radio may still be in programming mode\n");
        return ExitInterrupted;
    }
    std::fprintf(stderr, "qx741-cli: %s (state %d)\n", StateText(state).c_str(), state);
    if (state == TransferNoConnection)
        std::fprintf(stderr, "qx741-cli: port %d is %s\n", portTried,
                     PortDevicePath(portTried, job.m_settingsPath).c_str());
    return IsFailureState(state) ? state : 1;
}

struct Args {
    std::string folder, command, file;
    int port = 0;  // 0 = "com" from setting.ini
};

int PrepareJob(const Args& a, SerialPort& port, int& portTried)
{
    portTried = a.port > 0 ? a.port : ProfileGetInt("setup", "com", 1, g_settingsPath);
    if (a.port > 0 && !port.Open(a.port, TransferBaud, g_settingsPath)) {
        // RunTransfer would fall back to "com"; the user asked for this port only.
        std::fprintf(stderr, "qx741-cli: %s (state 1)\nqx741-cli: port %d (%s) cannot be opened\n",
                     GetLangText("IDS_ERROR_PORTCONN").c_str(), a.port,
                     PortDevicePath(a.port, g_settingsPath).c_str());
        return TransferNoConnection;
    }
    return 0;
}

// Reads the radio into buffer (direction 1) or writes buffer to it (0) over the
// port the user chose; 0 when that succeeded, else the failure is reported and its
// exit status returned.
int RunTransferCommand(const Args& a, int direction, uint8_t* buffer, TransferJob& job)
{
    SerialPort port;
    int portTried = 0;
    if (int rc = PrepareJob(a, port, portTried))
        return rc;
    job.Reset(&port, g_settingsPath, direction, buffer);
    g_cancel = &job.m_cancel;
    int state = Transfer(job);
    port.Close();
    g_cancel = nullptr;
    if (state != (direction ? TransferReadDone : TransferWriteDone))
        return ReportFailure(state, job, portTried);
    return 0;
}

int CommandRead(const Args& a)
{
    CliPrompts prompts;
    std::string dir = FolderOf(a.file);
    if (access(dir.c_str(), W_OK) != 0) {
        std::fprintf(stderr, "qx741-cli: %s: %s\n", dir.c_str(), std::strerror(errno));
        return ExitCantCreate;
    }
    CVaroDoc doc;
    bool noPrompt = true;
    doc.OnNewDocument(prompts, noPrompt);
    doc.FixUpImage();
    std::vector<uint8_t> buffer(doc.Image(), doc.Image() + ImageSize);
    TransferJob job;
    if (int rc = RunTransferCommand(a, 1, buffer.data(), job))
        return rc;

    std::memcpy(doc.Image(), buffer.data(), ImageSize);
    doc.DeriveBandLimits();
    std::vector<int> skipped = job.SkippedBlocks();
    if (!doc.SaveFile(a.file, prompts))
        return ExitCantCreate;
    if (!skipped.empty()) {
        std::fprintf(stderr, "qx741-cli: %zu block(s) answered with a wrong header three times "
                             "and skipped (bytes there are not from the radio):",
                     skipped.size());
        for (int address : skipped)
            std::fprintf(stderr, " 0x%03X", address);
        std::fputc('\n', stderr);
    }
    return 0;
}

int LoadInput(const std::string& file, CVaroDoc& doc)
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadFileBytes(file, DataFileSize + 1, bytes, error)) {
        std::fprintf(stderr, "qx741-cli: %s\n", error.c_str());
        return ExitNoInput;
    }
    if (!HasDataFileSignature(bytes.data(), bytes.size())) {
        std::fprintf(stderr, "qx741-cli: %s: not a data file (no \"%s\" signature)\n",
                     file.c_str(), std::string(DataFileSignature).c_str());
        return ExitDataErr;
    }
    CliPrompts prompts;
    if (!doc.OpenFile(file, prompts))
        return ExitNoInput;
    return 0;
}

int CommandWrite(const Args& a)
{
    CVaroDoc doc;
    if (int rc = LoadInput(a.file, doc))
        return rc;
    doc.FixUpImage();
    std::vector<uint8_t> buffer(doc.Image(), doc.Image() + ImageSize);
    TransferJob job;
    return RunTransferCommand(a, 0, buffer.data(), job);
}

// ---- show ----

// Terminal columns of a UTF-8 text: wide (CJK) characters count two.
size_t DisplayWidth(const std::string& s)
{
    size_t width = 0;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        width += len >= 3 ? 2 : 1;
        i += len;
    }
    return width;
}

std::string Pad(const std::string& s, size_t width)
{
    size_t w = DisplayWidth(s);
    return w >= width ? s + " " : s + std::string(width - w, ' ');
}

std::string Label(int controlId, const char* fallback)
{
    std::string text = GetLangResource(controlId);
    return text.empty() ? fallback : text;
}

std::string OnOff(int v)
{
    return GetLangText(v ? "IDS_ON" : "IDS_OFF");
}

std::string ListEntry(const char* section, int v)
{
    std::vector<std::string> entries = LoadOptionList(section);
    if (v >= 0 && v < int(entries.size()))
        return entries[size_t(v)];
    return std::to_string(v);
}

// Lists whose first entry is the "off" text and whose n-th entry is n * step.
std::string OffOrScaled(int v, int step)
{
    return v == 0 ? GetLangText("IDS_OFF") : std::to_string(v * step);
}

std::string TransmitText(const ChannelRecord& rec)
{
    std::string r = rec.RxFreqText();
    std::string o = rec.TxOffsetText();
    if (r.empty() || strcasecmp(r.c_str(), o.c_str()) == 0)
        return "";
    int32_t rc = ParseFreqText(r), oc = ParseFreqText(o);
    int32_t t = rc;
    if (rec.OffsetDirection() == 1)
        t = rc - oc;
    else if (rec.OffsetDirection() == 2)
        t = rc + oc;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%03d.%05d", int(t / 100000), int(t % 100000));
    return buf;
}

std::string Heading(int column, const char* fallback)
{
    std::string text = GetLangValue("ChText", "IDS_ChText" + std::to_string(column), "");
    // Headings may carry line breaks for the grid; one line is wanted here.
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text.empty() ? fallback : text;
}

int CommandShow(const Args& a)
{
    CVaroDoc doc;
    if (int rc = LoadInput(a.file, doc))
        return rc;
    uint8_t* image = doc.Image();
    const std::string off = GetLangText("IDS_OFF");

    std::printf("%s\n", a.file.c_str());
    // Columns: number, rx, rx tone, tx, tx tone, power, bandwidth, name.
    std::vector<std::vector<std::string>> table;
    table.push_back({Heading(0, "CH"), Heading(1, "RX MHz"), Heading(2, "RX tone"),
                     Heading(3, "TX MHz"), Heading(4, "TX tone"), Heading(5, "Power"),
                     Heading(7, "Band"), Heading(12, "Name")});
    for (int n = 1; n <= ChannelCount; ++n) {
        ChannelRecord rec(image, n);
        if (rec.RxFreqEmpty())
            continue;
        std::string tx = TransmitText(rec);
        table.push_back({std::to_string(n), rec.RxFreqText(), ToneLabel(rec.RxTone(), off), tx,
                         tx.empty() ? "" : ToneLabel(rec.TxTone(), off),
                         GetLangText(rec.HighPower() ? "IDS_HIGH" : "IDS_LOW"),
                         GetLangText(rec.Narrow() ? "IDS_NARROW" : "IDS_WIDE"),
                         DecodeNameChars(ChannelNameBytes(image, n), ChannelNameSize)});
    }
    std::vector<size_t> columnWidth(table[0].size(), 0);
    for (const auto& row : table)
        for (size_t c = 0; c < row.size(); ++c)
            columnWidth[c] = std::max(columnWidth[c], DisplayWidth(row[c]) + 2);
    for (const auto& row : table) {
        std::string line;
        for (size_t c = 0; c < row.size(); ++c)
            line += c + 1 < row.size() ? Pad(row[c], columnWidth[c]) : row[c];
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        std::printf("%s\n", line.c_str());
    }
    if (table.size() == 1)
        std::printf("-\n");

    Settings s(image);
    struct Row {
        std::string label, value;
    };
    const std::vector<Row> rows = {
        {Label(1027, "Scan type"), ListEntry("ScanType", s.ScanType())},
        {Label(1048, "TX time limit"), OffOrScaled(s.TxTimeLimit(), 15)},
        {Label(1034, "Frequency mode"), ListEntry("FreqMode", s.FreqMode())},
        {Label(1042, "Work mode A"), ListEntry("RadioWorkModeA", s.RadioWorkModeA())},
        {Label(1044, "Work mode B"), ListEntry("RadioWorkModeB", s.RadioWorkModeB())},
        {Label(1053, "F1 channel display"), ListEntry("ChannelShowedF1", s.ChannelShowedF1())},
        {Label(1055, "F2 channel display"), ListEntry("ChannelShowedF2", s.ChannelShowedF2())},
        {Label(1036, "PTT ID"), ListEntry("PttId", s.PttId())},
        {Label(1060, "PTT ID code"), DecodeDtmfDigits(PttIdCodeBytes(image))},
        {Label(1025, "Squelch level"), std::to_string(s.SquelchLevel())},
        {Label(1058, "VOX level"), OffOrScaled(s.VoxLevel(), 1)},
        {Label(1207, "VOX delay"), std::to_string(s.VoxDelay() + 1)},
        {Label(1050, "Dual-watch TX"), ListEntry("TxDtr", s.TxDtr())},
        {Label(1046, "Voice"), ListEntry("Voice", s.Voice())},
        {Label(1039, "Voice prompts"), OnOff(s.VoiceEnable())},
        {Label(1203, "Backlight mode"), ListEntry("Backlight", s.Backlight())},
        {Label(1205, "Key lock mode"), ListEntry("LockKeyMode", s.LockKeyMode())},
        {Label(1209, "Auto power off"), OffOrScaled(s.AutoPowerOff(), 30)},
        {Label(1211, "TOT pre-alert"), OffOrScaled(s.TotPreAlert(), 1)},
        {Label(1213, "Repeater setting"), ListEntry("RepeatSetting", s.RepeatSetting())},
        {Label(1217, "Work silent"), ListEntry("WorkSilent", s.WorkSilent())},
        {Label(1219, "Screen saver"), OffOrScaled(s.ScreenSaverTime(), 5)},
        {Label(1221, "Side key 1 short"), ListEntry("SideKey1Short", s.SideKey1Short())},
        {Label(1223, "Side key 1 long"), ListEntry("SideKey1Long", s.SideKey1Long())},
        {Label(1225, "Side key 2 short"), ListEntry("SideKey2Short", s.SideKey2Short())},
        {Label(1227, "Side key 2 long"), ListEntry("SideKey2Long", s.SideKey2Long())},
        {Label(1229, "Top key short"), ListEntry("TopKeyShort", s.TopKeyShort())},
        {Label(1231, "Top key long"), ListEntry("TopKeyLong", s.TopKeyLong())},
        {Label(1030, "Roger beep"), OnOff(s.RogerBeep())},
        {Label(1032, "Backlight"), OnOff(s.BacklightEnable())},
        {Label(1033, "Battery save"), OnOff(s.PowerSave())},
        {Label(1052, "ANI send"), OnOff(s.AniSend())},
        {Label(1200, "Repeater switch"), OnOff(s.RepeaterSwitch())},
        {Label(1057, "Side tone"), OnOff(s.SideTone())},
        {Label(1031, "Key beep"), OnOff(!s.Beep())},  // stored inverted: 0 = beep on
    };
    std::printf("\n");
    size_t width = 0;
    for (const Row& r : rows)
        width = std::max(width, DisplayWidth(r.label));
    for (const Row& r : rows)
        std::printf("%s %s\n", Pad(r.label, width + 1).c_str(), r.value.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Args a;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string s = argv[i];
        if (s == "--help" || s == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (s == "--folder" || s == "--port") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "qx741-cli: %s needs a value\n%s", s.c_str(), Usage);
                return ExitUsage;
            }
            std::string v = argv[++i];
            if (s == "--folder") {
                a.folder = v;
            } else {
                char* end = nullptr;
                long n = std::strtol(v.c_str(), &end, 10);
                if (v.empty() || *end || n < 1 || n > 255) {
                    std::fprintf(stderr, "qx741-cli: --port wants a number 1-255, not \"%s\"\n",
                                 v.c_str());
                    return ExitUsage;
                }
                a.port = int(n);
            }
        } else if (s.size() > 1 && s[0] == '-') {
            std::fprintf(stderr, "qx741-cli: unknown option %s\n%s", s.c_str(), Usage);
            return ExitUsage;
        } else {
            positional.push_back(s);
        }
    }
    const bool serviceCode = !positional.empty() && positional[0] == "set-service-code";
    if (serviceCode ? positional.size() > 2
                    : positional.size() != 2 || (positional[0] != "read" && positional[0] != "write" &&
                                                 positional[0] != "show")) {
        std::fprintf(stderr, "qx741-cli: expected one of read, write, show and a file\n%s", Usage);
        return ExitUsage;
    }
    a.command = positional[0];
    a.file = positional.size() > 1 ? positional[1] : "";
    if ((a.command == "show" || serviceCode) && a.port > 0) {
        std::fprintf(stderr, "qx741-cli: --port has no meaning for %s\n", a.command.c_str());
        return ExitUsage;
    }

    SetProgramFolder(a.folder.empty() ? ExecutableFolder(argv[0]) : a.folder);
    if (!ProfileFileExists(g_settingsPath)) {
        std::fprintf(stderr, "qx741-cli: Can not find the file setting.ini! (%s)\n",
                     g_settingsPath.c_str());
        return ExitConfig;
    }
    g_languagePath = ChooseLanguagePath(SystemLocaleName());
    if (serviceCode) {
        std::vector<std::string> rest(positional.begin() + 1, positional.end());
        return RunSetServiceCodeCommand(rest, std::cin, std::cout, std::cerr, g_settingsPath);
    }

    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    if (a.command == "read")
        return CommandRead(a);
    if (a.command == "write")
        return CommandWrite(a);
    return CommandShow(a);
}
