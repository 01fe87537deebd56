#pragma once
// What the channel table and the FM table share: a table whose cells are edited
// one at a time in place. Enter, or a left click released on the cell it was
// pressed on, opens the editor of an editable cell; where the table selects, a
// Shift or Ctrl click only selects. Typing into the table starts nothing. The
// corner above the numbers shows their heading, as the printout does.
#include <QPersistentModelIndex>
#include <QTableView>

class QLabel;

namespace varo {

class CellTable : public QTableView {
    Q_OBJECT
public:
    explicit CellTable(QWidget* parent = nullptr);

    // The corner's text: the numbers' heading.
    QString CornerText() const;
    bool IsEditorActive() const { return state() == EditingState; }

protected:
    // The headings and the numbers keep their sizes and places and never sort (the
    // channel table then lets its headings sort and move);
    // where numbersSelect a click on a number selects its row, and the number of
    // the current cell's row is highlighted. Called once the headers are in place.
    void SetUpHeaders(bool numbersSelect);
    void SetCornerHeading(const QString& text, bool wraps = false);
    static bool IsPlainEnter(const QKeyEvent* e);
    // Shows the current cell and opens its editor when it has one.
    void EditCurrentCell();

    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyboardSearch(const QString&) override {}
    void updateGeometries() override;

private:
    QPersistentModelIndex m_pressed;
    QLabel* m_corner = nullptr;
};

}  // namespace varo
