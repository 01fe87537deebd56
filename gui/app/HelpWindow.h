#pragma once
// The help window: the current language's HTML help file in a text browser.
#include <QTextBrowser>

namespace varo {

class HelpWindow : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    // Shows path under title in the one help window of the process (created on
    // first use) and brings it to the front. A missing file shows nothing and
    // reports nothing. Returns the window or nullptr.
    static HelpWindow* ShowHelpFile(const QString& path, const QString& title);
    // When the help window is open: path under title there, without bringing it to
    // the front (the language changed while it was open).
    static void FollowLanguage(const QString& path, const QString& title);
    // The window shown last, nullptr when none.
    static HelpWindow* Instance();
};

}  // namespace varo
