/*
 * Shows a scrollable table of text cells whose leading rows and columns stay in place, and lets
 * mouse and keys move a focus cell. Cells lie row by row in one vector, while positions are summed
 * from the row heights and column widths; CellRect, CellAt and painting all take the scroll bar
 * values off the scrolling part only. A click or Return leads through TryBeginEdit to the
 * BeginEdit signal, and the receiver then reports its editor through SetEditorActive, which keeps
 * painting out of that cell. Bulk changes can be wrapped in SetRedraw(false) and SetRedraw(true),
 * which also holds back scroll bar updates.
 */
#include "pages/GridCtrl.h"

#include "pages/CellPainting.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <algorithm>
#include <new>

namespace varo {

namespace {
constexpr int DefaultColumnWidth = 64;
}

// The viewport receives the clicks, but the grid handles the keys, so the focus is passed on to
// it. The filled base colour covers the area beyond the last cell.
CGridCtrl::CGridCtrl(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setFocusProxy(this);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// A cell's index is row * columns + column, so a new column count moves cells: (1, 2) is at 5 with
// 3 columns and at 6 with 4. The overlap of old and new size is therefore moved cell by cell into
// a new vector; cells outside it are dropped.
bool CGridCtrl::Resize(int rows, int cols) {
    if (rows < 0 || cols < 0) return false;
    try {
        std::vector<Cell> cells(size_t(rows) * size_t(cols));
        for (int r = 0; r < std::min(rows, m_rows); ++r)
            for (int c = 0; c < std::min(cols, m_cols); ++c)
                cells[size_t(r) * cols + c] = std::move(m_cells[size_t(r) * m_cols + c]);
        const int rowH = fontMetrics().height() + 6;
        // resize gives the default size to added rows and columns only; those that stay keep the
        // size they were given.
        m_rowHeight.resize(size_t(rows), rowH);
        m_colWidth.resize(size_t(cols), DefaultColumnWidth);
        m_cells.swap(cells);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The counts change only after the allocations have succeeded, so they never run past the end
    // of the vectors.
    m_rows = rows;
    m_cols = cols;
    // FixedWidth indexes the widths up to the fixed count without a check, so that count must not
    // exceed the grid.
    m_fixedRows = std::min(m_fixedRows, rows);
    m_fixedCols = std::min(m_fixedCols, cols);
    // If either coordinate falls outside, both are reset, since a focus cell is valid only as a
    // pair.
    if (m_focusRow >= rows || m_focusCol >= cols) m_focusRow = m_focusCol = -1;
    UpdateScrollBars();
    if (m_redraw) viewport()->update();
    return true;
}

bool CGridCtrl::SetRowCount(int rows) { return Resize(rows, m_cols); }
bool CGridCtrl::SetColumnCount(int cols) { return Resize(m_rows, cols); }

// Grows the grid when it has fewer rows than asked for, so the fixed count stays within the row
// count.
bool CGridCtrl::SetFixedRowCount(int rows) {
    if (rows < 0) return false;
    if (rows > m_rows && !Resize(rows, m_cols)) return false;
    m_fixedRows = rows;
    UpdateScrollBars();
    return true;
}

bool CGridCtrl::SetFixedColumnCount(int cols) {
    if (cols < 0) return false;
    if (cols > m_cols && !Resize(m_rows, cols)) return false;
    m_fixedCols = cols;
    UpdateScrollBars();
    return true;
}

// Negative widths become 0. A column of width 0 is not painted, cannot be hit by CellAt and is not
// editable, but keeps its texts.
void CGridCtrl::SetColumnWidth(int col, int px) {
    if (col < 0 || col >= m_cols) return;
    m_colWidth[size_t(col)] = std::max(0, px);
    UpdateScrollBars();
    if (m_redraw) viewport()->update();
}

int CGridCtrl::GetColumnWidth(int col) const {
    return (col >= 0 && col < m_cols) ? m_colWidth[size_t(col)] : 0;
}

void CGridCtrl::SetRowHeight(int row, int px) {
    if (row < 0 || row >= m_rows) return;
    m_rowHeight[size_t(row)] = std::max(0, px);
    UpdateScrollBars();
    if (m_redraw) viewport()->update();
}

int CGridCtrl::GetRowHeight(int row) const {
    return (row >= 0 && row < m_rows) ? m_rowHeight[size_t(row)] : 0;
}

// UpdateScrollBars does nothing while redraw is off, so m_redraw is set first. After a fill that
// changed the grid's size pass resetScrollBars, or the old scroll ranges stay until something else
// updates them.
void CGridCtrl::SetRedraw(bool allow, bool resetScrollBars) {
    m_redraw = allow;
    viewport()->setUpdatesEnabled(allow);
    if (allow) {
        if (resetScrollBars) UpdateScrollBars();
        viewport()->update();
    }
}

// The bounds check for cell access: outside the grid it gives nullptr, on which the setters do
// nothing and the getters return an empty text or 0.
CGridCtrl::Cell* CGridCtrl::At(int row, int col) {
    if (row < 0 || col < 0 || row >= m_rows || col >= m_cols) return nullptr;
    return &m_cells[size_t(row) * m_cols + col];
}

const CGridCtrl::Cell* CGridCtrl::At(int row, int col) const {
    if (row < 0 || col < 0 || row >= m_rows || col >= m_cols) return nullptr;
    return &m_cells[size_t(row) * m_cols + col];
}

// Leaves the cell's state alone, so a read-only cell stays read-only. Flags of 0 mean that the
// default flags are used when painting.
void CGridCtrl::SetItem(int row, int col, const QString& text, int flags) {
    if (Cell* c = At(row, col)) {
        c->text = text;
        c->flags = flags;
        if (m_redraw) viewport()->update(CellRect(row, col));
    }
}

void CGridCtrl::SetItemText(int row, int col, const QString& text) {
    if (Cell* c = At(row, col)) {
        if (c->text == text) return;
        c->text = text;
        if (m_redraw) viewport()->update(CellRect(row, col));
    }
}

QString CGridCtrl::GetItemText(int row, int col) const {
    const Cell* c = At(row, col);
    return c ? c->text : QString();
}

unsigned CGridCtrl::GetItemState(int row, int col) const {
    const Cell* c = At(row, col);
    return c ? c->state : 0;
}

// Replaces the whole state; to change one bit, combine it with GetItemState first.
void CGridCtrl::SetItemState(int row, int col, unsigned state) {
    if (Cell* c = At(row, col)) {
        if (c->state == state) return;
        c->state = state;
        if (m_redraw) viewport()->update(CellRect(row, col));
    }
}

// The null test comes first because it also proves that col is a valid index for the width at the
// end.
bool CGridCtrl::IsCellEditable(int row, int col) const {
    const Cell* c = At(row, col);
    return c && row >= m_fixedRows && col >= m_fixedCols && !(c->state & StateReadOnly) &&
           m_colWidth[size_t(col)] > 0;
}

void CGridCtrl::RedrawRow(int row) {
    if (row < 0 || row >= m_rows || !m_redraw) return;
    // Only top and height are needed, so the horizontal scroll position of column 0 does not
    // matter; the update spans the full viewport width.
    const QRect r = CellRect(row, 0);
    viewport()->update(QRect(0, r.top(), viewport()->width(), GetRowHeight(row)));
}

// The cell under the editor was left out of repaints, so it is repainted when the editor closes,
// before its rectangle is forgotten.
void CGridCtrl::SetEditorActive(bool active) {
    m_editorActive = active;
    if (!active) {
        viewport()->update(m_editRect);
        m_editRect = QRect();
    }
}

int CGridCtrl::FixedWidth() const {
    int w = 0;
    for (int c = 0; c < m_fixedCols; ++c) w += m_colWidth[size_t(c)];
    return w;
}

// Sums the widths before col. With widths 30, 64 and 64, column 2 starts at 94, and passing the
// column count gives the total of 158.
int CGridCtrl::ColumnX(int col) const {
    int x = 0;
    for (int c = 0; c < col && c < m_cols; ++c) x += m_colWidth[size_t(c)];
    return x;
}

int CGridCtrl::RowY(int row) const {
    int y = 0;
    for (int r = 0; r < row && r < m_rows; ++r) y += m_rowHeight[size_t(r)];
    return y;
}

int CGridCtrl::FixedRowsHeight() const { return RowY(m_fixedRows); }

// Fixed rows and columns ignore scrolling. With a fixed width of 30 and a scroll value of 20,
// column 1 starts at x 10, partly under the fixed column, so a rectangle alone does not tell that
// a cell is in view.
QRect CGridCtrl::CellRect(int row, int col) const {
    if (row < 0 || col < 0 || row >= m_rows || col >= m_cols) return QRect();
    int x = ColumnX(col);
    int y = RowY(row);
    if (col >= m_fixedCols) x -= horizontalScrollBar()->value();
    if (row >= m_fixedRows) y -= verticalScrollBar()->value();
    return QRect(x, y, m_colWidth[size_t(col)], m_rowHeight[size_t(row)]);
}

// Turns the point into content coordinates and walks the sizes. With widths 30 (fixed), 64 and 64
// and a scroll value of 50, x 40 becomes 90 and hits column 1, which covers 30 to 93. For a
// negative point row and col are not written, so use them only after true.
bool CGridCtrl::CellAt(const QPoint& p, int& row, int& col) const {
    const int fixedW = FixedWidth(), fixedH = FixedRowsHeight();
    const int cx = p.x() < fixedW ? p.x() : p.x() + horizontalScrollBar()->value();
    const int cy = p.y() < fixedH ? p.y() : p.y() + verticalScrollBar()->value();
    if (p.x() < 0 || p.y() < 0) return false;
    row = col = -1;
    int y = 0;
    for (int r = 0; r < m_rows; ++r) {
        const int h = m_rowHeight[size_t(r)];
        if (cy >= y && cy < y + h) { row = r; break; }
        y += h;
    }
    int x = 0;
    for (int c = 0; c < m_cols; ++c) {
        const int w = m_colWidth[size_t(c)];
        if (cx >= x && cx < x + w) { col = c; break; }
        x += w;
    }
    return row >= 0 && col >= 0;
}

// Fixed parts count neither as content nor as page. A total width of 530 with 30 fixed in a
// viewport of 330 leaves 500 of content on a page of 300, so the range ends at 200.
void CGridCtrl::UpdateScrollBars() {
    if (!m_redraw) return;
    const QSize vp = viewport()->size();
    const int contentW = ColumnX(m_cols) - FixedWidth();
    const int contentH = RowY(m_rows) - FixedRowsHeight();
    const int pageW = std::max(0, vp.width() - FixedWidth());
    const int pageH = std::max(0, vp.height() - FixedRowsHeight());
    horizontalScrollBar()->setRange(0, std::max(0, contentW - pageW));
    horizontalScrollBar()->setPageStep(std::max(1, pageW));
    horizontalScrollBar()->setSingleStep(16);
    verticalScrollBar()->setRange(0, std::max(0, contentH - pageH));
    verticalScrollBar()->setPageStep(std::max(1, pageH));
    // One step is the height of the first scrolling row. The test avoids reading past the heights
    // when there is no such row, and the lower limit of 1 covers a row of height 0.
    const int step = m_rows > m_fixedRows ? m_rowHeight[size_t(m_fixedRows)] : 16;
    verticalScrollBar()->setSingleStep(std::max(1, step));
}

// A scroll bar that appears or goes also resizes the viewport and comes through here, so the
// ranges follow the new page size.
void CGridCtrl::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    UpdateScrollBars();
}

void CGridCtrl::scrollContentsBy(int dx, int dy) {
    // Children (an open editor) move with the cells; fixed parts are repainted whole.
    viewport()->scroll(dx, dy);
    // The area left out of painting has to travel with the moved editor, or the hole would stay at
    // the old place.
    if (m_editorActive) m_editRect.translate(dx, dy);
    viewport()->update();
}

// Fixed cells take the heading colours even when they are read-only. The lines run along the
// inside of the right and bottom edges, so neighbours share one line instead of drawing two.
void CGridCtrl::PaintCell(QPainter& p, const QRect& r, int row, int col, bool focus) const {
    const Cell* c = At(row, col);
    if (!c || r.width() <= 0 || r.height() <= 0) return;
    const QPalette& pal = palette();
    const bool fixed = row < m_fixedRows || col < m_fixedCols;
    const QColor bg = fixed ? pal.color(QPalette::Button)
                   : (c->state & StateReadOnly) ? pal.color(QPalette::Disabled, QPalette::Window)
                                                : pal.color(QPalette::Base);
    const QColor fg = fixed ? pal.color(QPalette::ButtonText)
                   : (c->state & StateReadOnly) ? pal.color(QPalette::Disabled, QPalette::Text)
                                                : pal.color(QPalette::Text);
    p.fillRect(r, bg);
    p.setPen(pal.color(QPalette::Mid));
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    if (!c->text.isEmpty()) {
        p.setPen(fg);
        DrawCellText(p, r.adjusted(3, 1, -3, -1), CellDrawFlags(c->flags ? c->flags : m_defaultFlags), c->text);
    }
    if (focus) {
        QPen pen(pal.color(QPalette::Highlight));
        // The frame is two pixels wide, so it is drawn one pixel further in to stay inside the
        // cell.
        pen.setWidth(2);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(1, 1, -1, -1));
    }
}

void CGridCtrl::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const QRect vp = viewport()->rect();
    const int fixedW = FixedWidth(), fixedH = FixedRowsHeight();
    const int sx = horizontalScrollBar()->value(), sy = verticalScrollBar()->value();
    // The frame goes away while an editor is open or another widget has the focus.
    const bool showFocus = hasFocus() && !m_editorActive;
    if (m_editorActive && !m_editRect.isEmpty()) {
        QRegion clip(vp);
        clip -= m_editRect;
        p.setClipRegion(clip);
    }
    // Visible scrolling rows and columns only, so a long table paints in constant time.
    auto paintBlock = [&](int r0, int r1, int c0, int c1, int ox, int oy, const QRect& area) {
        p.save();
        // With an editor open the block's area is intersected with the clip set above; replacing
        // it would paint over the editor's cell. The restore at the end brings that clip back for
        // the next block.
        p.setClipRect(area, m_editorActive && !m_editRect.isEmpty() ? Qt::IntersectClip
                                                                       : Qt::ReplaceClip);
        int y = RowY(r0) - oy;
        for (int r = r0; r < r1 && y < vp.bottom() + 1; ++r) {
            const int h = m_rowHeight[size_t(r)];
            // Rows above the area are not painted, but their height still has to be added to y.
            if (y + h > area.top()) {
                int x = ColumnX(c0) - ox;
                for (int c = c0; c < c1 && x < vp.right() + 1; ++c) {
                    const int w = m_colWidth[size_t(c)];
                    if (w > 0 && x + w > area.left())
                        PaintCell(p, QRect(x, y, w, h), r, c,
                                  showFocus && r == m_focusRow && c == m_focusCol);
                    x += w;
                }
            }
            y += h;
        }
        p.restore();
    };
    // Four blocks that do not overlap: the body scrolls both ways, the fixed columns only
    // vertically, the fixed rows only horizontally and the corner not at all. Clipping each to its
    // area keeps scrolled cells off the headings.
    paintBlock(m_fixedRows, m_rows, m_fixedCols, m_cols, sx, sy,
               QRect(fixedW, fixedH, vp.width() - fixedW, vp.height() - fixedH));
    paintBlock(m_fixedRows, m_rows, 0, m_fixedCols, 0, sy,
               QRect(0, fixedH, fixedW, vp.height() - fixedH));
    paintBlock(0, m_fixedRows, m_fixedCols, m_cols, sx, 0,
               QRect(fixedW, 0, vp.width() - fixedW, fixedH));
    paintBlock(0, m_fixedRows, 0, m_fixedCols, 0, 0, QRect(0, 0, fixedW, fixedH));
}

