#pragma once
// The channel table's view: a QTableView over ChannelTableModel with the row
// numbers as its vertical header, and the delegate that puts the page's in-cell
// editors over a cell. A click on a cell (released where it was pressed) or Enter
// opens the cell's editor; typing into the table starts nothing. The row numbers
// select whole rows (Shift and Ctrl extend), Shift+arrows extend a selection.
// The view shows the channels through ChannelFilterModel: a heading click sorts
// (again: descending), the number heading or Esc returns to channel order, and
// every row of the view is mapped to its channel here (ViewIndex, ChannelAt).
// Headings can be hidden and dragged elsewhere; the last one fills the width.
#include "pages/CellTable.h"
#include "pages/ChannelTableModel.h"

#include <QStyledItemDelegate>
#include <functional>
#include <vector>

class QPainter;

namespace varo {

class ChannelFilterModel;

// Hands out the page's editors instead of making new ones, and gives them back
// hidden instead of deleting them: the editors keep their control numbers and
// state between edits. Tab and Shift+Tab in an open editor commit it and move on.
class ChannelCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ChannelCellDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

    // Set by the page: open the editor of a cell (loaded and shown over rect in
    // viewport coordinates), commit an open editor, hide one given back.
    std::function<QWidget*(const QModelIndex& index, const QRect& rect)> m_open;
    std::function<void(QWidget* editor, EndEditHint hint)> m_commit;
    std::function<void(QWidget* editor)> m_hide;

    // The edit is over: the view hides the editor and, by hint, opens the next cell.
    void Finish(QWidget* editor, EndEditHint hint = NoHint) { emit closeEditor(editor, hint); }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class ChannelTable : public CellTable {
    Q_OBJECT
public:
    explicit ChannelTable(QWidget* parent = nullptr);

    // The channels (the model of every channel) and what the view shows of them.
    ChannelTableModel* Model() const { return m_channels; }
    ChannelFilterModel* Filter() const { return m_filter; }
    void SetTableModel(ChannelTableModel* model);
    // Column widths, the hidden compander column and the row numbers' heading
    // from the model, and the columns the user hid.
    void ApplyColumnLayout();

    // The view's index of channel n's cell (invalid when the channel is not shown),
    // and the channel of an index of the view.
    QModelIndex ViewIndex(int n, int col) const;
    int ChannelAt(const QModelIndex& viewIndex) const;
    // The channels shown, in the order shown.
    std::vector<int> ShownChannels() const;

    // Sorting the view (a heading click; again: descending); -1 is channel order.
    void SortByColumn(int col, Qt::SortOrder order = Qt::AscendingOrder);
    int SortColumn() const;
    Qt::SortOrder SortOrder() const;
    bool IsSorted() const { return SortColumn() >= 0; }
    // Sorted or filtered: row commands that move channels would not move them where
    // they are shown.
    bool ShowsOtherOrder() const;
    // The rows are sorted and filtered again (after commands that changed channels).
    void RefreshRows();

    // Columns the user shows (the compander may still be hidden by the settings),
    // and their order: the logical columns from left to right.
    bool ColumnChosen(int col) const;
    void SetColumnChosen(int col, bool shown);
    std::vector<int> ColumnOrder() const;
    void SetColumnOrder(const std::vector<int>& order);
    // Columns shown now, left to right.
    std::vector<int> ShownColumns() const;

    // Rectangle of channel n's cell in viewport coordinates (empty when hidden).
    QRect CellRect(int n, int col) const;
    void ScrollToCell(int n, int col);
    // Makes channel n's cell the current one (focus cell), without selecting more.
    void SetCurrentCell(int n, int col);
    int CurrentChannel() const;  // 0 when none
    int CurrentColumn() const;   // -1 when none
    // Channels with a selected cell, in order; the current channel when none is.
    std::vector<int> SelectedChannels() const;
    void SelectChannels(int first, int last);
    // Highlights the whole rows of channels (the focused cell stays), so that a
    // command on whole channels shows what it acts on.
    void HighlightChannels(const std::vector<int>& channels);
    // Whether some channel's whole row is highlighted.
    bool HasRowSelection() const;

    // Printing: the layout figures and the drawing at the painter's origin.
    int TotalColumnWidth() const;  // number column and every shown column
    int HeadingHeight() const;
    int ChannelRowHeight() const;
    void PrintHeadingRows(QPainter& painter) const;
    // Channel n's row; the first channel row sits right under the heading, later
    // rows join the one above.
    void PrintChannelRow(QPainter& painter, int n) const;

signals:
    // Keys the page turns into commands (Delete, Alt+Up, Alt+Down).
    void KeyCommand(int key, Qt::KeyboardModifiers modifiers);
    // The user sorted the view, chose columns or moved one.
    void SortChanged();
    void ColumnsChanged();
    // The font or style changed: the page measures the columns again.
    void LayoutChanged();

protected:
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // Home and End go to the first and last row in the focused column (Ctrl+Home and
    // Ctrl+End, to the first and last cell, as the view has them).
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    ChannelTableModel* m_channels = nullptr;
    ChannelFilterModel* m_filter = nullptr;
    bool m_chosenHidden[ChannelTableModel::ColumnCount] = {};
};

}  // namespace varo
