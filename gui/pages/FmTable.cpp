/*
 * Presents the FM channels as a one-column table that reads the image and does not write to it.
 * Row 0 is channel 1; ChannelOf and IndexOf convert between the two. After a change in the image
 * the page calls RefreshChannel or Reload, and after Reload also ApplyHeadings, because the
 * table's sizes follow its headings. The filter only hides rows in the view while the model keeps
 * its full row count, so keyboard moves go through ShownFrom or the base class.
 */
#include "pages/FmTable.h"

#include "common/Relabel.h"
#include "config/Lang.h"
#include "document/VaroDoc.h"
#include "image/Codecs.h"
#include "image/MemoryImage.h"
#include "pages/ChannelTable.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

namespace varo {

// ---- FmTableModel ----

FmTableModel::FmTableModel(CVaroDoc& doc, QObject* parent) : QAbstractTableModel(parent), m_doc(doc) {}

int FmTableModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children, so a valid parent has no rows; Qt expects this of a table model.
    return parent.isValid() ? 0 : FmChannelCount;
}
int FmTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

void FmTableModel::Reload()
{
    // Heading keys count the number column as 0; a missing or empty key keeps the
    // heading of the column before.
    const std::string number = GetLangValue("RadiogramText", "IDS_RadiogramText0", "", 30);
    const std::string freq = GetLangValue("RadiogramText", "IDS_RadiogramText1", "", 30);
    m_numberHeading = U8(number);
    m_freqHeading = U8(freq.empty() ? number : freq);
    m_cellName = LangText("IDS_A11Y_CELL");
    m_empty = LangText("IDS_A11Y_EMPTY");
    // Rows never change: the cells are only shown anew, so the focus cell stays.
    emit dataChanged(IndexOf(1), IndexOf(FmChannelCount));
    // Covers the frequency heading only. The heading of the number column sits in the table's
    // corner, outside the model's sections, and reaches the screen through FmTable::ApplyHeadings.
    emit headerDataChanged(Qt::Horizontal, 0, 0);
}

void FmTableModel::RefreshChannel(int n)
{
    if (n >= 1 && n <= FmChannelCount) emit dataChanged(IndexOf(n), IndexOf(n));
}

QString FmTableModel::CellText(int n) const
{
    // Keeps a number outside the list from reaching the image; the caller gets the same empty text
    // as for an empty channel.
    if (n < 1 || n > FmChannelCount) return QString();
    return U8(FmValueToText(FmValue(m_doc.Image(), FmChannelBase, n)));
}

QString FmTableModel::Heading(int col) const
{
    if (col == NumberColumn) return m_numberHeading;
    return col == FreqColumn ? m_freqHeading : QString();
}

QString FmTableModel::CellName(int n) const
{
    // The language text has two placeholders: the heading fills the first and the channel number
    // the second.
    return m_cellName.arg(SpokenText(m_freqHeading)).arg(n);
}

QVariant FmTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return CellText(ChannelOf(index));
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    case Qt::AccessibleTextRole: {
        const QString text = CellText(ChannelOf(index));
        // An empty cell gets a text of its own, since a screen reader would otherwise have nothing
        // to say for it.
        return text.isEmpty() ? m_empty : text;
    }
    case Qt::AccessibleDescriptionRole: return CellName(ChannelOf(index));
    default: return QVariant();
    }
}

QVariant FmTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole) return QVariant();
    return orientation == Qt::Vertical ? QVariant(QString::number(section + 1)) : QVariant(Heading(section));
}

Qt::ItemFlags FmTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    // ItemIsSelectable is left out to match the table's NoSelection mode; ItemIsEditable is needed
    // for the view to open an editor at all.
    return Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

// ---- FmTable ----

FmTable::FmTable(QWidget* parent) : CellTable(parent)
{
    setSelectionMode(NoSelection);
    setItemDelegate(new ChannelCellDelegate(this));

    SetUpHeaders(false);
    QHeaderView* top = horizontalHeader();
    // These smallest sizes hold until ApplyLayout measures the fonts and headings.
    top->setFixedHeight(FmTableModel::HeadingHeight);
    top->setDefaultSectionSize(FmTableModel::FreqColumnWidth);

    QHeaderView* numbers = verticalHeader();
    numbers->setDefaultSectionSize(FmTableModel::ChannelRowHeight);
    numbers->setFixedWidth(FmTableModel::NumberColumnWidth);
    verticalScrollBar()->setSingleStep(FmTableModel::ChannelRowHeight);
}

FmTableModel* FmTable::Model() const
{
    return static_cast<FmTableModel*>(model());
}

void FmTable::SetTableModel(FmTableModel* model)
{
    setModel(model);
    setColumnWidth(FmTableModel::FreqColumn, FmTableModel::FreqColumnWidth);
    ApplyHeadings();
}

void FmTable::ApplyHeadings()
{
    if (Model()) SetCornerHeading(Model()->Heading(FmTableModel::NumberColumn));
    ApplyLayout();
}

