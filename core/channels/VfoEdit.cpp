#include "channels/VfoEdit.h"

#include "channels/ChannelEdit.h"
#include "image/Codecs.h"

namespace varo {

int32_t RoundToStep(int32_t v, int stepIndex)
{
    if (stepIndex < 0 || stepIndex > MaxStepIndex) stepIndex = 0;
    const int32_t g = ((v + 75) / 625) * 625;
    const int32_t q = v / 500;
    const int32_t r = v - 500 * q;
    const int32_t d = 500 * (q + 1) - v;
    if (stepIndex == 1 || stepIndex == 3) {
        if (v / 100 == g / 100) return g;
        return r > d ? 500 * (q + 1) : g;
    }
    return r > d ? 500 * (q + 1) : 500 * q;
}

void CommitVfoFrequencies(ChannelRecord rec, const std::string& rxText, const std::string& txText,
                          const BandLimits& limits)
{
    const int step = rec.StepIndex();
    const int32_t rx = rxText.empty() ? limits.Lower : ClampToBand(Frequency::Typed(rxText).Count(), limits);
    // An empty transmit text reads as 0: below the receive frequency, no transmit.
    const int32_t tx =
        txText.empty()
            ? 0
            : RoundToStep(SnapToGrid(ClampToBand(Frequency::Typed(txText).Count(), limits), limits), step);
    // On the grid, rounded to the step, and on the grid again (the step may leave it).
    rec.SetRxFreq(SnapToGrid(RoundToStep(SnapToGrid(rx, limits), step), limits));
    SetTransmit(rec, rec.RxFreq(), tx);
}

}  // namespace varo
