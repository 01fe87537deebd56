#pragma once
// The document: the memory image, the data-file header and the band limits.
// Qt-free; questions and errors go through UserPrompts.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "channels/ChannelRows.h"
#include "config/UserPrompts.h"
#include "document/DataFile.h"
#include "document/UndoHistory.h"
#include "image/MemoryImage.h"

namespace varo {

class CVaroDoc {
public:
    CVaroDoc();

    uint8_t* Image() { return m_image; }
    const uint8_t* Image() const { return m_image; }
    uint8_t* Header() { return m_header; }  // 48 bytes
    const uint8_t* Header() const { return m_header; }
    // The band of the document's model: set by DeriveBandLimits (from the image and the
    // model table), restored by undo, and through SetLimits alone otherwise.
    const BandLimits& Limits() const { return m_bandLimits; }
    void SetLimits(const BandLimits& limits) { m_bandLimits = limits; }

    // Views over the document's image.
    ChannelRecord Record(int r) { return ChannelRecord(m_image, r); }
    Settings SettingsBlock() { return Settings(m_image); }

    bool IsModified() const { return m_modified; }
    // Calls m_onModifiedChanged when the flag changes. False makes the current
    // state the saved one (undo and redo compare with it). True outside a step
    // is a change the history did not see: the current state is a new one, and
    // the redo steps, built on the state before it, are dropped.
    void SetModifiedFlag(bool modified = true);

    // Undo history. Every change is wrapped in BeginStep / EndStep: BeginStep
    // takes a snapshot, EndStep records a step named name when the image or
    // header differ from it (a commit that changed nothing records nothing).
    // Pairs nest; only the outermost records, under the outermost's name, so a
    // compound change (a paste, a visit to the service dialog) is one step.
    // EndStep marks the document modified unless keepFlag is set (a read from
    // the radio leaves the flag as it was). A step that changed no byte leaves
    // the flag as it was at BeginStep, also when SetModifiedFlag was called
    // inside it (a commit that stores the value already there is no edit).
    void BeginStep(StepName name);
    void EndStep(bool keepFlag = false);
    bool InStep() const { return m_stepDepth > 0; }
    // Undo and Redo restore the state, set the modified flag to whether it
    // differs from the state last saved, and update all views. False when there
    // is nothing to take or a step is open.
    bool Undo();
    bool Redo();
    bool CanUndo() const { return m_history.CanUndo(); }
    bool CanRedo() const { return m_history.CanRedo(); }
    // Rendered names of the next steps, "" when none.
    std::string UndoName() const { return m_history.UndoName(); }
    std::string RedoName() const { return m_history.RedoName(); }
    const UndoHistory& History() const { return m_history; }
    // Empties the history; the current state becomes the saved one. New and
    // Open do this.
    void ClearHistory();

    const std::string& PathName() const { return m_pathName; }  // "" = untitled
    void SetPathName(const std::string& path);                  // stored as an absolute path; "" = untitled
    // The document's name for the title and the save question: the file name, or
    // the language file's text for an untitled document.
    std::string DisplayName() const;

    // Set by the GUI. UpdateAllViews calls m_onUpdateAllViews when set.
    std::function<void()> m_onUpdateAllViews;
    std::function<void()> m_onModifiedChanged;
    // Called when the path name changes (open, save under another name, new).
    std::function<void()> m_onPathChanged;
    // Called after each change of the history (a step, Undo, Redo, cleared).
    std::function<void()> m_onHistoryChanged;
    // areas: what changed (ImageArea bits), readable by the views through
    // UpdateAreas while they update; everything unless a restore says less.
    void UpdateAllViews(unsigned areas = AreaAll);
    unsigned UpdateAreas() const { return m_updateAreas; }
    // While the views update after an undo or redo: the channels it changed, so
    // that a table shows only those anew. Null in any other update (anything may
    // have changed).
    const std::vector<int>* UpdateChannels() const { return m_updateChannels; }
    // While the views update after an undo or redo: true, and the first channel
    // it changed (channel 0 when none), so that the views can show the change.
    bool UpdateIsRestore() const { return m_updateRestore; }
    const ChannelChange& RestoredChannel() const { return m_restoredChannel; }

