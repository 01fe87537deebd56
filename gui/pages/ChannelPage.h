#pragma once
// The channel table: 128 channels, one row each, edited in the cells through five
// editors the table's delegate puts over a cell. Every commit writes straight into
// the document's image; the row commands and the clipboard work on the selected
// channels.
#include "lists/ChannelList.h"
#include "pages/ChannelTableModel.h"
#include "pages/PageBase.h"

#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <cstdint>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QMenu;
class QPoint;
class QTimer;

namespace varo {

class CCellComboBox;
class CCellFreqEdit;
class CCellNameEdit;
class CCellToneCombo;
class ChannelCellDelegate;
class ChannelTable;
class FilterBar;
struct BulkEdit;
struct FreqCommit;
struct ChannelChange;

class CChannelPage : public PageBase {
    Q_OBJECT
public:
    static constexpr int DialogId = 150;
    // Control numbers of dialog 150.
    enum : int {
        IDC_GRID = 1017,
        IDC_MODEL_CAPTION = 1018,
        IDC_MODEL_LABEL = 1019,
        IDC_FREQ_EDIT = 1022,
        IDC_OPTION_LIST = 1023,
        IDC_NAME_EDIT = 1024,
        IDC_RX_TONE_LIST = 1076,
        IDC_TX_TONE_LIST = 1077,
        IDC_VHF_MIN = 1080,
        IDC_VHF_MAX = 1081,
        IDC_UHF_MIN = 1082,
        IDC_UHF_MAX = 1083,
        IDC_PLACEHOLDER = -1,  // texts without a number of their own
    };
    // Table columns (the row numbers are the table's vertical header).
    enum : int {
        ColRxFreq = ChannelTableModel::ColRxFreq,
        ColRxTone = ChannelTableModel::ColRxTone,
        ColTxFreq = ChannelTableModel::ColTxFreq,
        ColTxTone = ChannelTableModel::ColTxTone,
        ColPower = ChannelTableModel::ColPower,
        ColBcl = ChannelTableModel::ColBcl,
        ColNarrow = ChannelTableModel::ColNarrow,
        ColScanAdd = ChannelTableModel::ColScanAdd,
        ColReverse = ChannelTableModel::ColReverse,
        ColPttId = ChannelTableModel::ColPttId,
        ColCompander = ChannelTableModel::ColCompander,
        ColName = ChannelTableModel::ColName,
        ColumnCount = ChannelTableModel::ColumnCount
    };

    CChannelPage(CVaroDoc& doc, QWidget* parent);
    ~CChannelPage() override;
    void ReloadFromDocument() override;
    // Shows channel n (1..128) again from the image.
    void RefreshRow(int n);
    // After an undo or redo that changed only these channels: an open editor is
    // closed and only their rows are shown anew (texts and layout stay).
    void ShowChannelsAnew(const std::vector<int>& channels);
    ChannelTable* Table() const { return m_table; }
    ChannelTableModel* Model() const { return m_model; }

    // The editors, for tests and the printing of the current state.
    CCellFreqEdit* FreqEdit() const { return m_freqEdit; }
    CCellToneCombo* RxToneList() const { return m_rxTone; }
    CCellToneCombo* TxToneList() const { return m_txTone; }
    CCellComboBox* OptionList() const { return m_option; }
    CCellNameEdit* NameEdit() const { return m_nameEdit; }

    // Copy, cut, paste and the row commands (ID_EDIT_...); false for other numbers.
    bool OnEditCommand(int id) override;
    // The commands of the table's context menu and of the Edit menu, in menu order
    // (0 = separator), with their language keys.
    struct CommandEntry {
        int id;
        const char* key;
    };
    static const std::vector<CommandEntry>& Commands();
    // A command's menu text now (the count of the channels an "Edit N channels" takes).
    QString CommandText(int id) const;
    // Whether some channel's whole row is highlighted.
    bool HasRowSelection() const;
    // Focuses and scrolls to the cell of a change (after an undo or redo).
    void ShowChannelChange(const ChannelChange& change);
    // Whether command id can run on the focused cell and the selection now.
    bool CanRun(int id) const;

