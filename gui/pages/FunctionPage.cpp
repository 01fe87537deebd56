/*
 * Builds a form of option lists, check boxes and two text edits from the setting tables and moves
 * values between these controls and the document's image. The constructor makes the lists and
 * boxes in table order, so a row's index leads to its control as well as to its getter and setter.
 * ReloadFromDocument carries the image into the controls. A user's change goes back through
 * StoreList, StoreCheck or one of the two commit methods, which write inside an UndoStep and then
 * set the modified flag.
 */
#include "pages/FunctionPage.h"

#include "common/Accelerators.h"
#include "common/Relabel.h"
#include "config/Lang.h"
#include "document/VaroDoc.h"
#include "image/Codecs.h"
#include "image/SettingFields.h"
#include "pages/CellEditors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cstring>

namespace varo {

namespace {
using L = SettingList;
using C = SettingCheck;
const L* const Lists = SettingLists;
const int ListCount = SettingListCount;
constexpr int PttIdCodeAfter = PttIdCodeAfterList;
const C* const Checks = SettingChecks;
const int CheckCount = SettingCheckCount;

// A hidden control is still created, filled and kept in the page's vectors, so that the row
// indexes of the others do not shift.
void HideControl(QWidget* w)
{
    w->setVisible(false);
    w->setEnabled(false);
}
}  // namespace

CFunctionPage::CFunctionPage(CVaroDoc& doc, QWidget* parent) : PageBase(doc, DialogId, parent)
{
    auto* columns = new QHBoxLayout(this);
    auto* left = new QGridLayout;
    auto* middle = new QGridLayout;
    auto* right = new QVBoxLayout;
    for (QGridLayout* g : {left, middle}) {
        g->setColumnStretch(1, 1);
        g->setHorizontalSpacing(8);
    }
    // Next free row of each grid. The two columns fill independently, while i goes on counting
    // table rows.
    int leftRow = 0, middleRow = 0;
    for (int i = 0; i < ListCount; ++i) {
        const L& d = Lists[i];
        auto* label = new QLabel(QString::fromUtf8(d.caption), this);
        SetCtrlId(label, d.labelId);
        // Sized by their entries when first shown (the box's default); only a
        // refill after that needs AdjustToContents (ReloadFromDocument), whose
        // setting builds the box's popup at once, 27 of them here.
        auto* list = new QComboBox(this);
        list->setMinimumContentsLength(6);
        list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        SetCtrlId(list, d.id);
        label->setBuddy(list);
        if (d.hidden) {
            HideControl(label);
            HideControl(list);
        }
        QGridLayout* g = d.middleColumn ? middle : left;
        // A reference, so that ++row below advances the counter of the column just used and not a
        // copy of it.
        int& row = d.middleColumn ? middleRow : leftRow;
        g->addWidget(label, row, 0);
        g->addWidget(list, row, 1);
        ++row;
        m_lists.push_back(list);
        m_listLabels.push_back(label);
        // i is captured by value because the handler outlives the loop. The activated signal comes
        // from a user's choice, not from setCurrentIndex, so a reload does not store anything
        // through here.
        connect(list, &QComboBox::activated, this, [this, i](int pos) { StoreList(i, pos); });
        // Puts the code edit directly below this list: if the list took left row 4, leftRow is 5
        // by now and the edit gets row 5. The table must contain this id, since otherwise
        // m_pttIdCode stays nullptr and the reload below dereferences it.
        if (d.id == PttIdCodeAfter) {
            m_pttIdCodeLabel = new QLabel(QStringLiteral("PTT ID码"), this);
            SetCtrlId(m_pttIdCodeLabel, IDC_PTT_ID_CODE_LABEL);
            m_pttIdCode = new CDtmfEdit(this);
            SetCtrlId(m_pttIdCode, IDC_PTT_ID_CODE);
            left->addWidget(m_pttIdCodeLabel, leftRow, 0);
            left->addWidget(m_pttIdCode, leftRow, 1);
            ++leftRow;
        }
    }
    m_powerOnNameLabel = new QLabel(QStringLiteral("开机名称"), this);
    SetCtrlId(m_powerOnNameLabel, IDC_POWER_ON_NAME_LABEL);
    m_powerOnName = new CCellNameEdit(this);
    SetCtrlId(m_powerOnName, IDC_POWER_ON_NAME);
    // Outside a grid Escape should bring back what the edit showed when it got the
    // focus, not an empty text that the focus loss would then store.
    m_powerOnName->SetRememberOnFocusIn(true);
    middle->addWidget(m_powerOnNameLabel, middleRow, 0);
    middle->addWidget(m_powerOnName, middleRow, 1);
    ++middleRow;
    HideControl(m_powerOnNameLabel);
    HideControl(m_powerOnName);

    for (int i = 0; i < CheckCount; ++i) {
        const C& d = Checks[i];
        auto* box = new QCheckBox(QString::fromUtf8(d.caption), this);
        SetCtrlId(box, d.id);
        if (d.hidden) HideControl(box);
        // The first box of the table goes under the left column's lists, across both grid columns;
        // the others stack in the right column.
        if (i == 0)
            left->addWidget(box, leftRow++, 0, 1, 2);
        else
            right->addWidget(box);
        m_checks.push_back(box);
        connect(box, &QCheckBox::clicked, this, [this, i](bool) { StoreCheck(i); });
    }
    // Sized before the reload at the end, which writes the states by index.
    m_checkState.assign(size_t(CheckCount), 0);
    left->setRowStretch(leftRow, 1);
    middle->setRowStretch(middleRow, 1);
    right->addStretch(1);
    columns->addLayout(left, 3);
    columns->addSpacing(12);
    columns->addLayout(middle, 3);
    columns->addSpacing(12);
    columns->addLayout(right, 2);

    connect(m_pttIdCode, &CDtmfEdit::FocusLost, this, &CFunctionPage::CommitPttIdCode);
    connect(m_powerOnName, &CCellNameEdit::FocusLost, this, &CFunctionPage::CommitPowerOnName);
    RouteKeysToAccelerators(this);
    ScrollWhenSmall();
    // Comes last because it writes to the controls and to m_checkState, all of which must exist by
    // then.
    ReloadFromDocument();
}

CFunctionPage::~CFunctionPage()
{
    // A focus loss while the children go must not reach a page that is half gone.
    m_pttIdCode->disconnect(this);
    m_powerOnName->disconnect(this);
}

// The stored value is an entry's position, not the number shown. With offFirst, first 10, last 30
// and step 10 the entries are off, 10, 20 and 30, so a stored 2 selects "20". For a number range
// d.step must be positive, or the loop would not end.
void CFunctionPage::FillList(int index)
{
    const L& d = Lists[index];
    QComboBox* list = m_lists[size_t(index)];
    if (d.section) {
        FillOptionList(list, d.section);
    } else {
        QStringList texts;
        if (d.offFirst) texts.append(LangText("IDS_OFF"));
        for (int v = d.first; v <= d.last; v += d.step)
            texts.append(QString::number(v));
        // The qualifier is needed: the member of the same name hides the free function that takes
        // a list and its texts.
        varo::FillList(list, texts);
    }
    // A value with no entry (a short language section) shows no selection.
    const int pos = (m_doc.SettingsBlock().*d.get)();
    // With three entries a stored 2 selects the last one, and a stored 3 gives -1.
    list->setCurrentIndex(pos < list->count() ? pos : -1);
}

void CFunctionPage::changeEvent(QEvent* e)
{
    PageBase::changeEvent(e);
    // Another font: the lists are sized anew by their entries in it.
    if (e->type() == QEvent::FontChange && m_shown)
        for (QComboBox* list : m_lists) {
            list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            // From the second font change on, the policy is already set and setting it again has
            // no effect, so the layout has to be told separately.
            list->updateGeometry();
        }
}

// m_shown is never reset, so after the first show both a reload and a font change switch the lists
// to AdjustToContents.
void CFunctionPage::showEvent(QShowEvent* e)
{
    PageBase::showEvent(e);
    m_shown = true;
}

void CFunctionPage::ReloadFromDocument()
{
    RelabelDialog(this, DialogId);
    // Lists already shown are sized anew by the entries they get now (another
    // language's texts); a setting made once.
    if (m_shown)
        for (QComboBox* list : m_lists)
            list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The order of the steps follows the page's data exchange: the first group of
    // lists, the code, the check states, the second group, the name, the boxes.
    static const int firstGroup[] = {1026, 1028, 1035, 1037, 1043, 1045, 1047, 1049, 1051, 1054, 1056, 1059};
    static const int secondGroup[] = {1204, 1206, 1208, 1210, 1212, 1214, 1216, 1218,
                                      1220, 1222, 1224, 1226, 1228, 1230, 1232};
    // The two groups together name all 27 lists. A list added to the table also needs its number
    // in one of them, or it stays empty.
    int index = 0;
    for (int id : firstGroup)
        if (FindList(id, &index)) FillList(index);
    m_pttIdCode->ShowCode(PttIdCodeBytes(m_doc.Image()));
    Settings s = m_doc.SettingsBlock();
    for (int i = 0; i < CheckCount; ++i) {
        const int bit = (s.*Checks[i].get)() ? 1 : 0;
        // bit is reduced to 0 or 1 first so that 1 - bit stays in that range. For an inverted
        // setting a stored 0 shows as checked.
        m_checkState[size_t(i)] = Checks[i].inverted ? 1 - bit : bit;
    }
    for (int id : secondGroup)
        if (FindList(id, &index)) FillList(index);
    m_powerOnName->setMaxLength(PowerOnNameSize);
    m_powerOnName->setText(U8(DecodeNameChars(PowerOnNameBytes(m_doc.Image()), PowerOnNameSize)));
    // Without this, Escape after a reload with the focus in the edit could bring back the name
    // from before the reload.
    m_powerOnName->SetRememberedText(m_powerOnName->text());
    for (int i = 0; i < CheckCount; ++i)
        m_checks[size_t(i)]->setChecked(m_checkState[size_t(i)] != 0);
}

// Writes the chosen position as the setting's value; for a singleBit setting any position but 0
// becomes 1. The step is opened before the setter runs and lasts to the end of the method, so the
// write falls inside it.
void CFunctionPage::StoreList(int index, int position)
{
    const L& d = Lists[index];
    UndoStep step(m_doc, ResourceStepName(d.labelId));
    Settings s = m_doc.SettingsBlock();
    (s.*d.set)(d.singleBit ? (position != 0 ? 1 : 0) : position);
    m_doc.SetModifiedFlag();
}

// Reads the states of all boxes again but writes just the setting of the clicked one. An inverted
// setting is turned back here, the reverse of the reload: checked stores 0.
void CFunctionPage::StoreCheck(int index)
{
    for (int i = 0; i < CheckCount; ++i)
        m_checkState[size_t(i)] = m_checks[size_t(i)]->isChecked() ? 1 : 0;
    const C& d = Checks[index];
    UndoStep step(m_doc, ResourceStepName(d.id));
    const int checked = m_checkState[size_t(index)];
    Settings s = m_doc.SettingsBlock();
    (s.*d.set)(d.inverted ? 1 - checked : checked);
    m_doc.SetModifiedFlag();
}

void CFunctionPage::CommitPttIdCode()
{
    uint8_t bytes[PttIdCodeSize];
    m_pttIdCode->ReadCode(bytes);
    uint8_t* stored = PttIdCodeBytes(m_doc.Image());
    // The focus also leaves when nothing was typed; returning before the UndoStep keeps that from
    // counting as a change.
    if (std::memcmp(bytes, stored, PttIdCodeSize) == 0) return;
    UndoStep step(m_doc, ResourceStepName(IDC_PTT_ID_CODE_LABEL));
    std::memcpy(stored, bytes, PttIdCodeSize);
    m_doc.SetModifiedFlag();
}

void CFunctionPage::CommitPowerOnName()
{
    uint8_t bytes[PowerOnNameSize];
    EncodeNameChars(U8(m_powerOnName->text()), PowerOnNameSize, bytes);
    uint8_t* stored = PowerOnNameBytes(m_doc.Image());
    // Compares the encoded bytes, not the texts, so a text that encodes to the stored bytes leaves
    // the document alone.
    if (std::memcmp(bytes, stored, PowerOnNameSize) == 0) return;
    UndoStep step(m_doc, ResourceStepName(IDC_POWER_ON_NAME_LABEL));
    std::memcpy(stored, bytes, PowerOnNameSize);
    m_doc.SetModifiedFlag();
}

// Finds a table row by the number of its list or of its label. index is written only on a match,
// so callers must test the result before using it.
const SettingList* CFunctionPage::FindList(int id, int* index) const
{
    for (int i = 0; i < ListCount; ++i) {
        if (Lists[i].id == id || Lists[i].labelId == id) {
            if (index) *index = i;
            return &Lists[i];
        }
    }
    return nullptr;
}

QComboBox* CFunctionPage::List(int id) const
{
    int i = 0;
    // FindList runs first and sets i. The second test turns away a label's number, which FindList
    // accepts as well.
    return FindList(id, &i) && Lists[i].id == id ? m_lists[size_t(i)] : nullptr;
}

QCheckBox* CFunctionPage::Check(int id) const
{
    for (int i = 0; i < CheckCount; ++i)
        if (Checks[i].id == id) return m_checks[size_t(i)];
    return nullptr;
}

QString CFunctionPage::ControlLabel(int id) const
{
    int i = 0;
    if (FindList(id, &i)) return m_listLabels[size_t(i)]->text();
    if (id == IDC_PTT_ID_CODE || id == IDC_PTT_ID_CODE_LABEL) return m_pttIdCodeLabel->text();
    if (id == IDC_POWER_ON_NAME || id == IDC_POWER_ON_NAME_LABEL) return m_powerOnNameLabel->text();
    if (QCheckBox* box = Check(id)) return box->text();
    return QString();
}

QString CFunctionPage::ControlValue(int id) const
{
    int i = 0;
    // Empty when the stored value has no entry, because the list then has no selection.
    if (FindList(id, &i)) return m_lists[size_t(i)]->currentText();
    if (id == IDC_PTT_ID_CODE || id == IDC_PTT_ID_CODE_LABEL) return m_pttIdCode->text();
    if (id == IDC_POWER_ON_NAME || id == IDC_POWER_ON_NAME_LABEL) return m_powerOnName->text();
    for (int k = 0; k < CheckCount; ++k)
        if (Checks[k].id == id) return LangText(m_checkState[size_t(k)] ? "IDS_YES" : "IDS_NO");
    return QString();
}

}  // namespace varo
