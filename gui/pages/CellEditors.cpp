#include "pages/CellEditors.h"

#include "common/Relabel.h"
#include "config/Lang.h"
#include "image/Codecs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLayout>
#include <QListView>
#include <QScreen>
#include <QStringList>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>

namespace varo {

void CellEditorState::HandBackFocus(QWidget* self)
{
    QWidget* target = m_focusTarget ? m_focusTarget.data() : self->parentWidget();
    if (target) target->setFocus(Qt::OtherFocusReason);
}

namespace {
// Enter and Escape: Escape first puts the opening text back; both then hand the
// focus back, which is what makes the page commit.
bool IsEnterOrEscape(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// A focus loss to the widget's own popup (list drop-down, context menu) is no loss.
bool IsRealFocusLoss(const QFocusEvent* e)
{
    return e->reason() != Qt::PopupFocusReason;
}

// A typed printable character, as opposed to a control key or a shortcut.
bool IsTypedChar(const QKeyEvent* e, QChar& c)
{
    const QString t = e->text();
    if (t.size() != 1 || e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    c = t.at(0);
    return c.isPrint();
}
}  // namespace

// ---- CCellComboBox ----

CCellComboBox::CCellComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setMaxVisibleItems(16);
}

bool CCellComboBox::SelectPrefix(const QString& text)
{
    for (int i = 0, n = count(); i < n; ++i) {
        if (itemText(i).startsWith(text, Qt::CaseInsensitive)) {
            setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

void CCellComboBox::ShowOverCell(const QRect& rect, const QString& text)
{
    m_hiddenByPage = false;
    m_escaped = false;
    show();
    setEnabled(true);
    SelectPrefix(text);
    m_remembered = text;
    setGeometry(rect);
    raise();
    update();
    setFocus(Qt::OtherFocusReason);
}

void CCellComboBox::HideEditor()
{
    m_hiddenByPage = true;
    setEnabled(false);
    hide();
}

void CCellComboBox::keyPressEvent(QKeyEvent* e)
{
    if (IsEnterOrEscape(e)) {
        if (e->key() == Qt::Key_Escape) {
            const int before = currentIndex();
            SelectPrefix(m_remembered);
            m_escaped = true;
            // Outside a grid nothing commits on the focus loss, so a restored entry is
            // reported like a choice and the page stores it again.
            if (m_rememberOnFocusIn && currentIndex() != before) emit activated(currentIndex());
        }
        HandBackFocus(this);
        e->accept();
        return;
    }
    QComboBox::keyPressEvent(e);
}

void CCellComboBox::focusInEvent(QFocusEvent* e)
{
    QComboBox::focusInEvent(e);
    if (m_rememberOnFocusIn && IsRealFocusLoss(e)) {
        m_remembered = currentText();
        m_escaped = false;
    }
}

bool CCellComboBox::PopupOpen() const
{
    // Opening the drop-down first takes the focus for the popup and then hands it to
    // the popup's list; neither takes it from the list box as a whole.
    const QWidget* popup = view() ? view()->window() : nullptr;
    return popup && popup != window() && popup->isVisible();
}

void CCellComboBox::focusOutEvent(QFocusEvent* e)
{
    QComboBox::focusOutEvent(e);
    if (IsRealFocusLoss(e) && !PopupOpen() && !m_hiddenByPage) emit FocusLost();
}

// ---- CCellToneCombo ----

CCellToneCombo::CCellToneCombo(QWidget* parent) : CCellComboBox(parent)
{
    view()->installEventFilter(this);
}

void CCellToneCombo::ShowOverCell(const QRect& rect, const QString& text)
{
    m_typed.clear();
    CCellComboBox::ShowOverCell(rect, text);
}

void CCellToneCombo::focusInEvent(QFocusEvent* e)
{
    CCellComboBox::focusInEvent(e);
    if (IsRealFocusLoss(e) && !PopupOpen()) m_typed.clear();
}

bool CCellToneCombo::Narrow(QKeyEvent* e)
{
    QString typed = m_typed;
    QChar c;
    if (e->key() == Qt::Key_Backspace && e->modifiers() == Qt::NoModifier) {
        if (typed.isEmpty()) return false;
        typed.chop(1);
    } else if (IsTypedChar(e, c) && !c.isSpace()) {
        typed += c;
    } else {
        return false;
    }
    // A character that no entry continues with is not taken.
    int first = -1;
    for (int i = 0, n = count(); i < n && first < 0; ++i)
        if (itemText(i).startsWith(typed, Qt::CaseInsensitive)) first = i;
    if (first >= 0) {
        m_typed = typed;
        setCurrentIndex(first);
        if (PopupOpen()) view()->setCurrentIndex(model()->index(first, 0));
        ShowMatchingRows();
        update();  // the typed text shows in the cell
    } else {
        QApplication::beep();
        emit KeyRefused();
    }
    return true;
}

void CCellToneCombo::ShowMatchingRows()
{
    auto* list = qobject_cast<QListView*>(view());
    if (!list) return;
    const bool narrowing = PopupOpen() && !m_typed.isEmpty();
    int shown = 0, rowHeight = 0;
    for (int i = 0, n = count(); i < n; ++i) {
        const bool hidden = narrowing && !itemText(i).startsWith(m_typed, Qt::CaseInsensitive);
        list->setRowHidden(i, hidden);
        if (!hidden && shown++ == 0) rowHeight = list->sizeHintForRow(i);
    }
    // The drop-down fits the entries left: a list narrowed to two entries is two
    // rows tall, on the side of the cell it opened on.
    QWidget* popup = list->window();
    if (!PopupOpen() || popup == window() || rowHeight <= 0) return;
    // The drop-down as the list opened it is left alone until typing narrows it.
    if (m_popupFrame < 0) {
        if (!narrowing) return;
        // The frames around the rows (the list's own sizes lag behind a resize
        // of its window, so they are not measured).
        m_popupFrame = 2 * list->frameWidth();
        if (auto* frame = qobject_cast<QFrame*>(popup)) m_popupFrame += 2 * frame->frameWidth();
        if (QLayout* layout = popup->layout())
            m_popupFrame += layout->contentsMargins().top() + layout->contentsMargins().bottom();
    }
    const int rows = std::max(1, std::min(shown, maxVisibleItems()));
    // A scroll area's own smallest height is some rows tall.
    list->setMinimumHeight(rowHeight);
    const int height = rows * rowHeight + m_popupFrame;
    const QRect now = popup->geometry();
    popup->setGeometry(QRect(now.left(), now.top(), now.width(), height));
    AttachPopup();
    // The window system resizes the drop-down later; the list takes its new
    // height now, so that the chosen entry is scrolled into the rows shown.
    list->resize(list->width(), rows * rowHeight + list->height() - list->viewport()->height());
    list->scrollTo(list->currentIndex());
}

void CCellToneCombo::AttachPopup()
{
    QWidget* popup = view()->window();
    if (!PopupOpen() || popup == window()) return;
    // Under the cell, or above it where the screen has no room below: never over
    // other rows, wherever the style would centre the chosen entry.
    const QRect cell(mapToGlobal(QPoint(0, 0)), size());
    const QRect free = screen() ? screen()->availableGeometry() : QRect();
    QRect r = popup->geometry();
    r.moveLeft(cell.left());
    if (free.isNull() || cell.bottom() + 1 + r.height() <= free.bottom() ||
        cell.top() - r.height() < free.top())
        r.moveTop(cell.bottom() + 1);
    else
        r.moveBottom(cell.top() - 1);
    popup->setGeometry(r);
}

QString CCellToneCombo::ShownText() const
{
    return m_typed.isEmpty() ? currentText() : m_typed;
}

void CCellToneCombo::paintEvent(QPaintEvent*)
{
    // While typing narrows the list, the cell shows what was typed.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText = ShownText();
    if (!m_typed.isEmpty()) option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void CCellToneCombo::ReportTypedChoice()
{
    if (m_typed.isEmpty()) return;
    m_typed.clear();
    if (m_rememberOnFocusIn) emit activated(currentIndex());
}

void CCellToneCombo::keyPressEvent(QKeyEvent* e)
{
    // Typing narrows without choosing (the base list would choose the first
    // keystroke's match at once).
    if (Narrow(e)) {
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Escape)
        m_typed.clear();
    else if (IsEnterOrEscape(e))
        ReportTypedChoice();
    CCellComboBox::keyPressEvent(e);
}

void CCellToneCombo::focusOutEvent(QFocusEvent* e)
{
    if (IsRealFocusLoss(e) && !PopupOpen()) ReportTypedChoice();
    CCellComboBox::focusOutEvent(e);
}

bool CCellToneCombo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view() && event->type() == QEvent::KeyPress && Narrow(static_cast<QKeyEvent*>(event)))
        return true;
    return CCellComboBox::eventFilter(watched, event);
}

void CCellToneCombo::showPopup()
{
    m_popupFrame = -1;
    CCellComboBox::showPopup();
    ShowMatchingRows();
    AttachPopup();
}

void CCellToneCombo::hidePopup()
{
    CCellComboBox::hidePopup();
    ShowMatchingRows();
    update();
}

// ---- CellLineEdit ----

CellLineEdit::CellLineEdit(int maxLength, QWidget* parent) : QLineEdit(parent), m_maxLength(maxLength)
{
    // Typing after an Escape makes the text the user's again.
    connect(this, &QLineEdit::textEdited, this, [this] { m_escaped = false; });
}

void CellLineEdit::ShowOverCell(const QRect& rect, const QString& text)
{
    m_hiddenByPage = false;
    m_escaped = false;
    show();
    setEnabled(true);
    setMaxLength(m_maxLength);
    setText(text);
    selectAll();
    m_remembered = text;
    setGeometry(rect);
    raise();
    update();
    setFocus(Qt::OtherFocusReason);
}

void CellLineEdit::HideEditor()
{
    m_hiddenByPage = true;
    setEnabled(false);
    hide();
}

void CellLineEdit::keyPressEvent(QKeyEvent* e)
{
    if (IsEnterOrEscape(e)) {
        if (e->key() == Qt::Key_Escape) {
            setText(m_remembered);
            m_escaped = true;
        }
        HandBackFocus(this);
        e->accept();
        return;
    }
    QChar c;
    if (IsTypedChar(e, c) && !AdmitsTyped(c)) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void CellLineEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    if (m_rememberOnFocusIn && IsRealFocusLoss(e)) {
        m_remembered = text();
        m_escaped = false;
    }
}

void CellLineEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (IsRealFocusLoss(e) && !m_hiddenByPage) emit FocusLost();
}

// ---- CCellFreqEdit, CCellNameEdit ----

bool CCellFreqEdit::Admits(QChar c, const QString& current)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return true;
    // A second point is refused even when the first one is selected.
    return c == QLatin1Char('.') && !current.contains(QLatin1Char('.'));
}

bool CCellNameEdit::Admits(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == ' ' ||
           u == '*' || u == '+' || u == '-' || u == '_';
}

// ---- CDtmfEdit ----

CDtmfEdit::CDtmfEdit(QWidget* parent) : QLineEdit(parent)
{
    setMaxLength(6);
}

bool CDtmfEdit::Admits(QChar c)
{
    // "*" and "#" have no byte in the stored code; refusing them at entry keeps the
    // user from typing a code that would silently end there.
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'D') || (u >= 'a' && u <= 'd');
}

void CDtmfEdit::ShowCode(const uint8_t* bytes)
{
    setMaxLength(6);
    setText(U8(DecodeDtmfDigits(bytes)));
}

void CDtmfEdit::ReadCode(uint8_t* bytes) const
{
    EncodeDtmfDigits(U8(text()), bytes);
}

void CDtmfEdit::keyPressEvent(QKeyEvent* e)
{
    QChar c;
    if (IsTypedChar(e, c) && !Admits(c)) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void CDtmfEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (IsRealFocusLoss(e)) emit FocusLost();
}

// ---- lists ----

void FillList(QComboBox* list, const QStringList& texts)
{
    // Refilling with the very same entries would only cost time (reloads run on
    // every language switch and read); the result is the same list.
    bool same = list->count() == texts.size();
    for (int i = 0; same && i < texts.size(); ++i)
        same = list->itemText(i) == texts.at(i);
    if (same) return;
    list->clear();
    list->addItems(texts);
}

void FillToneList(QComboBox* list)
{
    // The labels besides the off text are fixed, so they are built once.
    static const QStringList labels = [] {
        QStringList l;
        l.reserve(ToneCount - 1);
        for (int i = 1; i < ToneCount; ++i)
            l.append(U8(ToneLabel(i, std::string())));
        return l;
    }();
    QStringList all;
    all.reserve(ToneCount);
    all.append(LangText("IDS_OFF"));
    all.append(labels);
    FillList(list, all);
}

void FillOptionList(QComboBox* list, const char* section)
{
    QStringList texts;
    for (const std::string& s : LoadOptionList(section))
        texts.append(U8(s));
    FillList(list, texts);
}

}  // namespace varo
