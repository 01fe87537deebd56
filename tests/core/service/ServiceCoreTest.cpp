// Service mode core: the service code, the band-limit rules, the calibration list
// and the service exchanges against the virtual radio.
#include "support/FileSizeLimit.h"
#include "support/ServiceFixture.h"
#include "support/TestSettings.h"

#include "config/Lang.h"
#include "config/Profile.h"
#include "document/Backups.h"
#include "document/VaroDoc.h"
#include "image/Codecs.h"
#include "image/MemoryImage.h"
#include "link/ConnectionCheck.h"
#include "link/Protocol.h"
#include "link/SerialPort.h"
#include "service/ServiceCode.h"
#include "service/ServiceTransfer.h"
#include "service/Sha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <sys/stat.h>

using namespace varo;

namespace {

// The bytes as two-digit hex with one blank between them and none in front, so a whole frame
// compares as one readable string. The buffer of 4 just holds a blank, two digits and the
// terminating null.
std::string Hex(const std::vector<uint8_t>& bytes)
{
    std::string s;
    char buf[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", bytes[i]);
        s += buf;
    }
    return s;
}

// 4096 bytes that differ from block to block.
std::vector<uint8_t> Pattern(int seed)
{
    // Block k, the 16 bytes from 16 * k on, starts with (113 * k + 31 * seed) mod 256. As 113 is
    // odd, the 256 blocks all start differently, so a block stored at a wrong address shows.
    // Without the i >> 4 term the bytes would repeat every 256. For seed 3, byte 0 is 93 and byte
    // 16 is 206.
    std::vector<uint8_t> v(ImageSize);
    for (int i = 0; i < ImageSize; ++i)
        v[i] = uint8_t((i * 7 + seed * 31 + (i >> 4)) & 0xFF);
    return v;
}

// Gives each test a folder of its own with settings and language texts, a document, a port and
// recorded prompts. No radio runs until StartRadio. The tests drive a ServiceTransfer over m_doc,
// m_port and m_prompts, then judge it from both ends: the document and the prompts here, the frame
// log and the saved memory on the radio's side.
class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program folder is set before anything is written, because the writes below go to the
        // program's global paths.
        SetProgramFolder(m_folder.Path());
        g_languagePath = m_folder.File("test.lang");
        WriteText(g_languagePath, LanguageText(40));
        // Names a device that does not exist, so a test that tries to connect without StartRadio
        // fails to open the port.
        WriteText(g_settingsPath, SettingsText("/nonexistent/tty"));
    }

    // Starts the radio with the memory and the options, and maps COM1 to it.
    void StartRadio(const std::vector<uint8_t>& memory, std::vector<std::string> options = {})
    {
        // The radio takes its starting memory from a file, so the bytes must be on disk before
        // Start. The two output files keep the same names on each call; RadioMemory and FramesOf
        // read them back.
        WriteBytes(m_folder.File("radio.bin"), memory);
        std::vector<std::string> args = {"--load", m_folder.File("radio.bin"),
                                         "--save", m_folder.File("radio-out.bin"),
                                         "--log",  LogPath()};
        // The test's own options follow the fixed ones on the command line.
        args.insert(args.end(), options.begin(), options.end());
        ASSERT_TRUE(m_radio.Start(args));
        // The device name is known only once the radio runs, so the settings are written a second
        // time here. This replaces the whole file: a test that needs other settings writes them
        // after StartRadio.
        WriteText(g_settingsPath, SettingsText(m_radio.Device()));
    }
    std::string LogPath() const { return m_folder.File("radio.log"); }
    std::vector<uint8_t> RadioMemory()
    {
        // Stops the radio before reading the file named by --save, so the exchange under test has
        // to be over. A test that calls this in a loop must start the radio again for the next
        // pass.
        m_radio.Stop();
        return ReadBytes(m_folder.File("radio-out.bin"));
    }
    std::vector<std::vector<uint8_t>> FramesOf(uint8_t type)
    {
        // Single-byte frames are left out even when the type matches. The end byte 0x62 is one of
        // these, so tests that look for it read the log with ReadFrames instead.
        std::vector<std::vector<uint8_t>> out;
        for (auto& f : ReadFrames(LogPath()))
            if (f[0] == type && f.size() > 1) out.push_back(f);
        return out;
    }
    // Fills the image with a marker, so that bytes an exchange did not touch can be told from
    // those it stored. It writes straight through the pointer and leaves the modified flag alone;
    // tests that check the flag clear it themselves.
    void FillImage(uint8_t v) { std::memset(m_doc.Image(), v, ImageSize); }

    TempFolder m_folder;
    RadioSim m_radio;
    CVaroDoc m_doc;
    // Lent to each ServiceTransfer, so a test can ask after the exchange whether the port was
    // closed or left open.
    SerialPort m_port;
    // Records each box in the order shown. The list grows through a test, so tests that count
    // boxes in several cases use a ScriptedPrompts per case.
    ScriptedPrompts m_prompts;
};

// ---- SHA-256 and the service code -------------------------------------------

TEST(Sha256, KnownDigests)
{
    // The inputs cover the padding of SHA-256, which works in blocks of 64 bytes: nothing at all,
    // a short single block, 56 bytes, where the end mark and the 8-byte length no longer fit and
    // need a second block, and a million bytes, exactly 15625 blocks, where the padding fills a
    // block of its own.
    struct {
        std::string input, digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // The message gives the size and not the input, as one input is a million characters long.
    for (auto& c : cases)
        EXPECT_EQ(Sha256Hex(c.input), c.digest) << c.input.size() << " bytes";
}

TEST_F(ServiceTest, ShippedSettingAcceptsOnlyTheExactFactoryCode)
{
    // Reads the setting.ini of the resource folder itself, not the one SetUp wrote, so a wrong
    // value in the shipped file fails here.
    std::string shipped = std::string(VARO_RES_DIR) + "/setting.ini";
    std::string stored = ProfileString("service", "code", "", 256, shipped);
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.find("QM3915"), std::string::npos);  // never in the clear
    // rfind with position 0 can match only at the start, so this tests a prefix. The same form is
    // used for stored codes and box texts below.
    EXPECT_EQ(stored.rfind("$argon2id$v=19$", 0), 0u) << stored;
    EXPECT_TRUE(CheckServiceCode("QM3915", shipped));
    // One deviation each: letter case in whole and in part, a trailing blank, a character missing,
    // a character too many, and nothing at all.
    for (const char* wrong : {"qm3915", "Qm3915", "QM3915 ", "QM391", "QM39150", ""})
        EXPECT_FALSE(CheckServiceCode(wrong, shipped)) << wrong;
}

TEST_F(ServiceTest, MissingOrGarbledCodeFallsBackToTheFactoryCode)
{
    // Damage to either stored form: no value, a salt that is not hex, no colon, parts that are too
    // short, an empty digest, an Argon2 text cut off after its memory cost, a cost that is no
    // number, and another Argon2 variant.
    for (const char* value : {"", "zz:12", "00112233", "0011:abcd", "xyz:", "$argon2id$v=19$m=65536",
                              "$argon2id$v=19$m=x,t=2,p=1$c2FsdHNhbHQ$aGFzaGhhc2g", "$argon2i$"}) {
        // The file is replaced as a whole, so it holds nothing but the value under test.
        WriteText(g_settingsPath, std::string("[service]\ncode=") + value + "\n");
        EXPECT_TRUE(CheckServiceCode("QM3915")) << value;
    }
    // The fallback is the factory code exactly (each check costs one Argon2id hash).
    EXPECT_FALSE(CheckServiceCode("qm3915"));
}

