#pragma once
// The connection check in a window: what was found about every serial device and
// the system, each problem with its remedy, as text the user can copy. The check
// runs on a thread of its own (its probe takes about a second per port) and is
// stopped when the window closes.
#include "link/ConnectionCheck.h"

#include <QDialog>
#include <QTimer>
#include <atomic>
#include <thread>

class QPlainTextEdit;
class QPushButton;

namespace varo {

class ConnectionCheckDlg : public QDialog {
    Q_OBJECT
public:
    ConnectionCheckDlg(const CheckRequest& request, QWidget* parent = nullptr,
                       const SystemRoots& roots = SystemRoots{});
    // Stops the check and waits for it (it ends within one handshake try).
    ~ConnectionCheckDlg() override;

    QPlainTextEdit* TextView() const { return m_text; }
    QPushButton* CopyButton() const { return m_copy; }
    QPushButton* AgainButton() const { return m_again; }
    // True once the check has ended and its report is shown.
    bool Finished() const { return !m_worker.joinable(); }
    const ConnectionReport& Report() const { return m_report; }

public slots:
    void done(int result) override;

private:
    void StartCheck();
    void StopCheck();
    void OnTimer();

    CheckRequest m_request;
    SystemRoots m_roots;
    ConnectionReport m_report;
    ConnectionReport m_result;  // the worker's until m_ended
    std::thread m_worker;
    std::atomic<int> m_cancel{0};
    std::atomic<bool> m_ended{false};
    QTimer m_timer;
    QPlainTextEdit* m_text = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_again = nullptr;
};

}  // namespace varo
