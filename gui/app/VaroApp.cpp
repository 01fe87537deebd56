/*
 * Runs the application's start-up and shut-down and carries out its file, import, export, settings
 * and help commands. InitInstance settles the locations and the language, builds the frame and the
 * view, starts a new document, and then either prints and ends or shows the window. New and the
 * open commands pass through SaveModified before they replace the document, while imports change
 * it in place. File names come from m_fileChooser, and an empty name means the user cancelled.
 * Opened and saved documents end in AddToRecentFileList, which also sets the folder later dialogs
 * start in.
 */
#include "app/VaroApp.h"

#include "app/CommandLine.h"
#include "app/HelpWindow.h"
#include "app/MainFrame.h"
#include "app/PrintView.h"
#include "app/VaroView.h"
#include "channels/ChannelEdit.h"
#include "common/FontSizedStyle.h"
#include "common/QtPrompts.h"
#include "common/Relabel.h"
#include "config/Lang.h"
#include "config/Locations.h"
#include "config/Profile.h"
#include "config/ProgramSettings.h"
#include "config/RecentFiles.h"
#include "config/Version.h"
#include "configuration/Configuration.h"
#include "dialogs/AboutDlg.h"
#include "dialogs/ChannelListReportDlg.h"
#include "dialogs/ComPortDlg.h"
#include "dialogs/CompareDlg.h"
#include "dialogs/LanguageDlg.h"
#include "dialogs/ListImportDlg.h"
#include "document/Backups.h"
#include "document/DataFile.h"
#include "document/DocumentChanges.h"
#include "document/ImageCompare.h"
#include "lists/ChannelListReport.h"
#include "lists/ListOrder.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QTime>
#include <cstdio>

