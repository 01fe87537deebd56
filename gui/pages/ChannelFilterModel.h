#pragma once
// What the channel table shows of the 128 channels, and in which order: a proxy
// over ChannelTableModel. Sorting and filtering move only the rows shown; the
// channels, their numbers and the document stay. The rows are sorted and filtered
// when asked (a heading click, a new filter text, Refresh after a row command),
// not at each cell commit, so that a row never moves away under its editor.
#include "channels/ChannelRows.h"

#include <QSortFilterProxyModel>
#include <QString>

namespace varo {

// The key a column of the channel table sorts by.
ChannelSortKey ColumnSortKey(int col);

class ChannelTableModel;

class ChannelFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit ChannelFilterModel(QObject* parent = nullptr);

    ChannelTableModel* Channels() const;
    // Rows whose name, frequencies or tones contain text (case ignored); "" shows all.
    void SetFilterText(const QString& text);
    const QString& FilterText() const { return m_text; }
    // Channels not in use are hidden.
    void SetHideEmpty(bool hide);
    bool HideEmpty() const { return m_hideEmpty; }
    // Sorted by a column (not in channel order).
    bool IsSorted() const { return sortColumn() >= 0; }
    // Some channel is hidden by the text or by "hide empty".
    bool IsFiltered() const { return !m_text.isEmpty() || m_hideEmpty; }
    // The channels changed: sorts and filters the rows again.
    void Refresh() { invalidate(); }

    // Whether channel n (1..128) passes the text and the empty-channel filters.
    bool Shows(int n) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QString m_text;
    bool m_hideEmpty = false;
};

}  // namespace varo
