#pragma once
// Changes that reach the document from outside its pages, each through one call: it
// is one undo step (which marks the document modified when a byte changed). Both
// keep the channels that the settings lock (ChannelLock) as they are.
#include "image/ChannelList.h"

namespace varo {

class CVaroDoc;

// An imported list stored into the document (ApplyChannelList); the views are told
// unless the store was refused.
ListStoreResult StoreImportedList(CVaroDoc& doc, ChannelList& list, ListMode mode);

// Pasted rows stored at firstChannel.. (PasteChannelList); the caller shows the
// channels. Returns the number of channels stored.
int StorePastedList(CVaroDoc& doc, ChannelList& list, int firstChannel);

}  // namespace varo
