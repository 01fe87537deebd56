#pragma once
// Where the application gets the names of files to open and save. The desktop's
// file dialogs serve by default; a test gives the application its own chooser.
#include <QString>

class QWidget;

namespace varo {

// What a file dialog is asked for: its title and its filter say so, in the current
// language.
enum class FilePurpose {
    Open,
    OpenBackup,
    Compare,
    SaveAs,
    ImportChannels,
    ExportChannels,
    ImportConfig,
    ExportConfig,
    SaveReport,
    ValuesPerRadio
};
QString FileDialogTitle(FilePurpose purpose);
// "Radio program data files (*.pgm)", "Channel lists (*.csv)", "Configurations
// (*.yaml *.yml)", "Text files (*.txt)", each followed by "All files (*)" (Open
// offers the first and the third).
QString FileDialogFilter(FilePurpose purpose);

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // "" when the user cancelled.
    // startFolder: where the dialog opens (the folder last used, else the documents).
    // purpose: Open, OpenBackup or Compare.
    virtual QString OpenFileName(QWidget* parent, const QString& startFolder, FilePurpose purpose) = 0;
    // start: the name proposed, the document's file name in that folder (or the
    // folder alone for a document without a name).
    virtual QString SaveFileName(QWidget* parent, const QString& start) = 0;
    // Channel lists (CSV); a chooser that does not tell them apart answers as for
    // data files.
    virtual QString OpenListName(QWidget* parent)
    {
        return OpenFileName(parent, QString(), FilePurpose::ImportChannels);
    }
    virtual QString SaveListName(QWidget* parent, const QString& start)
    {
        return SaveFileName(parent, start);
    }
    // Configuration files (YAML), as above.
    virtual QString OpenConfigName(QWidget* parent)
    {
        return OpenFileName(parent, QString(), FilePurpose::ImportConfig);
    }
    virtual QString SaveConfigName(QWidget* parent, const QString& start)
    {
        return SaveFileName(parent, start);
    }
    // The table of values per radio (CSV), from startFolder.
    virtual QString OpenValuesName(QWidget* parent, const QString& startFolder)
    {
        return OpenFileName(parent, startFolder, FilePurpose::ValuesPerRadio);
    }
    // The text file a report is saved as (start: the file the report is about).
    virtual QString SaveReportName(QWidget* parent, const QString& start)
    {
        return SaveFileName(parent, start);
    }
};

// The desktop's open and save dialogs for data files (Open also offers
// configurations, which it opens as new documents); a name typed without a suffix
// gets ".pgm".
class DialogFileChooser : public FileChooser {
public:
    QString OpenFileName(QWidget* parent, const QString& startFolder, FilePurpose purpose) override;
    QString SaveFileName(QWidget* parent, const QString& start) override;
    // The same for channel lists: ".csv".
    QString OpenListName(QWidget* parent) override;
    QString SaveListName(QWidget* parent, const QString& start) override;
    // And for configurations: ".yaml".
    QString OpenConfigName(QWidget* parent) override;
    QString SaveConfigName(QWidget* parent, const QString& start) override;
    // And for reports: ".txt".
    QString SaveReportName(QWidget* parent, const QString& start) override;
};

}  // namespace varo
