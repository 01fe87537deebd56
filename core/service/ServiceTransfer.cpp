#include "service/ServiceTransfer.h"

#include "config/Lang.h"
#include "config/ProgramSettings.h"
#include "config/UserPrompts.h"
#include "document/Backups.h"
#include "document/VaroDoc.h"
#include "image/MemoryImage.h"
#include "link/ConnectionCheck.h"
#include "link/PortAccess.h"
#include "link/Protocol.h"
#include "link/SerialPort.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace varo {

namespace {

// The band store clears 0x000-0xF0F: everything before the calibration area and
// the area's first block (BandInfo and 0xF08-0xF0F).
constexpr int ClearedEnd = CalibrationAreaBegin + TransferBlockSize;
constexpr int ReadReplyTimeoutMs = 200;
constexpr int AnswerWaitMs = 50;
constexpr int SendPauseMs = 1;
constexpr std::size_t ItemNameMax = 29;

std::string PathOr(const std::string& settingsPath)
{
    return settingsPath.empty() ? g_settingsPath : settingsPath;
}

// Cuts to at most max bytes without splitting a UTF-8 sequence.
std::string CutUtf8(const std::string& s, std::size_t max)
{
    if (s.size() <= max) return s;
    std::size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    return s.substr(0, n);
}

// The reading of atoi: leading decimal digits, 0 when there are none.
int LeadingNumber(const std::string& s)
{
    return std::atoi(s.c_str());
}

// "%02x%x" of (second byte, high nibble of the first byte): the limit's MHz text.
std::string LimitText(const uint8_t* limit)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02x%x", limit[1], limit[0] >> 4);
    return buf;
}

// A BandInfo byte read as two hex digits and then as a decimal number.
int HexDigitsAsDecimal(uint8_t b)
{
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02x", b);
    return LeadingNumber(buf);
}

void PlaceLimit(std::string& entry, std::size_t k, const std::string& text)
{
    std::string l = text.substr(0, 3);
    while (l.size() < 3)
        l += '0';
    entry[k] = l[2];
    entry[k + 1] = '0';
    entry[k + 2] = l[0];
    entry[k + 3] = l[1];
}

}  // namespace

bool BuildTuningFrame(int p, uint8_t value, uint8_t out[20])
{
    if (p < 0 || p >= TuningPositionCount) return false;
    out[0] = 0x67;  // "g"
    out[1] = 0x0F;
    out[2] = p < 16 ? 0xE0 : p < 32 ? 0xF0 : 0xB0;
    out[3] = 0x10;
    out[4] = value;
    out[5] = uint8_t(p < 16 ? p : p < 32 ? p - 16 : p < 35 ? p - 32 : p - 34);
    out[6] = p < 16 ? 0 : 1;
    // Bytes 7-19 carry nothing; 0xFF like the unused bytes of the other frames.
    std::memset(out + 7, 0xFF, 13);
    return true;
}

ServiceTransfer::ServiceTransfer(CVaroDoc& doc, SerialPort& port, UserPrompts& prompts,
                                 const std::string& settingsPath)
    : m_doc(doc), m_port(port), m_prompts(prompts), m_settingsPath(PathOr(settingsPath))
{}

bool ServiceTransfer::ServiceConnect()
{
    const ProgramSettings settings(m_settingsPath);
    const TransferPorts ports = PortsFromSettings(settings);
    int foundOn = -1;
    ConnectResult r = ConnectRadio(m_port, ports, nullptr, nullptr, nullptr, nullptr, &foundOn);
    if (r == ConnectResult::Ok) {
        // The search found the radio on another port: it becomes "com"; when
        // setting.ini would not take it, the user learns the next one searches again.
        if (foundOn > 0) {
            if (const SettingStored stored = settings.SetCom(foundOn); !stored)
                m_prompts.Notify("IDS_PROMPT", "", PromptIcon::Warning,
                                 ComStoreFailureText({foundOn, stored.error}));
        }
        return true;
    }
    // A port that could not even be opened says why first: nothing reached a radio.
    std::string why;
    if (r == ConnectResult::NoConnection && !m_port.IsOpen())
        why = PortOpenProblem(ports.first.number, m_settingsPath);
    m_port.Close();
    if (!why.empty()) {
        m_prompts.NotifyNoRadio("IDS_ERROR", "", why + "\n\n" + GetLangText("IDS_ERROR_PORTCONN"));
        return false;
    }
    // Then the cause naming the port and device, and what to do about it.
    if (r == ConnectResult::ShortIdentification)
        m_prompts.NotifyNoRadio("IDS_ERROR", "IDS_ERROR_TYPE",
                                "\n\n" +
                                    TransferFailureAdvice(TransferShortIdent, ports.first.device).Text());
    else
        m_prompts.NotifyNoRadio("IDS_ERROR", "", NoAnswerAdviceText(ports, ports.first.device));
    return false;
}

