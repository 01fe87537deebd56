// The configuration file: round trips over a table of images, every problem named
// by line and column with nothing changed, notes for values moved onto the grid, what
// a file changes and what it keeps, and the locks of setting.ini.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "config/Lang.h"
#include "configuration/Configuration.h"
#include "configuration/UnitValues.h"
#include "image/ChannelTexts.h"
#include "image/ChannelEdit.h"
#include "image/ChannelList.h"
#include "image/ChannelListRow.h"
#include "image/Codecs.h"
#include "image/SettingFields.h"
#include "image/VaroDoc.h"
#include "image/VfoEdit.h"

using namespace varo;

namespace {

using Bytes = std::vector<uint8_t>;

class NoPrompts : public UserPrompts {
public:
    bool Confirm(const std::string&, const std::string&, const std::string&) override { return true; }
    void Notify(const std::string&, const std::string&, PromptIcon, const std::string&) override {}
};

class ConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(VARO_RES_DIR);  // the shipped setting.ini: the dual-band model
        g_languagePath = std::string(VARO_RES_DIR) + "/english.lang";
        m_words = LoadConfigVocabulary();
        NoPrompts prompts;
        bool noPrompt = true;
        m_doc.OnNewDocument(prompts, noPrompt);
    }
    void TearDown() override { g_languagePath.clear(); }

    uint8_t* Image() { return m_doc.Image(); }
    const BandLimits& Limits() { return m_doc.Limits(); }
    ChannelRecord Rec(int n) { return ChannelRecord(Image(), n); }
    void SetChannel(int n, const char* rx, const char* tx, const char* name = "")
    {
        StoreListFrequencies(Image(), n, ParseFreqText(rx), *tx ? ParseFreqText(tx) : -1);
        StoreListName(Image(), n, name);
    }
    ConfigResult Apply(const std::string& text, ConfigMode mode = ConfigMode::Replace, ChannelLocks locks = {})
    {
        return ApplyConfiguration(Image(), Limits(), text, mode, locks, m_words);
    }
    std::string Export() { return WriteConfiguration(Image(), Limits(), m_words); }
    Bytes Snapshot() { return Bytes(Image(), Image() + ImageSize); }

    CVaroDoc m_doc;
    ConfigVocabulary m_words;
};

const char Head[] = "qx741_configuration: 1\n";

// ------------------------------------------------------------------ images

enum class Kind { NewDocument, Full, OddBytes, EveryOption };

void MakeFull(uint8_t* img, const BandLimits& lim)
{
    const char* names[] = {"CALL", "RPT-1", "A B", "", "ZZZZZZZZ"};
    for (int n = 1; n <= ChannelCount; ++n) {
        const int32_t rx = (n % 2 ? 14400000 : 43000000) + 125 * 5 * n;  // on the 6.25 kHz grid
        const int32_t tx = n % 3 == 0 ? -1 : n % 3 == 1 ? rx : rx + 500000;
        StoreListFrequencies(img, n, SnapToGrid(rx, lim), tx < 0 ? -1 : SnapToGrid(tx, lim));
        ChannelRecord rec(img, n);
        rec.SetRxTone(n * 7 % ToneCount);
        rec.SetTxTone(n * 11 % ToneCount);
        rec.SetHighPower(n % 2);
        rec.SetBcl(n % 3 == 0);
        rec.SetNarrow(n % 4 == 0);
        rec.SetScanAdd(n % 5 != 0);
        rec.SetFreqReverse(n % 6 == 0);
        rec.SetPttIdEnable(n % 7 == 0);
        rec.SetCompander(n % 8 == 0);
        StoreListName(img, n, names[n % 5]);
    }
    for (int n = 1; n <= FmChannelCount; ++n)
        SetFmValue(img, FmChannelBase, n, n * 17 % 431);
    SetFmValue(img, FmFrequencyBase, 1, 331);
    EncodeDtmfDigits("12A4D", PttIdCodeBytes(img));
    EncodeNameChars("HELLO", PowerOnNameSize, PowerOnNameBytes(img));
    ChannelRecord f2(img, VfoF2Record);
    f2.SetStepIndex(3);
    CommitVfoFrequencies(f2, "435.0125", "440.0", lim);
    ChannelRecord(img, VfoF1Record).SetRxTone(155);
}