    // The filter field above the table (Ctrl+F) and "hide empty channels".
    FilterBar* FilterField() const { return m_filterBar; }
    void SetHideEmpty(bool hide);
    bool HideEmpty() const;
    // "12 of 87 channels": the rows shown of those the text could show.
    QString CountText() const;
    // Focuses channel n's row in the focused column; a channel hidden by the filter
    // text clears it, one hidden as empty is said in the status bar.
    void GoToChannel(int n);
    // The channels an "Edit N channels" takes: those selected.
    std::vector<int> BulkChannels() const;
    // Stores edit into the selected channels as one step and says in the status bar
    // what it skipped and changed.
    void StoreBulkEdit(const BulkEdit& edit);
    // The columns' menu (the headings' context menu): one check per column, then
    // "all columns in their order".
    void FillColumnMenu(QMenu* menu);
    void RestoreColumns();

signals:
    // A paste of rows: its list (with the rows left out or changed) and the number of
    // channels stored, for the window to report as an import's is reported.
    void ListPasted(const ChannelList& list, int stored);
    // A line for the window's status bar (how a committed frequency was changed,
    // which locked channels a row command kept as they were).
    void StatusMessage(const QString& text);
    // Edit > Edit N channels: the window opens the dialog and calls StoreBulkEdit.
    void BulkEditRequested();

public:
    // The text of the last notice that said how a committed frequency was changed.
    const QString& LastAdjustTip() const { return m_lastTip; }
    // That notice, shown at the cell after its editor closed (hidden when none is shown).
    QLabel* AdjustNotice() const { return m_notice; }

protected:
    void hideEvent(QHideEvent* e) override;
    QWidget* DefaultControl() const override;

private:
    void ShowContextMenu(const QPoint& pos);
    void OnKeyCommand(int key, Qt::KeyboardModifiers modifiers);
    // Channels the row commands may change (channels 100-128 are locked by "channel" = 0).
    const ChannelLocks& Lock() const;
    int LastEditableChannel() const;
    std::vector<int> EditableSelection() const;
    // Says in the status bar which of the given channels are locked and were kept.
    void ReportKept(const std::vector<int>& channels);
    void CopyChannels();
    void DeleteChannels(const std::vector<int>& channels);
    void PasteChannels();
    void InsertChannel();
    void MoveSelection(int delta);
    void SortSelection(int key);
    void FillDown();
    void ShowChangedChannels();
    QWidget* EditorOfColumn(int col) const;
    QWidget* OpenEditor(const QModelIndex& index, const QRect& rect);
    void HideEditor(QWidget* editor);
    void CommitEditor(QWidget* editor, QStyledItemDelegate::EndEditHint hint);
    void CloseEditorWithoutCommit();
    bool BeginCommit();
    void EndCommit(QWidget* editor, QStyledItemDelegate::EndEditHint hint);
    void CommitFrequency(QStyledItemDelegate::EndEditHint hint = QStyledItemDelegate::NoHint);
    void CommitTone(CCellToneCombo* list,
                    QStyledItemDelegate::EndEditHint hint = QStyledItemDelegate::NoHint);
    void CommitOption(QStyledItemDelegate::EndEditHint hint = QStyledItemDelegate::NoHint);
    void CommitName(QStyledItemDelegate::EndEditHint hint = QStyledItemDelegate::NoHint);
    void ShowAdjustTip(int n, int col, const QString& typed, const FreqCommit& result);
    void OpenGoTo();
    void UpdateCount();
    void StoreColumns();
    void ReadColumns();

    ChannelTable* m_table = nullptr;
    ChannelTableModel* m_model = nullptr;
    ChannelCellDelegate* m_delegate = nullptr;
    CCellFreqEdit* m_freqEdit = nullptr;
    CCellToneCombo* m_rxTone = nullptr;
    CCellToneCombo* m_txTone = nullptr;
    CCellComboBox* m_option = nullptr;
    CCellNameEdit* m_nameEdit = nullptr;
    QLineEdit* m_band[4] = {};
    QLabel* m_bandLabel[2] = {};  // "VHF" and "UHF", with the mnemonics of their lower limits
    QLabel* m_modelCaption = nullptr;
    QLabel* m_modelLabel = nullptr;

    int m_editRow = 0;  // channel of the cell being edited
    int m_editCol = 0;
    QWidget* m_openEditor = nullptr;  // the editor the table shows, if any
    bool m_committing = false;
    QString m_lastTip;
    QLabel* m_notice = nullptr;
    QTimer* m_noticeTimer = nullptr;
    FilterBar* m_filterBar = nullptr;
};

}  // namespace varo
