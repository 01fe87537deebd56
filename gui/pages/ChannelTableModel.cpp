/*
 * Serves a Qt table view with one row per channel and one column per channel setting, decoding
 * each cell from the document's image at the moment it is asked for. No cell text is cached, so a
 * change to the image needs only a signal from RefreshChannels for the view to read the rows
 * again. Language texts, lock settings, headings, colours and sizes are cached instead: Reload
 * reads the texts and settings first and then measures with them. IsLocked and IsReadOnly are the
 * common source for the colours, the edit flag and the spoken description, so the three agree.
 */
#include "pages/ChannelTableModel.h"

#include "channels/ChannelEdit.h"
#include "channels/ChannelTexts.h"
#include "common/Contrast.h"
#include "common/Relabel.h"
#include "config/Lang.h"
#include "config/ProgramSettings.h"
#include "document/VaroDoc.h"
#include "image/Codecs.h"

#include <QFontMetrics>
#include <QPalette>
#include <QRect>
#include <algorithm>

namespace varo {

namespace {
// The smallest sizes, those of the 9-point font the table was drawn for.
constexpr int MinimumWidths[ChannelTableModel::ColumnCount] = {90, 80, 90, 80, 65, 80,
                                                               65, 80, 65, 65, 80, 80};
constexpr int MinimumNumberWidth = 40;
constexpr int MinimumHeadingHeight = 40;
constexpr int MinimumRowHeight = 21;

// The width of the widest word of text.
int WidestWord(const QFontMetrics& fm, const QString& text)
{
    // Stays 0 for empty text or text of spaces alone, so the callers' minimum sizes decide then.
    // Only spaces separate words; a hyphenated word is measured whole.
    int widest = 0;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, fm.horizontalAdvance(word));
    return widest;
}

}  // namespace

ChannelTableModel::ChannelTableModel(CVaroDoc& doc, QObject* parent) : QAbstractTableModel(parent), m_doc(doc)
{
    // Headings, widths and heights wait for Reload, which needs the fonts and palette of its
    // caller.
    ReadTexts();
}

int ChannelTableModel::rowCount(const QModelIndex& parent) const
{
    // The cells form a flat table, so a valid parent has no children; Qt asks this of cells as
    // well as of the root.
    return parent.isValid() ? 0 : ChannelCount;
}
int ChannelTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

void ChannelTableModel::ReadTexts()
{
    m_texts.off = LangText("IDS_OFF");
    // The same word converted once, in the form ToneLabel takes, since CellText passes it for each
    // tone cell.
    m_texts.offStd = U8(m_texts.off);
    m_texts.on = LangText("IDS_ON");
    m_texts.low = LangText("IDS_LOW");
    m_texts.high = LangText("IDS_HIGH");
    m_texts.wide = LangText("IDS_WIDE");
    m_texts.narrow = LangText("IDS_NARROW");
    m_texts.add = LangText("IDS_ADD");
    m_texts.cellName = LangText("IDS_A11Y_CELL");
    m_texts.empty = LangText("IDS_A11Y_EMPTY");
    m_texts.locked = LangText("IDS_A11Y_LOCKED");
    m_texts.readOnly = LangText("IDS_A11Y_READ_ONLY");
    // The compander is switched off only by the exact value "0"; the lock of its
    // cells looks only at the first character.
    const ProgramSettings settings;
    m_texts.companderOff = !settings.CompanderShown();
    // Separate from companderOff: that flag empties the compander column and gives it width 0,
    // while these locks leave the text in place and make the cells refuse edits.
    m_texts.lock = ReadChannelLocks(settings);
}