void MakeOdd(uint8_t* img, uint32_t seed)
{
    // Bytes a new document never holds: every settings byte, tone bytes past the
    // tables, direction 3, steps above 5, FM values above 431, stray name bytes.
    std::mt19937 rng(seed);
    for (int i = SettingsOffset; i < SettingsOffset + SettingsSize; ++i)
        img[i] = uint8_t(rng());
    for (int n : {1, 2, 3, 50, 128}) {
        uint8_t* r = img + RecordSize * n;
        r[ChannelRecord::RxFreqAt + 3] = 0x14;  // in use
        for (int k = ChannelRecord::FlagsAt; k < RecordSize; ++k)
            r[k] = uint8_t(rng());
        r[ChannelRecord::OptionsAt] |= 0x03;  // direction 3 reads 0
        ChannelNameBytes(img, n)[3] = uint8_t(rng());
    }
    ChannelRecord(img, VfoF1Record).Bytes()[ChannelRecord::StepAt] = 9;
    SetFmValue(img, FmChannelBase, 4, 500);
    SetFmValue(img, FmFrequencyBase, 1, 0xFFFF);
    PttIdCodeBytes(img)[2] = 0x0E;  // ends the code early
}

void MakeEveryOption(uint8_t* img, int k)
{
    Settings s(img);
    for (int i = 0; i < SettingListCount; ++i) {
        const SettingList& d = SettingLists[i];
        const int count = d.section ? int(LoadOptionList(d.section).size())
                                    : (d.last - d.first) / d.step + 1 + (d.offFirst ? 1 : 0);
        (s.*d.set)(k % count);
    }
    for (int i = 0; i < SettingCheckCount; ++i)
        (s.*SettingChecks[i].set)((k + i) % 2);
    s.SetRadiogramWorkMode(k % 2);
    for (int r : {VfoF1Record, VfoF2Record})
        ChannelRecord(img, r).SetStepIndex(k % 6);
}

}  // namespace

struct RoundTripCase {
    const char* name;
    Kind kind;
    int variant;
};

class ConfigurationRoundTrip : public ConfigurationTest, public ::testing::WithParamInterface<RoundTripCase> {};

// Export, then import onto the same image: every byte stays, and nothing counts as a
// change. For images whose values a page can show, importing onto a new document and
// exporting again gives the same text.
TEST_P(ConfigurationRoundTrip, ExportThenImportKeepsEveryByte)
{
    const RoundTripCase& c = GetParam();
    switch (c.kind) {
    case Kind::NewDocument: break;
    case Kind::Full: MakeFull(Image(), Limits()); break;
    case Kind::OddBytes: MakeOdd(Image(), uint32_t(c.variant)); break;
    case Kind::EveryOption: MakeEveryOption(Image(), c.variant); break;
    }
    const Bytes before = Snapshot();
    const std::string text = Export();
    ASSERT_EQ(text.rfind("# ", 0), 0u) << "begins with a comment";
    EXPECT_NE(text.find("\nqx741_configuration: 1\n"), std::string::npos);

    const ConfigResult back = Apply(text);
    EXPECT_FALSE(back.HasErrors()) << (back.notes.empty() ? "" : ConfigNoteText("x", back.notes[0]));
    EXPECT_TRUE(back.notes.empty());
    EXPECT_FALSE(back.changed);
    EXPECT_EQ(Snapshot(), before);

    if (c.kind == Kind::OddBytes)
        return;
    CVaroDoc fresh;
    const ConfigResult onNew = ApplyConfigurationToNew(fresh, text, {}, m_words);
    ASSERT_FALSE(onNew.HasErrors()) << ConfigNoteText("x", onNew.notes[0]);
    EXPECT_EQ(WriteConfiguration(fresh.Image(), fresh.Limits(), m_words), text);
}

