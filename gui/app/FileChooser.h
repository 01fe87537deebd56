#pragma once
// Where the application gets the names of files to open and save. The desktop's
// file dialogs serve by default; a test gives the application its own chooser.
#include <QString>

class QWidget;

namespace varo {

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // "" when the user cancelled.
    virtual QString OpenFileName(QWidget* parent) = 0;
    // start: the document's current path, "" for a document without one.
    virtual QString SaveFileName(QWidget* parent, const QString& start) = 0;
    // Channel lists (CSV); a chooser that does not tell them apart answers as for
    // data files.
    virtual QString OpenListName(QWidget* parent) { return OpenFileName(parent); }
    virtual QString SaveListName(QWidget* parent, const QString& start) { return SaveFileName(parent, start); }
};

// The desktop's open and save dialogs for data files; a name typed without a
// suffix gets ".pgm".
class DialogFileChooser : public FileChooser {
public:
    QString OpenFileName(QWidget* parent) override;
    QString SaveFileName(QWidget* parent, const QString& start) override;
    // The same for channel lists: ".csv".
    QString OpenListName(QWidget* parent) override;
    QString SaveListName(QWidget* parent, const QString& start) override;
};

}  // namespace varo
