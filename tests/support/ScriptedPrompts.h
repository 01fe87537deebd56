#pragma once
// The user as the core's prompts see it: answers questions from a script and
// records every box shown.
#include "config/UserPrompts.h"

#include <deque>
#include <string>
#include <vector>

namespace varo {

class ScriptedPrompts : public UserPrompts {
public:
    struct Box {
        std::string caption, text, suffix;  // keys and the suffix as passed
        PromptIcon icon;                    // a question: Warning
        bool question;
    };

    bool Confirm(const std::string& captionKey, const std::string& textKey,
                 const std::string& suffix = {}) override;
    void Notify(const std::string& captionKey, const std::string& textKey, PromptIcon icon,
                const std::string& suffix = {}) override;

    // "caption|text|suffix" of each box, in order.
    std::vector<std::string> Lines() const;
    // The number of notifications (boxes that were not questions).
    int Notices() const;

    std::deque<bool> answers;  // the next questions' answers; when empty: otherwise
    bool otherwise = true;
    std::vector<Box> shown;
};

class CVaroDoc;
// A new document as the settings at g_settingsPath make it, without a question.
bool NewDocument(CVaroDoc& doc);

}  // namespace varo