namespace varo {

namespace {

// Inside CVaroApp the plain name RecentFiles finds the member function, so the class of the same
// name is constructed out here. Each call builds a new object on g_programFolder.
RecentFiles AppRecentFiles()
{
    return RecentFiles(g_programFolder);
}
}  // namespace

CVaroApp::CVaroApp() = default;

// The frame is destroyed in the body because members go only after it: the document handed to the
// view and the port handed to the dialogs still exist while the windows are torn down. Deleting
// the help window is harmless when there is none, since delete accepts null.
CVaroApp::~CVaroApp()
{
    delete HelpWindow::Instance();
    m_port.Close();
    m_frame.reset();
}

// Null brings back the built-in dialogs, so the commands can use m_fileChooser without a check. A
// chooser passed in stays the caller's property and must live as long as commands can run.
void CVaroApp::SetFileChooser(FileChooser* chooser)
{
    m_fileChooser = chooser ? chooser : &m_fileDialogs;
}

// True means the window is shown and the event loop should run. False ends the program, with
// m_exitCode set to 0 for help and version, to ExitUsageError for bad arguments and to 1 for a
// failed start, open or print; a successful printout leaves it as it was.
bool CVaroApp::InitInstance(const QStringList& args)
{
    std::vector<std::string> words;
    // Starts at 1 because args[0] is the program itself.
    for (int i = 1; i < args.size(); ++i)
        words.push_back(U8(args[i]));
    const ProgramOptions options = ParseProgramOptions(words);
    // main answers these before Qt starts; here they end the start-up the same way.
    switch (options.action) {
    case ProgramOptions::Action::Help:
        std::fputs(ProgramUsage().c_str(), stdout);
        m_exitCode = 0;
        return false;
    case ProgramOptions::Action::Version:
        std::printf("qx741 %s\n", ProgramVersion());
        m_exitCode = 0;
        return false;
    case ProgramOptions::Action::Error:
        std::fprintf(stderr, "qx741: %s\n%s", options.error.c_str(), ProgramUsage().c_str());
        m_exitCode = ExitUsageError;
        return false;
    case ProgramOptions::Action::Run:
    case ProgramOptions::Action::Print: break;
    }
    // Both modes take their file from options.file, so only one of fileArg and printFile is
    // filled. Otherwise a print run could be mistaken for a start with a document.
    const bool print = options.action == ProgramOptions::Action::Print;
    const QString fileArg = print ? QString() : U8(options.file);
    const QString printFile = print ? U8(options.file) : QString();
    const QString printerName = U8(options.printer);
    // A missing folder stays empty and is not passed to absoluteFilePath, whose result for an
    // empty path Qt leaves undefined. A given one is made absolute, so it no longer depends on the
    // working directory.
    const QString folder =
        options.folder.empty() ? QString() : QFileInfo(U8(options.folder)).absoluteFilePath();
    const ProgramLocations where = LocateProgramFiles(U8(QCoreApplication::applicationDirPath()), U8(folder),
                                                      Environment::FromProcess());
    std::string setupError;
    // The two checks run before the frame exists, so their boxes have no parent. The language file
    // is chosen only further down, which is why the texts are literals and not LangText lookups.
    if (!PrepareSettingsFolder(where, setupError)) {
        QtPrompts::ShowBox(nullptr, {QStringLiteral("qx741"),
                                     QStringLiteral("Can not find the file setting.ini!\n") + U8(setupError),
                                     PromptIcon::Error, QMessageBox::Ok});
        m_exitCode = 1;
        return false;
    }
    UseProgramLocations(where);
    if (!ProfileFileExists(g_settingsPath)) {
        QtPrompts::ShowBox(nullptr,
                           {QStringLiteral("qx741"), QStringLiteral("Can not find the file setting.ini!"),
                            PromptIcon::Error, QMessageBox::Ok});
        m_exitCode = 1;
        return false;
    }
    // The language path comes first, then Qt's translations, then the frame that shows the texts.
    // UseLanguage and RefreshAll keep the same order when the language changes later.
    g_languagePath = ChooseLanguagePath(SystemLocaleName());
    m_qtTranslations.Apply();
    UseFontSizedStyle();
    m_bNoClearPrompt = true;

    m_frame = std::make_unique<CMainFrame>(*this);
    // Each pass of the event loop is a turn: the settings and language files are
    // checked against the disk as it begins, and a lookup touches no file.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, m_frame.get(),
                         [] { NoticeFileChanges(); });
    // The view gets the frame as parent, so the destructor has no delete for it. The update
    // callback is set before the first OnNewDocument, so an update the document raises there
    // already finds the view.
    m_view = new CVaroView(m_doc, m_frame.get());
    m_view->SetReportNameChooser(ReportNameChooser(QString()));
    m_frame->SetView(m_view);
    m_doc.m_onUpdateAllViews = [this] {
        if (m_view) m_view->OnUpdate();
    };
    m_frame->UpdateRecentFileMenu(RecentFiles());

    QtPrompts prompts(m_frame.get());
    m_doc.OnNewDocument(prompts, m_bNoClearPrompt);
    m_view->OnInitialUpdate();

    // A print run opens the file through the same path as the window does but returns before
    // show(), so no main window appears. A printing error goes to stderr in the local encoding,
    // and both outcomes return false because there is no event loop to enter.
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
    // A file named at the start that does not open ends the program with code 1; the user is not
    // left with an empty window.
    if (!fileArg.isEmpty() && !OpenDocumentFile(fileArg)) {
        m_exitCode = 1;
        return false;
    }

    // Placed before it is shown, so the window does not appear in one spot and then jump to
    // another.
    m_frame->PlaceOn(QGuiApplication::primaryScreen());
    m_frame->show();
    m_frame->repaint();
    m_frame->UpdateTitle();
    return true;
}

QStringList CVaroApp::RecentFiles() const
{
    QStringList files;
    for (const std::string& f : AppRecentFiles().Files())
        files << U8(f);
    return files;
}

