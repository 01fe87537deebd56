#pragma once
// Progress dialog 132: runs one read or write of the radio on a worker thread
// and follows it with a 20 ms timer.
#include "link/Protocol.h"

#include <QDialog>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace varo {

class CVaroDoc;
class SerialPort;
class SettingsTrace;

class CProgressDlg : public QDialog {
    Q_OBJECT
public:
    // read: true reads the radio into doc, false writes doc to the radio.
    CProgressDlg(bool read, CVaroDoc& doc, SerialPort& port, QWidget* parent = nullptr);
    // Joins a worker that is still running before anything it uses goes away.
    ~CProgressDlg() override;

    // OK: starts a transfer from the document's current image.
    void OnOK();
    QString StatusText() const;
    QProgressBar* ProgressBar() const { return m_bar; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    // Write mode only (nullptr for a read): "Verify after writing", shown as the
    // settings say; a click emits verifyChosen.
    QCheckBox* VerifyBox() const { return m_verify; }
    const TransferJob& Job() const { return m_job; }
    bool WorkerRunning() const { return m_worker.joinable(); }

signals:
    // A read ended that is to become the document: complete, or with the blocks
    // skippedBlocks not read when the user chose to keep it. buffer holds the 4096
    // bytes read until the slot returns.
    void readFinished(const uint8_t* buffer, const std::vector<int>& skippedBlocks);
    // The transfer ended, as the dialog closes: the language key of the line that
    // says how (done, failed, cancelled), with the port and the time ("Read from
    // COM%1 at %2"), so the status bar can say it again in another language.
    void transferEnded(const QString& key, int com, const QString& time);
    // The port search is trying, or has found, this port.
    void portTried(int port);
    // The transfer has ended and a search had found the radio on this port (to be
    // stored as the port of the cable).
    void portFound(int port);
    // Lines of the trace could not be written; the transfer went on without them.
    void traceFailed(const QString& message);
    // "Verify after writing" was switched.
    void verifyChosen(bool on);

public slots:
    void accept() override;
    // Cancel: asks the worker to stop and waits for it (it ends within one time-out).
    void reject() override;

private slots:
    void OnTimer();

private:
    void StopTransfer();
    void ReportSuccess();  // stop the timer, end the worker, close the port
    void SetStatus(const QString& text);
    // After a read that skipped blocks: asks whether to keep what was read; true
    // when the user chose to (the default keeps the document as it was).
    bool AskKeepSkippedRead();
    // The device the transfer used: the one a search opened, else the first.
    std::string TriedDevice() const;
    // "Check connection" of an error box: the check of every device in a window.
    void CheckConnectionNow();

    bool m_read;
    CVaroDoc& m_doc;
    SerialPort& m_port;
    QLabel* m_status = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QCheckBox* m_verify = nullptr;
    QTimer m_timer;
    std::unique_ptr<SettingsTrace> m_trace;  // while a transfer runs, when asked for
    TransferJob m_job;
    uint8_t m_buffer[ImageSize] = {};
    std::thread m_worker;
    int m_foundOn = -1;        // the port a search found the radio on, -1 when none
    bool m_succeeded = false;  // the last transfer started succeeded
    bool m_failed = false;     // the last transfer started failed (OK may try again)
};

}  // namespace varo
