/*
 * Applies an imported or pasted channel list to the document's image within a named undo step. The
 * channel lock is read from the settings on each call, so a changed setting counts from the next
 * import or paste.
 */
#include "image/DocumentChanges.h"

#include "config/Lang.h"
#include "image/VaroDoc.h"

#include <string>

namespace varo {

ListStoreResult StoreImportedList(CVaroDoc& doc, ChannelList& list, ListMode mode)
{
    ListStoreResult result;
    {
        // The inner block ends the step before the views are updated.
        UndoStep step(doc, LangStepName("IDS_STEP_IMPORT"));
        result = ApplyChannelList(doc.Image(), list, mode, ChannelLock::FromSettings(g_settingsPath));
    }
    if (!result.refused)
        doc.UpdateAllViews();
    return result;
}

int StorePastedList(CVaroDoc& doc, ChannelList& list, int firstChannel)
{
    // The step's name carries the first channel's number. Unlike the import, this function does
    // not update the views.
    UndoStep step(doc, LangStepName("IDS_STEP_PASTE", {FixedStepName(std::to_string(firstChannel))}));
    return PasteChannelList(doc.Image(), list, firstChannel, ChannelLock::FromSettings(g_settingsPath));
}

}  // namespace varo
