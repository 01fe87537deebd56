// radiosim: a virtual radio on a pseudo-terminal. It answers the programming
// frames (entry, identification, block reads and writes, end) and the service
// frames (writes with length byte 0x08, tuning frames "g") from a 4096-byte
// memory, and can be told to fail in each of the ways a real radio or cable does.
// On a control FIFO a test plugs radios in and out of the cable at any time and
// makes the device itself vanish and return, as a USB cable pulled from the PC.
#include "document/DataFile.h"
#include "image/MemoryImage.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <vector>

using namespace varo;

namespace {

const char Usage[] =
    "usage: radiosim [options]\n"
    "  --load FILE            memory from a .pgm data file (4144 bytes) or a raw 4096-byte file\n"
    "  --save FILE            store the memory at exit, on SIGTERM/SIGINT and on SIGUSR1\n"
    "                         (.pgm: data file with the standard header; otherwise raw)\n"
    "  --link PATH            also make PATH a symbolic link to the device\n"
    "  --log FILE             one line per received frame, bytes in hex\n"
    "  --pace-9600            wire-speed pacing in both directions (~1.04 ms per byte)\n"
    "  --silent               never answer the entry request\n"
    "  --ignore-entries N     leave the first N entry requests unanswered\n"
    "  --short-ident N        answer the identification with only N (0-7) bytes\n"
    "  --incomplete-at ADDR   answer the read of ADDR with 10 of its 20 bytes\n"
    "  --bad-header-at ADDR   answer the read of ADDR with another address in the header\n"
    "  --bad-header-times K   ... only the first K times (default: always)\n"
    "  --bad-type-at ADDR     answer the read of ADDR with a first byte other than \"W\"\n"
    "  --nak-write-at ADDR    answer the write of ADDR with 0x15 and keep the old bytes\n"
    "  --ignore-writes-from ADDR  acknowledge the writes of ADDR and above but store nothing\n"
    "  --stray-byte-at ADDR   send one stray byte before the first reply to the read of ADDR\n"
    "  --double-at ADDR       send the first reply to the read of ADDR with every byte doubled\n"
    "  --garbage-after ADDR   send 1000 bytes of noise after the first reply to the read of ADDR\n"
    "  --double-ack-at ADDR   acknowledge the write of ADDR twice (0x06 0x06)\n"
    "  --ignore-write-at ADDR lose the first write frame for ADDR: neither stored nor answered\n"
    "  --late-ack-at ADDR     store the first write frame for ADDR but answer it late: its 0x06\n"
    "                         follows 10 ms after the answer to the next write frame (with\n"
    "                         --nak-write-at ADDR: nothing stored, every later frame refused)\n"
    "  --double-ack-after-ident  answer the acknowledge of the identification twice (0x06 0x06)\n"
    "  --flood                endless noise as fast as the line takes it; no answers\n"
    "  --noise-after-handshake  once the identification is acknowledged, endless noise (at\n"
    "                         wire speed with --pace-9600) and no answers\n"
    "  --stray-bytes          noise instead of the first entry acknowledge, and non-0x06\n"
    "                         answers where the PC does not look at the byte\n"
    "  --hangup-after-blocks N  close the device after answering N block frames\n"
    "  --reply-length B       length byte of every read reply (default 0x10)\n"
    "  --exit-with-parent     end (saving as on SIGTERM) when the starting process ends;\n"
    "                         for test harnesses, so a crashed test leaves no radio behind\n"
    "  --leave-after-blocks N the radio is unplugged after answering N block frames\n"
    "Radios coming and going on the cable:\n"
    "  --control FIFO         read commands, one a line, from FIFO (made when missing):\n"
    "                           plug [OPTIONS]  a new radio answers, its memory from\n"
    "                                           --load FILE (else empty) and with the\n"
    "                                           fault options given on the line\n"
    "                           unplug          the radio leaves: the cable is silent\n"
    "                           vanish          the device is gone (the --link too)\n"
    "                           appear          the device is back (a new pseudo-terminal)\n"
    "                           release         clear the exclusive-use flag, as the\n"
    "                                           last close of a real device does\n"
    "                                           (after a program holding it was killed)\n"
    "                           save            as SIGUSR1\n"
    "                           quit            as SIGTERM\n"
    "  --save-dir DIR         each radio's memory, when it leaves (or at exit), into\n"
    "                         DIR/radio-N.pgm (N counts radios from 1), with\n"
    "                         DIR/radio-N.txt: \"write-sessions K\", the handshakes\n"
    "                         after which it took a write\n"
    "  --unplugged            start with no radio on the cable\n"
    "Prints the device path on stdout (one line). ADDR accepts 0x... hexadecimal.\n";

// What the command line sets: the device's own options (save, link, log, pace,
// control) and those of the first radio (load and the faults). A plug line sets the
// radio's part again, from their defaults.
struct Options {
    std::string loadPath, savePath, linkPath, logPath, controlPath, saveDir;
    bool pace = false, silent = false, stray = false, flood = false, exitWithParent = false;
    bool doubleAckAfterIdent = false, noiseAfterHandshake = false;
    bool unplugged = false;
    int shortIdent = -1, incompleteAt = -1, badHeaderAt = -1, badHeaderTimes = -1, badTypeAt = -1;
    int nakWriteAt = -1, ignoreWritesFrom = -1, hangupAfter = -1, replyLength = 0x10;
    int strayByteAt = -1, doubleAt = -1, garbageAfter = -1, doubleAckAt = -1, ignoreWriteAt = -1;
    int ignoreEntries = 0, lateAckAt = -1, leaveAfter = -1;

