/*
 * Turns configuration text into changes of a radio image, all or nothing. ApplyConfiguration
 * parses the text and checks its version, then ApplyConfigTree lets an Applier write into a
 * working copy, compares the locked channels and copies the result back only when no error was
 * noted. The Applier's checks here serve the section readers: they add to one shared list of notes
 * and report failure by their return value, so the walk goes on and one run can name several
 * problems.
 */
#include "configuration/ConfigApplier.h"

#include "image/Codecs.h"

#include <algorithm>
#include <cstring>

namespace varo::configfile {

void Applier::Error(const ConfigNode& at, const std::string& path, ConfigReason r, const std::string& detail,
                    const std::string& allowed)
{
    notes.push_back({at.line, at.column, path, r, detail, allowed});
}

void Applier::KeyError(const ConfigNode& at, const std::string& path, ConfigReason r,
                       const std::string& detail)
{
    // Points at the key, where Error points at the value; meant for problems with the key itself.
    notes.push_back({at.keyLine, at.keyColumn, path, r, detail, {}});
}

bool Applier::Keys(const ConfigNode& node, const std::string& path, const char* const* known,
                   std::size_t count)
{
    if (!node.IsMap()) {
        Error(node, path, ConfigReason::WantsMap);
        return false;
    }
    for (const ConfigNode& c : node.children) {
        bool found = false;
        for (std::size_t i = 0; i < count && !found; ++i)
            found = c.key == known[i];
        // An unknown key is noted but does not make the result false, so the caller still applies
        // the known ones.
        if (!found) KeyError(c, Join(path, c.key), ConfigReason::UnknownKey, c.key);
    }
    return true;
}

std::string Applier::Join(const std::string& path, const std::string& key)
{
    // "channels.5" and "rx" give "channels.5.rx"; at the top level the key stands alone, without a
    // leading dot.
    return path.empty() ? key : path + "." + key;
}

bool Applier::Scalar(const ConfigNode& n, const std::string& path)
{
    if (n.IsScalar()) return true;
    if (n.kind == ConfigNode::Kind::Null) return true;  // an empty value reads as ""
    Error(n, path, ConfigReason::WantsValue);
    return false;
}

int Applier::Choice(const ConfigNode& n, const std::string& path, const std::vector<std::string>& values,
                    int current)
{
    if (!Scalar(n, path)) return -1;
    // The current position is tried first because two values may share a text. With A, B, A and
    // current 2, the text "A" gives 2; the loop below would give 0 and change the stored value.
    if (current >= 0 && current < int(values.size()) && Same(n.text, values[std::size_t(current)]))
        return current;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (Same(n.text, values[i])) return int(i);
    Error(n, path, ConfigReason::NotAllowed, n.text, JoinValues(values));
    return -1;
}

ToneIndex Applier::Tone(const ConfigNode& n, const std::string& path)
{
    if (!Scalar(n, path)) return -1;
    const ToneIndex t = ToneFromLabel(ToneText(n.text), NoTone);
    // The allowed values are given as the no-tone text and two ranges, each by its first and last
    // label, rather than as a full list.
    if (t < 0)
        Error(n, path, ConfigReason::NotAllowed, n.text,
              std::string(NoTone) + ", " + ToneLabel(1, "") + " ... " + ToneLabel(CtcssToneCount, "") + ", " +
                  ToneLabel(51, "") + " ... " + ToneLabel(ToneCount - 1, ""));
    return t;
}

void Applier::FrequencyError(const ConfigNode& n, const std::string& path, ListReason r,
                             const std::string& text)
{
    switch (r) {
    case ListReason::FreqInGap: Error(n, path, ConfigReason::InBandHole, text); break;
    case ListReason::FreqOutOfBand:
    case ListReason::TxOutOfBand: Error(n, path, ConfigReason::OutOfBand, text, BandComment(lim)); break;
    default: Error(n, path, ConfigReason::NotFrequency, text); break;
    }
}

bool Applier::ReadMHz(const ConfigNode& n, const std::string& path, int64_t& count, bool& exact)
{
    if (const std::optional<Frequency> f = Frequency::Cell(n.text, &exact)) {
        count = f->Count();
        return true;
    }
    // count keeps its old value here, so a caller must not use it after false.
    Error(n, path, ConfigReason::NotFrequency, n.text);
    return false;
}

void Applier::Snapped(const ConfigNode& n, const std::string& path, const std::string& stored)
{
    // The detail is the frequency that was stored, not the text from the file.
    notes.push_back({n.line, n.column, path, ConfigReason::Snapped, stored, {}});
}

void Applier::NameNotes(const ConfigNode& n, const std::string& path, const std::vector<ListReason>& losses,
                        const std::string& stored)
{
    // One note for each loss, all carrying the same stored name, so a name that lost characters in
    // two ways gets two notes.
    for (ListReason r : losses)
        notes.push_back({n.line,
                         n.column,
                         path,
                         r == ListReason::NameCut ? ConfigReason::NameCut : ConfigReason::NameEnded,
                         stored,
                         {}});
}

ConfigNode Applier::Decimals(const ConfigNode& n)
{
    // A copy keeps each node's line and column, so notes made from it still point into the file.
    // Only the node itself and its direct children are converted.
    ConfigNode d = n;
    if (d.IsScalar()) d.text = DecimalText(d.text);
    for (ConfigNode& c : d.children)
        if (c.IsScalar() && (c.key == "rx" || c.key == "tx" || c.key == "offset"))
            c.text = DecimalText(c.text);
    return d;
}

void Applier::Root(const ConfigNode& root)
{
    if (!root.IsMap()) {
        Error(root, "", ConfigReason::WantsMap);
        return;
    }
    // Sections are applied in the order the file gives them, and an unknown one does not stop
    // those after it.
    for (const ConfigNode& c : root.children) {
        if (c.key == ConfigurationVersionKey) continue;  // checked by the reader of the text
        if (c.key == "channels")
            Channels(c);
        else if (c.key == "vfo")
            Vfos(c);
        else if (c.key == "fm")
            Fm(c);
        else if (c.key == "settings")
            SettingsBlock(c);
        else if (c.key == "ptt_id_code")
            PttIdCode(c);
        else if (c.key == "power_on_name")
            PowerOnName(c);
        else
            KeyError(c, c.key, ConfigReason::UnknownKey, c.key);
    }
}

}  // namespace varo::configfile

