#include "app/FileChooser.h"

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

}  // namespace varo
