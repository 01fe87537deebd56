// The configuration file: round trips over a table of images, every problem named
// by line and column with nothing changed, notes for values moved onto the grid, what
// a file changes and what it keeps, and the locks of setting.ini.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "channels/ChannelEdit.h"
#include "channels/ChannelTexts.h"
#include "channels/VfoEdit.h"
#include "config/Lang.h"
#include "configuration/Configuration.h"
#include "configuration/UnitValues.h"
#include "document/VaroDoc.h"
#include "image/Codecs.h"
#include "image/SettingFields.h"
#include "lists/ChannelList.h"
#include "lists/ChannelListRow.h"
#include "support/ScriptedPrompts.h"
#include "support/TestFiles.h"

using namespace varo;

namespace {

using Bytes = std::vector<uint8_t>;

class ConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(VARO_RES_DIR);  // the shipped setting.ini: the dual-band model
        g_languagePath = std::string(VARO_RES_DIR) + "/english.lang";
        m_words = LoadConfigVocabulary();
        NewDocument(m_doc);
    }
    void TearDown() override { g_languagePath.clear(); }

    uint8_t* Image() { return m_doc.Image(); }
    const BandLimits& Limits() { return m_doc.Limits(); }
    ChannelRecord Rec(int n) { return ChannelRecord(Image(), n); }
    void SetChannel(int n, const char* rx, const char* tx, const char* name = "")
    {
        StoreListFrequencies(Image(), n, int32_t(Frequency::Typed(rx).Count()),
                             *tx ? int32_t(Frequency::Typed(tx).Count()) : -1);
        StoreListName(Image(), n, name);
    }
    ConfigResult Apply(const std::string& text, ConfigMode mode = ConfigMode::Replace,
                       ChannelLocks locks = {})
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

enum class Kind { NewDocument, Full, OddBytes, EveryOption, Erased, Random };

// Fills the image with values that a page can show. The moduli differ from field to field, so the
// flags meet in many combinations: channel 12 has Bcl, Narrow, ScanAdd and FreqReverse on, and
// HighPower, PttIdEnable and Compander off.
void MakeFull(uint8_t* img, const BandLimits& lim)
{
    const char* names[] = {"CALL", "RPT-1", "A B", "", "ZZZZZZZZ"};
    for (int n = 1; n <= ChannelCount; ++n) {
        // Frequencies count in units of 10 Hz, so 125 * 5 is 6.25 kHz. Channel 1 gets 14400625
        // (144.00625 MHz) and channel 2 gets 43001250 (430.0125 MHz), so odd channels lie in one
        // band and even ones in the other.
        const int32_t rx = (n % 2 ? 14400000 : 43000000) + 125 * 5 * n;  // on the 6.25 kHz grid
        // The three cases cover transmit off (-1), transmit on the receive frequency, and a split
        // of 500000, which is 5 MHz up.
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
    // The step goes in before the frequencies. Index 3 is a step of the 6.25 kHz grid, and
    // 435.0125 MHz lies on that grid but not on the 5 kHz one.
    ChannelRecord f2(img, VfoF2Record);
    f2.SetStepIndex(3);
    CommitVfoFrequencies(f2, "435.0125", "440.0", lim);
    ChannelRecord(img, VfoF1Record).SetRxTone(155);
}

// The same seed gives the same bytes on every run, as the standard fixes the output of mt19937, so
// a failing case can be repeated. An import of the image's own export must leave even these bytes
// alone.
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

// Sets each option to entry k modulo its count. Variants with different k pick different entries,
// and 15 reaches the last entry of the lists that have 16.
void MakeEveryOption(uint8_t* img, int k)
{
    Settings s(img);
    for (int i = 0; i < SettingListCount; ++i) {
        const SettingList& d = SettingLists[i];
        // A list with a section has as many entries as the language file gives. Otherwise the
        // count comes from the range: first 0, last 9 and step 1 would give 9 / 1 + 1 = 10
        // entries, and 11 when an "off" entry comes first.
        const int count = d.section ? int(LoadOptionList(d.section).size())
                                    : (d.last - d.first) / d.step + 1 + (d.offFirst ? 1 : 0);
        (s.*d.set)(k % count);
    }
    // Neighbouring check boxes alternate, and going from an even to an odd k flips each of them,
    // so both values get tested.
    for (int i = 0; i < SettingCheckCount; ++i)
        (s.*SettingChecks[i].set)((k + i) % 2);
    s.SetRadiogramWorkMode(k % 2);
    for (int r : {VfoF1Record, VfoF2Record})
        ChannelRecord(img, r).SetStepIndex(k % 6);
}

// Erased fields (0xFF, as a radio's unwritten memory reads): 0 every byte of the
// image, 1 both VFOs, 2 the FM radio, 3 every field of the channels in use but
// their receive frequency, 4 the settings block, the PTT ID code and the power-on
// name, 5 the VFOs' receive fields alone.
void MakeErased(uint8_t* img, const BandLimits& lim, int variant)
{
    auto erase = [img](int at, int size) { std::memset(img + at, 0xFF, std::size_t(size)); };
    switch (variant) {
    case 0: erase(0, ImageSize); break;
    case 1:
        for (int r : {VfoF1Record, VfoF2Record})
            erase(RecordSize * r, RecordSize);
        break;
    case 2:
        erase(FmChannelBase, 2 * FmChannelCount);
        erase(FmFrequencyBase, 2);
        break;
    case 3:
        MakeFull(img, lim);
        for (int n = 1; n <= ChannelCount; n += 3) {
            erase(RecordSize * n + ChannelRecord::TxOffsetAt, RecordSize - ChannelRecord::TxOffsetAt);
            std::memset(ChannelNameBytes(img, n), 0xFF, ChannelNameSize);
        }
        break;
    case 4:
        erase(SettingsOffset, SettingsSize);
        std::memset(PttIdCodeBytes(img), 0xFF, PttIdCodeSize);
        std::memset(PowerOnNameBytes(img), 0xFF, PowerOnNameSize);
        break;
    case 5:
        MakeFull(img, lim);
        for (int r : {VfoF1Record, VfoF2Record})
            erase(RecordSize * r + ChannelRecord::RxFreqAt, 4);
        break;
    }
}

// The text as a YAML 1.1 library loads and dumps it: keys sorted, off and on as
// false and true, numbers as the library writes them.
std::string RewrittenByPython(const std::string& text)
{
    TempFolder folder;
    folder.Write("in.yaml", text);
    const std::string command =
        "python3 -c 'import sys, yaml; sys.stdout.write(yaml.dump(yaml.safe_load(open(sys.argv[1]))))' '" +
        folder.File("in.yaml") + "' > '" + folder.File("out.yaml") + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << "the tests need python3 and its yaml module (python3-yaml)";
    return ReadText(folder.File("out.yaml"));
}

}  // namespace

