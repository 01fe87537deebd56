#pragma once
// The document: the memory image, the data-file header and the band limits.
// Qt-free; questions and errors go through UserPrompts.
#include <cstdint>
#include <functional>
#include <string>

#include "image/DataFile.h"
#include "image/MemoryImage.h"
#include "config/UserPrompts.h"

namespace varo {

class CVaroDoc {
public:
    CVaroDoc();

    uint8_t* Image() { return m_image; }
    const uint8_t* Image() const { return m_image; }
    uint8_t* Header() { return m_header; }  // 48 bytes
    const uint8_t* Header() const { return m_header; }
    BandLimits& Limits() { return m_bandLimits; }
    const BandLimits& Limits() const { return m_bandLimits; }

    // Views over the document's image.
    ChannelRecord Record(int r) { return ChannelRecord(m_image, r); }
    Settings SettingsBlock() { return Settings(m_image); }

    bool IsModified() const { return m_modified; }
    // Calls m_onModifiedChanged when the flag changes.
    void SetModifiedFlag(bool modified = true);

    const std::string& PathName() const { return m_pathName; }  // "" = untitled
    void SetPathName(const std::string& path);  // stored as an absolute path; "" = untitled

    // Set by the GUI. UpdateAllViews calls m_onUpdateAllViews when set.
    std::function<void()> m_onUpdateAllViews;
    std::function<void()> m_onModifiedChanged;
    void UpdateAllViews();

    // New document. With noClearPrompt set, clears the flag and asks nothing;
    // otherwise asks IDS_WARN_CLEAR (caption IDS_PROMPT). Cancel changes nothing
    // and returns false. On success: cleared, model entry 0 and defaults applied,
    // untitled, not modified, views updated.
    bool OnNewDocument(UserPrompts& prompts, bool& noClearPrompt);

    // Header bytes 0-29 := signature and version, image := all 0xFF.
    void DeleteContents();

    // Opens a data file (no preceding OnNewDocument needed). The file is read
    // first: an unreadable file is reported (IDS_ERROR, "<path>: <reason>") and
    // nothing changes. A wrong signature shows IDS_WARN_LOAD and leaves the
    // document as a new untitled one (cleared, defaults). Both return false.
    // Success: header and image loaded, path set, not modified, band limits
    // derived, views updated.
    bool OpenFile(const std::string& path, UserPrompts& prompts);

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
    uint8_t m_header[FileHeaderSize];
    uint8_t m_image[ImageSize];
    BandLimits m_bandLimits;
    bool m_modified = false;
    std::string m_pathName;
};

}  // namespace varo
