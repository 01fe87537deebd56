/*
 * Connects configuration texts to documents and reports what came of them. Importing applies the
 * text to the open document within an undo step, while opening first builds a separate document
 * and copies its image over only when there were no errors. Both end in ApplyConfiguration, whose
 * notes then feed the report lines and the summary. The vocabulary it needs is loaded here from
 * the English language file, and a comparison of two images counts what an import changed.
 */
#include "configuration/Configuration.h"

#include "channels/ChannelEdit.h"
#include "config/Lang.h"
#include "config/Profile.h"
#include "configuration/ConfigWords.h"
#include "document/ImageCompare.h"
#include "document/UndoHistory.h"
#include "document/VaroDoc.h"
#include "image/SettingFields.h"

#include <cstring>
#include <strings.h>

namespace varo {

using namespace configfile;

bool IsConfigurationPath(const std::string& path)
{
    for (const char* ext : {".yaml", ".yml"}) {
        const std::size_t n = std::strlen(ext);
        // The path must be longer than the extension, which keeps the pointer within the text and
        // refuses a path that is nothing but .yaml.
        if (path.size() > n && strcasecmp(path.c_str() + path.size() - n, ext) == 0) return true;
    }
    return false;
}

std::string SettingKey(int controlId)
{
    for (const KeyOfControl& k : SettingKeys)
        if (k.id == controlId) return k.key;
    return {};
}

// Adds exactly one list per SettingLists entry, in table order, because the writer finds a list by
// that index.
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
            // The off entry takes position 0 and moves the numbers up by one: first 1, last 3 and
            // step 1 give off, 1, 2, 3. The step must be above zero for the loop to end.
            if (d.offFirst) entries.push_back(NoFrequency);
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

namespace {
// Answers yes to every question and drops every message, so a document can be reset without a user
// present.
class SilentPrompts : public UserPrompts {
public:
    bool Confirm(const std::string&, const std::string&, const std::string&) override { return true; }
    void Notify(const std::string&, const std::string&, PromptIcon, const std::string&) override {}
};
}  // namespace

// The document is reset before the text is read, so after an error it holds a new document and not
// its former content. Pass one that may be lost, as OpenConfiguration does.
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

ConfigResult StoreConfiguration(CVaroDoc& doc, std::string_view text, ConfigMode mode,
                                const ChannelLocks& locks, const ConfigVocabulary& words)
{
    ConfigResult result;
    {
        // The inner block ends the undo step before the views are updated; result is declared
        // outside it to outlive the step.
        UndoStep step(doc, LangStepName("IDS_STEP_IMPORT_CONFIG"));
        result = ApplyConfiguration(doc.Image(), doc.Limits(), text, mode, locks, words);
    }
    if (result.changed) doc.UpdateAllViews();
    return result;
}

ConfigResult OpenConfiguration(CVaroDoc& doc, std::string_view text, const ChannelLocks& locks,
                               const ConfigVocabulary& words)
{
    // All checking happens on this separate document. The return on errors below comes before the
    // first call that touches doc.
    CVaroDoc built;
    ConfigResult result = ApplyConfigurationToNew(built, text, locks, words);
    if (result.HasErrors()) return result;
    SilentPrompts prompts;
    bool noPrompt = true;
    // The reset must come before the copy, since it would otherwise replace the configured image
    // with defaults.
    doc.OnNewDocument(prompts, noPrompt);
    std::memcpy(doc.Image(), built.Image(), ImageSize);
    // Here changed means different from a new document's defaults, not from what doc held before.
    if (result.changed) doc.SetModifiedFlag(true);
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

// A single error selects the refused text, and only the errors are counted in it. With no error,
// every remaining note is a value stored with a change, so two notes give the number 2.
std::string ConfigSummaryText(const ConfigResult& result)
{
    const int errors = result.ErrorCount();
    const int notes = int(result.notes.size()) - errors;
    if (errors > 0)
        return FillLangArgs(
            GetLangTextOr("IDS_CFG_SUMMARY_REFUSED", "Problems found: %1. Nothing was changed."),
            {std::to_string(errors)});
    return FillLangArgs(GetLangTextOr("IDS_CFG_SUMMARY_STORED",
                                      "The configuration was stored. Values stored with a change: %1."),
                        {std::to_string(notes)});
}

ConfigChanges CountConfigChanges(const uint8_t* before, const uint8_t* after, ConfigMode mode,
                                 const ChannelLocks& locks)
{
    ConfigChanges c;
    for (int n = 1; n <= ChannelCount; ++n) {
        const bool was = ChannelInUse(before, n), is = ChannelInUse(after, n);
        const int record = n * RecordSize;
        const uint8_t* nameBefore = ChannelNameBytes(before, n);
        const uint8_t* nameAfter = ChannelNameBytes(after, n);
        // A channel's name lies apart from its record, so both are compared; a new name alone
        // makes the channel count as stored.
        const bool differs = std::memcmp(before + record, after + record, RecordSize) != 0 ||
                             std::memcmp(nameBefore, nameAfter, ChannelNameSize) != 0;
        // A channel that comes into use counts as stored, and one that goes out of use only as
        // emptied. One unused in both images counts as neither, even if its bytes differ.
        if (was && !is)
            ++c.channelsEmptied;
        else if (is && differs)
            ++c.channelsStored;
        // Tested apart from the two counts above. It counts a locked channel that stayed in use
        // with equal bytes, including one for which the file gave the same values.
        if (mode == ConfigMode::Replace && locks.ChannelLocked(n) && was && is && !differs) ++c.keptLocked;
    }
    // Channel differences are skipped here because the loop above has already counted them by
    // channel.
    for (const FieldDifference& d : CompareImages(before, after))
        if (AreaOf(d.address) != AreaChannels) ++c.settingsChanged;
    return c;
}

std::string ConfigChangesText(const ConfigChanges& changes)
{
    // The order of the values is fixed by the numbered places in the language text: stored,
    // emptied, kept locked, settings.
    return FillLangArgs(GetLangText("IDS_CFG_CHANGES"),
                        {std::to_string(changes.channelsStored), std::to_string(changes.channelsEmptied),
                         std::to_string(changes.keptLocked), std::to_string(changes.settingsChanged)});
}

}  // namespace varo
