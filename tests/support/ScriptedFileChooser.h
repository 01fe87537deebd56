#pragma once
// Answers the application's open and save dialogs from a test while it is in scope:
// answer(save) gives the path, "" for a cancelled dialog. Leaving the scope gives the
// application its own dialogs back, so a failed test leaves nothing behind.
#include "app/FileChooser.h"
#include "app/VaroApp.h"

#include <functional>
#include <utility>

namespace varo {

class ScriptedFileChooser : public FileChooser {
public:
    ScriptedFileChooser(CVaroApp& app, std::function<QString(bool save)> answer)
        : m_app(app), m_answer(std::move(answer))
    {
        m_app.SetFileChooser(this);
    }
    ~ScriptedFileChooser() override { m_app.SetFileChooser(nullptr); }
    ScriptedFileChooser(const ScriptedFileChooser&) = delete;
    ScriptedFileChooser& operator=(const ScriptedFileChooser&) = delete;

    QString OpenFileName(QWidget*, const QString& startFolder, FilePurpose purpose) override
    {
        m_lastStart = startFolder;
        m_lastPurpose = purpose;
        return m_answer(false);
    }
    QString SaveFileName(QWidget*, const QString& start) override
    {
        m_lastStart = start;
        return m_answer(true);
    }
    // Where the last dialog would have opened.
    QString LastStart() const { return m_lastStart; }
    // What the last open dialog was for.
    FilePurpose LastPurpose() const { return m_lastPurpose; }

private:
    QString m_lastStart;
    FilePurpose m_lastPurpose = FilePurpose::Open;
    CVaroApp& m_app;
    std::function<QString(bool)> m_answer;
};

}  // namespace varo
