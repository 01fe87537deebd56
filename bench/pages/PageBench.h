#pragma once
// What the page benchmarks start from: a program folder holding the shipped
// setting.ini and language files (English chosen), and a new document.
#include "config/Lang.h"
#include "config/UserPrompts.h"
#include "document/VaroDoc.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace varo {

class PageBench {
public:
    PageBench()
    {
        const QString res = QStringLiteral(VARO_RES_DIR);
        for (const QString& name : QDir(res).entryList({"setting.ini", "*.lang"}, QDir::Files))
            QFile::copy(res + "/" + name, m_dir.path() + "/" + name);
        SetProgramFolder(m_dir.path().toStdString());
        g_languagePath = m_dir.path().toStdString() + "/english.lang";
        NewDocument();
    }
    // The document starts again as a new one, without a question.
    void NewDocument()
    {
        Silent prompts;
        bool noPrompt = true;
        doc.OnNewDocument(prompts, noPrompt);
    }

    CVaroDoc doc;

private:
    class Silent : public UserPrompts {
    public:
        bool Confirm(const std::string&, const std::string&, const std::string&) override { return true; }
        void Notify(const std::string&, const std::string&, PromptIcon, const std::string&) override {}
    };
    QTemporaryDir m_dir;
};

}  // namespace varo
