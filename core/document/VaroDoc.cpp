#include "document/VaroDoc.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "config/Lang.h"
#include "config/Locations.h"
#include "config/ProgramSettings.h"
#include "image/Codecs.h"

namespace varo {

namespace {

constexpr int ModelEntryCount = 16;
const char ModelTag[] = "HQX742";
constexpr int32_t FallbackLower = 10000000;  // 100 MHz, no model entry
constexpr int32_t FallbackUpper = 52000000;  // 520 MHz, no model entry
constexpr int32_t UnitsPerMHz = 100000;
constexpr int32_t UpperMargin = 500;  // the upper limit is 5 kHz below the table's MHz

std::string ModelEntry(int n, std::size_t size)
{
    return ProgramSettings().ModelEntry(n, size);
}

// The leading decimal integer of a text, 0 when there is none (saturated, so
// an entry of many digits cannot overflow).
long LeadingInt(const std::string& s)
{
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        if (v < 100000000L) v = v * 10 + (s[i] - '0');
    return negative ? -v : v;
}

// MHz value of the three characters a, b, c of an entry. A character the
// entry does not have ends the text there.
int32_t EntryMHz(const std::string& e, std::size_t a, std::size_t b, std::size_t c)
{
    std::string t;
    for (std::size_t i : {a, b, c}) {
        if (i >= e.size() || e[i] == '\0') break;
        t += e[i];
    }
    return int32_t(LeadingInt(t));
}

bool IsDualBandEntry(const std::string& e)
{
    return e.size() > 8 && LeadingInt(e.substr(8, 8)) != 0;
}

bool IsUhfEntry(const std::string& e)
{
    return EntryMHz(e, 6, 7, 4) >= 200;
}

}  // namespace

CVaroDoc::CVaroDoc() : m_bandLimits{FallbackLower, FallbackUpper, 0, 0}
{
    // Header bytes 30-47 of a document never loaded from a file stay zero.
    std::memset(m_header, 0, sizeof m_header);
    DeleteContents();
}

void CVaroDoc::SetModifiedFlag(bool modified)
{
    if (!modified && m_stepDepth > 0) {
        // Saved in the middle of a step (the service dialog saves files): which
        // state that was is settled when the step ends.
        m_savedInStep = true;
        m_savedState = CurrentState();
    } else if (!modified) {
        m_savedId = m_stateId;
    } else if (m_stepDepth == 0) {
        m_stateId = ++m_nextId;
        if (m_history.CanRedo()) {
            m_history.DropRedo();
            HistoryChanged();
        }
    }
    SetFlagAndNotify(modified);
}

void CVaroDoc::SetFlagAndNotify(bool modified)
{
    if (m_modified == modified) return;
    m_modified = modified;
    if (m_onModifiedChanged) m_onModifiedChanged();
}

void CVaroDoc::HistoryChanged()
{
    if (m_onHistoryChanged) m_onHistoryChanged();
}

DocState CVaroDoc::CurrentState() const
{
    DocState s;
    std::memcpy(s.image.data(), m_image, sizeof m_image);
    std::memcpy(s.header.data(), m_header, sizeof m_header);
    s.limits = m_bandLimits;
    return s;
}

void CVaroDoc::RestoreState(const DocState& state)
{
    std::memcpy(m_image, state.image.data(), sizeof m_image);
    std::memcpy(m_header, state.header.data(), sizeof m_header);
    m_bandLimits = state.limits;
}

void CVaroDoc::BeginStep(StepName name)
{
    if (m_stepDepth++ > 0) return;
    m_stepName = std::move(name);
    m_stepBefore = CurrentState();
    m_flagBefore = m_modified;
}

void CVaroDoc::EndStep(bool keepFlag)
{
    if (m_stepDepth == 0 || --m_stepDepth > 0) return;
    StepName name = std::move(m_stepName);
    m_stepName = nullptr;
    const DocState now = CurrentState();
    const bool changed = !now.SameBytes(m_stepBefore);
    const uint64_t beforeId = m_stateId;
    if (changed) {
        m_history.Push(std::move(name), m_stepBefore, now, m_stateId);
        m_stateId = ++m_nextId;
        m_settled = now;
    }
    const bool savedInStep = m_savedInStep;
    if (m_savedInStep) {
        m_savedInStep = false;
        if (now.SameBytes(m_savedState))
            m_savedId = m_stateId;
        else if (m_stepBefore.SameBytes(m_savedState))
            m_savedId = beforeId;
        else
            m_savedId = NoState;
    }
    if (!changed) {
        // No byte changed: no edit, whatever the step marked on its way. The flag
        // is what it was, unless the step saved the document.
        SetFlagAndNotify(savedInStep ? m_stateId != m_savedId : m_flagBefore);
        return;
    }
    if (!keepFlag) SetFlagAndNotify(m_stateId != m_savedId);
    HistoryChanged();
}

bool CVaroDoc::Undo()
{
    return Travel(false);
}

bool CVaroDoc::Redo()
{
    return Travel(true);
}

bool CVaroDoc::Travel(bool forward)
{
    // Not in the middle of a step: its snapshot would no longer match the image.
    if (m_stepDepth > 0) return false;
    // From the state the history ends at: a change made outside any step since
    // then is undone with the step, as it is not part of the redo either.
    const DocState before = CurrentState();
    DocState state = m_settled;
    if (!(forward ? m_history.Redo(state, m_stateId) : m_history.Undo(state, m_stateId))) return false;
    RestoreState(state);
    m_settled = state;
    SetFlagAndNotify(m_stateId != m_savedId);
    const std::vector<int> channels = ChangedChannels(before, state);
    m_updateChannels = &channels;
    m_restoredChannel = FirstChannelChange(before.image.data(), state.image.data());
    m_updateRestore = true;
    UpdateAllViews(ChangedAreas(before, state));
    m_updateChannels = nullptr;
    m_updateRestore = false;
    HistoryChanged();
    return true;
}

void CVaroDoc::ClearHistory()
{
    m_history.Clear();
    m_settled = CurrentState();
    m_stateId = ++m_nextId;
    m_savedId = m_stateId;
    if (m_stepDepth > 0) {
        // Opened while a step is open (the service dialog opens files): the step
        // starts again from the opened document.
        m_stepBefore = CurrentState();
        m_savedInStep = false;
    }
    HistoryChanged();
}

void CVaroDoc::SetPathName(const std::string& path)
{
    std::string name;
    if (!path.empty()) {
        std::error_code ec;
        const std::filesystem::path full = std::filesystem::absolute(path, ec);
        name = ec ? path : full.lexically_normal().string();
    }
    if (name == m_pathName) return;
    m_pathName = std::move(name);
    if (m_onPathChanged) m_onPathChanged();
}

std::string CVaroDoc::DisplayName() const
{
    if (m_pathName.empty()) return GetLangText("IDS_UNTITLED");
    return std::filesystem::path(m_pathName).filename().string();
}

void CVaroDoc::UpdateAllViews(unsigned areas)
{
    m_updateAreas = areas;
    if (m_onUpdateAllViews) m_onUpdateAllViews();
    m_updateAreas = AreaAll;
}

void CVaroDoc::DeleteContents()
{
    WriteStandardHeader(m_header);
    std::memset(m_image, 0xFF, sizeof m_image);
}

bool CVaroDoc::OnNewDocument(UserPrompts& prompts, bool& noClearPrompt)
{
    if (noClearPrompt)
        noClearPrompt = false;
    else if (!prompts.Confirm("IDS_PROMPT", "IDS_WARN_CLEAR"))
        return false;  // Cancel keeps image, name and modified flag
    DeleteContents();
    SetPathName("");
    SetModifiedFlag(false);
    ApplyModelEntry(0);
    ApplyDefaults();
    ClearHistory();
    UpdateAllViews();
    return true;
}

bool CVaroDoc::OpenFile(const std::string& path, UserPrompts& prompts)
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadFileBytes(path, DataFileSize, bytes, error)) {
        prompts.Notify("IDS_ERROR", "", PromptIcon::Error, error);
        return false;
    }
    return OpenFileBytes(path, bytes.data(), bytes.size(), prompts);
}

