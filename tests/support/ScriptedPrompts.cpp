/*
 * Stands in for the user in tests: both kinds of box go into one record in the order shown, and a
 * question then takes its answer from the front of a queue.
 */
#include "support/ScriptedPrompts.h"

#include "document/VaroDoc.h"

namespace varo {

bool ScriptedPrompts::Confirm(const std::string& captionKey, const std::string& textKey,
                              const std::string& suffix)
{
    shown.push_back({captionKey, textKey, suffix, PromptIcon::Warning, true});
    // Running out of answers is no error: the question gets the standing answer, true unless the
    // test changed it.
    if (answers.empty()) return otherwise;
    const bool a = answers.front();
    answers.pop_front();
    return a;
}

void ScriptedPrompts::Notify(const std::string& captionKey, const std::string& textKey, PromptIcon icon,
                             const std::string& suffix)
{
    shown.push_back({captionKey, textKey, suffix, icon, false});
}

std::vector<std::string> ScriptedPrompts::Lines() const
{
    std::vector<std::string> lines;
    for (const Box& b : shown)
        lines.push_back(b.caption + "|" + b.text + "|" + b.suffix);
    return lines;
}

int ScriptedPrompts::Notices() const
{
    int n = 0;
    for (const Box& b : shown)
        n += b.question ? 0 : 1;
    return n;
}

bool NewDocument(CVaroDoc& doc)
{
    ScriptedPrompts prompts;
    bool noPrompt = true;
    // The prompts last for this call, so the caller cannot ask afterwards which boxes were shown.
    return doc.OnNewDocument(prompts, noPrompt);
}

}  // namespace varo
