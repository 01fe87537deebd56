#pragma once
// About box 100: the application icon, two lines of text and the program's version.
#include <QDialog>

class QKeyEvent;
class QLabel;

namespace varo {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    // "Program version 1.0.0", from the build's version.
    QLabel* ProgramVersionLabel() const { return m_programVersion; }

protected:
    // Enter closes the box like Escape: it has no button that Enter could press.
    void keyPressEvent(QKeyEvent* e) override;

private:
    QLabel* m_programVersion = nullptr;
};

}  // namespace varo