// A stored hash asking for more work or memory than twice what the program writes
// is a damaged value: never hashed (one with t=4000000 would take minutes), the
// factory code opens as for any damaged value. Up to the ceiling a real hash still
// checks. Each value here is a real hash of "Dealer-5", so a check that ignored
// the ceiling would accept that code.
TEST_F(ServiceTest, StoredCodeWithAnAbsurdCostIsADamagedValue)
{
    // The cost takes its memory in bytes, while an Argon2 text gives m in KiB: 8192 bytes appear
    // as m=8. The text edits in the table below search for exactly that.
    auto withCost = [](unsigned long long passes, std::size_t bytes) {
        return ServiceCodeHash("Dealer-5", ServiceCodeCost{passes, bytes});
    };
    // Gives an empty string when the text to replace is not there, also when the hash passed in is
    // already empty, so nested calls pass the failure on. The ASSERT_FALSE in the loop then stops
    // the test instead of letting an unedited hash pass for an edited one.
    auto replaced = [](std::string hash, const std::string& from, const std::string& to) {
        const std::size_t at = hash.find(from);
        return at == std::string::npos ? std::string() : hash.replace(at, from.size(), to);
    };
    // Hashed once and then edited as text for the costs that would be far too slow or too large to
    // compute. Four passes are the most that is accepted, so one more, t=5, is already refused.
    const std::string atCeiling = withCost(4, 8192);
    // The cases step just over one limit at a time: t=5 against 4 passes, m=131073 against 131072
    // KiB, two lanes against one. The last one drops the version field, which must not become a
    // way around the limit on passes.
    struct Case {
        const char* name;
        std::string stored;
        bool dealerCode;  // else the factory code opens
    } cases[] = {
        {"what the program writes", withCost(2, 8192), true},
        {"at the ceiling", atCeiling, true},
        {"one pass above", withCost(5, 8192), false},
        {"four million passes", replaced(atCeiling, "t=4,", "t=4000000,"), false},
        {"memory above", replaced(atCeiling, "m=8,", "m=131073,"), false},
        {"four terabytes", replaced(atCeiling, "m=8,", "m=4194304000,"), false},
        {"two lanes", replaced(atCeiling, "p=1$", "p=2$"), false},
        {"no version, cost above", replaced(replaced(atCeiling, "v=19$", ""), "t=4,", "t=5,"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.stored.empty());
        WriteText(g_settingsPath, "[service]\ncode=" + c.stored + "\n");
        // The two checks are opposites: exactly one of the codes may open. Were the damaged value
        // merely rejected without the fallback, the first check would still hold and the second
        // would fail.
        EXPECT_EQ(CheckServiceCode("Dealer-5"), c.dealerCode) << c.stored;
        EXPECT_EQ(CheckServiceCode("QM3915"), !c.dealerCode) << c.stored;
    }
}

TEST_F(ServiceTest, EarlierSaltedDigestIsAcceptedUntilTheCodeIsSetAgain)
{
    // The form setting.ini files of earlier versions hold.
    const std::string legacy = LegacyServiceCodeHash("Old-7", "00112233445566778899aabbccddeeff");
    // The earlier form is the salt as 32 hex digits, a colon, and the SHA-256 of the 16 raw salt
    // bytes followed by the code. The length 16 has to be given, since the salt starts with a zero
    // byte and a string built from the literal alone would end there and be empty.
    EXPECT_EQ(legacy, "00112233445566778899aabbccddeeff:" +
                          Sha256Hex(std::string("\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99"
                                                "\xaa\xbb\xcc\xdd\xee\xff",
                                                16) +
                                    "Old-7"));
    // The value stands alone in the file, so the checks below can succeed only through the earlier
    // form.
    WriteText(g_settingsPath, "[service]\ncode=" + legacy + "\n");
    EXPECT_TRUE(CheckServiceCode("Old-7"));
    EXPECT_FALSE(CheckServiceCode("old-7"));
    EXPECT_FALSE(CheckServiceCode("QM3915"));  // a readable value is not the factory code
    // The shipped factory value in the earlier form still opens the service mode.
    WriteText(g_settingsPath, "[service]\ncode=5a1c9e03b7d24f68a1e0c3b5977d2e41:"
                              "9c86fc689550b95be1814bf6ed35a9b508697af525b6c8301b9ccd341bac8737\n");
    EXPECT_TRUE(CheckServiceCode("QM3915"));

    // Setting the same code again must replace the earlier form by an Argon2id text. The minimum
    // cost keeps the hashing short; it is what gives m=8 and t=1 in the prefix expected below.
    ASSERT_TRUE(SetServiceCode("Old-7", g_settingsPath, nullptr, ServiceCodeCost::Minimum()));
    const std::string stored = ProfileString("service", "code", "", 256, g_settingsPath);
    EXPECT_EQ(stored.rfind("$argon2id$v=19$m=8,t=1,p=1$", 0), 0u) << stored;
    EXPECT_TRUE(CheckServiceCode("Old-7"));
}

TEST_F(ServiceTest, SetServiceCodeReplacesTheCode)
{
    // The code is then checked without a path or cost given: the cost is read back from the stored
    // text, so a code stored at the minimum opens just like one stored at the usual cost.
    ASSERT_TRUE(SetServiceCode("New-Code9", g_settingsPath, nullptr, ServiceCodeCost::Minimum()));
    std::string stored = ProfileString("service", "code", "", 256, g_settingsPath);
    EXPECT_EQ(stored.find("New-Code9"), std::string::npos);
    EXPECT_EQ(stored.rfind("$argon2id$", 0), 0u) << stored;
    EXPECT_TRUE(CheckServiceCode("New-Code9"));
    EXPECT_FALSE(CheckServiceCode("new-code9"));
    // Once a readable code is stored, the factory code no longer opens; it is a fallback for
    // damaged values.
    EXPECT_FALSE(CheckServiceCode("QM3915"));
    // The rest of the file stays.
    EXPECT_EQ(ProfileString("ModelInfo", "data0", "", 100, g_settingsPath), "6013401700400048");

    // The command form, with the code from stdin; two runs give different salts.
    std::istringstream in("Other1\n");
    std::ostringstream out, err;
    EXPECT_EQ(RunSetServiceCodeCommand({}, in, out, err, g_settingsPath), 0) << err.str();
    EXPECT_TRUE(CheckServiceCode("Other1"));
    std::string first = ProfileString("service", "code", "", 256, g_settingsPath);
    // An empty input stream: here the code comes as an argument, so the command must not depend on
    // stdin.
    std::istringstream none;
    EXPECT_EQ(RunSetServiceCodeCommand({"Other1"}, none, out, err, g_settingsPath), 0);
    EXPECT_NE(ProfileString("service", "code", "", 256, g_settingsPath), first);
    EXPECT_TRUE(CheckServiceCode("Other1"));

    // An empty code and an unwritable file are refused with a message.
    std::istringstream empty("\n");
    std::ostringstream err2;
    // The command returns 64 when the code is empty, whether it came from stdin or as an argument,
    // and 73 when the file cannot be written. The second kind must also name the file, since that
    // is what the user has to look at.
    EXPECT_EQ(RunSetServiceCodeCommand({}, empty, out, err2, g_settingsPath), 64);
    EXPECT_FALSE(err2.str().empty());
    EXPECT_EQ(RunSetServiceCodeCommand({""}, none, out, err2, g_settingsPath), 64);
    std::ostringstream err3;
    EXPECT_EQ(RunSetServiceCodeCommand({"X"}, none, out, err3, m_folder.File("no/setting.ini")), 73);
    EXPECT_NE(err3.str().find("no/setting.ini"), std::string::npos) << err3.str();
    // None of the refused calls may have touched the stored code.
    EXPECT_TRUE(CheckServiceCode("Other1"));
}

// ---- Band limits --------------------------------------------------------------

TEST(BandLimits, ModelEntryTable)
{
    // Each limit becomes four digits by adding a zero, with the two pairs swapped: 136 is 1360 and
    // gives 6013, 174 gives 4017, 400 gives 0040 and 480 gives 0048. A single complete band takes
    // the first half of the entry, VHF or UHF, and zeros fill the second.
    struct {
        BandTexts texts;
        bool built;
        std::string entry;
    } cases[] = {
        {{"136", "174", "400", "480"}, true, "6013401700400048"},
        {{"136", "174", "", ""}, true, "6013401700000000"},
        {{"", "", "400", "480"}, true, "0040004800000000"},
        {{"", "", "", ""}, false, ""},
        {{"000", "000", "000", "000"}, false, ""},
        {{"50", "174", "", ""}, true, "0050401700000000"},      // "50" is taken as "500"
        {{"136", "", "400", "480"}, true, "0040004800000000"},  // VHF incomplete
        {{"abc", "174", "", ""}, false, ""},
    };
    for (auto& c : cases) {
        // The starting text shows that a build which fails leaves the caller's entry as it was.
        std::string entry = "unchanged";
        EXPECT_EQ(BuildModelEntry(c.texts, entry), c.built) << c.texts.VhfLow << "/" << c.texts.UhfLow;
        EXPECT_EQ(entry, c.built ? c.entry : std::string("unchanged")) << c.texts.VhfLow;
    }
}

TEST(BandLimits, TextsFromBandInfo)
{
    // The way back from BuildModelEntry: 0x60 0x13 is read as 1360 and shown as 136. In the last
    // case the first pair of limits is a UHF band, and it must land in the UHF texts by its
    // frequency, not in the VHF texts by its place; the band that is absent reads 000.
    struct {
        uint8_t info[8];
        BandTexts texts;
    } cases[] = {
        {{0x60, 0x13, 0x40, 0x17, 0x00, 0x40, 0x00, 0x48}, {"136", "174", "400", "480"}},
        {{0x60, 0x13, 0x40, 0x17, 0x00, 0x00, 0x00, 0x00}, {"136", "174", "000", "000"}},
        {{0x00, 0x40, 0x00, 0x48, 0xFF, 0xFF, 0xFF, 0xFF}, {"000", "000", "400", "480"}},
    };
    for (auto& c : cases) {
        std::vector<uint8_t> image(ImageSize, 0xFF);
        // The band info is 8 bytes at 0xF00: low and high limit of the first band, then of the
        // second, two bytes each.
        std::memcpy(image.data() + 0xF00, c.info, 8);
        BandTexts t = BandTextsFromImage(image.data());
        EXPECT_EQ(t.VhfLow, c.texts.VhfLow);
        EXPECT_EQ(t.VhfHigh, c.texts.VhfHigh);
        EXPECT_EQ(t.UhfLow, c.texts.UhfLow);
        EXPECT_EQ(t.UhfHigh, c.texts.UhfHigh);
    }
}

TEST_F(ServiceTest, DerivationExampleWritesTheFourTextsAndTheModelEntry)
{
    // Starts with an entry of eight digits and no labels, so the store must both replace a shorter
    // value and add the four keys.
    WriteText(g_settingsPath, "[ModelInfo]\ndata0=60134017\n");
    const uint8_t info[8] = {0x60, 0x13, 0x40, 0x17, 0x00, 0x40, 0x00, 0x48};
    std::memcpy(m_doc.Image() + 0xF00, info, 8);
    ASSERT_TRUE(StoreBandLimitsFromImage(m_doc, m_prompts));
    EXPECT_EQ(ProfileString("ModelInfo", "showVMIN0", "", 100, g_settingsPath), "136");
    EXPECT_EQ(ProfileString("ModelInfo", "showVMAX0", "", 100, g_settingsPath), "174");
    EXPECT_EQ(ProfileString("ModelInfo", "showUMIN0", "", 100, g_settingsPath), "400");
    EXPECT_EQ(ProfileString("ModelInfo", "showUMAX0", "", 100, g_settingsPath), "480");
    EXPECT_EQ(ProfileString("ModelInfo", "data0", "", 100, g_settingsPath), "6013401700400048");
}

TEST_F(ServiceTest, BandStoreWritesTypedTextsAndClearsTheImage)
{
    FillImage(0x5A);
    m_doc.SetModifiedFlag(false);
    int views = 0;
    m_doc.m_onUpdateAllViews = [&] { ++views; };
    // The label keeps what was typed, 50, while the entry treats it as 500: 5000 with its pairs
    // swapped is 0050. Both are checked, because the two must not be made equal.
    ASSERT_EQ(StoreBandLimits(m_doc, {"50", "174", "", ""}, m_prompts), BandStoreResult::Stored);
    EXPECT_EQ(ProfileString("ModelInfo", "showVMIN0", "", 100, g_settingsPath), "50");
    // The default x tells a key stored empty from a key that is missing: only the missing one
    // would come back as x.
    EXPECT_EQ(ProfileString("ModelInfo", "showUMIN0", "x", 100, g_settingsPath), "");
    EXPECT_EQ(ProfileString("ModelInfo", "data0", "", 100, g_settingsPath), "0050401700000000");
    // BandInfo from the new entry, calibration bytes from 0xF10 on untouched.
    EXPECT_EQ(m_doc.Image()[0xF00], 0x00);
    // The second byte of the new entry 0050401700000000, which is copied to 0xF00 in the order of
    // its digits. The old fill 0x5A must be gone here and still be there from 0xF10 on.
    EXPECT_EQ(m_doc.Image()[0xF01], 0x50);
    EXPECT_EQ(m_doc.Image()[0xF10], 0x5A);
    EXPECT_EQ(m_doc.Image()[0xFFF], 0x5A);
    EXPECT_TRUE(m_doc.IsModified());
    // One refresh for the whole store, not one per label.
    EXPECT_EQ(views, 1);
}

TEST_F(ServiceTest, BandStoreWithAllEditsEmptyKeepsTheModelEntry)
{
    ASSERT_EQ(StoreBandLimits(m_doc, {"", "", "", ""}, m_prompts), BandStoreResult::Stored);
    // With no complete band there is no entry to build, so the one SetUp wrote stays. The store
    // still counts as done, and the labels become empty.
    EXPECT_EQ(ProfileString("ModelInfo", "data0", "", 100, g_settingsPath), "6013401700400048");
    EXPECT_EQ(ProfileString("ModelInfo", "showVMIN0", "x", 100, g_settingsPath), "");
}

TEST_F(ServiceTest, BandStoreCancelledChangesNothing)
{
    FillImage(0x5A);
    m_doc.SetModifiedFlag(false);
    std::string before = ReadText(g_settingsPath);
    // Answers the confirmation with no. The question must come before the first write, as the
    // settings file is compared as a whole text below.
    m_prompts.otherwise = false;
    EXPECT_EQ(StoreBandLimits(m_doc, {"136", "174", "", ""}, m_prompts), BandStoreResult::Cancelled);
    EXPECT_EQ(ReadText(g_settingsPath), before);
    EXPECT_EQ(m_doc.Image()[0x100], 0x5A);
    EXPECT_FALSE(m_doc.IsModified());
    ASSERT_EQ(m_prompts.shown.size(), 1u);
    EXPECT_EQ(m_prompts.Lines()[0], "IDS_CONFIRM|IDS_CONFIRM_FREQ|");
}

// Fault fixed: the image used to be erased although the settings write failed.
TEST_F(ServiceTest, BandStoreThatCannotWriteTheSettingsChangesNothing)
{
    FillImage(0x5A);
    m_doc.SetModifiedFlag(false);
    // The folder in this path does not exist, so creating the file fails from the start and no
    // label gets stored.
    std::string unwritable = m_folder.File("missing-folder/setting.ini");
    int views = 0;
    m_doc.m_onUpdateAllViews = [&] { ++views; };
    EXPECT_EQ(StoreBandLimits(m_doc, {"136", "174", "400", "480"}, m_prompts, unwritable),
              BandStoreResult::Failed);
    for (int i = 0; i < ImageSize; ++i)
        ASSERT_EQ(m_doc.Image()[i], 0x5A) << i;
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(views, 0);
    // The question and then the error. The error box must name the file that could not be written.
    ASSERT_EQ(m_prompts.shown.size(), 2u);
    EXPECT_EQ(m_prompts.Lines()[1].rfind("IDS_ERROR||", 0), 0u);
    EXPECT_NE(m_prompts.Lines()[1].find(unwritable), std::string::npos) << m_prompts.Lines()[1];
}

// The four labels are four stores of setting.ini; one that fails after others took
// puts those back, so the file holds all four old labels, whichever store failed.
TEST_F(ServiceTest, BandStoreThatFailsPartWayLeavesAllFourLabels)
{
    // The entry already matches the band stored below, so it adds nothing to the size of the file;
    // growth comes from the labels alone.
    const std::string settings = "[ModelInfo]\ndata0=6013401700400048\nshowVMIN0=1\nshowVMAX0=2\n"
                                 "showUMIN0=3\nshowUMAX0=4\n";
    // Each new label is two bytes longer: the file may grow by fewer bytes than the
    // stores before the failing one need (the labels go in the order UMIN, UMAX,
    // VMIN, VMAX).
    for (int stored : {1, 2, 3}) {
        SCOPED_TRACE(std::to_string(stored) + " labels stored before the failure");
        WriteText(g_settingsPath, settings);
        FillImage(0x5A);
        m_doc.SetModifiedFlag(false);
        // Declared outside the block so that the limit on the file size is lifted before the
        // checks run and before the next pass writes the file again.
        BandStoreResult result;
        {
            // Each store adds two bytes, so the one extra byte lets exactly the wanted number
            // through. With 1 stored before the failure the file may grow by 3: the first label
            // needs 2 and fits, the second needs 4 in total and fails. Putting the old labels back
            // shrinks the file, so the limit does not stand in the way.
            FileSizeLimit limit(settings.size() + 2 * size_t(stored) + 1);
            result = StoreBandLimits(m_doc, {"136", "174", "400", "480"}, m_prompts);
        }
        EXPECT_EQ(result, BandStoreResult::Failed);
        EXPECT_EQ(ReadText(g_settingsPath), settings);
        const struct {
            const char* key;
            const char* old;
        } labels[] = {{"showVMIN0", "1"}, {"showVMAX0", "2"}, {"showUMIN0", "3"}, {"showUMAX0", "4"}};
        for (const auto& l : labels)
            EXPECT_EQ(ProfileString("ModelInfo", l.key, "", 100, g_settingsPath), l.old) << l.key;
        EXPECT_EQ(m_doc.Image()[0x100], 0x5A) << "the image is cleared only after a store";
        EXPECT_FALSE(m_doc.IsModified());
    }
}

// ---- Calibration list ------------------------------------------------------------

TEST_F(ServiceTest, FortyItemsReachTheBytesOfTheCalibrationArea)
{
    std::vector<std::string> names = CalibrationItemNames();
    ASSERT_EQ(names.size(), 40u);
    // Items count from 0, so the last of the 40 is Item39.
    EXPECT_EQ(names[38], "Item38");
    // Addresses do not follow the order of positions: position 20 is at 0xFF4 and position 36 at
    // 0xFB5, yet 38 and 39 lie below both, at 0xF10 and 0xF11. Ask CalibrationAddress rather than
    // adding a position to a base.
    EXPECT_EQ(CalibrationAddress(38), 0xF10);
    EXPECT_EQ(CalibrationAddress(39), 0xF11);
    EXPECT_EQ(CalibrationLine("Item3", 255), "Item3-(255)");
}

// Fault fixed: a long "TestData" section used to address bytes past the image.
TEST_F(ServiceTest, TooManyItemsAreLimitedToTheCalibrationArea)
{
    // Far more items than there are positions, so the list must be cut to the number of positions
    // and not to the number of names.
    WriteText(g_languagePath, LanguageText(400));
    std::vector<std::string> names = CalibrationItemNames();
    EXPECT_EQ(int(names.size()), CalibrationPositionCount());
    for (int p = 0; p < int(names.size()); ++p) {
        // The 8 bytes from 0xF00 on are the band info. A position below 0xF08 would let a
        // calibration edit change the band.
        EXPECT_GE(CalibrationAddress(p), 0xF08) << p;
        EXPECT_LT(CalibrationAddress(p), ImageSize) << p;
    }
}

// Fault fixed: calibration edits did not mark the document modified.
TEST_F(ServiceTest, CommittedCalibrationValueMarksTheDocumentModified)
{
    m_doc.SetModifiedFlag(false);
    CommitCalibrationValue(m_doc, 20, 100);
    EXPECT_EQ(m_doc.Image()[0xFF4], 100);
    EXPECT_TRUE(m_doc.IsModified());
}

// A scroll that ends on the value the item already has is no edit.
TEST_F(ServiceTest, CommitOfAnUnchangedValueIsNoEdit)
{
    // Writes the byte directly and before the flag is cleared, so the commit that follows finds
    // the same value already in place and has nothing to mark.
    SetCalibrationValue(m_doc.Image(), 5, 42);
    m_doc.SetModifiedFlag(false);
    CommitCalibrationValue(m_doc, 5, 42);
    EXPECT_FALSE(m_doc.IsModified());
    CommitCalibrationValue(m_doc, 5, 43);
    EXPECT_EQ(CalibrationValue(m_doc.Image(), 5), 43);
    EXPECT_TRUE(m_doc.IsModified());
}

TEST(TuningFrame, Bytes)
{
    // Bytes 1 and 2 are the address of the 16-byte block that holds the item, high byte first, and
    // byte 4 is the value. Position 20 lies at 0xFF4, so its frame names 0x0FF0, and the value 100
    // is 0x64. The rest after byte 6 is filled with 0xFF.
    uint8_t f[20];
    ASSERT_TRUE(BuildTuningFrame(20, 100, f));
    EXPECT_EQ(Hex(std::vector<uint8_t>(f, f + 20)),
              "67 0F F0 10 64 04 01 FF FF FF FF FF FF FF FF FF FF FF FF FF");
    ASSERT_TRUE(BuildTuningFrame(36, 5, f));
    EXPECT_EQ(Hex(std::vector<uint8_t>(f, f + 20)),
              "67 0F B0 10 05 02 01 FF FF FF FF FF FF FF FF FF FF FF FF FF");
    ASSERT_TRUE(BuildTuningFrame(3, 7, f));
    EXPECT_EQ(Hex(std::vector<uint8_t>(f, f + 7)), "67 0F E0 10 07 03 00");
    ASSERT_TRUE(BuildTuningFrame(33, 7, f));
    EXPECT_EQ(Hex(std::vector<uint8_t>(f, f + 7)), "67 0F B0 10 07 01 01");
    // Not each position can be tuned live: 38 has an address in the calibration area and still
    // gets no frame. Callers have to expect a false result for such an item.
    EXPECT_FALSE(BuildTuningFrame(38, 7, f));
    EXPECT_FALSE(BuildTuningFrame(40, 7, f));
}

// ---- Against the virtual radio ------------------------------------------------------

TEST_F(ServiceTest, WriteAllSends256ServiceFramesEndingAt0xFF0)
{
    StartRadio(std::vector<uint8_t>(ImageSize, 0x00));
    std::vector<uint8_t> image = Pattern(3);
    std::memcpy(m_doc.Image(), image.data(), ImageSize);
    ServiceTransfer t(m_doc, m_port, m_prompts);
    ASSERT_TRUE(t.WriteAll());
    EXPECT_FALSE(m_port.IsOpen());
    auto writes = FramesOf('W');
    ASSERT_EQ(writes.size(), 256u);
    for (std::size_t k = 0; k < writes.size(); ++k) {
        ASSERT_EQ(writes[k].size(), 20u);
        // The address stands in bytes 1 and 2, high byte first. Block k starts at 16 * k, so the
        // last, k = 255, is at 4080 or 0xFF0. Checking each one proves the order and that no block
        // is skipped or sent twice.
        EXPECT_EQ((writes[k][1] << 8 | writes[k][2]), int(16 * k));
        EXPECT_EQ(writes[k][3], 0x08) << k;
    }
    EXPECT_EQ((writes.back()[1] << 8 | writes.back()[2]), 0xFF0);
    EXPECT_EQ(RadioMemory(), image);
    EXPECT_EQ(m_prompts.Lines().back(), "IDS_PROMPT|IDS_PROMPT_WRITESUCC|");
}

TEST_F(ServiceTest, UnacknowledgedWriteStopsWithThePortOpenAndNoEndByte)
{
    // The radio refuses the third block of the calibration area, so two blocks have been accepted
    // when the exchange stops.
    StartRadio(std::vector<uint8_t>(ImageSize, 0x00), {"--nak-write-at", "0xF20"});
    FillImage(0x11);
    ServiceTransfer t(m_doc, m_port, m_prompts);
    EXPECT_FALSE(t.WriteCalibrationAndBand());
    EXPECT_TRUE(m_port.IsOpen());
    // After this failure the transfer leaves the port open, so the test closes it itself.
    m_port.Close();
    auto frames = ReadFrames(LogPath());
    auto writes = FramesOf('W');
    ASSERT_EQ(writes.size(), 3u);             // 0xF00, 0xF10, 0xF20: no retry
    EXPECT_EQ(frames.back(), writes.back());  // no "b" afterwards
    EXPECT_EQ(m_prompts.Lines().back(), "IDS_PROMPT|IDS_PROMPT_WRITEFAIL|");
    EXPECT_EQ(m_prompts.shown.back().icon, PromptIcon::None);
}

TEST_F(ServiceTest, LiveTuningSendsFramesForPositions20And36AndNoneFor40)
{
    std::vector<uint8_t> radio(ImageSize, 0x33);
    radio[0xFF4] = 100;  // position 20
    radio[0xFB5] = 5;    // position 36
    StartRadio(radio);
    FillImage(0xFF);
    m_doc.SetModifiedFlag(false);
    int views = 0;
    m_doc.m_onUpdateAllViews = [&] { ++views; };
    ServiceTransfer t(m_doc, m_port, m_prompts);
    // The start reads the calibration area and then sends the first tuning frame itself, for the
    // position it is given. That is why two frames are expected below although SendTuningValue
    // gives just one: position 36 sends, position 40 has no frame and is passed over silently.
    ASSERT_TRUE(t.StartLiveTuning(20));
    EXPECT_TRUE(t.LiveTuning());
    EXPECT_TRUE(m_port.IsOpen());
    // The calibration area came from the radio; the rest of the image stays.
    EXPECT_EQ(m_doc.Image()[0xFF4], 100);
    EXPECT_EQ(m_doc.Image()[0xEFF], 0xFF);
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(views, 1);
    t.SendTuningValue(36);
    t.SendTuningValue(40);
    t.EndLiveTuning();
    EXPECT_FALSE(t.LiveTuning());
    EXPECT_FALSE(m_port.IsOpen());
    auto tunes = FramesOf('g');
    ASSERT_EQ(tunes.size(), 2u);
    EXPECT_EQ(Hex(tunes[0]), "67 0F F0 10 64 04 01 FF FF FF FF FF FF FF FF FF FF FF FF FF");
    EXPECT_EQ(Hex(tunes[1]), "67 0F B0 10 05 02 01 FF FF FF FF FF FF FF FF FF FF FF FF FF");
    auto reads = FramesOf('R');
    // 0x100 bytes in blocks of 16: the start reads the calibration area and nothing else.
    ASSERT_EQ(reads.size(), 16u);
    EXPECT_EQ((reads.front()[1] << 8 | reads.front()[2]), 0xF00);
    EXPECT_EQ(ReadFrames(LogPath()).back(), std::vector<uint8_t>{0x62});
}

// A write while live tuning is on first ends it on the radio ("b", no wait), then
// connects again and writes 0xF00-0xFF0 with length byte 0x08.
TEST_F(ServiceTest, WriteWhileLiveTuningEndsItBeforeConnectingAgain)
{
    std::vector<uint8_t> radio(ImageSize, 0x33);
    StartRadio(radio);
    ServiceTransfer t(m_doc, m_port, m_prompts);
    ASSERT_TRUE(t.StartLiveTuning(0));
    std::vector<uint8_t> image = Pattern(4);
    // Changes just the area that is written, so the document and the radio differ there and the
    // memory check at the end can tell a real write from none.
    std::memcpy(m_doc.Image() + 0xF00, image.data() + 0xF00, 0x100);
    ASSERT_TRUE(t.WriteCalibrationAndBand());
    EXPECT_FALSE(t.LiveTuning());
    EXPECT_FALSE(m_port.IsOpen());
    auto frames = ReadFrames(LogPath());
    // Finds the last tuning frame in the log. What comes right after it is the end of live tuning
    // and the new connection, and the checks below count from there.
    std::size_t tune = 0;
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (frames[i][0] == 'g') tune = i;
    const std::vector<uint8_t> end{0x62}, entry{'V', 'Q', 'R', '-', '2', '4', '0'};
    // Makes sure the frames indexed below exist, since the vector does not check its range.
    ASSERT_GT(frames.size(), tune + 4);
    EXPECT_EQ(frames[tune + 1], end);
    EXPECT_EQ(frames[tune + 2], entry);
    std::vector<std::vector<uint8_t>> writes;
    for (std::size_t i = tune + 3; i < frames.size(); ++i)
        if (frames[i][0] == 'W') writes.push_back(frames[i]);
    ASSERT_EQ(writes.size(), 16u);
    for (std::size_t k = 0; k < writes.size(); ++k) {
        EXPECT_EQ((writes[k][1] << 8 | writes[k][2]), int(0xF00 + 16 * k));
        EXPECT_EQ(writes[k][3], 0x08);
    }
    EXPECT_EQ(frames.back(), end);
    std::vector<uint8_t> mem = RadioMemory();
    EXPECT_EQ(std::memcmp(mem.data() + 0xF00, image.data() + 0xF00, 0x100), 0);
    // The last byte before the calibration area must still hold the radio's old value.
    EXPECT_EQ(mem[0xEFF], 0x33);
}

// Fault fixed: the service reads kept a reply with a wrong header as it came (one
// stray byte shifted every calibration value), had no retry, and a short reply left
// the blocks read so far in the image. Now: the normal read's checks and tries, and
// a block that still fails stores nothing and is named.
TEST_F(ServiceTest, ServiceReadsCheckEveryBlockAndStoreAllOrNothing)
{
    // A stray byte, a doubled reply or two bad headers must be got over by the retries. The same
    // fault without a count of times lasts through all the tries and makes the read fail at that
    // block.
    struct {
        std::vector<std::string> options;
        bool readAll;
        const char* failedBlock;  // nullptr: the read succeeds
    } cases[] = {
        {{}, false, nullptr},
        {{"--stray-byte-at", "0xF20"}, false, nullptr},
        {{"--double-at", "0xF30"}, false, nullptr},
        {{"--bad-header-at", "0xF20", "--bad-header-times", "2"}, false, nullptr},
        {{"--bad-header-at", "0xF20"}, false, "0xF20"},
        {{"--incomplete-at", "0xF40"}, false, "0xF40"},
        {{"--incomplete-at", "0x800"}, true, "0x800"},
        {{"--bad-header-at", "0xFF0"}, true, "0xFF0"},
        // The very first block: a failure there is one at address 0, or at the
        // start of the calibration area, with nothing read before it.
        {{"--bad-header-at", "0x000"}, true, "0x000"},
        {{"--incomplete-at", "0x000"}, true, "0x000"},
        {{"--bad-header-at", "0xF00"}, false, "0xF00"},
    };
    const std::vector<uint8_t> radio = Pattern(5);
    WriteBytes(m_folder.File("radio.bin"), radio);
    for (auto& c : cases) {
        SCOPED_TRACE(c.options.empty() ? "plain" : c.options[0] + " " + c.options[1]);
        // Each case uses a fresh log and a radio of its own, so the requests counted at the end
        // belong to this case alone.
        const std::string log = m_folder.File("case.log");
        std::remove(log.c_str());
        RadioSim sim;
        std::vector<std::string> args = {"--load", m_folder.File("radio.bin"), "--log", log};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ASSERT_TRUE(sim.Start(args));
        WriteText(g_settingsPath, SettingsText(sim.Device()));
        // Differs from the radio's pattern as a whole, so both a block stored too early and a
        // block left out would show.
        FillImage(0xEE);
        m_doc.SetModifiedFlag(false);
        int views = 0;
        m_doc.m_onUpdateAllViews = [&] { ++views; };
        ScriptedPrompts prompts;
        ServiceTransfer t(m_doc, m_port, prompts);
        const bool ok = c.readAll ? t.ReadAll() : t.ReadCalibrationAndBand();
        EXPECT_FALSE(m_port.IsOpen());
        ASSERT_FALSE(prompts.shown.empty());
        const int from = c.readAll ? 0 : 0xF00;
        if (!c.failedBlock) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(std::memcmp(m_doc.Image() + from, radio.data() + from, std::size_t(ImageSize - from)),
                      0);
            // Each case that succeeds reads the calibration area, so from is 0xF00 here and this
            // is the byte just below it, which the read must leave alone.
            EXPECT_EQ(m_doc.Image()[from - 1], 0xEE);
            EXPECT_TRUE(m_doc.IsModified());
            EXPECT_EQ(views, 1);
            EXPECT_EQ(prompts.Lines().back(), "IDS_PROMPT|IDS_PROMPT_READSUCC|");
            continue;
        }
        EXPECT_FALSE(ok);
        for (int i = 0; i < ImageSize; ++i)
            ASSERT_EQ(m_doc.Image()[i], 0xEE) << "nothing stored, byte " << i;
        EXPECT_FALSE(m_doc.IsModified());
        EXPECT_EQ(views, 0);
        EXPECT_EQ(prompts.Lines().back(), std::string("IDS_ERROR|IDS_ERROR_SERVICEREAD| ") + c.failedBlock);
        EXPECT_EQ(prompts.shown.back().icon, PromptIcon::Error);
        // Three tries of the failing block, and nothing asked for after it.
        sim.Stop();
        // Base 16 accepts the 0x in front, so the text expected in the box also serves as the
        // address.
        const int failed = int(std::strtol(c.failedBlock, nullptr, 16));
        std::vector<std::vector<uint8_t>> requests;
        for (auto& f : ReadFrames(log))
            if (f.size() == 4 && f[0] == 'R') requests.push_back(f);
        ASSERT_FALSE(requests.empty());
        // One request for each good block and three for the failing one. For 0xF20 in the
        // calibration area that is 2 + 3 = 5, for 0xFF0 in a full read 255 + 3 = 258. A request
        // for a later block would raise the count and change the last address.
        EXPECT_EQ(requests.size(), std::size_t((failed - from) / 16 + 3));
        EXPECT_EQ((requests.back()[1] << 8) | requests.back()[2], failed);
    }
}

