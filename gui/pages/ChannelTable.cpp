#include "pages/ChannelTable.h"

#include "common/Contrast.h"
#include "pages/CellPainting.h"
#include "pages/ChannelTableModel.h"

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
                                           const QModelIndex& index) const {
    return m_open ? m_open(index, option.rect) : nullptr;
}

void ChannelCellDelegate::destroyEditor(QWidget* editor, const QModelIndex&) const {
    if (m_hide) m_hide(editor);
}

void ChannelCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex&) const {
    editor->setGeometry(option.rect);
}

void ChannelCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const bool selected = opt.state & QStyle::State_Selected;
    if (selected) {
        // A highlight too light (or too dark) for its text is deepened until the
        // text stands out on it.
        const QPalette::ColorGroup cg = (opt.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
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
    painter->setPen(opt.palette.color(QPalette::Normal, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(opt.font);
    DrawCellText(*painter, opt.rect.adjusted(3, 1, -3, -1), CellDrawFlags(int(opt.displayAlignment)), text);
    painter->restore();
}

bool ChannelCellDelegate::eventFilter(QObject* watched, QEvent* event) {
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
    QSize sizeHint() const override {
        const bool across = orientation() == Qt::Horizontal;
        const int thickness = across ? minimumHeight() : minimumWidth();
        if (thickness <= 0 || thickness != (across ? maximumHeight() : maximumWidth()))
            return QHeaderView::sizeHint();
        return across ? QSize(defaultSectionSize(), thickness) : QSize(thickness, defaultSectionSize());
    }
};

}  // namespace

ChannelTable::ChannelTable(QWidget* parent) : CellTable(parent) {
    setHorizontalHeader(new FixedHeader(Qt::Horizontal, this));
    setVerticalHeader(new FixedHeader(Qt::Vertical, this));
    setSelectionMode(ExtendedSelection);
    setSelectionBehavior(SelectItems);
    setHorizontalScrollMode(ScrollPerPixel);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setItemDelegate(new ChannelCellDelegate(this));

    SetUpHeaders(true);  // the row numbers select whole rows
    horizontalHeader()->setMinimumSectionSize(0);
}

ChannelTableModel* ChannelTable::Model() const { return static_cast<ChannelTableModel*>(model()); }

void ChannelTable::SetTableModel(ChannelTableModel* model) {
    // The headers' thickness first: setting the model lays the table out, which
    // with headers of no fixed size would measure 128 row numbers and 17 headings.
    if (model) {
        horizontalHeader()->setFixedHeight(model->HeadingHeight());
        verticalHeader()->setFixedWidth(model->NumberColumnWidth());
    }
    setModel(model);
    ApplyColumnLayout();
}

void ChannelTable::ApplyColumnLayout() {
    ChannelTableModel* m = Model();
    if (!m) return;
    SetCornerHeading(m->Heading(ChannelTableModel::NumberColumn), m->HeadingWraps(ChannelTableModel::NumberColumn));
    horizontalHeader()->setFixedHeight(m->HeadingHeight());
    verticalHeader()->setDefaultSectionSize(m->ChannelRowHeight());
    verticalHeader()->setFixedWidth(m->NumberColumnWidth());
    verticalScrollBar()->setSingleStep(m->ChannelRowHeight());
    // Each change lays the table out again: only what differs is set (a reload
    // usually changes nothing).
    for (int c = 0; c < ChannelTableModel::ColumnCount; ++c) {
        const int w = m->ColumnWidth(c);
        if (isColumnHidden(c) != (w == 0)) setColumnHidden(c, w == 0);
        if (w > 0 && columnWidth(c) != w) setColumnWidth(c, w);
    }
}

QRect ChannelTable::CellRect(int n, int col) const {
    return Model() ? visualRect(Model()->IndexOf(n, col)) : QRect();
}

void ChannelTable::ScrollToCell(int n, int col) {
    if (Model()) scrollTo(Model()->IndexOf(n, col));
}

void ChannelTable::SetCurrentCell(int n, int col) {
    if (!Model()) return;
    const QModelIndex i = Model()->IndexOf(n, col);
    if (i.isValid()) selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
}

int ChannelTable::CurrentChannel() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? ChannelTableModel::ChannelOf(i) : 0;
}

int ChannelTable::CurrentColumn() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : -1;
}

