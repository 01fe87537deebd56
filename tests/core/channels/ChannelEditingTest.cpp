// The channel table's edits in the core: what a receive or transmit commit stores
// and reports, and the row commands (insert, move, sort, fill down).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "channels/BulkEdit.h"
#include "channels/ChannelCommit.h"
#include "channels/ChannelEdit.h"
#include "channels/ChannelRows.h"
#include "channels/ChannelTexts.h"
#include "channels/VfoEdit.h"
#include "image/Codecs.h"
#include "lists/ChannelList.h"

using namespace varo;

namespace {

const BandLimits Vhf{13600000, 17399500, 0, 0};
const BandLimits DualBand{13600000, 51999500, 17400000, 40000000};

// An image of empty channels, names cleared.
struct Image {
    uint8_t bytes[ImageSize];
    Image()
    {
        std::memset(bytes, 0xFF, sizeof bytes);
        for (int n = 1; n <= ChannelCount; ++n)
            ClearChannel(bytes, n);
    }
    ChannelRecord Rec(int n) { return ChannelRecord(bytes, n); }
    // Channel n in use: receive rx, transmit tx ("" = off), name.
    void Set(int n, const std::string& rx, const std::string& tx, const std::string& name = "")
    {
        CommitRxFreq(bytes, n, rx, DualBand);
        if (tx != rx) CommitTxFreq(bytes, n, tx, DualBand);
        EncodeNameChars(name, ChannelNameSize, ChannelNameBytes(bytes, n));
    }
    std::string Rx(int n) { return Rec(n).RxFreqText(); }
    std::string Tx(int n) { return TransmitFreqText(Rec(n)); }
    std::string Name(int n) { return DecodeNameChars(ChannelNameBytes(bytes, n), ChannelNameSize); }
    std::string Hex(int n, int from, int count)
    {
        std::string s;
        char buf[4];
        for (int i = 0; i < count; ++i) {
            std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", Rec(n).Bytes()[from + i]);
            s += buf;
        }
        return s;
    }
};

}  // namespace

