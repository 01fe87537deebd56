#include "app/FileChooser.h"

#include "common/Relabel.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace varo {

namespace {
const char* const FileFilter = "Radio Program Data Files(*.pgm)";
}

QString DialogFileChooser::OpenFileName(QWidget* parent)
{
    return QFileDialog::getOpenFileName(parent, QString(), QString(), QString::fromLatin1(FileFilter));
}

QString DialogFileChooser::SaveFileName(QWidget* parent, const QString& start)
{
    QString path =
        QFileDialog::getSaveFileName(parent, QString(), start, QString::fromLatin1(FileFilter));
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pgm");
    return path;
}

QString DialogFileChooser::OpenListName(QWidget* parent)
{
    return QFileDialog::getOpenFileName(parent, QString(), QString(), LangText("IDS_LIST_FILTER"));
}

QString DialogFileChooser::SaveListName(QWidget* parent, const QString& start)
{
    // Beside the data file, under its name.
    QString suggested;
    if (!start.isEmpty()) {
        const QFileInfo info(start);
        suggested = info.dir().filePath(info.completeBaseName() + QStringLiteral(".csv"));
    }
    QString path = QFileDialog::getSaveFileName(parent, QString(), suggested, LangText("IDS_LIST_FILTER"));
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    return path;
}

}  // namespace varo
