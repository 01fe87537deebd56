#pragma once
// How the core asks the user something. The GUI answers with message boxes,
// the command-line tool and the tests with scripted answers.
#include <string>

namespace varo {

enum class PromptIcon { None, Warning, Error, Information };

class UserPrompts {
public:
    virtual ~UserPrompts() = default;
    // OK/Cancel question with the warning icon; true for OK.
    // Shown text: GetLangText(textKey) followed by suffix (textKey empty: suffix alone).
    virtual bool Confirm(const std::string& captionKey, const std::string& textKey,
                         const std::string& suffix = {}) = 0;
    // A box with an OK button only. Text formed as for Confirm.
    virtual void Notify(const std::string& captionKey, const std::string& textKey, PromptIcon icon,
                        const std::string& suffix = {}) = 0;
    // The error box of an exchange that could not reach the radio; the program's
    // offers the connection check besides OK. Text formed as for Confirm.
    virtual void NotifyNoRadio(const std::string& captionKey, const std::string& textKey,
                               const std::string& suffix = {})
    {
        Notify(captionKey, textKey, PromptIcon::Error, suffix);
    }
};

}  // namespace varo
