#include "image/DocumentChanges.h"

#include "image/VaroDoc.h"

#include <string>

namespace varo {

int StoreImportedList(CVaroDoc& doc, const ChannelList& list, ListMode mode)
{
    int stored = 0;
    {
        UndoStep step(doc, LangStepName("IDS_STEP_IMPORT"));
        stored = ApplyChannelList(doc.Image(), list, mode);
    }
    doc.UpdateAllViews();
    return stored;
}

int StorePastedList(CVaroDoc& doc, ChannelList& list, int firstChannel, int lastChannel)
{
    UndoStep step(doc, LangStepName("IDS_STEP_PASTE", {FixedStepName(std::to_string(firstChannel))}));
    return PasteChannelList(doc.Image(), list, firstChannel, lastChannel);
}

}  // namespace varo
