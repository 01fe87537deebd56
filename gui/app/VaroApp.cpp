#include "app/VaroApp.h"

#include "dialogs/ComPortDlg.h"
#include "dialogs/AboutDlg.h"
#include "app/HelpWindow.h"
#include "dialogs/LanguageDlg.h"
#include "config/Lang.h"
#include "app/MainFrame.h"
#include "app/PrintView.h"
#include "config/Profile.h"
#include "common/QtPrompts.h"
#include "common/Relabel.h"
#include "app/VaroView.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <cstdio>

namespace varo {

namespace {

const char* const RegistryKey = "QX741 radio program software";
const char* const RecentGroup = "Recent File List";

QSettings AppSettings() { return QSettings(QString::fromLatin1(RegistryKey), QStringLiteral("qx741")); }
}  // namespace

CVaroApp::CVaroApp() = default;

CVaroApp::~CVaroApp() {
    delete CHelpWindow::Instance();
    m_port.Close();
    m_frame.reset();
}

void CVaroApp::SetFileChooser(FileChooser* chooser) {
    m_fileChooser = chooser ? chooser : &m_fileDialogs;
}

bool CVaroApp::InitInstance(const QStringList& args) {
    QString folder = QCoreApplication::applicationDirPath();
    QString fileArg, printFile, printerName;
    bool print = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--folder") && i + 1 < args.size()) {
            folder = args[++i];
        } else if ((a == QLatin1String("/p") || a == QLatin1String("-p")) && i + 1 < args.size()) {
            print = true;
            printFile = args[++i];
        } else if ((a == QLatin1String("/pt") || a == QLatin1String("-pt")) && i + 2 < args.size()) {
            print = true;
            printFile = args[++i];
            printerName = args[++i];
        } else if (fileArg.isEmpty()) {
            fileArg = a;
        }
    }
    SetProgramFolder(U8(QFileInfo(folder).absoluteFilePath()));
    if (!ProfileFileExists(g_settingsPath)) {
        QtPrompts::ShowBox(nullptr, {QStringLiteral("qx741"),
                                     QStringLiteral("Can not find the file setting.ini!"),
                                     PromptIcon::Error, QMessageBox::Ok});
        m_exitCode = 1;
        return false;
    }
    g_languagePath = ChooseLanguagePath(SystemLocaleName());
    m_bNoClearPrompt = true;

    m_frame = std::make_unique<CMainFrame>(*this);
    m_view = new CVaroView(m_doc, m_frame.get());
    m_frame->SetView(m_view);
    m_doc.m_onUpdateAllViews = [this] {
        if (m_view)
            m_view->OnUpdate();
    };
    m_frame->UpdateRecentFileMenu(RecentFiles());

    QtPrompts prompts(m_frame.get());
    m_doc.OnNewDocument(prompts, m_bNoClearPrompt);
    m_view->OnInitialUpdate();

    if (print) {
        if (!OpenDocumentFile(printFile)) {
            m_exitCode = 1;
            return false;
        }
        QString error;
        if (!PrintDocumentDirect(*m_view, printerName, &error)) {
            std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
            m_exitCode = 1;
        }
        return false;
    }
    if (!fileArg.isEmpty() && !OpenDocumentFile(fileArg)) {
        m_exitCode = 1;
        return false;
    }

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = m_frame->frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        m_frame->move(r.topLeft());
    }
    m_frame->show();
    m_frame->repaint();
    m_frame->setWindowTitle(LangText("IDS_WINDOWNAME"));
    return true;
}

QStringList CVaroApp::RecentFiles() const {
    QSettings s = AppSettings();
    s.beginGroup(QString::fromLatin1(RecentGroup));
    QStringList files;
    for (int i = 1; i <= 4; ++i) {
        const QString f = s.value(QStringLiteral("File%1").arg(i)).toString();
        if (!f.isEmpty())
            files << f;
    }
    return files;
}

void CVaroApp::AddToRecentFileList(const QString& path) {
    const QString full = QFileInfo(path).absoluteFilePath();
    QStringList files = RecentFiles();
    files.removeAll(full);
    files.prepend(full);
    while (files.size() > 4)
        files.removeLast();
    QSettings s = AppSettings();
    s.beginGroup(QString::fromLatin1(RecentGroup));
    for (int i = 1; i <= 4; ++i) {
        if (i <= files.size())
            s.setValue(QStringLiteral("File%1").arg(i), files[i - 1]);
        else
            s.remove(QStringLiteral("File%1").arg(i));
    }
    s.sync();
    if (m_frame)
        m_frame->UpdateRecentFileMenu(files);
}

QString CVaroApp::AskFileName(bool save) {
    QWidget* parent = m_frame.get();
    if (!save)
        return m_fileChooser->OpenFileName(parent);
    return m_fileChooser->SaveFileName(parent, U8(m_doc.PathName()));
}