    // The radio's part back to its defaults, the device's part kept.
    Options ForNewRadio() const
    {
        Options o;
        o.savePath = savePath;
        o.linkPath = linkPath;
        o.logPath = logPath;
        o.controlPath = controlPath;
        o.saveDir = saveDir;
        o.pace = pace;
        o.exitWithParent = exitWithParent;
        return o;
    }
};

enum class ParseResult { Ok, Help, Bad };
// Options from args; device options only when device is true (a plug line takes
// the radio's). error names the bad argument.
ParseResult ParseOptions(const std::vector<std::string>& args, bool device, Options& o, std::string& error);

constexpr int GarbageBytes = 1000;

// A 20-byte frame thus takes about 20.8 ms on the paced line.
constexpr int64_t ByteTimeNs = 1041667;  // 10 bits at 9600 baud
const uint8_t Ident[8] = {'Q', 'X', '7', '4', '1', 0x01, 0x08, 0x00};

// Written by the handler and read by the loop; volatile sig_atomic_t is the type a handler may
// portably store to.
volatile sig_atomic_t g_quit = 0;
volatile sig_atomic_t g_saveNow = 0;
// Read end first, as pipe() fills it. The loop polls the read end together with the device.
int g_wakePipe[2] = {-1, -1};

// The byte in the pipe covers a signal that arrives after the loop has tested the flags but before
// it sleeps in poll: the byte stays readable, so poll returns at once instead of missing the
// signal.
void OnSignal(int sig)
{
    if (sig == SIGUSR1)
        g_saveNow = 1;
    else
        g_quit = 1;
    // The interrupted code may be about to look at errno from its own call, so the value must
    // survive the write here.
    int saved = errno;
    char c = 1;
    (void)!write(g_wakePipe[1], &c, 1);
    errno = saved;
}

// The monotonic clock does not jump when the system time is set, which would upset pacing and the
// 200 ms frame timeout.
int64_t NowNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void SleepUntil(int64_t ns)
{
    timespec ts{time_t(ns / 1000000000), long(ns % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {}
}

bool ParseInt(const char* text, int& out)
{
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text, &end, 0);
    if (errno || end == text || *end || v < 0 || v > 0xFFFFFF) return false;
    out = int(v);
    return true;
}

class Radio {
public:
    explicit Radio(const Options& o) : m_opt(o)
    {
        std::memset(m_memory, 0xFF, sizeof m_memory);
        std::memset(m_header, 0, sizeof m_header);
        WriteStandardHeader(m_header);
        m_plugged = !o.unplugged;
        if (m_plugged) m_radioNumber = 1;
    }
    const Options& Opt() const { return m_opt; }
    bool OpenControl(std::string& error);
    // The radio on the cable saved into the save folder (with --save-dir).
    void SaveLeaving();

    bool Load(std::string& error)
    {
        std::vector<uint8_t> bytes;
        if (!ReadFileBytes(m_opt.loadPath, DataFileSize + 1, bytes, error)) return false;
        if (bytes.size() == size_t(ImageSize)) {
            std::memcpy(m_memory, bytes.data(), ImageSize);
            return true;
        }
        if (ParseDataFile(bytes.data(), bytes.size(), m_header, m_memory)) return true;
        error = m_opt.loadPath + ": neither a data file nor a raw 4096-byte image";
        return false;
    }

    void Save()
    {
        if (m_opt.savePath.empty()) return;
        std::string error;
        const std::string& p = m_opt.savePath;
        bool pgm = p.size() >= 4 && p.compare(p.size() - 4, 4, ".pgm") == 0;
        bool ok = pgm ? WriteDataFile(p, m_header, m_memory, error)
                      : WriteFileAtomic(p, m_memory, ImageSize, error);
        if (!ok) std::fprintf(stderr, "radiosim: %s\n", error.c_str());
    }

    bool OpenDevice(std::string& slaveName)
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) return false;
        const char* name = ptsname(m_master);
        if (!name) return false;
        slaveName = name;
        // Holding the slave open ourselves keeps the master usable while the PC side
        // closes and reopens the device (port search, repeated transfers); without
        // it the master reports a hang-up and EIO until the next open.
        m_slave = open(name, O_RDWR | O_NOCTTY);
        if (m_slave < 0) return false;
        termios tio{};
        tcgetattr(m_slave, &tio);
        cfmakeraw(&tio);  // no echo, no line editing: bytes pass unchanged
        cfsetispeed(&tio, B9600);
        cfsetospeed(&tio, B9600);
        tcsetattr(m_slave, TCSANOW, &tio);
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
        return true;
    }

