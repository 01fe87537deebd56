#pragma once
// About box 100: the application icon and two lines of text.
#include <QDialog>

class QKeyEvent;

namespace varo {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

protected:
    // Enter closes the box like Escape: it has no button that Enter could press.
    void keyPressEvent(QKeyEvent* e) override;
};

}  // namespace varo
