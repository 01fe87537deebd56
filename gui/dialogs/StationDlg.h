#pragma once
// Program > Station…: radio after radio on every port of a list, unattended. A tile
// per port shows its step (absent, waiting for a radio, reading the backup,
// writing, verifying, done: remove the radio, failed with its cause); the counts of
// radios done and failed and the last lines of the log sit below. The template is
// the document; the roster (values per radio) and the log are chosen by name. The
// core station does the work; this window only shows what it reports.
#include <QDialog>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace varo {

class CVaroDoc;
class Station;
struct StationEvent;

class StationDlg : public QDialog {
    Q_OBJECT
public:
    // Asks for the roster's path: "" when cancelled.
    using RosterChooser = std::function<QString()>;
    // doc: the template (the caller has fixed it up); settingsPath: the port map.
    StationDlg(const CVaroDoc& doc, const std::string& settingsPath, RosterChooser chooseRoster,
               QWidget* parent = nullptr);
    // Stops the station and waits for its workers.
    ~StationDlg() override;

    QLineEdit* PortsEdit() const { return m_ports; }
    QLineEdit* LogEdit() const { return m_log; }
    QCheckBox* ChangedOnlyBox() const { return m_changedOnly; }
    QPushButton* RosterButton() const { return m_rosterButton; }
    QPushButton* StartButton() const { return m_start; }
    QPushButton* StopButton() const { return m_stop; }
    QLabel* TemplateLabel() const { return m_template; }
    QLabel* RosterLabel() const { return m_roster; }
    QLabel* Counts() const { return m_counts; }
    QLabel* Message() const { return m_message; }
    QListWidget* LogLines() const { return m_lines; }
    // The tile of the i-th port of the list: its text as shown.
    int TileCount() const { return int(m_tiles.size()); }
    QString TileText(int i) const;
    // How many times the window asked for attention (a radio done or failed).
    int Alerts() const { return m_alerts; }
    bool Running() const;

public slots:
    void OnStart();
    void OnStop();
    void OnRoster();
    // While the station runs: stops it first.
    void reject() override;

private slots:
    void OnTimer();

private:
    struct Tile {
        QFrame* frame = nullptr;
        QLabel* title = nullptr;
        QLabel* text = nullptr;
        QProgressBar* bar = nullptr;
    };
    void OnEvent(const StationEvent& e);
    void ShowTiles();
    void Ended();

    std::unique_ptr<CVaroDoc> m_base;
    std::string m_settingsPath;
    RosterChooser m_chooseRoster;
    std::string m_rosterPath;
    QLabel* m_template = nullptr;
    QLineEdit* m_ports = nullptr;
    QPushButton* m_rosterButton = nullptr;
    QLabel* m_roster = nullptr;
    QLineEdit* m_log = nullptr;
    QCheckBox* m_changedOnly = nullptr;
    QGridLayout* m_tileGrid = nullptr;
    std::vector<Tile> m_tiles;
    QLabel* m_counts = nullptr;
    QLabel* m_message = nullptr;
    QListWidget* m_lines = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_close = nullptr;
    QTimer m_timer;
    int m_alerts = 0;
    std::unique_ptr<Station> m_station;
};

}  // namespace varo
