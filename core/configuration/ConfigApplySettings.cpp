/*
 * Writes the VFO, FM radio, settings, PTT ID code and power-on name parts of a parsed
 * configuration tree into the radio image img. The methods work alike: check the node's shape and
 * keys, read what the image holds now, turn the written text into a stored value, and write it if
 * it differs. A bad value is reported through Error or KeyError with its path, and the rest of the
 * tree is still worked through. Values that had to be rounded or shortened are stored and reported
 * by Snapped or NameNotes.
 */
#include "configuration/ConfigApplier.h"

#include "channels/ChannelTexts.h"
#include "channels/VfoEdit.h"
#include "config/Lang.h"
#include "image/Codecs.h"
#include "image/SettingFields.h"
#include "lists/ChannelListRow.h"

#include <algorithm>

namespace varo::configfile {

// Gives back the text as typed, not yet rounded. Both band limits are inside the band, and the
// hole between the bands is reported with a reason of its own. Only a transmit frequency may be
// off here, which gives an empty text; Vfo deals with rx: off before it calls this.
bool Applier::VfoFrequency(const ConfigNode& n, const std::string& path, bool isReceive, std::string& text)
{
    if (!isReceive && Same(n.text, NoFrequency)) {
        text.clear();
        return true;
    }
    int64_t count = 0;
    bool exact = true;
    if (!ReadMHz(n, path, count, exact)) return false;
    const bool outside = count < lim.Lower || count > lim.Upper;
    if (outside || InBandHole(count, lim)) {
        FrequencyError(n, path, outside ? ListReason::FreqOutOfBand : ListReason::FreqInGap, n.text);
        return false;
    }
    text = n.text;
    return true;
}

// The step goes into the image at once, so a bad frequency found later does not undo it. The two
// frequencies are collected first and committed together, so if either is refused both stay as
// they were.
void Applier::Vfo(const ConfigNode& written, const std::string& path, int record)
{
    const ConfigNode v = Decimals(written);
    if (!Keys(v, path, VfoKeys, std::size(VfoKeys))) return;
    ChannelRecord rec(img, record);
    // The step first: the frequencies are rounded to it.
    if (const ConfigNode* s = v.Find("step")) {
        const int cur = rec.StepIndex();
        const int pos = Choice(*s, Join(path, "step"), words.steps, cur);
        if (pos >= 0 && pos != cur) rec.SetStepIndex(pos);
    }
    RecordFields(v, path, record, false);
    const ConfigNode* rxNode = v.Find("rx");
    const ConfigNode* txNode = v.Find("tx");
    for (const ConfigNode* k : {rxNode, txNode})
        if (k && !Scalar(*k, Join(path, k->key))) return;
    const ChannelTextsOf cur = ReadChannel(img, record, false);
    // rx: off is an empty receive field, as an erased record holds: such a VFO
    // transmits nothing.
    if (rxNode ? IsOffWord(rxNode->text) : cur.rx.empty()) {
        if (txNode && !IsOffWord(txNode->text)) {
            Error(*txNode, Join(path, "tx"), ConfigReason::TxWithoutRx, txNode->text);
            return;
        }
        if (!cur.rx.empty()) std::fill_n(rec.Bytes() + ChannelRecord::RxFreqAt, 4, uint8_t(0xFF));
        return;
    }
    // A transmit field that is off becomes an empty text, the same form VfoFrequency gives for a
    // written off, so CommitVfoFrequencies gets one form for both.
    std::string rx = cur.rx, tx = cur.tx == NoFrequency ? std::string() : cur.tx;
    bool change = false;
    for (const ConfigNode* k : {rxNode, txNode}) {
        // A frequency equal to the stored one is left out of the change, so a file that only
        // repeats the image causes no write and no rounding.
        if (!k || SameFrequency(k->text, k == rxNode ? cur.rx : cur.tx)) continue;
        if (!VfoFrequency(*k, Join(path, k->key), k == rxNode, k == rxNode ? rx : tx)) return;
        change = true;
    }
    if (!change) return;
    CommitVfoFrequencies(rec, rx, tx, lim);
    // An empty field counts as 0, as the text it shows ("") reads.
    if (rxNode && std::max<int64_t>(rec.RxFreq(), 0) != std::max<int64_t>(Frequency::Typed(rx).Count(), 0))
        Snapped(*rxNode, Join(path, "rx"), rec.RxFreqText());
    // With tx: off there is no typed frequency to compare, so no rounding is reported.
    if (txNode && !tx.empty() && TransmitCount(rec) != Frequency::Typed(tx).Count())
        Snapped(*txNode, Join(path, "tx"), TransmitFreqText(rec));
}

void Applier::Vfos(const ConfigNode& node)
{
    static const char* const keys[] = {"f1", "f2"};
    if (!Keys(node, "vfo", keys, 2)) return;
    if (const ConfigNode* f1 = node.Find("f1")) Vfo(*f1, "vfo.f1", VfoF1Record);
    if (const ConfigNode* f2 = node.Find("f2")) Vfo(*f2, "vfo.f2", VfoF2Record);
}

// Off gives FmEmptyValue, which callers store like any other value. On a false return the problem
// is reported and the caller must not use value.
bool Applier::FmFrequency(const ConfigNode& n, const std::string& path, int& value)
{
    if (!Scalar(n, path)) return false;
    if (Same(n.text, NoFrequency)) {
        value = FmEmptyValue;
        return true;
    }
    int64_t count = 0;
    bool exact = true;
    if (!ReadMHz(n, path, count, exact)) return false;
    value = FmTextToValue(n.text);
    if (value > FmMaxValue) {
        Error(n, path, ConfigReason::OutOfBand, n.text,
              FmValueToText(0) + "-" + FmValueToText(FmMaxValue) + " MHz");
        return false;
    }
    // The radio tunes in 0.1 MHz: finer digits are dropped.
    if (!exact || count % 10000 != 0) Snapped(n, path, FmValueToText(value));
    return true;
}

void Applier::FmValueKey(const ConfigNode& written, const std::string& path, int base, int index)
{
    const ConfigNode n = Decimals(written);
    const int cur = FmValue(img, base, index);
    if (n.IsScalar() && SameFrequency(n.text, FmText(cur))) return;
    int v = 0;
    // Any stored value above FmMaxValue already counts as empty. Writing off over it changes
    // nothing, so its bytes are kept even when they are not FmEmptyValue.
    if (FmFrequency(n, path, v) && !(v == FmEmptyValue && cur > FmMaxValue) && v != cur)
        SetFmValue(img, base, index, v);
}

void Applier::Fm(const ConfigNode& node)
{
    static const char* const keys[] = {"frequency", "work_mode", "channels"};
    if (!Keys(node, "fm", keys, 3)) return;
    if (const ConfigNode* f = node.Find("frequency")) FmValueKey(*f, "fm.frequency", FmFrequencyBase, 1);
    if (const ConfigNode* w = node.Find("work_mode")) {
        Settings s(img);
        const int cur = s.RadiogramWorkMode();
        const int pos = Choice(*w, "fm.work_mode", words.fmWorkModes, cur);
        if (pos >= 0 && pos != cur) s.SetRadiogramWorkMode(pos);
    }
    const ConfigNode* ch = node.Find("channels");
    if (!ch) return;
    // An empty "channels:" is let through as a map without entries, so in Replace mode it clears
    // all FM channels. Without the key the method has returned above and the channels stay.
    if (!ch->IsMap() && ch->kind != ConfigNode::Kind::Null) {
        Error(*ch, "fm.channels", ConfigReason::WantsMap);
        return;
    }
    std::map<int, int> seen;
    for (const ConfigNode& c : ch->children) {
        const std::string path = "fm.channels." + c.key;
        // Number gives 0 for a key it does not accept, so channel numbers start at 1. It also gets
        // seen, which the clearing below relies on to spare the channels named in the file.
        if (const int n = Number(c, path, FmChannelCount, seen)) FmValueKey(c, path, FmChannelBase, n);
    }
    if (mode == ConfigMode::Replace)
        for (int n = 1; n <= FmChannelCount; ++n)
            if (!seen.count(n) && FmValue(img, FmChannelBase, n) <= FmMaxValue)
                SetFmValue(img, FmChannelBase, n, FmEmptyValue);
}

void Applier::SettingsBlock(const ConfigNode& node)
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
            if (c.key != SettingKey(d.id)) continue;
            known = true;
            const int cur = (s.*d.get)();
            // The same index i picks the setting and its list of words, so SettingLists and
            // words.settingLists must keep the same order.
            const int pos = Choice(c, path, words.settingLists[std::size_t(i)], cur);
            if (pos >= 0 && pos != cur) (s.*d.set)(pos);
        }
        for (int i = 0; i < SettingCheckCount && !known; ++i) {
            const SettingCheck& d = SettingChecks[i];
            if (c.key != SettingKey(d.id)) continue;
            known = true;
            const int bit = (s.*d.get)() ? 1 : 0;
            // An inverted check stores the opposite of what the file says. With a stored bit of 0,
            // cur is 1; if the file then chooses position 0, the setter gets 1.
            const int cur = d.inverted ? 1 - bit : bit;
            const int pos = Choice(c, path, OffOn, cur);
            if (pos >= 0 && pos != cur) (s.*d.set)(d.inverted ? 1 - pos : pos);
        }
        if (!known) KeyError(c, path, ConfigReason::UnknownKey, c.key);
    }
}

void Applier::PttIdCode(const ConfigNode& n)
{
    if (!Scalar(n, "ptt_id_code")) return;
    uint8_t* bytes = PttIdCodeBytes(img);
    if (Same(n.text, DecodeDtmfDigits(bytes))) return;
    // Small letters a to d are accepted too, and an empty text passes, as it has no character to
    // refuse. A refused code leaves the stored bytes alone.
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

void Applier::PowerOnName(const ConfigNode& n)
{
    if (!Scalar(n, "power_on_name")) return;
    uint8_t* bytes = PowerOnNameBytes(img);
    // An exact comparison, so a change of case alone counts as a new name. What is encoded below
    // is the text CheckListName left in stored, not the one typed.
    if (n.text == DecodeNameChars(bytes, PowerOnNameSize)) return;
    std::string stored;
    NameNotes(n, "power_on_name", CheckListName(n.text, PowerOnNameSize, stored), stored);
    EncodeNameChars(stored, PowerOnNameSize, bytes);
}

std::string Applier::Text(const char* key, const char* english)
{
    return GetLangTextOr(key, english);
}

}  // namespace varo::configfile
