#pragma once
// Undo and redo of the document: a list of named steps, each the byte ranges it
// changed with their bytes before and after, or, for a step that changed most of
// the document (a read, an import), one copy of the whole state.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "document/DataFile.h"
#include "image/MemoryImage.h"

namespace varo {

// Everything an undo step restores.
struct DocState {
    std::array<uint8_t, ImageSize> image;
    std::array<uint8_t, FileHeaderSize> header;
    BandLimits limits;

    bool SameBytes(const DocState& other) const { return image == other.image && header == other.header; }
};

// Parts of the document the pages show, so that a restore reloads only the
// pages whose bytes it changed.
enum ImageArea : unsigned {
    AreaChannels = 1u << 0,  // channel records 1-128, channel names, empty-channel map
    AreaVfo = 1u << 1,       // the VFO records (0 and 130)
    AreaSettings = 1u << 2,  // settings block, PTT ID code, power-on name
    AreaFm = 1u << 3,        // FM channels and FM frequency
    AreaOther = 1u << 4,     // anything else: band, calibration, header, band limits
    AreaAll = 0x1Fu,
};
// The area of one image offset.
unsigned AreaOf(int offset);
// The areas in which a and b differ.
unsigned ChangedAreas(const DocState& a, const DocState& b);
// The channels (1-128) whose record or name differ between a and b, in order; all
// of them when the empty-channel map differs.
std::vector<int> ChangedChannels(const DocState& a, const DocState& b);

// The name of a step, rendered when it is shown, so that a language switch
// relabels the steps already taken as well. Kept as a short description of how
// to render it (usually within one small allocation), as a thousand are held.
class StepName {
public:
    StepName() = default;
    StepName(std::nullptr_t) {}
    explicit operator bool() const { return !m_code.empty(); }
    // The name in the current language.
    std::string operator()() const;

private:
    friend StepName LangStepName(std::string, std::vector<StepName>);
    friend StepName FixedStepName(std::string);
    friend StepName ResourceStepName(int);
    friend StepName LangValueStepName(const std::string&, const std::string&, bool);
    friend class UndoHistory;
    explicit StepName(std::string code) : m_code(std::move(code)) {}
    std::string m_code;
};

// A step name from the language file: the text of key with %1, %2, ... replaced
// by args, each arg itself rendered when the name is shown.
StepName LangStepName(std::string key, std::vector<StepName> args = {});
// A fixed text (a channel number, a label already looked up).
StepName FixedStepName(std::string text);
// A Resource text of the language file by number (a control's label), without
// its '&' marks and a trailing colon.
StepName ResourceStepName(int number);
// A value of any section of the language file (a column heading), in lower case
// (ASCII) when lowerCase is set.
StepName LangValueStepName(const std::string& section, const std::string& key, bool lowerCase);

class UndoHistory {
public:
    static constexpr std::size_t DefaultLimit = 1000;
    explicit UndoHistory(std::size_t limit = DefaultLimit) : m_limit(limit ? limit : 1) {}

    // A change has been made from before to after; beforeId is the number of the
    // state before. The redo list is dropped; beyond the limit the oldest step goes.
    void Push(StepName name, const DocState& before, const DocState& after, uint64_t beforeId);

    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    // Rendered names of the steps Undo and Redo would take; "" when none.
    std::string UndoName() const;
    std::string RedoName() const;

    // Turn current, the state after the last step (Undo) or before the last step
    // undone (Redo), into the state on the other side of that step, and swap the
    // state numbers. False when there is none.
    bool Undo(DocState& current, uint64_t& currentId);
    bool Redo(DocState& current, uint64_t& currentId);

    // Forget the redo steps (a change was made that they were not built on).
    void DropRedo() { m_redo.clear(); }
    void Clear();

    std::size_t UndoCount() const { return m_undo.size(); }
    std::size_t RedoCount() const { return m_redo.size(); }
    std::size_t Limit() const { return m_limit; }
    // Bytes held by the steps (changes and bookkeeping, not the names' captures).
    std::size_t MemoryBytes() const;

private:
    struct Step {
        // The name's code, then the changes: the ranges of the state's bytes
        // (image, header, band limits in a row), for each its offset and length
        // (two bytes each, little-endian), then its bytes before and its bytes after
        // the step; for a whole step, the whole state on the other side (before it
        // on the undo list, after it on the redo list). One allocation per step.
        std::string bytes;
        uint32_t nameSize;
        bool whole;
        uint64_t id;  // number of the state on the other side

        uint8_t* Changes() { return reinterpret_cast<uint8_t*>(bytes.data()) + nameSize; }
        std::size_t ChangesSize() const { return bytes.size() - nameSize; }
        std::string Name() const;
    };
    static void Travel(Step& step, DocState& current, uint64_t& currentId, bool forward);
    std::deque<Step> m_undo;
    std::vector<Step> m_redo;
    std::size_t m_limit;
};

}  // namespace varo
