// A finished read entering the document: what it holds where blocks were not read,
// the backup, the band limits and the modified flag.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "config/Lang.h"
#include "document/Backups.h"
#include "document/DocumentChanges.h"
#include "document/VaroDoc.h"
#include "support/ScriptedPrompts.h"
#include "support/TestFiles.h"

using namespace varo;

namespace {

// One read and its expected outcome. The entries of skipped are start addresses of 16-byte blocks
// that were not read. A complete read leaves the modified flag as it was and is backed up; one
// with skipped blocks sets the flag and makes no backup.
struct ReadCase {
    const char* name;
    std::vector<int> skipped;
    bool modifiedBefore;
    bool modifiedAfter;
    bool backedUp;
};

// 0xFF0 is the last block of the image, ending exactly at 0x1000. 0x1000 is the first address past
// it, and still makes the read count as incomplete.
const ReadCase ReadCases[] = {
    {"complete, unmodified document", {}, false, false, true},
    {"complete, modified document keeps its flag", {}, true, true, true},
    {"skipped blocks kept", {0x200, 0xFF0}, false, true, false},
    // An address outside the image (no read gives one) changes nothing there.
    {"skipped block outside the image", {0x1000}, false, true, false},
};

TEST(EnterFinishedRead, TakesTheReadWithErasedBlocksWhereNothingWasRead)
{
    TempFolder folder;
    // A dual-band table entry and a 400-480 MHz one.
    folder.Write("setting.ini", std::string("[ModelInfo]\ndata0=6013401700400048\ndata1=0040004800400048\n"));
    SetProgramFolder(folder.Path());
    // The value is copied because setenv may invalidate the pointer getenv returned.
    const std::string savedXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);
    for (const ReadCase& c : ReadCases) {
        SCOPED_TRACE(c.name);
        // The cases share one backup folder, so each compares against the count it started with.
        const std::vector<std::string> backupsBefore = ListBackups();
        ScriptedPrompts prompts;
        CVaroDoc doc;
        ASSERT_TRUE(NewDocument(doc));
        // These bytes must not survive: in the case that skips 0x200 the block has to end up as
        // 0xFF, neither 0x5A nor the read's 0x00 to 0x0F.
        std::memset(doc.Image() + 0x200, 0x5A, 16);  // the document's own bytes
        doc.SetModifiedFlag(c.modifiedBefore);
        int views = 0;
        // Hooked up after NewDocument, so the count covers only what follows; entering a read must
        // notify the views exactly once.
        doc.m_onUpdateAllViews = [&] { ++views; };

        // The radio's memory: every byte its address's low byte; the band info of a
        // 400-480 MHz radio.
        std::vector<uint8_t> read(ImageSize);
        for (int i = 0; i < ImageSize; ++i)
            read[std::size_t(i)] = uint8_t(i);
        // The same digits as data1 in setting.ini. The lower limit expected below, 40000000, is
        // 400 MHz counted in units of 10 Hz.
        const uint8_t uhf[8] = {0x00, 0x40, 0x00, 0x48, 0x00, 0x40, 0x00, 0x48};
        std::memcpy(read.data() + BandInfoOffset, uhf, 8);

        const ReadEntered entered = EnterFinishedRead(doc, read.data(), c.skipped, "COM7");
        std::vector<uint8_t> expected = read;
        // The bounds check keeps the memset for 0x1000 from writing past the vector.
        for (int address : c.skipped)
            if (address < ImageSize) std::memset(expected.data() + address, 0xFF, 16);
        EXPECT_EQ(std::vector<uint8_t>(doc.Image(), doc.Image() + ImageSize), expected);
        EXPECT_EQ(doc.IsModified(), c.modifiedAfter);
        EXPECT_EQ(views, 1);
        EXPECT_EQ(doc.Limits().Lower, 40000000) << "the limits follow the read's band info";
        EXPECT_EQ(entered.backupError, "");
        const std::vector<std::string> backups = ListBackups();
        if (c.backedUp) {
            ASSERT_EQ(backups.size(), backupsBefore.size() + 1);
            // ListBackups puts the newest first, so the front entry is the one just made.
            EXPECT_EQ(entered.backupPath, backups.front());
            EXPECT_NE(entered.backupPath.find("_COM7"), std::string::npos);
            const std::vector<uint8_t> file = ReadBytes(entered.backupPath);
            ASSERT_EQ(file.size(), std::size_t(48 + ImageSize));
            // The backup holds the image as entered in the document, after its 48 header bytes.
            EXPECT_EQ(std::vector<uint8_t>(file.begin() + 48, file.end()), expected);
        } else {
            EXPECT_EQ(backups.size(), backupsBefore.size());
            EXPECT_EQ(entered.backupPath, "");
        }
    }
    setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
}

TEST(EnterFinishedRead, ABackupThatCannotBeWrittenSaysWhyAndTheReadStands)
{
    TempFolder folder;
    folder.Write("setting.ini", std::string("[ModelInfo]\ndata0=6013401700400048\n"));
    SetProgramFolder(folder.Path());
    // The backup folder's parent is a file: nobody, root included, can make it.
    folder.Write("blocked", std::string("x"));
    const std::string savedXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    setenv("XDG_DATA_HOME", folder.File("blocked").c_str(), 1);
    ScriptedPrompts prompts;
    CVaroDoc doc;
    ASSERT_TRUE(NewDocument(doc));
    const std::vector<uint8_t> read(ImageSize, 0x33);
    // No blocks are skipped, so a backup is attempted; its failure comes back in backupError while
    // the image is still taken over.
    const ReadEntered entered = EnterFinishedRead(doc, read.data(), {});
    // Restored before the checks, since the backup has been tried by now and nothing below needs
    // the blocked path.
    setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    EXPECT_NE(entered.backupError.find(folder.File("blocked")), std::string::npos) << entered.backupError;
    EXPECT_EQ(entered.backupPath, "");
    EXPECT_EQ(std::vector<uint8_t>(doc.Image(), doc.Image() + ImageSize), read);
}

}  // namespace
