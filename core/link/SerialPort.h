#pragma once
// One serial port for the programming cable: 8N1, no flow control, DTR and RTS
// raised, reads that return what has arrived and wait only as long as asked.
// POSIX (termios) and Win32 implementations sit behind the same class.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#ifndef _WIN32
#include <termios.h>
#endif

namespace varo {

class FrameTrace;

class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens port number n (device from PortDevicePath(n), i.e. section "ports" of
    // g_settingsPath) exclusively at the given baud. Callers close before they open
    // another port (a port still open is released either way). False when it cannot
    // be opened (missing, in use, not a terminal); the object is then closed and
    // OpenError() tells the system's reason.
    bool Open(int n, int baud);
    // The same with the port map taken from the given settings file.
    bool Open(int n, int baud, const std::string& settingsPath);
    // The same for a device path (POSIX path or Windows port name).
    bool OpenDevice(const std::string& devicePath, int baud);

    // Changes only the baud rate of the open port; false when not open.
    bool SetBaud(int baud);

    // Waits pauseMs, then writes all n bytes in one go (oneAtATime false), or
    // waits pauseMs before each byte and stops at the first one not written.
    // Returns the number of bytes written.
    int Write(const uint8_t* bytes, int n, int pauseMs, bool oneAtATime = false);
    // Write of one byte (0 or 1).
    int WriteByte(uint8_t byte, int pauseMs);

    // Waits until the bytes written so far have left the port: while the driver still
    // holds some (bounded, so a wedged adapter cannot hold the caller), and at least
    // as long as they take on the line at its baud rate since they were written. What
    // arrives before then cannot be an answer to them. False on a line without wire
    // (MarkWithoutWire): there the answer may be waiting already.
    bool WaitSent();
    // The least time n bytes take on the line at its baud rate (10 bits a byte).
    std::chrono::microseconds LineTime(int n) const;
    // Called when bytes arrived sooner than the line's baud rate allows: there is no
    // wire (a pseudo-terminal to a program, which hands bytes over as they are
    // written), so WaitSent waits for the driver only, until the port is opened again.
    void MarkWithoutWire() { m_wire = false; }

    // Reads up to n bytes within timeoutMs in total; returns the number received
    // (0..n), at once when all n are there. Always looks at least once.
    int Read(uint8_t* buffer, int n, int timeoutMs);
    // One byte 0..255 within timeoutMs, or -1. ReadByte(0) is one look (drain).
    int ReadByte(int timeoutMs);

    // Closes the port if open; nothing otherwise.
    void Close();
    bool IsOpen() const;

    // The system's reason (an errno value) why the last open failed, 0 after a
    // successful one. EBUSY also stands for a device another program holds locked
    // or exclusive, ENOTTY for a path that is not a terminal.
    int OpenError() const { return m_openError.load(); }

    // Every write and every read that returned bytes is recorded in trace (nullptr:
    // nothing), its lines marked with label. Set while no transfer runs on the port;
    // the trace must outlive its use here.
    void SetTrace(FrameTrace* trace, const std::string& label);
    FrameTrace* Trace() const { return m_trace; }

private:
    // Set by Open on whichever thread runs a transfer, read by the UI afterwards.
    std::atomic<int> m_openError{0};
    int WritePlatform(const uint8_t* bytes, int n, int pauseMs, bool oneAtATime);
    int ReadPlatform(uint8_t* buffer, int n, int timeoutMs);
    // Bytes the driver holds that have not left yet (0 when it cannot tell).
    int QueuedOutput() const;
    // Just before n bytes are handed to the driver: the line carries them one after
    // another, after any it still carries.
    void NoteSending(int n);
    void ResetLineTime(int baud);

    using Clock = std::chrono::steady_clock;
    int m_baud = 9600;
    bool m_wire = true;
    Clock::time_point m_sentBy{};  // the earliest the bytes written so far can have left

    FrameTrace* m_trace = nullptr;
    std::string m_traceLabel;
#ifdef _WIN32
    // The handle is atomic so that a Close from another thread never tears it.
    std::atomic<void*> m_handle{reinterpret_cast<void*>(static_cast<intptr_t>(-1))};
#else
    // The descriptor is atomic so that a Close from another thread never tears it.
    std::atomic<int> m_fd{-1};
    // The terminal's VMIN: how many waiting bytes make poll report the port
    // readable. Used only by the thread that reads.
    int m_wakeCount = 1;
    // The line settings last given to the terminal, so that a change of VMIN
    // needs no look at them first; valid when m_lineKnown.
    termios m_line{};
    bool m_lineKnown = false;
    void SetWakeCount(int fd, int count);
#endif
};

}  // namespace varo
