/*
 * Turns the receive and transmit texts entered for a VFO into record values: each is limited and
 * rounded to the step grid, then the transmit side is stored as an offset and direction from the
 * receive side.
 */
#include "image/VfoEdit.h"

#include "image/ChannelEdit.h"
#include "image/Codecs.h"

namespace varo {

int32_t RoundToStep(int32_t v, int stepIndex)
{
    if (stepIndex < 0 || stepIndex > MaxStepIndex)
        stepIndex = 0;
    const int32_t g = ((v + 75) / 625) * 625;
    const int32_t q = v / 500;
    const int32_t r = v - 500 * q;
    const int32_t d = 500 * (q + 1) - v;
    if (stepIndex == 1 || stepIndex == 3) {
        // 1240 gives g = 1250 with the same hundreds, so it becomes 1250.
        if (v / 100 == g / 100)
            return g;
        return r > d ? 500 * (q + 1) : g;
    }
    // A tie goes down: 1250 has r = d = 250 and gives 1000.
    return r > d ? 500 * (q + 1) : 500 * q;
}

std::string LimitVfoText(const std::string& text, bool isReceive, const BandLimits& limits)
{
    if (text.empty())
        return isReceive ? BandLimitText(-1, limits) : text;
    return ClampFreqText(text, limits);
}

void CommitVfoFrequencies(ChannelRecord rec, const std::string& rxText, const std::string& txText,
                          const BandLimits& limits)
{
    const int step = rec.StepIndex();
    std::string rx = LimitVfoText(rxText, true, limits);
    std::string tx = LimitVfoText(txText, false, limits);

    const auto txBcd = FreqTextToBcd(tx, true, limits);
    tx = FormatFreq(RoundToStep(ParseFreqText(BcdToFreqText(txBcd.data())), step));

    // Each store is read back, so rounding and split work on what the record holds.
    rec.SetRxFreqText(rx, limits);
    rx = rec.RxFreqText();
    rec.SetRxFreqText(FormatFreq(RoundToStep(ParseFreqText(rx), step)), limits);
    rx = rec.RxFreqText();

    const TransmitSplit split = SplitTransmit(rx, tx);
    rec.SetTxOffsetText(split.offset);
    rec.SetOffsetDirection(split.direction);
}

}  // namespace varo
