#pragma once
// About box 100: the application icon, the program's name with the build's version
// (one version line, so a report can say which program it is about) and the
// copyright line.
#include <QDialog>

class QKeyEvent;
class QLabel;

namespace varo {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    // "QX741 Radio Programming Software, version 1.0.0": the language file's text
    // with the build's version for "%1".
    QLabel* VersionLabel() const { return m_version; }

protected:
    // Enter closes the box like Escape: it has no button that Enter could press.
    void keyPressEvent(QKeyEvent* e) override;

private:
    QLabel* m_version = nullptr;
};

}  // namespace varo