namespace varo {

using namespace configfile;

namespace {

bool NoteOrder(const ConfigNote& x, const ConfigNote& y)
{
    // Used with a stable sort, so notes at the same position stay in the order they were added.
    return x.line != y.line ? x.line < y.line : x.column < y.column;
}

// Locked channels must come out of the file as they went in.
void CheckLocks(const uint8_t* before, const uint8_t* after, const ConfigNode& root,
                const ChannelLocks& locks, std::vector<ConfigNote>& notes)
{
    if (!locks.highChannels) return;
    const ConfigNode* channels = root.Find("channels");
    for (int n = FirstLockableChannel; n <= ChannelCount; ++n) {
        // The outcome is compared instead of guarding each write, so a file may name a locked
        // channel as long as its record and name come out byte for byte the same.
        const bool same =
            std::memcmp(before + RecordSize * n, after + RecordSize * n, RecordSize) == 0 &&
            std::memcmp(ChannelNameBytes(before, n), ChannelNameBytes(after, n), ChannelNameSize) == 0;
        if (same) continue;
        const ConfigNode* at = channels;
        if (channels)
            for (const ConfigNode& c : channels->children)
                if (c.key == std::to_string(n)) at = &c;
        const int line = at ? at->keyLine : 1, column = at ? at->keyColumn : 1;
        notes.push_back({line, column, "channels." + std::to_string(n), ConfigReason::Locked, {}, {}});
    }
}

}  // namespace

ConfigResult ApplyConfigTree(uint8_t* image, const BandLimits& limits, const ConfigNode& root,
                             ConfigMode mode, const ChannelLocks& locks, const ConfigVocabulary& words)
{
    ConfigResult result;
    // image must hold ImageSize bytes. Working on a copy leaves it untouched on errors and keeps
    // the old state for the lock check and the comparison below.
    std::vector<uint8_t> work(image, image + ImageSize);
    // Filled in the order the members are declared. The last one refers to result.notes, so the
    // Applier's notes land directly in the result.
    Applier a{work.data(), limits, mode, locks, words, result.notes};
    a.Root(root);
    CheckLocks(image, work.data(), root, locks, result.notes);
    std::stable_sort(result.notes.begin(), result.notes.end(), NoteOrder);
    if (result.HasErrors()) return result;
    // Has to come before the copy back, after which both sides would be equal.
    result.changed = std::memcmp(image, work.data(), ImageSize) != 0;
    std::memcpy(image, work.data(), ImageSize);
    return result;
}

ConfigResult ApplyConfiguration(uint8_t* image, const BandLimits& limits, std::string_view text,
                                ConfigMode mode, const ChannelLocks& locks, const ConfigVocabulary& words)
{
    ConfigResult result;
    ConfigNode root;
    if (!ReadConfigTree(text, root, result.notes)) return result;
    // Without the version line this is some other YAML file. Exports write it first;
    // YAML tools that sort the keys move it, which changes nothing.
    const ConfigNode* first = root.IsMap() ? root.Find(ConfigurationVersionKey) : nullptr;
    if (!first) {
        result.notes.push_back({root.line, root.column, "", ConfigReason::NoVersion, {}, {}});
        return result;
    }
    // Six digits at most keep std::stoi in range. An empty value, "1.0", "-1" and "0" are all
    // refused as not allowed.
    bool digits = first->IsScalar() && !first->text.empty() && first->text.size() <= 6;
    for (char c : first->text)
        digits = digits && c >= '0' && c <= '9';
    if (!digits || std::stoi(first->text) < 1) {
        result.notes.push_back({first->line, first->column, first->key, ConfigReason::NotAllowed, first->text,
                                std::to_string(ConfigurationVersion)});
        return result;
    }
    // A newer version ends the reading here, so its keys are not reported as unknown. Versions
    // from 1 up to the current one go on.
    if (std::stoi(first->text) > ConfigurationVersion) {
        result.notes.push_back(
            {first->line, first->column, first->key, ConfigReason::NewerVersion, first->text, {}});
        return result;
    }
    if (result.notes.empty()) return ApplyConfigTree(image, limits, root, mode, locks, words);
    // The reader's problems (duplicate keys) refuse the file too: the rest is checked on
    // a copy so that every problem is named, and image stays as it is.
    std::vector<uint8_t> scratch(image, image + ImageSize);
    ConfigResult checked = ApplyConfigTree(scratch.data(), limits, root, mode, locks, words);
    // Both lists are merged and sorted again, so the reader's notes appear among the others by
    // position.
    checked.notes.insert(checked.notes.end(), result.notes.begin(), result.notes.end());
    std::stable_sort(checked.notes.begin(), checked.notes.end(), NoteOrder);
    // The run may have changed the scratch copy, but that is dropped and the caller's image is as
    // before.
    checked.changed = false;
    return checked;
}

}  // namespace varo