// Fault fixed: after the read the band was stored in setting.ini while the document
// kept the limits of the old "data0", so the pages checked against the old band.
TEST_F(ServiceTest, BandReadFromTheRadioBecomesTheDocumentsBand)
{
    std::vector<uint8_t> radio(ImageSize, 0x21);
    const uint8_t info[8] = {0x00, 0x40, 0x00, 0x48, 0xFF, 0xFF, 0xFF, 0xFF};  // 400-480 MHz
    std::memcpy(radio.data() + 0xF00, info, 8);
    StartRadio(radio);
    // Takes the limits from the settings StartRadio wrote, so the document starts with a band that
    // differs from the one in the radio.
    m_doc.DeriveBandLimits();
    ASSERT_EQ(m_doc.Limits().Lower,
              int32_t(Frequency::Typed("136.00000").Count()));  // the old dual-band entry
    ServiceTransfer t(m_doc, m_port, m_prompts);
    ASSERT_TRUE(t.ReadCalibrationAndBand());
    // Set after the read, because the read refreshes the views as well and that refresh is not to
    // be counted here.
    int views = 0;
    m_doc.m_onUpdateAllViews = [&] { ++views; };
    // A settings write that fails leaves the band as it was.
    EXPECT_FALSE(StoreBandLimitsFromImage(m_doc, m_prompts, m_folder.File("missing-folder/setting.ini")));
    EXPECT_EQ(m_doc.Limits().Lower, int32_t(Frequency::Typed("136.00000").Count()));
    EXPECT_EQ(views, 0);

    ASSERT_TRUE(StoreBandLimitsFromImage(m_doc, m_prompts));
    EXPECT_EQ(ProfileString("ModelInfo", "data0", "", 100, g_settingsPath), "0040004800000000");
    EXPECT_EQ(m_doc.Limits().Lower, int32_t(Frequency::Typed("400.00000").Count()));
    // The upper limit is the last frequency inside the band, 5 kHz below the 480 MHz of the label.
    EXPECT_EQ(m_doc.Limits().Upper, int32_t(Frequency::Typed("479.99500").Count()));
    // BandSide is 0 inside the limits. 150 MHz was valid in the old band and must now be outside.
    EXPECT_NE(Frequency::Typed("150.00000").BandSide(m_doc.Limits()), 0);
    EXPECT_EQ(Frequency::Typed("450.00000").BandSide(m_doc.Limits()), 0);
    EXPECT_EQ(views, 1);
}