    void OpenLog()
    {
        if (!m_opt.logPath.empty()) {
            m_log = std::fopen(m_opt.logPath.c_str(), "w");
            if (!m_log)
                std::fprintf(stderr, "radiosim: %s: %s\n", m_opt.logPath.c_str(), std::strerror(errno));
        }
    }

    int Run();

private:
    void Control(const std::string& line);
    void Unplug();
    bool Plug(const std::string& args, std::string& error);
    void Vanish();
    bool Appear();

    struct InByte {
        uint8_t value;
        int64_t arrival;  // when the byte would have finished arriving on the wire
    };

    void Send(const uint8_t* bytes, int n)
    {
        if (m_master < 0) return;
        if (!m_opt.pace) {
            WriteAll(bytes, n);
            return;
        }
        int64_t t = std::max(m_outFree, NowNs());
        for (int i = 0; i < n; ++i) {
            t += ByteTimeNs;
            SleepUntil(t);
            WriteAll(bytes + i, 1);
        }
        m_outFree = t;
    }
    void Send(uint8_t b) { Send(&b, 1); }

    void WriteAll(const uint8_t* p, int n)
    {
        while (n > 0) {
            ssize_t w = write(m_master, p, size_t(n));
            if (w > 0) {
                p += w;
                n -= int(w);
                continue;
            }
            if (w < 0 && errno == EINTR) continue;
            if (w < 0 && errno == EAGAIN) {
                // Nobody reads the other side and its buffer is full: drop, as a
                // radio talking to an unplugged cable would.
                return;
            }
            return;
        }
    }

    void Log(const std::vector<uint8_t>& frame)
    {
        if (!m_log) return;
        for (size_t i = 0; i < frame.size(); ++i)
            std::fprintf(m_log, i ? " %02X" : "%02X", frame[i]);
        std::fputc('\n', m_log);
        std::fflush(m_log);
    }

    // Takes a frame of n bytes off the pending input, waiting first until its last
    // byte would have arrived at wire speed. The PC cannot see this wait: a
    // pseudo-terminal reports its bytes sent (tcdrain) as soon as they are written.
    std::vector<uint8_t> Take(size_t n)
    {
        // On a noisy line frames are only logged: the noise must not pause for them.
        if (m_opt.pace && !m_noisy) SleepUntil(m_pending[n - 1].arrival);
        std::vector<uint8_t> frame;
        for (size_t i = 0; i < n; ++i) {
            frame.push_back(m_pending.front().value);
            m_pending.pop_front();
        }
        Log(frame);
        return frame;
    }

    bool ProcessPending();
    void HandleFrame(const std::vector<uint8_t>& f);
    bool CountBlock();
    void Hangup();

