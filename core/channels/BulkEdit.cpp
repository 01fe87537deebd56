#include "channels/BulkEdit.h"

#include "channels/ChannelCommit.h"
#include "channels/ChannelTexts.h"
#include "image/MemoryImage.h"

#include <algorithm>
#include <cstring>

namespace varo {

namespace {

// The record and name bytes of channel n, to tell whether an edit changed it.
std::string ChannelBytes(const uint8_t* image, int n)
{
    std::string bytes(reinterpret_cast<const char*>(image + RecordSize * n), RecordSize);
    bytes.append(reinterpret_cast<const char*>(ChannelNameBytes(image, n)), ChannelNameSize);
    return bytes;
}

// The transmit frequency the shift asks of channel n, as a typed text ("" = off);
// nothing when the channel's transmit stays as it is.
std::optional<std::string> WantedTransmit(const ChannelRecord& rec, const BulkEdit& edit)
{
    const TransmitFreq now = ChannelTransmit(rec);
    const int64_t rx = rec.RxFreq();
    TransmitShift shift;
    if (edit.shift) {
        shift = *edit.shift;
    } else {
        // An offset alone goes only into channels with a direction.
        if (now.off || !now.valid || now.count == rx) return std::nullopt;
        shift = now.count < rx ? TransmitShift::Minus : TransmitShift::Plus;
    }
    int64_t offset = edit.offset ? *edit.offset : (now.off || !now.valid ? 0 : now.count - rx);
    if (offset < 0) offset = -offset;
    switch (shift) {
    case TransmitShift::Off: return std::string();
    case TransmitShift::Simplex: return Frequency(rx).Text();
    case TransmitShift::Minus: return Frequency(std::max<int64_t>(rx - offset, 0)).Text();
    case TransmitShift::Plus: return Frequency(std::min<int64_t>(rx + offset, MaxFreqCount)).Text();
    }
    return std::nullopt;
}

}  // namespace

std::optional<int32_t> ParseOffset(const std::string& text)
{
    const std::optional<Frequency> f = Frequency::Cell(text);
    if (!f || f->IsNone() || f->Count() < 0 || f->Count() > MaxFreqCount) return std::nullopt;
    return int32_t(f->Count());
}

BulkEditResult ApplyBulkEdit(uint8_t* image, const std::vector<int>& channels, const BulkEdit& edit,
                             const BandLimits& limits, const ChannelLocks& lock)
{
    BulkEditResult out;
    for (int n : channels) {
        if (n < 1 || n > ChannelCount) continue;
        if (lock.ChannelLocked(n)) {
            out.kept.push_back(n);
            continue;
        }
        if (!ChannelInUse(image, n)) {
            out.skippedEmpty.push_back(n);
            continue;
        }
        const std::string before = ChannelBytes(image, n);
        ChannelRecord rec(image, n);
        if (edit.shift || edit.offset) {
            if (const std::optional<std::string> tx = WantedTransmit(rec, edit)) {
                const FreqCommit r = CommitTxFreq(image, n, *tx, limits);
                if (r.adjust != FreqAdjust::None && !tx->empty())
                    out.notices.push_back({n, r.adjust, *tx, r.stored});
            }
        }
        for (const auto& [field, value] : edit.fields) {
            if (field == ChannelField::Compander && lock.compander) {
                out.companderKept = true;
                continue;
            }
            // A channel that does not transmit has no transmit tone.
            if (field == ChannelField::TxTone && rec.NoTransmit()) continue;
            SetChannelField(rec, field, value);
        }
        if (ChannelBytes(image, n) != before) out.changed.push_back(n);
    }
    return out;
}

}  // namespace varo
