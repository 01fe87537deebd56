/*
 * Keeps the undo and redo steps of the document and works out which parts of it two states differ
 * in. Push lays the states before and after a change out as flat rows of bytes and stores their
 * differing ranges, or the whole state before, behind the encoded step name in one string. Undo
 * and Redo move a step between the two lists and let Travel apply it to the current state. The
 * step names are small byte codes written by the four functions ending in StepName and decoded by
 * Render, so writer and reader must agree on the layout.
 */
#include "document/UndoHistory.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "config/Lang.h"

namespace varo {

unsigned AreaOf(int offset)
{
    struct Range {
        int begin, end;  // end one past the last byte
        unsigned area;
    };
    // Each end is exclusive, and the first range that holds the offset decides. The channel names
    // start one slot after ChannelNameBase because channels count from 1; slot 0 therefore falls
    // to AreaOther.
    static const Range ranges[] = {
        {VfoF1Record * RecordSize, (VfoF1Record + 1) * RecordSize, AreaVfo},
        {FirstChannelRecord * RecordSize, (FirstChannelRecord + ChannelCount) * RecordSize, AreaChannels},
        {VfoF2Record * RecordSize, (VfoF2Record + 1) * RecordSize, AreaVfo},
        {PowerOnNameOffset, PowerOnNameOffset + PowerOnNameSize, AreaSettings},
        {FmChannelBase, FmChannelBase + 2 * FmChannelCount, AreaFm},
        {FmFrequencyBase, FmFrequencyBase + 2, AreaFm},
        {ChannelNameBase + ChannelNameSize, ChannelNameBase + ChannelNameSize * (ChannelCount + 1),
         AreaChannels},
        {SettingsOffset, SettingsOffset + SettingsSize, AreaSettings},
        {PttIdCodeOffset, PttIdCodeOffset + PttIdCodeSize, AreaSettings},
        {ChannelEmptyMapOffset, ChannelEmptyMapOffset + ChannelEmptyMapSize, AreaChannels},
    };
    for (const Range& r : ranges)
        if (offset >= r.begin && offset < r.end) return r.area;
    return AreaOther;
}

unsigned ChangedAreas(const DocState& a, const DocState& b)
{
    unsigned areas = 0;
    // Header and band limits have no image offset, so a difference in them is reported as
    // AreaOther directly. Two equal states give 0.
    if (a.header != b.header || a.limits.Lower != b.limits.Lower || a.limits.Upper != b.limits.Upper ||
        a.limits.GapLow != b.limits.GapLow || a.limits.GapHigh != b.limits.GapHigh)
        areas |= AreaOther;
    for (int i = 0; i < ImageSize; ++i)
        if (a.image[std::size_t(i)] != b.image[std::size_t(i)]) areas |= AreaOf(i);
    return areas;
}

namespace {

// How a name is kept: one kind letter, then
//   'F' text length (2 bytes, little-endian), text
//   'L' key length (1 byte), key, argument count (1 byte), the arguments' codes
//   'R' resource number (4 bytes, little-endian)
//   'V' section length (1 byte), section, key length (1 byte), key, lower case (1 byte)
enum : char { FixedName = 'F', LangName = 'L', ResourceName = 'R', ValueName = 'V' };

// The length must fit one byte, so longer text is cut: 300 bytes are stored as 255.
void PutText8(std::string& code, const std::string& text)
{
    const std::size_t n = std::min<std::size_t>(text.size(), 255);
    code += char(n);
    code.append(text, 0, n);
}

std::string GetText8(const std::string& code, std::size_t& at)
{
    if (at >= code.size()) return {};
    // The cast keeps lengths above 127 from turning negative where char is signed. The length is
    // also limited to what is left: a length of 5 with three bytes remaining yields those three.
    const std::size_t n = std::min<std::size_t>(uint8_t(code[at]), code.size() - at - 1);
    std::string text = code.substr(at + 1, n);
    at += 1 + n;
    return text;
}

void ToLower(std::string& text)
{
    // Only A to Z change, so the bytes of multi-byte UTF-8 characters stay intact.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
}

std::string ResourceLabel(int number)
{
    std::string text;
    for (char c : GetLangResource(number))
        if (c != '&') text += c;
    // Strips colons and spaces in whatever mix they end the label: "&Power : " becomes "Power".
    while (!text.empty() && (text.back() == ':' || text.back() == ' '))
        text.pop_back();
    return text;
}

// Renders the name whose code starts at at, and moves at past it.
std::string Render(const std::string& code, std::size_t& at)
{
    // Decoding depends on at ending exactly behind the name, since the next argument of an
    // enclosing name starts there. At the end of the code the result is empty.
    if (at >= code.size()) return {};
    const char kind = code[at++];
    switch (kind) {
    case FixedName: {
        if (at + 2 > code.size()) break;
        // Low byte first: 0x2C 0x01 is 0x2C + 0x01 * 256 = 300, limited to the bytes that remain.
        const std::size_t n = std::min<std::size_t>(
            std::size_t(uint8_t(code[at])) | std::size_t(uint8_t(code[at + 1])) << 8, code.size() - at - 2);
        std::string text = code.substr(at + 2, n);
        at += 2 + n;
        return text;
    }
    case ResourceName: {
        if (at + 4 > code.size()) break;
        uint32_t n = 0;
        // Runs from the highest byte down, as the number is stored with its lowest byte first.
        for (int i = 3; i >= 0; --i)
            n = n << 8 | uint8_t(code[at + std::size_t(i)]);
        at += 4;
        return ResourceLabel(int32_t(n));
    }
    case ValueName: {
        const std::string section = GetText8(code, at);
        const std::string key = GetText8(code, at);
        const bool lower = at < code.size() && code[at] != 0;
        // This may move at beyond the end when the byte is absent; the size checks before each
        // read allow for that.
        ++at;
        std::string text = GetLangValue(section, key, "", 30);
        if (lower) ToLower(text);
        return text;
    }
    case LangName: {
        const std::string text = GetLangText(GetText8(code, at));
        const std::size_t count = at < code.size() ? uint8_t(code[at]) : 0;
        ++at;
        std::vector<std::string> args;
        // The arguments are complete names of their own, so this recurses, and their order in the
        // code is the order of %1, %2 and so on.
        for (std::size_t i = 0; i < count; ++i)
            args.push_back(Render(code, at));
        return FillLangArgs(text, args);
    }
    default: break;
    }
    // Reached for an unknown kind or a cut-off head. Its length is unknown, so the rest of the
    // code is given up and arguments still to come render as empty.
    at = code.size();
    return {};
}

}  // namespace

std::string StepName::operator()() const
{
    std::size_t at = 0;
    return Render(m_code, at);
}

std::vector<int> ChangedChannels(const DocState& a, const DocState& b)
{
    const auto differs = [&](int offset, int size) {
        return std::memcmp(a.image.data() + offset, b.image.data() + offset, std::size_t(size)) != 0;
    };
    std::vector<int> channels;
    // Read once before the loop: when the map differs, the channels are listed without comparing
    // their records and names.
    const bool all = differs(ChannelEmptyMapOffset, ChannelEmptyMapSize);
    for (int n = 1; n <= ChannelCount; ++n)
        if (all || differs((FirstChannelRecord + n - 1) * RecordSize, RecordSize) ||
            differs(ChannelNameBase + ChannelNameSize * n, ChannelNameSize))
            channels.push_back(n);
    return channels;
}

StepName LangStepName(std::string key, std::vector<StepName> args)
{
    std::string code(1, LangName);
    PutText8(code, key);
    std::size_t count = 0;
    // Collected apart from the head, because the count stands in front of the arguments and is
    // known only after the loop.
    std::string argCodes;
    for (const StepName& arg : args) {
        // The count is stored in one byte, so arguments after the 255th are dropped.
        if (count == 255) break;
        // An empty argument renders as nothing, as a missing one does.
        argCodes += arg.m_code.empty() ? StepName(FixedStepName("")).m_code : arg.m_code;
        ++count;
    }
    code += char(count);
    code += argCodes;
    return StepName(std::move(code));
}

StepName FixedStepName(std::string text)
{
    // Two bytes hold the length, so the text is cut at 65535 bytes. A length of 300 is stored as
    // 0x2C, 0x01.
    const std::size_t n = std::min<std::size_t>(text.size(), 0xFFFF);
    std::string code(1, FixedName);
    code += char(n & 0xFF);
    code += char(n >> 8);
    code.append(text, 0, n);
    return StepName(std::move(code));
}

StepName ResourceStepName(int number)
{
    std::string code(1, ResourceName);
    // Unsigned, so that the shifts also work on a negative number; Render casts it back. 1000 is
    // stored as E8 03 00 00.
    const uint32_t n = uint32_t(number);
    for (int i = 0; i < 4; ++i)
        code += char(n >> (8 * i));
    return StepName(std::move(code));
}

StepName LangValueStepName(const std::string& section, const std::string& key, bool lowerCase)
{
    std::string code(1, ValueName);
    PutText8(code, section);
    PutText8(code, key);
    code += char(lowerCase ? 1 : 0);
    return StepName(std::move(code));
}

namespace {

// The document's state as one row of bytes: image, header, band limits.
constexpr std::size_t StateSize = ImageSize + FileHeaderSize + sizeof(BandLimits);
using StateBytes = std::array<uint8_t, StateSize>;

// The offsets kept in the steps refer to this layout, and Unflatten must mirror it. Copying the
// limits as raw bytes requires BandLimits to be trivially copyable.
void Flatten(const DocState& state, StateBytes& out)
{
    std::memcpy(out.data(), state.image.data(), ImageSize);
    std::memcpy(out.data() + ImageSize, state.header.data(), FileHeaderSize);
    std::memcpy(out.data() + ImageSize + FileHeaderSize, &state.limits, sizeof(BandLimits));
}

void Unflatten(const StateBytes& in, DocState& state)
{
    std::memcpy(state.image.data(), in.data(), ImageSize);
    std::memcpy(state.header.data(), in.data() + ImageSize, FileHeaderSize);
    std::memcpy(&state.limits, in.data() + ImageSize + FileHeaderSize, sizeof(BandLimits));
}

// Equal bytes shorter than a range's own offset and length are kept inside the
// range: one range costs less than two.
constexpr std::size_t RangeHead = 4;

// Only the low 16 bits are kept, so StateSize must not exceed 65535 for offsets and lengths to
// survive.
void PutU16(std::vector<uint8_t>& out, std::size_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

std::size_t GetU16(const uint8_t* p)
{
    return std::size_t(p[0]) | std::size_t(p[1]) << 8;
}

// The ranges in which before and after differ, encoded as a step keeps them.
std::vector<uint8_t> Ranges(const StateBytes& before, const StateBytes& after)
{
    std::vector<uint8_t> out;
    std::size_t i = 0;
    while (i < StateSize) {
        if (before[i] == after[i]) {
            ++i;
            continue;
        }
        const std::size_t begin = i;
        // end (one past the last differing byte) is final once RangeHead equal
        // bytes follow it, or the state ends.
        std::size_t end = i + 1;
        // The bound moves along with end. If bytes 10 and 14 differ, the scan from 11 reaches 14
        // and makes one range with offset 10 and length 5; if 10 and 15 differ, it stops before 15
        // and two ranges result.
        for (std::size_t j = end; j < StateSize && j < end + RangeHead; ++j)
            if (before[j] != after[j]) end = j + 1;
        PutU16(out, begin);
        PutU16(out, end - begin);
        out.insert(out.end(), before.begin() + long(begin), before.begin() + long(end));
        out.insert(out.end(), after.begin() + long(begin), after.begin() + long(end));
        // The byte at end is equal on both sides, or the state ends there, so the scan goes on
        // without missing a difference.
        i = end;
    }
    return out;
}

}  // namespace

std::string UndoHistory::Step::Name() const
{
    return StepName(bytes.substr(0, nameSize))();
}

void UndoHistory::Push(StepName name, const DocState& before, const DocState& after, uint64_t beforeId)
{
    // The redo steps were recorded against a state that this change has left, so applying them
    // later would mix bytes of different states.
    m_redo.clear();
    // The constructor keeps the limit at 1 or more, so the list is not empty when the oldest step
    // is removed.
    if (m_undo.size() >= m_limit) m_undo.pop_front();
    StateBytes b, a;
    Flatten(before, b);
    Flatten(after, a);
    std::vector<uint8_t> ranges = Ranges(b, a);
    // A range of n bytes takes 4 + 2n, as both sides are stored, so this point is reached when
    // roughly half of the state has changed. Equal states give no ranges, yet the step is still
    // added.
    const bool whole = ranges.size() >= StateSize;
    // Most of the bytes changed: one copy of the state before costs less.
    const std::vector<uint8_t>& changes = whole ? std::vector<uint8_t>(b.begin(), b.end()) : ranges;
    Step step{std::move(name.m_code), 0, whole, beforeId};
    // Must be taken before the changes are appended, as it marks where the name ends and they
    // begin.
    step.nameSize = uint32_t(step.bytes.size());
    step.bytes.reserve(step.nameSize + changes.size());
    step.bytes.append(reinterpret_cast<const char*>(changes.data()), changes.size());
    m_undo.push_back(std::move(step));
}

// The current state must be the one the step was last left at; ranges overwrite only their own
// bytes and do not check the others.
void UndoHistory::Travel(Step& step, DocState& current, uint64_t& currentId, bool forward)
{
    StateBytes bytes;
    Flatten(current, bytes);
    uint8_t* changes = step.Changes();
    const uint8_t* end = changes + step.ChangesSize();
    if (step.whole) {
        // The swap leaves the state just departed from in the step, which is what the opposite
        // move needs.
        std::swap_ranges(bytes.begin(), bytes.end(), changes);
    } else {
        for (const uint8_t* p = changes; p + RangeHead <= end;) {
            const std::size_t offset = GetU16(p);
            const std::size_t length = GetU16(p + 2);
            // Stops before a range that would write outside the state or read beyond the step's
            // data.
            if (offset + length > StateSize || p + RangeHead + 2 * length > end) break;
            // The bytes before the change come first and those after it second, so going forward
            // skips one length. The step itself stays unchanged.
            const uint8_t* side = p + RangeHead + (forward ? length : 0);
            std::memcpy(bytes.data() + offset, side, length);
            p += RangeHead + 2 * length;
        }
    }
    Unflatten(bytes, current);
    // With state 4 before the step and 5 after it, undo makes the current number 4 and leaves 5 in
    // the step; redo swaps them back.
    std::swap(step.id, currentId);
}

std::string UndoHistory::UndoName() const
{
    return m_undo.empty() ? std::string() : m_undo.back().Name();
}

std::string UndoHistory::RedoName() const
{
    return m_redo.empty() ? std::string() : m_redo.back().Name();
}

bool UndoHistory::Undo(DocState& current, uint64_t& currentId)
{
    if (m_undo.empty()) return false;
    Step step = std::move(m_undo.back());
    m_undo.pop_back();
    Travel(step, current, currentId, false);
    // The step undone last ends up at the back, where Redo takes it first: after undoing C and
    // then B, B is redone before C.
    m_redo.push_back(std::move(step));
    return true;
}

bool UndoHistory::Redo(DocState& current, uint64_t& currentId)
{
    if (m_redo.empty()) return false;
    Step step = std::move(m_redo.back());
    m_redo.pop_back();
    Travel(step, current, currentId, true);
    // No limit check is needed, since the step only returns to the list it was taken from. Unlike
    // Push, this keeps the remaining redo steps.
    m_undo.push_back(std::move(step));
    return true;
}

void UndoHistory::Clear()
{
    m_undo.clear();
    // Clearing alone may keep the memory reserved; this asks the container to give it back.
    m_undo.shrink_to_fit();
    m_redo.clear();
    m_redo.shrink_to_fit();
}

std::size_t UndoHistory::MemoryBytes() const
{
    // A deque does not tell its capacity, so the undo list counts by its steps and the redo list
    // by its reserved room.
    std::size_t bytes = (m_undo.size() + m_redo.capacity()) * sizeof(Step);
    // Bytes beyond what the string object holds itself.
    const auto heap = [](const Step& step) {
        // A capacity no larger than that of an empty string means the bytes lie inside the string
        // object, already counted in sizeof(Step). The extra 1 is the terminating zero.
        return step.bytes.capacity() > std::string().capacity() ? step.bytes.capacity() + 1 : 0;
    };
    for (const Step& step : m_undo)
        bytes += heap(step);
    for (const Step& step : m_redo)
        bytes += heap(step);
    return bytes;
}

}  // namespace varo
