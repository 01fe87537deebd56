#pragma once
// Common base of the four editing pages hosted by the view's tab control.
#include "common/Relabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>
#include <utility>
#include <vector>

namespace varo {

class CVaroDoc;

class PageBase : public QWidget {
public:
    PageBase(CVaroDoc& doc, int dialogNumber, QWidget* parent) : QWidget(parent), m_doc(doc)
    {
        MarkDialog(this, dialogNumber);
        // The page's current control: the one of its controls that had the keys last
        // while it was shown.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (now && isVisible() && isAncestorOf(now)) m_current = now;
        });
    }
    // Rebuilds the page from the document's image and relabels it.
    virtual void ReloadFromDocument() = 0;
    // A command of the Edit menu or its keys (copy, cut, paste, the row
    // commands) while this page is shown; false when the page has no use for it.
    virtual bool OnEditCommand(int /*id*/) { return false; }

    // The values the page's controls show, control by control, so that after a
    // reload the control whose value changed can be found.
    using ControlValues = std::vector<std::pair<QPointer<QWidget>, QString>>;
    ControlValues ShownValues() const
    {
        ControlValues values;
        for (QWidget* w : findChildren<QWidget*>()) {
            if (auto* list = qobject_cast<QComboBox*>(w))
                values.emplace_back(w, QString::number(list->currentIndex()) + QLatin1Char(' ') +
                                           list->currentText());
            else if (auto* edit = qobject_cast<QLineEdit*>(w);
                     edit && !qobject_cast<QComboBox*>(w->parentWidget()))
                values.emplace_back(w, edit->text());
            else if (auto* box = qobject_cast<QAbstractButton*>(w); box && box->isCheckable())
                values.emplace_back(w, box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        }
        return values;
    }
    // Scrolls the first control whose value differs from before into view (an
    // undo or redo shows what it changed) and returns it; nullptr when none differs.
    QWidget* ShowChangedControl(const ControlValues& before)
    {
        const ControlValues now = ShownValues();
        for (size_t i = 0; i < before.size() && i < now.size(); ++i) {
            QWidget* w = now[i].first;
            if (!w || before[i].first != w || before[i].second == now[i].second) continue;
            if (auto* area = findChild<QScrollArea*>(QStringLiteral("PageScroll")))
                area->ensureWidgetVisible(w);
            return w;
        }
        return nullptr;
    }

    // Gives the keyboard focus to the page's current control: the one focused last
    // on it, else its main control (DefaultControl), else the first that takes Tab.
    // A page just shown is where the keys go, never a page that is hidden.
    void FocusCurrentControl()
    {
        const auto takes = [this](QWidget* w) {
            return w && w != this && isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() &&
                   (w->focusPolicy() & Qt::TabFocus);
        };
        // Just shown: the control of before it was hidden, not where showing it
        // moved the focus by itself.
        QWidget* w = m_shownAgain ? m_beforeHidden : m_current;
        m_shownAgain = false;
        if (!takes(w)) w = DefaultControl();
        if (!takes(w)) {
            w = nullptr;
            for (QWidget* c = nextInFocusChain(); c && c != this && !w; c = c->nextInFocusChain())
                if (takes(c)) w = c;
        }
        if (w) w->setFocus(Qt::OtherFocusReason);
    }

protected:
    void hideEvent(QHideEvent* e) override
    {
        m_beforeHidden = m_current;
        QWidget::hideEvent(e);
    }
    void showEvent(QShowEvent* e) override
    {
        m_shownAgain = true;
        QWidget::showEvent(e);
    }
    // The control the keys go to on a first visit; nullptr: the first in Tab order.
    virtual QWidget* DefaultControl() const { return nullptr; }
    // Puts the page's laid-out controls into a scroll area filling the page, so
    // that a window smaller than the form (a small screen, a large scale) still
    // reaches every control. Call once the layout is complete.
    void ScrollWhenSmall()
    {
        auto* inner = new QWidget;
        inner->setLayout(layout());  // takes the layout and its controls from the page
        auto* area = new QScrollArea(this);
        area->setObjectName(QStringLiteral("PageScroll"));
        area->setFrameShape(QFrame::NoFrame);
        area->setFocusPolicy(Qt::NoFocus);  // the keys go to the controls, which it scrolls into view
        area->setWidgetResizable(true);
        area->setWidget(inner);
        auto* fill = new QVBoxLayout(this);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(area);
    }

    CVaroDoc& m_doc;

private:
    QPointer<QWidget> m_current;
    QPointer<QWidget> m_beforeHidden;
    bool m_shownAgain = false;
};

}  // namespace varo