INSTANTIATE_TEST_SUITE_P(Images, ConfigurationRoundTrip,
                         ::testing::Values(RoundTripCase{"NewDocument", Kind::NewDocument, 0},
                                           RoundTripCase{"FullImage", Kind::Full, 0},
                                           RoundTripCase{"OddBytes1", Kind::OddBytes, 1},
                                           RoundTripCase{"OddBytes2", Kind::OddBytes, 2},
                                           RoundTripCase{"OddBytes3", Kind::OddBytes, 3},
                                           RoundTripCase{"EveryOption0", Kind::EveryOption, 0},
                                           RoundTripCase{"EveryOption1", Kind::EveryOption, 1},
                                           RoundTripCase{"EveryOption2", Kind::EveryOption, 2},
                                           RoundTripCase{"EveryOption3", Kind::EveryOption, 3},
                                           RoundTripCase{"EveryOption5", Kind::EveryOption, 5},
                                           RoundTripCase{"EveryOption7", Kind::EveryOption, 7},
                                           RoundTripCase{"EveryOption11", Kind::EveryOption, 11},
                                           RoundTripCase{"EveryOption15", Kind::EveryOption, 15}),
                         [](const ::testing::TestParamInfo<RoundTripCase>& i) { return i.param.name; });

// ------------------------------------------------------------------ problems

struct Problem {
    int line, column;
    const char* path;
    ConfigReason reason;
};

struct ProblemCase {
    const char* text;  // after the version line (line 1)
    std::vector<Problem> problems;
};

