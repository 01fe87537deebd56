#pragma once
// The service dialog (156): calibration values listed by name and changed with a
// scroll bar, radio exchanges of the calibration area or the whole image, live
// tuning, data files, and the band limits that define the model.
#include <QDialog>
#include <QScrollBar>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace varo {

class QtPrompts;
class CVaroDoc;
class SerialPort;
class ServiceTransfer;

// A scroll bar that tells when a scroll ends (mouse or key released), the moment
// its value is committed.
class ServiceScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit ServiceScrollBar(QWidget* parent = nullptr);
signals:
    void scrollEnded();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
};

// Open data and Save data as the caller wants them run; an empty one leaves the
// dialog's own (file dialog, then the document's load or save).
struct DataFileCommands {
    std::function<void()> open;
    std::function<void()> save;
};

class CTestModeDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int DialogId = 156;
    static constexpr int IdcBandLabel = 1020;
    static constexpr int IdcBandList = 1021;
    static constexpr int IdcVhfLow = 1080;
    static constexpr int IdcVhfHigh = 1081;
    static constexpr int IdcUhfLow = 1082;
    static constexpr int IdcUhfHigh = 1083;
    static constexpr int IdcStartTuning = 1138;
    static constexpr int IdcWriteAll = 1139;
    static constexpr int IdcCalList = 1150;
    static constexpr int IdcValue = 1151;
    static constexpr int IdcScroll = 1152;
    static constexpr int IdcReadAll = 1153;
    static constexpr int IdcOpenData = 1154;
    static constexpr int IdcSaveData = 1155;
    static constexpr int IdcReadCal = 1156;
    static constexpr int IdcWriteCal = 1157;

    CTestModeDlg(CVaroDoc& doc, SerialPort& port, QWidget* parent = nullptr);
    ~CTestModeDlg() override;

    // Open data and Save data; the defaults run the file dialogs and the
    // document's load and save. The application may route them to its own commands.
    std::function<void()> m_openData;
    std::function<void()> m_saveData;

    bool LiveTuning() const;
    ServiceTransfer& Transfer() { return *m_transfer; }

public slots:
    void reject() override;  // Close (2) and Escape

private slots:
    void OnSelectionChanged(int row);
    void OnScrollAction(int action);
    void OnThumbReleased();
    void OnScrollEnded();
    void OnStoreBandLimits();
    void OnStartTuning();
    void OnReadAll();
    void OnWriteAll();
    void OnReadCalibration();
    void OnWriteCalibration();
    void OnOpenData();
    void OnSaveData();

private:
    void ListReload();
    void RebuildListLines(int select);
    void RefreshBandEdits();
    void FillBandList();
    void ShowSelectedValue();
    void ShowPosition(int pos);
    void DefaultOpenData();
    void DefaultSaveData();

    CVaroDoc& m_doc;
    std::unique_ptr<QtPrompts> m_prompts;
    std::unique_ptr<ServiceTransfer> m_transfer;
    int m_position = 0;  // the scroll bar's position as this dialog keeps it

    QListWidget* m_list;
    ServiceScrollBar* m_scroll;
    QLineEdit* m_value;
    QLineEdit* m_band[4];
    QLabel* m_bandLabel;
    QComboBox* m_bandList;
};

}  // namespace varo