void ServiceTransfer::SendTuningValue(int p)
{
    if (p < 0 || p >= CalibrationPositionCount()) return;
    uint8_t frame[20];
    if (!BuildTuningFrame(p, uint8_t(CalibrationValue(m_doc.Image(), p)), frame)) return;
    m_port.Write(frame, 20, SendPauseMs);
    m_port.ReadByte(AnswerWaitMs);
}

// Every service read takes its blocks as the normal read does (input drained, the
// reply's header and address checked, three tries): one stray byte must not shift
// calibration values into the wrong positions, ready to be written back.
int ServiceTransfer::ReadChecked(int from, int to, uint8_t* out)
{
    for (int a = from; a < to; a += TransferBlockSize) {
        const BlockReply reply = ReadBlockRetrying(m_port, a, out + a, ReadReplyTimeoutMs);
        if (!reply.headerValid) return a;
        SendAck(m_port, AnswerWaitMs);
    }
    return -1;
}

// All or nothing: a broken read must not leave a mix of old and new calibration.
bool ServiceTransfer::ReadRange(int from, int to)
{
    std::vector<uint8_t> read(m_doc.Image(), m_doc.Image() + ImageSize);
    const int failed = ReadChecked(from, to, read.data());
    if (failed >= 0) {
        m_port.Close();
        m_prompts.Notify("IDS_ERROR", "IDS_ERROR_SERVICEREAD", PromptIcon::Error,
                         " " + BlockListText({failed}));
        return false;
    }
    std::memcpy(m_doc.Image() + from, read.data() + from, std::size_t(to - from));
    return true;
}

// Service writes use length byte 0x08 and have no retry; an unacknowledged block
// ends the operation with the port left open and no end byte.
bool ServiceTransfer::WriteRange(int from, int to)
{
    const uint8_t* image = m_doc.Image();
    for (int a = from; a < to; a += TransferBlockSize) {
        if (!WriteBlock(m_port, a, image + a, WriteLengthService, AnswerWaitMs)) {
            m_prompts.Notify("IDS_PROMPT", "IDS_PROMPT_WRITEFAIL", PromptIcon::None);
            return false;
        }
    }
    return true;
}

// A read that changed the image must show on the pages and count as an edit:
// otherwise the pages' next commit writes their old texts back over the new bytes,
// and New, Open or Exit would drop the values without asking.
void ServiceTransfer::AfterReadChanged(const std::vector<uint8_t>& before)
{
    if (std::memcmp(before.data(), m_doc.Image(), ImageSize) == 0) return;
    m_doc.DeriveBandLimits();
    m_doc.SetModifiedFlag(true);
    m_doc.UpdateAllViews();
}

void ServiceTransfer::StopLiveTuningBeforeWrite()
{
    if (m_liveTuning) {
        SendEnd(m_port, -1);
        m_liveTuning = false;
    }
}

bool ServiceTransfer::StartLiveTuning(int selected)
{
    m_liveTuning = true;  // stays set even when the connection fails
    if (!ServiceConnect()) return false;
    std::vector<uint8_t> before(m_doc.Image(), m_doc.Image() + ImageSize);
    bool ok = ReadRange(CalibrationAreaBegin, ImageSize);
    AfterReadChanged(before);
    if (!ok) return false;
    KeepReadBackup("calibration");
    // The radio stays in programming mode (no end byte) so it takes tuning frames.
    SendTuningValue(selected);
    return true;
}

// One connection that reads from `from` to the end of the image; a complete read
// ends the radio's programming mode and closes the port.
bool ServiceTransfer::ReadSession(int from)
{
    if (!ServiceConnect()) return false;
    std::vector<uint8_t> before(m_doc.Image(), m_doc.Image() + ImageSize);
    bool ok = ReadRange(from, ImageSize);
    if (ok) {
        SendEnd(m_port, AnswerWaitMs);
        m_port.Close();
    }
    AfterReadChanged(before);
    if (ok) {
        KeepReadBackup(from > 0 ? "calibration" : "");
        m_prompts.Notify("IDS_PROMPT", "IDS_PROMPT_READSUCC", PromptIcon::Information);
    }
    return ok;
}