// name becomes the last part of the test name, kind picks the builder, and variant is the seed for
// OddBytes, the option number for EveryOption and without effect for the other kinds.
struct RoundTripCase {
    const char* name;
    Kind kind;
    int variant;
};

class ConfigurationRoundTrip : public ConfigurationTest,
                               public ::testing::WithParamInterface<RoundTripCase> {};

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
    case Kind::Erased: MakeErased(Image(), Limits(), c.variant); break;
    case Kind::Random: {
        std::mt19937 rng(uint32_t(c.variant));
        for (int i = 0; i < ImageSize; ++i)
            Image()[i] = uint8_t(rng());
        break;
    }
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

    // Rewritten by a YAML 1.1 library, the same: no byte changes.
    const std::string rewritten = RewrittenByPython(text);
    ASSERT_NE(rewritten.find("qx741_configuration: 1"), std::string::npos) << rewritten;
    const ConfigResult again = Apply(rewritten);
    EXPECT_FALSE(again.HasErrors()) << (again.notes.empty() ? "" : ConfigNoteText("py", again.notes[0]));
    EXPECT_TRUE(again.notes.empty());
    EXPECT_FALSE(again.changed);
    EXPECT_EQ(Snapshot(), before);

    // Read onto a new document (as show, write and File > Open do), the same text:
    // erased fields too. Bytes no page can show (a receive field of hex digits) are
    // refused there by the rules of the pages.
    if (c.kind == Kind::OddBytes || c.kind == Kind::Random) return;
    CVaroDoc fresh;
    const ConfigResult onNew = ApplyConfigurationToNew(fresh, text, {}, m_words);
    ASSERT_FALSE(onNew.HasErrors()) << ConfigNoteText("x", onNew.notes[0]);
    EXPECT_EQ(WriteConfiguration(fresh.Image(), fresh.Limits(), m_words), text);
}