// Scrolls by the least amount needed. With a page of 300 at value 0, a row at 290 of height 21
// ends at 311, so the value becomes 11. Setting a value scrolls the contents through
// scrollContentsBy.
void CGridCtrl::EnsureCellVisible(int row, int col) {
    if (row < 0 || col < 0 || row >= m_rows || col >= m_cols) return;
    const QSize vp = viewport()->size();
    if (row >= m_fixedRows) {
        const int y = RowY(row) - FixedRowsHeight();
        const int h = m_rowHeight[size_t(row)];
        const int page = vp.height() - FixedRowsHeight();
        QScrollBar* sb = verticalScrollBar();
        if (y < sb->value()) sb->setValue(y);
        else if (y + h > sb->value() + page) sb->setValue(y + h - page);
    }
    if (col >= m_fixedCols) {
        const int x = ColumnX(col) - FixedWidth();
        const int w = m_colWidth[size_t(col)];
        const int page = vp.width() - FixedWidth();
        QScrollBar* sb = horizontalScrollBar();
        if (x < sb->value()) sb->setValue(x);
        else if (x + w > sb->value() + page) sb->setValue(x + w - page);
    }
}

void CGridCtrl::SetFocusCell(int row, int col) {
    if (row < m_fixedRows || col < m_fixedCols || row >= m_rows || col >= m_cols) return;
    // Taken before the members change, to wipe the old frame. With no focus cell yet it is an
    // empty rectangle and nothing is repainted.
    const QRect old = CellRect(m_focusRow, m_focusCol);
    m_focusRow = row;
    m_focusCol = col;
    if (m_redraw) {
        viewport()->update(old);
        viewport()->update(CellRect(row, col));
    }
}

