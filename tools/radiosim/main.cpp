// radiosim: a virtual radio on a pseudo-terminal. It answers the programming
// frames (entry, identification, block reads and writes, end) and the service
// frames (writes with length byte 0x08, tuning frames "g") from a 4096-byte
// memory, and can be told to fail in each of the ways a real radio or cable does.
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
#include <sys/prctl.h>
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
    "Prints the device path on stdout (one line). ADDR accepts 0x... hexadecimal.\n";

struct Options {
    std::string loadPath, savePath, linkPath, logPath;
    bool pace = false, silent = false, stray = false, flood = false, exitWithParent = false;
    bool doubleAckAfterIdent = false, noiseAfterHandshake = false;
    int shortIdent = -1, incompleteAt = -1, badHeaderAt = -1, badHeaderTimes = -1, badTypeAt = -1;
    int nakWriteAt = -1, ignoreWritesFrom = -1, hangupAfter = -1, replyLength = 0x10;
    int strayByteAt = -1, doubleAt = -1, garbageAfter = -1, doubleAckAt = -1, ignoreWriteAt = -1;
    int ignoreEntries = 0, lateAckAt = -1;
};

constexpr int GarbageBytes = 1000;

constexpr int64_t ByteTimeNs = 1041667;  // 10 bits at 9600 baud
const uint8_t Ident[8] = {'Q', 'X', '7', '4', '1', 0x01, 0x08, 0x00};

volatile sig_atomic_t g_quit = 0;
volatile sig_atomic_t g_saveNow = 0;
int g_wakePipe[2] = {-1, -1};

void OnSignal(int sig)
{
    if (sig == SIGUSR1)
        g_saveNow = 1;
    else
        g_quit = 1;
    int saved = errno;
    char c = 1;
    (void)!write(g_wakePipe[1], &c, 1);
    errno = saved;
}

int64_t NowNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void SleepUntil(int64_t ns)
{
    timespec ts{time_t(ns / 1000000000), long(ns % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

bool ParseInt(const char* text, int& out)
{
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text, &end, 0);
    if (errno || end == text || *end || v < 0 || v > 0xFFFFFF)
        return false;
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
    }

    bool Load(std::string& error)
    {
        std::vector<uint8_t> bytes;
        if (!ReadFileBytes(m_opt.loadPath, DataFileSize + 1, bytes, error))
            return false;
        if (bytes.size() == size_t(ImageSize)) {
            std::memcpy(m_memory, bytes.data(), ImageSize);
            return true;
        }
        if (ParseDataFile(bytes.data(), bytes.size(), m_header, m_memory))
            return true;
        error = m_opt.loadPath + ": neither a data file nor a raw 4096-byte image";
        return false;
    }

    void Save()
    {
        if (m_opt.savePath.empty())
            return;
        std::string error;
        const std::string& p = m_opt.savePath;
        bool pgm = p.size() >= 4 && p.compare(p.size() - 4, 4, ".pgm") == 0;
        bool ok = pgm ? WriteDataFile(p, m_header, m_memory, error)
                      : WriteFileAtomic(p, m_memory, ImageSize, error);
        if (!ok)
            std::fprintf(stderr, "radiosim: %s\n", error.c_str());
    }

    bool OpenDevice(std::string& slaveName)
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            return false;
        const char* name = ptsname(m_master);
        if (!name)
            return false;
        slaveName = name;
        // Holding the slave open ourselves keeps the master usable while the PC side
        // closes and reopens the device (port search, repeated transfers); without
        // it the master reports a hang-up and EIO until the next open.
        m_slave = open(name, O_RDWR | O_NOCTTY);
        if (m_slave < 0)
            return false;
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
                std::fprintf(stderr, "radiosim: %s: %s\n", m_opt.logPath.c_str(),
                             std::strerror(errno));
        }
    }

    int Run();

private:
    struct InByte {
        uint8_t value;
        int64_t arrival;  // when the byte would have finished arriving on the wire
    };

    void Send(const uint8_t* bytes, int n)
    {
        if (m_master < 0)
            return;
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
            if (w < 0 && errno == EINTR)
                continue;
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
        if (!m_log)
            return;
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
        if (m_opt.pace && !m_noisy)
            SleepUntil(m_pending[n - 1].arrival);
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

    const Options& m_opt;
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
};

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
        if (m_pending.size() < need)
            return false;
        HandleFrame(Take(need));
        if (m_master < 0)
            return true;
    }
    return true;
}

