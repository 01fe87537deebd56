#pragma once
// The channel table: 128 channels, one row each, edited in the cells through five
// overlay editors. Every commit writes straight into the document's image.
#include "pages/PageBase.h"

#include <QString>
#include <string>

class QLabel;
class QLineEdit;

namespace varo {

class CCellComboBox;
class CCellFreqEdit;
class CCellNameEdit;
class CCellToneCombo;
class CGridCtrl;
class ChannelRecord;

class CChannelPage : public CPageBase {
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
    // Grid columns.
    enum : int {
        ColNumber = 0, ColRxFreq, ColRxTone, ColTxFreq, ColTxTone, ColPower, ColBcl, ColNarrow,
        ColScanAdd, ColReverse, ColPttId, ColCompander, ColName, ColumnCount
    };
    static constexpr int RowCount = 129;

    CChannelPage(CVaroDoc& doc, QWidget* parent);
    ~CChannelPage() override;
    void ReloadFromDocument() override;
    // Rebuilds the row of channel n (1..128).
    void RefreshRow(int n);
    CGridCtrl* Grid() const { return m_grid; }

    // The editors, for tests and the printing of the current state.
    CCellFreqEdit* FreqEdit() const { return m_freqEdit; }
    CCellToneCombo* RxToneList() const { return m_rxTone; }
    CCellToneCombo* TxToneList() const { return m_txTone; }
    CCellComboBox* OptionList() const { return m_option; }
    CCellNameEdit* NameEdit() const { return m_nameEdit; }

private:
    bool SetUpGrid();
    void WriteHeadings();
    QString CellText(int n, int col);
    void RefreshCell(int n, int col);
    void HideEditors();
    void BeginCellEdit(int row, int col, const QString& text, const QRect& globalRect);
    bool BeginCommit();
    void CommitFrequency();
    void CommitTone(CCellToneCombo* list);
    void CommitOption();
    void CommitName();
    void UpdateOffset(const QString& rx, const QString& tx);
    QString ClampToBand(const QString& text) const;
    QString OptionText(int col, int value) const;
    ChannelRecord Record(int n);
    void ReadTexts();

    // The settings and texts the cells need, read once per reload or commit (a
    // row would otherwise read the files two dozen times).
    struct Texts {
        QString off, on, low, high, wide, narrow, add;
        std::string offStd;
        bool companderOff = false, companderLocked = false, highChannelsLocked = false;
    } m_texts;

    CGridCtrl* m_grid = nullptr;
    CCellFreqEdit* m_freqEdit = nullptr;
    CCellToneCombo* m_rxTone = nullptr;
    CCellToneCombo* m_txTone = nullptr;
    CCellComboBox* m_option = nullptr;
    CCellNameEdit* m_nameEdit = nullptr;
    QLineEdit* m_band[4] = {};
    QLabel* m_modelCaption = nullptr;
    QLabel* m_modelLabel = nullptr;

    int m_editRow = 0;  // channel of the cell being edited
    int m_editCol = 0;
    QString m_rxText;   // texts handed to UpdateOffset by the frequency commit
    QString m_txText;
    bool m_committing = false;
};

}  // namespace varo
