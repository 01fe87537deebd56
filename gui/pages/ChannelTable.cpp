#include "pages/ChannelTable.h"

#include "common/Contrast.h"
#include "pages/CellPainting.h"
#include "pages/ChannelFilterModel.h"
#include "pages/ChannelTableModel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace varo {

namespace {
constexpr int CellFlags = Qt::AlignCenter;
constexpr int WrapFlags = Qt::AlignCenter | Qt::TextWordWrap;
}  // namespace

// ---- ChannelCellDelegate ----

QWidget* ChannelCellDelegate::createEditor(QWidget*, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    return m_open ? m_open(index, option.rect) : nullptr;
}

void ChannelCellDelegate::destroyEditor(QWidget* editor, const QModelIndex&) const
{
    if (m_hide) m_hide(editor);
}

void ChannelCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

void ChannelCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const bool selected = opt.state & QStyle::State_Selected;
    if (selected) {
        // A highlight too light (or too dark) for its text is deepened until the
        // text stands out on it.
        const QPalette::ColorGroup cg =
            (opt.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
        opt.palette.setColor(cg, QPalette::Highlight,
                             BackgroundFor(opt.palette.color(QPalette::Normal, QPalette::HighlightedText),
                                           opt.palette.color(cg, QPalette::Highlight)));
    }
    const QString text = opt.text;
    opt.text.clear();
    const QWidget* w = opt.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
    if (text.isEmpty()) return;
    painter->save();
    painter->setPen(
        opt.palette.color(QPalette::Normal, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(opt.font);
    DrawCellText(*painter, opt.rect.adjusted(3, 1, -3, -1), CellDrawFlags(int(opt.displayAlignment)), text);
    painter->restore();
}

bool ChannelCellDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // Everything but Tab the editors handle themselves (Enter and Escape hand the
    // focus back, and the focus loss commits).
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    auto* editor = qobject_cast<QWidget*>(watched);
    if (!editor || !m_commit) return false;
    m_commit(editor, key->key() == Qt::Key_Tab ? EditNextItem : EditPreviousItem);
    return true;
}

// ---- ChannelTable ----

namespace {

// A header of a fixed thickness (the headings' height, the number column's width).
// The table asks its headers for their size hint at every layout of its
// geometry, and the base class measures up to two hundred sections' contents for
// it each time the cache was cleared (every heading or width change): the most
// expensive part of building and showing the table, for a figure that a fixed
// thickness makes moot.
class FixedHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;
    QSize sizeHint() const override
    {
        const bool across = orientation() == Qt::Horizontal;
        const int thickness = across ? minimumHeight() : minimumWidth();
        if (thickness <= 0 || thickness != (across ? maximumHeight() : maximumWidth()))
            return QHeaderView::sizeHint();
        return across ? QSize(defaultSectionSize(), thickness) : QSize(thickness, defaultSectionSize());
    }
};

}  // namespace

ChannelTable::ChannelTable(QWidget* parent) : CellTable(parent)
{
    setHorizontalHeader(new FixedHeader(Qt::Horizontal, this));
    setVerticalHeader(new FixedHeader(Qt::Vertical, this));
    setSelectionMode(ExtendedSelection);
    setSelectionBehavior(SelectItems);
    setHorizontalScrollMode(ScrollPerPixel);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setItemDelegate(new ChannelCellDelegate(this));

    SetUpHeaders(true);  // the row numbers select whole rows
    QHeaderView* top = horizontalHeader();
    top->setMinimumSectionSize(0);
    // A heading click sorts the rows shown (again: descending, a third time: channel
    // order) and a heading dragged elsewhere moves its column; the last column
    // takes the width left over.
    top->setSectionsClickable(true);
    top->setSectionsMovable(true);
    top->setSortIndicatorClearable(true);
    top->setSortIndicator(-1, Qt::AscendingOrder);
    top->setStretchLastSection(true);
    // A heading click sorts; it does not select the column.
    disconnect(top, SIGNAL(sectionPressed(int)), this, SLOT(selectColumn(int)));
    disconnect(top, SIGNAL(sectionEntered(int)), this, SLOT(_q_selectColumn(int)));
    connect(top, &QHeaderView::sortIndicatorChanged, this, [this](int col, Qt::SortOrder order) {
        if (m_filter) m_filter->sort(col, order);
        emit SortChanged();
    });
    connect(top, &QHeaderView::sectionMoved, this, [this] { emit ColumnsChanged(); });
    // The corner above the numbers is the numbers' heading: a click there returns
    // to channel order (it selects nothing).
    if (auto* corner = findChild<QAbstractButton*>()) {
        disconnect(corner, SIGNAL(clicked()), this, SLOT(selectAll()));
        connect(corner, &QAbstractButton::clicked, this, [this] { SortByColumn(-1); });
        setCornerButtonEnabled(true);
    }
    m_filter = new ChannelFilterModel(this);
}

