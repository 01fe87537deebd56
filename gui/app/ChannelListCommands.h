#pragma once
// File -> Import channels / Export channels: the GUI side of the core's channel lists.
#include "image/ChannelList.h"

namespace varo {

class CVaroDoc;

// The one place where an imported list reaches the document, as one change: the
// channels are stored in one undo step (which marks the document modified when a byte
// changed), with the lock the settings ask for, and the pages are reloaded.
ListStoreResult ApplyImportedList(CVaroDoc& doc, ChannelList& list, ListMode mode);

}  // namespace varo