// Moves the file to the front: with A, B, C stored, adding B gives B, A, C. The path is made
// absolute first, so a relative and an absolute name of one file do not become two entries. The
// menu is filled from the list in memory and shows the file even when storing it failed.
void CVaroApp::AddToRecentFileList(const QString& path)
{
    const QString full = QFileInfo(path).absoluteFilePath();
    QStringList files = RecentFiles();
    files.removeAll(full);
    files.prepend(full);
    while (files.size() > RecentFiles::Count)
        files.removeLast();
    std::vector<std::string> kept;
    for (const QString& f : files)
        kept.push_back(U8(f));
    // The list is a convenience: a settings folder that cannot be written costs only it.
    (void)AppRecentFiles().SetFiles(kept);
    RememberFolder(full);
    if (m_frame) m_frame->UpdateRecentFileMenu(files);
}

QString CVaroApp::AskFileName(FilePurpose purpose)
{
    QWidget* parent = m_frame.get();
    if (purpose != FilePurpose::SaveAs) return m_fileChooser->OpenFileName(parent, StartFolder(), purpose);
    // Save As proposes the document's own name in the folder last used.
    QString start = StartFolder();
    // With /data as the last folder and /old/set1.dat open, the dialog proposes /data/set1.dat. An
    // untitled document proposes the folder alone.
    if (!m_doc.PathName().empty()) start += QLatin1Char('/') + QFileInfo(U8(m_doc.PathName())).fileName();
    return m_fileChooser->SaveFileName(parent, start);
}