    Options m_opt;
    uint8_t m_memory[ImageSize];
    uint8_t m_header[FileHeaderSize];
    int m_master = -1, m_slave = -1;
    FILE* m_log = nullptr;
    int m_entriesIgnored = 0;
    std::deque<InByte> m_pending;
    int64_t m_inFree = 0, m_outFree = 0;
    bool m_entered = false, m_strayDone = false;
    int m_blocks = 0, m_badHeaderSent = 0;
    // Each one-off fault happens once, at the first frame for its address.
    bool m_strayByteDone = false, m_doubleDone = false, m_garbageDone = false;
    bool m_ignoreWriteDone = false;
    bool m_lateAckHeld = false, m_lateAckDone = false;
    // The identification was sent, and the PC's acknowledge of it not yet answered.
    bool m_identSent = false;
    // --noise-after-handshake, once the handshake is over: the line is all noise
    // from now on; m_noiseDue is when the next paced noise byte goes out.
    bool m_noisy = false;
    int64_t m_noiseDue = 0;

    void ReleaseLateAck();
    void SendNoise(bool paced);
    // The radio on the cable: whether there is one, its number (from 1, in plug
    // order; 0 before the first) and the handshakes after which it took a write.
    bool m_plugged = true;
    int m_radioNumber = 0, m_writeSessions = 0;
    bool m_wroteThisSession = false;
    bool m_vanished = false;
    int m_control = -1;
    std::string m_controlLine;
};

