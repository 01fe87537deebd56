#pragma once
// Changes that reach the document from outside its pages, each through one call: it
// is one undo step (which marks the document modified when a byte changed).
#include "image/ChannelList.h"

namespace varo {

class CVaroDoc;

// An imported list stored into the document; the views are told. Returns the number
// of channels stored.
int StoreImportedList(CVaroDoc& doc, const ChannelList& list, ListMode mode);

// Pasted rows stored at firstChannel.. (PasteChannelList); the caller shows the
// channels. Returns the number of channels stored.
int StorePastedList(CVaroDoc& doc, ChannelList& list, int firstChannel, int lastChannel);

}  // namespace varo