TEST(ChannelCommit, ReceiveChangeKeepsTheSplit)
{
    struct Case {
        const char* what;
        const char* rx;
        const char* tx;  // "" = transmit off
        const char* typed;
        const char* rxAfter;
        const char* txAfter;
    } cases[] = {
        {"simplex stays simplex", "145.50000", "145.50000", "146.1", "146.10000", "146.10000"},
        {"offset below kept", "145.50000", "144.90000", "146.1", "146.10000", "145.50000"},
        {"offset above kept", "145.50000", "146.10000", "144", "144.00000", "144.60000"},
        {"transmit off stays off", "145.50000", "", "146", "146.00000", ""},
        {"transmit pushed above the band is clamped", "440.00000", "445.00000", "518", "518.00000",
         "519.99500"},
        {"transmit pushed below the band is clamped", "140.00000", "137.00000", "136.5", "136.50000",
         "136.00000"},
        {"transmit pushed into the hole takes the lower limit", "170.00000", "172.00000", "173", "173.00000",
         "136.00000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image img;
        img.Set(7, c.rx, c.tx);
        ASSERT_EQ(img.Tx(7), c.tx);
        const FreqCommit r = CommitRxFreq(img.bytes, 7, c.typed, DualBand);
        EXPECT_TRUE(r.modified);
        EXPECT_EQ(img.Rx(7), c.rxAfter);
        EXPECT_EQ(img.Tx(7), c.txAfter);
        EXPECT_EQ(r.stored, c.rxAfter);
    }
}

TEST(ChannelCommit, NamesWhatWasChanged)
{
    struct Case {
        const char* typed;
        FreqAdjust adjust;
        const char* stored;
    } cases[] = {
        {"145.5", FreqAdjust::None, "145.50000"},
        {"145.50000", FreqAdjust::None, "145.50000"},
        {"600", FreqAdjust::AboveBand, "519.99500"},
        {"100", FreqAdjust::BelowBand, "136.00000"},
        {"300", FreqAdjust::InHole, "136.00000"},
        {"145.0126", FreqAdjust::Snapped, "145.01250"},
        {"", FreqAdjust::None, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Image img;
        const FreqCommit rx = CommitRxFreq(img.bytes, 3, c.typed, DualBand);
        EXPECT_EQ(rx.adjust, c.adjust);
        EXPECT_EQ(rx.stored, c.stored);
        if (!*c.typed) continue;
        img.Set(4, "440.00000", "440.00000");
        const FreqCommit tx = CommitTxFreq(img.bytes, 4, c.typed, DualBand);
        EXPECT_EQ(tx.adjust, c.adjust);
        EXPECT_EQ(tx.stored, c.stored);
    }
}

// A commit reports modified exactly when it changed a byte of the channel; an
// empty receive commit leaves an empty channel as it is, whatever its options.
TEST(ChannelCommit, ModifiedMeansABytesChanged)
{
    struct Case {
        const char* what;
        const char* rx;  // channel 6 before ("" = empty)
        bool receive;    // the receive cell, else the transmit cell
        const char* typed;
        bool modified;
    } cases[] = {
        {"empty receive into an empty channel", "", true, "", false},
        {"empty receive into a channel in use", "145.50000", true, "", true},
        {"the same receive frequency, other text", "145.50000", true, "145.5", false},
        {"another receive frequency", "145.50000", true, "145.6", true},
        {"the same transmit frequency", "145.50000", false, "145.5", false},
        {"another transmit frequency", "145.50000", false, "145.6", true},
        {"transmit off", "145.50000", false, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image img;
        if (*c.rx) img.Set(6, c.rx, c.rx, "AB");
        // Options that a clearing commit would rewrite.
        img.Rec(6).Bytes()[ChannelRecord::OptionsAt] ^= 0x40;
        uint8_t before[ImageSize];
        std::memcpy(before, img.bytes, ImageSize);
        const FreqCommit r = c.receive ? CommitRxFreq(img.bytes, 6, c.typed, DualBand)
                                       : CommitTxFreq(img.bytes, 6, c.typed, DualBand);
        EXPECT_EQ(r.modified, c.modified);
        EXPECT_EQ(std::memcmp(before, img.bytes, ImageSize) != 0, c.modified);
    }
}

TEST(ChannelCommit, ErasedOptionsTakeTheNewChannelValues)
{
    Image img;
    std::memset(img.Rec(5).Bytes(), 0xFF, RecordSize);  // an erased radio
    CommitRxFreq(img.bytes, 5, "145.5", Vhf);
    EXPECT_EQ(img.Hex(5, 8, 5), "00 00 00 48 00");
    // Options stored by the user stay, also for a channel that was empty.
    Image other;
    const uint8_t kept[5] = {0x08, 0x03, 0x00, 0x10, 0x02};
    std::memcpy(other.Rec(5).Bytes() + 8, kept, 5);
    CommitRxFreq(other.bytes, 5, "145.5", Vhf);
    EXPECT_EQ(other.Hex(5, 8, 5), "08 03 00 10 02");
}

// A channel whose offset bytes are erased has no split to keep: whatever its
// direction bits and its receive field held, it starts simplex.
TEST(ChannelCommit, ErasedOffsetStartsSimplex)
{
    struct Case {
        const char* what;
        const char* rxBytes;  // bytes 0-3 before ("" = as erased)
        uint8_t byte11;       // byte 11 before (direction in bits 0-1)
    } cases[] = {
        {"erased record", "", 0xFF},
        {"empty channel, direction 2", "", 0x4A},
        {"receive set, direction 1", "00 00 55 14", 0x49},
        {"receive set, direction 2", "00 00 55 14", 0x4A},
        {"receive set, direction 3", "00 00 55 14", 0x4B},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image img;
        uint8_t* b = img.Rec(9).Bytes();
        std::memset(b, 0xFF, 8);
        if (*c.rxBytes)
            for (int i = 0; i < 4; ++i)
                b[i] = uint8_t(std::strtoul(c.rxBytes + 3 * i, nullptr, 16));
        b[ChannelRecord::OptionsAt] = c.byte11;
        ASSERT_TRUE(img.Rec(9).TxOffsetEmpty());
        const FreqCommit r = CommitRxFreq(img.bytes, 9, "146.52", Vhf);
        EXPECT_TRUE(r.modified);
        EXPECT_EQ(img.Hex(9, 0, 8), "00 20 65 14 00 00 00 00");
        EXPECT_EQ(img.Rec(9).OffsetDirection(), 0);
        EXPECT_EQ(b[ChannelRecord::OptionsAt] & 0x03, 0);
        EXPECT_EQ(img.Tx(9), "146.52000");
    }
}

TEST(ChannelRows, InsertMovesDownOrIsRefused)
{
    Image img;
    img.Set(1, "145.00000", "145.00000", "A");
    img.Set(2, "146.00000", "145.40000", "B");
    EXPECT_TRUE(InsertEmptyChannel(img.bytes, 2));
    EXPECT_EQ(img.Name(1), "A");
    EXPECT_EQ(img.Rx(2), "");
    EXPECT_EQ(img.Name(2), "");
    EXPECT_EQ(img.Name(3), "B");
    EXPECT_EQ(img.Tx(3), "145.40000");

    img.Set(128, "147.00000", "147.00000", "LAST");
    uint8_t before[ImageSize];
    std::memcpy(before, img.bytes, ImageSize);
    EXPECT_FALSE(InsertEmptyChannel(img.bytes, 1));
    EXPECT_EQ(std::memcmp(before, img.bytes, ImageSize), 0);
    // With a shorter range only its last channel must be free.
    EXPECT_TRUE(InsertEmptyChannel(img.bytes, 1, 99));
    EXPECT_EQ(img.Name(2), "A");
    EXPECT_EQ(img.Name(128), "LAST");
}

TEST(ChannelRows, MoveBlocksAndStopsAtTheEnds)
{
    struct Case {
        const char* what;
        std::vector<int> channels;
        int delta;
        std::vector<int> moved;
        const char* order;  // names of channels 1..6 afterwards
    } cases[] = {
        {"one up", {3}, -1, {2}, "ACBDEF"},
        {"one down", {3}, 1, {4}, "ABDCEF"},
        {"a block up", {3, 4, 5}, -1, {2, 3, 4}, "ACDEBF"},
        {"stuck at the top with what follows", {1, 2, 4}, -1, {1, 2, 3}, "ABDCEF"},
        {"a gap down", {2, 4}, 1, {3, 5}, "ACBEDF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image img;
        const std::string names = "ABCDEF";
        for (int n = 1; n <= 6; ++n)
            img.Set(n, Frequency(14000000 + n * 10000).Text(), Frequency(14000000 + n * 10000).Text(),
                    names.substr(n - 1, 1));
        EXPECT_EQ(MoveChannels(img.bytes, c.channels, c.delta), c.moved);
        std::string order;
        for (int n = 1; n <= 6; ++n)
            order += img.Name(n);
        EXPECT_EQ(order, c.order);
    }
    // Frequencies and names move together.
    Image img;
    img.Set(1, "145.00000", "144.40000", "RPT");
    MoveChannels(img.bytes, {1}, 1);
    EXPECT_EQ(img.Rx(2), "145.00000");
    EXPECT_EQ(img.Tx(2), "144.40000");
    EXPECT_EQ(img.Name(2), "RPT");
    EXPECT_EQ(img.Rx(1), "");
}

TEST(ChannelRows, SortByFrequencyOrName)
{
    Image img;
    img.Set(1, "146.00000", "146.00000", "bravo");
    img.Set(3, "145.00000", "145.00000", "");
    img.Set(4, "147.00000", "147.00000", "ALPHA");
    const std::vector<int> range = {1, 2, 3, 4};
    EXPECT_TRUE(SortChannels(img.bytes, range, ChannelSortKey::RxFreq));
    EXPECT_EQ(img.Rx(1), "145.00000");
    EXPECT_EQ(img.Rx(2), "146.00000");
    EXPECT_EQ(img.Rx(3), "147.00000");
    EXPECT_EQ(img.Rx(4), "");  // empty channels last
    EXPECT_FALSE(SortChannels(img.bytes, range, ChannelSortKey::RxFreq));
    EXPECT_TRUE(SortChannels(img.bytes, range, ChannelSortKey::Name));
    EXPECT_EQ(img.Name(1), "ALPHA");
    EXPECT_EQ(img.Name(2), "BRAVO");
    EXPECT_EQ(img.Rx(3), "145.00000");  // unnamed after the named
    EXPECT_EQ(img.Rx(4), "");
}

TEST(ChannelRows, FillDownCopiesIntoChannelsInUse)
{
    Image img;
    for (int n : {1, 2, 4})
        img.Set(n, "145.00000", "145.00000");
    img.Set(5, "145.00000", "");  // transmit off: no transmit tone
    img.Rec(1).SetTxTone(258);
    img.Rec(1).SetRxTone(12);
    EXPECT_EQ(FillDown(img.bytes, 1, {1, 2, 3, 4, 5}, ChannelField::TxTone), 2);
    EXPECT_EQ(img.Rec(2).TxTone(), 258);
    EXPECT_EQ(img.Rec(4).TxTone(), 258);
    EXPECT_EQ(img.Rec(5).TxTone(), 0);
    EXPECT_TRUE(img.Rec(3).RxFreqEmpty());
    EXPECT_EQ(img.Hex(3, 8, 5), "00 00 00 08 00");
    EXPECT_EQ(FillDown(img.bytes, 1, {1, 2, 5}, ChannelField::RxTone), 2);
    EXPECT_EQ(img.Rec(5).RxTone(), 12);
    EXPECT_EQ(FillDown(img.bytes, 3, {1, 2}, ChannelField::Power), 0);  // an empty source
}

// The table's commits and a list row take a channel by the same rules: the same
// receive and transmit texts give the same bytes, into an empty channel as a new
// document has it, an erased one, and one whose options the user stored.
TEST(ChannelCommit, TableAndListStoreTheSameBytes)
{
    const struct {
        const char* name;
        const char* rx;
        const char* tx;  // "" = transmit off
        const BandLimits* band;
    } cases[] = {
        {"simplex", "145.5", "145.5", &Vhf},
        {"transmit below", "145.5", "144.9", &Vhf},
        {"transmit above", "145.5", "146.1", &Vhf},
        {"transmit off", "145.5", "", &Vhf},
        {"6.25 kHz grid", "145.50625", "145.51875", &Vhf},
        {"snapped to 5 kHz", "145.503", "145.498", &Vhf},
        {"digits below 10 Hz dropped", "145.500004", "145.5", &Vhf},
        {"the band's edges", "136", "173.995", &Vhf},
        {"dual band, across the hole", "145.5", "440.025", &DualBand},
        {"dual band, UHF", "439.9875", "434.0125", &DualBand},
    };
    for (const auto& c : cases) {
        // Compander on, 6.25 kHz step, high power and in the scan list, as the row leaves them.
        const uint8_t stored[5] = {0x08, 0x00, 0x00, 0x48, 0x01};
        const struct {
            const char* name;
            const uint8_t* options;  // nullptr: erased
        } starts[] = {
            {"new channel", NewChannelOptions}, {"erased channel", nullptr}, {"stored options", stored}};
        for (const auto& from : starts) {
            SCOPED_TRACE(std::string(c.name) + ", " + from.name);
            uint8_t start[ImageSize];
            std::memset(start, 0xFF, sizeof start);
            if (from.options)
                std::memcpy(ChannelRecord(start, 1).Bytes() + ChannelRecord::FlagsAt, from.options, 5);

            std::vector<uint8_t> table(start, start + ImageSize);
            CommitRxFreq(table.data(), 1, c.rx, *c.band);
            CommitTxFreq(table.data(), 1, c.tx, *c.band);

            const std::string row = std::string("Location,Frequency,Duplex,Offset\n1,") + c.rx + "," +
                                    (*c.tx ? "split," : "off,") + c.tx + "\n";
            ChannelList list = ParseChannelList(row, *c.band);
            ASSERT_EQ(list.rows.size(), 1u);
            std::vector<uint8_t> listed(start, start + ImageSize);
            ApplyChannelList(listed.data(), list, ListMode::Merge, ChannelLocks{});

            EXPECT_EQ(std::vector<uint8_t>(listed.begin() + RecordSize, listed.begin() + 2 * RecordSize),
                      std::vector<uint8_t>(table.begin() + RecordSize, table.begin() + 2 * RecordSize));
            EXPECT_EQ(listed, table);
        }
    }
}

// The VFO takes the band and the grid as a channel does, then its own step.
TEST(ChannelCommit, VfoFrequencies)
{
    const struct {
        const char* rx;
        const char* tx;
        int step;
        int32_t rxStored;
        int direction;
        int32_t offsetStored;
    } cases[] = {
        {"145.5", "145.5", 0, 14550000, 0, 0},
        {"", "", 0, 13600000, 1, 13600000},            // empty: the lower limit, no transmit
        {"100", "200", 0, 13600000, 2, 3799500},       // both clamped to the band
        {"145.5031", "145.0", 0, 14550500, 1, 50500},  // on the 5 kHz grid
        {"145.50625", "145.5", 1, 14550625, 1, 625},   // the 6.25 kHz step keeps it
        {"145.50625", "145.5", 0, 14550500, 1, 500},   // a 5 kHz step rounds it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rx) + " / " + c.tx + " step " + std::to_string(c.step));
        std::vector<uint8_t> image(ImageSize, 0xFF);
        ChannelRecord vfo(image.data(), VfoF1Record);
        vfo.SetStepIndex(c.step);
        CommitVfoFrequencies(vfo, c.rx, c.tx, Vhf);
        EXPECT_EQ(vfo.RxFreq(), c.rxStored);
        EXPECT_EQ(vfo.OffsetDirection(), c.direction);
        EXPECT_EQ(vfo.TxOffset(), c.offsetStored);
    }
}

// The view's sort and "Sort by the Sorted Column": every column orders the channels
// in use by its key, descending reverses the key, empty channels stay last.
TEST(ChannelRows, SortByEveryColumnEitherWay)
{
    struct Case {
        ChannelSortKey key;
        bool descending;
        std::vector<std::string> names;  // channels 1-4 afterwards
    };
    const Case cases[] = {
        {ChannelSortKey::RxFreq, false, {"B", "C", "A", ""}},
        {ChannelSortKey::RxFreq, true, {"A", "C", "B", ""}},
        {ChannelSortKey::TxFreq, false, {"C", "A", "B", ""}},  // B does not transmit: last of those in use
        {ChannelSortKey::TxFreq, true, {"B", "A", "C", ""}},   // the whole key reversed
        {ChannelSortKey::RxTone, false, {"C", "B", "A", ""}},
        {ChannelSortKey::Power, false, {"B", "A", "C", ""}},  // low before high, equal keys in order
        {ChannelSortKey::Name, true, {"C", "B", "A", ""}},
    };
    for (const Case& c : cases) {
        Image img;
        img.Set(1, "147.00000", "147.00000", "A");
        img.Set(2, "145.00000", "", "B");
        img.Set(4, "146.00000", "145.40000", "C");
        img.Rec(1).SetRxTone(9);
        img.Rec(2).SetRxTone(5);
        img.Rec(4).SetRxTone(1);
        img.Rec(2).SetHighPower(0);
        SortChannels(img.bytes, {1, 2, 3, 4}, c.key, c.descending);
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(img.Name(n), c.names[size_t(n - 1)])
                << int(c.key) << (c.descending ? " down" : " up") << " channel " << n;
        EXPECT_FALSE(ChannelInUse(img.bytes, 4));
    }
}

// One edit over a selection: fields into the channels in use, transmit tone only
// where the channel transmits, locked and empty channels counted and kept, an
// offset that leaves the band stored as a typed transmit frequency is (clamped) and
// named.
TEST(BulkEdit, StoresIntoTheChannelsInUseAndSaysWhatItKept)
{
    Image img;
    img.Set(1, "145.00000", "145.00000");
    img.Set(2, "146.00000", "");           // transmit off
    img.Set(4, "173.90000", "173.90000");  // +0.6 leaves the VHF band
    img.Set(100, "146.00000", "146.00000");
    const ChannelLocks lock{true, true};
    BulkEdit edit;
    edit.fields = {{ChannelField::Narrow, 1}, {ChannelField::TxTone, 12}, {ChannelField::Compander, 1}};
    edit.shift = TransmitShift::Plus;
    edit.offset = ParseOffset("0.6");
    ASSERT_TRUE(edit.offset);
    const BulkEditResult r = ApplyBulkEdit(img.bytes, {1, 2, 3, 4, 100}, edit, Vhf, lock);
    EXPECT_EQ(r.changed, (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(r.skippedEmpty, std::vector<int>{3});
    EXPECT_EQ(r.kept, std::vector<int>{100});
    EXPECT_TRUE(r.companderKept);
    EXPECT_EQ(img.Tx(1), "145.60000");
    EXPECT_EQ(img.Tx(2), "146.60000");  // a shift given switches transmit on
    EXPECT_EQ(img.Rec(1).Narrow(), 1);
    EXPECT_EQ(int(img.Rec(1).TxTone()), 12);
    EXPECT_EQ(img.Rec(1).Compander(), 0);
    ASSERT_EQ(r.notices.size(), 1u);
    EXPECT_EQ(r.notices[0].channel, 4);
    EXPECT_EQ(r.notices[0].adjust, FreqAdjust::AboveBand);
    EXPECT_EQ(r.notices[0].wanted, "174.50000");
    EXPECT_EQ(r.notices[0].stored, img.Tx(4));
    EXPECT_EQ(img.Tx(4), "173.99500");
    EXPECT_EQ(img.Rx(100), "146.00000");
    EXPECT_EQ(img.Tx(100), "146.00000");

    // An offset alone goes into the channels with a direction, keeping it; a
    // simplex channel stays simplex, and no transmit tone goes where none is sent.
    Image second;
    second.Set(1, "145.00000", "144.40000");
    second.Set(2, "145.00000", "145.00000");
    second.Set(3, "145.00000", "");
    BulkEdit offset;
    offset.offset = ParseOffset("1");
    offset.fields = {{ChannelField::TxTone, 3}};
    const BulkEditResult o = ApplyBulkEdit(second.bytes, {1, 2, 3}, offset, Vhf, ChannelLocks{});
    EXPECT_EQ(second.Tx(1), "144.00000");
    EXPECT_EQ(second.Tx(2), "145.00000");
    EXPECT_EQ(second.Tx(3), "");
    EXPECT_EQ(int(second.Rec(3).TxTone()), 0);
    EXPECT_EQ(o.changed, (std::vector<int>{1, 2}));
    EXPECT_FALSE(ParseOffset("0,6 MHz"));
    EXPECT_FALSE(ParseOffset(""));
}