// Every successful read from a radio is kept (the image now holds what was read);
// a backup that cannot be written is said, but the read itself stands.
void ServiceTransfer::KeepReadBackup(const std::string& label)
{
    std::string path, error;
    if (SaveBackup(m_doc.Image(), label, path, error))
        m_lastBackup = path;
    else
        m_prompts.Notify("IDS_ERROR", "IDS_ERROR_BACKUPSAVE", PromptIcon::Warning, "\n" + error);
}

// Before a service write may change the radio's calibration for good, the radio's
// own 0xF00-0xFFF goes to the backup folder (the rest of that file is the image
// about to be written). Read with the normal read's checks: a backup of wrongly
// answered blocks would be worse than none. False (port closed, message shown)
// when the read or the save failed: the write must not start.
bool ServiceTransfer::BackupCalibrationArea()
{
    std::vector<uint8_t> backup(m_doc.Image(), m_doc.Image() + ImageSize);
    if (ReadChecked(CalibrationAreaBegin, ImageSize, backup.data()) >= 0) {
        m_port.Close();
        m_prompts.Notify("IDS_ERROR", "IDS_ERROR_BACKUPREAD", PromptIcon::Error);
        return false;
    }
    std::string path, error;
    if (!SaveBackup(backup.data(), "calibration", path, error)) {
        SendEnd(m_port, AnswerWaitMs);
        m_port.Close();
        m_prompts.Notify("IDS_ERROR", "IDS_ERROR_BACKUPWRITE", PromptIcon::Error, "\n" + error);
        return false;
    }
    m_lastBackup = path;
    return true;
}

// The same for a write from `from` to the end of the image.
bool ServiceTransfer::WriteSession(int from)
{
    StopLiveTuningBeforeWrite();
    if (!ServiceConnect()) return false;
    if (!BackupCalibrationArea()) return false;
    if (!WriteRange(from, ImageSize)) return false;
    SendEnd(m_port, AnswerWaitMs);
    m_port.Close();
    m_prompts.Notify("IDS_PROMPT", "IDS_PROMPT_WRITESUCC", PromptIcon::Information);
    return true;
}

bool ServiceTransfer::ReadAll()
{
    return ReadSession(0);
}

bool ServiceTransfer::WriteAll()
{
    return WriteSession(0);
}

bool ServiceTransfer::ReadCalibrationAndBand()
{
    return ReadSession(CalibrationAreaBegin);
}

bool ServiceTransfer::WriteCalibrationAndBand()
{
    return WriteSession(CalibrationAreaBegin);
}

void ServiceTransfer::EndLiveTuning()
{
    if (!m_liveTuning) return;
    m_liveTuning = false;
    SendEnd(m_port, AnswerWaitMs);
    m_port.Close();
}

// ---- Calibration list -------------------------------------------------------

std::vector<std::string> CalibrationItemNames()
{
    std::vector<std::string> names = LoadOptionList("TestData");
    std::size_t limit = std::size_t(CalibrationPositionCount());
    if (names.size() > limit) names.resize(limit);
    for (auto& n : names)
        n = CutUtf8(n, ItemNameMax);
    return names;
}

std::string CalibrationLine(const std::string& name, int value)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "-(%d)", value);
    return name + buf;
}

void CommitCalibrationValue(CVaroDoc& doc, int position, int value)
{
    if (position < 0 || position >= CalibrationPositionCount()) return;
    // A scroll that ends where it began (a page step, a click on the thumb) stores
    // the same byte: no edit, so no save question for it.
    if (CalibrationValue(doc.Image(), position) == (value & 0xFF)) return;
    SetCalibrationValue(doc.Image(), position, uint8_t(value & 0xFF));
    doc.SetModifiedFlag(true);
}

// ---- Band limits ------------------------------------------------------------

bool BuildModelEntry(const BandTexts& t, std::string& entry)
{
    bool vhf = LeadingNumber(t.VhfLow) != 0 && LeadingNumber(t.VhfHigh) != 0;
    bool uhf = LeadingNumber(t.UhfLow) != 0 && LeadingNumber(t.UhfHigh) != 0;
    std::string e(16, '0');
    if (vhf && uhf) {
        PlaceLimit(e, 0, t.VhfLow);
        PlaceLimit(e, 4, t.VhfHigh);
        PlaceLimit(e, 8, t.UhfLow);
        PlaceLimit(e, 12, t.UhfHigh);
    } else if (uhf) {
        PlaceLimit(e, 0, t.UhfLow);
        PlaceLimit(e, 4, t.UhfHigh);
    } else if (vhf) {
        PlaceLimit(e, 0, t.VhfLow);
        PlaceLimit(e, 4, t.VhfHigh);
    } else {
        return false;
    }
    entry = e;
    return true;
}

