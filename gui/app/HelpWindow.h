#pragma once
// The help window: the current language's HTML help file in a text browser, with
// Back, Forward, Home and Find (Ctrl+F); Esc and Ctrl+W close it. It opens beside
// the main window.
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace varo {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    // Shows path under title in the one help window of the process (created on
    // first use, beside `beside` when given) and brings it to the front. A missing
    // file shows nothing and reports nothing. Returns the window or nullptr.
    static HelpWindow* ShowHelpFile(const QString& path, const QString& title, QWidget* beside = nullptr);
    // When the help window is open: path under title there, without bringing it to
    // the front (the language changed while it was open).
    static void FollowLanguage(const QString& path, const QString& title);
    // The window shown last, nullptr when none.
    static HelpWindow* Instance();

    QTextBrowser* Browser() const { return m_browser; }
    QUrl source() const { return m_browser->source(); }
    QString toPlainText() const { return m_browser->toPlainText(); }
    QToolButton* BackButton() const { return m_back; }
    QToolButton* ForwardButton() const { return m_forward; }
    QToolButton* HomeButton() const { return m_home; }
    QLineEdit* FindEdit() const { return m_find; }
    // Finds the text of the find field after the cursor (backward: before it),
    // wrapping round once; false, with a beep, when the page does not hold it.
    bool FindNext(bool backward = false);

private:
    void Relabel();
    // Beside the main window where the screen has room (right, else left), else
    // over its right part; always on the screen.
    void PlaceBeside(QWidget* main);

    QTextBrowser* m_browser = nullptr;
    QToolButton* m_back = nullptr;
    QToolButton* m_forward = nullptr;
    QToolButton* m_home = nullptr;
    QLineEdit* m_find = nullptr;
};

}  // namespace varo
