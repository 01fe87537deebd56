#include "app/FileChooser.h"

#include "common/Relabel.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace varo {

namespace {
const char* const FileFilter = "Radio Program Data Files(*.pgm)";
}

QString DialogFileChooser::OpenFileName(QWidget* parent, const QString& startFolder)
{
    return QFileDialog::getOpenFileName(parent, QString(), startFolder,
                                        QString::fromLatin1(FileFilter) + QStringLiteral(";;") +
                                            LangText("IDS_CFG_FILTER"));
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

namespace {

// Beside the data file, under its name, with the suffix of the kind of file.
QString SaveBeside(QWidget* parent, const QString& start, const QString& filter, const QString& suffix)
{
    QString suggested;
    if (!start.isEmpty()) {
        const QFileInfo info(start);
        suggested = info.dir().filePath(info.completeBaseName() + suffix);
    }
    QString path = QFileDialog::getSaveFileName(parent, QString(), suggested, filter);
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += suffix;
    return path;
}

}  // namespace

QString DialogFileChooser::SaveListName(QWidget* parent, const QString& start)
{
    return SaveBeside(parent, start, LangText("IDS_LIST_FILTER"), QStringLiteral(".csv"));
}

QString DialogFileChooser::OpenConfigName(QWidget* parent)
{
    return QFileDialog::getOpenFileName(parent, QString(), QString(), LangText("IDS_CFG_FILTER"));
}

QString DialogFileChooser::SaveConfigName(QWidget* parent, const QString& start)
{
    return SaveBeside(parent, start, LangText("IDS_CFG_FILTER"), QStringLiteral(".yaml"));
}

}  // namespace varo
