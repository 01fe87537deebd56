// The field-by-field comparison behind "diff" and File > Compare with file, and
// the backup folder's naming and pruning.
#include "document/ImageCompare.h"
#include "channels/ChannelEdit.h"
#include "config/Lang.h"
#include "document/Backups.h"
#include "image/Codecs.h"
#include "image/MemoryImage.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using namespace varo;

namespace {

// An erased image with channel 5 on 145.50000 MHz (simplex, no tones, wide, low).
std::vector<uint8_t> Base()
{
    std::vector<uint8_t> image(ImageSize, 0xFF);
    // Frequencies are stored as decimal digits, lowest byte first: 00 00 55 14 reads 14550000,
    // which is 145.50000 MHz in units of 10 Hz. The next four bytes hold the same digits, which is
    // why the transmit offset case starts from 145.50000.
    const uint8_t ch5[16] = {0x00, 0x00, 0x55, 0x14, 0x00, 0x00, 0x55, 0x14,
                             0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF};
    std::copy(ch5, ch5 + 16, image.begin() + 5 * RecordSize);
    // This byte is the squelch level, the 5 that the squelch case changes to 3. The other settings
    // stay erased, so their cases start from what 0xFF decodes to, such as "Off" for the key beep.
    image[SettingsOffset] = 5;
    return image;
}

// Entry k of a list of the language file.
std::string Entry(const char* section, size_t k)
{
    const std::vector<std::string> entries = LoadOptionList(section);
    // A list that is missing or too short gives "?", which shows up in the failure message instead
    // of reading past the end.
    return k < entries.size() ? entries[k] : "?";
}

// Points the global language path at the English file, because the expected lines contain English
// words and Entry loads its lists by that path. The old path is put back after each test so that
// later tests do not inherit it.
class CompareTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = g_languagePath;
        g_languagePath = std::string(VARO_RES_DIR) + "/english.lang";
    }
    void TearDown() override { g_languagePath = m_saved; }
    std::string m_saved;
};

}  // namespace

