/*
 * These tests pin down how a document creates, loads, saves and corrects its radio data: a 48-byte
 * header, a 4096-byte image and the band limits derived from it. The fixture gives each test its
 * own folder and makes it the program folder, so the model table written there must be in place
 * before a document is created or matched against it. Prompts go to a scripted object that
 * supplies answers and records what was shown, which lets failed opens and saves be checked for
 * both their message and the state they leave behind.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "config/Lang.h"
#include "document/VaroDoc.h"
#include "image/Codecs.h"
#include "support/ScriptedPrompts.h"
#include "support/TestFiles.h"

using namespace varo;

namespace {

using Bytes = std::vector<uint8_t>;

// Copies n bytes starting at offset from, so a range can be compared and printed as one value.
// Nothing checks the range: from + n must stay inside the buffer behind p.
Bytes Slice(const uint8_t* p, int from, int n)
{
    return Bytes(p + from, p + from + n);
}

// A program folder of its own with the given model table.
class DocTest : public ::testing::Test {
protected:
    // Tests also call this halfway through to replace the table that SetUp wrote. A document that
    // already exists sees the new entries the next time it matches, while its BandInfo bytes and
    // limits stay as they are until something derives or applies them again.
    void UseModelTable(const std::string& entries)
    {
        m_dir.Write("setting.ini", "[setup]\r\ncom=1\r\n[ModelInfo]\r\n" + entries);
        SetProgramFolder(m_dir.Path());
    }
    void SetUp() override { UseModelTable("data0=6013401700400048\r\n"); }

    // The flag goes in by reference as true to suppress the question and comes back false, so a
    // caller must set it again before each silent call. EXPECT is used because the ASSERT macros
    // return without a value, which does not compile in a function that returns a document.
    CVaroDoc NewDoc()
    {
        CVaroDoc doc;
        bool noPrompt = true;
        EXPECT_TRUE(doc.OnNewDocument(m_prompts, noPrompt));
        EXPECT_FALSE(noPrompt);
        return doc;
    }

    TempFolder m_dir;
    ScriptedPrompts m_prompts;
};

// A document that was only constructed already has the 30-byte standard text, followed by 18 zero
// bytes, so its header is complete at 48 bytes. No model entry has been applied yet, hence the
// image is blank and the gap zero.
TEST_F(DocTest, NeverLoadedHeaderAndFreshImage)
{
    CVaroDoc doc;
    EXPECT_EQ(std::memcmp(doc.Header(), "QX742 Radio Program data v1.08", 30), 0);
    EXPECT_EQ(Slice(doc.Header(), 30, 18), Bytes(18, 0x00));
    EXPECT_EQ(Slice(doc.Image(), 0, ImageSize), Bytes(ImageSize, 0xFF));
    EXPECT_EQ(doc.Limits().GapLow, 0);
    EXPECT_EQ(doc.Limits().GapHigh, 0);
    EXPECT_EQ(doc.PathName(), "");
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(DocTest, NewDocumentValues)
{
    CVaroDoc doc = NewDoc();
    const uint8_t* img = doc.Image();
    EXPECT_EQ(Slice(img, 0xD00, 16), (Bytes{0x05, 0x60, 0x88, 0x06, 0x02, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00,
                                            0x40, 0x10, 0x23, 0x56, 0x74}));
    // The frequency is stored as decimal digits, two per byte, lowest byte first: 00 00 60 13
    // reads 13600000, in units of 10 Hz, which is 136 MHz, the lower limit of the table's entry 0.
    for (int r : {0, 1, 130}) {
        EXPECT_EQ(Slice(img, r * 16, 8), (Bytes{0x00, 0x00, 0x60, 0x13, 0x00, 0x00, 0x00, 0x00})) << r;
    }
    // Records are 16 bytes each, so record r starts at r * 16 and record 130 at 0x820. Record 129
    // would start at 0x810, and that block must keep its 0xFF fill, so the loop skips it and it is
    // checked separately.
    for (int r = 0; r <= 130; ++r) {
        if (r == 129) continue;
        EXPECT_EQ(Slice(img, r * 16 + 8, 5), (Bytes{0x00, 0x00, 0x00, 0x48, 0x00})) << r;
        EXPECT_EQ(Slice(img, r * 16 + 13, 3), Bytes(3, 0xFF)) << r;
    }
    EXPECT_EQ(Slice(img, 0x810, 16), Bytes(16, 0xFF));  // record 129 untouched
    EXPECT_EQ(Slice(img, 0x20, 8), Bytes(8, 0xFF));     // channel 2 has no frequency
    // Name slots are 8 bytes and counted from channel 1: n = 1 gives 0x900 and n = 128 gives
    // 0xCF8. A new name is five bytes 0xFF followed by three bytes zero.
    for (int n = 1; n <= 128; ++n)
        EXPECT_EQ(Slice(img, 0x8F8 + 8 * n, 8), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00})) << n;
    EXPECT_EQ(Slice(img, 0x8F8, 8), Bytes(8, 0xFF));  // no name slot for record 0
    EXPECT_EQ(FmValue(img, FmChannelBase, 1), 0);
    EXPECT_EQ(FmValue(img, FmFrequencyBase, 1), 0);
    // 431 marks an FM channel without a stored frequency. FixUpImage passes over it when it looks
    // for the first stored channel but accepts 0 and 430, so in a new document only channel 1
    // counts as stored.
    for (int n = 2; n <= 24; ++n)
        EXPECT_EQ(FmValue(img, FmChannelBase, n), 431) << n;
    EXPECT_EQ(Slice(img, 0xD20, 6), Bytes(6, 0xFF));
    EXPECT_EQ(Slice(img, 0x890, 6), Bytes(6, 0xFF));
    // The eight bytes are the digits of entry 0 taken in pairs, 60 13 40 17 for the lower band and
    // 00 40 00 48 for the upper one.
    EXPECT_EQ(Slice(img, 0xF00, 8), (Bytes{0x60, 0x13, 0x40, 0x17, 0x00, 0x40, 0x00, 0x48}));
    EXPECT_EQ(Slice(img, 0xD40, 0x1C0), Bytes(0x1C0, 0xFF));  // tag and the rest wait for FixUpImage
    EXPECT_EQ(Slice(img, 0xF08, 0xF8), Bytes(0xF8, 0xFF));
    EXPECT_EQ(Settings(doc.Image()).Beep(), 0);  // key beep on
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.PathName(), "");
    EXPECT_TRUE(m_prompts.shown.empty());
}

// The whole image a new document starts with, and the image the defaults leave
// over bytes that were there before (the band store applies them over a used
// image), pinned by an FNV-1a hash: the way the defaults are written may change,
// the bytes may not.
uint64_t Fnv1a(const uint8_t* p, int n)
{
    uint64_t h = 1469598103934665603ull;
    // Each byte is mixed in before the multiplication, so the result depends on the position of a
    // byte as well as its value. The product wraps modulo 2^64, which is defined for unsigned
    // types.
    for (int i = 0; i < n; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

TEST_F(DocTest, DefaultsWriteTheSameBytesOverAnyImage)
{
    struct Case {
        const char* name;
        int fill;  // -1: a new document; else every byte before the defaults
        uint64_t hash;
    };
    // The first and last hashes are equal because a new document is these defaults written over an
    // image of 0xFF. The other two differ because the defaults leave some bytes alone, and the old
    // fill shows through there. A hash that changes means that a default was moved, added or
    // dropped.
    const Case cases[] = {
        {"new document", -1, 0x8da260a17a51a781ull},
        {"over 0x00", 0x00, 0x14b9492ea647ace4ull},
        {"over 0x5A", 0x5A, 0x1d01c5f88c2bad3aull},
        {"over 0xFF", 0xFF, 0x8da260a17a51a781ull},
    };
    for (const Case& c : cases) {
        CVaroDoc doc = NewDoc();
        // A fill of -1 keeps the new document as it is. The other cases overwrite the whole image,
        // BandInfo included, so the bytes of entry 0 have to come back through ApplyModelEntry.
        if (c.fill >= 0) {
            std::memset(doc.Image(), c.fill, ImageSize);
            doc.ApplyModelEntry(0);
        }
        EXPECT_EQ(Fnv1a(doc.Image(), ImageSize), c.hash) << c.name;
    }
}

// One model table and what a new document must derive from it. The limits are listed as lower,
// upper, gap low and gap high in units of 10 Hz, so 13600000 is 136 MHz.
struct ModelCase {
    const char* name;
    const char* table;
    Bytes bandInfo;
    BandLimits limits;
    const char* rxText;  // of records 0, 1 and 130
};

// GoogleTest finds this overload through the namespace of ModelCase and uses it to print a
// parameter. Without it a failure would show the raw bytes of the struct, so it has to stay in the
// same namespace as the type.
void PrintTo(const ModelCase& c, std::ostream* os)
{
    *os << c.name;
}

// DocTest already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class ModelTableTest : public DocTest, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(ModelTableTest, Derivations)
{
    const ModelCase& c = GetParam();
    // This replaces the table SetUp wrote and has to come before NewDoc, which takes its band from
    // entry 0 at that moment.
    UseModelTable(c.table);
    CVaroDoc doc = NewDoc();
    EXPECT_EQ(Slice(doc.Image(), 0xF00, 8), c.bandInfo);
    EXPECT_EQ(doc.Limits().Lower, c.limits.Lower);
    EXPECT_EQ(doc.Limits().Upper, c.limits.Upper);
    EXPECT_EQ(doc.Limits().GapLow, c.limits.GapLow);
    EXPECT_EQ(doc.Limits().GapHigh, c.limits.GapHigh);
    for (int r : {0, 1, 130})
        EXPECT_EQ(doc.Record(r).RxFreqText(), c.rxText) << r;
}

const Bytes Ff4{0xFF, 0xFF, 0xFF, 0xFF};
// The upper limit lies 500 units, or 5 kHz, below the end of the band: 4017 means 174 MHz and
// gives 17399500. A dual entry takes its lower limit from the first band and its upper limit from
// the second, with the gap between them, here 174 to 400 MHz. Without a usable entry the range is
// 100 to 520 MHz. In the short entry the end of the band counts as 0, which leaves -500. The names
// become part of the test names, so they must be unique and use only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Entries, ModelTableTest,
    ::testing::Values(ModelCase{"SingleVhf",
                                "data0=60134017\n",
                                {0x60, 0x13, 0x40, 0x17, 0xFF, 0xFF, 0xFF, 0xFF},
                                {13600000, 17399500, 0, 0},
                                "136.00000"},
                      ModelCase{"SingleUhf",
                                "data0=00400048\n",
                                {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x40, 0x00, 0x48},
                                {40000000, 47999500, 0, 0},
                                "400.00000"},
                      ModelCase{"DualBand",
                                "data0=6013401700400048\n",
                                {0x60, 0x13, 0x40, 0x17, 0x00, 0x40, 0x00, 0x48},
                                {13600000, 47999500, 17400000, 40000000},
                                "136.00000"},
                      ModelCase{
                          "NoDataKey", "other=1\n", Bytes(8, 0xFF), {10000000, 52000000, 0, 0}, "100.00000"},
                      ModelCase{"EmptyDataKey",
                                "data0=\ndata1=60134017\n",
                                Bytes(8, 0xFF),
                                {10000000, 52000000, 0, 0},
                                "100.00000"},
                      // A short entry ends where its text ends: no character is read past it.
                      ModelCase{"ShortEntry",
                                "data0=601\n",
                                {0x60, 0x10, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF},
                                {100000, -500, 0, 0},
                                "01.00000"}),
    [](const auto& info) { return std::string(info.param.name); });

// BandInfo holds both bands of entry 0. A single-band entry matches as soon as its own band
// agrees, so 60134017 matches as well, and the match with the highest index is returned.
TEST_F(DocTest, TwoMatchingEntriesTheHigherWins)
{
    UseModelTable("data0=6013401700400048\ndata1=60134017\ndata2=60134017\n");
    CVaroDoc doc = NewDoc();  // entry 0 set BandInfo; 0, 1 and 2 all match it
    EXPECT_EQ(doc.MatchModelEntry(), 2);
    // The list ends at the first missing key.
    UseModelTable("data0=6013401700400048\ndata1=60134017\ndata3=60134017\n");
    // data2 is missing, so the search stops there and never reaches data3, although its text would
    // match.
    EXPECT_EQ(doc.MatchModelEntry(), 1);
    // Nothing matches: entry 0.
    UseModelTable("data0=6013401700400048\ndata1=00400047\n");
    std::memset(BandInfoBytes(doc.Image()), 0x11, 8);
    EXPECT_EQ(doc.MatchModelEntry(), 0);
}

// The limits follow the BandInfo bytes in the image through the entry they match, not the entry
// the document was created with. Writing the bytes changes nothing by itself; DeriveBandLimits has
// to be called afterwards.
TEST_F(DocTest, MatchDecidesTheDerivedBand)
{
    UseModelTable("data0=00400048\ndata1=6013401700400048\n");
    CVaroDoc doc = NewDoc();
    EXPECT_EQ(doc.Limits().Lower, 40000000);
    const uint8_t dual[8] = {0x60, 0x13, 0x40, 0x17, 0x00, 0x40, 0x00, 0x48};
    std::memcpy(BandInfoBytes(doc.Image()), dual, 8);
    doc.DeriveBandLimits();  // entries 0 and 1 match: the dual-band entry decides
    EXPECT_EQ(doc.Limits().Lower, 13600000);
    EXPECT_EQ(doc.Limits().GapLow, 17400000);
    EXPECT_EQ(doc.Limits().GapHigh, 40000000);
    const uint8_t uhfOnly[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x40, 0x00, 0x48};
    std::memcpy(BandInfoBytes(doc.Image()), uhfOnly, 8);
    // With the lower band at 0xFF the dual entry 1 no longer matches, which leaves the UHF entry 0
    // to decide.
    doc.DeriveBandLimits();
    EXPECT_EQ(doc.Limits().Lower, 40000000);
    EXPECT_EQ(doc.Limits().Upper, 47999500);
    // A single-band entry leaves the gap as it was.
    EXPECT_EQ(doc.Limits().GapLow, 17400000);
    EXPECT_EQ(doc.Limits().GapHigh, 40000000);
    doc.ApplyModelEntry(1);
    EXPECT_EQ(Slice(doc.Image(), 0xF00, 8), Bytes(dual, dual + 8));
    doc.ApplyModelEntry(7);  // missing: BandInfo unchanged
    EXPECT_EQ(Slice(doc.Image(), 0xF00, 8), Bytes(dual, dual + 8));
}

// FixUpImage rebuilds the bytes that depend on which channels have a frequency. In the 16-byte map
// at 0xD30 a cleared bit means used: channel n is bit (n - 1) % 8 of byte (n - 1) / 8. Channel 5
// clears bit 4 of byte 0, giving 0xEF, channel 9 turns byte 1 into 0xFE, and channel 128 turns
// byte 15 into 0x7F.
TEST_F(DocTest, FixUpImage)
{
    struct Case {
        const char* name;
        std::vector<int> used;
        int first;
        Bytes map;
    } cases[] = {
        {"only channel 5",
         {5},
         5,
         [] {
             Bytes m(16, 0xFF);
             m[0] = 0xEF;
             return m;
         }()},
        {"none", {}, 0, Bytes(16, 0xFF)},
        {"9 and 128",
         {128, 9},
         9,
         [] {
             Bytes m(16, 0xFF);
             m[1] = 0xFE;
             m[15] = 0x7F;
             return m;
         }()},
    };
    for (const auto& c : cases) {
        CVaroDoc doc = NewDoc();
        // A new document has a frequency in channel 1, which would otherwise be the first used
        // channel in each case. Typing an empty text removes it.
        doc.Record(1).SetRxFreq(Frequency::Typed("").OnGrid(doc.Limits()));
        // Zeros would mark all 128 channels as used, so the expected map can only come out if it
        // is built afresh and not merged with the old bytes.
        std::memset(doc.Image() + 0xD30, 0x00, 16);
        for (int n : c.used)
            doc.Record(n).SetRxFreq(Frequency::Typed("145.5").OnGrid(doc.Limits()));
        doc.FixUpImage();
        EXPECT_EQ(Slice(doc.Image(), 0xD30, 16), c.map) << c.name;
        // Both bytes hold the number of the lowest used channel, whatever order the channels were
        // filled in, and 0 when none is used.
        EXPECT_EQ(doc.Image()[0xD08], c.first) << c.name;
        EXPECT_EQ(doc.Image()[0xD09], c.first) << c.name;
        EXPECT_EQ(std::memcmp(doc.Image() + 0xD40, "HQX742", 6), 0) << c.name;
    }
}

// The byte at 0xD07 counts from zero, so channel 3 is stored as 2 and channel 16 as 15. Values of
// 431 and above, such as 500 and 0xFFFF, are passed over. The search ends at channel 16: with only
// channel 17 stored the byte keeps its old value, here the marker 0x33.
TEST_F(DocTest, FixUpImageFirstFmChannel)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> values;
        int expected;
    } cases[] = {
        {"channel 1 stored", {}, 0},
        {"first stored is 3", {{1, 431}, {2, 500}, {3, 100}}, 2},
        {"only channel 17", {{1, 431}, {17, 200}}, 0x33},
        {"channel 16", {{1, 0xFFFF}, {16, 430}}, 15},
    };
    for (const auto& c : cases) {
        CVaroDoc doc = NewDoc();
        doc.Image()[0xD07] = 0x33;
        for (const auto& [n, v] : c.values)
            SetFmValue(doc.Image(), FmChannelBase, n, v);
        doc.FixUpImage();
        EXPECT_EQ(doc.Image()[0xD07], c.expected) << c.name;
    }
}

// The question comes before anything is touched: after a refusal the image, name and modified flag
// are unchanged and no view is updated. After a yes all three are reset with a single update.
TEST_F(DocTest, NewDocumentCancelChangesNothing)
{
    CVaroDoc doc = NewDoc();
    doc.Record(3).SetRxFreq(Frequency::Typed("150").OnGrid(doc.Limits()));
    doc.SetPathName(m_dir.File("mine.pgm"));
    doc.SetModifiedFlag();
    const Bytes before = Slice(doc.Image(), 0, ImageSize);
    int updates = 0;
    doc.m_onUpdateAllViews = [&] { ++updates; };

    m_prompts.answers = {false};
    bool noPrompt = false;
    EXPECT_FALSE(doc.OnNewDocument(m_prompts, noPrompt));
    ASSERT_EQ(m_prompts.shown.size(), 1u);
    EXPECT_EQ(m_prompts.shown[0].caption, "IDS_PROMPT");
    EXPECT_EQ(m_prompts.shown[0].text, "IDS_WARN_CLEAR");
    EXPECT_TRUE(m_prompts.shown[0].question);
    EXPECT_EQ(Slice(doc.Image(), 0, ImageSize), before);
    EXPECT_EQ(doc.PathName(), m_dir.File("mine.pgm"));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(updates, 0);

    m_prompts.answers = {true};
    EXPECT_TRUE(doc.OnNewDocument(m_prompts, noPrompt));
    EXPECT_EQ(doc.PathName(), "");
    EXPECT_FALSE(doc.IsModified());
    // Offset 0x30 is record 3, whose 150 MHz must be gone.
    EXPECT_EQ(Slice(doc.Image(), 0x30, 8), Bytes(8, 0xFF));
    EXPECT_EQ(updates, 1);
}

TEST_F(DocTest, SaveAndOpenRoundTripByteForByte)
{
    CVaroDoc doc = NewDoc();
    doc.Record(42).SetRxFreq(Frequency::Typed("439.1").OnGrid(doc.Limits()));
    EncodeNameChars("REPEAT", 8, ChannelNameBytes(doc.Image(), 42));
    doc.FixUpImage();
    doc.SetModifiedFlag();
    const std::string path = m_dir.File("round.pgm");
    ASSERT_TRUE(doc.SaveFile(path, m_prompts));
    EXPECT_TRUE(m_prompts.shown.empty());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.PathName(), path);

    const Bytes file = m_dir.Read("round.pgm");
    // 4144 is the 48-byte header followed directly by the 4096-byte image.
    ASSERT_EQ(file.size(), 4144u);
    EXPECT_EQ(Slice(file.data(), 0, 48), Slice(doc.Header(), 0, 48));
    EXPECT_EQ(Slice(file.data(), 48, ImageSize), Slice(doc.Image(), 0, ImageSize));

    CVaroDoc other;
    // The flag is set beforehand so that the check below proves that opening clears it.
    other.SetModifiedFlag();
    int updates = 0;
    other.m_onUpdateAllViews = [&] { ++updates; };
    ASSERT_TRUE(other.OpenFile(path, m_prompts));
    EXPECT_EQ(Slice(other.Image(), 0, ImageSize), Slice(doc.Image(), 0, ImageSize));
    EXPECT_EQ(Slice(other.Header(), 0, 48), Slice(doc.Header(), 0, 48));
    EXPECT_FALSE(other.IsModified());
    EXPECT_EQ(other.PathName(), path);
    // This document never went through OnNewDocument, so the limit can only come from opening the
    // file, which derives the band from the loaded BandInfo.
    EXPECT_EQ(other.Limits().Upper, 47999500);
    EXPECT_EQ(updates, 1);
}

// The version behind the signature is not checked, so v2.00 opens, and saving writes the loaded
// header back unchanged. Bytes 30 to 47 get values of their own here so that a lost or shifted
// byte shows.
TEST_F(DocTest, LoadedHeaderIsKeptAndWrittenBack)
{
    Bytes file(4144, 0x5A);
    std::memcpy(file.data(), "QX742 Radio Program data v2.00", 30);  // other version loads too
    for (int i = 30; i < 48; ++i)
        file[i] = uint8_t(i);
    m_dir.Write("in.pgm", file);
    CVaroDoc doc;
    ASSERT_TRUE(doc.OpenFile(m_dir.File("in.pgm"), m_prompts));
    EXPECT_EQ(Slice(doc.Header(), 0, 48), Slice(file.data(), 0, 48));
    ASSERT_TRUE(doc.SaveFile(m_dir.File("out.pgm"), m_prompts));
    EXPECT_EQ(m_dir.Read("out.pgm"), file);
    // A new document keeps bytes 30-47 of the last loaded file.
    bool noPrompt = true;
    ASSERT_TRUE(doc.OnNewDocument(m_prompts, noPrompt));
    EXPECT_EQ(std::memcmp(doc.Header(), "QX742 Radio Program data v1.08", 30), 0);
    EXPECT_EQ(Slice(doc.Header(), 30, 18), Slice(file.data(), 30, 18));
}

// Opening loads into a new document: a file matched by a single-band entry
// keeps the gap of entry 0, whatever band the previous document had.
TEST_F(DocTest, OpenStartsFromTheNewDocumentsGap)
{
    UseModelTable("data0=6013401700400048\n"  // dual, gap 174-400 MHz
                  "data1=6013501700450048\n"  // dual, gap 175-450 MHz
                  "data2=60130016\n");        // single VHF 136-160 MHz
    struct Case {
        const char* name;
        Bytes bandInfo;
        BandLimits limits;
    } cases[] = {
        {"entry 1",
         {0x60, 0x13, 0x50, 0x17, 0x00, 0x45, 0x00, 0x48},
         {13600000, 47999500, 17500000, 45000000}},
        {"entry 2 after entry 1",
         {0x60, 0x13, 0x00, 0x16, 0xFF, 0xFF, 0xFF, 0xFF},
         {13600000, 15999500, 17400000, 40000000}},
    };
    // One document goes through both cases, and their order matters: the first leaves a gap of 175
    // to 450 MHz, which the second must not inherit.
    CVaroDoc doc = NewDoc();
    for (const auto& c : cases) {
        Bytes image(ImageSize, 0xFF);
        std::memcpy(image.data() + 0xF00, c.bandInfo.data(), 8);
        uint8_t header[FileHeaderSize] = {};
        WriteStandardHeader(header);
        m_dir.Write("band.pgm", BuildDataFile(header, image.data()));
        ASSERT_TRUE(doc.OpenFile(m_dir.File("band.pgm"), m_prompts)) << c.name;
        // Although the file is loaded into a new document, none of the defaults may remain in the
        // image, which has to equal the file's bytes exactly.
        EXPECT_EQ(Slice(doc.Image(), 0, ImageSize), image) << c.name;
        EXPECT_EQ(doc.Limits().Lower, c.limits.Lower) << c.name;
        EXPECT_EQ(doc.Limits().Upper, c.limits.Upper) << c.name;
        EXPECT_EQ(doc.Limits().GapLow, c.limits.GapLow) << c.name;
        EXPECT_EQ(doc.Limits().GapHigh, c.limits.GapHigh) << c.name;
    }
}

// A file cut short or with another signature is no data file: the error names
// its size or the signature it lacks, and the document (image, name, modified
// flag, undo history) stays as it was. A longer file is cut at 4144 bytes.
TEST_F(DocTest, OpenNoDataFileKeepsTheDocument)
{
    const std::string shortText = ": not a data file: it has %1 bytes, a data file has 4144";
    const std::string signatureText = ": not a data file (no \"QX742 Radio Program data\" signature)";
    struct Case {
        const char* name;
        std::size_t size;
        const char* signature;
        // The expected end of the error message, or null when the file must open.
        const std::string* why;
    } cases[] = {
        {"signature only", 30, "QX742 Radio Program data v1.08", &shortText},
        {"header only", 48, "QX742 Radio Program data v1.08", &shortText},
        {"half an image", 48 + 2000, "QX742 Radio Program data v1.08", &shortText},
        {"one byte short", 4143, "QX742 Radio Program data v1.08", &shortText},
        {"wrong signature", 4144, "QX742 Radio Program dat4 v1.08", &signatureText},
        {"no signature, short", 100, "", &shortText},
        {"whole", 4144, "QX742 Radio Program data v1.08", nullptr},
        {"too long", 6000, "QX742 Radio Program data v1.08", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file(c.size, 0x12);
        std::memcpy(file.data(), c.signature, std::strlen(c.signature));
        m_dir.Write("in.pgm", file);
        CVaroDoc doc = NewDoc();
        {
            // The inner block closes the step before the file is opened, so the history holds a
            // finished step named edit that a failed open must leave in place.
            UndoStep step(doc, FixedStepName("edit"));
            doc.Record(7).SetRxFreq(Frequency::Typed("145.5").OnGrid(doc.Limits()));
        }
        doc.SetPathName(m_dir.File("previous.pgm"));
        doc.SetModifiedFlag();
        const Bytes before = Slice(doc.Image(), 0, ImageSize);
        const Bytes headerBefore = Slice(doc.Header(), 0, FileHeaderSize);
        // The prompts object is shared by all the cases, so messages from the previous one would
        // spoil the count below.
        m_prompts.shown.clear();
        EXPECT_EQ(doc.OpenFile(m_dir.File("in.pgm"), m_prompts), c.why == nullptr);
        if (!c.why) {
            EXPECT_TRUE(m_prompts.shown.empty());
            // Only bytes 48 to 4143 reach the image. Of the 6000-byte file the last 1856 are
            // ignored.
            EXPECT_EQ(Slice(doc.Image(), 0, ImageSize), Bytes(file.begin() + 48, file.begin() + 4144));
            EXPECT_EQ(doc.PathName(), m_dir.File("in.pgm"));
            continue;
        }
        std::string why = *c.why;
        if (const std::size_t at = why.find("%1"); at != std::string::npos)
            why.replace(at, 2, std::to_string(c.size));
        ASSERT_EQ(m_prompts.shown.size(), 1u);
        EXPECT_EQ(m_prompts.shown[0].caption, "IDS_ERROR");
        EXPECT_EQ(m_prompts.shown[0].text, "");
        EXPECT_EQ(m_prompts.shown[0].icon, PromptIcon::Error);
        EXPECT_FALSE(m_prompts.shown[0].question);
        EXPECT_EQ(m_prompts.shown[0].suffix, m_dir.File("in.pgm") + why);
        EXPECT_EQ(Slice(doc.Image(), 0, ImageSize), before);
        EXPECT_EQ(Slice(doc.Header(), 0, FileHeaderSize), headerBefore);
        EXPECT_EQ(doc.PathName(), m_dir.File("previous.pgm"));
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(doc.UndoName(), "edit");
        EXPECT_EQ(m_dir.Read("in.pgm"), file);
    }
}

TEST_F(DocTest, OpenUnreadableChangesNothing)
{
    CVaroDoc doc = NewDoc();
    doc.Record(7).SetRxFreq(Frequency::Typed("145.5").OnGrid(doc.Limits()));
    doc.SetPathName(m_dir.File("previous.pgm"));
    doc.SetModifiedFlag();
    const Bytes before = Slice(doc.Image(), 0, ImageSize);
    // The second path is a folder, which exists but cannot be read as a file, so it has to fail in
    // the same way as a missing one.
    for (const std::string& path : {m_dir.File("missing.pgm"), m_dir.Path()}) {
        m_prompts.shown.clear();
        EXPECT_FALSE(doc.OpenFile(path, m_prompts));
        ASSERT_EQ(m_prompts.shown.size(), 1u);
        EXPECT_EQ(m_prompts.shown[0].caption, "IDS_ERROR");
        EXPECT_EQ(m_prompts.shown[0].text, "");
        EXPECT_EQ(m_prompts.shown[0].icon, PromptIcon::Error);
        // Searching backwards from position 0 makes rfind a test for a prefix. The reason after
        // the path only has to be non-empty, as its wording depends on the system.
        EXPECT_EQ(m_prompts.shown[0].suffix.rfind(path + ": ", 0), 0u) << m_prompts.shown[0].suffix;
        EXPECT_GT(m_prompts.shown[0].suffix.size(), path.size() + 2);
        EXPECT_EQ(Slice(doc.Image(), 0, ImageSize), before);
        EXPECT_EQ(doc.PathName(), m_dir.File("previous.pgm"));
        EXPECT_TRUE(doc.IsModified());
    }
}

TEST_F(DocTest, SaveIntoReadOnlyFolderKeepsTheOldFile)
{
    TempFolder folder;
    const std::string target = folder.File("keep.pgm");
    const Bytes old(4144, 0x77);
    folder.Write("keep.pgm", old);
    // Without write permission on the folder no file can be created, renamed or removed in it. The
    // file itself is read-only too, so writing it in place fails as well.
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0555), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);

    // Root ignores permissions: the save then runs in a child without them.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // A failed expectation in the child would not reach the parent, so each stage reports through
    // an exit code of its own, from 10 to 13. _exit skips destructors and exit handlers, which
    // would otherwise run a second time on what the child shares with the parent.
    if (pid == 0) {
        // The group has to be given up first, because after setuid the process no longer has the
        // right to change it.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
        CVaroDoc doc;
        ScriptedPrompts prompts;
        doc.SetModifiedFlag();
        const bool saved = doc.SaveFile(target, prompts);
        if (saved) ::_exit(11);
        if (prompts.shown.size() != 1 || prompts.shown[0].caption != "IDS_ERROR" ||
            prompts.shown[0].icon != PromptIcon::Error ||
            prompts.shown[0].suffix != target + ": Permission denied")
            ::_exit(12);
        // A failed save must not take over the target as the document's name or mark the changes
        // as saved.
        if (!doc.IsModified() || !doc.PathName().empty()) ::_exit(13);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The exit status only has a meaning if the child ended normally and was not killed by a
    // signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(folder.Read("keep.pgm"), old);
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(folder.Path())) {
        (void)e;
        ++entries;
    }
    // Only keep.pgm may be there: a failed save leaves no partial or temporary file behind.
    EXPECT_EQ(entries, 1);
}

TEST_F(DocTest, ConfirmSave)
{
    CVaroDoc doc = NewDoc();
    EXPECT_TRUE(doc.ConfirmSave(m_prompts));  // untitled: no question
    EXPECT_TRUE(m_prompts.shown.empty());

    // A relative name is kept as the full path the question shows.
    const auto oldCwd = std::filesystem::current_path();
    // The working directory belongs to the whole process, so it is put back at once. Since that
    // happens before the name is checked, the full path must have been formed inside SetPathName.
    std::filesystem::current_path(m_dir.Path());
    doc.SetPathName("rel.pgm");
    std::filesystem::current_path(oldCwd);
    EXPECT_EQ(doc.PathName(), m_dir.File("rel.pgm"));
    m_prompts.answers = {false};
    EXPECT_FALSE(doc.ConfirmSave(m_prompts));
    ASSERT_EQ(m_prompts.shown.size(), 1u);
    EXPECT_EQ(m_prompts.shown[0].caption, "IDS_PROMPT");
    EXPECT_EQ(m_prompts.shown[0].text, "IDS_WARN_SAVE");
    EXPECT_EQ(m_prompts.shown[0].suffix, m_dir.File("rel.pgm"));
    EXPECT_TRUE(doc.ConfirmSave(m_prompts));
}

// The observer reports changes of state, not calls: setting the flag twice fires once, and
// clearing it fires a second time.
TEST_F(DocTest, ModifiedObserverFiresOnChangesOnly)
{
    CVaroDoc doc;
    int calls = 0;
    doc.m_onModifiedChanged = [&] { ++calls; };
    doc.SetModifiedFlag();
    doc.SetModifiedFlag();
    EXPECT_EQ(calls, 1);
    doc.SetModifiedFlag(false);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(doc.IsModified());
    // Calling an empty std::function throws, so UpdateAllViews has to test the observer before it
    // calls it.
    doc.UpdateAllViews();  // no view observer set: nothing happens
}

}  // namespace