// Every problem of a file is named at its place, and the image stays as it was.
TEST_F(ConfigurationTest, EveryProblemIsNamedByLineAndColumnAndNothingChanges)
{
    using R = ConfigReason;
    const ProblemCase cases[] = {
        {"colour: red\n", {{2, 1, "colour", R::UnknownKey}}},
        {"channels:\n  1: {rx: 145.5, bogus: 1}\n", {{3, 18, "channels.1.bogus", R::UnknownKey}}},
        {"channels:\n  1: {rx: 99.5}\n  2: {rx: 180.0}\n  3: {rx: 145.5, tx: 500}\n",
         {{3, 11, "channels.1.rx", R::OutOfBand}, {4, 11, "channels.2.rx", R::InBandHole},
          {5, 22, "channels.3.tx", R::OutOfBand}}},
        {"channels:\n  1: {rx: abc, rx_tone: 88.6, power: medium}\n",
         {{3, 11, "channels.1.rx", R::NotFrequency}, {3, 25, "channels.1.rx_tone", R::NotAllowed},
          {3, 38, "channels.1.power", R::NotAllowed}}},
        {"channels:\n  1: {rx: 145.5}\n  01: {rx: 146.5}\n  1: {rx: 147.5}\n",
         {{4, 3, "channels.01", R::DuplicateChannel}, {5, 3, "channels.1", R::DuplicateKey}}},
        {"channels:\n  0: {rx: 145.5}\n  129: {rx: 145.5}\n  x: {rx: 145.5}\n",
         {{3, 3, "channels.0", R::NoSuchChannel}, {4, 3, "channels.129", R::NoSuchChannel},
          {5, 3, "channels.x", R::NoSuchChannel}}},
        {"channels:\n  7: {name: ABC}\n  8: {rx: 145.5, tx: 145.6, offset: 0.6}\n",
         {{3, 6, "channels.7", R::NeedsReceive}, {4, 22, "channels.8.tx", R::TwoTransmitForms}}},
        {"channels:\n  9: {rx: 145.5, direction: up}\n", {{3, 29, "channels.9.direction", R::NotAllowed}}},
        {"vfo:\n  f1: {rx: 600, step: 7 kHz}\n  f3: {}\n",
         {{3, 23, "vfo.f1.step", R::NotAllowed}, {3, 12, "vfo.f1.rx", R::OutOfBand}, {4, 3, "vfo.f3", R::UnknownKey}}},
        {"fm:\n  frequency: 120\n  work_mode: Sometimes\n  channels: {25: 88.0, 2: abc}\n",
         {{3, 14, "fm.frequency", R::OutOfBand}, {4, 14, "fm.work_mode", R::NotAllowed},
          {5, 14, "fm.channels.25", R::NoSuchChannel}, {5, 27, "fm.channels.2", R::NotFrequency}}},
        {"settings:\n  squelch_level: 12\n  tx_time_limit: 20\n  key_beep: maybe\n  beep: on\n",
         {{3, 18, "settings.squelch_level", R::NotAllowed}, {4, 18, "settings.tx_time_limit", R::NotAllowed},
          {5, 13, "settings.key_beep", R::NotAllowed}, {6, 3, "settings.beep", R::UnknownKey}}},
        {"ptt_id_code: 12X\npower_on_name: [A]\n",
         {{2, 14, "ptt_id_code", R::NotAllowed}, {3, 16, "power_on_name", R::WantsValue}}},
        {"settings: on\nvfo: 3\n", {{2, 11, "settings", R::WantsMap}, {3, 6, "vfo", R::WantsMap}}},
        {"channels: {1: {rx: 145.5}\n", {{3, 1, "", R::Syntax}}},
    };
    for (const ProblemCase& c : cases) {
        SCOPED_TRACE(c.text);
        const Bytes before = Snapshot();
        const ConfigResult r = Apply(std::string(Head) + c.text);
        std::vector<ConfigNote> errors;
        for (const ConfigNote& n : r.notes)
            if (n.IsError())
                errors.push_back(n);
        ASSERT_EQ(errors.size(), c.problems.size()) << (errors.empty() ? "" : ConfigNoteText("f", errors[0]));
        for (size_t i = 0; i < errors.size(); ++i) {
            SCOPED_TRACE(ConfigNoteText("f", errors[i]));
            const Problem* want = nullptr;
            for (const Problem& p : c.problems)
                if (p.path == errors[i].path)
                    want = &p;
            ASSERT_NE(want, nullptr);
            EXPECT_EQ(errors[i].reason, want->reason);
            if (want->reason != R::Syntax) {
                EXPECT_EQ(errors[i].line, want->line);
                EXPECT_EQ(errors[i].column, want->column);
            }
        }
        EXPECT_FALSE(r.changed);
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(ConfigurationTest, AFileWithoutTheVersionLineIsNoConfiguration)
{
    const struct {
        const char* text;
        ConfigReason reason;
    } cases[] = {
        {"channels: {}\n", ConfigReason::NoVersion},
        {"", ConfigReason::NoVersion},
        {"- a\n- b\n", ConfigReason::NoVersion},
        {"channels: {}\nqx741_configuration: 1\n", ConfigReason::NoVersion},
        {"qx741_configuration: 2\n", ConfigReason::NewerVersion},
        {"qx741_configuration: one\n", ConfigReason::NotAllowed},
        {"qx741_configuration: 1\0\n", ConfigReason::NotText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text(c.text, std::strlen(c.text) + (c.reason == ConfigReason::NotText ? 2 : 0));
        const Bytes before = Snapshot();
        const ConfigResult r = Apply(text);
        ASSERT_EQ(r.ErrorCount(), 1);
        EXPECT_EQ(r.notes[0].reason, c.reason);
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(ConfigurationTest, MessagesNameFileLineColumnPathAndValue)
{
    const ConfigResult r = Apply(std::string(Head) + "channels:\n  1: {rx: 145.5, rx_tone: 88.6, name: ABCDEFGHIJ}\n");
    ASSERT_EQ(r.notes.size(), 2u);
    EXPECT_EQ(ConfigNoteText("radio.yaml", r.notes[0]),
              "radio.yaml:3:27: channels.1.rx_tone: value not allowed: \"88.6\" "
              "(allowed: off, 67.0 ... 254.1, D023N ... D754I)");
    EXPECT_EQ(ConfigNoteText("radio.yaml", r.notes[1]),
              "radio.yaml:3:39: note: channels.1.name: name cut to the length of the field, stored as \"ABCDEFGH\"");
}

// ------------------------------------------------------------------ notes

// Values the radio cannot hold exactly are stored on its grid, each with a note.
TEST_F(ConfigurationTest, ValuesMovedOntoTheGridAreStoredWithANote)
{
    const struct {
        const char* text;
        const char* path;
        const char* stored;
    } cases[] = {
        {"channels: {1: {rx: 145.0031}}", "channels.1.rx", "145.00500"},
        {"channels: {1: {rx: 145.5, tx: 145.6031}}", "channels.1.tx", "145.60500"},
        {"channels: {1: {rx: 145.5, name: abcdefghij}}", "channels.1.name", "ABCDEFGH"},
        {"vfo: {f1: {rx: 145.0126}}", "vfo.f1.rx", "145.01000"},
        {"vfo: {f2: {step: 6.25 kHz, rx: 145.01}}", "vfo.f2.rx", "145.00625"},
        {"fm: {frequency: 98.15}", "fm.frequency", "98.1"},
        {"fm: {channels: {3: 100.09}}", "fm.channels.3", "100.0"},
        {"power_on_name: TOOLONGNAME", "power_on_name", "TOOLON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ConfigResult r = Apply(std::string(Head) + c.text + "\n", ConfigMode::Merge);
        ASSERT_EQ(r.notes.size(), 1u);
        EXPECT_FALSE(r.HasErrors());
        EXPECT_EQ(r.notes[0].path, c.path);
        EXPECT_EQ(r.notes[0].detail, c.stored);
        EXPECT_TRUE(r.changed);
    }
    EXPECT_EQ(DecodeNameChars(PowerOnNameBytes(Image()), PowerOnNameSize), "TOOLON");
    EXPECT_EQ(FmValueToText(FmValue(Image(), FmChannelBase, 3)), "100.0");
}

// ------------------------------------------------------------------ what a file changes

TEST_F(ConfigurationTest, KeysPresentChangeTheirFieldsAndAbsentKeysKeepTheBase)
{
    SetChannel(1, "145.50000", "145.50000", "ONE");
    SetChannel(2, "146.00000", "145.40000", "TWO");
    SetChannel(3, "435.00000", "", "THREE");
    Settings(Image()).SetSquelchLevel(3);
    const Bytes before = Snapshot();

    const ConfigResult r = Apply(std::string(Head) +
                                 "channels:\n"
                                 "  2: {rx: 147.0}\n"              // the split moves with receive
                                 "  3: {rx: 436.0}\n"              // transmit off stays off
                                 "  5: {rx: 440.0, offset: 5, direction: minus, rx_tone: D023N, power: low}\n"
                                 "  6: {rx: 145.0, tx: off, bcl: on, name: six}\n"
                                 "settings: {key_beep: off}\n",
                                 ConfigMode::Merge);
    ASSERT_FALSE(r.HasErrors()) << ConfigNoteText("f", r.notes[0]);
    EXPECT_TRUE(r.notes.empty());
    ChannelRecord two = Rec(2), three = Rec(3), five = Rec(5), six = Rec(6);
    EXPECT_EQ(two.RxFreqText(), "147.00000");
    EXPECT_EQ(TransmitFreqText(two), "146.40000");
    EXPECT_EQ(DecodeNameChars(ChannelNameBytes(Image(), 2), ChannelNameSize), "TWO");
    EXPECT_TRUE(three.NoTransmit());
    EXPECT_EQ(TransmitFreqText(five), "435.00000");
    EXPECT_EQ(five.RxTone(), 51);
    EXPECT_EQ(five.TxTone(), 0);
    EXPECT_EQ(five.HighPower(), 0);
    EXPECT_EQ(five.ScanAdd(), 1) << "a channel coming into use starts from a new channel's options";
    EXPECT_TRUE(six.NoTransmit());
    EXPECT_EQ(six.Bcl(), 1);
    EXPECT_EQ(DecodeNameChars(ChannelNameBytes(Image(), 6), ChannelNameSize), "SIX");
    // Everything the file does not name is as it was: channel 1, the squelch, the
    // bytes outside channels 2, 3, 5, 6 and the beep bit.
    Bytes after = Snapshot();
    for (int n : {2, 3, 5, 6}) {
        std::memcpy(after.data() + RecordSize * n, before.data() + RecordSize * n, RecordSize);
        std::memcpy(ChannelNameBytes(after.data(), n), ChannelNameBytes(before.data(), n), ChannelNameSize);
    }
    EXPECT_NE(after[SettingsOffset + 1], before[SettingsOffset + 1]);
    after[SettingsOffset + 1] = before[SettingsOffset + 1];
    EXPECT_EQ(after, before);
}

TEST_F(ConfigurationTest, AChannelsKeyReplacesTheListUnlessMerged)
{
    for (ConfigMode mode : {ConfigMode::Replace, ConfigMode::Merge}) {
        SCOPED_TRACE(mode == ConfigMode::Replace ? "replace" : "merge");
        SetChannel(1, "145.50000", "145.50000", "ONE");
        SetChannel(9, "146.00000", "146.00000", "NINE");
        SetFmValue(Image(), FmChannelBase, 5, 100);
        ASSERT_FALSE(Apply(std::string(Head) + "channels: {2: {rx: 145.0}}\nfm: {channels: {1: 88.0}}\n", mode)
                         .HasErrors());
        const bool kept = mode == ConfigMode::Merge;
        EXPECT_EQ(ChannelInUse(Image(), 1), kept);
        EXPECT_EQ(ChannelInUse(Image(), 9), kept);
        EXPECT_TRUE(ChannelInUse(Image(), 2));
        EXPECT_EQ(FmValue(Image(), FmChannelBase, 5), kept ? 100 : FmEmptyValue);
        EXPECT_EQ(FmValueToText(FmValue(Image(), FmChannelBase, 1)), "88.0");
        // Without a channels key nothing is emptied.
        ASSERT_FALSE(Apply(std::string(Head) + "settings: {squelch_level: 4}\n").HasErrors());
        EXPECT_TRUE(ChannelInUse(Image(), 2));
    }
}

TEST_F(ConfigurationTest, LockedChannelsAndTheLockedCompanderRefuseAChange)
{
    SetChannel(100, "145.50000", "145.50000", "HUNDRED");
    SetChannel(5, "145.50000", "145.50000", "FIVE");
    ChannelLocks locks;
    locks.highChannels = true;
    locks.compander = true;
    const std::string unchanged = Export();
    // The exported file names channel 100 as it is: no change, no problem.
    EXPECT_FALSE(Apply(unchanged, ConfigMode::Replace, locks).HasErrors());

    const struct {
        const char* text;
        const char* path;
        ConfigReason reason;
    } cases[] = {
        {"channels: {5: {rx: 145.5}, 100: {rx: 146.0}}", "channels.100", ConfigReason::Locked},
        {"channels: {5: {rx: 145.5}, 100: {rx: 145.5}, 101: {rx: 146.0}}", "channels.101", ConfigReason::Locked},
        {"channels: {5: {compander: on}, 100: {rx: 145.5}}", "channels.5.compander", ConfigReason::CompanderLocked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Bytes before = Snapshot();
        const ConfigResult r = Apply(std::string(Head) + c.text + "\n", ConfigMode::Replace, locks);
        ASSERT_EQ(r.ErrorCount(), 1);
        EXPECT_EQ(r.notes[0].path, c.path);
        EXPECT_EQ(r.notes[0].reason, c.reason);
        EXPECT_EQ(Snapshot(), before);
    }
    EXPECT_FALSE(Apply(std::string(Head) + "channels: {5: {rx: 147.0}}\n", ConfigMode::Merge, locks).HasErrors());
    // As for a channel list, Replace leaves a locked channel the file does not name as it was.
    const Bytes before = Snapshot();
    const ConfigResult r = Apply(std::string(Head) + "channels: {6: {rx: 145.5}}\n", ConfigMode::Replace, locks);
    EXPECT_FALSE(r.HasErrors());
    EXPECT_TRUE(ChannelInUse(Image(), 100));
    EXPECT_EQ(std::memcmp(Image() + RecordSize * 100, before.data() + RecordSize * 100, RecordSize), 0);
    EXPECT_FALSE(ChannelInUse(Image(), 5));
}

TEST_F(ConfigurationTest, EveryShownSettingHasItsOwnKey)
{
    std::vector<std::string> keys;
    for (int i = 0; i < SettingListCount; ++i)
        keys.push_back(SettingKey(SettingLists[i].id));
    for (int i = 0; i < SettingCheckCount; ++i)
        keys.push_back(SettingKey(SettingChecks[i].id));
    for (const std::string& k : keys)
        EXPECT_FALSE(k.empty());
    std::vector<std::string> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
    const std::string text = Export();
    for (int i = 0; i < SettingListCount; ++i)
        EXPECT_EQ(text.find("  " + keys[size_t(i)] + ":") != std::string::npos, !SettingLists[i].hidden) << keys[size_t(i)];
}

TEST(ConfigurationPath, TheExtensionChoosesAConfiguration)
{
    const struct {
        const char* path;
        bool configuration;
    } cases[] = {{"a.yaml", true}, {"a.YML", true}, {"dir.yaml/a.pgm", false}, {"a.csv", false},
                 {".yaml", false}, {"a.yaml.pgm", false}, {"/x/b.yml", true}};
    for (const auto& c : cases)
        EXPECT_EQ(IsConfigurationPath(c.path), c.configuration) << c.path;
}

// A station's roster: rows in the order of the text, the Port column optional and a
// port allowed on several rows; a cell that is no port of the list is a problem.
TEST(StationRoster, RowsKeepTheirOrderAndPortsAreOptional)
{
    struct Case {
        const char* text;
        std::vector<int> ports;  // of each row, in order
        std::vector<ConfigReason> problems;
    };
    const Case cases[] = {
        {"power_on_name\nA\nB\nC\n", {0, 0, 0}, {}},
        {"Port,power_on_name\nCOM4,A\n,B\n4,C\n", {4, 0, 4}, {}},
        {"Port,power_on_name\n", {}, {}},
        {"Port,power_on_name\nCOM9,A\n,B\n", {0}, {ConfigReason::PortNotListed}},
        {"Port,power_on_name\nfour,A\n", {}, {ConfigReason::NoPort}},
        {"Port,power_on_name,power_on_name\n,A,B\n", {0}, {ConfigReason::DuplicateKey}},
    };
    for (const Case& c : cases) {
        const UnitTable table = ReadRoster(c.text, {3, 4});
        std::vector<int> ports;
        for (const UnitRow& r : table.rows)
            ports.push_back(r.port);
        EXPECT_EQ(ports, c.ports) << c.text;
        std::vector<ConfigReason> reasons;
        for (const ConfigNote& n : table.problems)
            reasons.push_back(n.reason);
        EXPECT_EQ(reasons, c.problems) << c.text;
    }
    // The same table for write --each still wants a Port column and a row per port.
    EXPECT_FALSE(ReadUnitTable("power_on_name\nA\n", {3}).Ok());
}