// std::clamp needs its lower limit not to exceed the upper, which the first test ensures. Moves
// past an edge stop there: with one fixed row and ten rows, row -3 becomes 1 and row 14 becomes 9.
void CGridCtrl::MoveFocus(int row, int col) {
    if (m_rows <= m_fixedRows || m_cols <= m_fixedCols) return;
    row = std::clamp(row, m_fixedRows, m_rows - 1);
    col = std::clamp(col, m_fixedCols, m_cols - 1);
    SetFocusCell(row, col);
    EnsureCellVisible(row, col);
}

// Passes over rows of height 0 and returns the row count when none is left; MoveFocus clamps that.
int CGridCtrl::FirstScrollRow() const {
    int row = m_fixedRows;
    while (row < m_rows && m_rowHeight[size_t(row)] == 0) ++row;
    return row;
}

// Scrolls first, because scrolling changes the cell's rectangle. m_editRect is set before the
// signal so that a receiver can call SetEditorActive at once. A cell of zero height ends at the
// empty test.
void CGridCtrl::TryBeginEdit(int row, int col) {
    if (!IsCellEditable(row, col)) return;
    EnsureCellVisible(row, col);
    const QRect r = CellRect(row, col);
    if (r.isEmpty()) return;
    m_editRect = r;
    emit BeginEdit(row, col, GetItemText(row, col),
                   QRect(viewport()->mapToGlobal(r.topLeft()), r.size()));
}