void FmTable::ApplyLayout()
{
    QHeaderView* top = horizontalHeader();
    QHeaderView* numbers = verticalHeader();
    const QFontMetrics heading = top->fontMetrics(), cells = fontMetrics();
    // The style's margin on both sides plus 8 pixels: a style margin of 4 gives 2 * 4 + 8 = 16.
    const int margin = 2 * top->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, top) + 8;
    const QString freq = Model() ? Model()->Heading(FmTableModel::FreqColumn) : QString();
    const QString number = Model() ? Model()->Heading(FmTableModel::NumberColumn) : QString();
    // The widest of the minimum, the heading and a sample frequency. With a margin of 16, a
    // heading of 120 pixels needs 136 and the column stays at 170; one of 200 pixels widens it to
    // 216.
    const int freqWidth =
        std::max({int(FmTableModel::FreqColumnWidth), heading.horizontalAdvance(freq) + margin,
                  cells.horizontalAdvance(QStringLiteral("108.0")) + margin});
    const int numberWidth =
        std::max({int(FmTableModel::NumberColumnWidth), heading.horizontalAdvance(number) + margin,
                  numbers->fontMetrics().horizontalAdvance(QStringLiteral("24")) + margin});
    const int headingHeight = std::max(int(FmTableModel::HeadingHeight), heading.height() + margin);
    // A text height of 15 gives 21, just the minimum; a height of 20 gives rows of 26.
    const int rowHeight = std::max(int(FmTableModel::ChannelRowHeight), cells.height() + 6);
    top->setFixedHeight(headingHeight);
    top->setDefaultSectionSize(freqWidth);
    setColumnWidth(FmTableModel::FreqColumn, freqWidth);
    numbers->setDefaultSectionSize(rowHeight);
    numbers->setFixedWidth(numberWidth);
    verticalScrollBar()->setSingleStep(rowHeight);
    // The channel numbers, the frequency column, the frame and a scroll bar.
    const int width = numberWidth + freqWidth + 2 * frameWidth() +
                      style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + 4;
    // Room for the scroll bar is reserved whether it shows or not, so its appearance does not
    // cover part of the column. With columns of 70 and 170, a frame of 1 and a bar of 17 the width
    // is 70 + 170 + 2 + 17 + 4 = 263.
    setFixedWidth(width);
}

void FmTable::changeEvent(QEvent* e)
{
    CellTable::changeEvent(e);
    // A larger or smaller font (a change of the desktop's, say) sizes the table anew.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) ApplyLayout();
}

QRect FmTable::CellRect(int n) const
{
    return Model() ? visualRect(Model()->IndexOf(n)) : QRect();
}

void FmTable::ScrollToChannel(int n)
{
    if (Model()) scrollTo(Model()->IndexOf(n));
}

void FmTable::SetCurrentChannel(int n)
{
    if (!Model()) return;
    const QModelIndex i = Model()->IndexOf(n);
    // NoUpdate moves the focus cell without selecting it. A channel outside the list has an
    // invalid index and leaves the focus where it is.
    if (i.isValid()) selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
}

int FmTable::CurrentChannel() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? FmTableModel::ChannelOf(i) : 0;
}

int FmTable::SetFilterText(const QString& text)
{
    // The texts are compared once, at the call; a channel changed later is judged anew only by
    // another call. Case is ignored, any part of the text may match, and an empty cell is found
    // only by the empty filter.
    m_filter = text;
    int shown = 0;
    for (int n = 1; n <= FmChannelCount; ++n) {
        const bool show =
            text.isEmpty() || (Model() && Model()->CellText(n).contains(text, Qt::CaseInsensitive));
        // The two are equal just when the row is in the wrong state (hidden but wanted, or shown
        // but not wanted), so rows already right are not touched.
        if (isRowHidden(n - 1) == show) setRowHidden(n - 1, !show);
        shown += show;
    }
    return shown;
}

int FmTable::ShownFrom(int n, int step) const
{
    // The search includes n itself, so callers that want a neighbour pass n + 1 or n - 1. The step
    // must be 1 or -1, and a start outside the list ends the loop at once with 0.
    for (; n >= 1 && n <= FmChannelCount; n += step)
        if (!isRowHidden(n - 1)) return n;
    return 0;
}

QModelIndex FmTable::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const FmTableModel* m = Model();
    if (!m) return QModelIndex();
    // Without a focus cell CurrentChannel gives 0, and the move counts from channel 1.
    const int n = std::max(CurrentChannel(), 1);
    // Channels the filter hides are passed over.
    const auto at = [m](int k) { return k ? m->IndexOf(k) : QModelIndex(); };
    switch (action) {
    case MoveHome: return at(ShownFrom(1, 1));
    case MoveEnd: return at(ShownFrom(FmChannelCount, -1));
    // Past either end there is no cell: the focus stays, and an editor left with
    // Tab there closes without opening another.
    case MoveNext: return at(ShownFrom(n + 1, 1));
    // From channel 1 the search starts at 0 and finds nothing, so at(0) gives an invalid index;
    // MoveNext from the last channel ends the same way.
    case MovePrevious: return at(ShownFrom(n - 1, -1));
    // With a single column there is nowhere to go sideways, so the focus cell is returned
    // unchanged.
    case MoveLeft:
    case MoveRight: return m->IndexOf(n);
    default: return QTableView::moveCursor(action, modifiers);
    }
}

bool FmTable::focusNextPrevChild(bool next)
{
    // Tab and Shift+Tab move between the channels, never out of the list.
    QKeyEvent key(QEvent::KeyPress, next ? Qt::Key_Tab : Qt::Key_Backtab, Qt::NoModifier);
    // The made-up key takes the view's normal path and arrives in moveCursor as MoveNext or
    // MovePrevious.
    keyPressEvent(&key);
    // True even where no channel is left to move to; false would let Qt hand the focus to another
    // widget.
    return true;
}

void FmTable::keyPressEvent(QKeyEvent* e)
{
    if (IsPlainEnter(e)) {
        EditCurrentCell();
        // Accepting the key keeps it from travelling on to the parent widgets.
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

}  // namespace varo
