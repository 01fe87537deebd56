#include "channels/ChannelRows.h"

#include "channels/ChannelEdit.h"
#include "channels/ChannelTexts.h"
#include "image/Codecs.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <numeric>
#include <string>

namespace varo {

namespace {

struct ChannelCopy {
    std::array<uint8_t, RecordSize> record;
    std::array<uint8_t, ChannelNameSize> name;
};

ChannelCopy Take(const uint8_t* image, int n) {
    ChannelCopy c;
    std::memcpy(c.record.data(), image + RecordSize * n, RecordSize);
    std::memcpy(c.name.data(), ChannelNameBytes(image, n), ChannelNameSize);
    return c;
}

void Put(uint8_t* image, int n, const ChannelCopy& c) {
    std::memcpy(image + RecordSize * n, c.record.data(), RecordSize);
    std::memcpy(ChannelNameBytes(image, n), c.name.data(), ChannelNameSize);
}

bool ValidChannel(int n) { return n >= 1 && n <= ChannelCount; }

}  // namespace

bool InsertEmptyChannel(uint8_t* image, int n, int last) {
    if (!ValidChannel(n) || !ValidChannel(last) || n > last || ChannelInUse(image, last)) return false;
    for (int k = last; k > n; --k) Put(image, k, Take(image, k - 1));
    ClearChannel(image, n);
    return true;
}

void SwapChannels(uint8_t* image, int a, int b) {
    if (!ValidChannel(a) || !ValidChannel(b) || a == b) return;
    const ChannelCopy ca = Take(image, a);
    Put(image, a, Take(image, b));
    Put(image, b, ca);
}

std::vector<int> MoveChannels(uint8_t* image, std::vector<int> channels, int delta, int first, int last) {
    first = std::max(first, 1);
    last = std::min(last, int(ChannelCount));
    std::sort(channels.begin(), channels.end());
    channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
    if (delta == 0 || channels.empty()) return channels;
    delta = delta < 0 ? -1 : 1;
    std::vector<int> moved(channels.size());
    std::vector<int> stuck;  // new places of channels that could not move
    // Up walks from the top, down from the bottom, so a block moves as one.
    for (size_t k = 0; k < channels.size(); ++k) {
        const size_t i = delta < 0 ? k : channels.size() - 1 - k;
        const int n = channels[i], target = n + delta;
        const bool blocked = n < first || n > last || target < first || target > last ||
                             std::find(stuck.begin(), stuck.end(), target) != stuck.end();
        if (blocked) {
            stuck.push_back(n);
            moved[i] = n;
        } else {
            SwapChannels(image, n, target);
            moved[i] = target;
        }
    }
    return moved;
}

bool SortChannels(uint8_t* image, const std::vector<int>& channels, ChannelSortKey key) {
    std::vector<int> slots;
    for (int n : channels)
        if (ValidChannel(n)) slots.push_back(n);
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    if (slots.size() < 2) return false;
    struct Entry {
        bool empty;
        int32_t freq;
        std::string name;
        ChannelCopy copy;
    };
    std::vector<Entry> entries;
    for (int n : slots) {
        ChannelRecord rec(image, n);
        std::string name = DecodeNameChars(ChannelNameBytes(image, n), ChannelNameSize);
        for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
        entries.push_back({rec.RxFreqEmpty(), rec.RxFreq(), name, Take(image, n)});
    }
    std::vector<size_t> order(entries.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const Entry &x = entries[a], &y = entries[b];
        if (x.empty != y.empty) return y.empty;
        if (key == ChannelSortKey::RxFreq) return x.freq < y.freq;
        // An unnamed channel sorts after the named ones.
        if (x.name.empty() != y.name.empty()) return y.name.empty();
        return x.name < y.name;
    });
    bool moved = false;
    for (size_t i = 0; i < slots.size(); ++i) {
        moved = moved || order[i] != i;
        Put(image, slots[i], entries[order[i]].copy);
    }
    return moved;
}

int ChannelFieldValue(const ChannelRecord& r, ChannelField f) {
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

void SetChannelField(ChannelRecord& r, ChannelField f, int v) {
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

int FillDown(uint8_t* image, int from, const std::vector<int>& targets, ChannelField field) {
    if (!ChannelInUse(image, from)) return 0;
    const int v = ChannelFieldValue(ChannelRecord(image, from), field);
    int changed = 0;
    for (int n : targets) {
        if (n == from || !ChannelInUse(image, n)) continue;
        ChannelRecord rec(image, n);
        if (field == ChannelField::TxTone && rec.NoTransmit()) continue;
        if (ChannelFieldValue(rec, field) == v) continue;
        SetChannelField(rec, field, v);
        ++changed;
    }
    return changed;
}

ChannelChange FirstChannelChange(const uint8_t* before, const uint8_t* after) {
    static constexpr ChannelField Fields[] = {ChannelField::RxTone, ChannelField::TxTone, ChannelField::Power,
                                              ChannelField::Bcl,    ChannelField::Narrow, ChannelField::ScanAdd,
                                              ChannelField::Reverse, ChannelField::PttId, ChannelField::Compander};
    for (int n = 1; n <= ChannelCount; ++n) {
        const uint8_t* a = before + RecordSize * n;
        const uint8_t* b = after + RecordSize * n;
        const bool recordSame = std::memcmp(a, b, RecordSize) == 0;
        const bool nameSame = std::memcmp(ChannelNameBytes(before, n), ChannelNameBytes(after, n), ChannelNameSize) == 0;
        if (recordSame && nameSame) continue;
        ChannelChange change;
        change.channel = n;
        // The records are only read here.
        const ChannelRecord ra(const_cast<uint8_t*>(before), n), rb(const_cast<uint8_t*>(after), n);
        if (ra.RxFreqEmpty() != rb.RxFreqEmpty() || std::memcmp(a + ChannelRecord::RxFreqAt, b + ChannelRecord::RxFreqAt, 4) != 0)
            return change;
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
        if (!nameSame) change.part = ChannelPart::Name;
        return change;
    }
    return {};
}

}  // namespace varo
