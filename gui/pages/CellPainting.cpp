/*
 * Draws table cells through QPainter, one-line text squeezed to its cell and printed rows ruled
 * with lines. PrintCellRow walks the cells from left to right, passes each text through
 * CellDrawFlags and DrawCellText, then draws that cell's lines at the same running x.
 */
#include "pages/CellPainting.h"

#include <QPainter>

namespace varo {

int CellDrawFlags(int flags)
{
    return (flags & Qt::TextWordWrap) ? flags : (flags | Qt::TextSingleLine);
}

void DrawCellText(QPainter& p, const QRect& r, int flags, const QString& text)
{
    const int w = p.fontMetrics().horizontalAdvance(text);
    if ((flags & Qt::TextWordWrap) || w <= r.width() || r.width() <= 0) {
        p.drawText(r, flags, text);
        return;
    }
    p.save();
    p.translate(r.left(), r.top());
    // A text 120 units wide in a cell 80 wide is scaled by 80/120, so the 120-wide rectangle below
    // lands on the cell's width; the height keeps its scale.
    p.scale(qreal(r.width()) / w, 1.0);
    p.drawText(QRect(0, 0, w, r.height()), flags, text);
    p.restore();
}

void PrintCellRow(QPainter& painter, const std::vector<PrintedCell>& cells, int y, int h, bool topLine,
                  bool joinAbove)
{
    int x = 0;
    bool firstCol = true;
    painter.save();
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    for (const PrintedCell& cell : cells) {
        const int w = cell.width;
        if (w <= 0) continue;
        DrawCellText(painter, QRect(x + 2, y + 1, w - 4, h - 2), CellDrawFlags(cell.flags), cell.text);
        const int right = x + w - 1, bottom = y + h - 1;
        // With widths 50 and 30, the first bottom line runs from 0 to 49 and the second from 49 to
        // 79.
        painter.drawLine(firstCol ? x : x - 1, bottom, right, bottom);
        if (topLine) painter.drawLine(firstCol ? x : x - 1, y, right, y);
        painter.drawLine(right, joinAbove ? y - 1 : y, right, bottom);
        if (firstCol) painter.drawLine(x, joinAbove ? y - 1 : y, x, bottom);
        x += w;
        firstCol = false;
    }
    painter.restore();
}

}  // namespace varo
