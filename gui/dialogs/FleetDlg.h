#pragma once
// Program > Write to several radios: one data image to every radio of a port list
// at once, a row per port with its device, a progress bar and the result. Start
// runs one core worker per port; Cancel stops every worker after its current block
// and waits for all of them before anything else happens.
#include <QDialog>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace varo {

class FleetTransfer;
class FrameTrace;

class FleetDlg : public QDialog {
    Q_OBJECT
public:
    // image: the 4096 bytes to write (the caller has fixed them up); settingsPath:
    // the port map, the verify and trace settings. A click on the verify box emits
    // verifyChosen.
    FleetDlg(const uint8_t* image, const std::string& settingsPath, QWidget* parent = nullptr);
    // Cancels and waits for workers still running.
    ~FleetDlg() override;

    QLineEdit* PortsEdit() const { return m_ports; }
    QCheckBox* VerifyBox() const { return m_verify; }
    QPushButton* StartButton() const { return m_start; }
    QPushButton* CancelButton() const { return m_cancel; }
    QTableWidget* Table() const { return m_table; }
    QLabel* Message() const { return m_message; }
    // True while some worker runs.
    bool Running() const;
    // The transfer of the last Start (nullptr before one).
    const FleetTransfer* Transfer() const { return m_fleet.get(); }

    // Column numbers of the table.
    enum Column { ColumnPort, ColumnDevice, ColumnProgress, ColumnResult };

signals:
    void verifyChosen(bool on);

public slots:
    void OnStart();
    // While workers run: stops them all, waits, shows their results and stays open;
    // otherwise closes the dialog.
    void reject() override;

private slots:
    void OnTimer();

private:
    void ShowResults();

    std::vector<uint8_t> m_image;
    std::string m_settingsPath;
    QLineEdit* m_ports = nullptr;
    QCheckBox* m_verify = nullptr;
    QLabel* m_message = nullptr;
    QTableWidget* m_table = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_cancel = nullptr;
    QString m_cancelText;  // the button's text while workers run
    QTimer m_timer;
    std::unique_ptr<FrameTrace> m_trace;
    std::unique_ptr<FleetTransfer> m_fleet;
};

}  // namespace varo
