#include "app/FileChooser.h"

#include "common/Relabel.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace varo {

QString FileDialogTitle(FilePurpose purpose)
{
    switch (purpose) {
    case FilePurpose::Open: return LangText("IDS_FILE_OPEN_TITLE");
    case FilePurpose::OpenBackup: return LangText("IDS_FILE_BACKUP_TITLE");
    case FilePurpose::Compare: return LangText("IDS_COMPARE_TITLE");
    case FilePurpose::SaveAs: return LangText("IDS_FILE_SAVEAS_TITLE");
    case FilePurpose::ImportChannels: return LangText("IDS_LIST_IMPORT_TITLE");
    case FilePurpose::ExportChannels: return LangText("IDS_LIST_EXPORT_TITLE");
    }
    return QString();
}

QString FileDialogFilter(FilePurpose purpose)
{
    const bool list = purpose == FilePurpose::ImportChannels || purpose == FilePurpose::ExportChannels;
    return LangText(list ? "IDS_LIST_FILTER" : "IDS_FILE_FILTER") + QStringLiteral(";;") +
           LangText("IDS_FILTER_ALL");
}

QString DialogFileChooser::OpenFileName(QWidget* parent, const QString& startFolder,
                                        FilePurpose purpose)
{
    return QFileDialog::getOpenFileName(parent, FileDialogTitle(purpose), startFolder,
                                        FileDialogFilter(purpose));
}

QString DialogFileChooser::SaveFileName(QWidget* parent, const QString& start)
{
    QString path = QFileDialog::getSaveFileName(parent, FileDialogTitle(FilePurpose::SaveAs), start,
                                                FileDialogFilter(FilePurpose::SaveAs));
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pgm");
    return path;
}

QString DialogFileChooser::OpenListName(QWidget* parent)
{
    return OpenFileName(parent, QString(), FilePurpose::ImportChannels);
}

QString DialogFileChooser::SaveListName(QWidget* parent, const QString& start)
{
    // Beside the data file, under its name.
    QString suggested;
    if (!start.isEmpty()) {
        const QFileInfo info(start);
        suggested = info.dir().filePath(info.completeBaseName() + QStringLiteral(".csv"));
    }
    QString path = QFileDialog::getSaveFileName(parent, FileDialogTitle(FilePurpose::ExportChannels),
                                                suggested, FileDialogFilter(FilePurpose::ExportChannels));
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    return path;
}

}  // namespace varo