void ChannelTable::SetTableModel(ChannelTableModel* model)
{
    // The headers' thickness first: setting the model lays the table out, which
    // with headers of no fixed size would measure 128 row numbers and 17 headings.
    if (model) {
        horizontalHeader()->setFixedHeight(model->HeadingHeight());
        verticalHeader()->setFixedWidth(model->NumberColumnWidth());
    }
    m_channels = model;
    m_filter->setSourceModel(model);
    setModel(m_filter);
    ApplyColumnLayout();
}

QModelIndex ChannelTable::ViewIndex(int n, int col) const
{
    return m_channels ? m_filter->mapFromSource(m_channels->IndexOf(n, col)) : QModelIndex();
}

int ChannelTable::ChannelAt(const QModelIndex& viewIndex) const
{
    if (!viewIndex.isValid()) return 0;
    const QModelIndex source = viewIndex.model() == m_filter ? m_filter->mapToSource(viewIndex) : viewIndex;
    return source.isValid() ? ChannelTableModel::ChannelOf(source) : 0;
}

std::vector<int> ChannelTable::ShownChannels() const
{
    std::vector<int> out;
    for (int r = 0; r < m_filter->rowCount(); ++r)
        out.push_back(ChannelAt(m_filter->index(r, 0)));
    return out;
}

void ChannelTable::SortByColumn(int col, Qt::SortOrder order)
{
    // The header's indicator sorts the rows (sortIndicatorChanged).
    if (col == horizontalHeader()->sortIndicatorSection() &&
        order == horizontalHeader()->sortIndicatorOrder()) {
        m_filter->sort(col, order);
        return;
    }
    horizontalHeader()->setSortIndicator(col, order);
}

int ChannelTable::SortColumn() const
{
    return m_filter->sortColumn();
}
Qt::SortOrder ChannelTable::SortOrder() const
{
    return m_filter->sortOrder();
}
bool ChannelTable::ShowsOtherOrder() const
{
    return m_filter->IsSorted() || m_filter->IsFiltered();
}

void ChannelTable::RefreshRows()
{
    if (m_filter->IsSorted() || m_filter->IsFiltered()) m_filter->Refresh();
}

bool ChannelTable::ColumnChosen(int col) const
{
    return col >= 0 && col < ChannelTableModel::ColumnCount && !m_chosenHidden[col];
}

void ChannelTable::SetColumnChosen(int col, bool shown)
{
    if (col < 0 || col >= ChannelTableModel::ColumnCount || m_chosenHidden[col] == !shown) return;
    m_chosenHidden[col] = !shown;
    ApplyColumnLayout();
    emit ColumnsChanged();
}

std::vector<int> ChannelTable::ColumnOrder() const
{
    std::vector<int> order;
    for (int v = 0; v < ChannelTableModel::ColumnCount; ++v)
        order.push_back(horizontalHeader()->logicalIndex(v));
    return order;
}

