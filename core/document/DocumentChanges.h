#pragma once
// Changes that reach the document from outside its pages, each through one call: it
// is one undo step (which marks the document modified when a byte changed). The
// lists keep the channels that the settings lock (ChannelLocks) as they are.
#include "lists/ChannelList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace varo {

class CVaroDoc;

// An imported list stored into the document (ApplyChannelList); the views are told
// unless the store was refused. With listOrderFrom (1..128) the list, read InOrder,
// goes to the channels from there in the order of the list (PlaceInListOrder).
ListStoreResult StoreImportedList(CVaroDoc& doc, ChannelList& list, ListMode mode, int listOrderFrom = 0);

// Pasted rows stored at firstChannel.. (PasteChannelList); the caller shows the
// channels. Returns the number of channels stored.
int StorePastedList(CVaroDoc& doc, ChannelList& list, int firstChannel);

// The 16-byte blocks a read could not take from the radio hold this: erased memory,
// not the document's old bytes, so a file written from the read and the document
// agree and nothing looks as if it came from the radio.
constexpr uint8_t NotReadByte = 0xFF;

struct ReadEntered {
    std::string backupPath;   // the backup written; "" when none was (see backupError)
    std::string backupError;  // "<path>: <reason>" when a complete read could not be kept
};

// A finished read (buffer: the 4096 bytes read; skippedBlocks: the addresses of the
// blocks not read, which take NotReadByte) becomes the document's image: the band
// limits are derived from it and the views told. A complete read is also kept in the
// backup folder (labelled backupLabel); one with skipped blocks is not, and makes
// the document modified (what was taken is unsaved work); a complete one leaves the
// modified flag as it was.
ReadEntered EnterFinishedRead(CVaroDoc& doc, const uint8_t* buffer, const std::vector<int>& skippedBlocks,
                              const std::string& backupLabel = "");

}  // namespace varo
