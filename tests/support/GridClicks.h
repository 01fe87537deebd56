#pragma once
// A user's click on a cell of a grid or of the channel table, shared by the page
// and whole-program tests.
#include "pages/ChannelTable.h"
#include "pages/GridCtrl.h"

#include <QTest>

namespace varo {

// Scrolls the cell into view, then clicks its middle.
inline void ClickCell(CGridCtrl* grid, int row, int col)
{
    grid->EnsureCellVisible(row, col);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->CellRect(row, col).center());
}

// Scrolls channel n's cell into view, then clicks its middle.
inline void ClickChannelCell(ChannelTable* table, int n, int col)
{
    table->ScrollToCell(n, col);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->CellRect(n, col).center());
}

}  // namespace varo