TEST_F(ServiceTest, ReadAllReadsTheWholeImage)
{
    std::vector<uint8_t> radio = Pattern(11);
    StartRadio(radio);
    FillImage(0xEE);
    ServiceTransfer t(m_doc, m_port, m_prompts);
    ASSERT_TRUE(t.ReadAll());
    EXPECT_EQ(std::memcmp(m_doc.Image(), radio.data(), ImageSize), 0);
    EXPECT_FALSE(m_port.IsOpen());
    EXPECT_TRUE(m_doc.IsModified());
    // 4096 bytes in blocks of 16, each asked for once: without a fault there are no repeated
    // requests.
    EXPECT_EQ(FramesOf('R').size(), 256u);
    EXPECT_EQ(ReadFrames(LogPath()).back(), std::vector<uint8_t>{0x62});
}

TEST_F(ServiceTest, ConnectionFailuresCloseThePortWithTheirMessages)
{
    // The box says what failed, naming the port and the device it tried, then the
    // cause and the remedy.
    struct {
        // A radio that is silent and one that sends an empty identification look the same to the
        // user. One that sends 5 bytes did answer, so it gets another message and another state,
        // and with it other advice.
        std::vector<std::string> options;
        const char* box;  // DEVICE: the radio's device
        int state;
    } cases[] = {
        {{"--silent"}, "IDS_ERROR||No answer on COM1 (DEVICE)\nNo connection", TransferNoConnection},
        {{"--short-ident", "0"},
         "IDS_ERROR||No answer on COM1 (DEVICE)\nNo connection",
         TransferNoConnection},
        {{"--short-ident", "5"}, "IDS_ERROR|IDS_ERROR_TYPE|", TransferShortIdent},
    };
    for (auto& c : cases) {
        RadioSim radio;
        std::vector<std::string> args = c.options;
        ASSERT_TRUE(radio.Start(args));
        WriteText(g_settingsPath, SettingsText(radio.Device()));
        ScriptedPrompts prompts;
        ServiceTransfer t(m_doc, m_port, prompts);
        EXPECT_FALSE(t.ReadCalibrationAndBand());
        EXPECT_FALSE(m_port.IsOpen());
        ASSERT_EQ(prompts.shown.size(), 1u);
        std::string box = c.box;
        // The device name changes with each start of the radio, so the table holds a placeholder.
        // The last case has none and stays as it is.
        if (const size_t at = box.find("DEVICE"); at != std::string::npos) box.replace(at, 6, radio.Device());
        EXPECT_EQ(prompts.Lines()[0], box + "\n\n" + TransferFailureAdvice(c.state, radio.Device()).Text());
        EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Error) << c.box;
    }
    // A port that cannot be opened says so first, before the text about the radio.
    std::string lang = LanguageText(40);
    // The section header with its line end is 9 characters long, so the new texts become the first
    // lines of that section.
    lang.insert(lang.find("[String]\n") + 9,
                "IDS_CHECK_ABSENT=%1 is not there\nIDS_CHECK_ABSENT_FIX=plug it in\n");
    WriteText(g_languagePath, lang);
    WriteText(g_settingsPath, SettingsText(m_folder.File("no-such-tty")));
    {
        ScriptedPrompts prompts;
        ServiceTransfer t(m_doc, m_port, prompts);
        EXPECT_FALSE(t.ReadAll());
        // The name of the device takes the place of %1, then come the remedy and, after an empty
        // line, the general text about the connection.
        EXPECT_EQ(prompts.Lines(), std::vector<std::string>{"IDS_ERROR||" + m_folder.File("no-such-tty") +
                                                            " is not there\nplug it in\n\nNo connection"});
    }
    // The start of live tuning sets the flag even when the connection fails.
    ScriptedPrompts prompts;
    ServiceTransfer t(m_doc, m_port, prompts);
    EXPECT_FALSE(t.StartLiveTuning(0));
    EXPECT_TRUE(t.LiveTuning());
}

