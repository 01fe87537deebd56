/*
 * Asks how an imported channel list is to be stored: where its rows go, and whether it replaces
 * the channels or is merged into them. The constructor turns the caller's proposed placement into
 * the starting state of the buttons and explains limits in a note. Replace and Merge both go
 * through Choose, which packs the placement into one number and emits it with the mode.
 */
#include "dialogs/ListImportDlg.h"

#include "common/CommandIds.h"
#include "common/Relabel.h"
#include "image/MemoryImage.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace varo {

ListImportDlg::ListImportDlg(bool hasLocations, int pastLastChannel, ListPlacementChoice start,
                             QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ListImportDlg"));
    setWindowTitle(LangText("IDS_LIST_IMPORT_TITLE"));

    auto* place = new QGroupBox(LangText("IDS_LIST_PLACE"), this);
    m_atLocations = new QRadioButton(LangText("IDS_LIST_AT_LOCATIONS"), place);
    m_inOrder = new QRadioButton(LangText("IDS_LIST_IN_ORDER"), place);
    auto* group = new QButtonGroup(this);
    group->addButton(m_atLocations);
    group->addButton(m_inOrder);
    m_from = new QSpinBox(place);
    m_from->setObjectName(QStringLiteral("FirstChannel"));
    m_from->setRange(1, ChannelCount);
    m_from->setValue(1);
    // The channel box can be edited only while list order is selected, as it has no meaning for
    // rows placed at their Locations.
    connect(m_inOrder, &QRadioButton::toggled, m_from, &QSpinBox::setEnabled);
    m_note = new QLabel(this);
    m_note->setWordWrap(true);

    // The offer as it stands (Enter) places every row it can: a list numbered past the
    // last channel starts in list order, the note says why.
    if (hasLocations) {
        const bool inOrder = start.inOrder;
        (inOrder ? m_inOrder : m_atLocations)->setChecked(true);
        // Set by hand because m_inOrder starts unchecked: checking m_atLocations does not toggle
        // it, so no signal would disable the box.
        m_from->setEnabled(inOrder);
        if (inOrder) m_from->setValue(start.firstChannel);
        if (pastLastChannel > 0) m_note->setText(LangText("IDS_LIST_PAST_LAST").arg(pastLastChannel));
    } else {
        // Without Locations the proposed start and the count of rows past the last channel are not
        // used; list order begins at channel 1 unless the user changes it.
        m_atLocations->setEnabled(false);
        m_inOrder->setChecked(true);
        m_note->setText(LangText("IDS_LIST_ONLY_IN_ORDER"));
    }
    // Hidden when empty, so an ordinary list shows no blank line.
    m_note->setVisible(!m_note->text().isEmpty());

    auto* ask = new QLabel(LangText("IDS_LIST_ASK_MODE"), this);
    ask->setWordWrap(true);
    m_replace = new QPushButton(LangText("IDS_LIST_REPLACE"), this);
    m_replace->setDefault(true);  // as the question box had it
    m_merge = new QPushButton(LangText("IDS_LIST_MERGE"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetCtrlId(m_cancel, IDC_CANCEL);
    connect(m_replace, &QPushButton::clicked, this, [this] { Choose(ListMode::Replace); });
    connect(m_merge, &QPushButton::clicked, this, [this] { Choose(ListMode::Merge); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* orderRow = new QHBoxLayout;
    orderRow->addWidget(m_inOrder);
    orderRow->addWidget(m_from);
    orderRow->addStretch(1);
    auto* placeLayout = new QVBoxLayout(place);
    placeLayout->addWidget(m_atLocations);
    placeLayout->addLayout(orderRow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_replace);
    buttons->addWidget(m_merge);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(place);
    layout->addWidget(m_note);
    layout->addWidget(ask);
    layout->addLayout(buttons);
    RelabelDialog(this, IDD_LIST_IMPORT);
    SetSpokenName(m_from, LangText("IDS_A11Y_FIRST_CHANNEL"));

    // The keyboard order follows the layout: the two placements, the first channel, then the
    // buttons.
    setTabOrder(m_atLocations, m_inOrder);
    setTabOrder(m_inOrder, m_from);
    setTabOrder(m_from, m_replace);
    setTabOrder(m_replace, m_merge);
    setTabOrder(m_merge, m_cancel);
    (m_atLocations->isChecked() ? m_atLocations : m_inOrder)->setFocus();
}

void ListImportDlg::Choose(ListMode mode)
{
    // A number typed but not yet taken by the box counts as shown.
    m_from->interpretText();
    // Zero stands for the Locations and cannot be mistaken for a channel, as the box starts at 1:
    // list order from channel 17 emits 17. The signal goes out before accept, so directly
    // connected receivers have run by the time the dialog closes.
    emit chosen(mode, m_inOrder->isChecked() ? m_from->value() : 0);
    accept();
}

}  // namespace varo
