#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/Lang.h"
#include "document/UndoHistory.h"
#include "document/VaroDoc.h"
#include "support/ScriptedPrompts.h"
#include "support/TestFiles.h"

using namespace varo;

namespace {

class UndoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir.Write("setting.ini", "[setup]\r\ncom=1\r\n[ModelInfo]\r\ndata0=6013401700400048\r\n");
        m_dir.Write("english.lang",
                    "[String]\r\nIDS_STEP_CHANNEL=channel %1 %2\r\nIDS_STEP_RX=receive frequency\r\n"
                    "IDS_STEP_READ=read from the radio\r\n[Resource]\r\n1025=&Squelch level:\r\n");
        m_dir.Write("chinese.lang", "[String]\r\nIDS_STEP_CHANNEL=信道%1%2\r\nIDS_STEP_RX=接收频率\r\n");
        SetProgramFolder(m_dir.Path());
        g_languagePath = m_dir.File("english.lang");
        bool noPrompt = true;
        ASSERT_TRUE(m_doc.OnNewDocument(m_prompts, noPrompt));
        m_doc.m_onUpdateAllViews = [this] { ++m_updates; };
        m_doc.m_onHistoryChanged = [this] { ++m_historyChanges; };
    }

    // One named step that stores value at image offset at.
    void Change(int at, uint8_t value, const std::string& name = "change")
    {
        UndoStep step(m_doc, FixedStepName(name));
        m_doc.Image()[at] = value;
        m_doc.SetModifiedFlag();
    }

    TempFolder m_dir;
    ScriptedPrompts m_prompts;
    CVaroDoc m_doc;
    int m_updates = 0;
    int m_historyChanges = 0;
};

TEST_F(UndoTest, UndoAndRedoRestoreTheBytesAndUpdateTheViews)
{
    const std::vector<uint8_t> start(m_doc.Image(), m_doc.Image() + ImageSize);
    Change(0x900, 0x41, "first");
    Change(0x900, 0x42, "second");
    Change(0x901, 0x43, "third");
    EXPECT_EQ(m_doc.UndoName(), "third");
    EXPECT_FALSE(m_doc.CanRedo());

    ASSERT_TRUE(m_doc.Undo());
    EXPECT_EQ(m_doc.Image()[0x901], start[0x901]);
    EXPECT_EQ(m_doc.Image()[0x900], 0x42);
    EXPECT_EQ(m_doc.UndoName(), "second");
    EXPECT_EQ(m_doc.RedoName(), "third");
    ASSERT_TRUE(m_doc.Undo());
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_EQ(std::vector<uint8_t>(m_doc.Image(), m_doc.Image() + ImageSize), start);
    EXPECT_FALSE(m_doc.CanUndo());
    EXPECT_FALSE(m_doc.Undo());
    EXPECT_EQ(m_updates, 3);

    ASSERT_TRUE(m_doc.Redo());
    ASSERT_TRUE(m_doc.Redo());
    EXPECT_EQ(m_doc.Image()[0x900], 0x42);
    EXPECT_EQ(m_doc.RedoName(), "third");
    // A new step drops what could have been redone.
    Change(0x902, 0x44, "fourth");
    EXPECT_FALSE(m_doc.CanRedo());
    EXPECT_EQ(m_doc.UndoName(), "fourth");
    EXPECT_EQ(m_updates, 5);
    EXPECT_GE(m_historyChanges, 9);
}

TEST_F(UndoTest, AStepThatChangesNothingIsNotRecorded)
{
    {
        UndoStep step(m_doc, FixedStepName("same value"));
        m_doc.Image()[0x900] = m_doc.Image()[0x900];
        m_doc.SetModifiedFlag();
    }
    EXPECT_FALSE(m_doc.CanUndo());
    EXPECT_EQ(m_historyChanges, 0);
}

