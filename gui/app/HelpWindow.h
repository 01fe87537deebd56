#pragma once
// The help window: the current language's HTML help file in a text browser.
#include <QTextBrowser>

namespace varo {

class HelpWindow : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    // Shows path in the one help window of the process (created on first use).
    // A missing file shows nothing and reports nothing. Returns the window or nullptr.
    static HelpWindow* ShowHelpFile(const QString& path);
    // The window shown last, nullptr when none.
    static HelpWindow* Instance();
};

}  // namespace varo