bool Radio::CountBlock()
{
    if (m_opt.hangupAfter >= 0 && m_blocks >= m_opt.hangupAfter) {
        Hangup();
        return false;
    }
    ++m_blocks;
    return true;
}

void Radio::Hangup()
{
    close(m_master);
    close(m_slave);
    m_master = m_slave = -1;
}

void Radio::HandleFrame(const std::vector<uint8_t>& f)
{
    if (m_noisy)
        return;  // nothing gets through the noise
    const uint8_t answerNoLook = m_opt.stray ? 0xA5 : 0x06;
    if (f.size() == 7) {  // entry request
        if (m_opt.silent || m_opt.flood)
            return;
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
        Send(0x06);
        return;
    }
    if (!m_entered)
        return;  // a radio outside programming mode ignores everything else
    const uint8_t type = f[0];
    if (f.size() == 1) {
        if (type == 0x02) {
            int n = m_opt.shortIdent >= 0 ? std::min(m_opt.shortIdent, 7) : 8;
            if (n > 0)
                Send(Ident, n);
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
            if (ofIdent && m_opt.noiseAfterHandshake)
                m_noisy = true;
        } else if (type == 'b') {
            Send(answerNoLook);
            m_entered = false;
        }
        return;
    }
    m_identSent = false;
    const int address = ((f[1] << 8) | f[2]) & 0xFF0;
    if (type == 'R') {
        if (!CountBlock())
            return;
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
        if (address == m_opt.badTypeAt)
            reply[0] = 'w';
        std::vector<uint8_t> out;
        if (address == m_opt.strayByteAt && !m_strayByteDone) {
            m_strayByteDone = true;
            out.push_back(0x00);
        }
        const bool doubled = address == m_opt.doubleAt && !m_doubleDone;
        m_doubleDone = m_doubleDone || doubled;
        for (uint8_t b : reply) {
            out.push_back(b);
            if (doubled)
                out.push_back(b);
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
        if (!CountBlock())
            return;
        const bool refused = address == m_opt.nakWriteAt;
        // A radio whose memory stopped taking writes still acknowledges them.
        const bool storesNothing = m_opt.ignoreWritesFrom >= 0 && address >= m_opt.ignoreWritesFrom;
        if (address == m_opt.lateAckAt && !m_lateAckDone) {
            // Held back until the PC has given up on it and sent the next frame; a
            // refused block keeps its old bytes all the same.
            m_lateAckDone = true;
            m_lateAckHeld = true;
            if (!refused && !storesNothing)
                std::memcpy(m_memory + address, f.data() + 4, 16);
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
    if (!m_lateAckHeld)
        return;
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
    if (m_noiseDue == 0 || m_noiseDue < now - 10 * ByteTimeNs)
        m_noiseDue = now;
    int n = 0;
    while (m_noiseDue <= now && n < int(sizeof noise)) {
        m_noiseDue += ByteTimeNs;
        ++n;
    }
    if (n > 0)
        (void)!write(m_master, noise, size_t(n));
}

int Radio::Run()
{
    uint8_t buf[512];
    for (;;) {
        if (g_saveNow) {
            g_saveNow = 0;
            Save();
        }
        if (g_quit)
            return 0;
        if (m_master < 0) {
            // Hung up on purpose: stay until told to stop, so the saved memory shows
            // what arrived before the hang-up.
            pollfd p{g_wakePipe[0], POLLIN, 0};
            poll(&p, 1, -1);
            char c;
            (void)!read(g_wakePipe[0], &c, 1);
            continue;
        }
        // Flooding waits for room on the line as well: it writes as fast as the other
        // side reads, and sleeps in poll when nobody does.
        const bool noisy = m_opt.flood || m_noisy;
        const short events = short(POLLIN | (noisy ? POLLOUT : 0));
        pollfd p[2] = {{m_master, events, 0}, {g_wakePipe[0], POLLIN, 0}};
        int timeout = -1;
        if (!m_pending.empty()) {
            // A frame that stays incomplete is dropped byte by byte after 200 ms, so
            // one lost byte cannot desynchronise every later frame.
            int64_t age = (NowNs() - m_pending.front().arrival) / 1000000;
            timeout = age >= 200 ? 0 : int(200 - age);
        }
        const bool pacedNoise = m_noisy && m_opt.pace;
        if (pacedNoise) {
            // Paced noise waits for its next byte's time, not for room on the line.
            p[0].events = POLLIN;
            const int64_t wait = std::max<int64_t>(m_noiseDue - NowNs(), 0);
            const int ms = int((wait + 999999) / 1000000);
            timeout = timeout < 0 ? ms : std::min(timeout, ms);
        }
        int r = poll(p, 2, timeout);
        if (r < 0 && errno != EINTR)
            return 1;
        if (p[1].revents & POLLIN) {
            char c;
            (void)!read(g_wakePipe[0], &c, 1);
        }
        if (pacedNoise || (p[0].revents & POLLOUT))
            SendNoise(pacedNoise);
        if (p[0].revents & POLLIN) {
            ssize_t n = read(m_master, buf, sizeof buf);
            int64_t now = NowNs();
            for (ssize_t i = 0; i < n; ++i) {
                m_inFree = m_opt.pace ? std::max(m_inFree, now) + ByteTimeNs : now;
                m_pending.push_back({buf[i], m_inFree});
            }
        } else if (p[0].revents & (POLLHUP | POLLERR)) {
            // Should not happen while we hold the slave; never spin on it.
            usleep(20000);
        }
        bool complete = ProcessPending();
        if (!complete && !m_pending.empty() &&
            (NowNs() - m_pending.front().arrival) / 1000000 >= 200) {
            std::vector<uint8_t> dropped{m_pending.front().value};
            m_pending.pop_front();
            Log(dropped);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "radiosim: %s needs a value\n", a.c_str());
                std::exit(64);
            }
            out = argv[++i];
        };
        auto number = [&](int& out) {
            std::string v;
            value(v);
            if (!ParseInt(v.c_str(), out)) {
                std::fprintf(stderr, "radiosim: %s: not a number: %s\n", a.c_str(), v.c_str());
                std::exit(64);
            }
        };
        if (a == "--help" || a == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        } else if (a == "--load") value(o.loadPath);
        else if (a == "--save") value(o.savePath);
        else if (a == "--link") value(o.linkPath);
        else if (a == "--log") value(o.logPath);
        else if (a == "--pace-9600") o.pace = true;
        else if (a == "--silent") o.silent = true;
        else if (a == "--stray-bytes") o.stray = true;
        else if (a == "--flood") o.flood = true;
        else if (a == "--noise-after-handshake") o.noiseAfterHandshake = true;
        else if (a == "--double-ack-after-ident") o.doubleAckAfterIdent = true;
        else if (a == "--ignore-entries") number(o.ignoreEntries);
        else if (a == "--short-ident") number(o.shortIdent);
        else if (a == "--incomplete-at") number(o.incompleteAt);
        else if (a == "--bad-header-at") number(o.badHeaderAt);
        else if (a == "--bad-header-times") number(o.badHeaderTimes);
        else if (a == "--bad-type-at") number(o.badTypeAt);
        else if (a == "--nak-write-at") number(o.nakWriteAt);
        else if (a == "--ignore-writes-from") number(o.ignoreWritesFrom);
        else if (a == "--hangup-after-blocks") number(o.hangupAfter);
        else if (a == "--stray-byte-at") number(o.strayByteAt);
        else if (a == "--double-at") number(o.doubleAt);
        else if (a == "--garbage-after") number(o.garbageAfter);
        else if (a == "--double-ack-at") number(o.doubleAckAt);
        else if (a == "--ignore-write-at") number(o.ignoreWriteAt);
        else if (a == "--late-ack-at") number(o.lateAckAt);
        else if (a == "--reply-length") number(o.replyLength);
        else if (a == "--exit-with-parent") o.exitWithParent = true;
        else {
            std::fprintf(stderr, "radiosim: unknown argument %s\n%s", a.c_str(), Usage);
            return 64;
        }
    }

    Radio radio(o);
    if (!o.loadPath.empty()) {
        std::string error;
        if (!radio.Load(error)) {
            std::fprintf(stderr, "radiosim: %s\n", error.c_str());
            return 66;
        }
    }
    if (pipe(g_wakePipe) != 0)
        return 71;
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
        std::fprintf(stderr, "radiosim: cannot create a pseudo-terminal: %s\n",
                     std::strerror(errno));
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
    std::printf("%s\n", device.c_str());
    std::fflush(stdout);

    int rc = radio.Run();
    radio.Save();
    if (!o.linkPath.empty())
        unlink(o.linkPath.c_str());
    return rc;
}