void CGridCtrl::mousePressEvent(QMouseEvent* e) {
    // Cleared on each press, so a release after a press on a heading, on empty space or with
    // another button starts no edit.
    m_pressRow = m_pressCol = -1;
    if (e->button() != Qt::LeftButton) return;
    int row, col;
    if (!CellAt(e->position().toPoint(), row, col)) return;
    if (row < m_fixedRows || col < m_fixedCols) return;
    SetFocusCell(row, col);
    EnsureCellVisible(row, col);
    m_pressRow = row;
    m_pressCol = col;
}

// Qt sends this in place of the second press; without it the second release would find no pressed
// cell.
void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }

// Edits the cell that was pressed, wherever the pointer is now, since the press itself may have
// scrolled the grid. The pressed cell is cleared before the signal goes out.
void CGridCtrl::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || m_pressRow < 0) return;
    const int row = m_pressRow, col = m_pressCol;
    m_pressRow = m_pressCol = -1;
    TryBeginEdit(row, col);
}

// Returning false makes Qt hand Tab on to keyPressEvent.
bool CGridCtrl::focusNextPrevChild(bool) {
    // Tab moves between cells, not out of the grid.
    return false;
}

void CGridCtrl::keyPressEvent(QKeyEvent* e) {
    // With no focus cell, keys count from the first scrolling cell, so Down lands on the row after
    // it.
    const int row = m_focusRow < 0 ? FirstScrollRow() : m_focusRow;
    const int col = m_focusCol < 0 ? m_fixedCols : m_focusCol;
    // Rows per page are judged by the current row's height: a viewport of 321 with 21 fixed and
    // rows of 20 gives 15. The inner limit prevents a division by zero, the outer one makes a page
    // at least one row.
    const int pageRows = std::max(1, (viewport()->height() - FixedRowsHeight()) /
                                         std::max(1, GetRowHeight(std::max(row, 0))));
    switch (e->key()) {
    case Qt::Key_Up: MoveFocus(row - 1, col); break;
    case Qt::Key_Down: MoveFocus(row + 1, col); break;
    case Qt::Key_Left: MoveFocus(row, col - 1); break;
    case Qt::Key_Right: MoveFocus(row, col + 1); break;
    case Qt::Key_PageUp: MoveFocus(row - pageRows, col); break;
    case Qt::Key_PageDown: MoveFocus(row + pageRows, col); break;
    case Qt::Key_Home: MoveFocus(m_fixedRows, col); break;
    case Qt::Key_End: MoveFocus(m_rows - 1, col); break;
    // Runs on at the end of a row: with five columns, one of them fixed, Tab goes from (2, 4) to
    // (3, 1). In the last cell it stays put, and Backtab does the same in reverse.
    case Qt::Key_Tab:
        if (col + 1 < m_cols) MoveFocus(row, col + 1);
        else if (row + 1 < m_rows) MoveFocus(row + 1, m_fixedCols);
        break;
    case Qt::Key_Backtab:
        if (col - 1 >= m_fixedCols) MoveFocus(row, col - 1);
        else if (row - 1 >= m_fixedRows) MoveFocus(row - 1, m_cols - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Tests the real focus cell, not the fallback above, so Return does nothing until a cell
        // has been chosen.
        if (m_focusRow >= 0) TryBeginEdit(m_focusRow, m_focusCol);
        break;
    default:
        // Typed characters start nothing.
        e->ignore();
        return;
    }
    e->accept();
}

// The focus frame depends on hasFocus, so its cell is repainted when the focus comes and again
// when it goes.
void CGridCtrl::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    viewport()->update(CellRect(m_focusRow, m_focusCol));
}

void CGridCtrl::focusOutEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusOutEvent(e);
    viewport()->update(CellRect(m_focusRow, m_focusCol));
}

}  // namespace varo
