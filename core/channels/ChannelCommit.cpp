#include "channels/ChannelCommit.h"

#include "channels/ChannelEdit.h"
#include "channels/ChannelTexts.h"
#include "image/Codecs.h"

#include <algorithm>
#include <cstring>

namespace varo {

namespace {

// Transmit count of a channel in use that transmits (its offset is set); may lie
// outside 0..MaxFreqCount for a corrupt record.
int64_t TxCount(const ChannelRecord& rec)
{
    const int64_t r = rec.RxFreq(), o = rec.TxOffset();
    switch (rec.OffsetDirection()) {
    case 1: return r - o;
    case 2: return r + o;
    default: return r;
    }
}

bool ValidChannel(int n)
{
    return n >= 1 && n <= ChannelCount;
}

// The bytes of channel n that a commit may change, its record and its name, to
// tell whether the commit changed any.
class ChannelBytes {
public:
    ChannelBytes(uint8_t* image, int n) : m_image(image), m_n(n) { Take(m_before); }
    bool Changed() const
    {
        uint8_t now[sizeof m_before];
        Take(now);
        return std::memcmp(now, m_before, sizeof now) != 0;
    }

private:
    void Take(uint8_t* out) const
    {
        std::memcpy(out, ChannelRecord(m_image, m_n).Bytes(), RecordSize);
        std::memcpy(out + RecordSize, ChannelNameBytes(m_image, m_n), ChannelNameSize);
    }
    uint8_t* m_image;
    int m_n;
    uint8_t m_before[RecordSize + ChannelNameSize];
};

}  // namespace

FreqCommit CommitRxFreq(uint8_t* image, int n, const std::string& typed, const BandLimits& limits)
{
    FreqCommit out;
    if (!ValidChannel(n)) return out;
    ChannelRecord rec(image, n);
    const bool wasEmpty = rec.RxFreqEmpty();
    // A channel without an offset is new: it starts simplex.
    const bool isNew = wasEmpty || rec.TxOffsetEmpty();
    const bool txOff = !wasEmpty && rec.NoTransmit();
    const int64_t oldRx = rec.RxFreq();
    const int64_t oldTx = TxCount(rec);

    const FreqEntry e = Frequency::Enter(typed, limits);
    out.adjust = e.adjust;
    const ChannelBytes bytes(image, n);
    if (e.empty) {
        // An empty channel stays as it is: clearing it again would rewrite its
        // options and name, an edit nobody made.
        if (!wasEmpty) ClearChannel(image, n);
        out.modified = bytes.Changed();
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
            out.txWanted = Frequency(wanted).Text();
            SetTransmit(rec, e.count, SnapToGrid(ClampToBand(wanted, limits), limits));
            out.txStored = TransmitFreqText(rec);
        }
    }
    out.modified = bytes.Changed();
    return out;
}

FreqCommit CommitTxFreq(uint8_t* image, int n, const std::string& typed, const BandLimits& limits)
{
    FreqCommit out;
    if (!ValidChannel(n)) return out;
    ChannelRecord rec(image, n);
    const ChannelBytes bytes(image, n);
    const FreqEntry e = Frequency::Enter(typed, limits);
    SetTransmit(rec, rec.RxFreq(), e.empty ? -1 : e.count);
    if (e.empty) rec.SetTxTone(0);
    out.adjust = e.adjust;
    out.modified = bytes.Changed();
    out.stored = TransmitFreqText(rec);
    return out;
}

}  // namespace varo
