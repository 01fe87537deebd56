/*
 * Keeps undo and redo as two stacks of document snapshots and works out which parts of the
 * document differ between two states. Push records the state before a change; Undo and Redo then
 * move a step from one stack to the other, swapping its state with the current one. Step names are
 * functions run at display time, built by the three helpers here.
 */
#include "image/UndoHistory.h"

#include <utility>

#include "config/Lang.h"

namespace varo {

unsigned AreaOf(int offset)
{
    struct Range {
        int begin, end;  // end one past the last byte
        unsigned area;
    };
    // The first matching range wins. Channel names start one slot after ChannelNameBase because
    // channels count from 1.
    static const Range ranges[] = {
        {VfoF1Record * RecordSize, (VfoF1Record + 1) * RecordSize, AreaVfo},
        {FirstChannelRecord * RecordSize, (FirstChannelRecord + ChannelCount) * RecordSize, AreaChannels},
        {VfoF2Record * RecordSize, (VfoF2Record + 1) * RecordSize, AreaVfo},
        {PowerOnNameOffset, PowerOnNameOffset + PowerOnNameSize, AreaSettings},
        {FmChannelBase, FmChannelBase + 2 * FmChannelCount, AreaFm},
        {FmFrequencyBase, FmFrequencyBase + 2, AreaFm},
        {ChannelNameBase + ChannelNameSize, ChannelNameBase + ChannelNameSize * (ChannelCount + 1), AreaChannels},
        {SettingsOffset, SettingsOffset + SettingsSize, AreaSettings},
        {PttIdCodeOffset, PttIdCodeOffset + PttIdCodeSize, AreaSettings},
        {ChannelEmptyMapOffset, ChannelEmptyMapOffset + ChannelEmptyMapSize, AreaChannels},
    };
    for (const Range& r : ranges)
        if (offset >= r.begin && offset < r.end)
            return r.area;
    return AreaOther;
}

unsigned ChangedAreas(const DocState& a, const DocState& b)
{
    unsigned areas = 0;
    // Header and limits lie outside the image, so no offset leads to them and they are compared on
    // their own.
    if (a.header != b.header || a.limits.Lower != b.limits.Lower || a.limits.Upper != b.limits.Upper ||
        a.limits.GapLow != b.limits.GapLow || a.limits.GapHigh != b.limits.GapHigh)
        areas |= AreaOther;
    for (int i = 0; i < ImageSize; ++i)
        if (a.image[std::size_t(i)] != b.image[std::size_t(i)])
            areas |= AreaOf(i);
    return areas;
}

StepName LangStepName(std::string key, std::vector<StepName> args)
{
    return [key = std::move(key), args = std::move(args)] {
        const std::string text = GetLangText(key);
        std::string out;
        out.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            // %1 .. %9 take the arguments; any other % stays as it is.
            if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
                // %1 gives index 0. A number without a usable argument is dropped from the text.
                const std::size_t n = std::size_t(text[i + 1] - '1');
                if (n < args.size() && args[n])
                    out += args[n]();
                ++i;
                continue;
            }
            out += text[i];
        }
        return out;
    };
}

StepName FixedStepName(std::string text)
{
    return [text = std::move(text)] { return text; };
}

StepName ResourceStepName(int number)
{
    return [number] {
        std::string text;
        for (char c : GetLangResource(number))
            if (c != '&')
                text += c;
        // "&Name: " ends up as "Name".
        while (!text.empty() && (text.back() == ':' || text.back() == ' '))
            text.pop_back();
        return text;
    };
}

void UndoHistory::Push(StepName name, const DocState& before, uint64_t beforeId)
{
    m_redo.clear();
    // Redo is empty by now, so both lists together stay within m_limit. The constructor makes that
    // at least 1, so there is a step to drop.
    if (m_undo.size() >= m_limit)
        m_undo.pop_front();
    m_undo.push_back(Step{std::move(name), before, beforeId});
}

std::string UndoHistory::UndoName() const
{
    // Calling an empty std::function throws, so a step without a name gives "" too.
    return m_undo.empty() || !m_undo.back().name ? std::string() : m_undo.back().name();
}

std::string UndoHistory::RedoName() const
{
    return m_redo.empty() || !m_redo.back().name ? std::string() : m_redo.back().name();
}

bool UndoHistory::Undo(DocState& current, uint64_t& currentId)
{
    if (m_undo.empty())
        return false;
    Step step = std::move(m_undo.back());
    m_undo.pop_back();
    // The step now holds the state just left, which the opposite move needs: with current number 7
    // and step number 6, current becomes 6 and the step carries 7.
    std::swap(step.state, current);
    std::swap(step.id, currentId);
    m_redo.push_back(std::move(step));
    return true;
}

bool UndoHistory::Redo(DocState& current, uint64_t& currentId)
{
    if (m_redo.empty())
        return false;
    Step step = std::move(m_redo.back());
    m_redo.pop_back();
    std::swap(step.state, current);
    std::swap(step.id, currentId);
    // No limit check is needed, as the step only changes lists and the total stays the same.
    m_undo.push_back(std::move(step));
    return true;
}

void UndoHistory::Clear()
{
    m_undo.clear();
    m_undo.shrink_to_fit();
    m_redo.clear();
    m_redo.shrink_to_fit();
}

std::size_t UndoHistory::MemoryBytes() const
{
    // A cleared vector keeps its capacity, so DropRedo alone does not lower this figure.
    return (m_undo.size() + m_redo.capacity()) * sizeof(Step);
}

}  // namespace varo
