/*
 * Applies the channels section to the working image. Channels walks the entries, Number turns each
 * key into a channel number, and Channel either empties the channel or sets its frequencies,
 * tones, options and name. Texts are compared with what the channel holds now, and a value that
 * reads the same is not written again. RecordFields takes a record number and a flag, so that VFO
 * records can use it as well.
 */
#include "configuration/ConfigApplier.h"

#include "channels/ChannelEdit.h"
#include "lists/ChannelListRow.h"

namespace varo::configfile {

bool Applier::ChannelFrequencies(const ConfigNode& c, const std::string& path, int n,
                                 const ChannelTextsOf& cur)
{
    const ConfigNode* rxNode = c.Find("rx");
    const ConfigNode* txNode = c.Find("tx");
    const ConfigNode* offNode = c.Find("offset");
    const ConfigNode* dirNode = c.Find("direction");
    for (const ConfigNode* k : {rxNode, txNode, offNode, dirNode})
        if (k && !Scalar(*k, Join(path, k->key))) return false;
    // tx states the transmit frequency outright, while offset and direction derive it from
    // receive; together they could contradict each other.
    if (txNode && (offNode || dirNode)) {
        Error(*txNode, Join(path, "tx"), ConfigReason::TwoTransmitForms);
        return false;
    }
    ChannelRecord rec(img, n);
    const bool inUse = ChannelInUse(img, n);
    // A channel in use can fall back on its stored receive frequency; an unused one has none.
    if (!inUse && !rxNode) {
        Error(c, path, ConfigReason::NeedsReceive);
        return false;
    }
    const int32_t curRx = inUse ? rec.RxFreq() : 0;
    // A channel that does not transmit counts as simplex here, so its current offset is 0 and its
    // direction is the first choice.
    const int64_t curTx = inUse && !rec.NoTransmit() ? TransmitCount(rec) : curRx;
    // Positions are 0 for simplex, 1 for transmit below receive, 2 for above. Receive 145.6 MHz
    // with transmit 145.0 MHz gives 1 and an offset of 0.6 MHz.
    const std::string curDirection = Directions[std::size_t(curTx < curRx ? 1 : curTx > curRx ? 2 : 0)];
    const std::string curOffset = MHz(curTx > curRx ? curTx - curRx : curRx - curTx);
    // A key that is left out counts as unchanged. When all agree, the stored frequencies stay
    // without being checked against the band limits.
    const bool same = inUse && (!rxNode || SameFrequency(rxNode->text, cur.rx)) &&
                      (!txNode || SameFrequency(txNode->text, cur.tx)) &&
                      (!offNode || SameFrequency(offNode->text, curOffset)) &&
                      (!dirNode || Same(dirNode->text, curDirection));
    if (same) return true;

    int32_t rx = curRx;
    bool moved = false;
    if (rxNode && !(inUse && SameFrequency(rxNode->text, cur.rx))) {
        // LeftOutEnd is the result that means no objection; any other value is the reason for
        // refusal.
        const ListReason r = CheckListReceive(rxNode->text, lim, rx, moved);
        if (r != ListReason::LeftOutEnd) {
            FrequencyError(*rxNode, Join(path, "rx"), r, rxNode->text);
            return false;
        }
        if (moved) Snapped(*rxNode, Join(path, "rx"), MHz(rx));
    }

    std::string duplex, offsetText;
    // Where a transmit error is shown: at receive, unless a transmit key below takes over. It
    // cannot be null by then, since a channel with none of the four keys has already returned.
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
        // Starts from the stored direction, so an offset given alone changes the distance and
        // keeps the side.
        int dir = inUse ? (curTx < curRx ? 1 : curTx > curRx ? 2 : 0) : 0;
        if (dirNode) {
            dir = Choice(*dirNode, Join(path, "direction"), Directions, dir);
            if (dir < 0) return false;
        }
        // Stored as written or not at all: an offset with no direction, or a direction
        // with no offset, would store a simplex channel.
        const std::optional<Frequency> read = offNode ? Frequency::Cell(offNode->text)
                                              : inUse ? Frequency::Cell(curOffset)
                                                      : std::nullopt;
        // A written offset that cannot be read trips neither check below; its text goes on to
        // CheckListTransmit as it stands.
        const bool offsetRead = read.has_value();
        const int64_t offset = read ? read->Count() : 0;
        if (offNode && dir == 0 && offsetRead && offset != 0) {
            Error(*offNode, Join(path, "offset"), ConfigReason::OffsetWithoutDirection, offNode->text);
            return false;
        }
        // Also catches a direction alone on a simplex or unused channel, where the offset counts
        // as 0.
        if (dirNode && dir != 0 && (!offNode || offsetRead) && offset == 0) {
            Error(*dirNode, Join(path, "direction"), ConfigReason::DirectionWithoutOffset, dirNode->text);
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
        // Stored as 145.6 receive and 145.0 transmit, a new receive of 145.7 gives a transmit of
        // 145.1.
        offsetText = curOffset;
    }
    int32_t tx = rx;
    std::string detail;
    const ListReason r = CheckListTransmit(rx, duplex, offsetText, lim, tx, moved, detail);
    if (r != ListReason::LeftOutEnd) {
        FrequencyError(*txAt, txPath, r, detail.empty() ? offsetText : detail);
        return false;
    }
    if (moved && txNode) Snapped(*txNode, txPath, MHz(tx));
    // Both frequencies are stored together once both have passed, so a refused transmit leaves the
    // old receive in place too.
    StoreListFrequencies(img, n, rx, tx);
    return true;
}

void Applier::RecordFields(const ConfigNode& c, const std::string& path, int record, bool isChannel)
{
    ChannelRecord rec(img, record);
    const ChannelTextsOf cur = ReadChannel(img, record, isChannel);
    // text refers into cur, which must outlive the loop.
    struct ToneKey {
        const char* key;
        const std::string& text;
        ChannelField field;
    };
    for (const ToneKey& k : {ToneKey{"rx_tone", cur.rxTone, ChannelField::RxTone},
                             ToneKey{"tx_tone", cur.txTone, ChannelField::TxTone}}) {
        const ConfigNode* n = c.Find(k.key);
        // A tone whose text equals the stored one is skipped before it is looked up, so it cannot
        // raise an error.
        if (!n || (n->IsScalar() && Same(ToneText(n->text), k.text))) continue;
        const ToneIndex t = Tone(*n, Join(path, k.key));
        if (t >= 0 && t != ChannelFieldValue(rec, k.field)) SetChannelField(rec, k.field, t);
    }
    for (std::size_t i = 0; i < std::size(ChannelOptions); ++i) {
        const ChannelOption& o = ChannelOptions[i];
        const ConfigNode* n = c.Find(o.key);
        // For a VFO record, an option that VfoShows rejects is passed over without a note here.
        if (!n || (!isChannel && !VfoShows(o.field))) continue;
        // cur.options runs parallel to ChannelOptions: the same index must mean the same option in
        // both.
        const int v = Choice(*n, Join(path, o.key), *o.values, cur.options[i]);
        if (v < 0 || v == cur.options[i]) continue;
        // Reached only when the value would change, so a file that repeats the stored compander
        // setting passes despite the lock.
        if (o.field == ChannelField::Compander && isChannel && locks.compander) {
            Error(*n, Join(path, o.key), ConfigReason::CompanderLocked);
            continue;
        }
        SetChannelField(rec, o.field, v);
    }
}

void Applier::Channel(const ConfigNode& written, const std::string& path, int n)
{
    const ConfigNode c = Decimals(written);
    if (c.IsScalar() && Same(c.text, NoFrequency)) {
        // An unused channel is left alone, as clearing it could alter bytes and make the image
        // count as changed.
        if (ChannelInUse(img, n)) ClearChannel(img, n);
        return;
    }
    if (!Keys(c, path, ChannelKeys, std::size(ChannelKeys))) return;
    if (const ConfigNode* rx = c.Find("rx"); rx && rx->IsScalar() && Same(rx->text, NoFrequency)) {
        // An emptied channel keeps nothing the other keys would give it.
        bool alone = true;
        for (const ConfigNode& k : c.children)
            if (k.key != "rx") {
                KeyError(k, Join(path, k.key), ConfigReason::KeyOfEmptiedChannel);
                alone = false;
            }
        if (alone && ChannelInUse(img, n)) ClearChannel(img, n);
        return;
    }
    // Read before anything is written: the frequencies and the name below are compared with the
    // channel as it was.
    const ChannelTextsOf cur = ReadChannel(img, n, true);
    // The other fields are checked too after a bad frequency: every problem is named.
    ChannelFrequencies(c, path, n, cur);
    RecordFields(c, path, n, true);
    if (const ConfigNode* name = c.Find("name");
        name && Scalar(*name, Join(path, "name")) && name->text != cur.name) {
        std::string stored;
        // stored is passed by reference, so NameNotes sees what CheckListName filled in, whatever
        // order the arguments are evaluated in.
        NameNotes(*name, Join(path, "name"), CheckListName(name->text, ChannelNameSize, stored), stored);
        StoreListName(img, n, name->text);
    }
}

int Applier::Number(const ConfigNode& c, const std::string& path, int last, std::map<int, int>& seen)
{
    int v = 0;
    // Four digits at most keep std::stoi in range. Leading zeros are accepted, so "7" and "007"
    // are the same channel and the second is refused as a duplicate, with the line of the first as
    // detail.
    bool digits = !c.key.empty() && c.key.size() <= 4;
    for (char ch : c.key)
        digits = digits && ch >= '0' && ch <= '9';
    if (digits) v = std::stoi(c.key);
    if (!digits || v < 1 || v > last) {
        KeyError(c, path, ConfigReason::NoSuchChannel, c.key);
        // 0 is free to mean failure because channel numbers start at 1.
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

void Applier::Channels(const ConfigNode& node)
{
    // An empty channels key counts as a list without entries; in Replace mode that empties every
    // channel in use that is not locked.
    if (!node.IsMap() && !(node.kind == ConfigNode::Kind::Null)) {
        Error(node, "channels", ConfigReason::WantsMap);
        return;
    }
    // Holds each valid number with the line of its key. A channel is entered before its fields are
    // read, so one with a bad field still counts as named and Replace does not clear it.
    std::map<int, int> seen;
    for (const ConfigNode& c : node.children) {
        const std::string path = "channels." + c.key;
        const int n = Number(c, path, ChannelCount, seen);
        if (n) Channel(c, path, n);
    }
    // As for a channel list, Replace never empties a channel the lock keeps.
    if (mode == ConfigMode::Replace)
        for (int n = 1; n <= ChannelCount; ++n)
            if (!seen.count(n) && ChannelInUse(img, n) && !locks.ChannelLocked(n)) ClearChannel(img, n);
}

}  // namespace varo::configfile
