/*
 * Shows two VFOs side by side, each as a group with a receive edit, a transmit edit and ten lists,
 * and ties every control to that VFO's channel record in the document's image. The Roles table
 * supplies the lists' numbers, captions and two-choice texts, and m_lists holds them by VFO and
 * role. FillAndSelect and ShowVfoFrequencies bring the record into the controls. A list choice is
 * stored at once by StoreList, whereas the frequencies wait until an edit loses the focus and are
 * then shown again from the record.
 */
#include "pages/VfoPage.h"

#include "channels/ChannelTexts.h"
#include "channels/VfoEdit.h"
#include "common/Accelerators.h"
#include "common/Relabel.h"
#include "config/Lang.h"
#include "document/VaroDoc.h"
#include "image/Codecs.h"
#include "pages/CellEditors.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace varo {

namespace {
constexpr int FreqTextLimit = 9;

// Control numbers per VFO: F1, F2.
constexpr int GroupIds[2] = {1092, 1115};
constexpr int RxLabelIds[2] = {1093, 1116};
constexpr int RxEditIds[2] = {1094, 1117};
constexpr int TxLabelIds[2] = {1095, 1118};
constexpr int TxEditIds[2] = {1096, 1119};

// Describes one list for both VFOs; the pairs are indexed by VFO. key0 and key1 are the texts for
// a stored 0 and 1, so a Narrow value of 1 shows the IDS_NARROW text. They are nullptr for the
// tone and step lists, which FillAndSelect fills without reading them. The rows of Roles must keep
// the order of the Role enum, as nothing checks that they match.
struct RoleDef {
    int listId[2];
    int labelId[2];
    const char* caption;
    const char* key0;  // entry texts of the two-choice lists
    const char* key1;
};
// Indexed by CVfoPage::Role.
const RoleDef Roles[CVfoPage::RoleCount] = {
    {{1098, 1121}, {1097, 1120}, "CTC/DCS解码", nullptr, nullptr},
    {{1100, 1123}, {1099, 1122}, "CTC/DCS编码", nullptr, nullptr},
    {{1102, 1125}, {1101, 1124}, "功率", "IDS_LOW", "IDS_HIGH"},
    {{1104, 1127}, {1103, 1126}, "BCL", "IDS_OFF", "IDS_ON"},
    {{1106, 1129}, {1105, 1128}, "宽/窄", "IDS_WIDE", "IDS_NARROW"},
    {{1108, 1131}, {1107, 1130}, "扫描添加", "IDS_OFF", "IDS_ON"},
    {{1112, 1135}, {1111, 1134}, "倒频", "IDS_OFF", "IDS_ON"},
    {{1114, 1137}, {1113, 1136}, "PTT ID", "IDS_OFF", "IDS_ON"},
    {{1141, 1143}, {1140, 1142}, "压扩", "IDS_OFF", "IDS_ON"},
    {{1110, 1133}, {1109, 1132}, "步进", nullptr, nullptr},
};
// Top-to-bottom order of the rows in a group (the frequencies sit between them).
constexpr CVfoPage::Role LayoutOrder[] = {CVfoPage::Power,     CVfoPage::Bcl,    CVfoPage::Narrow,
                                          CVfoPage::Reverse,   CVfoPage::PttId,  CVfoPage::Step,
                                          CVfoPage::Compander, CVfoPage::ScanAdd};
}  // namespace