// Both images start as Base() and only the second is changed. The whole list of lines is compared,
// so an extra line, a missing one or a different order fails as well.
TEST_F(CompareTest, NamesEachChangedFieldWithBothValues)
{
    // The UTF-8 bytes of a right arrow between two spaces. The shift cases below likewise expect
    // the minus sign E2 88 92, not an ASCII hyphen.
    const std::string arrow = " \xE2\x86\x92 ";
    struct Case {
        const char* name;
        std::function<void(uint8_t*)> change;
        std::vector<std::string> lines;
    } cases[] = {
        {"equal", [](uint8_t*) {}, {}},
        {"receive frequency",
         [](uint8_t* i) {
             // The limits are 136 and 480 MHz in units of 10 Hz, so 145.52500 lies well inside
             // them.
             ChannelRecord(i, 5).SetRxFreq(Frequency::Typed("145.52500").OnGrid({13600000, 48000000, 0, 0}));
         },
         {"channel 5 receive frequency 145.50000" + arrow + "145.52500"}},
        // Frequencies compare as counts and show in the one frequency format.
        {"transmit offset",
         [](uint8_t* i) { ChannelRecord(i, 5).SetTxOffset(60000); },
         {"channel 5 transmit offset 145.50000" + arrow + "000.60000"}},
        {"squelch", [](uint8_t* i) { Settings(i).SetSquelchLevel(3); }, {"squelch level 5" + arrow + "3"}},
        {"power and bandwidth",
         [](uint8_t* i) {
             // Two fields changed together give two separate lines.
             ChannelRecord(i, 5).SetHighPower(1);
             ChannelRecord(i, 5).SetNarrow(1);
         },
         {"channel 5 power Low" + arrow + "High", "channel 5 bandwidth Wide" + arrow + "Narrow"}},
        {"tone",
         [](uint8_t* i) { ChannelRecord(i, 5).SetRxTone(1); },
         {"channel 5 receive tone Off" + arrow + "67.0"}},
        {"name",
         [](uint8_t* i) { EncodeNameChars("AB", ChannelNameSize, ChannelNameBytes(i, 5)); },
         {"channel 5 name (empty)" + arrow + "AB"}},
        {"FM frequency",
         [](uint8_t* i) { SetFmValue(i, FmFrequencyBase, 1, 0); },
         {"FM frequency (empty)" + arrow + "65.0"}},
        // Values as the pages show them: list entries, check boxes, the sign of the shift.
        {"offset direction",
         [](uint8_t* i) { ChannelRecord(i, 5).SetOffsetDirection(2); },
         {"channel 5 offset direction (empty)" + arrow + "+"}},
        {"offset direction reversed",
         [](uint8_t* i) { ChannelRecord(i, 5).SetOffsetDirection(1); },
         {"channel 5 offset direction (empty)" + arrow + "\xE2\x88\x92"}},
        {"step",
         [](uint8_t* i) { ChannelRecord(i, 5).SetStepIndex(3); },
         {"channel 5 step 5 kHz" + arrow + "12.5 kHz"}},
        {"scan type list",
         [](uint8_t* i) { Settings(i).SetScanType(0); },
         {"scan type " + Entry("ScanType", 2) + arrow + Entry("ScanType", 0)}},
        {"transmit time limit",
         [](uint8_t* i) { Settings(i).SetTxTimeLimit(12); },
         {"transmit time limit Off" + arrow + "180"}},
        {"beep, a box checked when the bit is 0",
         [](uint8_t* i) { Settings(i).SetBeep(0); },
         {"key beep Off" + arrow + "On"}},
        {"unnamed bytes",
         [](uint8_t* i) {
             // Neighbouring bytes that belong to no field are listed one by one, by address and
             // hex value, not merged into a range.
             i[0xE80] = 0x12;
             i[0xE81] = 0x00;
         },
         {"byte 0xE80 FF" + arrow + "12", "byte 0xE81 FF" + arrow + "00"}},
        {"unused bit of a named byte",
         [](uint8_t* i) { i[5 * RecordSize + 13] = 0x7F; },
         {"byte 0x05D FF" + arrow + "7F"}},
        // A changed byte right after a changed field is still listed on its own.
        {"byte after a changed step",
         [](uint8_t* i) {
             // Index 13 of record 5 is 5 * 16 + 13 = 93, the 0x05D in the expected line. Going
             // from FF to 7F clears just its top bit.
             ChannelRecord(i, 5).SetStepIndex(2);
             i[5 * RecordSize + 13] = 0x7F;
         },
         {"channel 5 step 5 kHz" + arrow + "10 kHz", "byte 0x05D FF" + arrow + "7F"}},
        {"byte after a changed power-on name",
         [](uint8_t* i) {
             // The byte changed next lies directly behind the name, at 0x896, and must not be
             // swallowed as part of it.
             EncodeNameChars("HI", PowerOnNameSize, PowerOnNameBytes(i));
             i[PowerOnNameOffset + PowerOnNameSize] = 0x00;
         },
         {"power-on name (empty)" + arrow + "HI", "byte 0x896 FF" + arrow + "00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> a = Base(), b = Base();
        // Only b is changed, so the old value stands left of the arrow and the new one right of
        // it.
        c.change(b.data());
        std::vector<std::string> lines;
        for (const FieldDifference& d : CompareImages(a.data(), b.data()))
            lines.push_back(DifferenceLine(d));
        EXPECT_EQ(lines, c.lines);
    }
}

// A channel coming into use lists every field it now has, from empty, whatever the
// unused record held before; a channel cleared says so by its frequency and name.
TEST_F(CompareTest, AChannelComingIntoUseListsEveryField)
{
    const std::string arrow = " \xE2\x86\x92 ";
    const std::string from = "channel 7 ";
    const std::string empty = " (empty)" + arrow;
    const BandLimits limits{13600000, 48000000, 0, 0};
    // The fields a channel the table cleared starts with (out of the scan list).
    const std::vector<std::string> plain = {
        from + "receive tone" + empty + "Off", from + "transmit tone" + empty + "Off",
        from + "compander" + empty + "Off",    from + "frequency reverse" + empty + "Off",
        from + "power" + empty + "High",       from + "busy channel lockout" + empty + "Off",
        from + "bandwidth" + empty + "Wide",   from + "scan add" + empty + "Off",
        from + "PTT ID" + empty + "Off",       from + "step" + empty + "5 kHz"};
    // Puts the lines particular to a case ahead of the common ones, matching the report's order,
    // in which the receive frequency comes first. Both lists are taken by value, so plain is left
    // unchanged.
    auto with = [&](std::vector<std::string> head, std::vector<std::string> tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    struct Case {
        const char* name;
        // The earlier state matters: a channel started on an erased record reports scan add "On",
        // one started on a record cleared by the table reports "Off".
        bool erased;  // the record was erased (0xFF) before, else cleared by the table
        std::function<void(uint8_t*)> change;
        std::vector<std::string> lines;
    } cases[] = {
        {"simplex, unnamed", false,
         [&](uint8_t* i) {
             // Transmit equals receive here, so neither a transmit offset nor an offset direction
             // is expected in the list.
             ChannelRecord r(i, 7);
             r.SetRxFreq(Frequency::Typed("446.00625").OnGrid(limits));
             StartChannel(r);
             SetTransmit(r, r.RxFreq(), r.RxFreq());
         },
         with({from + "receive frequency" + empty + "446.00625"}, plain)},
        {"offset, direction, transmit tone and name",
         true,
         [&](uint8_t* i) {
             // Receiving on 145.60000 and transmitting on 145.00000 gives an offset of 000.60000
             // with a minus direction. Tones count from 1, which is 67.0, so 9 is 88.5.
             ChannelRecord r(i, 7);
             r.SetRxFreq(Frequency::Typed("145.60000").OnGrid(limits));
             StartChannel(r);
             SetTransmit(r, r.RxFreq(), 14500000);
             r.SetTxTone(9);
             EncodeNameChars("RPT", ChannelNameSize, ChannelNameBytes(i, 7));
         },
         {from + "receive frequency" + empty + "145.60000", from + "transmit offset" + empty + "000.60000",
          from + "receive tone" + empty + "Off", from + "transmit tone" + empty + "88.5",
          from + "compander" + empty + "Off", from + "offset direction" + empty + "\xE2\x88\x92",
          from + "frequency reverse" + empty + "Off", from + "power" + empty + "High",
          from + "busy channel lockout" + empty + "Off", from + "bandwidth" + empty + "Wide",
          from + "scan add" + empty + "On", from + "PTT ID" + empty + "Off", from + "step" + empty + "5 kHz",
          from + "name" + empty + "RPT"}},
        {"cleared",
         false,
         [&](uint8_t* i) { ClearChannel(i, 5); },
         {"channel 5 receive frequency 145.50000" + arrow + "(empty)",
          "channel 5 name FIVE" + arrow + "(empty)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> a = Base();
        // Named in both images, so that the case clearing channel 5 has a name to lose; in the
        // other cases it is equal on both sides and stays unlisted.
        EncodeNameChars("FIVE", ChannelNameSize, ChannelNameBytes(a.data(), 5));
        // Base() leaves record 7 erased, so only the cases that want it cleared by the table need
        // this step.
        if (!c.erased) ClearChannel(a.data(), 7);
        // Copied once the preparation is done; copied earlier, the name and the cleared record
        // would be reported as differences too.
        std::vector<uint8_t> b = a;
        c.change(b.data());
        std::vector<std::string> lines;
        for (const FieldDifference& d : CompareImages(a.data(), b.data()))
            lines.push_back(DifferenceLine(d));
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(CompareTest, EveryDifferingByteIsReported)
{
    // Whatever changes, a difference never goes unreported.
    for (int at = 0; at < ImageSize; at += 37) {
        // The step of 37 samples 111 of the 4096 bytes. As 37 shares no factor with 16, the
        // samples fall on each of the 16 positions within a record, in channel records and other
        // areas alike.
        std::vector<uint8_t> a = Base(), b = Base();
        // Flipping the lowest bit is the smallest change a byte can have, and it may leave the
        // decoded value of a field looking the same.
        b[size_t(at)] ^= 0x01;
        EXPECT_FALSE(CompareImages(a.data(), b.data()).empty()) << at;
    }
}

TEST(Backups, FolderFollowsXdgAndNamesSortByTime)
{
    TempFolder folder;
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    // A relative path in this variable is ignored, and the folder falls back to .local/share under
    // HOME. The check is skipped when HOME is not set.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    const char* home = std::getenv("HOME");
    if (home) {
        EXPECT_EQ(BackupFolder(), std::string(home) + "/.local/share/qx741/backups");
    }
    // The trailing slash must not turn into a double slash in the folder's path.
    setenv("XDG_DATA_HOME", (folder.Path() + "/").c_str(), 1);
    EXPECT_EQ(BackupFolder(), folder.Path() + "/qx741/backups");

    std::vector<uint8_t> image(ImageSize, 0x11);
    std::vector<std::string> written;
    // Each save keeps three, so the first three remove nothing, the fourth removes written[0] and
    // the fifth written[1]. The saves may fall within one millisecond, and their names must still
    // sort in the order they were made.
    for (int i = 0; i < 5; ++i) {
        std::string path, error;
        // Marks each backup with its number, so the content can be told apart as well as the name.
        image[0] = uint8_t(i);
        ASSERT_TRUE(SaveBackup(image.data(), "COM 3/x", path, error, 3)) << error;
        written.push_back(path);
        // The space and the slash of the port name become hyphens; a slash left in would point
        // into a subfolder.
        EXPECT_NE(path.find("_COM-3-x"), std::string::npos) << path;
    }
    const std::vector<std::string> kept = ListBackups();
    ASSERT_EQ(kept.size(), 3u) << "the newest three";
    // The list runs from newest to oldest, the reverse of written.
    EXPECT_EQ(kept[0], written[4]);
    EXPECT_EQ(kept[2], written[2]);
    // Byte 48 is the first image byte after the header, so the newest file must hold the 4 of the
    // last round.
    EXPECT_EQ(ReadBytes(kept[0]).at(48), 4);
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
}
