#pragma once
// Language dialog 131: the display names of the program folder's language files.
#include <QDialog>
#include <string>

class QComboBox;
class QLabel;

namespace varo {

class CLanguageDlg : public QDialog {
    Q_OBJECT
public:
    explicit CLanguageDlg(QWidget* parent = nullptr);
    QComboBox* List() const { return m_list; }

signals:
    // A language file was chosen: title is its base name, path the file.
    void languageChosen(const std::string& title, const std::string& path);

public slots:
    void accept() override;

private:
    QLabel* m_label = nullptr;
    QComboBox* m_list = nullptr;
};

}  // namespace varo