bool CVaroApp::SaveModified() {
    if (!m_doc.IsModified())
        return true;
    const QString name = m_doc.PathName().empty()
                             ? QStringLiteral("Untitled")
                             : QFileInfo(U8(m_doc.PathName())).fileName();
    QtPrompts prompts(m_frame.get());
    switch (prompts.AskSaveChanges(name)) {
    case QtPrompts::SaveAnswer::Yes: {
        std::string path = m_doc.PathName();
        if (path.empty()) {
            const QString chosen = AskFileName(true);
            if (chosen.isEmpty())
                return false;
            path = U8(chosen);
        }
        m_doc.FixUpImage();
        return DoSave(path);
    }
    case QtPrompts::SaveAnswer::No: return true;
    case QtPrompts::SaveAnswer::Cancel: break;
    }
    return false;
}

bool CVaroApp::DoSave(const std::string& path) {
    QtPrompts prompts(m_frame.get());
    if (!m_doc.SaveFile(path, prompts))
        return false;
    AddToRecentFileList(U8(path));
    return true;
}

void CVaroApp::OnFileNew() {
    if (!SaveModified())
        return;
    QtPrompts prompts(m_frame.get());
    // Cancel at the clear question leaves image, name and modified flag as they were.
    if (!m_doc.OnNewDocument(prompts, m_bNoClearPrompt))
        return;
    if (m_frame)
        m_frame->RelabelMenus();
}

void CVaroApp::OnFileOpen() {
    const QString path = AskFileName(false);
    if (!path.isEmpty())
        OpenDocumentFile(path);
}

bool CVaroApp::OpenDocumentFile(const QString& path) {
    if (!SaveModified())
        return false;
    // The document reads the file before it changes anything, so the reset to a
    // new document happens inside the open; the flag is kept for its meaning.
    m_bNoClearPrompt = true;
    QtPrompts prompts(m_frame.get());
    const bool ok = m_doc.OpenFile(U8(QFileInfo(path).absoluteFilePath()), prompts);
    m_bNoClearPrompt = false;
    if (m_frame)
        m_frame->RelabelMenus();
    if (ok)
        AddToRecentFileList(path);
    return ok;
}

void CVaroApp::OpenRecentFile(int index) {
    const QStringList files = RecentFiles();
    if (index >= 0 && index < files.size())
        OpenDocumentFile(files[index]);
}

bool CVaroApp::OnFileSave() {
    QtPrompts prompts(m_frame.get());
    if (!m_doc.ConfirmSave(prompts))
        return false;
    m_doc.FixUpImage();
    if (m_doc.PathName().empty()) {
        const QString path = AskFileName(true);
        if (path.isEmpty())
            return false;
        return DoSave(U8(path));
    }
    return DoSave(m_doc.PathName());
}

bool CVaroApp::OnFileSaveAs() {
    const QString path = AskFileName(true);
    if (path.isEmpty())
        return false;
    return DoSave(U8(path));
}

void CVaroApp::OnAppAbout() {
    CAboutDlg dlg(m_frame.get());
    dlg.exec();
}

void CVaroApp::OnHelp() {
    std::string path = g_languagePath;
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.find_last_of("/\\");
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        path.resize(dot);
    path += ".html";
    CHelpWindow::ShowHelpFile(U8(path));
}

std::unique_ptr<CComPortDlg> CVaroApp::MakeComPortDlg() {
    auto dlg = std::make_unique<CComPortDlg>(m_port, m_frame.get());
    connect(dlg.get(), &CComPortDlg::portChosen, m_frame.get(), &CMainFrame::ShowComPort);
    return dlg;
}

std::unique_ptr<CLanguageDlg> CVaroApp::MakeLanguageDlg() {
    auto dlg = std::make_unique<CLanguageDlg>(m_frame.get());
    connect(dlg.get(), &CLanguageDlg::languageChosen, this, &CVaroApp::RefreshAll);
    return dlg;
}

void CVaroApp::OnSettingComPort() {
    MakeComPortDlg()->exec();
}

void CVaroApp::OnSettingLanguage() {
    MakeLanguageDlg()->exec();
}

void CVaroApp::NextLanguage() {
    const std::vector<LanguageFile> files = ListLanguageFiles(g_programFolder);
    // No language file at all: the language stays as it is.
    if (files.empty())
        return;
    std::size_t next = 0;
    const QString current = U8(g_languagePath);
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (U8(files[i].path).compare(current, Qt::CaseInsensitive) == 0) {
            next = (i + 1) % files.size();
            break;
        }
    }
    g_languagePath = files[next].path;
    std::string why;
    QtPrompts(m_frame.get())
        .Stored(ProfileWriteString("setup", "language", files[next].title, g_settingsPath, &why), why);
    RefreshAll();
}

void CVaroApp::RefreshAll() {
    if (m_frame)
        m_frame->RelabelMenus();
    m_doc.DeriveBandLimits();
    m_doc.UpdateAllViews();
}

}  // namespace varo
