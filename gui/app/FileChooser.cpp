/*
 * Asks the user for file names through Qt's static file dialogs. A FilePurpose selects the
 * dialog's title and filter, which are fetched through LangText on each call. The open functions
 * end in OpenFileName, while the list, configuration and report saves share SaveBeside. A save
 * adds a missing suffix after the dialog returns, and an empty result, meaning the user cancelled,
 * is passed on unchanged.
 */
#include "app/FileChooser.h"

#include "common/Relabel.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace varo {

QString FileDialogTitle(FilePurpose purpose)
{
    // Without a default label, a compiler that checks switches can point out a purpose added to
    // the enum but given no title here.
    switch (purpose) {
    case FilePurpose::Open: return LangText("IDS_FILE_OPEN_TITLE");
    case FilePurpose::OpenBackup: return LangText("IDS_FILE_BACKUP_TITLE");
    case FilePurpose::Compare: return LangText("IDS_COMPARE_TITLE");
    case FilePurpose::SaveAs: return LangText("IDS_FILE_SAVEAS_TITLE");
    case FilePurpose::ImportChannels: return LangText("IDS_LIST_IMPORT_TITLE");
    case FilePurpose::ExportChannels: return LangText("IDS_LIST_EXPORT_TITLE");
    case FilePurpose::ImportConfig: return LangText("IDS_CFG_IMPORT_TITLE");
    case FilePurpose::ExportConfig: return LangText("IDS_CFG_EXPORT_TITLE");
    case FilePurpose::SaveReport: return LangText("IDS_REPORT_SAVE_TITLE");
    case FilePurpose::ValuesPerRadio: return LangText("IDS_FLEET_VALUES_TITLE");
    }
    return QString();
}

QString FileDialogFilter(FilePurpose purpose)
{
    // Qt separates the entries of a filter string with two semicolons, so this one can be appended
    // to another entry as it is.
    const QString all = QStringLiteral(";;") + LangText("IDS_FILTER_ALL");
    switch (purpose) {
    case FilePurpose::ImportChannels:
    case FilePurpose::ExportChannels:
    case FilePurpose::ValuesPerRadio: return LangText("IDS_LIST_FILTER") + all;
    case FilePurpose::ImportConfig:
    case FilePurpose::ExportConfig: return LangText("IDS_CFG_FILTER") + all;
    case FilePurpose::SaveReport: return LangText("IDS_REPORT_FILTER") + all;
    // Open also takes a configuration, which it opens as a new document.
    case FilePurpose::Open:
        return LangText("IDS_FILE_FILTER") + QStringLiteral(";;") + LangText("IDS_CFG_FILTER") + all;
    // OpenBackup, Compare and SaveAs end here, and so would a newly added purpose.
    default: return LangText("IDS_FILE_FILTER") + all;
    }
}

QString DialogFileChooser::OpenFileName(QWidget* parent, const QString& startFolder, FilePurpose purpose)
{
    return QFileDialog::getOpenFileName(parent, FileDialogTitle(purpose), startFolder,
                                        FileDialogFilter(purpose));
}

QString DialogFileChooser::SaveFileName(QWidget* parent, const QString& start)
{
    QString path = QFileDialog::getSaveFileName(parent, FileDialogTitle(FilePurpose::SaveAs), start,
                                                FileDialogFilter(FilePurpose::SaveAs));
    // Only the part after the last dot counts as a suffix: "radio" becomes "radio.pgm", while
    // "radio.v2" is kept. Without the test for an empty path, a cancelled dialog would return
    // ".pgm" as if it were a name.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pgm");
    return path;
}

QString DialogFileChooser::OpenListName(QWidget* parent)
{
    return OpenFileName(parent, QString(), FilePurpose::ImportChannels);
}

namespace {

// Beside the data file, under its name, with the suffix of the kind of file.
QString SaveBeside(QWidget* parent, const QString& start, FilePurpose purpose, const QString& suffix)
{
    QString suggested;
    if (!start.isEmpty()) {
        const QFileInfo info(start);
        // completeBaseName drops only the last suffix, so "/data/site.a.pgm" proposes
        // "/data/site.a.csv" for a channel list.
        suggested = info.dir().filePath(info.completeBaseName() + suffix);
    }
    QString path =
        QFileDialog::getSaveFileName(parent, FileDialogTitle(purpose), suggested, FileDialogFilter(purpose));
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += suffix;
    return path;
}

}  // namespace

QString DialogFileChooser::SaveListName(QWidget* parent, const QString& start)
{
    return SaveBeside(parent, start, FilePurpose::ExportChannels, QStringLiteral(".csv"));
}

QString DialogFileChooser::OpenConfigName(QWidget* parent)
{
    return OpenFileName(parent, QString(), FilePurpose::ImportConfig);
}

QString DialogFileChooser::SaveConfigName(QWidget* parent, const QString& start)
{
    return SaveBeside(parent, start, FilePurpose::ExportConfig, QStringLiteral(".yaml"));
}

QString DialogFileChooser::SaveReportName(QWidget* parent, const QString& start)
{
    return SaveBeside(parent, start, FilePurpose::SaveReport, QStringLiteral(".txt"));
}

}  // namespace varo
