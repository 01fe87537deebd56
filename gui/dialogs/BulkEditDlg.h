#pragma once
// Edit > Edit N channels: one value for each column the selected channels share,
// each list starting with "unchanged". The dialog only gathers the values; the
// channel page stores them (core/channels/BulkEdit.h).
#include "channels/BulkEdit.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;

namespace varo {

class BulkEditDlg : public QDialog {
    Q_OBJECT
public:
    // headings: the channel table's headings in column order (the model's);
    // companderShown: the settings show the compander column.
    BulkEditDlg(int channelCount, const QStringList& headings, bool companderShown,
                QWidget* parent = nullptr);

    // The values set (those left "unchanged" are not in it).
    BulkEdit Edit() const;
    // The list of a field (nullptr for the compander when it is not shown).
    QComboBox* FieldList(ChannelField field) const;
    // Unchanged, simplex, minus, plus, transmit off.
    QComboBox* ShiftList() const { return m_shift; }
    // Empty: each channel keeps its offset.
    QLineEdit* OffsetEdit() const { return m_offset; }

    void accept() override;

private:
    struct Field {
        ChannelField field;
        QComboBox* list;
    };
    std::vector<Field> m_fields;
    QComboBox* m_shift = nullptr;
    QLineEdit* m_offset = nullptr;
};

}  // namespace varo
