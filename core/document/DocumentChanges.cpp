/*
 * Puts a whole set of data into an open document: an imported list, a pasted list or a finished
 * read. The list functions read the channel locks from the program settings at each call and
 * change the image within an undo step, while a read overwrites the image directly.
 */
#include "document/DocumentChanges.h"

#include "config/ProgramSettings.h"
#include "document/Backups.h"
#include "document/VaroDoc.h"

#include <cstring>
#include <string>

namespace varo {

namespace {
constexpr int ReadBlockSize = 16;  // a read takes the image in blocks of 16 bytes
}  // namespace

ListStoreResult StoreImportedList(CVaroDoc& doc, ChannelList& list, ListMode mode, int listOrderFrom)
{
    const ChannelLocks locks = ReadChannelLocks(ProgramSettings());
    if (listOrderFrom > 0) PlaceInListOrder(list, listOrderFrom, locks);
    ListStoreResult result;
    {
        // The step lives only in this block, so it has ended before the views are updated.
        UndoStep step(doc, LangStepName("IDS_STEP_IMPORT"));
        result = ApplyChannelList(doc.Image(), list, mode, locks);
    }
    if (!result.refused) doc.UpdateAllViews();
    return result;
}

int StorePastedList(CVaroDoc& doc, ChannelList& list, int firstChannel)
{
    UndoStep step(doc, LangStepName("IDS_STEP_PASTE", {FixedStepName(std::to_string(firstChannel))}));
    return PasteChannelList(doc.Image(), list, firstChannel, ReadChannelLocks(ProgramSettings()));
}

ReadEntered EnterFinishedRead(CVaroDoc& doc, const uint8_t* buffer, const std::vector<int>& skippedBlocks,
                              const std::string& backupLabel)
{
    ReadEntered entered;
    uint8_t* image = doc.Image();
    std::memcpy(image, buffer, ImageSize);
    // A block must lie wholly inside the image: with 4096 bytes, the last address accepted is
    // 4080. Others are passed over.
    for (int address : skippedBlocks)
        if (address >= 0 && address + ReadBlockSize <= ImageSize)
            std::memset(image + address, NotReadByte, ReadBlockSize);
    // The radio's bytes are kept before anything else can fail.
    if (skippedBlocks.empty()) SaveBackup(image, backupLabel, entered.backupPath, entered.backupError);
    doc.DeriveBandLimits();
    if (!skippedBlocks.empty()) doc.SetModifiedFlag(true);
    doc.UpdateAllViews();
    return entered;
}

}  // namespace varo