bool CVaroDoc::OpenFileBytes(const std::string& path, const uint8_t* data, std::size_t size,
                             UserPrompts& prompts)
{
    // Nothing changes before the bytes are known to be a data file: a file cut
    // short would load as a partly erased image that Save or a write then makes
    // permanent, and a failed open must not cost the user the document they had.
    uint8_t header[FileHeaderSize];
    uint8_t image[ImageSize];
    if (!ParseDataFile(data, size, header, image)) {
        prompts.Notify("IDS_ERROR", "", PromptIcon::Error,
                       DataFileFaultText(path, size, CheckDataFile(data, size)));
        return false;
    }
    // A file is loaded into a freshly set-up new document: when the file's band
    // matches a single-band entry, the gap kept is the one entry 0 gave, not
    // whatever the previous document left behind.
    DeleteContents();
    ApplyModelEntry(0);
    std::memcpy(m_header, header, sizeof m_header);
    std::memcpy(m_image, image, sizeof m_image);
    DeriveBandLimits();
    // A backup opens as an untitled copy of itself: Save asks for a name, and the
    // backup keeps its date and contents.
    SetPathName(IsInBackupFolder(path) ? std::string() : path);
    SetModifiedFlag(false);
    ClearHistory();
    UpdateAllViews();
    return true;
}

