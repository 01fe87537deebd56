#pragma once
// Text grid with one fixed heading row and one fixed number column, per-cell
// read-only state, a focus cell but no selection (the FM channel list). Pages edit cells with their own
// controls; the grid only tells them when an edit should begin.
#include <QAbstractScrollArea>
#include <QRect>
#include <QString>
#include <vector>

class QPainter;

namespace varo {

class CGridCtrl : public QAbstractScrollArea {
    Q_OBJECT
public:
    // State bit of a cell that cannot be edited.
    static constexpr unsigned StateReadOnly = 8;

    explicit CGridCtrl(QWidget* parent = nullptr);

    int GetRowCount() const { return m_rows; }
    int GetColumnCount() const { return m_cols; }
    // Each returns false when the grid could not be sized (the page abandons set-up).
    bool SetRowCount(int rows);
    bool SetColumnCount(int cols);
    bool SetFixedRowCount(int rows);
    bool SetFixedColumnCount(int cols);
    // Borders can never be dragged in this grid, and there is never a selection,
    // only the focus cell.

    void SetColumnWidth(int col, int px);  // 0 hides the column
    int GetColumnWidth(int col) const;
    void SetRowHeight(int row, int px);
    int GetRowHeight(int row) const;
    // Stops repainting and scroll-bar updates during a fill; allow=true repaints once.
    void SetRedraw(bool allow, bool resetScrollBars = false);

    // Drawing flags of cells set without flags of their own.
    void SetDefaultFlags(int flags) { m_defaultFlags = flags; }
    // flags are Qt::Alignment values for the cell's text.
    void SetItem(int row, int col, const QString& text, int flags);
    void SetItemText(int row, int col, const QString& text);
    QString GetItemText(int row, int col) const;  // "" outside the grid
    unsigned GetItemState(int row, int col) const;
    void SetItemState(int row, int col, unsigned state);
    bool IsCellEditable(int row, int col) const;
    void RedrawRow(int row);

    // While set, the rectangle of the cell being edited is left out of repaints.
    void SetEditorActive(bool active);
    bool IsEditorActive() const { return m_editorActive; }

    int FocusRow() const { return m_focusRow; }
    int FocusColumn() const { return m_focusCol; }
    void SetFocusCell(int row, int col);
    // Scrolls so that the cell is visible (fixed cells always are).
    void EnsureCellVisible(int row, int col);
    // Rectangle of a cell in viewport coordinates (empty for hidden columns).
    QRect CellRect(int row, int col) const;
    // Cell under a viewport point; false when none.
    bool CellAt(const QPoint& p, int& row, int& col) const;

    int FixedRowsHeight() const;

signals:
    // Ask the page to open its editor over the cell; rect in global coordinates.
    void BeginEdit(int row, int col, const QString& text, const QRect& globalRect);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    struct Cell {
        QString text;
        unsigned state = 0;
        int flags = 0;
    };
    Cell* At(int row, int col);
    const Cell* At(int row, int col) const;
    bool Resize(int rows, int cols);
    void UpdateScrollBars();
    int ColumnX(int col) const;      // content x of a column (before scrolling)
    int RowY(int row) const;         // content y of a row (before scrolling)
    int FixedWidth() const;
    void MoveFocus(int row, int col);
    void TryBeginEdit(int row, int col);
    void PaintCell(QPainter& p, const QRect& r, int row, int col, bool focus) const;
    int FirstScrollRow() const;

    std::vector<Cell> m_cells;
    std::vector<int> m_colWidth;
    std::vector<int> m_rowHeight;
    int m_rows = 0, m_cols = 0, m_fixedRows = 0, m_fixedCols = 0;
    int m_focusRow = -1, m_focusCol = -1;
    int m_pressRow = -1, m_pressCol = -1;
    int m_defaultFlags = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_redraw = true;
    bool m_editorActive = false;
    QRect m_editRect;  // viewport coordinates of the cell being edited
};

}  // namespace varo