BandTexts BandTextsFromImage(const uint8_t* image)
{
    const uint8_t* b = BandInfoBytes(image);
    BandTexts t;
    int x = HexDigitsAsDecimal(b[3]);
    int y = HexDigitsAsDecimal(b[7]);
    if (x >= 20) {  // the first band lies above 200 MHz
        t.UhfLow = LimitText(b);
        t.UhfHigh = LimitText(b + 2);
        t.VhfLow = t.VhfHigh = "000";
    } else {
        t.VhfLow = LimitText(b);
        t.VhfHigh = LimitText(b + 2);
        if (y == 0) {
            t.UhfLow = t.UhfHigh = "000";
        } else {
            t.UhfLow = LimitText(b + 4);
            t.UhfHigh = LimitText(b + 6);
        }
    }
    return t;
}

bool WriteBandSettings(const BandTexts& t, const std::string& settingsPath, std::string* error)
{
    const ProgramSettings settings(PathOr(settingsPath));
    const std::pair<BandLabel, const std::string*> labels[] = {{BandLabel::UhfLow, &t.UhfLow},
                                                               {BandLabel::UhfHigh, &t.UhfHigh},
                                                               {BandLabel::VhfLow, &t.VhfLow},
                                                               {BandLabel::VhfHigh, &t.VhfHigh}};
    // Remember the old values so a write that fails half-way can be undone (a key
    // that was missing comes back empty, which reads the same).
    std::string old[4];
    for (std::size_t i = 0; i < 4; ++i)
        old[i] = settings.Band(labels[i].first);
    const auto failed = [&](std::size_t written, const SettingStored& stored) {
        for (std::size_t j = 0; j < written; ++j)
            (void)settings.SetBand(labels[j].first, old[j]);
        if (error) *error = stored.error;
        return false;
    };
    for (std::size_t i = 0; i < 4; ++i)
        if (const SettingStored stored = settings.SetBand(labels[i].first, *labels[i].second); !stored)
            return failed(i, stored);
    // The model entry (when the limits make one) is written last, after the labels.
    std::string entry;
    if (BuildModelEntry(t, entry))
        if (const SettingStored stored = settings.SetModelEntry(0, entry); !stored) return failed(4, stored);
    return true;
}

BandTexts ReadBandSettings(const std::string& settingsPath)
{
    const ProgramSettings settings(PathOr(settingsPath));
    BandTexts t;
    t.VhfLow = settings.Band(BandLabel::VhfLow);
    t.VhfHigh = settings.Band(BandLabel::VhfHigh);
    t.UhfLow = settings.Band(BandLabel::UhfLow);
    t.UhfHigh = settings.Band(BandLabel::UhfHigh);
    return t;
}

BandStoreResult StoreBandLimits(CVaroDoc& doc, const BandTexts& texts, UserPrompts& prompts,
                                const std::string& settingsPath)
{
    if (!prompts.Confirm("IDS_CONFIRM", "IDS_CONFIRM_FREQ")) return BandStoreResult::Cancelled;
    // The settings first: clearing the image for a band that could not be stored
    // would lose every channel and leave the band as it was.
    std::string error;
    if (!WriteBandSettings(texts, settingsPath, &error)) {
        prompts.Notify("IDS_ERROR", "", PromptIcon::Error, error);
        return BandStoreResult::Failed;
    }
    std::memset(doc.Image(), 0xFF, ClearedEnd);
    doc.ApplyModelEntry(0);
    doc.DeriveBandLimits();
    doc.SetModifiedFlag(true);
    doc.UpdateAllViews();
    return BandStoreResult::Stored;
}

bool StoreBandLimitsFromImage(CVaroDoc& doc, UserPrompts& prompts, const std::string& settingsPath)
{
    std::string error;
    if (!WriteBandSettings(BandTextsFromImage(doc.Image()), settingsPath, &error)) {
        prompts.Notify("IDS_ERROR", "", PromptIcon::Error, error);
        return false;
    }
    // The document's limits come from "data0", which has just changed: without this
    // the pages would go on checking frequencies against the old band.
    doc.DeriveBandLimits();
    doc.UpdateAllViews();
    return true;
}

}  // namespace varo