// Takes the first of three folders: the one last used, the user's documents, the home folder. The
// first two must still exist, so a deleted folder or an unplugged drive does not become the
// starting point.
QString CVaroApp::StartFolder() const
{
    const QString last = U8(AppRecentFiles().LastFolder());
    // The backup folder is never where the user's own files are asked for.
    if (!last.isEmpty() && QFileInfo(last).isDir() && !IsBackupFolderOrBelow(U8(last))) return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

// Called for documents that were opened or saved and for a chosen values table. The result of
// storing is dropped because a failure costs only the starting folder of the next dialog.
void CVaroApp::RememberFolder(const QString& file)
{
    // Opening a backup does not make its folder the one the next dialog starts in.
    if (IsInBackupFolder(U8(file))) return;
    (void)AppRecentFiles().SetLastFolder(U8(QFileInfo(file).absolutePath()));
}

// The gate before the open document is replaced. True lets the caller go on: nothing was changed,
// the changes were saved, or the user gave them up. False must stop it: the user cancelled, chose
// no file name, or the save failed, and going on would lose the changes.
bool CVaroApp::SaveModified()
{
    if (!m_doc.IsModified()) return true;
    QtPrompts prompts(m_frame.get());
    switch (prompts.AskSaveChanges(U8(m_doc.DisplayName()))) {
    case QtPrompts::SaveAnswer::Yes: {
        std::string path = m_doc.PathName();
        if (path.empty()) {
            const QString chosen = AskFileName(FilePurpose::SaveAs);
            if (chosen.isEmpty()) return false;
            path = U8(chosen);
        }
        // Comes after the name is settled, so backing out of the file dialog here leaves the image
        // as it was.
        m_doc.FixUpImage();
        return DoSave(path);
    }
    case QtPrompts::SaveAnswer::No: return true;
    case QtPrompts::SaveAnswer::Cancel: break;
    }
    return false;
}

// The common end of the save commands. A file joins the recent list only once it is written; after
// a failure the list and the starting folder stay as they were.
bool CVaroApp::DoSave(const std::string& path)
{
    QtPrompts prompts(m_frame.get());
    if (!m_doc.SaveFile(path, prompts)) return false;
    AddToRecentFileList(U8(path));
    return true;
}

void CVaroApp::OnFileNew()
{
    if (!SaveModified()) return;
    QtPrompts prompts(m_frame.get());
    // Cancel at the clear question leaves image, name and modified flag as they were.
    if (!m_doc.OnNewDocument(prompts, m_bNoClearPrompt)) return;
    if (m_frame) m_frame->RelabelMenus();
}

void CVaroApp::OnFileOpen()
{
    const QString path = AskFileName(FilePurpose::Open);
    if (!path.isEmpty()) OpenDocumentFile(path);
}

void CVaroApp::OnFileOpenBackup()
{
    QtPrompts prompts(m_frame.get());
    if (ListBackups().empty()) {
        prompts.Notify("IDS_PROMPT", "IDS_BACKUP_NONE", PromptIcon::Information);
        return;
    }
    // Starts in the backup folder directly, because StartFolder refuses to return it.
    const QString path =
        m_fileChooser->OpenFileName(m_frame.get(), U8(BackupFolder()), FilePurpose::OpenBackup);
    if (!path.isEmpty()) OpenDocumentFile(path);
}

void CVaroApp::OnFileCompare()
{
    const QString path = AskFileName(FilePurpose::Compare);
    if (path.isEmpty()) return;
    // The file is read as the tool's diff reads it; the open document stays as it is.
    CVaroDoc other;
    QtPrompts prompts(m_frame.get());
    if (!other.OpenFile(U8(QFileInfo(path).absoluteFilePath()), prompts)) return;
    // The open image is compared as it stands in memory, unsaved changes included, so no save
    // question comes first.
    CompareDlg dlg(CompareImages(m_doc.Image(), other.Image()), path, m_frame.get());
    dlg.exec();
}

// The common way in for the open dialog, backups, the recent list and the command line. The save
// question comes before the file type is looked at, so configuration files are covered by it too;
// they then branch off and do their own recent-list entry. False means the user kept the current
// document or the file could not be opened.
bool CVaroApp::OpenDocumentFile(const QString& path)
{
    if (!SaveModified()) return false;
    if (IsConfigurationPath(U8(path))) return OpenConfigurationFile(path);
    // The document reads the file before it changes anything, so the reset to a
    // new document happens inside the open; the flag is kept for its meaning.
    m_bNoClearPrompt = true;
    QtPrompts prompts(m_frame.get());
    const bool ok = m_doc.OpenFile(U8(QFileInfo(path).absoluteFilePath()), prompts);
    m_bNoClearPrompt = false;
    if (m_frame) m_frame->RelabelMenus();
    if (ok) AddToRecentFileList(path);
    return ok;
}

// The list is read again here and may be shorter than the menu the click came from, hence the
// range check.
void CVaroApp::OpenRecentFile(int index)
{
    const QStringList files = RecentFiles();
    if (index >= 0 && index < files.size()) OpenDocumentFile(files[index]);
}

// The confirmation comes first, so a refusal there leaves the image untouched by FixUpImage. An
// untitled document then asks for a name, and an empty answer returns false with nothing written.
bool CVaroApp::OnFileSave()
{
    QtPrompts prompts(m_frame.get());
    if (!m_doc.ConfirmSave(prompts)) return false;
    m_doc.FixUpImage();
    if (m_doc.PathName().empty()) {
        const QString path = AskFileName(FilePurpose::SaveAs);
        if (path.isEmpty()) return false;
        return DoSave(U8(path));
    }
    return DoSave(m_doc.PathName());
}

bool CVaroApp::OnFileSaveAs()
{
    const QString path = AskFileName(FilePurpose::SaveAs);
    if (path.isEmpty()) return false;
    return DoSave(U8(path));
}

// The returned function runs only when a report dialog asks for a name. It holds its own copy of
// about but looks up the document's path at that moment, so a document saved in between is
// proposed under its new name. It captures this and must not be called after the application
// object is gone.
ChannelListReportDlg::NameChooser CVaroApp::ReportNameChooser(const QString& about)
{
    return [this, about](QWidget* dialog) {
        // A report without a file of its own (a paste) is named after the document.
        const QString start = !about.isEmpty()           ? about
                              : m_doc.PathName().empty() ? QString()
                                                         : U8(m_doc.PathName());
        return m_fileChooser->SaveReportName(dialog, start);
    };
}

// The core reads, checks and writes the lists; the commands only choose the file,
// ask where the rows go and whether the list replaces all channels, and show the
// report.
void CVaroApp::OnFileImportChannels()
{
    QWidget* parent = m_frame.get();
    const QString path = m_fileChooser->OpenListName(parent);
    if (path.isEmpty()) return;
    QtPrompts prompts(parent);
    std::vector<uint8_t> bytes;
    std::string error;
    // Asks for one byte more than the limit, so a list that is too long can be told from one that
    // just fits.
    if (!ReadFileBytes(U8(path), MaxChannelListBytes + 1, bytes, error)) {
        prompts.Notify("IDS_ERROR", "", PromptIcon::Error, error);
        return;
    }
    // The view points into bytes without copying, which works because the import finishes before
    // this function returns.
    ImportListText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
}

// Serves both the file import and the stock lists: parse, ask for placement and mode, store,
// report. False means the list was refused or the user cancelled, and stored is filled only on
// success, so callers must not read it otherwise.
bool CVaroApp::ImportListText(std::string_view text, const QString& path, ListStoreResult* stored)
{
    QWidget* parent = m_frame.get();
    QtPrompts prompts(parent);
    ChannelList list = ParseChannelList(text, m_doc.Limits());
    // A list without a Location column can still go in list order.
    const bool hasLocations = list.IsList();
    // Only a missing header earns a second try in list order; other problems go straight to the
    // error below. hasLocations keeps the answer of the first parse, because the dialog and the
    // later parse depend on it.
    if (!hasLocations && list.problem == ListProblem::NoHeader)
        list = ParseChannelList(text, m_doc.Limits(), ListPlacement::InOrder);
    if (!list.IsList()) {
        prompts.Notify("IDS_ERROR", "", PromptIcon::Error, U8(path) + ":\n" + ListProblemText(list.problem));
        SayImportEnded("IDS_LIST_IMPORT_REFUSED", path);
        return false;
    }

    const ListPlacementChoice start =
        DefaultListPlacement(list, m_doc.Image(), ReadChannelLocks(ProgramSettings()));
    ListImportDlg ask(hasLocations, hasLocations ? RowsPastLastChannel(list) : 0, start, parent);
    bool chosen = false;
    ListMode mode = ListMode::Replace;
    int listOrderFrom = 0;
    // The signal arrives while exec() is running, so capturing the locals by reference is sound.
    // chosen stays false when the dialog ends without a choice, and that counts as cancelled.
    connect(&ask, &ListImportDlg::chosen, this, [&](ListMode m, int from) {
        chosen = true;
        mode = m;
        listOrderFrom = from;
    });
    if (ask.exec() != QDialog::Accepted || !chosen) {
        SayImportEnded("IDS_IMPORT_CANCELLED", path);
        return false;
    }
    // A positive start means list order was picked. Rows that were placed by their Location column
    // must then be parsed again; a list without that column was already parsed in order above.
    if (listOrderFrom > 0 && hasLocations)
        list = ParseChannelList(text, m_doc.Limits(), ListPlacement::InOrder);

    const ListStoreResult result = StoreImportedList(m_doc, list, mode, listOrderFrom);
    if (result.refused) {
        prompts.Notify("IDS_ERROR", "", PromptIcon::Error, U8(path) + ":\n" + ListRefusedText());
        SayImportEnded("IDS_LIST_IMPORT_REFUSED", path);
        return false;
    }
    SayImportEnded("IDS_LIST_IMPORTED", path);
    ChannelListReportDlg::ShowIfAny(list, result, parent, ReportNameChooser(path));
    if (stored) *stored = result;
    return true;
}

void CVaroApp::OnFileExportChannels()
{
    QWidget* parent = m_frame.get();
    QString start;
    if (!m_doc.PathName().empty()) start = U8(m_doc.PathName());
    const QString path = m_fileChooser->SaveListName(parent, start);
    if (path.isEmpty()) return;
    // The whole text is built before the file is touched. An export is not the document, so it
    // does not enter the recent list.
    const std::string text = WriteChannelList(m_doc.Image(), ChannelsInUse(m_doc.Image()));
    std::string error;
    if (!WriteFileAtomic(U8(path), reinterpret_cast<const uint8_t*>(text.data()), text.size(), error)) {
        QtPrompts prompts(parent);
        prompts.Notify("IDS_ERROR", "", PromptIcon::Error, error);
    }
}

namespace {

// The text of a configuration file; false after the error was shown.
bool ReadConfigText(const QString& path, QWidget* parent, std::string& text)
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadFileBytes(U8(path), MaxConfigurationBytes + 1, bytes, error)) {
        QtPrompts(parent).Notify("IDS_ERROR", "", PromptIcon::Error, error);
        return false;
    }
    text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
}

}  // namespace

