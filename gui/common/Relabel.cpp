#include "common/Relabel.h"

#include "config/Lang.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace varo {

namespace {
const char* const CtrlIdProperty = "varoCtrlId";
const char* const DialogIdProperty = "varoDialogId";
// The accessible name this file gave a control (renewed at each relabelling).
const char* const GivenNameProperty = "varoGivenName";

// A descendant that is a dialog or page of its own relabels itself; its controls
// are not ours.
bool IsEmbeddedDialog(const QWidget* w)
{
    return w->isWindow() || w->property(DialogIdProperty).isValid();
}

// Walks the controls of dialog depth-first in child order; fn returns false to stop.
template <typename Fn>
bool ForEachOwnControl(QWidget* dialog, Fn& fn)
{
    for (QObject* o : dialog->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || IsEmbeddedDialog(w)) continue;
        if (!fn(w) || !ForEachOwnControl(w, fn)) return false;
    }
    return true;
}

void SetControlText(QWidget* w, const QString& text)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(text);
    // Edits, lists and the like keep their contents: their values come from the image.
}

// Controls that show no text of their own: a screen reader names them by their
// label (the label's buddy).
bool NeedsLabel(const QWidget* w)
{
    if (qobject_cast<const QLineEdit*>(w))
        return !qobject_cast<const QComboBox*>(w->parentWidget());  // a combo box's own edit
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QAbstractSlider*>(w);
}

// The widget laid out right before w: to its left in a grid row, the label of its
// form row, or the item before it in a box; nullptr when none.
QWidget* WidgetBefore(QLayout* layout, QWidget* w)
{
    if (!layout) return nullptr;
    const int at = layout->indexOf(w);
    if (at < 0) {
        for (int i = 0; i < layout->count(); ++i)
            if (QWidget* before = WidgetBefore(layout->itemAt(i)->layout(), w)) return before;
        return nullptr;
    }
    QWidget* before = nullptr;
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, col = 0, rowSpan = 0, colSpan = 0;
        grid->getItemPosition(at, &row, &col, &rowSpan, &colSpan);
        if (QLayoutItem* item = col > 0 ? grid->itemAtPosition(row, col - 1) : nullptr)
            before = item->widget();
    } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        before = form->labelForField(w);
    } else if (qobject_cast<QBoxLayout*>(layout) && at > 0) {
        before = layout->itemAt(at - 1)->widget();
    }
    return before;
}

// Each control that needs a label and has none becomes the buddy of the label laid
// out before it: a screen reader then reads that label as the control's name (and
// as it changes with the language), and the label's mnemonic reaches the control.
// Lists, tables and text boxes, which Qt names only by their own name, are named
// by that text too.
void GiveLabels(const std::vector<QWidget*>& controls)
{
    std::vector<QWidget*> labelled;
    for (QWidget* w : controls)
        if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy()) labelled.push_back(l->buddy());
    for (QWidget* w : controls) {
        const QVariant given = w->property(GivenNameProperty);
        if (!NeedsLabel(w) || (!w->accessibleName().isEmpty() && w->accessibleName() != given.toString()) ||
            (!given.isValid() && std::find(labelled.begin(), labelled.end(), w) != labelled.end()))
            continue;
        QWidget* parent = w->parentWidget();
        QWidget* before = parent ? WidgetBefore(parent->layout(), w) : nullptr;
        QString name;
        if (auto* label = qobject_cast<QLabel*>(before);
            label && !label->text().trimmed().isEmpty() && (!label->buddy() || label->buddy() == w)) {
            label->setBuddy(w);
            if (qobject_cast<QAbstractItemView*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                qobject_cast<QTextEdit*>(w))
                name = SpokenText(label->text());
        }
        if (!name.isEmpty()) {
            w->setAccessibleName(name);
            w->setProperty(GivenNameProperty, name);
        }
    }
}
}  // namespace

QString SpokenText(const QString& shown)
{
    // "(&F)" after a Chinese or Japanese text is only the key, not a word.
    static const QRegularExpression keyInBrackets(QStringLiteral("\\(&[^&)]\\)"));
    QString text = shown;
    text.remove(keyInBrackets);
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;  // "&&" is one '&'; "&x" is x
        out += text[i] == QLatin1Char('\n') ? QChar(u' ') : text[i];
    }
    return out.simplified();
}

void SetSpokenName(QWidget* w, const QString& name)
{
    if (w && w->accessibleName() != name) w->setAccessibleName(name);
}

void SetCtrlId(QWidget* w, int id)
{
    if (w) w->setProperty(CtrlIdProperty, id);
}

int CtrlId(const QWidget* w)
{
    if (!w) return 0;
    const QVariant v = w->property(CtrlIdProperty);
    return v.isValid() ? v.toInt() : 0;
}

QWidget* FindCtrl(QWidget* parent, int id)
{
    QWidget* found = nullptr;
    if (!parent) return nullptr;
    auto match = [&](QWidget* w) {
        if (CtrlId(w) == id) {
            found = w;
            return false;
        }
        return true;
    };
    ForEachOwnControl(parent, match);
    return found;
}

void MarkDialog(QWidget* w, int dialogNumber)
{
    w->setProperty(DialogIdProperty, dialogNumber);
}

void RelabelDialog(QWidget* dialog, int dialogNumber)
{
    if (!dialog) return;
    dialog->setProperty(DialogIdProperty, dialogNumber);
    const std::string caption = GetLangResource(dialogNumber);
    if (!caption.empty()) dialog->setWindowTitle(U8(caption));
    auto relabel = [](QWidget* w) {
        const QVariant v = w->property(CtrlIdProperty);
        if (v.isValid()) {
            const std::string text = GetLangResource(v.toInt());
            if (!text.empty()) SetControlText(w, U8(text));
        }
        return true;
    };
    ForEachOwnControl(dialog, relabel);
    LabelControls(dialog);
}

void LabelControls(QWidget* dialog)
{
    std::vector<QWidget*> controls;
    auto collect = [&controls](QWidget* w) {
        controls.push_back(w);
        return true;
    };
    ForEachOwnControl(dialog, collect);
    GiveLabels(controls);
}

QString LangText(const char* key)
{
    return U8(GetLangText(key));
}

}  // namespace varo