// What a step marked on its way does not count when it changed no byte: the
// flag stays as it was, whichever that was; only a save inside it clears it.
TEST_F(UndoTest, AStepThatChangesNothingLeavesTheFlag)
{
    const std::string path = m_dir.File("same.pgm");
    struct Case {
        const char* what;
        bool modifiedBefore;
        bool saveInside;
        bool modifiedAfter;
    };
    const Case cases[] = {
        {"unmodified stays unmodified", false, false, false},
        {"modified stays modified", true, false, true},
        {"a save inside clears it", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_doc.SetModifiedFlag(c.modifiedBefore);
        int flagChanges = 0;
        m_doc.m_onModifiedChanged = [&] { ++flagChanges; };
        {
            UndoStep step(m_doc, FixedStepName("same value"));
            const uint8_t old = m_doc.Image()[0x900];
            m_doc.Image()[0x900] = uint8_t(old + 1);  // changed and put back
            m_doc.SetModifiedFlag();
            m_doc.Image()[0x900] = old;
            m_doc.SetModifiedFlag();
            if (c.saveInside) {
                ASSERT_TRUE(m_doc.SaveFile(path, m_prompts));
            }
        }
        m_doc.m_onModifiedChanged = nullptr;
        EXPECT_EQ(m_doc.IsModified(), c.modifiedAfter);
        EXPECT_FALSE(m_doc.CanUndo());
        if (!c.saveInside) {
            EXPECT_EQ(flagChanges, c.modifiedBefore ? 0 : 2);
        }
    }
}

TEST_F(UndoTest, NestedStepsAreOneStepUnderTheOutermostName)
{
    m_doc.BeginStep(FixedStepName("paste"));
    Change(0x900, 1, "inner");
    Change(0x910, 2, "inner");
    EXPECT_TRUE(m_doc.InStep());
    EXPECT_FALSE(m_doc.Undo());  // not while a step is open
    m_doc.EndStep();
    EXPECT_FALSE(m_doc.InStep());
    EXPECT_EQ(m_doc.History().UndoCount(), 1u);
    EXPECT_EQ(m_doc.UndoName(), "paste");
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_EQ(m_doc.Image()[0x900], 0xFF);
    EXPECT_EQ(m_doc.Image()[0x910], 0xFF);
    m_doc.EndStep();  // an unpaired end is ignored
    EXPECT_FALSE(m_doc.InStep());
}

TEST_F(UndoTest, ModifiedFlagFollowsTheSavedState)
{
    const std::string path = m_dir.File("saved.pgm");
    Change(0x900, 1);
    ASSERT_TRUE(m_doc.SaveFile(path, m_prompts));
    EXPECT_FALSE(m_doc.IsModified());
    Change(0x900, 2);
    Change(0x900, 3);
    EXPECT_TRUE(m_doc.IsModified());

    struct Move {
        bool undo;
        bool modified;
        uint8_t value;
    };
    const Move moves[] = {
        {true, true, 2},     // one step back: still not the saved state
        {true, false, 1},    // back at the state saved
        {true, true, 0xFF},  // behind it
        {false, false, 1},   // redo onto it again
        {false, true, 2},    // and away from it
        {false, true, 3},
    };
    for (const Move& m : moves) {
        ASSERT_TRUE(m.undo ? m_doc.Undo() : m_doc.Redo());
        EXPECT_EQ(m_doc.IsModified(), m.modified) << int(m.value);
        EXPECT_EQ(m_doc.Image()[0x900], m.value);
    }
}

TEST_F(UndoTest, AChangeOutsideAnyStepIsNeverTakenForTheSavedState)
{
    Change(0x900, 1);
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_FALSE(m_doc.IsModified());
    // Not recorded: the redo step was built without it, and the state is no
    // longer the saved one.
    m_doc.Image()[0x920] = 7;
    m_doc.SetModifiedFlag();
    EXPECT_FALSE(m_doc.CanRedo());
    Change(0x900, 2);
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_EQ(m_doc.Image()[0x920], 7);
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(UndoTest, AKeptFlagStepStillUndoes)
{
    // A read from the radio leaves the flag as it was; its undo goes back to the
    // saved state, its redo away from it.
    {
        UndoStep step(m_doc, LangStepName("IDS_STEP_READ"), true);
        m_doc.Image()[0x900] = 9;
    }
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(m_doc.UndoName(), "read from the radio");
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_FALSE(m_doc.IsModified());
    ASSERT_TRUE(m_doc.Redo());
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(m_doc.Image()[0x900], 9);
}

TEST_F(UndoTest, AThousandStepsAreKept)
{
    const int limit = int(UndoHistory::DefaultLimit);
    EXPECT_GE(limit, 1000);
    for (int i = 0; i <= limit; ++i)
        Change(0x100 + i % 0x700, uint8_t(i % 255), "step " + std::to_string(i));
    EXPECT_EQ(m_doc.History().UndoCount(), std::size_t(limit));
    EXPECT_LT(m_doc.History().MemoryBytes(), std::size_t(10) << 20);
    int undone = 0;
    while (m_doc.Undo())
        ++undone;
    EXPECT_EQ(undone, limit);
    // The oldest step went: the first change stays, everything after it is undone.
    EXPECT_EQ(m_doc.Image()[0x100], 0);
    EXPECT_EQ(m_doc.Image()[0x101], 0xFF);
    EXPECT_EQ(m_doc.RedoName(), "step 1");
}

TEST_F(UndoTest, NewAndOpenStartAnEmptyHistory)
{
    const std::string path = m_dir.File("file.pgm");
    ASSERT_TRUE(m_doc.SaveFile(path, m_prompts));
    m_dir.Write("bad.pgm", std::string(4144, 'x'));
    m_dir.Write("short.pgm", std::string("QX742 Radio Program data v1.08") + std::string(100, '\0'));

    struct Case {
        const char* what;
        bool (*run)(CVaroDoc&, ScriptedPrompts&, const std::string&);
        bool cleared;
    };
    const Case cases[] = {
        {"new",
         [](CVaroDoc& d, ScriptedPrompts& p, const std::string&) {
             bool noPrompt = true;
             return d.OnNewDocument(p, noPrompt);
         },
         true},
        {"open", [](CVaroDoc& d, ScriptedPrompts& p, const std::string& f) { return d.OpenFile(f, p); },
         true},
        {"open not a data file",
         [](CVaroDoc& d, ScriptedPrompts& p, const std::string& f) { return d.OpenFile(f + ".bad", p); },
         false},
        {"open wrong signature",
         [](CVaroDoc& d, ScriptedPrompts& p, const std::string& f) {
             return d.OpenFile(f.substr(0, f.rfind('/')) + "/bad.pgm", p);
         },
         false},
        {"open short file",
         [](CVaroDoc& d, ScriptedPrompts& p, const std::string& f) {
             return d.OpenFile(f.substr(0, f.rfind('/')) + "/short.pgm", p);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(m_doc.OpenFile(path, m_prompts));
        Change(0x900, 1);
        Change(0x900, 2);
        ASSERT_TRUE(m_doc.Undo());
        c.run(m_doc, m_prompts, path);
        EXPECT_EQ(m_doc.CanUndo(), !c.cleared);
        EXPECT_EQ(m_doc.CanRedo(), !c.cleared);
        EXPECT_FALSE(c.cleared && m_doc.IsModified());
    }
}

TEST_F(UndoTest, StepNamesFollowTheLanguage)
{
    Change(0x900, 1);
    const StepName name = LangStepName("IDS_STEP_CHANNEL", {FixedStepName("5"), LangStepName("IDS_STEP_RX")});
    {
        UndoStep step(m_doc, name);
        m_doc.Image()[0x50] = 1;
    }
    EXPECT_EQ(m_doc.UndoName(), "channel 5 receive frequency");
    g_languagePath = m_dir.File("chinese.lang");
    EXPECT_EQ(m_doc.UndoName(), "信道5接收频率");
    g_languagePath = m_dir.File("english.lang");
    EXPECT_EQ(ResourceStepName(1025)(), "Squelch level");
    EXPECT_EQ(LangStepName("IDS_STEP_CHANNEL", {FixedStepName("9")})(), "channel 9 ");
}

}  // namespace

namespace {

TEST_F(UndoTest, SaveAndOpenInsideAStep)
{
    // The service dialog opens and saves files while its visit is one step.
    const std::string path = m_dir.File("service.pgm");
    m_doc.BeginStep(FixedStepName("service"));
    Change(0x900, 1);
    ASSERT_TRUE(m_doc.SaveFile(path, m_prompts));
    m_doc.EndStep();
    EXPECT_FALSE(m_doc.IsModified());
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_TRUE(m_doc.IsModified());
    ASSERT_TRUE(m_doc.Redo());
    EXPECT_FALSE(m_doc.IsModified());

    // Changed again after the save: neither end of the step is the saved state.
    m_doc.BeginStep(FixedStepName("service"));
    ASSERT_TRUE(m_doc.SaveFile(path, m_prompts));
    Change(0x901, 2);
    m_doc.EndStep();
    EXPECT_TRUE(m_doc.IsModified());
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_FALSE(m_doc.IsModified());  // the state before it was the one saved

    // An open inside the step: the step starts from the opened file.
    Change(0x902, 3);
    m_doc.BeginStep(FixedStepName("service"));
    ASSERT_TRUE(m_doc.OpenFile(path, m_prompts));
    Change(0x903, 4);
    m_doc.EndStep();
    EXPECT_EQ(m_doc.History().UndoCount(), 1u);
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(m_doc.Image()[0x900], 1);
    EXPECT_EQ(m_doc.Image()[0x902], 0xFF);
    EXPECT_EQ(m_doc.Image()[0x903], 0xFF);
}

}  // namespace

namespace {

TEST(ImageAreaTest, EachOffsetBelongsToThePageThatShowsIt)
{
    const struct {
        int offset;
        unsigned area;
    } cases[] = {
        {0x000, AreaVfo},      {0x00F, AreaVfo},      {0x010, AreaChannels}, {0x80F, AreaChannels},
        {0x810, AreaOther},    {0x820, AreaVfo},      {0x82F, AreaVfo},      {0x890, AreaSettings},
        {0x8A0, AreaFm},       {0x8CF, AreaFm},       {0x8E1, AreaFm},       {0x8E2, AreaOther},
        {0x8FF, AreaOther},    {0x900, AreaChannels}, {0xCFF, AreaChannels}, {0xD00, AreaSettings},
        {0xD25, AreaSettings}, {0xD30, AreaChannels}, {0xD40, AreaOther},    {0xF00, AreaOther},
        {0xFFF, AreaOther},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AreaOf(c.offset), c.area) << std::hex << c.offset;
}

TEST_F(UndoTest, ARestoreNamesTheAreasItChanged)
{
    std::vector<unsigned> seen;
    m_doc.m_onUpdateAllViews = [&] { seen.push_back(m_doc.UpdateAreas()); };
    Change(0x900, 1);  // a channel name
    Change(0xD00, 2);  // the settings block
    ASSERT_TRUE(m_doc.Undo());
    ASSERT_TRUE(m_doc.Undo());
    ASSERT_TRUE(m_doc.Redo());
    {
        UndoStep step(m_doc, FixedStepName("band"));
        BandLimits b = m_doc.Limits();
        b.Upper -= 500;
        m_doc.SetLimits(b);
    }
    // Band limits are derived from the bytes: changed alone they make no step.
    EXPECT_EQ(m_doc.UndoName(), "change");
    EXPECT_EQ(seen, (std::vector<unsigned>{AreaSettings, AreaChannels, AreaChannels}));
    EXPECT_EQ(m_doc.UpdateAreas(), unsigned(AreaAll));  // outside an update: everything
}

}  // namespace

namespace {

// A whole state as bytes: image, header and band limits.
std::vector<int32_t> StateOf(CVaroDoc& doc)
{
    std::vector<int32_t> s(doc.Image(), doc.Image() + ImageSize);
    s.insert(s.end(), doc.Header(), doc.Header() + FileHeaderSize);
    for (int32_t v : {doc.Limits().Lower, doc.Limits().Upper, doc.Limits().GapLow, doc.Limits().GapHigh})
        s.push_back(v);
    return s;
}

}  // namespace

// Each kind of change goes back and forth exactly, whether it is kept as ranges
// (small, scattered, at both ends of the image, in the header, with the band
// limits) or, changing most bytes, as one copy of the state.
TEST_F(UndoTest, EveryKindOfChangeGoesBackAndForthExactly)
{
    const struct {
        const char* name;
        void (*change)(CVaroDoc&);
    } cases[] = {
        {"one byte", [](CVaroDoc& d) { d.Image()[0x901] = 0x12; }},
        {"first and last byte",
         [](CVaroDoc& d) {
             d.Image()[0] ^= 0x5A;
             d.Image()[ImageSize - 1] ^= 0xA5;
         }},
        {"ranges a few bytes apart",
         [](CVaroDoc& d) {
             for (int i = 0x100; i < 0x180; i += 3)
                 d.Image()[i] = uint8_t(i);
         }},
        {"header and band",
         [](CVaroDoc& d) {
             d.Header()[40] = 7;
             BandLimits b = d.Limits();
             b.Upper -= 1000;
             d.SetLimits(b);
         }},
        {"most bytes",
         [](CVaroDoc& d) {
             for (int i = 0; i < ImageSize; ++i)
                 d.Image()[i] = uint8_t(i * 7);
             BandLimits b = d.Limits();
             b.Lower += 10;
             d.SetLimits(b);
         }},
        {"every byte",
         [](CVaroDoc& d) {
             for (int i = 0; i < ImageSize; ++i)
                 d.Image()[i] = uint8_t(~d.Image()[i]);
             for (int i = 0; i < FileHeaderSize; ++i)
                 d.Header()[i] = uint8_t(~d.Header()[i]);
         }},
    };
    uint8_t mark = 0x30;
    for (const auto& c : cases) {
        // A step before and one after, so that a step's bytes never run into
        // another's.
        Change(0x905, ++mark, "earlier");
        const std::vector<int32_t> before = StateOf(m_doc);
        {
            UndoStep step(m_doc, FixedStepName(c.name));
            c.change(m_doc);
        }
        const std::vector<int32_t> after = StateOf(m_doc);
        Change(0x906, ++mark, "later");
        const std::vector<int32_t> later = StateOf(m_doc);
        ASSERT_TRUE(m_doc.Undo()) << c.name;
        EXPECT_EQ(StateOf(m_doc), after) << c.name;
        ASSERT_TRUE(m_doc.Undo());
        EXPECT_EQ(m_doc.RedoName(), c.name);
        EXPECT_EQ(StateOf(m_doc), before) << c.name;
        ASSERT_TRUE(m_doc.Redo());
        EXPECT_EQ(StateOf(m_doc), after) << c.name;
        ASSERT_TRUE(m_doc.Redo());
        EXPECT_EQ(StateOf(m_doc), later) << c.name;
    }
}

TEST_F(UndoTest, ARestoreNamesTheChannelsItChanged)
{
    std::vector<std::vector<int>> seen;
    m_doc.m_onUpdateAllViews = [&] {
        seen.push_back(m_doc.UpdateChannels() ? *m_doc.UpdateChannels() : std::vector<int>{-1});
    };
    const struct {
        std::vector<int> offsets;  // bytes one step changes
        std::vector<int> channels;
    } cases[] = {
        {{0x010}, {1}},              // first byte of channel 1's record
        {{0x80F}, {128}},            // last byte of channel 128's record
        {{0x900, 0xCFF}, {1, 128}},  // first byte of name 1, last of name 128
        {{0x025, 0x908 + 7}, {2}},   // record and name of channel 2
        {{0xD00}, {}},               // the settings block: no channel
        {{0xD30}, {}},               // the empty-channel map: every channel (below)
    };
    std::vector<std::vector<int>> expected;
    for (const auto& c : cases) {
        {
            UndoStep step(m_doc, FixedStepName("change"));
            for (int at : c.offsets)
                m_doc.Image()[at] ^= 0x01;
        }
        seen.clear();
        ASSERT_TRUE(m_doc.Undo());
        std::vector<int> want = c.channels;
        if (c.offsets[0] == 0xD30)
            for (int n = 1; n <= ChannelCount; ++n)
                want.push_back(n);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], want) << std::hex << c.offsets[0];
    }
    // Any other update may have changed anything: no list.
    seen.clear();
    m_doc.UpdateAllViews();
    EXPECT_EQ(seen, (std::vector<std::vector<int>>{{-1}}));
}
