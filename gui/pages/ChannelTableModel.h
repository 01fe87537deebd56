#pragma once
// The document's 128 channels as a table model: one row per channel (row 0 is
// channel 1), one column per channel field. It reads every cell from the image
// and keeps no copy; whoever changes the image tells it which channels to show
// again. The view, printing and the clipboard read the same texts.
#include "channels/ChannelEdit.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <cstdint>
#include <string>

class QFontMetrics;
class QPalette;

namespace varo {

class CVaroDoc;

class ChannelTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column : int {
        ColRxFreq = 0,
        ColRxTone,
        ColTxFreq,
        ColTxTone,
        ColPower,
        ColBcl,
        ColNarrow,
        ColScanAdd,
        ColReverse,
        ColPttId,
        ColCompander,
        ColName,
        ColumnCount
    };

    explicit ChannelTableModel(CVaroDoc& doc, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Reads the language texts and settings again and shows every channel anew.
    // The sizes come from the fonts and the texts: cells measures the widest text
    // a column can show, headings the headings (a heading wraps at its words, and
    // every word fits its column); palette gives the colours of locked and read-only
    // cells (the button face and the disabled window, each with muted text that
    // stays readable on it).
    void Reload(const QFontMetrics& cells, const QFontMetrics& headings, const QPalette& palette);
    // Space a header section or a cell keeps around its text, each side.
    static constexpr int TextMargin = 6;
    // Re-reads the settings and texts the cells depend on (before an edit or commit).
    void ReadTexts();
    // Channels first..last (1-based) changed in the image.
    void RefreshChannels(int first, int last);
    void RefreshChannel(int n) { RefreshChannels(n, n); }

    static int ChannelOf(const QModelIndex& index) { return index.row() + 1; }
    QModelIndex IndexOf(int n, int col) const { return index(n - 1, col); }

    QString CellText(int n, int col) const;
    // The image the cells are read from (the view's sort compares channels there).
    const uint8_t* Image() const;
    // What a screen reader says of a cell: its heading and channel ("RX Frequency,
    // channel 5"), then whether it is locked or cannot be edited.
    QString CellName(int n, int col) const;
    QString CellDescription(int n, int col) const;
    // Channel n has a receive frequency: its row shows (and prints) anything at all.
    bool InUse(int n) const;
    // Headings; NumberColumn names the row numbers' own heading (printed, not shown).
    static constexpr int NumberColumn = -1;
    QString Heading(int col) const;
    bool HeadingWraps(int col) const;
    bool IsReadOnly(int n, int col) const;
    // Locked cells (compander locked, channels 100-128 locked) are drawn on the button face.
    bool IsLocked(int n, int col) const;
    bool CompanderHidden() const { return m_texts.companderOff; }
    // The locks (channels 100-128, the compander) as the settings had them when the
    // texts were read.
    const ChannelLocks& Lock() const { return m_texts.lock; }
    // Entry 0 and entry 1 of a two-choice column.
    QString OptionText(int col, int value) const;
    // The column's width in pixels (0 for the hidden compander column);
    // NumberColumn gives the row numbers' width.
    int ColumnWidth(int col) const;
    int NumberColumnWidth() const { return m_numberWidth; }
    int HeadingHeight() const { return m_headingHeight; }
    int ChannelRowHeight() const { return m_rowHeight; }

private:
    struct Texts {
        QString off, on, low, high, wide, narrow, add;
        QString cellName, empty, locked, readOnly;
        std::string offStd;
        bool companderOff = false;
        ChannelLocks lock;
    } m_texts;
    CVaroDoc& m_doc;
    QString m_headings[ColumnCount];
    QString m_numberHeading;
    bool m_numberHeadingWraps = false;
    bool m_headingWraps[ColumnCount] = {};
    // Sizes at the font of the last Reload; until then those of a 9-point font.
    int m_widths[ColumnCount] = {90, 80, 90, 80, 65, 80, 65, 80, 65, 65, 80, 80};
    int m_numberWidth = 40;
    // The widest of the tone labels other than "off" (fixed texts) in the metrics
    // it was measured with: a reload in the same font measures only the off texts.
    QFontMetrics m_toneMetrics{QFont()};
    int m_fixedToneWidth = -1;
    int m_headingHeight = 40;
    int m_rowHeight = 21;
    QColor m_lockedText, m_buttonFace, m_readOnlyText, m_readOnlyBack;
};

}  // namespace varo