bool CVaroDoc::SaveFile(const std::string& path, UserPrompts& prompts)
{
    std::string error;
    if (!WriteDataFile(path, m_header, m_image, error)) {
        prompts.Notify("IDS_ERROR", "", PromptIcon::Error, error);
        return false;
    }
    DeriveBandLimits();
    SetPathName(path);
    SetModifiedFlag(false);
    return true;
}

bool CVaroDoc::ConfirmSave(UserPrompts& prompts)
{
    if (m_pathName.empty()) return true;
    return prompts.Confirm("IDS_PROMPT", "IDS_WARN_SAVE", m_pathName);
}

int CVaroDoc::MatchModelEntry()
{
    const uint8_t* band = BandInfoBytes(m_image);
    int result = 0;
    for (int i = 0; i < ModelEntryCount; ++i) {
        const std::string e = ModelEntry(i, 32);
        if (e.empty()) break;
        if (IsDualBandEntry(e)) {
            const auto b = HexTextToBytes(e, 16);
            if (std::memcmp(b.data(), band, 8) == 0) result = i;
        } else {
            const auto b = HexTextToBytes(e, 8);
            if (std::memcmp(b.data(), band + (IsUhfEntry(e) ? 4 : 0), 4) == 0) result = i;
        }
    }
    return result;
}

void CVaroDoc::ApplyModelEntry(int n)
{
    const std::string e = ModelEntry(n, 32);
    if (!e.empty()) {
        uint8_t* band = BandInfoBytes(m_image);
        if (IsDualBandEntry(e)) {
            const auto b = HexTextToBytes(e, 16);
            std::memcpy(band, b.data(), 8);
        } else {
            const auto b = HexTextToBytes(e, 8);
            std::memcpy(band + (IsUhfEntry(e) ? 4 : 0), b.data(), 4);
        }
    }
    DeriveBandLimits();
    ApplyDefaults();
}

void CVaroDoc::DeriveBandLimits()
{
    const std::string e = ModelEntry(MatchModelEntry(), 60);
    if (e.empty()) {
        m_bandLimits.Lower = FallbackLower;
        m_bandLimits.Upper = FallbackUpper;
        return;
    }
    m_bandLimits.Lower = EntryMHz(e, 2, 3, 0) * UnitsPerMHz;
    if (!IsDualBandEntry(e)) {
        m_bandLimits.Upper = EntryMHz(e, 6, 7, 4) * UnitsPerMHz - UpperMargin;
        return;
    }
    m_bandLimits.Upper = EntryMHz(e, 14, 15, 12) * UnitsPerMHz - UpperMargin;
    m_bandLimits.GapLow = EntryMHz(e, 6, 7, 4) * UnitsPerMHz;
    m_bandLimits.GapHigh = EntryMHz(e, 10, 11, 8) * UnitsPerMHz;
}