// Stays silent when there is neither a note nor a change to tell.
void CVaroApp::ShowConfigReport(const QString& path, const ConfigResult& result, const QString& changes)
{
    if (result.notes.empty() && changes.isEmpty()) return;
    QStringList lines;
    for (const std::string& line : ConfigReportLines(U8(path), result))
        lines << U8(line);
    QString summary = U8(ConfigSummaryText(result));
    if (!changes.isEmpty()) summary += QLatin1Char(' ') + changes;
    ChannelListReportDlg dlg(LangText("IDS_CFG_REPORT"), summary, lines, ReportNameChooser(path),
                             m_frame.get());
    dlg.exec();
}

// Expects the question about unsaved changes to be settled already, as OpenDocumentFile does
// before calling it. The report is shown ahead of the error check, so a refused file still gets
// its reasons on screen, and only a file without errors joins the recent list.
bool CVaroApp::OpenConfigurationFile(const QString& path)
{
    std::string text;
    if (!ReadConfigText(path, m_frame.get(), text)) return false;
    const ConfigResult result =
        OpenConfiguration(m_doc, text, ReadChannelLocks(ProgramSettings()), LoadConfigVocabulary());
    if (m_frame) m_frame->RelabelMenus();
    ShowConfigReport(path, result);
    if (result.HasErrors()) return false;
    AddToRecentFileList(path);
    return true;
}