void ChannelTable::SetColumnOrder(const std::vector<int>& order)
{
    QHeaderView* top = horizontalHeader();
    for (int v = 0; v < int(order.size()) && v < ChannelTableModel::ColumnCount; ++v) {
        const int from = top->visualIndex(order[size_t(v)]);
        if (from >= 0 && from != v) top->moveSection(from, v);
    }
    top->viewport()->update();
}

std::vector<int> ChannelTable::ShownColumns() const
{
    std::vector<int> shown;
    for (int col : ColumnOrder())
        if (!isColumnHidden(col)) shown.push_back(col);
    return shown;
}

void ChannelTable::ApplyColumnLayout()
{
    ChannelTableModel* m = Model();
    if (!m) return;
    SetCornerHeading(m->Heading(ChannelTableModel::NumberColumn),
                     m->HeadingWraps(ChannelTableModel::NumberColumn));
    horizontalHeader()->setFixedHeight(m->HeadingHeight());
    verticalHeader()->setDefaultSectionSize(m->ChannelRowHeight());
    verticalHeader()->setFixedWidth(m->NumberColumnWidth());
    verticalScrollBar()->setSingleStep(m->ChannelRowHeight());
    // Each change lays the table out again: only what differs is set (a reload
    // usually changes nothing).
    for (int c = 0; c < ChannelTableModel::ColumnCount; ++c) {
        const int w = m->ColumnWidth(c);
        const bool hidden = w == 0 || m_chosenHidden[c];
        if (isColumnHidden(c) != hidden) setColumnHidden(c, hidden);
        if (w > 0 && columnWidth(c) != w) setColumnWidth(c, w);
    }
}

QRect ChannelTable::CellRect(int n, int col) const
{
    const QModelIndex i = ViewIndex(n, col);
    return i.isValid() ? visualRect(i) : QRect();
}

void ChannelTable::ScrollToCell(int n, int col)
{
    if (const QModelIndex i = ViewIndex(n, col); i.isValid()) scrollTo(i);
}

void ChannelTable::SetCurrentCell(int n, int col)
{
    const QModelIndex i = ViewIndex(n, col);
    if (i.isValid()) selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
}

int ChannelTable::CurrentChannel() const
{
    return ChannelAt(currentIndex());
}

int ChannelTable::CurrentColumn() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : -1;
}

std::vector<int> ChannelTable::SelectedChannels() const
{
    std::vector<int> out;
    if (selectionModel())
        for (const QModelIndex& i : selectionModel()->selectedIndexes())
            out.push_back(ChannelAt(i));
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    if (out.empty() && CurrentChannel() > 0) out.push_back(CurrentChannel());
    return out;
}

void ChannelTable::SelectChannels(int first, int last)
{
    if (!m_channels) return;
    first = std::clamp(first, 1, m_channels->rowCount());
    last = std::clamp(last, first, m_channels->rowCount());
    const int col = std::max(CurrentColumn(), 0);
    std::vector<int> channels;
    for (int n = first; n <= last; ++n)
        channels.push_back(n);
    // The first of them shown takes the focus.
    for (int n : channels)
        if (const QModelIndex i = ViewIndex(n, col); i.isValid()) {
            selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
            break;
        }
    HighlightChannels(channels);
}

void ChannelTable::HighlightChannels(const std::vector<int>& channels)
{
    if (!m_channels) return;
    QItemSelection rows;
    for (int n : channels) {
        const QModelIndex i = ViewIndex(n, 0);
        if (i.isValid()) rows.select(i, m_filter->index(i.row(), ChannelTableModel::ColumnCount - 1));
    }
    selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
}

bool ChannelTable::HasRowSelection() const
{
    return selectionModel() && !selectionModel()->selectedRows().isEmpty();
}

int ChannelTable::TotalColumnWidth() const
{
    ChannelTableModel* m = Model();
    if (!m) return 0;
    int w = m->NumberColumnWidth();
    for (int c : ShownColumns())
        w += m->ColumnWidth(c);
    return w;
}

int ChannelTable::HeadingHeight() const
{
    return Model() ? Model()->HeadingHeight() : 0;
}
int ChannelTable::ChannelRowHeight() const
{
    return Model() ? Model()->ChannelRowHeight() : 0;
}