INSTANTIATE_TEST_SUITE_P(
    Images, ConfigurationRoundTrip,
    ::testing::Values(
        RoundTripCase{"NewDocument", Kind::NewDocument, 0}, RoundTripCase{"FullImage", Kind::Full, 0},
        RoundTripCase{"OddBytes1", Kind::OddBytes, 1}, RoundTripCase{"OddBytes2", Kind::OddBytes, 2},
        RoundTripCase{"OddBytes3", Kind::OddBytes, 3}, RoundTripCase{"EveryOption0", Kind::EveryOption, 0},
        RoundTripCase{"EveryOption1", Kind::EveryOption, 1},
        RoundTripCase{"EveryOption2", Kind::EveryOption, 2},
        RoundTripCase{"EveryOption3", Kind::EveryOption, 3},
        RoundTripCase{"EveryOption5", Kind::EveryOption, 5},
        RoundTripCase{"EveryOption7", Kind::EveryOption, 7},
        RoundTripCase{"EveryOption11", Kind::EveryOption, 11},
        RoundTripCase{"EveryOption15", Kind::EveryOption, 15}, RoundTripCase{"ErasedImage", Kind::Erased, 0},
        RoundTripCase{"EmptyVfos", Kind::Erased, 1}, RoundTripCase{"EmptyFmRadio", Kind::Erased, 2},
        RoundTripCase{"ErasedChannelFields", Kind::Erased, 3},
        RoundTripCase{"ErasedSettingsAndCodes", Kind::Erased, 4},
        RoundTripCase{"EmptyVfoReceive", Kind::Erased, 5}, RoundTripCase{"RandomBytes1", Kind::Random, 1},
        RoundTripCase{"RandomBytes2", Kind::Random, 2}, RoundTripCase{"RandomBytes3", Kind::Random, 3}),
    [](const ::testing::TestParamInfo<RoundTripCase>& i) { return i.param.name; });

// ------------------------------------------------------------------ problems

