#include "configuration/Configuration.h"

#include "configuration/ConfigApplier.h"
#include "config/Lang.h"
#include "config/Profile.h"
#include "config/Version.h"
#include "image/ChannelEdit.h"
#include "image/ChannelTexts.h"
#include "image/ChannelList.h"
#include "image/ChannelListRow.h"
#include "image/ChannelRows.h"
#include "image/Codecs.h"
#include "image/SettingFields.h"
#include "image/VaroDoc.h"
#include "image/VfoEdit.h"

#include "configuration/YamlCpp.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <strings.h>

namespace varo {

using namespace configfile;

namespace {

bool NoteOrder(const ConfigNote& x, const ConfigNote& y)
{
    return x.line != y.line ? x.line < y.line : x.column < y.column;
}

// Locked channels must come out of the file as they went in.
void CheckLocks(const uint8_t* before, const uint8_t* after, const ConfigNode& root, const ChannelLocks& locks,
                std::vector<ConfigNote>& notes)
{
    if (!locks.highChannels)
        return;
    const ConfigNode* channels = root.Find("channels");
    for (int n = FirstLockableChannel; n <= ChannelCount; ++n) {
        const bool same =
            std::memcmp(before + RecordSize * n, after + RecordSize * n, RecordSize) == 0 &&
            std::memcmp(ChannelNameBytes(before, n), ChannelNameBytes(after, n), ChannelNameSize) == 0;
        if (same)
            continue;
        const ConfigNode* at = channels;
        if (channels)
            for (const ConfigNode& c : channels->children)
                if (c.key == std::to_string(n))
                    at = &c;
        const int line = at ? at->keyLine : 1, column = at ? at->keyColumn : 1;
        notes.push_back({line, column, "channels." + std::to_string(n), ConfigReason::Locked, {}, {}});
    }
}

}  // namespace

bool IsConfigurationPath(const std::string& path)
{
    for (const char* ext : {".yaml", ".yml"}) {
        const std::size_t n = std::strlen(ext);
        if (path.size() > n && strcasecmp(path.c_str() + path.size() - n, ext) == 0)
            return true;
    }
    return false;
}

std::string SettingKey(int controlId)
{
    for (const KeyOfControl& k : SettingKeys)
        if (k.id == controlId)
            return k.key;
    return {};
}

ConfigVocabulary LoadConfigVocabulary()
{
    const std::string english = FindLanguageFile("english");
    ConfigVocabulary words;
    for (int i = 0; i < SettingListCount; ++i) {
        const SettingList& d = SettingLists[i];
        std::vector<std::string> entries;
        if (d.section) {
            entries = ProfileGetList(d.section, "", -1, 30, english);
        } else {
            if (d.offFirst)
                entries.push_back(NoFrequency);
            for (int v = d.first; v <= d.last; v += d.step)
                entries.push_back(std::to_string(v));
        }
        words.settingLists.push_back(std::move(entries));
    }
    words.steps = ProfileGetList("Step", "", -1, 30, english);
    words.fmWorkModes = ProfileGetList("RadiogramWorkMode", "", -1, 30, english);
    return words;
}

bool ConfigResult::HasErrors() const
{
    return ErrorCount() > 0;
}

int ConfigResult::ErrorCount() const
{
    return int(std::count_if(notes.begin(), notes.end(), [](const ConfigNote& n) { return n.IsError(); }));
}

ConfigResult ApplyConfigTree(uint8_t* image, const BandLimits& limits, const ConfigNode& root, ConfigMode mode,
                             const ChannelLocks& locks, const ConfigVocabulary& words)
{
    ConfigResult result;
    std::vector<uint8_t> work(image, image + ImageSize);
    Applier a{work.data(), limits, mode, locks, words, result.notes};
    a.Root(root);
    CheckLocks(image, work.data(), root, locks, result.notes);
    std::stable_sort(result.notes.begin(), result.notes.end(), NoteOrder);
    if (result.HasErrors())
        return result;
    result.changed = std::memcmp(image, work.data(), ImageSize) != 0;
    std::memcpy(image, work.data(), ImageSize);
    return result;
}

ConfigResult ApplyConfiguration(uint8_t* image, const BandLimits& limits, std::string_view text, ConfigMode mode,
                                const ChannelLocks& locks, const ConfigVocabulary& words)
{
    ConfigResult result;
    ConfigNode root;
    if (!ReadConfigTree(text, root, result.notes))
        return result;
    // The version line comes first: without it this is some other YAML file.
    const ConfigNode* first = root.IsMap() && !root.children.empty() ? &root.children.front() : nullptr;
    if (!first || first->key != ConfigurationVersionKey) {
        result.notes.push_back({root.line, root.column, "", ConfigReason::NoVersion, {}, {}});
        return result;
    }
    bool digits = first->IsScalar() && !first->text.empty() && first->text.size() <= 6;
    for (char c : first->text)
        digits = digits && c >= '0' && c <= '9';
    if (!digits || std::stoi(first->text) < 1) {
        result.notes.push_back({first->line, first->column, first->key, ConfigReason::NotAllowed, first->text,
                                std::to_string(ConfigurationVersion)});
        return result;
    }
    if (std::stoi(first->text) > ConfigurationVersion) {
        result.notes.push_back({first->line, first->column, first->key, ConfigReason::NewerVersion, first->text, {}});
        return result;
    }
    if (result.notes.empty())
        return ApplyConfigTree(image, limits, root, mode, locks, words);
    // The reader's problems (duplicate keys) refuse the file too: the rest is checked on
    // a copy so that every problem is named, and image stays as it is.
    std::vector<uint8_t> scratch(image, image + ImageSize);
    ConfigResult checked = ApplyConfigTree(scratch.data(), limits, root, mode, locks, words);
    checked.notes.insert(checked.notes.end(), result.notes.begin(), result.notes.end());
    std::stable_sort(checked.notes.begin(), checked.notes.end(), NoteOrder);
    checked.changed = false;
    return checked;
}

namespace {
class SilentPrompts : public UserPrompts {
public:
    bool Confirm(const std::string&, const std::string&, const std::string&) override { return true; }
    void Notify(const std::string&, const std::string&, PromptIcon, const std::string&) override {}
};
}  // namespace

ConfigResult ApplyConfigurationToNew(CVaroDoc& doc, std::string_view text, const ChannelLocks& locks,
                                     const ConfigVocabulary& words)
{
    SilentPrompts prompts;
    bool noPrompt = true;
    doc.OnNewDocument(prompts, noPrompt);
    return ApplyConfiguration(doc.Image(), doc.Limits(), text, ConfigMode::Replace, locks, words);
}

}  // namespace varo