void CVaroApp::SayImportEnded(const char* key, const QString& path)
{
    if (!m_frame) return;
    const QString name = QFileInfo(path).fileName();
    const QString time = QTime::currentTime().toString(QStringLiteral("HH:mm"));
    // Passes a function and not a finished text, so the frame can build the line again in another
    // language while name and time stay those of the import. Only the pointer key is captured, so
    // it must be a string literal or live equally long.
    m_frame->ShowStatus([key, name, time] { return LangText(key).arg(name, time); });
}

// Works on two copies of the image before it touches the document: one with Replace, which shows
// whether the file has errors, and one with Merge, which shows whether the mode matters. Only
// StoreConfiguration at the end changes the document, so a refusal at the check or a cancelled
// question leaves it unchanged.
void CVaroApp::OnFileImportConfiguration()
{
    QWidget* parent = m_frame.get();
    const QString path = m_fileChooser->OpenConfigName(parent);
    if (path.isEmpty()) return;
    std::string text;
    if (!ReadConfigText(path, parent, text)) return;
    const ChannelLocks locks = ReadChannelLocks(ProgramSettings());
    const auto said = [this, &path](const char* key) { SayImportEnded(key, path); };
    // A file with problems is refused as it is, before any question.
    std::vector<uint8_t> trial(m_doc.Image(), m_doc.Image() + ImageSize);
    const ConfigResult checked = ApplyConfiguration(trial.data(), m_doc.Limits(), text, ConfigMode::Replace,
                                                    locks, LoadConfigVocabulary());
    if (checked.HasErrors()) {
        ShowConfigReport(path, checked);
        said("IDS_CFG_IMPORT_REFUSED");
        return;
    }
    // Replace or Merge, as a channel list asks; a file whose channels make no
    // difference between the two (it names none) is not asked about.
    std::vector<uint8_t> merged(m_doc.Image(), m_doc.Image() + ImageSize);
    // The result is not looked at; this run exists only for the bytes it leaves in merged.
    ApplyConfiguration(merged.data(), m_doc.Limits(), text, ConfigMode::Merge, locks, LoadConfigVocabulary());
    // Stands when both copies came out equal, as either mode then gives the same image.
    ConfigMode mode = ConfigMode::Merge;
    if (merged != trial) {
        QtPrompts::Box ask{
            LangText("IDS_CFG_IMPORT_TITLE"),
            LangText("IDS_CFG_ASK_MODE"),
            PromptIcon::None,
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
            {{QMessageBox::Yes, LangText("IDS_LIST_REPLACE")}, {QMessageBox::No, LangText("IDS_LIST_MERGE")}},
            QMessageBox::Yes};
        // Yes and No carry the Replace and Merge texts, so the answer is mapped back below.
        // Anything else, such as closing the box, cancels the import.
        const QMessageBox::StandardButton answer = QtPrompts::ShowBox(parent, ask);
        if (answer != QMessageBox::Yes && answer != QMessageBox::No) {
            said("IDS_IMPORT_CANCELLED");
            return;
        }
        mode = answer == QMessageBox::Yes ? ConfigMode::Replace : ConfigMode::Merge;
    }
    // StoreConfiguration works on the document's own image, so the old state has to be copied now
    // for the changes to be counted afterwards.
    const std::vector<uint8_t> before(m_doc.Image(), m_doc.Image() + ImageSize);
    const ConfigResult result = StoreConfiguration(m_doc, text, mode, locks, LoadConfigVocabulary());
    const QString changes =
        result.HasErrors()
            ? QString()
            : U8(ConfigChangesText(CountConfigChanges(before.data(), m_doc.Image(), mode, locks)));
    ShowConfigReport(path, result, changes);
    said(result.HasErrors() ? "IDS_CFG_IMPORT_REFUSED" : "IDS_CFG_IMPORTED");
}

