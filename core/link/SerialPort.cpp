#include "link/SerialPort.h"

#include "link/FrameTrace.h"
#include "link/PortMap.h"

#include <algorithm>
#include <cerrno>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#endif

namespace varo {

SerialPort::~SerialPort()
{
    Close();
}

int SerialPort::Write(const uint8_t* bytes, int n, int pauseMs, bool oneAtATime)
{
    int written = WritePlatform(bytes, n, pauseMs, oneAtATime);
    if (m_trace) m_trace->Record(m_traceLabel, FrameTrace::Sent, bytes, written);
    return written;
}

int SerialPort::Read(uint8_t* buffer, int n, int timeoutMs)
{
    int received = ReadPlatform(buffer, n, timeoutMs);
    if (m_trace) m_trace->Record(m_traceLabel, FrameTrace::Received, buffer, received);
    return received;
}

void SerialPort::SetTrace(FrameTrace* trace, const std::string& label)
{
    m_trace = trace;
    m_traceLabel = label;
}

bool SerialPort::Open(int n, int baud)
{
    return OpenDevice(PortDevicePath(n), baud);
}

bool SerialPort::Open(int n, int baud, const std::string& settingsPath)
{
    return OpenDevice(PortDevicePath(n, settingsPath), baud);
}

int SerialPort::WriteByte(uint8_t byte, int pauseMs)
{
    return Write(&byte, 1, pauseMs, false);
}

std::chrono::microseconds SerialPort::LineTime(int n) const
{
    return std::chrono::microseconds(int64_t(n) * 10 * 1000000 / std::max(m_baud, 1));
}

void SerialPort::ResetLineTime(int baud)
{
    m_baud = baud;
    m_wire = true;
    m_sentBy = Clock::now();
}

void SerialPort::NoteSending(int n)
{
    m_sentBy = std::max(m_sentBy, Clock::now()) + LineTime(n);
}

bool SerialPort::WaitSent()
{
    // The driver's own wait (tcdrain) has no time limit, so its queue is watched
    // instead. The line time is waited for as well because the driver's word is not
    // enough: on either end of a pseudo-terminal tcdrain returns at once and
    // TIOCOUTQ says 0, even with kilobytes the other end has not read, since the
    // bytes are in its input the moment write returns. A virtual radio that keeps to
    // wire speed behind it, a network bridge, a UART's FIFO and a USB adapter's
    // buffer are all unseen. On a real line this costs nothing: no answer can come
    // sooner.
    const auto limit = Clock::now() + LineTime(std::max(QueuedOutput(), 0)) + std::chrono::milliseconds(250);
    for (int queued = QueuedOutput(); queued > 0 && Clock::now() < limit; queued = QueuedOutput())
        std::this_thread::sleep_for(
            std::max<std::chrono::microseconds>(LineTime(queued), std::chrono::milliseconds(1)));
    if (m_wire) std::this_thread::sleep_until(m_sentBy);
    return m_wire;
}

#ifndef _WIN32

namespace {

int64_t NowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void SleepMs(int64_t ms)
{
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool BaudToSpeed(int baud, speed_t& speed)
{
    static const struct {
        int baud;
        speed_t speed;
    } table[] = {
        {1200, B1200},   {2400, B2400},   {4800, B4800},   {9600, B9600},
        {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
    };
    for (const auto& row : table) {
        if (row.baud == baud) {
            speed = row.speed;
            return true;
        }
    }
    return false;
}

// Waits in the kernel until fd has input or timeoutMs passed. False when the
// device has gone away (hang-up, error): no more bytes can ever come.
bool WaitReadable(int fd, int64_t timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    int r = poll(&p, 1, int(timeoutMs));
    if (r < 0) return errno == EINTR;
    if (r > 0 && !(p.revents & POLLIN) && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) return false;
    return true;
}

// Opens a terminal device for this program alone; -1 with errno set when it is
// missing, not a terminal, or held by someone else.
int OpenExclusive(const std::string& devicePath)
{
    // O_NOCTTY: the cable must never become our controlling terminal.
    // O_NONBLOCK: open must not wait for carrier, and reads only take what is there.
    int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    int error = 0;
    if (isatty(fd) == 0) error = ENOTTY;
#ifdef TIOCGEXCL
    // TIOCEXCL does not stop root: a tty another program holds exclusively stays
    // theirs, and we must not clear their flag on our Close.
    int exclusive = 0;
    if (!error && ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0) error = EBUSY;
#endif
    // The advisory lock also stops a second program running as root, so two programs
    // never share the cable and interleave frames. It is taken before the tty's
    // exclusive flag is set: that flag outlives this descriptor, and must not be left
    // on a device whose lock another program holds. (A lock held elsewhere reads as
    // EWOULDBLOCK, which to the user is "busy".)
    if (!error && flock(fd, LOCK_EX | LOCK_NB) != 0) error = errno == EWOULDBLOCK ? EBUSY : errno;
    // TIOCEXCL refuses further opens of the tty (except by root).
    if (!error && ioctl(fd, TIOCEXCL) != 0) error = errno;
    if (error) {
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

}  // namespace

bool SerialPort::OpenDevice(const std::string& devicePath, int baud)
{
    int fd = OpenExclusive(devicePath);
    if (fd < 0) {
        m_openError.store(errno ? errno : EIO);
        // A failed open leaves the object closed, as the handle it would have got is
        // invalid; a port still open from before is released rather than leaked.
        Close();
        return false;
    }
    termios tio{};
    if (tcgetattr(fd, &tio) == 0) {
        cfmakeraw(&tio);
        tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
        tio.c_cflag |= CS8 | CREAD | CLOCAL;
        tio.c_iflag &= ~(IXON | IXOFF | IXANY);
        // VMIN 1 makes a non-blocking read report "nothing yet" as EAGAIN, so a
        // read of 0 bytes can only mean the device hung up.
        tio.c_cc[VMIN] = 1;
        tio.c_cc[VTIME] = 0;
        speed_t speed;
        if (BaudToSpeed(baud, speed)) {
            cfsetispeed(&tio, speed);
            cfsetospeed(&tio, speed);
        }
        // Result not examined, as on the other platform.
        m_lineKnown = tcsetattr(fd, TCSANOW, &tio) == 0;
        m_line = tio;
    } else {
        m_lineKnown = false;
    }
    m_wakeCount = 1;
    ResetLineTime(baud);
    // The kernel's tty buffers are fixed (4 KiB and more), larger than the 3600 bytes
    // the protocol needs, so there is nothing to size here.
    // Raise DTR and RTS: the cable takes its power or its enable from them. A
    // pseudo-terminal has no modem lines and refuses this ioctl, yet carries the
    // bytes all the same, so the failure is ignored.
    int lines = TIOCM_DTR | TIOCM_RTS;
    (void)ioctl(fd, TIOCMBIS, &lines);
    m_openError.store(0);
    // Callers close before opening another port; should one not, the old
    // descriptor is released rather than leaked.
    int old = m_fd.exchange(fd);
    if (old >= 0) {
        (void)ioctl(old, TIOCNXCL);
        ::close(old);
    }
    return true;
}

bool SerialPort::SetBaud(int baud)
{
    int fd = m_fd.load();
    speed_t speed;
    termios tio{};
    if (fd < 0 || !BaudToSpeed(baud, speed) || tcgetattr(fd, &tio) != 0) return false;
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    m_lineKnown = tcsetattr(fd, TCSANOW, &tio) == 0;
    m_line = tio;
    if (m_lineKnown) m_baud = baud;
    return m_lineKnown;
}

int SerialPort::QueuedOutput() const
{
    int queued = 0;
    const int fd = m_fd.load();
    return fd >= 0 && ioctl(fd, TIOCOUTQ, &queued) == 0 ? queued : 0;
}

int SerialPort::WritePlatform(const uint8_t* bytes, int n, int pauseMs, bool oneAtATime)
{
    int fd = m_fd.load();
    if (fd < 0 || n <= 0) return 0;
    // Writes to a busy device may be partial; the rest waits for room (bounded, so
    // a wedged device cannot hold the caller for ever).
    auto writeAll = [fd](const uint8_t* p, int count) {
        int done = 0;
        int64_t deadline = NowMs() + 2000;
        while (done < count) {
            ssize_t w = ::write(fd, p + done, size_t(count - done));
            if (w > 0) {
                done += int(w);
                continue;
            }
            if (w < 0 && errno == EINTR) continue;
            if (w < 0 && errno == EAGAIN) {
                int64_t left = deadline - NowMs();
                pollfd pf{fd, POLLOUT, 0};
                if (left > 0 && poll(&pf, 1, int(left)) > 0 && (pf.revents & POLLOUT)) continue;
            }
            break;
        }
        return done;
    };
    if (!oneAtATime) {
        SleepMs(pauseMs);
        NoteSending(n);
        return writeAll(bytes, n);
    }
    int written = 0;
    for (int i = 0; i < n; ++i) {
        SleepMs(pauseMs);
        NoteSending(1);
        if (writeAll(bytes + i, 1) != 1) break;
        ++written;
    }
    return written;
}

void SerialPort::SetWakeCount(int fd, int count)
{
    // In raw mode the terminal reports input readable to poll only when VMIN bytes
    // are waiting (a non-blocking read still takes whatever is there), so the kernel
    // gathers a frame and wakes the reader once. Only VMIN changes: the line's
    // speed and format stay as they are.
    count = std::clamp(count, 1, 255);
    if (count == m_wakeCount) return;
    termios tio = m_line;
    if (!m_lineKnown && tcgetattr(fd, &tio) != 0) return;
    tio.c_cc[VMIN] = cc_t(count);
    tio.c_cc[VTIME] = 0;
    // On failure the old count stays: poll then wakes sooner, which costs only time.
    if (tcsetattr(fd, TCSANOW, &tio) == 0) {
        m_wakeCount = count;
        m_line = tio;
        m_lineKnown = true;
    }
}

int SerialPort::ReadPlatform(uint8_t* buffer, int n, int timeoutMs)
{
    int fd = m_fd.load();
    if (fd < 0 || n <= 0) return 0;
    const int64_t start = NowMs();
    int received = 0;
    for (;;) {
        ssize_t r = ::read(fd, buffer + received, size_t(n - received));
        bool gone = r == 0 || (r < 0 && errno != EAGAIN && errno != EINTR);
        if (r > 0) {
            received += int(r);
            if (received == n) return n;
        }
        int64_t left = timeoutMs - (NowMs() - start);
        if (left <= 0) return received;
        // poll wakes once the rest is there, so a frame is returned the moment it
        // is complete, however fast its pieces come, and without a wake-up for each
        // byte of a frame that arrives at wire speed. A device that has hung up
        // never delivers again; the caller still gets its full time-out (as a dead
        // line would give), but spent asleep, not spinning.
        SetWakeCount(fd, n - received);
        if (gone || !WaitReadable(fd, left)) {
            SleepMs(timeoutMs - (NowMs() - start));
            return received;
        }
    }
}

int SerialPort::ReadByte(int timeoutMs)
{
    uint8_t b;
    return Read(&b, 1, timeoutMs) == 1 ? b : -1;
}

void SerialPort::Close()
{
    int fd = m_fd.exchange(-1);
    if (fd < 0) return;
    // The exclusive flag lives on the tty, not on this descriptor: if someone else
    // still holds the device open (a pseudo-terminal's owner does), the flag would
    // outlive us and lock the next open out.
    (void)ioctl(fd, TIOCNXCL);
    ::close(fd);
}

bool SerialPort::IsOpen() const
{
    return m_fd.load() >= 0;
}

#else  // _WIN32

namespace {

HANDLE ToHandle(void* h)
{
    return static_cast<HANDLE>(h);
}

}  // namespace

bool SerialPort::OpenDevice(const std::string& devicePath, int baud)
{
    HANDLE h =
        CreateFileA(devicePath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD e = GetLastError();
        // A COM port another program holds reads as "access denied".
        m_openError.store(e == ERROR_ACCESS_DENIED ? EBUSY : e == ERROR_FILE_NOT_FOUND ? ENOENT : EIO);
        Close();  // a failed open leaves the object closed, without leaking the old handle
        return false;
    }
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    GetCommState(h, &dcb);
    dcb.BaudRate = DWORD(baud);
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    SetCommState(h, &dcb);
    SetupComm(h, 3600, 3600);
    // Interval MAXDWORD with zero totals: ReadFile returns at once with what the
    // driver holds; all waiting is done by Read and ReadByte.
    COMMTIMEOUTS to{};
    to.ReadIntervalTimeout = MAXDWORD;
    SetCommTimeouts(h, &to);
    EscapeCommFunction(h, SETDTR);
    EscapeCommFunction(h, SETRTS);
    FlushFileBuffers(h);
    ResetLineTime(baud);
    m_openError.store(0);
    HANDLE old = ToHandle(m_handle.exchange(h));
    if (old != INVALID_HANDLE_VALUE)
        CloseHandle(old);  // callers close first; never leak the handle if one did not
    return true;
}

bool SerialPort::SetBaud(int baud)
{
    HANDLE h = ToHandle(m_handle.load());
    if (h == INVALID_HANDLE_VALUE) return false;
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    if (!GetCommState(h, &dcb)) return false;
    dcb.BaudRate = DWORD(baud);
    if (!SetCommState(h, &dcb)) return false;
    m_baud = baud;
    return true;
}

int SerialPort::QueuedOutput() const
{
    HANDLE h = ToHandle(m_handle.load());
    DWORD errors = 0;
    COMSTAT status{};
    if (h == INVALID_HANDLE_VALUE || !ClearCommError(h, &errors, &status)) return 0;
    return int(status.cbOutQue);
}

int SerialPort::WritePlatform(const uint8_t* bytes, int n, int pauseMs, bool oneAtATime)
{
    HANDLE h = ToHandle(m_handle.load());
    if (h == INVALID_HANDLE_VALUE || n <= 0) return 0;
    if (!oneAtATime) {
        Sleep(DWORD(pauseMs));
        NoteSending(n);
        DWORD written = 0;
        WriteFile(h, bytes, DWORD(n), &written, nullptr);
        return int(written);
    }
    int count = 0;
    for (int i = 0; i < n; ++i) {
        Sleep(DWORD(pauseMs));
        NoteSending(1);
        DWORD written = 0;
        if (!WriteFile(h, bytes + i, 1, &written, nullptr) || written != 1) break;
        ++count;
    }
    return count;
}

namespace {

// ReadFile's own wait: with interval and multiplier MAXDWORD and a constant, it
// returns as soon as one byte is there, or after the constant with nothing; a
// constant of 0 with interval MAXDWORD alone is one look at the driver's buffer.
// Waiting in the driver instead of polling keeps a transfer's CPU use negligible.
void SetReadWait(HANDLE h, DWORD waitMs)
{
    COMMTIMEOUTS to{};
    to.ReadIntervalTimeout = MAXDWORD;
    if (waitMs > 0) {
        to.ReadTotalTimeoutMultiplier = MAXDWORD;
        to.ReadTotalTimeoutConstant = waitMs;
    }
    SetCommTimeouts(h, &to);
}

}  // namespace

int SerialPort::ReadPlatform(uint8_t* buffer, int n, int timeoutMs)
{
    HANDLE h = ToHandle(m_handle.load());
    if (h == INVALID_HANDLE_VALUE || n <= 0) return 0;
    const DWORD start = GetTickCount();
    int received = 0;
    DWORD wait = 0;  // the first try is one look, as the reads promise
    for (;;) {
        DWORD errors = 0;
        ClearCommError(h, &errors, nullptr);
        SetReadWait(h, wait);
        DWORD got = 0;
        if (!ReadFile(h, buffer + received, DWORD(n - received), &got, nullptr) && wait > 0)
            Sleep(wait);  // a failing device must not turn the loop into a spin
        received += int(got);
        if (received == n) return n;
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= DWORD(timeoutMs)) return received;
        wait = DWORD(timeoutMs) - elapsed;
    }
}

int SerialPort::ReadByte(int timeoutMs)
{
    uint8_t b = 0;
    return Read(&b, 1, timeoutMs) == 1 ? b : -1;
}

void SerialPort::Close()
{
    HANDLE h = ToHandle(m_handle.exchange(INVALID_HANDLE_VALUE));
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
}

bool SerialPort::IsOpen() const
{
    return ToHandle(m_handle.load()) != INVALID_HANDLE_VALUE;
}

#endif

}  // namespace varo