// The port search finds the radio on COM1, but the read-only setting.ini cannot take
// "com": the exchange goes on, and the user is told.
TEST_F(ServiceTest, FoundPortThatCannotBeStoredIsReported)
{
    std::vector<uint8_t> radio = Pattern(12);
    StartRadio(radio);
    // COM2 is selected but its device does not exist, and the search is on. The exchange can
    // therefore succeed only by finding the radio on COM1, and then it tries to store 1 in "com".
    WriteText(g_settingsPath, TestSettings()
                                  .Set("setup", "com", 2)
                                  .Set("setup", "searchcom", 1)
                                  .Set("ports", "1", m_radio.Device())
                                  .Set("ports", "2", "/nonexistent/tty")
                                  .Text());
    ASSERT_EQ(chmod(g_settingsPath.c_str(), 0444), 0);
    ServiceTransfer t(m_doc, m_port, m_prompts);
    ASSERT_TRUE(t.ReadAll());
    EXPECT_EQ(std::memcmp(m_doc.Image(), radio.data(), ImageSize), 0);
    ASSERT_EQ(m_prompts.shown.size(), 2u);  // the warning, then the read's success
    EXPECT_EQ(m_prompts.shown[0].icon, PromptIcon::Warning);
    EXPECT_EQ(m_prompts.Lines()[1], "IDS_PROMPT|IDS_PROMPT_READSUCC|");
    const std::string line = m_prompts.Lines()[0];
    EXPECT_NE(line.find("COM1"), std::string::npos) << line;
    EXPECT_NE(line.find(g_settingsPath), std::string::npos) << line;
    // The old value is still there, so the next start would search again; that is what the warning
    // is for.
    EXPECT_EQ(ProfileGetInt("setup", "com", 0, g_settingsPath), 2);
}

