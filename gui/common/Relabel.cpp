#include "common/Relabel.h"

#include "config/Lang.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QVariant>
#include <QWidget>

namespace varo {

namespace {
const char* const CtrlIdProperty = "varoCtrlId";
const char* const DialogIdProperty = "varoDialogId";

// A descendant that is a dialog or page of its own relabels itself; its controls
// are not ours.
bool IsEmbeddedDialog(const QWidget* w) {
    return w->isWindow() || w->property(DialogIdProperty).isValid();
}

// Walks the controls of dialog depth-first in child order; fn returns false to stop.
template <typename Fn>
bool ForEachOwnControl(QWidget* dialog, Fn& fn) {
    for (QObject* o : dialog->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || IsEmbeddedDialog(w))
            continue;
        if (!fn(w) || !ForEachOwnControl(w, fn))
            return false;
    }
    return true;
}

void SetControlText(QWidget* w, const QString& text) {
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(text);
    // Edits, lists and the like keep their contents: their values come from the image.
}
}  // namespace

void SetCtrlId(QWidget* w, int id) {
    if (w)
        w->setProperty(CtrlIdProperty, id);
}

int CtrlId(const QWidget* w) {
    if (!w)
        return 0;
    const QVariant v = w->property(CtrlIdProperty);
    return v.isValid() ? v.toInt() : 0;
}

QWidget* FindCtrl(QWidget* parent, int id) {
    QWidget* found = nullptr;
    if (!parent)
        return nullptr;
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

void MarkDialog(QWidget* w, int dialogNumber) {
    w->setProperty(DialogIdProperty, dialogNumber);
}

void RelabelDialog(QWidget* dialog, int dialogNumber) {
    if (!dialog)
        return;
    dialog->setProperty(DialogIdProperty, dialogNumber);
    const std::string caption = GetLangResource(dialogNumber);
    if (!caption.empty())
        dialog->setWindowTitle(U8(caption));
    auto relabel = [](QWidget* w) {
        const QVariant v = w->property(CtrlIdProperty);
        if (v.isValid()) {
            const std::string text = GetLangResource(v.toInt());
            if (!text.empty())
                SetControlText(w, U8(text));
        }
        return true;
    };
    ForEachOwnControl(dialog, relabel);
}

QString LangText(const char* key) { return U8(GetLangText(key)); }

}  // namespace varo
