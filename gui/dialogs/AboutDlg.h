#pragma once
// About box 100: the application icon, the program's name with the build's version
// (one version line, so a report can say which program it is about), the copyright
// and licence lines, and Close.
#include <QDialog>

class QDialogButtonBox;
class QKeyEvent;
class QLabel;
class QPushButton;

namespace varo {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    // "QX741 Radio Programming Software, version 1.0.0": the language file's text
    // with the build's version for "%1".
    QLabel* VersionLabel() const { return m_version; }
    QLabel* CopyrightLabel() const { return m_copyright; }
    QLabel* LicenceLabel() const { return m_licence; }
    QPushButton* CloseButton() const;

protected:
    // Enter closes the box like Escape, wherever the focus is.
    void keyPressEvent(QKeyEvent* e) override;

private:
    QLabel* m_version = nullptr;
    QLabel* m_copyright = nullptr;
    QLabel* m_licence = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

}  // namespace varo