CVfoPage::CVfoPage(CVaroDoc& doc, QWidget* parent) : PageBase(doc, DialogId, parent)
{
    // The two VFOs side by side, centred in a large window: they grow up to twice
    // the width they need, and no taller than their rows.
    auto* page = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    page->addLayout(row);
    page->addStretch(1);
    row->addStretch(1);
    for (int v = 0; v < 2; ++v) {
        m_group[v] = new QGroupBox(QString::fromUtf8(v == F1 ? "F1模式VFO频率" : "F2模式VFO频率"), this);
        SetCtrlId(m_group[v], GroupIds[v]);
        auto* g = new QGridLayout(m_group[v]);
        g->setColumnStretch(1, 1);
        int r = 0;
        // Adds a label and its control as the next grid row. A hidden row still takes a row
        // number. The lambda captures by reference, so it may only be used within this pass of the
        // loop.
        auto addRow = [&](int labelId, const char* caption, QWidget* control, bool hidden) {
            auto* label = new QLabel(QString::fromUtf8(caption), m_group[v]);
            SetCtrlId(label, labelId);
            label->setBuddy(control);
            g->addWidget(label, r, 0);
            g->addWidget(control, r, 1);
            ++r;
            if (hidden) {
                // The cast gives both entries one type; from a QLabel* and a QWidget* the braced
                // list's type could not be deduced.
                for (QWidget* w : {static_cast<QWidget*>(label), control}) {
                    w->setVisible(false);
                    w->setEnabled(false);
                }
            }
        };
        auto makeList = [&](Role role) {
            QComboBox* list = (role == RxTone || role == TxTone) ? new CCellToneCombo(m_group[v])
                                                                 : new QComboBox(m_group[v]);
            // qobject_cast gives nullptr for a plain QComboBox, so only the two tone lists get
            // these settings.
            if (auto* tone = qobject_cast<CCellToneCombo*>(list)) {
                tone->SetRememberOnFocusIn(true);
                tone->SetFocusTarget(this);
            }
            list->setMaxVisibleItems(16);
            SetCtrlId(list, Roles[role].listId[v]);
            m_lists[v][role] = list;
            // v and role are captured by value since the handler outlives both. Selecting an entry
            // from code does not emit activated, so FillAndSelect never triggers a store.
            connect(list, &QComboBox::activated, this, [this, v, role](int pos) { StoreList(v, role, pos); });
            // The ScanAdd list is hidden but is still filled on reload, like the others.
            addRow(Roles[role].labelId[v], Roles[role].caption, list, role == ScanAdd);
        };
        // Made in the order they are shown: Tab follows the order of creation, so it
        // goes receive, receive tone, transmit, transmit tone, then the lists below.
        m_rx[v] = new QLineEdit(m_group[v]);
        SetCtrlId(m_rx[v], RxEditIds[v]);
        addRow(RxLabelIds[v], "接收频率", m_rx[v], false);
        makeList(RxTone);
        m_tx[v] = new QLineEdit(m_group[v]);
        SetCtrlId(m_tx[v], TxEditIds[v]);
        addRow(TxLabelIds[v], "发射频率", m_tx[v], false);
        makeList(TxTone);
        for (Role role : LayoutOrder)
            makeList(role);
        for (QLineEdit* e : {m_rx[v], m_tx[v]}) {
            e->setMaxLength(FreqTextLimit);
            e->installEventFilter(this);
        }
        // Must follow the last addRow, because the size hint counts the rows present now. A hint
        // of 300 pixels allows a width of 600.
        m_group[v]->setMaximumWidth(2 * m_group[v]->sizeHint().width());
        // With 4 against 1 for the stretch on either side, a group gets roughly four tenths of the
        // width. Once the groups reach their maximum, the side stretches take what is left.
        row->addWidget(m_group[v], 4);
    }
    row->addStretch(1);
    RelabelDialog(this, DialogId);
    RouteKeysToAccelerators(this);
    ScrollWhenSmall();
    ReloadFromDocument();
}

CVfoPage::~CVfoPage()
{
    // A focus loss while the children go must not reach a page that is half gone.
    for (int v = 0; v < 2; ++v) {
        m_rx[v]->removeEventFilter(this);
        m_tx[v]->removeEventFilter(this);
    }
}

int CVfoPage::RecordIndex(int vfo) const
{
    return vfo == F1 ? VfoF1Record : VfoF2Record;
}

// Commits both frequencies of a VFO when either of its edits loses the focus. A popup, such as the
// edit's context menu, is excepted: the user is still editing, and the text would be replaced
// under the menu.
bool CVfoPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        for (int v = 0; v < 2; ++v) {
            if (watched == m_rx[v] || watched == m_tx[v]) {
                CommitVfoFrequencies(v);
                // Shows what the record holds after the commit, so the edits do not keep a typed
                // text that differs from it.
                ShowVfoFrequencies(v);
            }
        }
    }
    // The event is passed on so that the edit still handles its own focus loss.
    return PageBase::eventFilter(watched, event);
}

