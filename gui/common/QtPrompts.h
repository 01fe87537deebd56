#pragma once
// Message boxes whose caption and text come from the language file, and the
// save-changes question of the document commands. Every box goes through
// ShowBox, so tests can answer them without a modal loop.
#include "config/UserPrompts.h"

#include <QList>
#include <QMessageBox>
#include <QPair>
#include <QString>
#include <functional>

class QWidget;

namespace varo {

struct SettingStored;

class QtPrompts : public UserPrompts {
public:
    explicit QtPrompts(QWidget* parent = nullptr) : m_parent(parent) {}

    bool Confirm(const std::string& captionKey, const std::string& textKey,
                 const std::string& suffix = {}) override;
    void Notify(const std::string& captionKey, const std::string& textKey, PromptIcon icon,
                const std::string& suffix = {}) override;

    // A setting that could not be stored: the error box with "<path>: <reason>".
    // Returns whether it was stored.
    bool Stored(const SettingStored& stored);

    enum class SaveAnswer { Yes, No, Cancel };
    // "Save changes to <name>?" with Save, Don't Save (Discard) and Cancel.
    SaveAnswer AskSaveChanges(const QString& documentName);

    // What a box shows; the buttons are QMessageBox::StandardButtons.
    struct Box {
        QString caption;  // the kind of message (Error, Notice); the box is titled with the window name
        QString text;
        PromptIcon icon = PromptIcon::None;
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        // Texts that replace the standard ones of some buttons.
        QList<QPair<QMessageBox::StandardButton, QString>> buttonTexts = {};
        // The button Enter presses; NoButton leaves the choice to the platform.
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    };
    // Shows one modal box over parent and returns the button pressed.
    static QMessageBox::StandardButton ShowBox(QWidget* parent, const Box& box);

    // Test hook: when set, boxes are not shown; the function's answer is taken instead.
    static std::function<QMessageBox::StandardButton(const Box&)> s_answerer;

private:
    QWidget* m_parent;
};

}  // namespace varo
