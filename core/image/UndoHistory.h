#pragma once
// Undo and redo of the document: a list of steps, each a named snapshot of the
// whole document (4 KB of image, so a snapshot is cheaper than any diff logic).
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "image/DataFile.h"
#include "image/MemoryImage.h"

namespace varo {

// Everything an undo step restores.
struct DocState {
    std::array<uint8_t, ImageSize> image;
    std::array<uint8_t, FileHeaderSize> header;
    BandLimits limits;

    bool SameBytes(const DocState& other) const
    {
        return image == other.image && header == other.header;
    }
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

// The name of a step, rendered when it is shown, so that a language switch
// relabels the steps already taken as well.
using StepName = std::function<std::string()>;

// A step name from the language file: the text of key with %1, %2, ... replaced
// by args, each arg itself rendered when the name is shown.
StepName LangStepName(std::string key, std::vector<StepName> args = {});
// A fixed text (a channel number, a label already looked up).
StepName FixedStepName(std::string text);
// A Resource text of the language file by number (a control's label), without
// its '&' marks and a trailing colon.
StepName ResourceStepName(int number);

class UndoHistory {
public:
    static constexpr std::size_t DefaultLimit = 1000;
    explicit UndoHistory(std::size_t limit = DefaultLimit) : m_limit(limit ? limit : 1) {}

    // A change has been made: before is the state it started from, beforeId its
    // number. The redo list is dropped; beyond the limit the oldest step goes.
    void Push(StepName name, const DocState& before, uint64_t beforeId);

    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    // Rendered names of the steps Undo and Redo would take; "" when none.
    std::string UndoName() const;
    std::string RedoName() const;

    // Swap the current state (and its number) with the one before the last step
    // (Undo) or after the last step undone (Redo). False when there is none.
    bool Undo(DocState& current, uint64_t& currentId);
    bool Redo(DocState& current, uint64_t& currentId);

    // Forget the redo steps (a change was made that they were not built on).
    void DropRedo() { m_redo.clear(); }
    void Clear();

    std::size_t UndoCount() const { return m_undo.size(); }
    std::size_t RedoCount() const { return m_redo.size(); }
    std::size_t Limit() const { return m_limit; }
    // Bytes held by the steps (snapshots and bookkeeping, not the names' captures).
    std::size_t MemoryBytes() const;

private:
    struct Step {
        StepName name;
        DocState state;  // before the step on the undo list, after it on the redo list
        uint64_t id;
    };
    std::deque<Step> m_undo;
    std::vector<Step> m_redo;
    std::size_t m_limit;
};

}  // namespace varo