    // New document. With noClearPrompt set, clears the flag and asks nothing;
    // otherwise asks IDS_WARN_CLEAR (caption IDS_PROMPT). Cancel changes nothing
    // and returns false. On success: cleared, model entry 0 and defaults applied,
    // untitled, not modified, views updated.
    bool OnNewDocument(UserPrompts& prompts, bool& noClearPrompt);

    // Header bytes 0-29 := signature and version, image := all 0xFF.
    void DeleteContents();

    // Opens a data file (no preceding OnNewDocument needed). The file is read
    // first: an unreadable file, or one that is no data file (CheckDataFile: too
    // short, wrong signature), is reported (IDS_ERROR, "<path>: <reason>") and
    // nothing changes (image, name, modified flag, undo history); false. Success:
    // header and image loaded, path set (none for a file of the backup folder: it
    // opens as an untitled copy), not modified, band limits derived, views updated.
    bool OpenFile(const std::string& path, UserPrompts& prompts);
    // OpenFile on the size bytes at data, read from path by the caller: the same
    // checks, messages and outcome, path naming the document.
    bool OpenFileBytes(const std::string& path, const uint8_t* data, std::size_t size, UserPrompts& prompts);

    // Stores header and image (no FixUpImage: the Save command calls it first).
    // Temporary file beside the target, fsync, rename. Failure: reported with
    // path and reason, target untouched, document unchanged, false. Success:
    // path set, not modified, band limits derived.
    bool SaveFile(const std::string& path, UserPrompts& prompts);

    // The Save command's question: only when the document has a path,
    // IDS_WARN_SAVE followed by the full path, caption IDS_PROMPT. True = go on.
    bool ConfirmSave(UserPrompts& prompts);

    // Model table: section "ModelInfo" of g_settingsPath, keys data0..data15.
    int MatchModelEntry();
    void ApplyModelEntry(int n);
    void DeriveBandLimits();
    void ApplyDefaults();
    // Before every save and transfer: ModelTag, ChannelEmptyMap, FirstChannelA/B, FirstFmChannel.
    void FixUpImage();

private:
    DocState CurrentState() const;
    void RestoreState(const DocState& state);
    bool Travel(bool forward);  // Redo (true) or Undo
    void SetFlagAndNotify(bool modified);
    void HistoryChanged();

    uint8_t m_header[FileHeaderSize];
    uint8_t m_image[ImageSize];
    BandLimits m_bandLimits;
    bool m_modified = false;
    std::string m_pathName;

    unsigned m_updateAreas = AreaAll;
    const std::vector<int>* m_updateChannels = nullptr;
    bool m_updateRestore = false;
    ChannelChange m_restoredChannel;
    UndoHistory m_history;
    int m_stepDepth = 0;
    StepName m_stepName;
    DocState m_stepBefore{};
    bool m_flagBefore = false;  // the modified flag when the outermost step began
    // The state after the last step on the undo list (before the last one on the
    // redo list): where Undo and Redo start, as the steps keep only their changes.
    DocState m_settled{};
    // Every distinct state of the document gets a number: the flag is whether
    // the current number is the one last saved.
    static constexpr uint64_t NoState = UINT64_MAX;  // the state saved is in no step
    uint64_t m_stateId = 0;
    uint64_t m_savedId = 0;
    uint64_t m_nextId = 0;
    bool m_savedInStep = false;
    DocState m_savedState{};
};

// BeginStep / EndStep for a scope.
class UndoStep {
public:
    UndoStep(CVaroDoc& doc, StepName name, bool keepFlag = false) : m_doc(doc), m_keepFlag(keepFlag)
    {
        m_doc.BeginStep(std::move(name));
    }
    ~UndoStep() { m_doc.EndStep(m_keepFlag); }
    UndoStep(const UndoStep&) = delete;
    UndoStep& operator=(const UndoStep&) = delete;

private:
    CVaroDoc& m_doc;
    bool m_keepFlag;
};

}  // namespace varo