// Refills one list in the current language and selects the entry whose position equals the
// record's value. The inner switch covers the two-choice lists, where the stored bit is the
// position: HighPower 1 selects the second entry, IDS_HIGH.
void CVfoPage::FillAndSelect(int vfo, Role role)
{
    QComboBox* list = m_lists[vfo][role];
    ChannelRecord rec(m_doc.Image(), RecordIndex(vfo));
    int pos = 0;
    switch (role) {
    case RxTone:
        FillToneList(list);
        pos = rec.RxTone();
        break;
    case TxTone:
        FillToneList(list);
        pos = rec.TxTone();
        break;
    case Step:
        FillOptionList(list, "Step");
        pos = rec.StepIndex();
        break;
    default: {
        varo::FillList(list, {LangText(Roles[role].key0), LangText(Roles[role].key1)});
        switch (role) {
        case Power: pos = rec.HighPower(); break;
        case Bcl: pos = rec.Bcl(); break;
        case Narrow: pos = rec.Narrow(); break;
        case ScanAdd: pos = rec.ScanAdd(); break;
        case Reverse: pos = rec.FreqReverse(); break;
        case PttId: pos = rec.PttIdEnable(); break;
        case Compander: pos = rec.Compander(); break;
        default: break;
        }
    }
    }
    // A value beyond the last entry shows no selection instead of a wrong one.
    list->setCurrentIndex(pos < list->count() ? pos : -1);
}

void CVfoPage::ReloadFromDocument()
{
    RelabelDialog(this, DialogId);
    for (int v = 0; v < 2; ++v)
        for (Role role : {RxTone, TxTone, Power, Bcl, Narrow, ScanAdd, Reverse, PttId, Compander})
            FillAndSelect(v, role);
    ShowVfoFrequencies(F1);
    ShowVfoFrequencies(F2);
    // Step is absent from the loop above and is filled here. A new role has to be added to one of
    // the two places, or its list stays empty.
    FillAndSelect(F1, Step);
    FillAndSelect(F2, Step);
}

// Wraps the name of a field in the text for its VFO, so that the same field of F1 and F2 gives two
// different step names.
StepName CVfoPage::StepNameOf(int vfo, StepName field)
{
    return LangStepName(vfo == F1 ? "IDS_STEP_VFO_F1" : "IDS_STEP_VFO_F2", {std::move(field)});
}

void CVfoPage::StoreList(int vfo, Role role, int position)
{
    UndoStep step(m_doc, StepNameOf(vfo, ResourceStepName(Roles[role].labelId[vfo])));
    ChannelRecord rec(m_doc.Image(), RecordIndex(vfo));
    // The two-choice settings store this bit; the tone and step lists store the position itself.
    const int bit = position != 0 ? 1 : 0;
    switch (role) {
    case RxTone: rec.SetRxTone(position); break;
    case TxTone: rec.SetTxTone(position); break;
    case Step: rec.SetStepIndex(position); break;
    case Power: rec.SetHighPower(bit); break;
    case Bcl: rec.SetBcl(bit); break;
    case Narrow: rec.SetNarrow(bit); break;
    case ScanAdd: rec.SetScanAdd(bit); break;
    case Reverse: rec.SetFreqReverse(bit); break;
    case PttId: rec.SetPttIdEnable(bit); break;
    case Compander: rec.SetCompander(bit); break;
    default: break;
    }
    m_doc.SetModifiedFlag();
}

void CVfoPage::ShowVfoFrequencies(int vfo)
{
    ChannelRecord rec(m_doc.Image(), RecordIndex(vfo));
    // Transmit from receive, offset and direction is the core's rule, as for a channel.
    m_rx[vfo]->setText(U8(rec.RxFreqText()));
    // The transmit text is worked out from the whole record, so it can change when only the
    // receive frequency did. That is why both edits are refreshed together.
    m_tx[vfo]->setText(U8(TransmitFreqText(rec)));
}

void CVfoPage::CommitVfoFrequencies(int vfo)
{
    UndoStep undoStep(m_doc, StepNameOf(vfo, LangStepName("IDS_STEP_VFO_FREQ")));
    // The qualifier selects the free function, which the method of the same name would otherwise
    // hide. It gets both texts in one call, so a change to either or both makes a single undo
    // step.
    varo::CommitVfoFrequencies(ChannelRecord(m_doc.Image(), RecordIndex(vfo)), U8(m_rx[vfo]->text()),
                               U8(m_tx[vfo]->text()), m_doc.Limits());
    m_doc.SetModifiedFlag();
}

}  // namespace varo