// ---- Backups around the service exchanges ------------------------------------

// Backups go to a folder of the test's own.
class ServiceBackupTest : public ServiceTest {
protected:
    void SetUp() override
    {
        // The base class comes first, since it sets up the program's paths in the folder that is
        // also used here.
        ServiceTest::SetUp();
        const char* old = std::getenv("XDG_DATA_HOME");
        // Copied into a string before setenv runs, because the pointer from getenv may not stay
        // valid after the environment changes.
        m_oldDataHome = old ? old : "";
        setenv("XDG_DATA_HOME", m_folder.File("data").c_str(), 1);
    }
    // A variable that was not set before comes back as an empty one, which the XDG rules treat
    // like one not set.
    void TearDown() override { setenv("XDG_DATA_HOME", m_oldDataHome.c_str(), 1); }
    std::vector<uint8_t> BackupImage(const std::string& path)
    {
        // A backup file is 48 bytes of header and the 4096 bytes of the image, 4144 in all. A file
        // of another size gives an empty result, so callers check the size before they compare
        // with iterators.
        std::vector<uint8_t> bytes = ReadBytes(path);
        return bytes.size() == 4144u ? std::vector<uint8_t>(bytes.begin() + 48, bytes.end())
                                     : std::vector<uint8_t>{};
    }
    std::string m_oldDataHome;
};

