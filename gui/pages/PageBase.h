#pragma once
// Common base of the four editing pages hosted by the view's tab control.
#include "common/Relabel.h"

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
    CVaroDoc& m_doc;
};

}  // namespace varo