void CVaroDoc::ApplyDefaults()
{
    for (int r : {VfoF1Record, VfoF2Record, FirstChannelRecord}) {
        ChannelRecord rec(m_image, r);
        rec.SetRxFreq(Frequency(m_bandLimits.Lower).OnGrid(m_bandLimits));
        rec.SetTxOffsetText("000.00000");
    }

    // Bytes 8-12 of the VFOs and channels: no tones, no flags, high power, in the
    // scan list, step 0. Byte 8 starts cleared: bits 0-2 and 6-7 belong to no field.
    static const uint8_t clearedName[ChannelNameSize] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00};
    for (int r = 0; r <= VfoF2Record; ++r) {
        if (r == UnusedRecord) continue;
        ChannelRecord rec(m_image, r);
        rec.Bytes()[ChannelRecord::FlagsAt] = 0;
        rec.SetRxTone(0);
        rec.SetTxTone(0);
        rec.SetOffsetDirection(0);
        rec.SetFreqReverse(0);
        rec.SetHighPower(1);
        rec.SetBcl(0);
        rec.SetNarrow(0);
        rec.SetScanAdd(1);
        rec.SetPttIdEnable(0);
        rec.SetStepIndex(0);
        if (r >= FirstChannelRecord && r < FirstChannelRecord + ChannelCount)
            std::memcpy(ChannelNameBytes(m_image, r), clearedName, sizeof clearedName);
    }

    SetFmValue(m_image, FmChannelBase, 1, 0);
    SetFmValue(m_image, FmFrequencyBase, 1, 0);
    for (int n = 2; n <= FmChannelCount; ++n)
        SetFmValue(m_image, FmChannelBase, n, FmEmptyValue);

    std::memset(PttIdCodeBytes(m_image), 0xFF, PttIdCodeSize);

    // 0xD00-0xD06 start cleared (their bits that belong to no field stay 0), then
    // every field that is not 0; 0xD07-0xD09 keep their bytes.
    std::memset(m_image + SettingsOffset, 0, 7);
    Settings s(m_image);
    s.SetSquelchLevel(5);
    s.SetBacklightEnable(1);
    s.SetPowerSave(1);
    s.SetVoiceEnable(1);
    s.SetVoice(1);
    s.SetTxTimeLimit(6);
    s.SetTxDtr(2);
    s.SetScreenSaverTime(2);
    s.SetAutoPowerOff(0);
    s.SetBacklightLevel(4);
    s.SetTotPreAlert(0);
    s.SetWorkSilent(0);
    s.SetRogerBeep(0);
    s.SetBeep(0);  // the bit is inverted: cleared = key beep on
    s.SetRepeatSetting(0);
    s.SetSideKey1Short(3);
    s.SetSideKey1Long(2);
    s.SetSideKey2Short(6);
    s.SetSideKey2Long(5);
    s.SetTopKeyShort(4);
    s.SetTopKeyLong(7);

    std::memset(PowerOnNameBytes(m_image), 0xFF, PowerOnNameSize);
}

void CVaroDoc::FixUpImage()
{
    std::memcpy(m_image + ModelTagOffset, ModelTag, ModelTagSize);

    uint8_t* map = m_image + ChannelEmptyMapOffset;
    int first = 0;
    for (int n = 1; n <= ChannelCount; ++n) {
        const int byte = (n - 1) / 8, bit = (n - 1) % 8;
        if (ChannelRecord(m_image, n).RxFreqEmpty()) {
            map[byte] = uint8_t(map[byte] | (1u << bit));
        } else {
            map[byte] = uint8_t(map[byte] & ~(1u << bit));
            if (first == 0) first = n;
        }
    }
    Settings s(m_image);
    s.SetFirstChannelA(first);
    s.SetFirstChannelB(first);

    // Only the first 16 FM channels count; none stored keeps the old value.
    for (int n = 1; n <= 16; ++n) {
        const int v = FmValue(m_image, FmChannelBase, n);
        if (v >= 0 && v <= FmMaxValue) {
            s.SetFirstFmChannel(n - 1);
            break;
        }
    }
}

}  // namespace varo
