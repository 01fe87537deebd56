#pragma once
// Common base of the four editing pages hosted by the view's tab control.
#include "common/Relabel.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace varo {

class CVaroDoc;

class PageBase : public QWidget {
public:
    PageBase(CVaroDoc& doc, int dialogNumber, QWidget* parent)
        : QWidget(parent), m_doc(doc)
    {
        MarkDialog(this, dialogNumber);
    }
    // Rebuilds the page from the document's image and relabels it.
    virtual void ReloadFromDocument() = 0;
    // A command of the Edit menu or its keys (copy, cut, paste, the row
    // commands) while this page is shown; false when the page has no use for it.
    virtual bool OnEditCommand(int /*id*/) { return false; }

protected:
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
        area->setWidgetResizable(true);
        area->setWidget(inner);
        auto* fill = new QVBoxLayout(this);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(area);
    }

    CVaroDoc& m_doc;
};

}  // namespace varo
