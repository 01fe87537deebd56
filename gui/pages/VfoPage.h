#pragma once
// The two VFOs, F1 and F2: receive and transmit frequency and the per-VFO options.
// The image stores receive frequency, offset and direction; the page shows and
// takes the transmit frequency and converts on every display and entry.
#include "document/UndoHistory.h"
#include "pages/PageBase.h"

#include <QString>
#include <cstdint>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace varo {

class CCellToneCombo;

class CVfoPage : public PageBase {
    Q_OBJECT
public:
    static constexpr int DialogId = 135;
    enum Vfo { F1 = 0, F2 = 1 };
    // List roles of one VFO, in the order they are filled at a reload.
    enum Role { RxTone, TxTone, Power, Bcl, Narrow, ScanAdd, Reverse, PttId, Compander, Step, RoleCount };

    CVfoPage(CVaroDoc& doc, QWidget* parent);
    ~CVfoPage() override;
    void ReloadFromDocument() override;
    void ShowVfoFrequencies(int vfo);
    void CommitVfoFrequencies(int vfo);

    QLineEdit* RxEdit(int vfo) const { return m_rx[vfo]; }
    QLineEdit* TxEdit(int vfo) const { return m_tx[vfo]; }
    QComboBox* List(int vfo, Role role) const { return m_lists[vfo][role]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int RecordIndex(int vfo) const;
    // "VFO F1 <field>".
    static StepName StepNameOf(int vfo, StepName field);
    void FillAndSelect(int vfo, Role role);
    void StoreList(int vfo, Role role, int position);

    QGroupBox* m_group[2] = {};
    QLineEdit* m_rx[2] = {};
    QLineEdit* m_tx[2] = {};
    QComboBox* m_lists[2][RoleCount] = {};
};

}  // namespace varo
