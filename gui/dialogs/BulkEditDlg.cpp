/*
 * Builds a form from a table of channel columns and turns what the user set into a BulkEdit. Each
 * list carries its value as item data, with -1 for "unchanged", so reading the form back needs no
 * knowledge of the texts shown. accept() lets the dialog close only with an empty or readable
 * offset, and Edit() relies on that check when it parses the offset again.
 */
#include "dialogs/BulkEditDlg.h"

#include "common/DialogButtons.h"
#include "common/QtPrompts.h"
#include "common/Relabel.h"
#include "config/Lang.h"
#include "image/Codecs.h"
#include "image/MemoryImage.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace varo {

namespace {

// Columns of the channel table the dialog offers, with their field.
struct Column {
    // Index into the table's headings, and the number in the list's object name: column 4 gives
    // "Field4".
    int col;
    ChannelField field;
    const char* off;  // language keys of entry 0 and 1 (nullptr: a tone list)
    const char* on;
};
constexpr Column Columns[] = {
    {4, ChannelField::Power, "IDS_LOW", "IDS_HIGH"},    {6, ChannelField::Narrow, "IDS_WIDE", "IDS_NARROW"},
    {1, ChannelField::RxTone, nullptr, nullptr},        {3, ChannelField::TxTone, nullptr, nullptr},
    {7, ChannelField::ScanAdd, "IDS_OFF", "IDS_ADD"},   {5, ChannelField::Bcl, "IDS_OFF", "IDS_ON"},
    {8, ChannelField::Reverse, "IDS_OFF", "IDS_ON"},    {9, ChannelField::PttId, "IDS_OFF", "IDS_ON"},
    {10, ChannelField::Compander, "IDS_OFF", "IDS_ON"},
};

// A heading on one line, without the wrap the table gives it.
QString OneLine(QString text)
{
    return text.simplified();
}

}  // namespace

// The rows follow the order of Columns, not the column numbers, and the shift and offset rows come
// after them.
BulkEditDlg::BulkEditDlg(int channelCount, const QStringList& headings, bool companderShown, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("BulkEditDlg"));
    setWindowTitle(LangText("IDS_EDIT_CHANNELS_TITLE").arg(channelCount));
    const QString unchanged = LangText("IDS_EDIT_CHANNELS_UNCHANGED");
    auto* form = new QFormLayout;
    const std::string off = GetLangText("IDS_OFF");
    for (const Column& c : Columns) {
        // A skipped column gets no entry in m_fields either, so FieldList() finds nothing for it
        // and Edit() can't set it.
        if (c.field == ChannelField::Compander && !companderShown) continue;
        auto* list = new QComboBox(this);
        list->setObjectName(QStringLiteral("Field%1").arg(c.col));
        list->addItem(unchanged, -1);
        if (c.off) {
            list->addItem(LangText(c.off), 0);
            list->addItem(LangText(c.on), 1);
        } else {
            // The item data is the tone's index i, not its row in the list: "unchanged" takes row
            // 0, so tone 0 is in row 1.
            for (int i = 0; i < ToneCount; ++i)
                list->addItem(U8(ToneLabel(i, off)), i);
        }
        // value() gives an empty heading when the list is shorter than the column number, where
        // operator[] would be out of range.
        form->addRow(OneLine(headings.value(c.col)), list);
        m_fields.push_back({c.field, list});
    }
    m_shift = new QComboBox(this);
    m_shift->setObjectName(QStringLiteral("Shift"));
    m_shift->addItem(unchanged, -1);
    m_shift->addItem(LangText("IDS_EDIT_CHANNELS_SIMPLEX"), int(TransmitShift::Simplex));
    m_shift->addItem(LangText("IDS_EDIT_CHANNELS_MINUS"), int(TransmitShift::Minus));
    m_shift->addItem(LangText("IDS_EDIT_CHANNELS_PLUS"), int(TransmitShift::Plus));
    m_shift->addItem(LangText("IDS_EDIT_CHANNELS_TX_OFF"), int(TransmitShift::Off));
    form->addRow(LangText("IDS_EDIT_CHANNELS_SHIFT"), m_shift);
    m_offset = new QLineEdit(this);
    m_offset->setObjectName(QStringLiteral("Offset"));
    m_offset->setPlaceholderText(unchanged);
    form->addRow(LangText("IDS_EDIT_CHANNELS_OFFSET"), m_offset);

    auto* note = new QLabel(LangText("IDS_EDIT_CHANNELS_NOTE"), this);
    note->setWordWrap(true);
    auto* main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addWidget(note);
    QHBoxLayout* buttons = OkCancelRow(this);
    buttons->insertStretch(0, 1);
    main->addLayout(buttons);
    // OK and Cancel as every dialog has them.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        // A button for which the language resource has no text keeps the one it has.
        const QString text = U8(GetLangResource(CtrlId(b)));
        if (!text.isEmpty()) b->setText(text);
    }
}

QComboBox* BulkEditDlg::FieldList(ChannelField field) const
{
    for (const Field& f : m_fields)
        if (f.field == field) return f.list;
    return nullptr;
}

// Collects only what was set. With High chosen for power and the rest untouched, the result holds
// the single pair (Power, 1). Low gives 0, which is a real value, so the test is v >= 0 and not v
// != 0.
BulkEdit BulkEditDlg::Edit() const
{
    BulkEdit edit;
    for (const Field& f : m_fields)
        if (const int v = f.list->currentData().toInt(); v >= 0) edit.fields.emplace_back(f.field, v);
    if (const int v = m_shift->currentData().toInt(); v >= 0) edit.shift = TransmitShift(v);
    // The placeholder is not part of text(), so an untouched field counts as empty here.
    if (!m_offset->text().trimmed().isEmpty()) edit.offset = ParseOffset(U8(m_offset->text().trimmed()));
    return edit;
}

// Spaces around the offset are ignored, as in Edit(). An unreadable offset is reported and left
// selected for retyping, and the dialog stays open with the other choices kept.
void BulkEditDlg::accept()
{
    const QString typed = m_offset->text().trimmed();
    if (!typed.isEmpty() && !ParseOffset(U8(typed))) {
        QtPrompts::ShowBox(this, {LangText("IDS_ERROR"), LangText("IDS_EDIT_CHANNELS_BAD_OFFSET").arg(typed),
                                  PromptIcon::Error, QMessageBox::Ok});
        m_offset->setFocus();
        m_offset->selectAll();
        return;
    }
    QDialog::accept();
}

}  // namespace varo
