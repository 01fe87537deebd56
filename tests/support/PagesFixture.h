#pragma once
// Shared set-up of the page tests: a program folder of their own, a new document,
// and the gestures a user makes on the pages.
#include "common/Relabel.h"
#include "config/Lang.h"
#include "config/Profile.h"
#include "document/VaroDoc.h"
#include "image/MemoryImage.h"
#include "pages/FmTable.h"
#include "support/GridClicks.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>

namespace varo {

// A program folder in a temporary directory with the shipped settings and
// language files, and a new document made from them.
class PageTestEnv {
public:
    PageTestEnv()
    {
        const QString res = QStringLiteral(VARO_RES_DIR);
        for (const QString& name : QDir(res).entryList({"setting.ini", "*.lang"}, QDir::Files))
            QFile::copy(res + "/" + name, m_dir.path() + "/" + name);
        SetProgramFolder(m_dir.path().toStdString());
        g_languagePath = m_dir.path().toStdString() + "/english.lang";
        bool noPrompt = true;
        m_doc.OnNewDocument(m_prompts, noPrompt);
    }
    CVaroDoc& Doc() { return m_doc; }
    uint8_t* Image() { return m_doc.Image(); }
    void SetSetting(const char* section, const char* key, const char* value)
    {
        ProfileWriteString(section, key, value, g_settingsPath);
    }
    void SetLang(const char* section, const char* key, const char* value)
    {
        ProfileWriteString(section, key, value, g_languagePath);
    }

private:
    QTemporaryDir m_dir;
    ScriptedPrompts m_prompts;
    CVaroDoc m_doc;
};

// Shows a page as an active top-level window so that focus changes happen.
inline bool ShowActive(QWidget* page)
{
    page->resize(1100, 700);
    page->show();
    QApplication::setActiveWindow(page);
    page->activateWindow();
    return QTest::qWaitForWindowActive(page);
}

// "00 00 55 14" for the bytes.
inline QString Hex(const uint8_t* bytes, int n)
{
    QStringList parts;
    for (int i = 0; i < n; ++i)
        parts << QString::asprintf("%02X", bytes[i]);
    return parts.join(' ');
}

// Types into the widget that has the focus (the opened editor), then presses key.
inline void TypeAndPress(const QString& text, Qt::Key key = Qt::Key_Return)
{
    QWidget* w = QApplication::focusWidget();
    QVERIFY(w);
    // The editor opens with its text selected: Backspace empties it.
    QTest::keyClick(w, Qt::Key_Backspace);
    if (!text.isEmpty()) QTest::keyClicks(w, text);
    QTest::keyClick(w, key);
}

// Chooses an entry of a drop-down list with the keyboard, as a user would.
inline void ChooseEntry(QComboBox* list, int index)
{
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(list, Qt::Key_Down);
}

}  // namespace varo