void ChannelTable::changeEvent(QEvent* e)
{
    QTableView::changeEvent(e);
    // A larger or smaller font (a change of the desktop's, say) sizes the columns anew.
    // A new palette (a dark or high-contrast theme) gives the cells new colours.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange ||
        e->type() == QEvent::PaletteChange)
        emit LayoutChanged();
}

void ChannelTable::PrintHeadingRows(QPainter& painter) const
{
    const ChannelTableModel* m = Model();
    if (!m) return;
    auto flags = [m](int c) { return m->HeadingWraps(c) ? WrapFlags : CellFlags; };
    std::vector<PrintedCell> cells;
    cells.push_back({m->NumberColumnWidth(), m->Heading(ChannelTableModel::NumberColumn),
                     flags(ChannelTableModel::NumberColumn)});
    // The columns as the table shows them: chosen, and in their order.
    for (int c : ShownColumns())
        cells.push_back({m->ColumnWidth(c), m->Heading(c), flags(c)});
    PrintCellRow(painter, cells, 0, HeadingHeight(), true, false);
}

void ChannelTable::PrintChannelRow(QPainter& painter, int n) const
{
    const ChannelTableModel* m = Model();
    if (!m || n < 1 || n > m->rowCount()) return;
    std::vector<PrintedCell> cells;
    cells.push_back({m->NumberColumnWidth(), QString::number(n), CellFlags});
    for (int c : ShownColumns())
        cells.push_back({m->ColumnWidth(c), m->CellText(n, c), CellFlags});
    PrintCellRow(painter, cells, 0, ChannelRowHeight(), false, n > 1);
}

void ChannelTable::keyPressEvent(QKeyEvent* e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods == Qt::NoModifier && currentIndex().isValid()) {
            EditCurrentCell();
            e->accept();
            return;
        }
        break;
    case Qt::Key_Escape:
        // Esc in a sorted table returns to channel order.
        if (mods == Qt::NoModifier && IsSorted()) {
            SortByColumn(-1);
            e->accept();
            return;
        }
        break;
    case Qt::Key_Delete:
        if (mods == Qt::NoModifier) {
            emit KeyCommand(e->key(), mods);
            e->accept();
            return;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (mods == Qt::AltModifier) {
            emit KeyCommand(e->key(), mods);
            e->accept();
            return;
        }
        break;
    default: break;
    }
    // Rows chosen by their numbers stay whole rows when Shift and the arrow or
    // page keys extend them, so the highlight shows the channels a command takes.
    const bool extendsRows = (mods & Qt::ShiftModifier) && HasRowSelection();
    QTableView::keyPressEvent(e);
    if (extendsRows && selectionModel()) {
        QItemSelection rows;
        for (const QItemSelectionRange& r : selectionModel()->selection())
            rows.select(model()->index(r.top(), 0), model()->index(r.bottom(), model()->columnCount() - 1));
        selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    }
}

QModelIndex ChannelTable::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    // Tab goes from cell to cell and row to row, and leaves the table after the
    // last cell of channel 128 (Shift+Tab before the first of channel 1) for the
    // controls around it, where the view would wrap to the other end.
    if ((action == MoveNext || action == MovePrevious) && current.isValid()) {
        const QModelIndex next = QTableView::moveCursor(action, modifiers);
        const bool wrapped = action == MoveNext
                                 ? next.row() < current.row() ||
                                       (next.row() == current.row() && next.column() <= current.column())
                                 : next.row() > current.row() ||
                                       (next.row() == current.row() && next.column() >= current.column());
        return wrapped ? QModelIndex() : next;
    }
    if ((action == MoveHome || action == MoveEnd) && !(modifiers & Qt::ControlModifier) &&
        current.isValid() && model()) {
        const int row = action == MoveHome ? 0 : model()->rowCount() - 1;
        return model()->index(row, current.column());
    }
    return QTableView::moveCursor(action, modifiers);
}

}  // namespace varo
