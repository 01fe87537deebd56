#pragma once
// Shared set-up of the application tests: the shipped files in a program folder
// of their own, and small gestures around modal dialogs.
#include "app/VaroApp.h"
#include "common/Relabel.h"
#include "config/Profile.h"
#include "support/AppFixture.h"

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QWindow>
#include <functional>

namespace varo {

// A program folder with copies of the shipped language and help files.
class Folder : public ProgramFolder {
public:
    explicit Folder(bool withLanguages = true) : ProgramFolder(QStringLiteral(VARO_RES_DIR), withLanguages) {}
};

// The titles of the shipped language files ("english", "chinese", "german", ...),
// English first, for the tests that run in every language.
inline QStringList ShippedLanguages()
{
    QStringList titles;
    for (const QString& name :
         QDir(QStringLiteral(VARO_RES_DIR)).entryList({QStringLiteral("*.lang")}, QDir::Files, QDir::Name))
        titles << name.chopped(5);
    titles.removeAll(QStringLiteral("english"));
    titles.prepend(QStringLiteral("english"));
    return titles;
}

// A line edit on the page that has the keyboard focus, as an in-cell editor has
// it; nullptr when the focus did not arrive.
inline QLineEdit* AddFocusedEdit(QWidget* page)
{
    auto* edit = new QLineEdit(page);
    edit->show();
    edit->setFocus();
    return QTest::qWaitFor([edit] { return edit->hasFocus(); }) ? edit : nullptr;
}

// For a modal watch: notes the class of the dialog that opened, then closes it.
inline std::function<void(QWidget*)> NoteAndReject(QString& opened)
{
    return [&opened](QWidget* w) {
        opened = QString::fromLatin1(w->metaObject()->className());
        qobject_cast<QDialog*>(w)->reject();
    };
}

// The text of a [String] key in the given language file.
inline QString LangOf(const QString& langFile, const char* key)
{
    return U8(ProfileString("String", key, "Not Found", 1000, U8(langFile)));
}

// The main window's title as the window system shows it: "file name — window
// name", an untitled document under the language file's text, "*" after the
// name while there are unsaved changes.
inline QString ShownTitle(const QString& langFile, const QString& fileName = QString(), bool modified = false)
{
    const QString name = fileName.isEmpty() ? LangOf(langFile, "IDS_UNTITLED") : fileName;
    return name + (modified ? QStringLiteral("*") : QString()) + QStringLiteral(" \u2014 ") +
           LangOf(langFile, "IDS_WINDOWNAME");
}

// The title the window system shows for w.
inline QString TitleShown(const QWidget* w)
{
    return w->windowHandle() ? w->windowHandle()->title() : QString();
}

}  // namespace varo
