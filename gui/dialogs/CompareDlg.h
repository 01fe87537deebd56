#pragma once
// File > Compare with file: the fields in which the open data and a data file
// differ, one line each, as the tool's "diff" prints them.
#include "document/ImageCompare.h"

#include <QDialog>
#include <vector>

class QLabel;
class QListWidget;

namespace varo {

class CompareDlg : public QDialog {
    Q_OBJECT
public:
    CompareDlg(const std::vector<FieldDifference>& differences, const QString& otherFile,
               QWidget* parent = nullptr);
    QLabel* Summary() const { return m_summary; }
    QListWidget* List() const { return m_list; }

private:
    QLabel* m_summary = nullptr;
    QListWidget* m_list = nullptr;
};

}  // namespace varo
