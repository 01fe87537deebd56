#pragma once
// File > Import channels: where the rows of a list go (at their Locations, or in list
// order from a channel the user picks) and whether the list replaces all channels or
// changes only those it stores. The choice is emitted; Cancel emits nothing.
#include "lists/ChannelList.h"
#include "lists/ListOrder.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace varo {

class ListImportDlg : public QDialog {
    Q_OBJECT
public:
    // hasLocations: the list has a Location column; without one only list order is
    // offered, and the dialog says why. pastLastChannel: rows whose Location lies
    // beyond the last channel (RowsPastLastChannel), which only list order places;
    // the dialog names their count. start: the placement offered (DefaultListPlacement);
    // list order from its channel when it says so.
    explicit ListImportDlg(bool hasLocations, int pastLastChannel = 0, ListPlacementChoice start = {},
                           QWidget* parent = nullptr);

    QRadioButton* AtLocationsButton() const { return m_atLocations; }
    QRadioButton* InOrderButton() const { return m_inOrder; }
    QSpinBox* FirstChannelBox() const { return m_from; }
    QPushButton* ReplaceButton() const { return m_replace; }
    QPushButton* MergeButton() const { return m_merge; }
    QPushButton* CancelButton() const { return m_cancel; }
    // Why list order is the only choice, or how many rows only it places; hidden
    // for an ordinary list.
    QLabel* Note() const { return m_note; }

signals:
    // listOrderFrom: 0 for the rows at their Locations, else the channel list order
    // starts at (1-128).
    void chosen(varo::ListMode mode, int listOrderFrom);

private:
    void Choose(ListMode mode);

    QRadioButton* m_atLocations = nullptr;
    QRadioButton* m_inOrder = nullptr;
    QSpinBox* m_from = nullptr;
    QLabel* m_note = nullptr;
    QPushButton* m_replace = nullptr;
    QPushButton* m_merge = nullptr;
    QPushButton* m_cancel = nullptr;
};

}  // namespace varo
