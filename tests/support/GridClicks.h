#pragma once
// A user's click on a cell of a grid, shared by the page and whole-program tests.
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

}  // namespace varo
