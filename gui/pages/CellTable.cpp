/*
 * Opens cell editors by explicit calls to edit(), since the view's own edit triggers are switched
 * off. A mouse press remembers its cell, and the release edits it if the pointer is still there;
 * EditCurrentCell does the same for the current cell without the mouse. A label laid over the
 * corner shows the heading and follows the sizes of the headers.
 */
#include "pages/CellTable.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace varo {

CellTable::CellTable(QWidget* parent) : QTableView(parent)
{
    setEditTriggers(NoEditTriggers);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setVerticalScrollMode(ScrollPerPixel);
    m_corner = new QLabel(this);
    m_corner->setAlignment(Qt::AlignCenter);
    m_corner->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CellTable::SetUpHeaders(bool numbersSelect)
{
    QHeaderView* top = horizontalHeader();
    top->setSectionResizeMode(QHeaderView::Fixed);
    top->setSectionsMovable(false);
    top->setSectionsClickable(false);
    top->setHighlightSections(false);
    top->setTextElideMode(Qt::ElideNone);

    QHeaderView* numbers = verticalHeader();
    numbers->setSectionResizeMode(QHeaderView::Fixed);
    numbers->setSectionsMovable(false);
    numbers->setSectionsClickable(numbersSelect);
    numbers->setHighlightSections(numbersSelect);  // as the table's own header has it
    numbers->setMinimumSectionSize(1);
    numbers->setDefaultAlignment(Qt::AlignCenter);
}

QString CellTable::CornerText() const
{
    return m_corner->text();
}

void CellTable::SetCornerHeading(const QString& text, bool wraps)
{
    m_corner->setText(text);
    m_corner->setWordWrap(wraps);
}

bool CellTable::IsPlainEnter(const QKeyEvent* e)
{
    // Enter on the number pad carries KeypadModifier, so that one is masked out; Shift, Ctrl or
    // Alt held with Enter gives false.
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
           (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

void CellTable::EditCurrentCell()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return;
    scrollTo(current);
    if (current.flags() & Qt::ItemIsEditable) edit(current);
}

void CellTable::updateGeometries()
{
    QTableView::updateGeometries();
    if (!m_corner) return;  // during construction
    // The label covers the corner inside the frame: as wide as the number column, as high as the
    // headings.
    m_corner->setGeometry(frameWidth(), frameWidth(), verticalHeader()->width(),
                          horizontalHeader()->height());
    m_corner->raise();
}

void CellTable::mousePressEvent(QMouseEvent* e)
{
    // A left click on a cell opens its editor when the button comes up there.
    const bool selects =
        selectionMode() != NoSelection && (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
    // A persistent index follows its cell when rows are inserted or moved before the release, and
    // turns invalid when the cell is removed.
    m_pressed = e->button() == Qt::LeftButton && !selects
                    ? QPersistentModelIndex(indexAt(e->position().toPoint()))
                    : QPersistentModelIndex();
    QTableView::mousePressEvent(e);
}

void CellTable::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The second press of a double click counts as an ordinary press, so its release can open the
    // editor too.
    mousePressEvent(e);
}

void CellTable::mouseReleaseEvent(QMouseEvent* e)
{
    QTableView::mouseReleaseEvent(e);
    const QModelIndex pressed = m_pressed;
    // Forgotten before the returns below, so that a later release cannot reuse this press.
    m_pressed = QPersistentModelIndex();
    if (e->button() != Qt::LeftButton || !pressed.isValid() || state() == EditingState) return;
    if (indexAt(e->position().toPoint()) != pressed || !(pressed.flags() & Qt::ItemIsEditable)) return;
    scrollTo(pressed);
    edit(pressed);
}

}  // namespace varo