TEST_F(ServiceBackupTest, ServiceWritesBackUpTheRadiosCalibrationAreaFirst)
{
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "write all" : "write calibration and band");
        const std::vector<uint8_t> radio = Pattern(5);
        StartRadio(radio);
        const std::vector<uint8_t> image = Pattern(6);
        std::memcpy(m_doc.Image(), image.data(), ImageSize);
        // Both passes use the same folder, so the second finds the backup of the first. The test
        // counts one more, not a total.
        const size_t before = ListBackups().size();
        ServiceTransfer t(m_doc, m_port, m_prompts);
        ASSERT_TRUE(all ? t.WriteAll() : t.WriteCalibrationAndBand());
        const std::vector<std::string> backups = ListBackups();
        ASSERT_EQ(backups.size(), before + 1);
        // ListBackups gives the newest first.
        EXPECT_EQ(backups[0], t.LastBackup());
        const std::vector<uint8_t> saved = BackupImage(backups[0]);
        ASSERT_EQ(saved.size(), size_t(ImageSize));
        EXPECT_TRUE(std::equal(radio.begin() + 0xF00, radio.end(), saved.begin() + 0xF00))
            << "the radio's own calibration area, read before the write";
        // The backup is put together from two sources: the calibration area comes from the radio,
        // everything below 0xF00 from the document.
        EXPECT_TRUE(std::equal(image.begin(), image.begin() + 0xF00, saved.begin()));
        // The 16 reads come before the first write, in the same session.
        const auto frames = ReadFrames(LogPath());
        size_t firstWrite = 0;
        // Stops at the end of the log if there is no write, so the count below stays within range.
        while (firstWrite < frames.size() && frames[firstWrite][0] != 'W')
            ++firstWrite;
        int readsBefore = 0;
        for (size_t i = 0; i < firstWrite; ++i)
            readsBefore += frames[i][0] == 'R' && frames[i].size() == 4;
        EXPECT_EQ(readsBefore, 16);
        // Writing all leaves the radio with the whole image; the other write changes just its
        // calibration area. The copy below therefore makes a difference only in the second case.
        std::vector<uint8_t> expected = all ? image : radio;
        std::copy(image.begin() + 0xF00, image.end(), expected.begin() + 0xF00);
        EXPECT_EQ(RadioMemory(), expected);
    }
}

