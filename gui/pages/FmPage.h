#pragma once
// The FM broadcast receiver: its current frequency, its work mode and 24 stored
// FM channels in a table (pages/FmTable.h). Each change is written into the image
// at once.
#include "pages/PageBase.h"

#include <QString>
#include <QStyledItemDelegate>

class QComboBox;
class QLabel;
class QPushButton;

namespace varo {

class CCellComboBox;
class CCellFreqEdit;
class ChannelCellDelegate;
class FilterBar;
class FmTable;
class FmTableModel;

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
    CFmPage(CVaroDoc& doc, QWidget* parent);
    ~CFmPage() override;
    void ReloadFromDocument() override;
    FmTable* Table() const { return m_table; }
    FmTableModel* Model() const { return m_model; }

    CCellFreqEdit* FreqEdit() const { return m_freqEdit; }
    CCellFreqEdit* CellEdit() const { return m_cellEdit; }
    QComboBox* WorkModeList() const { return m_workMode; }
    // The filter field above the list (Ctrl+F).
    FilterBar* FilterField() const { return m_filterBar; }
    bool OnEditCommand(int id) override;

private:
    void FillHiddenLists();
    // Shows the channels the filter field's text finds, and their count.
    void ApplyFilter();
    QWidget* OpenCellEditor(const QModelIndex& index, const QRect& rect);
    void CommitFrequency();
    // Stores the cell editor's text into the channel it was opened on; the view
    // then closes the editor and, by hint, opens the next channel's.
    void CommitChannel(QStyledItemDelegate::EndEditHint hint = QStyledItemDelegate::NoHint);
    void CloseCellEditorWithoutCommit();

    FmTableModel* m_model = nullptr;
    FmTable* m_table = nullptr;
    ChannelCellDelegate* m_delegate = nullptr;
    CCellFreqEdit* m_freqEdit = nullptr;
    CCellFreqEdit* m_cellEdit = nullptr;
    QComboBox* m_workMode = nullptr;
    CCellComboBox* m_hiddenCellList = nullptr;
    QComboBox* m_hiddenFreqList = nullptr;
    FilterBar* m_filterBar = nullptr;
    int m_editRow = 0;  // FM channel being edited
    // Closing the editor inside a commit reports a focus loss again; that one must
    // not commit a second time.
    bool m_committing = false;
};

}  // namespace varo
