#pragma once
// The FM broadcast receiver: its current frequency, its work mode and 24 stored
// FM channels in a grid. Each change is written into the image at once.
#include "pages/PageBase.h"

#include <QString>

class QComboBox;
class QLabel;
class QPushButton;

namespace varo {

class CCellComboBox;
class CCellFreqEdit;
class CGridCtrl;

class CFmPage : public PageBase {
    Q_OBJECT
public:
    static constexpr int DialogId = 155;
    enum : int {
        IDC_FREQ_LABEL = 1090,
        IDC_FREQ_EDIT = 1145,
        IDC_WORK_MODE_LABEL = 1040,
        IDC_WORK_MODE_LIST = 1041,
        IDC_GRID = 1079,
        IDC_CELL_EDIT = 1144,
        IDC_HIDDEN_CELL_LIST = 1078,
        IDC_HIDDEN_FREQ_LIST = 1091,
    };
    static constexpr int RowCount = 25;

    CFmPage(CVaroDoc& doc, QWidget* parent);
    ~CFmPage() override;
    void ReloadFromDocument() override;
    CGridCtrl* Grid() const { return m_grid; }

    CCellFreqEdit* FreqEdit() const { return m_freqEdit; }
    CCellFreqEdit* CellEdit() const { return m_cellEdit; }
    QComboBox* WorkModeList() const { return m_workMode; }

private:
    bool SetUpGrid();
    void FillGrid();
    void FillHiddenLists();
    void BeginCellEdit(int row, int col, const QString& text, const QRect& globalRect);
    void CommitFrequency();
    void CommitChannel();

    CGridCtrl* m_grid = nullptr;
    CCellFreqEdit* m_freqEdit = nullptr;
    CCellFreqEdit* m_cellEdit = nullptr;
    QComboBox* m_workMode = nullptr;
    CCellComboBox* m_hiddenCellList = nullptr;
    QComboBox* m_hiddenFreqList = nullptr;
    int m_editRow = 0;  // FM channel being edited
};

}  // namespace varo
