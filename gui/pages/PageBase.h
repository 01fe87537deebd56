#pragma once
// Common base of the four editing pages hosted by the view's tab control.
#include "common/Relabel.h"

#include <QWidget>

namespace varo {

class CVaroDoc;

class CPageBase : public QWidget {
public:
    CPageBase(CVaroDoc& doc, int dialogNumber, QWidget* parent)
        : QWidget(parent), m_doc(doc)
    {
        MarkDialog(this, dialogNumber);
    }
    // Rebuilds the page from the document's image and relabels it.
    virtual void ReloadFromDocument() = 0;

protected:
    CVaroDoc& m_doc;
};

}  // namespace varo