TEST_F(ServiceBackupTest, ServiceWriteDoesNotStartWhenItsBackupFails)
{
    // The first two cases spoil the reading of the radio's area, the third the storing of it. Each
    // has its own message, and in each the write must not begin.
    struct {
        const char* name;
        std::vector<std::string> radioArgs;
        bool unwritableFolder;
        const char* box;
    } cases[] = {
        {"short reply", {"--incomplete-at", "0xF40"}, false, "IDS_ERROR|IDS_ERROR_BACKUPREAD|"},
        {"wrong header", {"--bad-header-at", "0xFF0"}, false, "IDS_ERROR|IDS_ERROR_BACKUPREAD|"},
        {"folder cannot be made", {}, true, "IDS_ERROR|IDS_ERROR_BACKUPWRITE|"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> radio = Pattern(7);
        StartRadio(radio, c.radioArgs);
        if (c.unwritableFolder) {
            WriteText(m_folder.File("file"), "");
            // No folder can be made below a path that is a file, so the backup cannot be stored
            // although the radio was read well.
            setenv("XDG_DATA_HOME", m_folder.File("file").c_str(), 1);  // a file, not a folder
        }
        FillImage(0x22);
        ScriptedPrompts prompts;
        ServiceTransfer t(m_doc, m_port, prompts);
        EXPECT_FALSE(t.WriteAll());
        EXPECT_FALSE(m_port.IsOpen());
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.Lines()[0].rfind(c.box, 0), 0u) << prompts.Lines()[0];
        EXPECT_TRUE(FramesOf('W').empty()) << "nothing written";
        // Compares the radio's full memory as well, so the result does not rest on the frame log
        // alone.
        EXPECT_EQ(RadioMemory(), radio);
        EXPECT_TRUE(t.LastBackup().empty());
        // Back to the test's folder: the check after the loop has to look where the first two
        // cases would have left a backup.
        setenv("XDG_DATA_HOME", m_folder.File("data").c_str(), 1);
    }
    EXPECT_TRUE(ListBackups().empty());
}

// After the clock was set back, older backups carry later names: the calibration
// backup the write waits for is still the one that stays, and the write goes ahead
// only with it kept.
TEST_F(ServiceBackupTest, TheCalibrationBackupStaysWhenTheClockWasSetBack)
{
    const std::string folder = m_folder.File("data/qx741/backups");
    ASSERT_EQ(system(("mkdir -p " + folder).c_str()), 0);
    for (int i = 0; i < BackupsKept; ++i) {
        char name[64];
        // The names sort in the order of i: 23 gives 02.003 for seconds and milliseconds. The year
        // puts them all after a backup made now, so by name alone the new one would be the oldest
        // and the first to go.
        std::snprintf(name, sizeof name, "/2099-01-01_00-00-%02d.%03d.pgm", i / 10, i % 10);
        WriteBytes(folder + name, {1});
    }
    const std::vector<uint8_t> radio = Pattern(9);
    StartRadio(radio);
    const std::vector<uint8_t> image = Pattern(10);
    std::memcpy(m_doc.Image(), image.data(), ImageSize);
    ServiceTransfer t(m_doc, m_port, m_prompts);
    ASSERT_TRUE(t.WriteAll());
    ASSERT_FALSE(t.LastBackup().empty());
    const std::vector<uint8_t> saved = BackupImage(t.LastBackup());
    ASSERT_EQ(saved.size(), size_t(ImageSize)) << "the backup just made is there";
    EXPECT_TRUE(std::equal(radio.begin() + 0xF00, radio.end(), saved.begin() + 0xF00));
    const std::vector<std::string> backups = ListBackups();
    // The folder was already full, so the new backup pushes exactly one old file out.
    EXPECT_EQ(backups.size(), size_t(BackupsKept));
    EXPECT_NE(std::find(backups.begin(), backups.end(), t.LastBackup()), backups.end());
    EXPECT_EQ(std::find(backups.begin(), backups.end(), folder + "/2099-01-01_00-00-00.000.pgm"),
              backups.end())
        << "the oldest name of the others went";
}

TEST_F(ServiceBackupTest, ServiceReadsAreKeptToo)
{
    const std::vector<uint8_t> radio = Pattern(8);
    StartRadio(radio);
    ServiceTransfer t(m_doc, m_port, m_prompts);
    ASSERT_TRUE(t.ReadAll());
    ASSERT_EQ(ListBackups().size(), 1u);
    // After a full read the backup holds the radio's whole memory, not just the calibration area.
    EXPECT_EQ(BackupImage(ListBackups()[0]), radio);
}

}  // namespace
