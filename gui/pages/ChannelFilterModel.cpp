/*
 * Filters and sorts the rows the view shows without touching the stored channels. The setters keep
 * the text and the hide-empty choice and call invalidateFilter, which leads back to
 * filterAcceptsRow; that turns a source row into a channel number and asks Shows. For sorting,
 * lessThan takes the key from the left index's column and compares the two channels in the image.
 */
#include "pages/ChannelFilterModel.h"

#include "pages/ChannelTableModel.h"

namespace varo {

namespace {

// The sort key of each column, in column order.
constexpr ChannelSortKey ColumnKeys[ChannelTableModel::ColumnCount] = {
    ChannelSortKey::RxFreq,  ChannelSortKey::RxTone, ChannelSortKey::TxFreq,    ChannelSortKey::TxTone,
    ChannelSortKey::Power,   ChannelSortKey::Bcl,    ChannelSortKey::Narrow,    ChannelSortKey::ScanAdd,
    ChannelSortKey::Reverse, ChannelSortKey::PttId,  ChannelSortKey::Compander, ChannelSortKey::Name,
};

}  // namespace

ChannelSortKey ColumnSortKey(int col)
{
    // A column outside the table, such as -1 for an unsorted view, gives the receive frequency.
    return col >= 0 && col < ChannelTableModel::ColumnCount ? ColumnKeys[col] : ChannelSortKey::RxFreq;
}

ChannelFilterModel::ChannelFilterModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(false);
}

ChannelTableModel* ChannelFilterModel::Channels() const
{
    return static_cast<ChannelTableModel*>(sourceModel());
}

void ChannelFilterModel::SetFilterText(const QString& text)
{
    if (text == m_text) return;
    m_text = text;
    invalidateFilter();
}

void ChannelFilterModel::SetHideEmpty(bool hide)
{
    if (hide == m_hideEmpty) return;
    m_hideEmpty = hide;
    invalidateFilter();
}

// Hide-empty is tested before the text, so an empty channel is refused even if its text would
// match. Without a source model, all channels pass.
bool ChannelFilterModel::Shows(int n) const
{
    const ChannelTableModel* m = Channels();
    if (!m) return true;
    if (m_hideEmpty && !m->InUse(n)) return false;
    if (m_text.isEmpty()) return true;
    for (int col : {ChannelTableModel::ColName, ChannelTableModel::ColRxFreq, ChannelTableModel::ColTxFreq,
                    ChannelTableModel::ColRxTone, ChannelTableModel::ColTxTone})
        if (m->CellText(n, col).contains(m_text, Qt::CaseInsensitive)) return true;
    return false;
}

bool ChannelFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    // Source row 0 is channel 1.
    return !sourceParent.isValid() && Shows(sourceRow + 1);
}

bool ChannelFilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const ChannelTableModel* m = Channels();
    const int col = left.column();
    if (!m || col < 0 || col >= ChannelTableModel::ColumnCount) return false;
    const int a = ChannelTableModel::ChannelOf(left), b = ChannelTableModel::ChannelOf(right);
    // Empty channels stay last in either direction; a descending sort asks whether
    // right comes before left.
    const bool descending = sortOrder() == Qt::DescendingOrder;
    // Qt hands over the two rows exchanged when it sorts downwards; exchanging them back gives
    // ChannelSortsBefore the view's order, and its last argument tells the direction.
    return descending ? ChannelSortsBefore(m->Image(), b, a, ColumnSortKey(col), true)
                      : ChannelSortsBefore(m->Image(), a, b, ColumnSortKey(col), false);
}

}  // namespace varo
