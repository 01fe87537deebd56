#pragma once
// The radio's general settings: 27 option lists, 12 check boxes, the PTT ID code
// and the power-on name. Each change is written into the image at once.
#include "pages/PageBase.h"

#include <QString>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;

namespace varo {

class CCellNameEdit;
class CDtmfEdit;
class Settings;
struct SettingList;

class CFunctionPage : public PageBase {
    Q_OBJECT
public:
    static constexpr int DialogId = 151;
    enum : int {
        IDC_PTT_ID_CODE = 1061,
        IDC_PTT_ID_CODE_LABEL = 1060,
        IDC_POWER_ON_NAME = 1067,
        IDC_POWER_ON_NAME_LABEL = 1066,
        IDC_KEY_BEEP = 1031,
    };

    CFunctionPage(CVaroDoc& doc, QWidget* parent);
    ~CFunctionPage() override;
    void ReloadFromDocument() override;

    // Printing: for a list or edit (or its label) the label's text and the shown
    // value; for a check box its own text and the "IDS_YES"/"IDS_NO" text of the
    // state the page holds. "" for a number the page does not have.
    QString ControlLabel(int id) const;
    QString ControlValue(int id) const;

    // The controls by number, for tests.
    QComboBox* List(int id) const;
    QCheckBox* Check(int id) const;
    CDtmfEdit* PttIdCodeEdit() const { return m_pttIdCode; }
    CCellNameEdit* PowerOnNameEdit() const { return m_powerOnName; }

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void FillList(int index);
    void StoreList(int index, int position);
    void StoreCheck(int index);
    void CommitPttIdCode();
    void CommitPowerOnName();
    const SettingList* FindList(int id, int* index = nullptr) const;

    std::vector<QComboBox*> m_lists;  // in the order of the list table
    std::vector<QLabel*> m_listLabels;
    std::vector<QCheckBox*> m_checks;  // in the order of the check table
    std::vector<int> m_checkState;     // 0 or 1 per check box, as the page holds it
    CDtmfEdit* m_pttIdCode = nullptr;
    QLabel* m_pttIdCodeLabel = nullptr;
    CCellNameEdit* m_powerOnName = nullptr;
    QLabel* m_powerOnNameLabel = nullptr;
    bool m_shown = false;  // the lists have been shown (and sized) once
};

}  // namespace varo
