#pragma once
// Drawing of table cells shared by the grid, the channel table and the printout:
// one-line texts squeezed rather than clipped, and rows printed with grid lines.
#include <QRect>
#include <QString>
#include <vector>

class QPainter;

namespace varo {

// Cell flags are Qt alignment flags, optionally with Qt::TextWordWrap; without
// word wrap a cell's text stays on one line.
int CellDrawFlags(int flags);
// A one-line text wider than its cell (a name of eight wide letters) is squeezed
// to the cell's width instead of clipped, so no character goes missing on the
// screen or on paper.
void DrawCellText(QPainter& p, const QRect& r, int flags, const QString& text);

struct PrintedCell {
    int width;  // 0: the column is hidden and not printed
    QString text;
    int flags;  // as for DrawCellText
};
// One row of cells at (0, y) of the painter, h units high, with grid lines: a cell
// of width w covers x .. x+w-1 and y .. y+h-1; its lines run along its right and
// bottom edges (the first cell also gets the left edge, a topLine row the top edge),
// each starting one unit before the cell so neighbouring lines join (joinAbove: the
// vertical lines reach up into the row above).
void PrintCellRow(QPainter& painter, const std::vector<PrintedCell>& cells, int y, int h, bool topLine,
                  bool joinAbove);

}  // namespace varo
