/*
 * Applies the channel rules to frequency texts and to the stored bytes of a channel. ClampFreqText
 * and SnappedFreqText adjust a text without touching a record. SetTransmitFromTexts turns a
 * receive and transmit pair into the direction and offset a record holds, and TransmitFreqText
 * works back from those to a text. ClearChannel writes the empty state that ChannelInUse tests
 * through the receive frequency.
 */
#include "image/ChannelEdit.h"

#include "config/ProgramSettings.h"

#include "image/ChannelTexts.h"
#include "image/Codecs.h"

#include <cstring>
#include <strings.h>

namespace varo {

std::string ClampFreqText(const std::string& text, const BandLimits& limits)
{
    const int side = CheckBand(text, limits);
    return side != 0 ? BandLimitText(side, limits) : text;
}

std::string SnappedFreqText(const std::string& text, const BandLimits& limits)
{
    if (text.empty())
        return {};
    const auto bcd = FreqTextToBcd(text, true, limits);
    return BcdToFreqText(bcd.data());
}

TransmitSplit SplitTransmit(const std::string& rxText, const std::string& txText)
{
    // Both texts become counts, so the offset is an exact integer difference: receive 145.60000
    // with transmit 145.00000 gives direction 1 and 000.60000.
    const int32_t r = ParseFreqText(rxText), x = ParseFreqText(txText);
    if (x < r)
        return {1, FormatFreq(r - x)};
    if (x > r)
        return {2, FormatFreq(x - r)};
    return {0, "000.00000"};
}

void SetTransmitFromTexts(ChannelRecord rec, const std::string& rxText, const std::string& txText)
{
    TransmitSplit split = SplitTransmit(rxText, txText);
    // Two empty texts compare as equal and would store a zero offset; an empty offset is stored
    // instead.
    if (rxText.empty() && txText.empty())
        split = {0, ""};
    const int dir = split.direction;
    const std::string& offset = split.offset;
    rec.SetTxOffsetText(offset);
    rec.SetOffsetDirection(dir);
}

std::string TransmitFreqText(const ChannelRecord& rec)
{
    // Direction 0 shows the receive text as stored (it may carry hex digits); a sum
    // outside what the display holds (a corrupt record) shows as no transmit text.
    if (rec.OffsetDirection() != 1 && rec.OffsetDirection() != 2) {
        const std::string r = rec.RxFreqText(), o = rec.TxOffsetText();
        // With direction 0, an offset text equal to the receive text also means no transmit, so it
        // shows as empty.
        return r.empty() || strcasecmp(r.c_str(), o.c_str()) == 0 ? std::string() : r;
    }
    bool valid = true;
    return TransmitFreqText(rec, valid);
}

ChannelLocks ReadChannelLocks(const ProgramSettings& settings)
{
    ChannelLocks locks;
    locks.highChannels = settings.HighChannelsLocked();
    locks.compander = settings.CompanderLocked();
    return locks;
}

bool ChannelInUse(const uint8_t* image, int n)
{
    // The record view needs a mutable pointer; nothing is written through it.
    return n >= 1 && n <= ChannelCount && !ChannelRecord(const_cast<uint8_t*>(image), n).RxFreqEmpty();
}

void ClearChannel(uint8_t* image, int n)
{
    if (n < 1 || n > ChannelCount)
        return;
    ChannelRecord rec(image, n);
    std::memset(rec.RxFreqBytes(), 0xFF, 4);
    std::memset(rec.TxOffsetBytes(), 0xFF, 4);
    std::memcpy(rec.Bytes() + ChannelRecord::FlagsAt, ClearedChannelOptions,
                sizeof ClearedChannelOptions);
    std::memcpy(ChannelNameBytes(image, n), ClearedChannelName, sizeof ClearedChannelName);
}

}  // namespace varo
