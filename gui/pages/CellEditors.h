#pragma once
// The small editor controls of the pages: four that double as in-cell editors of a
// grid (shown over a cell, committed by the page when they lose the focus) and the
// PTT ID code edit. They only show, filter keys, restore on Escape and hand the
// focus back; converting and storing is the pages' work.
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QRect>
#include <QString>
#include <cstdint>

class QFocusEvent;
class QKeyEvent;

namespace varo {

// Behaviour shared by the in-cell editors, mixed into a QWidget subclass.
class CellEditorState {
public:
    // Widget that gets the focus on Enter or Escape; the parent when unset.
    void SetFocusTarget(QWidget* w) { m_focusTarget = w; }
    void SetRememberedText(const QString& t) { m_remembered = t; }
    // True once after Escape was pressed since the editor was shown; reading clears it.
    // Used outside a grid: remember the shown text each time the edit gets the focus,
    // so Escape restores what was shown when editing began.
    void SetRememberOnFocusIn(bool on) { m_rememberOnFocusIn = on; }
    bool TakeEscaped()
    {
        const bool e = m_escaped;
        m_escaped = false;
        return e;
    }

protected:
    void HandBackFocus(QWidget* self);
    QPointer<QWidget> m_focusTarget;
    QString m_remembered;
    bool m_escaped = false;
    // Set by HideEditor: a focus loss of a hidden editor commits nothing.
    bool m_hiddenByPage = false;
    bool m_rememberOnFocusIn = false;
};

// Drop-down list used over a cell (two-choice columns, FM channel list).
class CCellComboBox : public QComboBox, public CellEditorState {
    Q_OBJECT
public:
    explicit CCellComboBox(QWidget* parent = nullptr);
    // rect in the parent's coordinates.
    void ShowOverCell(const QRect& rect, const QString& text);
    void HideEditor();
    // Selects the first entry that begins with text (case-insensitive); false when none.
    bool SelectPrefix(const QString& text);
    // True while the list's own drop-down is shown.
    bool PopupOpen() const;

signals:
    // The focus went elsewhere (not merely to the list's own popup).
    void FocusLost();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};

// Drop-down list of the 259 tone labels. Typed characters narrow the choice to
// the entries that begin with all that was typed ("88" -> 88.5, "D75" -> D754N,
// D754I) without choosing: Enter, Tab or leaving the list commits the entry
// shown. In the open drop-down the other entries are hidden while typing.
class CCellToneCombo : public CCellComboBox {
    Q_OBJECT
public:
    explicit CCellToneCombo(QWidget* parent = nullptr);
    void ShowOverCell(const QRect& rect, const QString& text);
    void showPopup() override;
    void hidePopup() override;
    const QString& TypedText() const { return m_typed; }
    // What the cell shows: the text typed while it narrows the list, else the entry.
    QString ShownText() const;

signals:
    // A typed character that no entry continues with was refused (with a beep).
    void KeyRefused();

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Handles a typed character or Backspace; false for any other key.
    bool Narrow(QKeyEvent* e);
    // Outside a grid nothing commits on the focus loss: a typed choice is
    // reported like a chosen one.
    void ReportTypedChoice();
    void ShowMatchingRows();
    // Puts the open drop-down right under the cell (above it when the screen has no
    // room below).
    void AttachPopup();
    QString m_typed;
    int m_popupFrame = -1;  // the frames around the drop-down's rows; -1 until typing first narrowed it
};

// Line edit used over a cell: shows the cell's text selected, takes only the
// characters its kind admits, puts the text back on Escape.
class CellLineEdit : public QLineEdit, public CellEditorState {
    Q_OBJECT
public:
    void ShowOverCell(const QRect& rect, const QString& text);
    void HideEditor();

signals:
    void FocusLost();

protected:
    // maxLength applies from ShowOverCell on.
    CellLineEdit(int maxLength, QWidget* parent);
    // Whether the typed character c may go into the current text.
    virtual bool AdmitsTyped(QChar c) const = 0;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    const int m_maxLength;
};

// Frequency edit: digits, Backspace, and one ".".
class CCellFreqEdit : public CellLineEdit {
    Q_OBJECT
public:
    explicit CCellFreqEdit(QWidget* parent = nullptr) : CellLineEdit(9, parent) {}
    static bool Admits(QChar c, const QString& current);

protected:
    bool AdmitsTyped(QChar c) const override { return Admits(c, text()); }
};

// Name edit: the characters of the radio's name code (letters in either case).
class CCellNameEdit : public CellLineEdit {
    Q_OBJECT
public:
    explicit CCellNameEdit(QWidget* parent = nullptr) : CellLineEdit(8, parent) {}
    static bool Admits(QChar c);

protected:
    bool AdmitsTyped(QChar c) const override { return Admits(c); }
};

// PTT ID code edit: DTMF digits 0-9 and A-D.
class CDtmfEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CDtmfEdit(QWidget* parent = nullptr);
    // Shows the six stored bytes as digits and limits the text to 6 characters.
    void ShowCode(const uint8_t* bytes);
    // The text converted to six stored bytes.
    void ReadCode(uint8_t* bytes) const;
    static bool Admits(QChar c);

signals:
    void FocusLost();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};

// Empties list and fills it with the 259 tone labels (position = tone index).
void FillToneList(QComboBox* list);
// Empties list and fills it from a language-file section (entry i = value i).
void FillOptionList(QComboBox* list, const char* section);
// Empties list and fills it with the given texts.
void FillList(QComboBox* list, const QStringList& texts);

}  // namespace varo