namespace varo {

ConfigResult StoreConfiguration(CVaroDoc& doc, std::string_view text, ConfigMode mode, const ChannelLocks& locks,
                                const ConfigVocabulary& words)
{
    ConfigResult result;
    {
        UndoStep step(doc, LangStepName("IDS_STEP_IMPORT_CONFIG"));
        result = ApplyConfiguration(doc.Image(), doc.Limits(), text, mode, locks, words);
    }
    if (result.changed)
        doc.UpdateAllViews();
    return result;
}

ConfigResult OpenConfiguration(CVaroDoc& doc, std::string_view text, const ChannelLocks& locks,
                               const ConfigVocabulary& words)
{
    CVaroDoc built;
    ConfigResult result = ApplyConfigurationToNew(built, text, locks, words);
    if (result.HasErrors())
        return result;
    SilentPrompts prompts;
    bool noPrompt = true;
    doc.OnNewDocument(prompts, noPrompt);
    std::memcpy(doc.Image(), built.Image(), ImageSize);
    if (result.changed)
        doc.SetModifiedFlag(true);
    doc.UpdateAllViews();
    return result;
}

std::vector<std::string> ConfigReportLines(const std::string& file, const ConfigResult& result)
{
    std::vector<std::string> lines;
    for (const ConfigNote& n : result.notes)
        lines.push_back(ConfigNoteText(file, n));
    return lines;
}

std::string ConfigSummaryText(const ConfigResult& result)
{
    const int errors = result.ErrorCount();
    const int notes = int(result.notes.size()) - errors;
    std::string text;
    if (errors > 0) {
        text = GetLangText("IDS_CFG_SUMMARY_REFUSED");
        if (text == "Not Found")
            text = "Problems found: %1. Nothing was changed.";
        return FillLangArgs(text, {std::to_string(errors)});
    }
    text = GetLangText("IDS_CFG_SUMMARY_STORED");
    if (text == "Not Found")
        text = "The configuration was stored. Values stored with a change: %1.";
    return FillLangArgs(text, {std::to_string(notes)});
}

}  // namespace varo
