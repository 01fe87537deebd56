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
};

// The desktop's open and save dialogs for data files; a name typed without a
// suffix gets ".pgm".
class DialogFileChooser : public FileChooser {
public:
    QString OpenFileName(QWidget* parent) override;
    QString SaveFileName(QWidget* parent, const QString& start) override;
};

}  // namespace varo