void ChannelTableModel::Reload(const QFontMetrics& fm, const QFontMetrics& headingFm, const QPalette& palette)
{
    // Comes before all measuring, because the widths below depend on the current language's words
    // and on companderOff.
    ReadTexts();
    // The palette's muted text, darkened or lightened where it would be too faint
    // on the cell's background.
    const QColor muted = palette.color(QPalette::Disabled, QPalette::WindowText);
    m_buttonFace = palette.color(QPalette::Button);
    m_readOnlyBack = palette.color(QPalette::Disabled, QPalette::Window);
    // Each text colour is fitted to its own background: the pairs must stay together in data(), or
    // the contrast worked out here no longer holds.
    m_lockedText = ReadableOn(m_buttonFace, muted);
    m_readOnlyText = ReadableOn(m_readOnlyBack, muted);
    // The widest text each column can show.
    const QString freq = QStringLiteral("888.88888");
    // Measuring each tone label is the long part, so the result is kept between reloads while the
    // font metrics stay equal; a negative width means not measured yet. The loop starts at 1
    // because label 0 and the off text are measured at every reload, as the language may have
    // changed.
    if (m_fixedToneWidth < 0 || !(m_toneMetrics == fm)) {
        m_toneMetrics = fm;
        m_fixedToneWidth = 0;
        for (int i = 1; i < ToneCount; ++i)
            m_fixedToneWidth =
                std::max(m_fixedToneWidth, fm.horizontalAdvance(U8(ToneLabel(i, m_texts.offStd))));
    }
    const int toneWidth = std::max({m_fixedToneWidth, fm.horizontalAdvance(m_texts.off),
                                    fm.horizontalAdvance(U8(ToneLabel(0, m_texts.offStd)))});
    int content[ColumnCount] = {};
    for (int c = 0; c < ColumnCount; ++c) {
        switch (c) {
        case ColRxFreq:
        case ColTxFreq: content[c] = fm.horizontalAdvance(freq); break;
        case ColRxTone:
        case ColTxTone: content[c] = toneWidth; break;
        // A name of nothing but W stands for the widest one, so the column fits names of full
        // length.
        case ColName: content[c] = fm.horizontalAdvance(QString(ChannelNameSize, QLatin1Char('W'))); break;
        default:
            content[c] =
                std::max(fm.horizontalAdvance(OptionText(c, 0)), fm.horizontalAdvance(OptionText(c, 1)));
        }
    }
    // Heading keys count the number column as 0; a missing key keeps the heading
    // of the column before.
    std::string heading = GetLangValue("ChText", "IDS_ChText0", "", 30);
    m_numberHeading = U8(heading);
    // The largest of three needs: the fixed minimum, three digits with a margin on both sides, and
    // the heading's widest word with the same margins. A heading of several words may therefore
    // still be wider than the column and wrap.
    m_numberWidth =
        std::max({MinimumNumberWidth, fm.horizontalAdvance(QStringLiteral("888")) + 2 * TextMargin,
                  WidestWord(headingFm, m_numberHeading) + 2 * TextMargin});
    m_numberHeadingWraps = headingFm.horizontalAdvance(m_numberHeading) > m_numberWidth - 2 * TextMargin;
    int headingHeight = MinimumHeadingHeight;
    // The height of 10000 is merely ample room for the wrapped lines; the width is what forces the
    // breaks, and only the resulting height is used.
    const auto wrappedHeight = [&headingFm](const QString& text, int width) {
        return headingFm.boundingRect(QRect(0, 0, width, 10000), Qt::AlignCenter | Qt::TextWordWrap, text)
            .height();
    };
    headingHeight = std::max(headingHeight,
                             wrappedHeight(m_numberHeading, m_numberWidth - 2 * TextMargin) + 2 * TextMargin);
    for (int c = 0; c < ColumnCount; ++c) {
        heading = GetLangValue("ChText", "IDS_ChText" + std::to_string(c + 1), heading, 30);
        const QString text = U8(heading);
        // Only the stored heading is emptied. The width is still worked out from the real text,
        // and ColumnWidth reports 0 in its place.
        m_headings[c] = (c == ColCompander && m_texts.companderOff) ? QString() : text;
        // Every word of the heading fits on a line of its own, and every cell text.
        m_widths[c] = std::max(
            {MinimumWidths[c], content[c] + 2 * TextMargin, WidestWord(headingFm, text) + 2 * TextMargin});
        // The receive and transmit headings always take two lines; a heading
        // wider than its column wraps at its words.
        const int inner = m_widths[c] - 2 * TextMargin;
        // The comparison covers every column numbered up to ColTxTone, so renumbering the columns
        // changes which headings are always flagged to wrap.
        m_headingWraps[c] = c <= ColTxTone || headingFm.horizontalAdvance(text) > inner;
        // An emptied compander heading is left out, so a column that is not shown cannot make the
        // heading row taller.
        if (!m_headings[c].isEmpty())
            headingHeight = std::max(headingHeight, wrappedHeight(text, inner) + 2 * TextMargin);
    }
    // The signals below carry no sizes; ChannelTable::ApplyColumnLayout has to run after a reload
    // for the view to take them over.
    m_headingHeight = headingHeight;
    // A font 15 pixels high gives 15 + 6 = 21, just the minimum; one of 20 pixels gives rows of
    // 26.
    m_rowHeight = std::max(MinimumRowHeight, fm.height() + 6);
    // Rows and columns never change: the cells and headings are only shown anew,
    // so the focused cell and the selection stay.
    emit dataChanged(index(0, 0), index(ChannelCount - 1, ColumnCount - 1));
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void ChannelTableModel::RefreshChannels(int first, int last)
{
    // Channels count from 1 and the range is cut to those that exist: 0 to 5 becomes 1 to 5. A
    // range wholly outside, such as -3 to 0, becomes 1 to 0 and emits nothing.
    first = std::max(first, 1);
    last = std::min(last, int(ChannelCount));
    if (first > last) return;
    emit dataChanged(IndexOf(first, 0), IndexOf(last, ColumnCount - 1));
}

QString ChannelTableModel::OptionText(int col, int value) const
{
    // Any value but 0 picks the first text. Reload measures both texts through this method, so a
    // new wording here is counted in the column's width too.
    switch (col) {
    case ColPower: return value ? m_texts.high : m_texts.low;
    case ColNarrow: return value ? m_texts.narrow : m_texts.wide;
    case ColScanAdd: return value ? m_texts.add : m_texts.off;
    default: return value ? m_texts.on : m_texts.off;
    }
}

QString ChannelTableModel::CellText(int n, int col) const
{
    if (n < 1 || n > ChannelCount) return QString();
    // ChannelRecord takes a writable pointer, hence the cast; only its getters are called here.
    ChannelRecord rec(const_cast<uint8_t*>(m_doc.Image()), n);
    // An empty receive frequency marks the whole channel as blank: whatever else its record or
    // name still holds is not shown.
    if (rec.RxFreqEmpty()) return QString();
    switch (col) {
    case ColRxFreq: return U8(rec.RxFreqText());
    case ColRxTone: return U8(ToneLabel(rec.RxTone(), m_texts.offStd));
    case ColTxFreq: return U8(TransmitFreqText(rec));
    case ColTxTone: return rec.NoTransmit() ? QString() : U8(ToneLabel(rec.TxTone(), m_texts.offStd));
    case ColPower: return OptionText(col, rec.HighPower());
    case ColBcl: return OptionText(col, rec.Bcl());
    case ColNarrow: return OptionText(col, rec.Narrow());
    case ColScanAdd: return OptionText(col, rec.ScanAdd());
    case ColReverse: return OptionText(col, rec.FreqReverse());
    case ColPttId: return OptionText(col, rec.PttIdEnable());
    case ColCompander: return m_texts.companderOff ? QString() : OptionText(col, rec.Compander());
    case ColName: return U8(DecodeNameChars(ChannelNameBytes(m_doc.Image(), n), ChannelNameSize));
    default: return QString();
    }
}

const uint8_t* ChannelTableModel::Image() const
{
    return m_doc.Image();
}

QString ChannelTableModel::CellName(int n, int col) const
{
    // The heading fills the lowest numbered place of the language's pattern and the channel number
    // the next.
    return m_texts.cellName.arg(SpokenText(Heading(col))).arg(n);
}

QString ChannelTableModel::CellDescription(int n, int col) const
{
    QString text = CellName(n, col);
    // Locked is asked first because IsReadOnly is also true for locked cells; the other way round,
    // the lock would never be spoken.
    if (IsLocked(n, col))
        text += QStringLiteral(", ") + m_texts.locked;
    else if (IsReadOnly(n, col))
        text += QStringLiteral(", ") + m_texts.readOnly;
    return text;
}

bool ChannelTableModel::InUse(int n) const
{
    return ChannelInUse(m_doc.Image(), n);
}

bool ChannelTableModel::IsLocked(int n, int col) const
{
    // Either lock is enough: the compander's covers its column in every channel, the channel's
    // covers its whole row.
    return (col == ColCompander && m_texts.lock.compander) || m_texts.lock.ChannelLocked(n);
}

bool ChannelTableModel::IsReadOnly(int n, int col) const
{
    // The range is checked before a record is made from n, and a cell outside the table counts as
    // read-only.
    if (col < 0 || col >= ColumnCount || n < 1 || n > ChannelCount) return true;
    if (IsLocked(n, col) || (col == ColCompander && m_texts.companderOff)) return true;
    // The receive frequency stays editable in a blank channel, since filling it in is what opens
    // the other columns. In an unlocked blank channel it is the only cell that can be edited.
    if (col == ColRxFreq) return false;
    ChannelRecord rec(const_cast<uint8_t*>(m_doc.Image()), n);
    if (rec.RxFreqEmpty()) return true;
    // A channel that does not transmit has no transmit tone to edit; CellText leaves the same cell
    // empty.
    return col == ColTxTone && rec.NoTransmit();
}

QString ChannelTableModel::Heading(int col) const
{
    if (col == NumberColumn) return m_numberHeading;
    return col >= 0 && col < ColumnCount ? m_headings[col] : QString();
}

bool ChannelTableModel::HeadingWraps(int col) const
{
    if (col == NumberColumn) return m_numberHeadingWraps;
    return col >= 0 && col < ColumnCount && m_headingWraps[col];
}

int ChannelTableModel::ColumnWidth(int col) const
{
    if (col == NumberColumn) return m_numberWidth;
    if (col < 0 || col >= ColumnCount) return 0;
    // The 0 makes ApplyColumnLayout hide the column, whatever the user chose.
    return (col == ColCompander && m_texts.companderOff) ? 0 : m_widths[col];
}

QVariant ChannelTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return QVariant();
    const int n = ChannelOf(index), col = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return CellText(n, col);
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    case Qt::AccessibleTextRole: {
        // An empty cell says so, rather than nothing.
        const QString text = CellText(n, col);
        return text.isEmpty() ? m_texts.empty : text;
    }
    case Qt::AccessibleDescriptionRole: return CellDescription(n, col);
    case Qt::ForegroundRole:
        // Same order as in CellDescription, as a locked cell is read-only too. An invalid QVariant
        // leaves an editable cell to the view's own colours.
        if (IsLocked(n, col)) return m_lockedText;
        if (IsReadOnly(n, col)) return m_readOnlyText;
        return QVariant();
    case Qt::BackgroundRole:
        if (IsLocked(n, col)) return m_buttonFace;
        if (IsReadOnly(n, col)) return m_readOnlyBack;
        return QVariant();
    default: return QVariant();
    }
}

QVariant ChannelTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // Section 0 is channel 1. The heading above these numbers belongs to no section; the view
        // asks Heading(NumberColumn) for it.
        if (role == Qt::DisplayRole) return QString::number(section + 1);
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
        return QVariant();
    }
    if (role == Qt::DisplayRole) return Heading(section);
    if (role == Qt::TextAlignmentRole)
        return int(HeadingWraps(section) ? (Qt::AlignCenter | Qt::TextWordWrap) : Qt::AlignCenter);
    return QVariant();
}

Qt::ItemFlags ChannelTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    // Read-only cells stay enabled and selectable, so they can take the focus and be part of a row
    // selection; only the edit flag is withheld.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!IsReadOnly(ChannelOf(index), index.column())) f |= Qt::ItemIsEditable;
    return f;
}

}  // namespace varo
