#pragma once
// The application object: start-up, the one document, the one serial port, the
// main frame and the file and language commands.
#include "app/FileChooser.h"
#include "common/QtTranslations.h"
#include "dialogs/ChannelListReportDlg.h"
#include "dialogs/ComPortDlg.h"
#include "document/VaroDoc.h"
#include "link/SerialPort.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <string_view>

class QWidget;

namespace varo {

struct ConfigResult;

class CComPortDlg;
class CLanguageDlg;
class CMainFrame;
class CVaroView;

class CVaroApp : public QObject {
    Q_OBJECT
public:
    CVaroApp();
    ~CVaroApp() override;

    // Start-up. args as QCoreApplication::arguments() (program name first):
    //   --folder DIR         folder of setting.ini and the language files (default:
    //                        config/Locations.h decides)
    //   FILE                 a data file to open
    //   /p FILE              print FILE to the default printer, then end
    //   /pt FILE PRINTER     print FILE to PRINTER, then end
    // False ends the program; ExitCode() then tells how.
    bool InitInstance(const QStringList& args);
    int ExitCode() const { return m_exitCode; }

    // Every open (menu, recent files, dropped files, command line) comes here.
    // Asks to save a modified document first; false when nothing was opened.
    bool OpenDocumentFile(const QString& path);
    void OpenRecentFile(int index);

    void OnFileNew();
    void OnFileOpen();
    // File > Open backup: the open dialog on the backup folder ("no backups yet"
    // when it holds none).
    void OnFileOpenBackup();
    // File > Compare with file: the differences between the open data and a file.
    void OnFileCompare();
    bool OnFileSave();
    bool OnFileSaveAs();
    // Channel lists: import asks where the rows go (at their Locations, or in list
    // order from a channel) and whether the list replaces all channels or only those
    // it stores, stores it as one change and shows the report (which Save… writes to
    // a text file) when a row was left out or changed; export writes the channels in use.
    void OnFileImportChannels();
    // File > Import stock list > name: the list as any list is imported, then the
    // status bar says how many channels it stored and which receive only.
    void OnFileImportStock(const std::string& name);
    void OnFileExportChannels();
    // The whole configuration: import applies a file in one undo step (its channels
    // key replaces the channel list) and shows the report of problems and notes;
    // with a problem nothing changes. Export writes the document's configuration.
    void OnFileImportConfiguration();
    void OnFileExportConfiguration();
    // The table of values per radio for Write to several radios.
    QString ChooseValuesTable(QWidget* parent);
    // Save-changes question before a modified document is replaced or the program
    // closes: Yes saves (false when that fails), No discards, Cancel returns false.
    bool SaveModified();

    void OnAppAbout();
    void OnHelp();
    void OnSettingComPort();
    void OnSettingLanguage();
    // The settings dialogs, connected to what their choice changes (the application
    // stores it); the commands above run them modally. devices: as CComPortDlg takes.
    std::unique_ptr<CComPortDlg> MakeComPortDlg(DeviceLister devices = {});
    std::unique_ptr<CLanguageDlg> MakeLanguageDlg();
    // The next ".lang" file of the program folder in directory order.
    void NextLanguage();
    // Switches to the language file at path and stores title as the choice; a
    // failed store is reported over parent and the language still changes.
    void UseLanguage(const std::string& title, const std::string& path, QWidget* parent);
    // Qt's own texts in the new language, menus relabelled, band limits derived
    // again, every view updated.
    void RefreshAll();

    QStringList RecentFiles() const;
    void AddToRecentFileList(const QString& path);

    CMainFrame* MainFrame() const { return m_frame.get(); }
    CVaroView* View() const { return m_view; }

    SerialPort m_port;
    CVaroDoc m_doc;
    bool m_bNoClearPrompt = false;

    // Where file names come from; nullptr restores the desktop's dialogs. The
    // chooser must outlive its use here.
    void SetFileChooser(FileChooser* chooser);

private:
    // The name of a data file to open (Open, Compare) or to save as (SaveAs).
    QString AskFileName(FilePurpose purpose);
    // Where Open and Save As start: the folder last used, else the user's documents.
    QString StartFolder() const;
    void RememberFolder(const QString& file);
    bool DoSave(const std::string& path);
    // File > Open of a configuration: an untitled document built on a new one.
    bool OpenConfigurationFile(const QString& path);
    // What a report's Save… asks the file chooser, starting beside about (the file
    // the report is about; "" for the document's file).
    ChannelListReportDlg::NameChooser ReportNameChooser(const QString& about);
    // Asks where a list's rows go and stores them (one step), then reports; path
    // names the list in messages. False when nothing was stored.
    bool ImportListText(std::string_view text, const QString& path, ListStoreResult* stored = nullptr);
    // The report of a configuration read from path; shown when it has a line.
    // The report of a configuration (changes: what an import changed, "" for none);
    // nothing when there is nothing to say.
    // The status line of an import that ended: key with the file's name and the time.
    void SayImportEnded(const char* key, const QString& path);
    void ShowConfigReport(const QString& path, const ConfigResult& result,
                          const QString& changes = QString());

    QtTranslations m_qtTranslations;  // follow the language file
    DialogFileChooser m_fileDialogs;
    FileChooser* m_fileChooser = &m_fileDialogs;
    std::unique_ptr<CMainFrame> m_frame;
    CVaroView* m_view = nullptr;
    int m_exitCode = 0;
};

}  // namespace varo
