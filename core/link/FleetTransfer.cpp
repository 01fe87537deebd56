/*
 * Runs one transfer per serial port in parallel and turns each outcome into a state, a text and an
 * exit status. The constructor builds a record per port, and Start gives each record a thread that
 * opens the port, runs the job, closes the port and then reports that it has finished. Progress
 * and cancellation pass through atomics in each job. Plain fields such as m_openError are written
 * by the worker without a lock, so Wait must come before the result texts are asked for.
 */
#include "link/FleetTransfer.h"

#include "link/ConnectionCheck.h"

#include "config/Lang.h"
#include "link/PortAccess.h"
#include "link/PortMap.h"

#include <cstdio>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace varo {

namespace {

// Three characters at most keep atoi far from overflow, and the digit test rejects signs and inner
// blanks. "007" gives 7, while "0" and "256" fail the range test with n already overwritten.
bool ParsePortNumber(const std::string& text, int& n)
{
    if (text.empty() || text.size() > 3) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    n = std::atoi(text.c_str());
    return n >= 1 && n <= 255;
}

std::string Trimmed(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

}  // namespace

bool ParsePortList(const std::string& text, std::vector<int>& ports, std::string& error)
{
    ports.clear();
    size_t pos = 0;
    for (;;) {
        const size_t comma = text.find(',', pos);
        const std::string part =
            Trimmed(text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
        const size_t dash = part.find('-');
        int first = 0, last = 0;
        // A single number becomes a range of one, so the loop below serves both forms. In "1-2-3"
        // the half after the first dash is "2-3", which the digit test refuses; "5-3" fails on the
        // order.
        const bool ok = dash == std::string::npos
                            ? ParsePortNumber(part, first) && (last = first, true)
                            : ParsePortNumber(Trimmed(part.substr(0, dash)), first) &&
                                  ParsePortNumber(Trimmed(part.substr(dash + 1)), last) && first <= last;
        if (!ok) {
            error = "\"" + part + "\"";
            ports.clear();
            return false;
        }
        for (int n = first; n <= last; ++n)
            if (std::find(ports.begin(), ports.end(), n) == ports.end()) ports.push_back(n);
        // Tested after the part is handled, so "3," still runs a last, empty part and is refused,
        // as is empty text.
        if (comma == std::string::npos) return true;
        pos = comma + 1;
    }
}

double ThreadCpuSeconds()
{
#ifdef CLOCK_THREAD_CPUTIME_ID
    timespec ts{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) == 0) return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
#endif
    return double(std::clock()) / CLOCKS_PER_SEC;
}

// Success counts only in the job's own direction. A worker that is still busy also gives -1, so
// the value is final only after it has ended.
int FleetRadio::Result() const
{
    const int state = m_job.m_state.load();
    const bool read = m_job.m_direction != 0;
    if (read && state == TransferReadDone) return TransferReadDone;
    // Blocks answered wrongly three times hold no byte from this radio: a failed
    // read, with the status the single read gives it.
    if (read && state == TransferReadSkipped) return TransferReadIncomplete;
    if (!read && state == TransferWriteDone) return TransferWriteDone;
    if (state == TransferNoConnection || state == TransferShortIdent || state == TransferReadIncomplete ||
        state == TransferWriteFailed)
        return state;
    // Ended on the cancel flag with a progress state left in place.
    return -1;
}

bool FleetRadio::Succeeded() const
{
    const int r = Result();
    return r == TransferReadDone || r == TransferWriteDone;
}

FleetTransfer::FleetTransfer(const std::vector<int>& ports, const std::string& settingsPath)
{
    for (int n : ports) {
        // Held by pointer because the worker keeps a raw pointer to its record, and the atomics in
        // it cannot be moved.
        auto radio = std::make_unique<FleetRadio>();
        radio->m_portNumber = n;
        radio->m_device = PortDevicePath(n, settingsPath);
        radio->m_buffer.assign(4096, 0xFF);
        m_radios.push_back(std::move(radio));
    }
}

FleetTransfer::~FleetTransfer()
{
    // The flag goes first so that the join need not sit out whole transfers; destroying a thread
    // that is still joinable would terminate the program.
    Cancel();
    Wait();
}

void FleetTransfer::Start(int direction, const uint8_t* image, bool verify, FrameTrace* trace)
{
    // Threads are never removed from the list, so an object serves one run, even after Wait. A
    // Cancel made before Start has no effect, because Reset clears the flag.
    if (Started()) return;
    m_finishedCount = 0;
    for (auto& r : m_radios) {
        FleetRadio* radio = r.get();
        if (image) std::memcpy(radio->m_buffer.data(), image, radio->m_buffer.size());
        // Each worker keeps to its own port: no search, which would wander onto another's.
        TransferPorts ports;
        ports.first = {radio->m_portNumber, radio->m_device};
        radio->m_job.Reset(&radio->m_port, ports, direction, radio->m_buffer.data());
        radio->m_job.m_progress.store(0);
        radio->m_job.m_verify = verify && direction == 0;
        radio->m_port.SetTrace(trace, "COM" + std::to_string(radio->m_portNumber));
        radio->m_finished.store(false);
        m_threads.emplace_back([this, radio] {
            // ConnectRadio leaves an open port alone, so opening it here lets the error be kept
            // for the texts.
            radio->m_portOpened = radio->m_port.OpenDevice(radio->m_device, TransferBaud);
            if (radio->m_portOpened) {
                RunTransfer(radio->m_job);
            } else {
                radio->m_openError = radio->m_port.OpenError();
                radio->m_job.m_state.store(TransferNoConnection);
            }
            // The worker owns its port: it closes it once its transfer has ended.
            radio->m_port.Close();
            radio->m_cpuSeconds = ThreadCpuSeconds();
            radio->m_finished.store(true);
            // Raised under the mutex WaitFor holds while it tests the count, so no wake-up can
            // fall between its test and its sleep.
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_finishedCount;
            m_finishedChanged.notify_all();
        });
    }
}

void FleetTransfer::Cancel()
{
    for (auto& r : m_radios)
        r->m_job.m_cancel.store(1);
}

void FleetTransfer::Wait()
{
    for (std::thread& t : m_threads)
        if (t.joinable()) t.join();
}

bool FleetTransfer::WaitFor(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Each wake-up only tests the count again: with 2 of 3 workers done it sleeps on until the
    // third ends or the time is up. Nothing is joined here, so Wait is still due.
    return m_finishedChanged.wait_for(lock, std::chrono::milliseconds(ms),
                                      [this] { return m_finishedCount == m_radios.size(); });
}

bool FleetTransfer::Running() const
{
    // The flags are false before Start as well; without the Started test an idle fleet would seem
    // to be running.
    for (const auto& r : m_radios)
        if (Started() && !r->m_finished.load()) return true;
    return false;
}

bool FleetRadio::PartlyWritten() const
{
    if (m_job.m_direction != 0 || Succeeded()) return false;
    return m_job.m_progress.load() > 0 || m_job.VerifyFailed();
}

std::string FleetResultText(const FleetRadio& radio)
{
    const TransferJob& job = radio.m_job;
    std::string text;
    switch (radio.Result()) {
    case TransferReadDone: return GetLangText("IDS_STATE_READDONE");
    case TransferWriteDone: return GetLangText(job.m_verify ? "IDS_STATE_VERIFIED" : "IDS_STATE_WRITEDONE");
    case TransferNoConnection:
        if (radio.m_portOpened) return GetLangText("IDS_STATE_NOCONNECTION");
        // Nothing reached a radio: the reason is the whole story.
        if (radio.m_openError != 0)
            return OpenFailureAdvice(radio.m_openError, radio.m_device, SystemRoots{},
                                     UserIdentity::OfProcess())
                .cause;
        return GetLangText("IDS_STATE_CANNOTOPEN");
    case TransferShortIdent: return GetLangText("IDS_STATE_WRONGIDENT");
    case TransferReadIncomplete: text = GetLangText("IDS_STATE_READFAILED"); break;
    case TransferWriteFailed:
        // A failed read-back shares this state with a refused write, so its bits are looked at
        // first.
        if (job.VerifyFailed()) return VerifyFailureText(job);
        text = GetLangText("IDS_STATE_WRITEFAILED");
        if (const int at = job.m_failedAt.load(); at >= 0)
            text += "; " + GetLangText("IDS_STATE_FAILEDBLOCK") + " " + BlockListText({at});
        break;
    default: return GetLangText("IDS_STATE_CANCELLED");
    }
    const std::vector<int> skipped = job.SkippedBlocks();
    if (!skipped.empty()) text += "; " + GetLangText("IDS_STATE_SKIPPED") + " " + BlockListText(skipped);
    return text;
}

std::string FleetRemedyText(const FleetRadio& radio)
{
    const int result = radio.Result();
    Advice advice;
    if (result == TransferNoConnection && !radio.m_portOpened && radio.m_openError != 0)
        advice =
            OpenFailureAdvice(radio.m_openError, radio.m_device, SystemRoots{}, UserIdentity::OfProcess());
    else if (result == TransferNoConnection && !radio.m_portOpened)
        return {};
    else if (result == TransferWriteFailed && radio.m_job.VerifyFailed())
        return {};  // every block was taken: the read-back, not the line, found the fault
    else
        advice = TransferFailureAdvice(result, radio.m_device);
    std::string text;
    for (const std::string& r : advice.remedies)
        text += (text.empty() ? "" : "; ") + r;
    return text;
}

int FleetTransfer::ExitStatus() const
{
    int worst = 0;
    for (const auto& r : m_radios) {
        if (r->Succeeded()) continue;
        // The first failure replaces 0 by -1, as max(0, -1) would report a cancelled worker as
        // success. Results of -1, 5 and 2 take worst through -1, 5 and 5.
        worst = std::max(worst == 0 ? -1 : worst, r->Result());
    }
    return worst;
}

}  // namespace varo
