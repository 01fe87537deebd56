#include "image/ChannelCommit.h"

#include "image/ChannelEdit.h"
#include "image/Codecs.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace varo {

namespace {

bool SameTextIgnoringCase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// Transmit count of a channel in use that transmits; may lie outside 0..MaxFreqCount
// for a corrupt record.
int64_t TxCount(const ChannelRecord& rec) {
    const int64_t r = ParseFreqText(rec.RxFreqText()), o = ParseFreqText(rec.TxOffsetText());
    switch (rec.OffsetDirection()) {
    case 1: return r - o;
    case 2: return r + o;
    default: return r;
    }
}

// A typed frequency clamped to the band, with the adjustment named.
std::string ClampTyped(const std::string& typed, const BandLimits& limits, FreqAdjust& adjust) {
    const int side = CheckBand(typed, limits);
    if (side != 0) adjust = side > 0 ? FreqAdjust::AboveBand : FreqAdjust::BelowBand;
    return ClampFreqText(typed, limits);
}

// After a clamp nothing else is reported; otherwise the hole or the grid snap.
void NameSnap(const std::string& typed, const std::string& stored, const BandLimits& limits, FreqAdjust& adjust) {
    if (adjust != FreqAdjust::None || typed.empty()) return;
    const int32_t v = ParseFreqText(typed);
    if (InBandHole(v, limits)) adjust = FreqAdjust::InHole;
    else if (ParseFreqText(stored) != v) adjust = FreqAdjust::Snapped;
}

bool ValidChannel(int n) { return n >= 1 && n <= ChannelCount; }

}  // namespace

FreqCommit CommitRxFreq(uint8_t* image, int n, const std::string& typed, const BandLimits& limits) {
    FreqCommit out;
    if (!ValidChannel(n)) return out;
    ChannelRecord rec(image, n);
    const bool wasEmpty = rec.RxFreqEmpty();
    // A channel without an offset is new: it starts simplex.
    const bool isNew = wasEmpty || rec.TxOffsetEmpty();
    const bool txOff = !wasEmpty && rec.NoTransmit();
    const int64_t oldRx = ParseFreqText(rec.RxFreqText());
    const int64_t oldTx = TxCount(rec);

    const std::string t = ClampTyped(typed, limits, out.adjust);
    out.modified = !SameTextIgnoringCase(t, rec.RxFreqText());
    if (t.empty()) {
        ClearChannel(image, n);
        return out;
    }
    // An erased record (a read of an empty radio, a file made elsewhere) would
    // switch on every option; such a channel starts with a new document's options.
    uint8_t* options = rec.Bytes() + ChannelRecord::FlagsAt;
    if (wasEmpty && std::all_of(options, options + 5, [](uint8_t b) { return b == 0xFF; }))
        std::memcpy(options, NewChannelOptions, sizeof NewChannelOptions);

    rec.SetRxFreqText(t, limits);
    const std::string rx = rec.RxFreqText();
    NameSnap(t, rx, limits, out.adjust);
    out.stored = rx;
    if (isNew) {
        rec.SetTxOffsetText("000.00000");
        SetTransmitFromTexts(rec, rx, rx);
    } else if (txOff) {
        SetTransmitFromTexts(rec, rx, std::string());
    } else {
        // The offset and its direction stay, so transmit moves with receive; only
        // a transmit frequency pushed out of the band is stored as a typed one is.
        const int64_t tx = oldTx + (ParseFreqText(rx) - oldRx);
        const bool outside = tx < limits.Lower || tx > limits.Upper || InBandHole(tx, limits);
        if (outside) {
            FreqAdjust ignored = FreqAdjust::None;
            out.txWanted = FormatFreq(int32_t(std::clamp<int64_t>(tx, 0, MaxFreqCount)));
            const std::string clamped = ClampTyped(out.txWanted, limits, ignored);
            SetTransmitFromTexts(rec, rx, SnappedFreqText(clamped, limits));
            out.txStored = TransmitFreqText(rec);
        }
    }
    return out;
}

FreqCommit CommitTxFreq(uint8_t* image, int n, const std::string& typed, const BandLimits& limits) {
    FreqCommit out;
    if (!ValidChannel(n)) return out;
    ChannelRecord rec(image, n);
    const std::string t = ClampTyped(typed, limits, out.adjust);
    const std::string tx = SnappedFreqText(t, limits);
    SetTransmitFromTexts(rec, rec.RxFreqText(), tx);
    if (t.empty()) rec.SetTxTone(0);
    NameSnap(t, tx, limits, out.adjust);
    out.modified = true;
    out.stored = TransmitFreqText(rec);
    return out;
}

}  // namespace varo