void CVaroApp::OnFileExportConfiguration()
{
    QWidget* parent = m_frame.get();
    const QString path =
        m_fileChooser->SaveConfigName(parent, m_doc.PathName().empty() ? QString() : U8(m_doc.PathName()));
    if (path.isEmpty()) return;
    const std::string text = WriteConfiguration(m_doc.Image(), m_doc.Limits(), LoadConfigVocabulary());
    std::string error;
    if (!WriteFileAtomic(U8(path), reinterpret_cast<const uint8_t*>(text.data()), text.size(), error))
        QtPrompts(parent).Notify("IDS_ERROR", "", PromptIcon::Error, error);
}

QString CVaroApp::ChooseValuesTable(QWidget* parent)
{
    const QString path = m_fileChooser->OpenValuesName(parent, StartFolder());
    // Remembered as soon as a table is chosen, whatever becomes of it later. The list and
    // configuration imports leave the starting folder alone.
    if (!path.isEmpty()) RememberFolder(path);
    return path;
}

void CVaroApp::OnAppAbout()
{
    CAboutDlg dlg(m_frame.get());
    dlg.exec();
}

namespace {

// The current language's help file: the language file's name with ".html", beside
// it, else among the shipped files (a language file of the user's own may come
// without its help file).
QString HelpFilePath()
{
    std::string path = g_languagePath;
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.find_last_of("/\\");
    // Cuts at the last dot only if it belongs to the file name: /lang/german.txt becomes
    // /lang/german.html, while in /v1.2/german the folder's dot is ignored and the result is
    // /v1.2/german.html.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
    path += ".html";
    if (!QFileInfo::exists(U8(path))) path = g_shippedFolder + "/" + U8(QFileInfo(U8(path)).fileName());
    return U8(path);
}

// Named as the main window is, so the two are told apart and belong together.
QString HelpTitle()
{
    return LangText("IDS_HELP_TITLE") + QStringLiteral(" \u2014 ") + LangText("IDS_WINDOWNAME");
}

}  // namespace

