/*
 * Moves whole channels about in the image, sorts them, copies single option values between them
 * and finds the first difference between two images. A channel lies in two places, its record and
 * its name, so moves go through Take and Put, which carry both. For a sort, CompareChannels ranks
 * two channels by a key, ChannelSortsBefore adds the direction and the place of empty channels,
 * and SortChannels rewrites the slots. ChannelFieldValue and SetChannelField give the option
 * columns one int form, which comparing, filling and diffing share.
 */
#include "channels/ChannelRows.h"

#include "channels/ChannelEdit.h"
#include "channels/ChannelTexts.h"
#include "image/Codecs.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string>

namespace varo {

namespace {

struct ChannelCopy {
    std::array<uint8_t, RecordSize> record;
    std::array<uint8_t, ChannelNameSize> name;
};

// Does not check n, nor does Put: callers pass only numbers that went through ValidChannel.
ChannelCopy Take(const uint8_t* image, int n)
{
    ChannelCopy c;
    std::memcpy(c.record.data(), image + RecordSize * n, RecordSize);
    std::memcpy(c.name.data(), ChannelNameBytes(image, n), ChannelNameSize);
    return c;
}

void Put(uint8_t* image, int n, const ChannelCopy& c)
{
    std::memcpy(image + RecordSize * n, c.record.data(), RecordSize);
    std::memcpy(ChannelNameBytes(image, n), c.name.data(), ChannelNameSize);
}

bool ValidChannel(int n)
{
    return n >= 1 && n <= ChannelCount;
}

}  // namespace

bool InsertEmptyChannel(uint8_t* image, int n, int last)
{
    // Channel last is overwritten by the shift, so it has to be empty or its contents would be
    // lost.
    if (!ValidChannel(n) || !ValidChannel(last) || n > last || ChannelInUse(image, last)) return false;
    // Runs from the top down so that each channel is copied before it is overwritten: with n 3 and
    // last 5, 4 goes to 5, then 3 to 4, and 3 is cleared. With n equal to last nothing shifts.
    for (int k = last; k > n; --k)
        Put(image, k, Take(image, k - 1));
    ClearChannel(image, n);
    return true;
}

void SwapChannels(uint8_t* image, int a, int b)
{
    if (!ValidChannel(a) || !ValidChannel(b) || a == b) return;
    const ChannelCopy ca = Take(image, a);
    Put(image, a, Take(image, b));
    Put(image, b, ca);
}

std::vector<int> MoveChannels(uint8_t* image, std::vector<int> channels, int delta, int first, int last)
{
    first = std::max(first, 1);
    last = std::min(last, int(ChannelCount));
    std::sort(channels.begin(), channels.end());
    // A number given twice would otherwise be moved twice.
    channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
    if (delta == 0 || channels.empty()) return channels;
    // Only the sign of delta counts; a larger value still moves one place.
    delta = delta < 0 ? -1 : 1;
    std::vector<int> moved(channels.size());
    std::vector<int> stuck;  // new places of channels that could not move
    // Up walks from the top, down from the bottom, so a block moves as one.
    for (size_t k = 0; k < channels.size(); ++k) {
        const size_t i = delta < 0 ? k : channels.size() - 1 - k;
        const int n = channels[i], target = n + delta;
        // A selected channel that is stuck blocks the next one too, or the two would trade places.
        // Moving 1, 2 and 5 up with first 1 leaves 1 and 2 where they are and returns 1, 2, 4.
        const bool blocked = n < first || n > last || target < first || target > last ||
                             std::find(stuck.begin(), stuck.end(), target) != stuck.end();
        if (blocked) {
            stuck.push_back(n);
            // Stored by i, not by k, so the result is ascending whichever way the walk goes.
            moved[i] = n;
        } else {
            SwapChannels(image, n, target);
            moved[i] = target;
        }
    }
    return moved;
}

namespace {

// The name as it sorts: upper case, so that the order ignores case.
std::string SortName(const uint8_t* image, int n)
{
    std::string name = DecodeNameChars(ChannelNameBytes(image, n), ChannelNameSize);
    for (char& c : name)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

template <typename T>
int Compare(const T& x, const T& y)
{
    return x < y ? -1 : (y < x ? 1 : 0);
}

}  // namespace

int CompareChannels(const uint8_t* image, int a, int b, ChannelSortKey key)
{
    if (!ValidChannel(a) || !ValidChannel(b)) return 0;
    // The records are only read here.
    const ChannelRecord x(const_cast<uint8_t*>(image), a), y(const_cast<uint8_t*>(image), b);
    const auto field = [&](ChannelField f) {
        return Compare(ChannelFieldValue(x, f), ChannelFieldValue(y, f));
    };
    switch (key) {
    case ChannelSortKey::RxFreq: return Compare(x.RxFreq(), y.RxFreq());
    case ChannelSortKey::Name: {
        const std::string p = SortName(image, a), q = SortName(image, b);
        // Compared as plain text an empty name would come first, so it is ranked apart.
        if (p.empty() != q.empty()) return p.empty() ? 1 : -1;
        return Compare(p, q);
    }
    case ChannelSortKey::TxFreq: {
        const TransmitFreq p = ChannelTransmit(x), q = ChannelTransmit(y);
        // A transmit frequency out of range has count 0 and would sort as the lowest, so it is
        // ranked with transmit off. Two such channels are equal and keep their order in a sort.
        const bool pOff = p.off || !p.valid, qOff = q.off || !q.valid;
        if (pOff != qOff) return pOff ? 1 : -1;
        return pOff ? 0 : Compare(p.count, q.count);
    }
    case ChannelSortKey::TxTone: {
        // A channel that does not transmit has no transmit tone to sort by.
        if (x.NoTransmit() != y.NoTransmit()) return x.NoTransmit() ? 1 : -1;
        return x.NoTransmit() ? 0 : field(ChannelField::TxTone);
    }
    case ChannelSortKey::RxTone: return field(ChannelField::RxTone);
    case ChannelSortKey::Power: return field(ChannelField::Power);
    case ChannelSortKey::Bcl: return field(ChannelField::Bcl);
    case ChannelSortKey::Narrow: return field(ChannelField::Narrow);
    case ChannelSortKey::ScanAdd: return field(ChannelField::ScanAdd);
    case ChannelSortKey::Reverse: return field(ChannelField::Reverse);
    case ChannelSortKey::PttId: return field(ChannelField::PttId);
    case ChannelSortKey::Compander: return field(ChannelField::Compander);
    }
    return 0;
}

bool ChannelSortsBefore(const uint8_t* image, int a, int b, ChannelSortKey key, bool descending)
{
    const bool emptyA = !ChannelInUse(image, a), emptyB = !ChannelInUse(image, b);
    // Decided before descending is looked at, so empty channels end up last in both directions.
    if (emptyA != emptyB) return emptyB;
    if (emptyA) return false;
    const int c = CompareChannels(image, a, b, key);
    // Equal keys must give false both ways, as std::stable_sort needs a strict order; negating the
    // ascending answer would break that.
    return descending ? c > 0 : c < 0;
}

bool SortChannels(uint8_t* image, const std::vector<int>& channels, ChannelSortKey key, bool descending)
{
    std::vector<int> slots;
    for (int n : channels)
        if (ValidChannel(n)) slots.push_back(n);
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    if (slots.size() < 2) return false;
    std::vector<int> order = slots;
    // The comparison reads the image, so only the numbers are sorted here and no channel is
    // written until the order is final.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return ChannelSortsBefore(image, a, b, key, descending); });
    std::vector<ChannelCopy> copies;
    // All copies are taken before the first Put, since a slot written early may be the source of a
    // later one. With slots 2, 4, 7 and order 7, 2, 4, slot 2 gets old 7, slot 4 old 2 and slot 7
    // old 4.
    for (int n : order)
        copies.push_back(Take(image, n));
    bool moved = false;
    for (size_t i = 0; i < slots.size(); ++i) {
        moved = moved || order[i] != slots[i];
        Put(image, slots[i], copies[i]);
    }
    return moved;
}

int ChannelFieldValue(const ChannelRecord& r, ChannelField f)
{
    switch (f) {
    case ChannelField::RxTone: return r.RxTone();
    case ChannelField::TxTone: return r.TxTone();
    case ChannelField::Power: return r.HighPower();
    case ChannelField::Bcl: return r.Bcl();
    case ChannelField::Narrow: return r.Narrow();
    case ChannelField::ScanAdd: return r.ScanAdd();
    case ChannelField::Reverse: return r.FreqReverse();
    case ChannelField::PttId: return r.PttIdEnable();
    case ChannelField::Compander: return r.Compander();
    }
    return 0;
}

// Stores whatever it is given, a transmit tone also in a channel that does not transmit; FillDown
// and ApplyBulkEdit test NoTransmit before they call it. A new ChannelField needs a case here and
// in ChannelFieldValue, and an entry in Fields of FirstChannelChange.
void SetChannelField(ChannelRecord& r, ChannelField f, int v)
{
    switch (f) {
    case ChannelField::RxTone: r.SetRxTone(v); break;
    case ChannelField::TxTone: r.SetTxTone(v); break;
    case ChannelField::Power: r.SetHighPower(v); break;
    case ChannelField::Bcl: r.SetBcl(v); break;
    case ChannelField::Narrow: r.SetNarrow(v); break;
    case ChannelField::ScanAdd: r.SetScanAdd(v); break;
    case ChannelField::Reverse: r.SetFreqReverse(v); break;
    case ChannelField::PttId: r.SetPttIdEnable(v); break;
    case ChannelField::Compander: r.SetCompander(v); break;
    }
}

int FillDown(uint8_t* image, int from, const std::vector<int>& targets, ChannelField field)
{
    if (!ChannelInUse(image, from)) return 0;
    const int v = ChannelFieldValue(ChannelRecord(image, from), field);
    int changed = 0;
    for (int n : targets) {
        if (n == from || !ChannelInUse(image, n)) continue;
        ChannelRecord rec(image, n);
        if (field == ChannelField::TxTone && rec.NoTransmit()) continue;
        // A target that already holds the value is not counted, so 0 means that no channel was
        // changed.
        if (ChannelFieldValue(rec, field) == v) continue;
        SetChannelField(rec, field, v);
        ++changed;
    }
    return changed;
}

ChannelChange FirstChannelChange(const uint8_t* before, const uint8_t* after)
{
    // The order here decides which field is reported when several differ: with Power and Bcl both
    // changed, Power is.
    static constexpr ChannelField Fields[] = {
        ChannelField::RxTone,  ChannelField::TxTone, ChannelField::Power,
        ChannelField::Bcl,     ChannelField::Narrow, ChannelField::ScanAdd,
        ChannelField::Reverse, ChannelField::PttId,  ChannelField::Compander};
    for (int n = 1; n <= ChannelCount; ++n) {
        const uint8_t* a = before + RecordSize * n;
        const uint8_t* b = after + RecordSize * n;
        const bool recordSame = std::memcmp(a, b, RecordSize) == 0;
        const bool nameSame =
            std::memcmp(ChannelNameBytes(before, n), ChannelNameBytes(after, n), ChannelNameSize) == 0;
        if (recordSame && nameSame) continue;
        ChannelChange change;
        change.channel = n;
        // The records are only read here.
        const ChannelRecord ra(const_cast<uint8_t*>(before), n), rb(const_cast<uint8_t*>(after), n);
        // The part is still its default, RxFreq, so the change can be returned as it is.
        if (ra.RxFreqEmpty() != rb.RxFreqEmpty() ||
            std::memcmp(a + ChannelRecord::RxFreqAt, b + ChannelRecord::RxFreqAt, 4) != 0)
            return change;
        // Receive is the same on both sides by now, so a differing text comes from the offset or
        // its direction. Texts are compared, not bytes, so an offset change that does not show is
        // passed over.
        if (TransmitFreqText(ra) != TransmitFreqText(rb)) {
            change.part = ChannelPart::TxFreq;
            return change;
        }
        for (ChannelField f : Fields) {
            if (ChannelFieldValue(ra, f) != ChannelFieldValue(rb, f)) {
                change.part = ChannelPart::Field;
                change.field = f;
                return change;
            }
        }
        // A name is reported only when no frequency or field differs. If the name is the same too,
        // the part stays RxFreq.
        if (!nameSame) change.part = ChannelPart::Name;
        return change;
    }
    return {};
}

}  // namespace varo