std::vector<int> ChannelTable::SelectedChannels() const {
    std::vector<int> out;
    if (selectionModel())
        for (const QModelIndex& i : selectionModel()->selectedIndexes()) out.push_back(ChannelTableModel::ChannelOf(i));
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    if (out.empty() && CurrentChannel() > 0) out.push_back(CurrentChannel());
    return out;
}

void ChannelTable::SelectChannels(int first, int last) {
    ChannelTableModel* m = Model();
    if (!m) return;
    first = std::clamp(first, 1, m->rowCount());
    last = std::clamp(last, first, m->rowCount());
    const int col = std::max(CurrentColumn(), 0);
    selectionModel()->setCurrentIndex(m->IndexOf(first, col), QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(m->IndexOf(first, 0), m->IndexOf(last, ChannelTableModel::ColumnCount - 1)),
                             QItemSelectionModel::ClearAndSelect);
}

void ChannelTable::HighlightChannels(const std::vector<int>& channels) {
    ChannelTableModel* m = Model();
    if (!m) return;
    QItemSelection rows;
    for (int n : channels)
        if (n >= 1 && n <= m->rowCount()) rows.select(m->IndexOf(n, 0), m->IndexOf(n, ChannelTableModel::ColumnCount - 1));
    selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
}

bool ChannelTable::HasRowSelection() const {
    return selectionModel() && !selectionModel()->selectedRows().isEmpty();
}

int ChannelTable::TotalColumnWidth() const {
    ChannelTableModel* m = Model();
    if (!m) return 0;
    int w = m->NumberColumnWidth();
    for (int c = 0; c < ChannelTableModel::ColumnCount; ++c) w += m->ColumnWidth(c);
    return w;
}

int ChannelTable::HeadingHeight() const { return Model() ? Model()->HeadingHeight() : 0; }
int ChannelTable::ChannelRowHeight() const { return Model() ? Model()->ChannelRowHeight() : 0; }

void ChannelTable::changeEvent(QEvent* e) {
    QTableView::changeEvent(e);
    // A larger or smaller font (a change of the desktop's, say) sizes the columns anew.
    // A new palette (a dark or high-contrast theme) gives the cells new colours.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange || e->type() == QEvent::PaletteChange)
        emit LayoutChanged();
}

void ChannelTable::PrintHeadingRows(QPainter& painter) const {
    const ChannelTableModel* m = Model();
    if (!m) return;
    auto flags = [m](int c) { return m->HeadingWraps(c) ? WrapFlags : CellFlags; };
    std::vector<PrintedCell> cells;
    cells.push_back({m->NumberColumnWidth(), m->Heading(ChannelTableModel::NumberColumn),
                     flags(ChannelTableModel::NumberColumn)});
    for (int c = 0; c < ChannelTableModel::ColumnCount; ++c) cells.push_back({m->ColumnWidth(c), m->Heading(c), flags(c)});
    PrintCellRow(painter, cells, 0, HeadingHeight(), true, false);
}

void ChannelTable::PrintChannelRow(QPainter& painter, int n) const {
    const ChannelTableModel* m = Model();
    if (!m || n < 1 || n > m->rowCount()) return;
    std::vector<PrintedCell> cells;
    cells.push_back({m->NumberColumnWidth(), QString::number(n), CellFlags});
    for (int c = 0; c < ChannelTableModel::ColumnCount; ++c) cells.push_back({m->ColumnWidth(c), m->CellText(n, c), CellFlags});
    PrintCellRow(painter, cells, 0, ChannelRowHeight(), false, n > 1);
}

void ChannelTable::keyPressEvent(QKeyEvent* e) {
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
    default:
        break;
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

QModelIndex ChannelTable::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = currentIndex();
    if ((action == MoveHome || action == MoveEnd) && !(modifiers & Qt::ControlModifier) && current.isValid() &&
        model()) {
        const int row = action == MoveHome ? 0 : model()->rowCount() - 1;
        return model()->index(row, current.column());
    }
    return QTableView::moveCursor(action, modifiers);
}

}  // namespace varo