void CVaroApp::OnHelp()
{
    HelpWindow::ShowHelpFile(HelpFilePath(), HelpTitle(), m_frame.get());
}

// Returns the dialog connected but not shown; the caller owns it and runs it. The lambdas hold the
// plain pointer shown, which is sound because Qt drops the connections when the dialog is
// destroyed.
std::unique_ptr<CComPortDlg> CVaroApp::MakeComPortDlg(DeviceLister devices)
{
    auto dlg = std::make_unique<CComPortDlg>(m_port, m_frame.get(), std::move(devices));
    CComPortDlg* shown = dlg.get();
    connect(shown, &CComPortDlg::portChosen, this, [this, shown](int port) {
        const ProgramSettings settings;
        // Port 0 or the port already set leaves an open connection alone. For a new one the old
        // port is closed before the number is stored, so it is not held open under a setting that
        // no longer names it.
        if (port != 0 && port != settings.Com()) {
            m_port.Close();
            QtPrompts(shown).Stored(settings.SetCom(port));
        }
        // Shows what the settings hold, not the number that was clicked.
        m_frame->ShowComPort(settings.Com());
    });
    connect(shown, &CComPortDlg::searchChosen, this,
            [shown](bool on) { QtPrompts(shown).Stored(ProgramSettings().SetSearchCom(on)); });
    connect(shown, &CComPortDlg::deviceChosen, this, [shown](int port, const std::string& device) {
        const SettingStored stored = ProgramSettings().SetPortDevice(port, device);
        if (!stored)
            QtPrompts(shown).Notify("IDS_ERROR", "IDS_PORT_MAP_FAILED", PromptIcon::Error, stored.error);
    });
    return dlg;
}

std::unique_ptr<CLanguageDlg> CVaroApp::MakeLanguageDlg()
{
    auto dlg = std::make_unique<CLanguageDlg>(m_frame.get());
    CLanguageDlg* shown = dlg.get();
    connect(shown, &CLanguageDlg::languageChosen, this,
            [this, shown](const std::string& title, const std::string& path) {
                UseLanguage(title, path, shown);
            });
    return dlg;
}

// The path takes effect in this run, while the title is what gets stored. g_languagePath has to be
// set before RefreshAll, since the help file is derived from it there.
void CVaroApp::UseLanguage(const std::string& title, const std::string& path, QWidget* parent)
{
    g_languagePath = path;
    // Not stored: reported, and the language still changes for this run.
    QtPrompts(parent).Stored(ProgramSettings().SetLanguage(title));
    RefreshAll();
}

void CVaroApp::OnSettingComPort()
{
    MakeComPortDlg()->exec();
}

void CVaroApp::OnSettingLanguage()
{
    MakeLanguageDlg()->exec();
}

void CVaroApp::NextLanguage()
{
    const std::vector<LanguageFile> files = ListAllLanguageFiles();
    // No language file at all: the language stays as it is.
    if (files.empty()) return;
    // Stepping past the end wraps round: with three files and the last one in use, (2 + 1) % 3 = 0
    // picks the first. If the current path is not in the list, next stays 0 and the first file is
    // used as well.
    std::size_t next = 0;
    const QString current = U8(g_languagePath);
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (U8(files[i].path).compare(current, Qt::CaseInsensitive) == 0) {
            next = (i + 1) % files.size();
            break;
        }
    }
    UseLanguage(files[next].title, files[next].path, m_frame.get());
}

// The views are updated last, so they redraw after the translations, the menus and the band limits
// have been renewed.
void CVaroApp::RefreshAll()
{
    m_qtTranslations.Apply();
    HelpWindow::FollowLanguage(HelpFilePath(), HelpTitle());
    if (m_frame) m_frame->RelabelMenus();
    m_doc.DeriveBandLimits();
    m_doc.UpdateAllViews();
}

}  // namespace varo