struct Problem {
    // Both count from 1. An unknown or repeated key is placed at the key, a bad value at the
    // value: in "  1: {rx: 145.5, bogus: 1}" the value 145.5 starts at column 11 and bogus at
    // column 18.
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
         {{3, 11, "channels.1.rx", R::OutOfBand},
          {4, 11, "channels.2.rx", R::InBandHole},
          {5, 22, "channels.3.tx", R::OutOfBand}}},
        {"channels:\n  1: {rx: abc, rx_tone: 88.6, power: medium}\n",
         {{3, 11, "channels.1.rx", R::NotFrequency},
          {3, 25, "channels.1.rx_tone", R::NotAllowed},
          {3, 38, "channels.1.power", R::NotAllowed}}},
        {"channels:\n  1: {rx: 145.5}\n  01: {rx: 146.5}\n  1: {rx: 147.5}\n",
         {{4, 3, "channels.01", R::DuplicateChannel}, {5, 3, "channels.1", R::DuplicateKey}}},
        {"channels:\n  0: {rx: 145.5}\n  129: {rx: 145.5}\n  x: {rx: 145.5}\n",
         {{3, 3, "channels.0", R::NoSuchChannel},
          {4, 3, "channels.129", R::NoSuchChannel},
          {5, 3, "channels.x", R::NoSuchChannel}}},
        {"channels:\n  7: {name: ABC}\n  8: {rx: 145.5, tx: 145.6, offset: 0.6}\n",
         {{3, 6, "channels.7", R::NeedsReceive}, {4, 22, "channels.8.tx", R::TwoTransmitForms}}},
        {"channels:\n  9: {rx: 145.5, direction: up}\n", {{3, 29, "channels.9.direction", R::NotAllowed}}},
        {"vfo:\n  f1: {rx: 600, step: 7 kHz}\n  f3: {}\n",
         {{3, 23, "vfo.f1.step", R::NotAllowed},
          {3, 12, "vfo.f1.rx", R::OutOfBand},
          {4, 3, "vfo.f3", R::UnknownKey}}},
        {"fm:\n  frequency: 120\n  work_mode: Sometimes\n  channels: {25: 88.0, 2: abc}\n",
         {{3, 14, "fm.frequency", R::OutOfBand},
          {4, 14, "fm.work_mode", R::NotAllowed},
          {5, 14, "fm.channels.25", R::NoSuchChannel},
          {5, 27, "fm.channels.2", R::NotFrequency}}},
        {"settings:\n  squelch_level: 12\n  tx_time_limit: 20\n  key_beep: maybe\n  beep: on\n",
         {{3, 18, "settings.squelch_level", R::NotAllowed},
          {4, 18, "settings.tx_time_limit", R::NotAllowed},
          {5, 13, "settings.key_beep", R::NotAllowed},
          {6, 3, "settings.beep", R::UnknownKey}}},
        {"ptt_id_code: 12X\npower_on_name: [A]\n",
         {{2, 14, "ptt_id_code", R::NotAllowed}, {3, 16, "power_on_name", R::WantsValue}}},
        {"settings: on\nvfo: 3\n", {{2, 11, "settings", R::WantsMap}, {3, 6, "vfo", R::WantsMap}}},
        {"channels: {1: {rx: 145.5}\n", {{2, 11, "", R::Unclosed}}},
        // Keys that cannot be stored as written: an offset without a direction, a
        // direction without an offset, keys beside rx: off, a VFO transmitting without rx.
        {"channels:\n  4: {rx: 145.5, offset: 0.6}\n  5: {rx: 145.5, direction: plus}\n"
         "  6: {rx: 145.5, offset: 0, direction: minus}\n  7: {rx: 145.5, offset: 0.6, direction: none}\n",
         {{3, 26, "channels.4.offset", R::OffsetWithoutDirection},
          {4, 29, "channels.5.direction", R::DirectionWithoutOffset},
          {5, 40, "channels.6.direction", R::DirectionWithoutOffset},
          {6, 26, "channels.7.offset", R::OffsetWithoutDirection}}},
        {"channels:\n  1: {rx: off, name: GONE, power: low}\n",
         {{3, 16, "channels.1.name", R::KeyOfEmptiedChannel},
          {3, 28, "channels.1.power", R::KeyOfEmptiedChannel}}},
        {"vfo:\n  f1: {rx: off, tx: 145.5}\n", {{3, 21, "vfo.f1.tx", R::TxWithoutRx}}},
    };
    for (const ProblemCase& c : cases) {
        SCOPED_TRACE(c.text);
        const Bytes before = Snapshot();
        const ConfigResult r = Apply(std::string(Head) + c.text);
        std::vector<ConfigNote> errors;
        for (const ConfigNote& n : r.notes)
            if (n.IsError()) errors.push_back(n);
        ASSERT_EQ(errors.size(), c.problems.size()) << (errors.empty() ? "" : ConfigNoteText("f", errors[0]));
        for (size_t i = 0; i < errors.size(); ++i) {
            SCOPED_TRACE(ConfigNoteText("f", errors[i]));
            const Problem* want = nullptr;
            for (const Problem& p : c.problems)
                if (p.path == errors[i].path) want = &p;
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
        {"channels: {qx741_configuration: 1}\n", ConfigReason::NoVersion},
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
    const ConfigResult r =
        Apply(std::string(Head) + "channels:\n  1: {rx: 145.5, rx_tone: 88.6, name: ABCDEFGHIJ}\n");
    ASSERT_EQ(r.notes.size(), 2u);
    EXPECT_EQ(ConfigNoteText("radio.yaml", r.notes[0]),
              "radio.yaml:3:27: channels.1.rx_tone: value not allowed: \"88.6\" "
              "(allowed: off, 67.0 ... 254.1, D023N ... D754I)");
    EXPECT_EQ(ConfigNoteText("radio.yaml", r.notes[1]), "radio.yaml:3:39: note: channels.1.name: name cut to "
                                                        "the length of the field, stored as \"ABCDEFGH\"");
}

// ------------------------------------------------------------------ notes

// Values the radio cannot hold exactly are stored on its grid, each with a note.
TEST_F(ConfigurationTest, ValuesMovedOntoTheGridAreStoredWithANote)
{
    // A channel frequency goes to the nearest grid point: 145.0031 is 1.9 kHz below 145.005 and
    // 3.1 kHz above 145.000. A VFO frequency goes down to a multiple of its step's grid: 145.0126
    // gives 145.01000 although 145.015 is nearer, and 145.01 at 6.25 kHz gives 145.00625. FM
    // values are cut to one decimal.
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

    const ConfigResult r = Apply(
        std::string(Head) + "channels:\n"
                            "  2: {rx: 147.0}\n"  // the split moves with receive
                            "  3: {rx: 436.0}\n"  // transmit off stays off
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
        ASSERT_FALSE(
            Apply(std::string(Head) + "channels: {2: {rx: 145.0}}\nfm: {channels: {1: 88.0}}\n", mode)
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
        {"channels: {5: {rx: 145.5}, 100: {rx: 145.5}, 101: {rx: 146.0}}", "channels.101",
         ConfigReason::Locked},
        {"channels: {5: {compander: on}, 100: {rx: 145.5}}", "channels.5.compander",
         ConfigReason::CompanderLocked},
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
    EXPECT_FALSE(
        Apply(std::string(Head) + "channels: {5: {rx: 147.0}}\n", ConfigMode::Merge, locks).HasErrors());
    // As for a channel list, Replace leaves a locked channel the file does not name as it was.
    const Bytes before = Snapshot();
    const ConfigResult r =
        Apply(std::string(Head) + "channels: {6: {rx: 145.5}}\n", ConfigMode::Replace, locks);
    EXPECT_FALSE(r.HasErrors());
    EXPECT_TRUE(ChannelInUse(Image(), 100));
    EXPECT_EQ(std::memcmp(Image() + RecordSize * 100, before.data() + RecordSize * 100, RecordSize), 0);
    EXPECT_FALSE(ChannelInUse(Image(), 5));
}

TEST_F(ConfigurationTest, EverySettingHasItsOwnKey)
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
    // Every one is in the file; those the function page does not show come after
    // the comment that says so.
    const std::string text = Export();
    const std::size_t hiddenFrom = text.find("  # not shown on the function page:\n");
    ASSERT_NE(hiddenFrom, std::string::npos);
    for (size_t i = 0; i < keys.size(); ++i) {
        const bool hidden = int(i) < SettingListCount ? SettingLists[i].hidden
                                                      : SettingChecks[i - size_t(SettingListCount)].hidden;
        const std::size_t at = text.find("\n  " + keys[i] + ": ");
        ASSERT_NE(at, std::string::npos) << keys[i];
        EXPECT_EQ(at > hiddenFrom, hidden) << keys[i];
    }
}

TEST(ConfigurationPath, TheExtensionChoosesAConfiguration)
{
    const struct {
        const char* path;
        bool configuration;
    } cases[] = {{"a.yaml", true}, {"a.YML", true},       {"dir.yaml/a.pgm", false}, {"a.csv", false},
                 {".yaml", false}, {"a.yaml.pgm", false}, {"/x/b.yml", true}};
    for (const auto& c : cases)
        EXPECT_EQ(IsConfigurationPath(c.path), c.configuration) << c.path;
}

// ------------------------------------------------------------------ as YAML tools write it

// A YAML 1.1 library writes off and on as false and true, and other tools whole
// numbers without their ".0": each written form stores what the file's own form does.
TEST_F(ConfigurationTest, BooleanFormsWholeTonesAndBareCodesReadAsTheFileWritesThem)
{
    const struct {
        const char* key;      // a text with %s for the value
        const char* written;  // the form a tool writes
        const char* own;      // the form an export writes
    } rows[] = {
        {"channels: {1: {rx: 145.5, tx_tone: 88.5, rx_tone: %s}}", "false", "off"},
        {"channels: {1: {rx: 145.5, tx_tone: 88.5, rx_tone: %s}}", "No", "off"},
        {"channels: {1: {rx: 145.5, rx_tone: %s}}", "123", "123.0"},
        {"channels: {1: {rx: 145.5, rx_tone: %s}}", "D152", "D152N"},
        {"channels: {1: {rx: 145.5, tx_tone: %s}}", "d023", "D023N"},
        {"channels: {1: {rx: 145.5, tx: %s}}", "FALSE", "off"},
        {"channels: {1: {rx: 145.5, bcl: %s}}", "True", "on"},
        {"channels: {1: {rx: 145.5, scan_add: %s}}", "no", "off"},
        {"vfo: {f1: {tx: %s}}", "false", "off"},
        {"vfo: {f2: {rx: %s}}", "False", "off"},
        {"fm: {frequency: %s}", "false", "off"},
        {"fm: {frequency: %s}", "100", "100.0"},
        {"settings: {tx_time_limit: %s}", "false", "off"},
        {"settings: {repeater_setting: %s}", "false", "Off"},
        {"settings: {ptt_id: %s}", "NO", "Off"},
        {"settings: {key_beep: %s}", "yes", "on"},
        {"settings: {dual_watch: %s}", "true", "on"},
        {"channels: {2: %s}", "false", "off"},
        // Numbers with an exponent, as YAML tools write very small or large ones.
        {"channels: {1: {rx: 145.5, tx: %s}}", "1.46e+2", "146.0"},
        {"channels: {1: {rx: 145.5, offset: %s, direction: plus}}", "5.0e-01", "0.5"},
        {"vfo: {f1: {rx: %s}}", "4.35e+2", "435.0"},
        {"fm: {channels: {4: %s}}", "1.0e+2", "100.0"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.key) + " " + r.written);
        auto fill = [&](const char* value) {
            std::string text = r.key;
            text.replace(text.find("%s"), 2, value);
            return std::string(Head) + text + "\n";
        };
        SetChannel(2, "146.00000", "146.00000", "TWO");
        ChannelRecord(Image(), VfoF1Record).SetRxTone(5);
        const Bytes start = Snapshot();
        const ConfigResult own = Apply(fill(r.own), ConfigMode::Merge);
        ASSERT_FALSE(own.HasErrors()) << ConfigNoteText("own", own.notes[0]);
        const Bytes wanted = Snapshot();
        std::memcpy(Image(), start.data(), ImageSize);
        const ConfigResult written = Apply(fill(r.written), ConfigMode::Merge);
        ASSERT_FALSE(written.HasErrors()) << ConfigNoteText("written", written.notes[0]);
        EXPECT_EQ(Snapshot(), wanted);
        // And onto the result, no change: the two forms are one value.
        EXPECT_FALSE(Apply(fill(r.written), ConfigMode::Merge).changed);
    }
    // A whole number is a tone only where the table has it; a code needs its digits.
    // An exponent without its sign is no number: hex digits of a corrupt field look so.
    for (const char* bad : {"88", "D15", "D1520", "yes", "1234"}) {
        SCOPED_TRACE(bad);
        const ConfigResult r =
            Apply(std::string(Head) + "channels: {1: {rx: 145.5, rx_tone: " + bad + "}}\n");
        ASSERT_EQ(r.ErrorCount(), 1);
        EXPECT_EQ(r.notes[0].reason, ConfigReason::NotAllowed);
    }
    const ConfigResult hex = Apply(std::string(Head) + "channels: {1: {rx: 1.455e2}}\n");
    ASSERT_EQ(hex.ErrorCount(), 1);
    EXPECT_EQ(hex.notes[0].reason, ConfigReason::NotFrequency);
}

// The keys sorted, every off a false: a file a YAML tool rewrote is read.
TEST_F(ConfigurationTest, TheVersionKeyMayStandAnywhereAtTheTop)
{
    const ConfigResult r = Apply("power_on_name: HI\nqx741_configuration: 1\nsettings: {squelch_level: 2}\n");
    ASSERT_FALSE(r.HasErrors()) << ConfigNoteText("f", r.notes[0]);
    EXPECT_EQ(Settings(Image()).SquelchLevel(), 2);
    EXPECT_EQ(DecodeNameChars(PowerOnNameBytes(Image()), PowerOnNameSize), "HI");
}

// ------------------------------------------------------------------ hidden settings

// The settings the function page does not show come through an import onto a new
// document (no base) as the file gives them.
TEST_F(ConfigurationTest, SettingsThePageHidesComeBackWithoutABase)
{
    Settings s(Image());
    s.SetDualWatch(1);
    s.SetFmRadioEnable(1);
    s.SetPublicNetMode(1);
    s.SetRepeaterMute(1);
    s.SetBacklightLevel(7);
    const std::string text = Export();
    CVaroDoc fresh;
    const ConfigResult r = ApplyConfigurationToNew(fresh, text, {}, m_words);
    ASSERT_FALSE(r.HasErrors()) << ConfigNoteText("x", r.notes[0]);
    Settings got(fresh.Image());
    EXPECT_EQ(got.DualWatch(), 1);
    EXPECT_EQ(got.FmRadioEnable(), 1);
    EXPECT_EQ(got.PublicNetMode(), 1);
    EXPECT_EQ(got.RepeaterMute(), 1);
    EXPECT_EQ(got.BacklightLevel(), 7);
    for (int i = 0; i < SettingListCount; ++i)
        EXPECT_EQ((got.*SettingLists[i].get)(), (s.*SettingLists[i].get)()) << SettingKey(SettingLists[i].id);
    for (int i = 0; i < SettingCheckCount; ++i)
        EXPECT_EQ((got.*SettingChecks[i].get)(), (s.*SettingChecks[i].get)())
            << SettingKey(SettingChecks[i].id);
    // Each is a key of its own, read on its own.
    const ConfigResult one = Apply(std::string(Head) + "settings: {backlight_level: 2, fm_radio: off}\n");
    ASSERT_FALSE(one.HasErrors()) << ConfigNoteText("x", one.notes[0]);
    EXPECT_EQ(s.BacklightLevel(), 2);
    EXPECT_EQ(s.FmRadioEnable(), 0);
    EXPECT_EQ(s.DualWatch(), 1);
}

// ------------------------------------------------------------------ the text itself

struct SlipCase {
    const char* name;
    const char* text;  // after the version line (line 1)
    int line, column;
    ConfigReason reason;
    const char* message;  // after "f:LINE:COLUMN: "
};

// The common mistakes are named where they were made, in plain words: a second
// document, a tab in the indentation, a quote or bracket never closed, a key without
// its colon. The image stays as it was.
TEST_F(ConfigurationTest, SyntaxSlipsAreNamedWhereTheyBegan)
{
    using R = ConfigReason;
    const SlipCase cases[] = {
        {"second document", "settings: {squelch_level: 3}\n---\nsettings: {squelch_level: 4}\n", 3, 1,
         R::SecondDocument, "a second YAML document begins on line 3; a configuration is one document"},
        {"empty second document", "settings: {squelch_level: 3}\n---\n", 3, 1, R::SecondDocument,
         "a second YAML document begins on line 3; a configuration is one document"},
        {"second document after an end", "settings: {}\n...\n# next\nsettings: {squelch_level: 4}\n", 5, 1,
         R::SecondDocument, "a second YAML document begins on line 5; a configuration is one document"},
        {"tab indentation", "settings:\n\tsquelch_level: 3\n", 3, 1, R::TabIndent,
         "not YAML: line 3 is indented with a tab; YAML indents with spaces"},
        {"tab after spaces", "settings:\n  squelch_level: 3\n \tkey_beep: on\n", 4, 2, R::TabIndent,
         "not YAML: line 4 is indented with a tab; YAML indents with spaces"},
        {"unclosed quote", "power_on_name: \"ABC\nptt_id_code: \"123\"\n", 2, 16, R::UnclosedOnLine,
         "not YAML: the `\"` opened at 2:16 is not closed on its line"},
        {"unclosed quote at the end", "ptt_id_code: '123\n", 2, 14, R::Unclosed,
         "not YAML: the `'` opened at 2:14 is never closed"},
        {"unclosed brace", "channels: {1: {rx: 145.5}\nvfo:\n  f1: {rx: 145.5}\n", 2, 11, R::Unclosed,
         "not YAML: the `{` opened at 2:11 is never closed"},
        {"unclosed bracket", "channels:\n  1: {rx: 145.5, name: [A}\n", 3, 24, R::Unclosed,
         "not YAML: the `[` opened at 3:24 is never closed"},
        {"a brace too many", "settings: {squelch_level: 3}}\n", 2, 29, R::ClosesNothing,
         "not YAML: the `}` at 2:29 closes nothing that was opened"},
        {"key without colon", "settings:\n  squelch_level: 3\n  key_beep on\n", 4, 3, R::NoColon,
         "not YAML: the key on line 4 has no colon after it"},
        {"key without colon first", "settings:\n  squelch_level 3\n  key_beep: on\n", 3, 3, R::NoColon,
         "not YAML: the key on line 3 has no colon after it"},
    };
    for (const SlipCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes before = Snapshot();
        const ConfigResult r = Apply(std::string(Head) + c.text);
        ASSERT_EQ(r.ErrorCount(), 1) << (r.notes.empty() ? "" : ConfigNoteText("f", r.notes[0]));
        EXPECT_EQ(r.notes[0].reason, c.reason);
        EXPECT_EQ(ConfigNoteText("f", r.notes[0]),
                  "f:" + std::to_string(c.line) + ":" + std::to_string(c.column) + ": " + c.message);
        EXPECT_EQ(Snapshot(), before);
    }
    // What only looks like one: quotes and brackets inside values and comments, a
    // quote spanning lines, a value on the line below its key.
    for (const char* fine :
         {"power_on_name: it's  # a \"{ comment\nchannels: {1: {rx: 145.5, name: \"#1\"}}\n",
          "channels: {1: {rx: 145.5, name: \"A}B\"}, 2: {rx: 146.0, name: 'O''K'}}\n",
          "power_on_name: \"A\n  B\"\n", "power_on_name:\n  AB\n",
          "channels: {1: {rx: 145.5,\n  name: X}}\n"}) {
        SCOPED_TRACE(fine);
        const ConfigResult r = Apply(std::string(Head) + fine, ConfigMode::Merge);
        EXPECT_FALSE(r.HasErrors()) << ConfigNoteText("f", r.notes[0]);
    }
}

// The limits of the reader are named with their figures, each for what it limits.
TEST_F(ConfigurationTest, TheLimitsOfTheReaderAreNamedWithTheirFigures)
{
    std::string flat = Head;
    for (int i = 0; i < 10000; ++i)
        flat += "key" + std::to_string(i) + ": " + std::to_string(i) + "\n";
    std::string deep = std::string(Head) + "channels: ";
    for (int i = 0; i < 7; ++i)
        deep += "{a: ";
    deep += "1" + std::string(7, '}') + "\n";
    // Lists count as nesting too: no key takes one, and far enough down yaml-cpp
    // gives up in its own words ("bad file").
    std::string lists = std::string(Head) + "settings: " + std::string(7, '[') + std::string(7, ']') + "\n";
    std::string listsFarDown =
        std::string(Head) + "settings: " + std::string(3000, '[') + std::string(3000, ']') + "\n";
    std::string aliases = std::string(Head) + "x: &a {";
    for (int i = 0; i < 100; ++i)
        aliases += (i ? ", k" : "k") + std::to_string(i) + ": 1";
    aliases += "}\n";
    for (int i = 0; i < 250; ++i)  // 101 values each
        aliases += "y" + std::to_string(i) + ": *a\n";
    const struct {
        const std::string& text;
        ConfigReason reason;
        const char* message;
    } cases[] = {
        {flat, ConfigReason::TooMany,
         "more than 20000 keys and values (an alias counts each time it is used), the most a configuration "
         "file may hold"},
        {aliases, ConfigReason::TooMany,
         "more than 20000 keys and values (an alias counts each time it is used), the most a configuration "
         "file may hold"},
        {deep, ConfigReason::TooDeep,
         "maps and lists nested more than 6 deep, the most a configuration file may nest (its own keys go 3 "
         "deep)"},
        {lists, ConfigReason::TooDeep,
         "maps and lists nested more than 6 deep, the most a configuration file may nest (its own keys go 3 "
         "deep)"},
        {listsFarDown, ConfigReason::TooDeep,
         "maps and lists nested more than 6 deep, the most a configuration file may nest (its own keys go 3 "
         "deep)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const ConfigResult r = Apply(c.text);
        ASSERT_EQ(r.ErrorCount(), 1) << (r.notes.empty() ? "" : ConfigNoteText("f", r.notes[0]));
        EXPECT_EQ(r.notes[0].reason, c.reason);
        const std::string text = ConfigNoteText("f", r.notes[0]);
        EXPECT_EQ(text.substr(text.find(": ") + 2), c.message);
    }
}

// ------------------------------------------------------------------ limits of the values

// The compander lock refuses a compander change exactly when it is set, whatever
// the lock of channels 100-128 says; the channel lock alone refuses none.
TEST_F(ConfigurationTest, TheCompanderLockAloneDecidesACompanderChange)
{
    SetChannel(5, "145.50000", "145.50000", "FIVE");
    for (const bool compander : {false, true})
        for (const bool high : {false, true}) {
            SCOPED_TRACE(std::string("compander lock ") + (compander ? "on" : "off") + ", channel lock " +
                         (high ? "on" : "off"));
            ChannelLocks locks;
            locks.compander = compander;
            locks.highChannels = high;
            Rec(5).SetCompander(0);
            const Bytes before = Snapshot();
            const ConfigResult r =
                Apply(std::string(Head) + "channels: {5: {compander: on}}\n", ConfigMode::Merge, locks);
            EXPECT_EQ(r.HasErrors(), compander);
            if (compander) {
                ASSERT_EQ(r.ErrorCount(), 1);
                EXPECT_EQ(r.notes[0].reason, ConfigReason::CompanderLocked);
                EXPECT_EQ(Snapshot(), before);
            } else {
                EXPECT_EQ(Rec(5).Compander(), 1);
            }
            // The compander as it is, under either lock: no change, no problem.
            EXPECT_FALSE(
                Apply(std::string(Head) + "channels: {5: {compander: " + (compander ? "off" : "on") + "}}\n",
                      ConfigMode::Merge, locks)
                    .HasErrors());
        }
}

TEST_F(ConfigurationTest, TheFmBandEndsAt108)
{
    const ConfigResult top = Apply(std::string(Head) + "fm: {frequency: 108.0}\n");
    ASSERT_FALSE(top.HasErrors()) << ConfigNoteText("f", top.notes[0]);
    EXPECT_TRUE(top.notes.empty());
    EXPECT_EQ(FmValue(Image(), FmFrequencyBase, 1), FmMaxValue);
    const Bytes before = Snapshot();
    for (const char* above : {"108.1", "108.19", "120"}) {
        SCOPED_TRACE(above);
        const ConfigResult r = Apply(std::string(Head) + "fm: {frequency: " + above + "}\n");
        ASSERT_EQ(r.ErrorCount(), 1);
        EXPECT_EQ(r.notes[0].reason, ConfigReason::OutOfBand);
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(ConfigurationTest, AReplaceEmptiesEveryFmChannelTheFileDoesNotName)
{
    for (int n = 1; n <= FmChannelCount; ++n)
        SetFmValue(Image(), FmChannelBase, n, n * 10);
    ASSERT_FALSE(Apply(std::string(Head) + "fm: {channels: {3: 90.0}}\n").HasErrors());
    for (int n = 1; n <= FmChannelCount; ++n)
        EXPECT_EQ(FmValue(Image(), FmChannelBase, n), n == 3 ? 250 : FmEmptyValue) << n;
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
