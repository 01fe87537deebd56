#pragma once
// A user's click on a cell of the FM list or of the channel table, shared by the
// page and whole-program tests.
#include "pages/ChannelTable.h"
#include "pages/FmTable.h"

#include <QTest>

namespace varo {

// Scrolls FM channel n's cell into view, then clicks its middle.
inline void ClickFmCell(FmTable* table, int n)
{
    table->ScrollToChannel(n);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->CellRect(n).center());
}

// Scrolls channel n's cell into view, then clicks its middle.
inline void ClickChannelCell(ChannelTable* table, int n, int col)
{
    table->ScrollToCell(n, col);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->CellRect(n, col).center());
}

}  // namespace varo
