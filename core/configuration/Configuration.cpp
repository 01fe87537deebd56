#include "configuration/Configuration.h"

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

namespace {

// ---------------------------------------------------------------- names

struct KeyOfControl {
    int id;
    const char* key;
};
// The function page's lists and check boxes by control id.
const KeyOfControl SettingKeys[] = {
    {1028, "scan_type"},
    {1049, "tx_time_limit"},
    {1035, "frequency_mode"},
    {1043, "work_mode_a"},
    {1045, "work_mode_b"},
    {1054, "channel_display_f1"},
    {1056, "channel_display_f2"},
    {1037, "ptt_id"},
    {1026, "squelch_level"},
    {1059, "vox_level"},
    {1208, "vox_delay"},
    {1051, "dual_watch_tx"},
    {1047, "voice_language"},
    {1204, "backlight_mode"},
    {1206, "key_lock_mode"},
    {1210, "auto_power_off"},
    {1212, "tot_pre_alert"},
    {1214, "repeater_setting"},
    {1216, "backlight_level"},
    {1218, "silent_operation"},
    {1220, "screen_saver"},
    {1222, "side_key_1_short"},
    {1224, "side_key_1_long"},
    {1226, "side_key_2_short"},
    {1228, "side_key_2_long"},
    {1230, "top_key_short"},
    {1232, "top_key_long"},
    {1039, "voice_announcement"},
    {1029, "dual_watch"},
    {1030, "roger_beep"},
    {1032, "backlight"},
    {1033, "battery_save"},
    {1052, "ani_transmit"},
    {1200, "repeater"},
    {1057, "side_tone"},
    {1031, "key_beep"},
    {1201, "public_network_mode"},
    {1202, "repeater_mute"},
    {1038, "fm_radio"},
};

const std::vector<std::string> OffOn = {"off", "on"};
const std::vector<std::string> LowHigh = {"low", "high"};
const std::vector<std::string> WideNarrow = {"wide", "narrow"};
const std::vector<std::string> Directions = {"none", "minus", "plus"};
const char NoTone[] = "off";
const char NoFrequency[] = "off";

struct ChannelOption {
    const char* key;
    ChannelField field;
    const std::vector<std::string>* values;
};
const ChannelOption ChannelOptions[] = {
    {"power", ChannelField::Power, &LowHigh},
    {"bcl", ChannelField::Bcl, &OffOn},
    {"bandwidth", ChannelField::Narrow, &WideNarrow},
    {"scan_add", ChannelField::ScanAdd, &OffOn},
    {"reverse", ChannelField::Reverse, &OffOn},
    {"ptt_id", ChannelField::PttId, &OffOn},
    {"compander", ChannelField::Compander, &OffOn},
};
// The VFO page shows the same options but scan add (hidden there), and a step.
bool VfoShows(ChannelField f) { return f != ChannelField::ScanAdd; }

const char* const ChannelKeys[] = {"rx", "tx", "offset", "direction", "rx_tone", "tx_tone", "power", "bcl",
                                   "bandwidth", "scan_add", "reverse", "ptt_id", "compander", "name"};
const char* const VfoKeys[] = {"rx", "tx", "rx_tone", "tx_tone", "power", "bcl", "bandwidth",
                               "reverse", "ptt_id", "compander", "step"};

bool Same(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

std::string JoinValues(const std::vector<std::string>& values)
{
    std::string out;
    for (const std::string& v : values)
        out += (out.empty() ? "" : ", ") + v;
    return out;
}

// ---------------------------------------------------------------- values as written

std::string MHz(int64_t count)
{
    return FormatFreq(int32_t(std::clamp<int64_t>(count, 0, MaxFreqCount)));
}

std::string FmText(int value)
{
    const std::string t = FmValueToText(value);
    return t.empty() ? NoFrequency : t;
}

// What the channel table shows of channel n, as the file writes it.
struct ChannelTextsOf {
    std::string rx, tx, rxTone, txTone, name;
    int options[sizeof ChannelOptions / sizeof ChannelOptions[0]];
};

ChannelTextsOf ReadChannel(const uint8_t* image, int record, bool isChannel)
{
    const ChannelRecord rec(const_cast<uint8_t*>(image), record);  // read only
    ChannelTextsOf t;
    t.rx = rec.RxFreqText();
    t.tx = TransmitFreqText(rec);
    if (t.tx.empty())
        t.tx = NoFrequency;
    t.rxTone = ToneLabel(rec.RxTone(), NoTone);
    t.txTone = ToneLabel(rec.TxTone(), NoTone);
    for (std::size_t i = 0; i < std::size(ChannelOptions); ++i)
        t.options[i] = ChannelFieldValue(rec, ChannelOptions[i].field) ? 1 : 0;
    if (isChannel)
        t.name = DecodeNameChars(ChannelNameBytes(image, record), ChannelNameSize);
    return t;
}

std::string ListText(const std::vector<std::string>& entries, int pos)
{
    return pos >= 0 && pos < int(entries.size()) ? entries[std::size_t(pos)] : std::to_string(pos);
}

std::string BandComment(const BandLimits& lim)
{
    std::string text = MHz(lim.Lower) + "-" + MHz(lim.Upper) + " MHz";
    if (lim.GapLow > 0 && lim.GapHigh > lim.GapLow)
        text += ", not " + MHz(lim.GapLow) + "-" + MHz(lim.GapHigh) + " MHz";
    return text;
}

// ---------------------------------------------------------------- applying

struct Applier {
    uint8_t* img;
    const BandLimits& lim;
    ConfigMode mode;
    const ChannelLocks& locks;
    const ConfigVocabulary& words;
    std::vector<ConfigNote>& notes;

    void Error(const ConfigNode& at, const std::string& path, ConfigReason r, const std::string& detail = {},
               const std::string& allowed = {})
    {
        notes.push_back({at.line, at.column, path, r, detail, allowed});
    }
    void KeyError(const ConfigNode& at, const std::string& path, ConfigReason r, const std::string& detail = {})
    {
        notes.push_back({at.keyLine, at.keyColumn, path, r, detail, {}});
    }

    // Keys below node must be among known; false (after the errors) when not a map.
    bool Keys(const ConfigNode& node, const std::string& path, const char* const* known, std::size_t count)
    {
        if (!node.IsMap()) {
            Error(node, path, ConfigReason::WantsMap);
            return false;
        }
        for (const ConfigNode& c : node.children) {
            bool found = false;
            for (std::size_t i = 0; i < count && !found; ++i)
                found = c.key == known[i];
            if (!found)
                KeyError(c, Join(path, c.key), ConfigReason::UnknownKey, c.key);
        }
        return true;
    }

    static std::string Join(const std::string& path, const std::string& key)
    {
        return path.empty() ? key : path + "." + key;
    }

    bool Scalar(const ConfigNode& n, const std::string& path)
    {
        if (n.IsScalar())
            return true;
        if (n.kind == ConfigNode::Kind::Null)
            return true;  // an empty value reads as ""
        Error(n, path, ConfigReason::WantsValue);
        return false;
    }

    // A choice among values (case ignored): its position, or -1 after an error. A text
    // equal to current's text gives current.
    int Choice(const ConfigNode& n, const std::string& path, const std::vector<std::string>& values, int current)
    {
        if (!Scalar(n, path))
            return -1;
        if (current >= 0 && current < int(values.size()) && Same(n.text, values[std::size_t(current)]))
            return current;
        for (std::size_t i = 0; i < values.size(); ++i)
            if (Same(n.text, values[i]))
                return int(i);
        // A check box also takes the words YAML uses for true and false.
        if (&values == &OffOn) {
            for (const char* t : {"true", "yes"})
                if (Same(n.text, t))
                    return 1;
            for (const char* t : {"false", "no"})
                if (Same(n.text, t))
                    return 0;
        }
        Error(n, path, ConfigReason::NotAllowed, n.text, JoinValues(values));
        return -1;
    }

    ToneIndex Tone(const ConfigNode& n, const std::string& path)
    {
        if (!Scalar(n, path))
            return -1;
        const ToneIndex t = ToneFromLabel(n.text, NoTone);
        if (t < 0)
            Error(n, path, ConfigReason::NotAllowed, n.text,
                  std::string(NoTone) + ", " + ToneLabel(1, "") + " ... " + ToneLabel(CtcssToneCount, "") + ", " +
                      ToneLabel(51, "") + " ... " + ToneLabel(ToneCount - 1, ""));
        return t;
    }

    void FrequencyError(const ConfigNode& n, const std::string& path, ListReason r, const std::string& text)
    {
        switch (r) {
        case ListReason::FreqInGap: Error(n, path, ConfigReason::InBandHole, text); break;
        case ListReason::FreqOutOfBand:
        case ListReason::TxOutOfBand: Error(n, path, ConfigReason::OutOfBand, text, BandComment(lim)); break;
        default: Error(n, path, ConfigReason::NotFrequency, text); break;
        }
    }

    // A text in MHz as a count; false after the error that it is none.
    bool ReadMHz(const ConfigNode& n, const std::string& path, int64_t& count, bool& exact)
    {
        if (ParseListMHz(n.text, count, exact))
            return true;
        Error(n, path, ConfigReason::NotFrequency, n.text);
        return false;
    }

    void Snapped(const ConfigNode& n, const std::string& path, const std::string& stored)
    {
        notes.push_back({n.line, n.column, path, ConfigReason::Snapped, stored, {}});
    }

    void NameNotes(const ConfigNode& n, const std::string& path, const std::vector<ListReason>& losses,
                   const std::string& stored)
    {
        for (ListReason r : losses)
            notes.push_back({n.line, n.column, path,
                             r == ListReason::NameCut ? ConfigReason::NameCut : ConfigReason::NameEnded, stored, {}});
    }

    // ------------------------------------------------------------ channels

    // The frequencies of channel n from its rx, tx, offset and direction keys.
    bool ChannelFrequencies(const ConfigNode& c, const std::string& path, int n, const ChannelTextsOf& cur)
    {
        const ConfigNode* rxNode = c.Find("rx");
        const ConfigNode* txNode = c.Find("tx");
        const ConfigNode* offNode = c.Find("offset");
        const ConfigNode* dirNode = c.Find("direction");
        for (const ConfigNode* k : {rxNode, txNode, offNode, dirNode})
            if (k && !Scalar(*k, Join(path, k->key)))
                return false;
        if (txNode && (offNode || dirNode)) {
            Error(*txNode, Join(path, "tx"), ConfigReason::TwoTransmitForms);
            return false;
        }
        ChannelRecord rec(img, n);
        const bool inUse = ChannelInUse(img, n);
        if (!inUse && !rxNode) {
            Error(c, path, ConfigReason::NeedsReceive);
            return false;
        }
        const int32_t curRx = ParseFreqText(cur.rx);
        const int64_t curTx = inUse && !rec.NoTransmit() ? ParseFreqText(TransmitFreqText(rec)) : curRx;
        const std::string curDirection = Directions[std::size_t(curTx < curRx ? 1 : curTx > curRx ? 2 : 0)];
        const std::string curOffset = MHz(curTx > curRx ? curTx - curRx : curRx - curTx);
        const bool same = inUse && (!rxNode || Same(rxNode->text, cur.rx)) &&
                          (!txNode || Same(txNode->text, cur.tx)) &&
                          (!offNode || Same(offNode->text, curOffset)) &&
                          (!dirNode || Same(dirNode->text, curDirection));
        if (same)
            return true;

        int32_t rx = curRx;
        bool moved = false;
        if (rxNode && !(inUse && Same(rxNode->text, cur.rx))) {
            const ListReason r = CheckListReceive(rxNode->text, lim, rx, moved);
            if (r != ListReason::LeftOutEnd) {
                FrequencyError(*rxNode, Join(path, "rx"), r, rxNode->text);
                return false;
            }
            if (moved)
                Snapped(*rxNode, Join(path, "rx"), MHz(rx));
        }

        std::string duplex, offsetText;
        const ConfigNode* txAt = rxNode;
        std::string txPath = Join(path, "rx");
        if (txNode) {
            txAt = txNode;
            txPath = Join(path, "tx");
            if (Same(txNode->text, NoFrequency))
                duplex = "off";
            else
                duplex = "split", offsetText = txNode->text;
        } else if (offNode || dirNode) {
            int dir = inUse ? (curTx < curRx ? 1 : curTx > curRx ? 2 : 0) : 0;
            if (dirNode) {
                dir = Choice(*dirNode, Join(path, "direction"), Directions, dir);
                if (dir < 0)
                    return false;
            }
            txAt = offNode ? offNode : dirNode;
            txPath = Join(path, offNode ? "offset" : "direction");
            duplex = dir == 1 ? "-" : dir == 2 ? "+" : "";
            offsetText = offNode ? offNode->text : (inUse ? curOffset : MHz(0));
        } else if (inUse && rec.NoTransmit()) {
            duplex = "off";
        } else if (inUse && curTx != curRx) {
            // The split stays as it was: transmit moves with receive.
            duplex = curTx > curRx ? "+" : "-";
            offsetText = curOffset;
        }
        int32_t tx = rx;
        std::string detail;
        const ListReason r = CheckListTransmit(rx, duplex, offsetText, lim, tx, moved, detail);
        if (r != ListReason::LeftOutEnd) {
            FrequencyError(*txAt, txPath, r, detail.empty() ? offsetText : detail);
            return false;
        }
        if (moved && txNode)
            Snapped(*txNode, txPath, MHz(tx));
        StoreListFrequencies(img, n, rx, tx);
        return true;
    }

    // Tones and options of a channel (isChannel) or a VFO record.
    void RecordFields(const ConfigNode& c, const std::string& path, int record, bool isChannel)
    {
        ChannelRecord rec(img, record);
        const ChannelTextsOf cur = ReadChannel(img, record, isChannel);
        struct ToneKey {
            const char* key;
            const std::string& text;
            ChannelField field;
        };
        for (const ToneKey& k : {ToneKey{"rx_tone", cur.rxTone, ChannelField::RxTone},
                                 ToneKey{"tx_tone", cur.txTone, ChannelField::TxTone}}) {
            const ConfigNode* n = c.Find(k.key);
            if (!n || (n->IsScalar() && Same(n->text, k.text)))
                continue;
            const ToneIndex t = Tone(*n, Join(path, k.key));
            if (t >= 0 && t != ChannelFieldValue(rec, k.field))
                SetChannelField(rec, k.field, t);
        }
        for (std::size_t i = 0; i < std::size(ChannelOptions); ++i) {
            const ChannelOption& o = ChannelOptions[i];
            const ConfigNode* n = c.Find(o.key);
            if (!n || (!isChannel && !VfoShows(o.field)))
                continue;
            const int v = Choice(*n, Join(path, o.key), *o.values, cur.options[i]);
            if (v < 0 || v == cur.options[i])
                continue;
            if (o.field == ChannelField::Compander && isChannel && locks.compander) {
                Error(*n, Join(path, o.key), ConfigReason::CompanderLocked);
                continue;
            }
            SetChannelField(rec, o.field, v);
        }
    }

    void Channel(const ConfigNode& c, const std::string& path, int n)
    {
        if (c.IsScalar() && Same(c.text, NoFrequency)) {
            if (ChannelInUse(img, n))
                ClearChannel(img, n);
            return;
        }
        if (!Keys(c, path, ChannelKeys, std::size(ChannelKeys)))
            return;
        if (const ConfigNode* rx = c.Find("rx"); rx && rx->IsScalar() && Same(rx->text, NoFrequency)) {
            if (ChannelInUse(img, n))
                ClearChannel(img, n);
            return;
        }
        const ChannelTextsOf cur = ReadChannel(img, n, true);
        // The other fields are checked too after a bad frequency: every problem is named.
        ChannelFrequencies(c, path, n, cur);
        RecordFields(c, path, n, true);
        if (const ConfigNode* name = c.Find("name"); name && Scalar(*name, Join(path, "name")) &&
                                                     name->text != cur.name) {
            std::string stored;
            NameNotes(*name, Join(path, "name"), CheckListName(name->text, ChannelNameSize, stored), stored);
            StoreListName(img, n, name->text);
        }
    }

    // A key naming a number first..last; 0 after an error.
    int Number(const ConfigNode& c, const std::string& path, int last,
               std::map<int, int>& seen)
    {
        int v = 0;
        bool digits = !c.key.empty() && c.key.size() <= 4;
        for (char ch : c.key)
            digits = digits && ch >= '0' && ch <= '9';
        if (digits)
            v = std::stoi(c.key);
        if (!digits || v < 1 || v > last) {
            KeyError(c, path, ConfigReason::NoSuchChannel, c.key);
            return 0;
        }
        const auto earlier = seen.find(v);
        if (earlier != seen.end()) {
            KeyError(c, path, ConfigReason::DuplicateChannel, std::to_string(earlier->second));
            return 0;
        }
        seen.emplace(v, c.keyLine);
        return v;
    }

    void Channels(const ConfigNode& node)
    {
        if (!node.IsMap() && !(node.kind == ConfigNode::Kind::Null)) {
            Error(node, "channels", ConfigReason::WantsMap);
            return;
        }
        std::map<int, int> seen;
        for (const ConfigNode& c : node.children) {
            const std::string path = "channels." + c.key;
            const int n = Number(c, path, ChannelCount, seen);
            if (n)
                Channel(c, path, n);
        }
        // As for a channel list, Replace never empties a channel the lock keeps.
        if (mode == ConfigMode::Replace)
            for (int n = 1; n <= ChannelCount; ++n)
                if (!seen.count(n) && ChannelInUse(img, n) && !locks.ChannelLocked(n))
                    ClearChannel(img, n);
    }

    // ------------------------------------------------------------ VFOs

    // A VFO frequency: "" for "off" (transmit only); false after an error.
    bool VfoFrequency(const ConfigNode& n, const std::string& path, bool isReceive, std::string& text)
    {
        if (!isReceive && Same(n.text, NoFrequency)) {
            text.clear();
            return true;
        }
        int64_t count = 0;
        bool exact = true;
        if (!ReadMHz(n, path, count, exact))
            return false;
        const bool outside = count < lim.Lower || count > lim.Upper;
        if (outside || InBandHole(count, lim)) {
            FrequencyError(n, path, outside ? ListReason::FreqOutOfBand : ListReason::FreqInGap, n.text);
            return false;
        }
        text = n.text;
        return true;
    }

    void Vfo(const ConfigNode& v, const std::string& path, int record)
    {
        if (!Keys(v, path, VfoKeys, std::size(VfoKeys)))
            return;
        ChannelRecord rec(img, record);
        // The step first: the frequencies are rounded to it.
        if (const ConfigNode* s = v.Find("step")) {
            const int cur = rec.StepIndex();
            const int pos = Choice(*s, Join(path, "step"), words.steps, cur);
            if (pos >= 0 && pos != cur)
                rec.SetStepIndex(pos);
        }
        RecordFields(v, path, record, false);
        const ConfigNode* rxNode = v.Find("rx");
        const ConfigNode* txNode = v.Find("tx");
        const ChannelTextsOf cur = ReadChannel(img, record, false);
        std::string rx = cur.rx, tx = cur.tx == NoFrequency ? std::string() : cur.tx;
        bool change = false;
        for (const ConfigNode* k : {rxNode, txNode}) {
            if (!k || !Scalar(*k, Join(path, k->key)) || Same(k->text, k == rxNode ? cur.rx : cur.tx))
                continue;
            if (!VfoFrequency(*k, Join(path, k->key), k == rxNode, k == rxNode ? rx : tx))
                return;
            change = true;
        }
        if (!change)
            return;
        CommitVfoFrequencies(rec, rx, tx, lim);
        if (rxNode && ParseFreqText(rec.RxFreqText()) != ParseFreqText(rx))
            Snapped(*rxNode, Join(path, "rx"), rec.RxFreqText());
        const std::string storedTx = TransmitFreqText(rec);
        if (txNode && !tx.empty() && ParseFreqText(storedTx) != ParseFreqText(tx))
            Snapped(*txNode, Join(path, "tx"), storedTx);
    }

    void Vfos(const ConfigNode& node)
    {
        static const char* const keys[] = {"f1", "f2"};
        if (!Keys(node, "vfo", keys, 2))
            return;
        if (const ConfigNode* f1 = node.Find("f1"))
            Vfo(*f1, "vfo.f1", VfoF1Record);
        if (const ConfigNode* f2 = node.Find("f2"))
            Vfo(*f2, "vfo.f2", VfoF2Record);
    }

    // ------------------------------------------------------------ FM radio

    // An FM value from a text: "off" is empty; false after an error.
    bool FmFrequency(const ConfigNode& n, const std::string& path, int& value)
    {
        if (!Scalar(n, path))
            return false;
        if (Same(n.text, NoFrequency)) {
            value = FmEmptyValue;
            return true;
        }
        int64_t count = 0;
        bool exact = true;
        if (!ReadMHz(n, path, count, exact))
            return false;
        value = FmTextToValue(n.text);
        if (value > FmMaxValue) {
            Error(n, path, ConfigReason::OutOfBand, n.text, FmValueToText(0) + "-" + FmValueToText(FmMaxValue) + " MHz");
            return false;
        }
        // The radio tunes in 0.1 MHz: finer digits are dropped.
        if (!exact || count % 10000 != 0)
            Snapped(n, path, FmValueToText(value));
        return true;
    }

    void FmValueKey(const ConfigNode& n, const std::string& path, int base, int index)
    {
        const int cur = FmValue(img, base, index);
        if (n.IsScalar() && Same(n.text, FmText(cur)))
            return;
        int v = 0;
        if (FmFrequency(n, path, v) && !(v == FmEmptyValue && cur > FmMaxValue) && v != cur)
            SetFmValue(img, base, index, v);
    }

    void Fm(const ConfigNode& node)
    {
        static const char* const keys[] = {"frequency", "work_mode", "channels"};
        if (!Keys(node, "fm", keys, 3))
            return;
        if (const ConfigNode* f = node.Find("frequency"))
            FmValueKey(*f, "fm.frequency", FmFrequencyBase, 1);
        if (const ConfigNode* w = node.Find("work_mode")) {
            Settings s(img);
            const int cur = s.RadiogramWorkMode();
            const int pos = Choice(*w, "fm.work_mode", words.fmWorkModes, cur);
            if (pos >= 0 && pos != cur)
                s.SetRadiogramWorkMode(pos);
        }
        const ConfigNode* ch = node.Find("channels");
        if (!ch)
            return;
        if (!ch->IsMap() && ch->kind != ConfigNode::Kind::Null) {
            Error(*ch, "fm.channels", ConfigReason::WantsMap);
            return;
        }
        std::map<int, int> seen;
        for (const ConfigNode& c : ch->children) {
            const std::string path = "fm.channels." + c.key;
            if (const int n = Number(c, path, FmChannelCount, seen))
                FmValueKey(c, path, FmChannelBase, n);
        }
        if (mode == ConfigMode::Replace)
            for (int n = 1; n <= FmChannelCount; ++n)
                if (!seen.count(n) && FmValue(img, FmChannelBase, n) <= FmMaxValue)
                    SetFmValue(img, FmChannelBase, n, FmEmptyValue);
    }

    // ------------------------------------------------------------ settings

    void SettingsBlock(const ConfigNode& node)
    {
        if (!node.IsMap()) {
            Error(node, "settings", ConfigReason::WantsMap);
            return;
        }
        Settings s(img);
        for (const ConfigNode& c : node.children) {
            const std::string path = "settings." + c.key;
            bool known = false;
            for (int i = 0; i < SettingListCount && !known; ++i) {
                const SettingList& d = SettingLists[i];
                if (d.hidden || c.key != SettingKey(d.id))
                    continue;
                known = true;
                const int cur = (s.*d.get)();
                const int pos = Choice(c, path, words.settingLists[std::size_t(i)], cur);
                if (pos >= 0 && pos != cur)
                    (s.*d.set)(pos);
            }
            for (int i = 0; i < SettingCheckCount && !known; ++i) {
                const SettingCheck& d = SettingChecks[i];
                if (d.hidden || c.key != SettingKey(d.id))
                    continue;
                known = true;
                const int bit = (s.*d.get)() ? 1 : 0;
                const int cur = d.inverted ? 1 - bit : bit;
                const int pos = Choice(c, path, OffOn, cur);
                if (pos >= 0 && pos != cur)
                    (s.*d.set)(d.inverted ? 1 - pos : pos);
            }
            if (!known)
                KeyError(c, path, ConfigReason::UnknownKey, c.key);
        }
    }

    // ------------------------------------------------------------ texts

    void PttIdCode(const ConfigNode& n)
    {
        if (!Scalar(n, "ptt_id_code"))
            return;
        uint8_t* bytes = PttIdCodeBytes(img);
        if (Same(n.text, DecodeDtmfDigits(bytes)))
            return;
        bool valid = n.text.size() <= std::size_t(PttIdCodeSize);
        for (char ch : n.text)
            valid = valid && ((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'D') || (ch >= 'a' && ch <= 'd'));
        if (!valid) {
            Error(n, "ptt_id_code", ConfigReason::NotAllowed, n.text,
                  Text("IDS_CFG_DTMF_DIGITS", "up to 6 of the digits 0-9 and A-D"));
            return;
        }
        EncodeDtmfDigits(n.text, bytes);
    }

    void PowerOnName(const ConfigNode& n)
    {
        if (!Scalar(n, "power_on_name"))
            return;
        uint8_t* bytes = PowerOnNameBytes(img);
        if (n.text == DecodeNameChars(bytes, PowerOnNameSize))
            return;
        std::string stored;
        NameNotes(n, "power_on_name", CheckListName(n.text, PowerOnNameSize, stored), stored);
        EncodeNameChars(stored, PowerOnNameSize, bytes);
    }

    static std::string Text(const char* key, const char* english) { return GetLangTextOr(key, english); }

    void Root(const ConfigNode& root)
    {
        if (!root.IsMap()) {
            Error(root, "", ConfigReason::WantsMap);
            return;
        }
        for (const ConfigNode& c : root.children) {
            if (c.key == ConfigurationVersionKey)
                continue;  // checked by the reader of the text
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
};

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

namespace {

// A value as YAML writes it: the fixed forms (frequencies, tones, on/off, numbers and
// list texts of letters, digits and spaces) as they are; any other text through
// yaml-cpp's emitter, which quotes and escapes what YAML would read otherwise.
bool PlainSafe(const std::string& t)
{
    if (t.empty() || t.front() == ' ' || t.back() == ' ' || t.front() == '-' || Same(t, "null"))
        return false;
    for (char c : t)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
              c == '.' || c == '/' || c == '+' || c == '(' || c == ')' || c == '-'))
            return false;
    return true;
}

std::string Quoted(const std::string& t)
{
    YAML::Emitter e;
    e << YAML::DoubleQuoted << t;
    return e.c_str();
}

std::string Value(const std::string& t)
{
    return PlainSafe(t) ? t : Quoted(t);
}

struct Writer {
    std::string out;
    void Line(int indent, const std::string& key, const std::string& value)
    {
        out.append(std::size_t(indent), ' ');
        out += key;
        out += ':';
        if (!value.empty()) {
            out += ' ';
            out += value;
        }
        out += '\n';
    }
    // "{rx: 145.50000, tx: off, ...}"
    static void Pair(std::string& flow, const char* key, const std::string& value)
    {
        flow += flow.size() > 1 ? ", " : "";
        flow += key;
        flow += ": ";
        flow += value;
    }
};

}  // namespace

std::string WriteConfiguration(const uint8_t* image, const BandLimits& limits, const ConfigVocabulary& words)
{
    uint8_t* bytes = const_cast<uint8_t*>(image);  // read only
    Writer w;
    w.out.reserve(32768);
    w.out = "# qx741 configuration: every setting of a radio but its calibration, as text.\n"
            "# Made by qx741 " + std::string(ProgramVersion()) +
            "; the keys are described in qx741-cli(1).\n"
            "# Band of this radio (set in the service mode, not by this file): " +
            BandComment(limits) + "\n";
    w.Line(0, ConfigurationVersionKey, std::to_string(ConfigurationVersion));

    const std::vector<int> inUse = ChannelsInUse(image);
    w.Line(0, "channels", inUse.empty() ? "{}" : "");
    for (int n : inUse) {
        const ChannelTextsOf t = ReadChannel(image, n, true);
        std::string flow = "{";
        Writer::Pair(flow, "rx", Value(t.rx));
        Writer::Pair(flow, "tx", Value(t.tx));
        Writer::Pair(flow, "rx_tone", Value(t.rxTone));
        Writer::Pair(flow, "tx_tone", Value(t.txTone));
        for (std::size_t i = 0; i < std::size(ChannelOptions); ++i)
            Writer::Pair(flow, ChannelOptions[i].key, (*ChannelOptions[i].values)[std::size_t(t.options[i])]);
        Writer::Pair(flow, "name", Quoted(t.name));
        flow += "}";
        w.Line(2, std::to_string(n), flow);
    }

    w.Line(0, "vfo", "");
    for (int v = 0; v < 2; ++v) {
        const int record = v == 0 ? VfoF1Record : VfoF2Record;
        const ChannelTextsOf t = ReadChannel(image, record, false);
        const ChannelRecord rec(bytes, record);
        w.Line(2, v == 0 ? "f1" : "f2", "");
        w.Line(4, "rx", Value(t.rx.empty() ? std::string(NoFrequency) : t.rx));
        w.Line(4, "tx", Value(t.tx));
        w.Line(4, "rx_tone", Value(t.rxTone));
        w.Line(4, "tx_tone", Value(t.txTone));
        for (std::size_t i = 0; i < std::size(ChannelOptions); ++i)
            if (VfoShows(ChannelOptions[i].field))
                w.Line(4, ChannelOptions[i].key, (*ChannelOptions[i].values)[std::size_t(t.options[i])]);
        w.Line(4, "step", Value(ListText(words.steps, rec.StepIndex())));
    }

    Settings s(bytes);
    w.Line(0, "fm", "");
    w.Line(2, "frequency", Value(FmText(FmValue(image, FmFrequencyBase, 1))));
    w.Line(2, "work_mode", Value(ListText(words.fmWorkModes, s.RadiogramWorkMode())));
    std::vector<int> fmInUse;
    for (int n = 1; n <= FmChannelCount; ++n)
        if (FmValue(image, FmChannelBase, n) <= FmMaxValue)
            fmInUse.push_back(n);
    w.Line(2, "channels", fmInUse.empty() ? "{}" : "");
    for (int n : fmInUse)
        w.Line(4, std::to_string(n), FmValueToText(FmValue(image, FmChannelBase, n)));

    w.Line(0, "settings", "");
    for (int i = 0; i < SettingListCount; ++i) {
        const SettingList& d = SettingLists[i];
        if (!d.hidden)
            w.Line(2, SettingKey(d.id), Value(ListText(words.settingLists[std::size_t(i)], (s.*d.get)())));
    }
    for (int i = 0; i < SettingCheckCount; ++i) {
        const SettingCheck& d = SettingChecks[i];
        if (d.hidden)
            continue;
        const int bit = (s.*d.get)() ? 1 : 0;
        w.Line(2, SettingKey(d.id), OffOn[std::size_t(d.inverted ? 1 - bit : bit)]);
    }

    w.Line(0, "ptt_id_code", Quoted(DecodeDtmfDigits(PttIdCodeBytes(bytes))));
    w.Line(0, "power_on_name", Quoted(DecodeNameChars(PowerOnNameBytes(bytes), PowerOnNameSize)));
    return w.out;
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
    if (errors > 0)
        return FillLangArgs(GetLangTextOr("IDS_CFG_SUMMARY_REFUSED", "Problems found: %1. Nothing was changed."),
                            {std::to_string(errors)});
    return FillLangArgs(
        GetLangTextOr("IDS_CFG_SUMMARY_STORED", "The configuration was stored. Values stored with a change: %1."),
        {std::to_string(notes)});
}

}  // namespace varo