bool Radio::OpenControl(std::string& error)
{
    if (m_opt.controlPath.empty()) return true;
    struct stat st {};
    if (::stat(m_opt.controlPath.c_str(), &st) != 0) {
        if (mkfifo(m_opt.controlPath.c_str(), 0600) != 0) {
            error = m_opt.controlPath + ": " + std::strerror(errno);
            return false;
        }
    } else if (!S_ISFIFO(st.st_mode)) {
        error = m_opt.controlPath + ": not a FIFO";
        return false;
    }
    // Opened for writing as well, so that the FIFO never reports an end (and poll
    // never a hang-up) when a writer closes it: the next writer is read on as before.
    m_control = open(m_opt.controlPath.c_str(), O_RDWR | O_NONBLOCK);
    if (m_control < 0) {
        error = m_opt.controlPath + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void Radio::SaveLeaving()
{
    if (m_opt.saveDir.empty() || !m_plugged || m_radioNumber <= 0) return;
    std::string error;
    const std::string base = m_opt.saveDir + "/radio-" + std::to_string(m_radioNumber);
    if (!WriteDataFile(base + ".pgm", m_header, m_memory, error))
        std::fprintf(stderr, "radiosim: %s\n", error.c_str());
    const std::string info = "write-sessions " + std::to_string(m_writeSessions) + "\n";
    if (!WriteFileAtomic(base + ".txt", reinterpret_cast<const uint8_t*>(info.data()), info.size(), error))
        std::fprintf(stderr, "radiosim: %s\n", error.c_str());
}

void Radio::Unplug()
{
    SaveLeaving();
    m_plugged = false;
    m_entered = false;
    m_pending.clear();
}

bool Radio::Plug(const std::string& args, std::string& error)
{
    std::vector<std::string> words;
    size_t pos = 0;
    while ((pos = args.find_first_not_of(" \t", pos)) != std::string::npos) {
        const size_t end = args.find_first_of(" \t", pos);
        words.push_back(args.substr(pos, end == std::string::npos ? end : end - pos));
        pos = end;
    }
    Options o = m_opt.ForNewRadio();
    if (ParseOptions(words, false, o, error) != ParseResult::Ok) return false;
    uint8_t memory[ImageSize];
    uint8_t header[FileHeaderSize] = {};
    std::memset(memory, 0xFF, sizeof memory);
    WriteStandardHeader(header);
    if (!o.loadPath.empty()) {
        std::vector<uint8_t> bytes;
        if (!ReadFileBytes(o.loadPath, DataFileSize + 1, bytes, error)) return false;
        if (bytes.size() == size_t(ImageSize))
            std::memcpy(memory, bytes.data(), ImageSize);
        else if (!ParseDataFile(bytes.data(), bytes.size(), header, memory)) {
            error = o.loadPath + ": neither a data file nor a raw 4096-byte image";
            return false;
        }
    }
    if (m_plugged) Unplug();  // a radio still on the cable leaves first
    m_opt = o;
    std::memcpy(m_memory, memory, sizeof memory);
    std::memcpy(m_header, header, sizeof header);
    m_entriesIgnored = m_blocks = m_badHeaderSent = 0;
    m_entered = m_strayDone = m_strayByteDone = m_doubleDone = m_garbageDone = false;
    m_ignoreWriteDone = m_lateAckHeld = m_lateAckDone = false;
    m_writeSessions = 0;
    m_wroteThisSession = false;
    m_pending.clear();
    ++m_radioNumber;
    m_plugged = true;
    return true;
}

void Radio::Vanish()
{
    if (m_vanished) return;
    m_vanished = true;
    if (m_master >= 0) Hangup();
    m_entered = false;
    m_pending.clear();
    if (!m_opt.linkPath.empty()) unlink(m_opt.linkPath.c_str());
}

bool Radio::Appear()
{
    if (!m_vanished) return true;
    std::string device;
    if (!OpenDevice(device)) return false;
    m_vanished = false;
    if (!m_opt.linkPath.empty() && symlink(device.c_str(), m_opt.linkPath.c_str()) != 0)
        std::fprintf(stderr, "radiosim: %s: %s\n", m_opt.linkPath.c_str(), std::strerror(errno));
    return true;
}

void Radio::Control(const std::string& line)
{
    const size_t b = line.find_first_not_of(" \t\r");
    if (b == std::string::npos) return;
    const size_t e = line.find_first_of(" \t\r", b);
    const std::string word = line.substr(b, e == std::string::npos ? e : e - b);
    const std::string rest = e == std::string::npos ? std::string() : line.substr(e);
    std::string error;
    if (word == "plug") {
        if (!Plug(rest, error)) std::fprintf(stderr, "radiosim: plug: %s\n", error.c_str());
    } else if (word == "unplug") {
        if (m_plugged) Unplug();
    } else if (word == "vanish") {
        Vanish();
    } else if (word == "appear") {
        if (!Appear())
            std::fprintf(stderr, "radiosim: cannot create a pseudo-terminal: %s\n", std::strerror(errno));
    } else if (word == "release") {
        // A real device loses its exclusive-use flag with its last close; ours stays
        // open here, so a program killed while holding it would lock every later
        // open out.
        if (m_slave >= 0) ioctl(m_slave, TIOCNXCL);
    } else if (word == "save") {
        g_saveNow = 1;
    } else if (word == "quit") {
        g_quit = 1;
    } else {
        std::fprintf(stderr, "radiosim: unknown command %s\n", word.c_str());
    }
}

// Returns false when a frame is still incomplete (more bytes needed).
bool Radio::ProcessPending()
{
    while (!m_pending.empty() && !g_quit) {
        uint8_t b = m_pending.front().value;
        size_t need = 1;
        if (b == 'V') {
            size_t have = std::min<size_t>(m_pending.size(), 7);
            bool prefix = true;
            for (size_t i = 0; i < have; ++i)
                prefix = prefix && m_pending[i].value == uint8_t("VQR-240"[i]);
            if (!prefix) {
                Take(1);  // noise that merely starts like the entry request
                continue;
            }
            need = 7;
        } else if (m_entered && b == 'R') {
            need = 4;
        } else if (m_entered && (b == 'W' || b == 'g')) {
            need = 20;
        }
        if (m_pending.size() < need) return false;
        HandleFrame(Take(need));
        if (m_master < 0) return true;
    }
    return true;
}

bool Radio::CountBlock()
{
    if (m_opt.hangupAfter >= 0 && m_blocks >= m_opt.hangupAfter) {
        Hangup();
        return false;
    }
    if (m_opt.leaveAfter >= 0 && m_blocks >= m_opt.leaveAfter) {
        Unplug();
        return false;
    }
    ++m_blocks;
    return true;
}

// Both ends must go: the slave held open here would otherwise remain a stray descriptor on a dead
// terminal. The -1 turns the other methods into bystanders.
void Radio::Hangup()
{
    close(m_master);
    close(m_slave);
    m_master = m_slave = -1;
}

void Radio::HandleFrame(const std::vector<uint8_t>& f)
{
    if (m_noisy) return;  // nothing gets through the noise
    const uint8_t answerNoLook = m_opt.stray ? 0xA5 : 0x06;
    if (f.size() == 7) {  // entry request
        if (m_opt.silent || m_opt.flood) return;
        if (m_entriesIgnored < m_opt.ignoreEntries) {
            ++m_entriesIgnored;
            return;
        }
        if (m_opt.stray && !m_strayDone) {
            m_strayDone = true;
            const uint8_t noise[] = {0x15, 0x00, 0xFF, 0x06};
            Send(noise, sizeof noise);
            return;
        }
        m_entered = true;
        m_wroteThisSession = false;
        Send(0x06);
        return;
    }
    if (!m_entered) return;  // a radio outside programming mode ignores everything else
    const uint8_t type = f[0];
    if (f.size() == 1) {
        if (type == 0x02) {
            int n = m_opt.shortIdent >= 0 ? std::min(m_opt.shortIdent, 7) : 8;
            if (n > 0) Send(Ident, n);
            m_identSent = n > 0;
        } else if (type == 0x06) {
            const bool ofIdent = m_identSent;
            m_identSent = false;
            if (ofIdent && m_opt.doubleAckAfterIdent) {
                const uint8_t twice[] = {answerNoLook, answerNoLook};
                Send(twice, 2);
            } else {
                Send(answerNoLook);
            }
            if (ofIdent && m_opt.noiseAfterHandshake) m_noisy = true;
        } else if (type == 'b') {
            Send(answerNoLook);
            m_entered = false;
        }
        return;
    }
    m_identSent = false;
    const int address = ((f[1] << 8) | f[2]) & 0xFF0;
    if (type == 'R') {
        if (!CountBlock()) return;
        uint8_t reply[20];
        reply[0] = 'W';
        reply[1] = f[1];
        reply[2] = f[2];
        reply[3] = uint8_t(m_opt.replyLength);
        std::memcpy(reply + 4, m_memory + address, 16);
        if (address == m_opt.incompleteAt) {
            Send(reply, 10);
            return;
        }
        if (address == m_opt.badHeaderAt &&
            (m_opt.badHeaderTimes < 0 || m_badHeaderSent < m_opt.badHeaderTimes)) {
            ++m_badHeaderSent;
            int wrong = (address + 0x10) & 0xFF0;
            reply[1] = uint8_t(wrong >> 8);
            reply[2] = uint8_t(wrong);
        }
        if (address == m_opt.badTypeAt) reply[0] = 'w';
        std::vector<uint8_t> out;
        if (address == m_opt.strayByteAt && !m_strayByteDone) {
            m_strayByteDone = true;
            out.push_back(0x00);
        }
        const bool doubled = address == m_opt.doubleAt && !m_doubleDone;
        m_doubleDone = m_doubleDone || doubled;
        for (uint8_t b : reply) {
            out.push_back(b);
            if (doubled) out.push_back(b);
        }
        if (address == m_opt.garbageAfter && !m_garbageDone) {
            m_garbageDone = true;
            out.insert(out.end(), GarbageBytes, 0x55);
        }
        Send(out.data(), int(out.size()));
    } else if (type == 'W') {
        if (address == m_opt.ignoreWriteAt && !m_ignoreWriteDone) {
            m_ignoreWriteDone = true;
            return;
        }
        if (!CountBlock()) return;
        const bool refused = address == m_opt.nakWriteAt;
        // A radio whose memory stopped taking writes still acknowledges them.
        const bool storesNothing = m_opt.ignoreWritesFrom >= 0 && address >= m_opt.ignoreWritesFrom;
        if (address == m_opt.lateAckAt && !m_lateAckDone) {
            // Held back until the PC has given up on it and sent the next frame; a
            // refused block keeps its old bytes all the same.
            m_lateAckDone = true;
            m_lateAckHeld = true;
            if (!refused && !storesNothing) std::memcpy(m_memory + address, f.data() + 4, 16);
            return;
        }
        if (refused) {
            Send(0x15);
            ReleaseLateAck();
            return;
        }
        if (storesNothing) {
            Send(0x06);
            ReleaseLateAck();
            return;
        }
        // Length byte 0x10 (normal) and 0x08 (service) both carry 16 data bytes.
        std::memcpy(m_memory + address, f.data() + 4, 16);
        if (!m_wroteThisSession) {
            m_wroteThisSession = true;
            ++m_writeSessions;
        }
        if (address == m_opt.doubleAckAt) {
            const uint8_t twice[] = {0x06, 0x06};
            Send(twice, 2);
        } else {
            Send(0x06);
        }
        ReleaseLateAck();
    } else if (type == 'g') {
        Send(0x06);  // tuning value: logged above, nothing to store
    }
}

void Radio::ReleaseLateAck()
{
    if (!m_lateAckHeld) return;
    // Late, but well within the time the PC waits for an answer.
    m_lateAckHeld = false;
    usleep(10000);
    Send(0x06);
}

// Unpaced, noise goes out as fast as the other side reads; paced, one byte each
// byte time.
void Radio::SendNoise(bool paced)
{
    uint8_t noise[256];
    std::memset(noise, 0x55, sizeof noise);
    if (!paced) {
        (void)!write(m_master, noise, sizeof noise);
        return;
    }
    const int64_t now = NowNs();
    if (m_noiseDue == 0 || m_noiseDue < now - 10 * ByteTimeNs) m_noiseDue = now;
    int n = 0;
    while (m_noiseDue <= now && n < int(sizeof noise)) {
        m_noiseDue += ByteTimeNs;
        ++n;
    }
    if (n > 0) (void)!write(m_master, noise, size_t(n));
}

int Radio::Run()
{
    uint8_t buf[512];
    for (;;) {
        if (g_saveNow) {
            g_saveNow = 0;
            Save();
        }
        if (g_quit) return 0;
        pollfd p[3] = {{g_wakePipe[0], POLLIN, 0}, {m_control, POLLIN, 0}, {m_master, 0, 0}};
        const nfds_t count = m_master >= 0 ? 3 : 2;
        // Flooding waits for room on the line as well: it writes as fast as the other
        // side reads, and sleeps in poll when nobody does.
        const bool noisy = (m_opt.flood || m_noisy) && m_plugged;
        // Paced noise waits for its next byte's time, not for room on the line.
        const bool pacedNoise = m_noisy && m_opt.pace && m_plugged;
        p[2].events = short(POLLIN | (noisy && !pacedNoise ? POLLOUT : 0));
        int timeout = -1;
        if (m_master >= 0 && !m_pending.empty()) {
            // A frame that stays incomplete is dropped byte by byte after 200 ms, so
            // one lost byte cannot desynchronise every later frame.
            int64_t age = (NowNs() - m_pending.front().arrival) / 1000000;
            timeout = age >= 200 ? 0 : int(200 - age);
        }
        if (pacedNoise) {
            const int64_t wait = std::max<int64_t>(m_noiseDue - NowNs(), 0);
            const int ms = int((wait + 999999) / 1000000);
            timeout = timeout < 0 ? ms : std::min(timeout, ms);
        }
        // Hung up on purpose (or vanished): only the signals and the control FIFO
        // are waited for, so the saved memory shows what arrived before.
        int r = poll(p, count, timeout);
        if (r < 0 && errno != EINTR) return 1;
        if (p[0].revents & POLLIN) {
            char c;
            (void)!read(g_wakePipe[0], &c, 1);
        }
        if (p[1].revents & POLLIN) {
            char text[512];
            ssize_t n = read(m_control, text, sizeof text);
            for (ssize_t i = 0; i < n; ++i) {
                if (text[i] != '\n') {
                    m_controlLine += text[i];
                    continue;
                }
                Control(m_controlLine);
                m_controlLine.clear();
            }
            continue;  // the device may have changed
        }
        if (count < 3) continue;
        if (pacedNoise || (p[2].revents & POLLOUT)) SendNoise(pacedNoise);
        if (p[2].revents & POLLIN) {
            ssize_t n = read(m_master, buf, sizeof buf);
            int64_t now = NowNs();
            // Without a radio on the cable the bytes go nowhere.
            for (ssize_t i = 0; m_plugged && i < n; ++i) {
                m_inFree = m_opt.pace ? std::max(m_inFree, now) + ByteTimeNs : now;
                m_pending.push_back({buf[i], m_inFree});
            }
        } else if (p[2].revents & (POLLHUP | POLLERR)) {
            // Should not happen while we hold the slave; never spin on it.
            usleep(20000);
        }
        bool complete = ProcessPending();
        if (!complete && !m_pending.empty() && (NowNs() - m_pending.front().arrival) / 1000000 >= 200) {
            std::vector<uint8_t> dropped{m_pending.front().value};
            m_pending.pop_front();
            Log(dropped);
        }
    }
}

ParseResult ParseOptions(const std::vector<std::string>& args, bool device, Options& o, std::string& error)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool missing = false;
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                missing = true;
                return false;
            }
            out = args[++i];
            return true;
        };
        auto number = [&](int& out) {
            std::string v;
            if (!value(v)) return false;
            if (!ParseInt(v.c_str(), out)) {
                error = a + ": not a number: " + v;
                return false;
            }
            return true;
        };
        bool ok = true;
        if (device && (a == "--help" || a == "-h"))
            return ParseResult::Help;
        else if (a == "--load")
            ok = value(o.loadPath);
        else if (device && a == "--save")
            ok = value(o.savePath);
        else if (device && a == "--link")
            ok = value(o.linkPath);
        else if (device && a == "--log")
            ok = value(o.logPath);
        else if (device && a == "--control")
            ok = value(o.controlPath);
        else if (device && a == "--save-dir")
            ok = value(o.saveDir);
        else if (device && a == "--pace-9600")
            o.pace = true;
        else if (device && a == "--unplugged")
            o.unplugged = true;
        else if (device && a == "--exit-with-parent")
            o.exitWithParent = true;
        else if (a == "--silent")
            o.silent = true;
        else if (a == "--stray-bytes")
            o.stray = true;
        else if (a == "--flood")
            o.flood = true;
        else if (a == "--noise-after-handshake")
            o.noiseAfterHandshake = true;
        else if (a == "--double-ack-after-ident")
            o.doubleAckAfterIdent = true;
        else if (a == "--ignore-entries")
            ok = number(o.ignoreEntries);
        else if (a == "--short-ident")
            ok = number(o.shortIdent);
        else if (a == "--incomplete-at")
            ok = number(o.incompleteAt);
        else if (a == "--bad-header-at")
            ok = number(o.badHeaderAt);
        else if (a == "--bad-header-times")
            ok = number(o.badHeaderTimes);
        else if (a == "--bad-type-at")
            ok = number(o.badTypeAt);
        else if (a == "--nak-write-at")
            ok = number(o.nakWriteAt);
        else if (a == "--ignore-writes-from")
            ok = number(o.ignoreWritesFrom);
        else if (a == "--hangup-after-blocks")
            ok = number(o.hangupAfter);
        else if (a == "--leave-after-blocks")
            ok = number(o.leaveAfter);
        else if (a == "--stray-byte-at")
            ok = number(o.strayByteAt);
        else if (a == "--double-at")
            ok = number(o.doubleAt);
        else if (a == "--garbage-after")
            ok = number(o.garbageAfter);
        else if (a == "--double-ack-at")
            ok = number(o.doubleAckAt);
        else if (a == "--ignore-write-at")
            ok = number(o.ignoreWriteAt);
        else if (a == "--late-ack-at")
            ok = number(o.lateAckAt);
        else if (a == "--reply-length")
            ok = number(o.replyLength);
        else {
            error = "unknown argument " + a;
            return ParseResult::Bad;
        }
        if (missing) error = a + " needs a value";
        if (!ok) return ParseResult::Bad;
    }
    return ParseResult::Ok;
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    std::string error;
    switch (ParseOptions(std::vector<std::string>(argv + 1, argv + argc), true, o, error)) {
    case ParseResult::Help: std::fputs(Usage, stdout); return 0;
    case ParseResult::Bad: std::fprintf(stderr, "radiosim: %s\n%s", error.c_str(), Usage); return 64;
    case ParseResult::Ok: break;
    }

    Radio radio(o);
    if (!o.loadPath.empty()) {
        if (!radio.Load(error)) {
            std::fprintf(stderr, "radiosim: %s\n", error.c_str());
            return 66;
        }
    }
    if (pipe(g_wakePipe) != 0) return 71;
    fcntl(g_wakePipe[0], F_SETFL, O_NONBLOCK);
    fcntl(g_wakePipe[1], F_SETFL, O_NONBLOCK);
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGUSR1, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
    if (o.exitWithParent) {
        // Linux sends the signal when the thread that started us ends.
        pid_t parent = getppid();
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)  // the parent was already gone before the request
            return 0;
    }

    std::string device;
    if (!radio.OpenDevice(device)) {
        std::fprintf(stderr, "radiosim: cannot create a pseudo-terminal: %s\n", std::strerror(errno));
        return 71;
    }
    if (!o.linkPath.empty()) {
        unlink(o.linkPath.c_str());
        if (symlink(device.c_str(), o.linkPath.c_str()) != 0) {
            std::fprintf(stderr, "radiosim: %s: %s\n", o.linkPath.c_str(), std::strerror(errno));
            return 73;
        }
    }
    radio.OpenLog();
    if (!radio.OpenControl(error)) {
        std::fprintf(stderr, "radiosim: %s\n", error.c_str());
        return 73;
    }
    std::printf("%s\n", device.c_str());
    std::fflush(stdout);

    int rc = radio.Run();
    radio.Save();
    radio.SaveLeaving();
    if (!o.linkPath.empty()) unlink(o.linkPath.c_str());
    return rc;
}
