#pragma once
// The FM page's 24 stored FM channels on Qt model/view, as the channel table:
// FmTableModel reads each frequency from the image (no copy kept), FmTable shows it
// with the channel numbers as its vertical header and their heading in the corner,
// and the page's frequency edit opens over a cell through ChannelCellDelegate.
//
// Keys: the arrows, Page Up and Page Down move the focus cell; Home and End go to
// the first and the last channel; Tab and Shift+Tab go to the next and the previous
// channel and never leave the list. Enter, or a click released on the cell it was
// pressed on, opens the editor; typing starts nothing. There is a focus cell but no
// selection.
#include "pages/CellTable.h"

#include <QAbstractTableModel>

namespace varo {

class CVaroDoc;

class FmTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // One column, the frequency; NumberColumn names the channel numbers' heading.
    static constexpr int FreqColumn = 0;
    static constexpr int NumberColumn = -1;
    static constexpr int NumberColumnWidth = 70;
    static constexpr int FreqColumnWidth = 170;
    static constexpr int HeadingHeight = 28;
    static constexpr int ChannelRowHeight = 21;

    explicit FmTableModel(CVaroDoc& doc, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Reads the headings from the language file and shows every channel anew.
    void Reload();
    // FM channel n (1-24) changed in the image.
    void RefreshChannel(int n);

    static int ChannelOf(const QModelIndex& index) { return index.row() + 1; }
    QModelIndex IndexOf(int n) const { return index(n - 1, FreqColumn); }
    // The frequency shown for channel n; "" for an empty or invalid value.
    QString CellText(int n) const;
    QString Heading(int col) const;
    // What a screen reader says of channel n's cell besides its text.
    QString CellName(int n) const;

private:
    CVaroDoc& m_doc;
    QString m_numberHeading, m_freqHeading, m_cellName, m_empty;
};

class FmTable : public CellTable {
    Q_OBJECT
public:
    explicit FmTable(QWidget* parent = nullptr);

    FmTableModel* Model() const;
    void SetTableModel(FmTableModel* model);
    // Shows the headings the model holds now, and sizes the table for them.
    void ApplyHeadings();
    // Sizes from the font (the constants of the model are the smallest sizes): the
    // heading on one line, rows as tall as their text, the numbers' column as wide
    // as its heading; the table's width is then fixed to its columns.
    void ApplyLayout();

    // Rectangle of channel n's cell in viewport coordinates.
    QRect CellRect(int n) const;
    void ScrollToChannel(int n);
    void SetCurrentChannel(int n);
    int CurrentChannel() const;  // 0 when none
    // Shows only the channels whose frequency contains text ("" shows all); the
    // number shown.
    int SetFilterText(const QString& text);
    const QString& FilterText() const { return m_filter; }

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // The next channel shown from n on in direction step (0 when none).
    int ShownFrom(int n, int step) const;
    QString m_filter;
};

}  // namespace varo
