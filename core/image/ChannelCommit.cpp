#include "image/ChannelCommit.h"

#include "image/ChannelEdit.h"
#include "image/ChannelTexts.h"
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
    const int64_t r = rec.RxFreq(), o = ParseFreqText(rec.TxOffsetText());
    switch (rec.OffsetDirection()) {
    case 1: return r - o;
    case 2: return r + o;
    default: return r;
    }
}

// The text a commit compares with what was shown: the limit's text when the typed
// one was clamped, else the typed text.
std::string CommittedText(const std::string& typed, const FreqEntry& e, const BandLimits& limits) {
    if (e.adjust == FreqAdjust::AboveBand) return FormatFreq(limits.Upper);
    if (e.adjust == FreqAdjust::BelowBand) return FormatFreq(limits.Lower);
    return typed;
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
    const int64_t oldRx = rec.RxFreq();
    const int64_t oldTx = TxCount(rec);

    const FreqEntry e = EnterFreq(typed, limits);
    out.adjust = e.adjust;
    out.modified = !SameTextIgnoringCase(CommittedText(typed, e, limits), rec.RxFreqText());
    if (e.empty) {
        ClearChannel(image, n);
        return out;
    }
    if (wasEmpty) StartChannel(rec);
    rec.SetRxFreq(e.count);
    out.stored = rec.RxFreqText();
    if (isNew) {
        SetTransmit(rec, e.count, e.count);
    } else if (txOff) {
        SetTransmit(rec, e.count, -1);
    } else {
        // The offset and its direction stay, so transmit moves with receive; only
        // a transmit frequency pushed out of the band is stored as a typed one is.
        const int64_t tx = oldTx + (e.count - oldRx);
        const bool outside = tx < limits.Lower || tx > limits.Upper || InBandHole(tx, limits);
        if (outside) {
            const int32_t wanted = int32_t(std::clamp<int64_t>(tx, 0, MaxFreqCount));
            out.txWanted = FormatFreq(wanted);
            SetTransmit(rec, e.count, SnapToGrid(ClampToBand(wanted, limits), limits));
            out.txStored = TransmitFreqText(rec);
        }
    }
    return out;
}

FreqCommit CommitTxFreq(uint8_t* image, int n, const std::string& typed, const BandLimits& limits) {
    FreqCommit out;
    if (!ValidChannel(n)) return out;
    ChannelRecord rec(image, n);
    const FreqEntry e = EnterFreq(typed, limits);
    SetTransmit(rec, rec.RxFreq(), e.empty ? -1 : e.count);
    if (e.empty) rec.SetTxTone(0);
    out.adjust = e.adjust;
    out.modified = true;
    out.stored = TransmitFreqText(rec);
    return out;
}

}  // namespace varo
