#pragma once
// Program > Write to several radios: one data image to every radio of a port list
// at once, a row per port with its device, a progress bar and the result. Start
// runs one core worker per port; Cancel stops every worker after its current block
// and waits for all of them before anything else happens. "Values per radio…" takes
// a table (a Port column and one column per configuration key) that gives each
// radio its own values; its columns are shown beside the results.
#include <QDialog>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace varo {

class CVaroDoc;
class FleetTransfer;
class FrameTrace;

class FleetDlg : public QDialog {
    Q_OBJECT
public:
    // Asks for the table of values per radio: its path, "" when cancelled.
    using ValuesChooser = std::function<QString()>;
    // doc: what is written (the caller has fixed it up); settingsPath: the port map,
    // the verify and trace settings. A click on the verify box emits verifyChosen.
    FleetDlg(const CVaroDoc& doc, const std::string& settingsPath, ValuesChooser chooseValues,
             QWidget* parent = nullptr);
    // Cancels and waits for workers still running.
    ~FleetDlg() override;

    QLineEdit* PortsEdit() const { return m_ports; }
    QCheckBox* VerifyBox() const { return m_verify; }
    QPushButton* StartButton() const { return m_start; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* ValuesButton() const { return m_values; }
    QTableWidget* Table() const { return m_table; }
    QLabel* Message() const { return m_message; }
    // True while some worker runs.
    bool Running() const;
    // The transfer of the last Start (nullptr before one).
    const FleetTransfer* Transfer() const { return m_fleet.get(); }

    // Column numbers of the table; a column per key of the values per radio follows.
    enum Column { ColumnPort, ColumnDevice, ColumnProgress, ColumnResult, ColumnFirstValue };

signals:
    void verifyChosen(bool on);

public slots:
    void OnStart();
    // Values per radio…: the table is chosen, checked against the ports and shown.
    void OnValues();
    // While workers run: stops them all, waits, shows their results and stays open;
    // otherwise closes the dialog.
    void reject() override;

private slots:
    void OnTimer();

private:
    void ShowResults();
    // Drops the rows and results of the last run.
    void ClearResults();
    // Checks the table of values against the ports; fills m_images, shows the rows.
    // False (with the problems shown) when a row, a port or a value is wrong.
    bool CheckValues(const std::vector<int>& ports);
    void ShowRows(const std::vector<int>& ports);

    std::vector<uint8_t> m_image;
    std::string m_settingsPath;
    std::unique_ptr<CVaroDoc> m_base;
    ValuesChooser m_chooseValues;
    std::string m_valuesPath;
    std::string m_valuesText;
    std::vector<std::string> m_valueKeys;
    std::vector<std::vector<std::string>> m_valueCells;  // per port of the list, per key
    std::vector<std::vector<uint8_t>> m_images;          // per port of the list
    QPushButton* m_values = nullptr;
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
