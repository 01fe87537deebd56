// Channel lists: reading rows into channels, the report, merge and replace, the round
// trip and the texts that are not lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "channels/ChannelEdit.h"
#include "channels/ChannelTexts.h"
#include "config/Lang.h"
#include "config/Profile.h"
#include "config/ProgramSettings.h"
#include "image/Codecs.h"
#include "lists/ChannelList.h"
#include "lists/ChannelListReport.h"
#include "lists/CsvReader.h"
#include "support/TestFiles.h"

using namespace varo;

namespace {

using Bytes = std::vector<uint8_t>;

// Limits are counts of 10 Hz: 13600000 is 136 MHz and 17399500 is 173.995 MHz. The last two
// numbers bound a gap inside the range, with 0, 0 for a radio that has none. DualBand reaches
// 519.995 MHz with a gap between 174 and 400 MHz, so 300.0 lies within its outer limits and is
// still refused.
const BandLimits Vhf{13600000, 17399500, 0, 0};
const BandLimits DualBand{13600000, 51999500, 17400000, 40000000};

const char Header[] = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
                      "RxDtcsCode,CrossMode,Mode,Skip,Power\n";

// An image whose channels are as a new document leaves them: empty, names cleared.
struct Image {
    // A plain array held by value, so copying an Image copies the whole radio memory. The tests
    // rely on this to change one copy and compare it byte for byte with the one they kept.
    uint8_t bytes[ImageSize];
    Image()
    {
        // The fill with 0xFF comes first, then the option bytes and the cleared name are put in
        // place for each channel. The other way round the fill would wipe both. Record 0 keeps its
        // 0xFF: channel numbers start at 1.
        std::memset(bytes, 0xFF, sizeof bytes);
        for (int n = 1; n <= ChannelCount; ++n) {
            ChannelRecord rec(bytes, n);
            std::memcpy(rec.Bytes() + ChannelRecord::FlagsAt, NewChannelOptions, 5);
            std::memcpy(ChannelNameBytes(bytes, n), ClearedChannelName, ChannelNameSize);
        }
    }
    ChannelRecord Rec(int n) { return ChannelRecord(bytes, n); }
    std::string Name(int n) { return DecodeNameChars(ChannelNameBytes(bytes, n), ChannelNameSize); }
    Bytes Channel(int n) const
    {
        // Record n starts at n * RecordSize, so channel 1 is the second record. Returned are its
        // first 13 bytes, the frequencies and options, and then the name: 13 + 8 = 21 bytes. Bytes
        // of the record after the thirteenth take no part in comparisons made with this.
        const uint8_t* r = bytes + n * RecordSize;
        Bytes b(r, r + 13);
        const uint8_t* name = ChannelNameBytes(bytes, n);
        b.insert(b.end(), name, name + ChannelNameSize);
        return b;
    }
    // A channel as the channel table stores typed values.
    void Set(int n, const char* rx, const char* tx, ToneIndex rxTone, ToneIndex txTone, const char* name,
             bool narrow = false, bool scan = true, bool high = true)
    {
        // The receive frequency is set first because SetTransmit is given the value read back from
        // the record. An empty tx passes -1, which turns transmit off. Both frequencies are put on
        // the grid of DualBand, whatever limits the test parses with. The receive tone comes
        // before the transmit tone in the arguments, and both are plain indexes, so a swap would
        // compile.
        ChannelRecord rec = Rec(n);
        rec.SetRxFreq(Frequency::Typed(rx).OnGrid(DualBand));
        SetTransmit(rec, rec.RxFreq(),
                    *tx ? SnapToGrid(int32_t(Frequency::Typed(tx).Count()), DualBand) : -1);
        rec.SetRxTone(rxTone);
        rec.SetTxTone(txTone);
        rec.SetNarrow(narrow);
        rec.SetScanAdd(scan);
        rec.SetHighPower(high);
        if (*name)  // a channel never named keeps the cleared name
            EncodeNameChars(name, ChannelNameSize, ChannelNameBytes(bytes, n));
    }
};

// LeftOutEnd doubles as the mark for a stored row in these tables, which lets one field hold
// either that or the reason expected. It is also the default in RowCase, so no row may be expected
// to be left out with it as its reason.
constexpr ListReason Stored = ListReason::LeftOutEnd;
// 0 means no tone. The inverted form of a DCS code lies 104 above the normal one: 51 + 104 = 155
// for 023 and 52 + 104 = 156 for 025.
constexpr ToneIndex T885 = 9, T1000 = 13, D023N = 51, D025N = 52, D023I = 155, D025I = 156;

// Filled by position, so the order of the members matters: the receive tone stands before the
// transmit tone, as in Image::Set. A row that is left out gives just its text and reason; the
// defaults fill the rest, which the test then does not look at.
struct RowCase {
    const char* row = "";                         // after the header; Location 5 unless it says otherwise
    ListReason outcome = ListReason::LeftOutEnd;  // stored, or why the row is left out
    const char* rx = "";                          // stored receive text
    const char* tx = "";                          // TransmitFreqText; "off" for transmit off
    ToneIndex rxTone = 0, txTone = 0;
    int narrow = 0, scan = 1, high = 1;
    const char* name = "";
    std::vector<ListReason> changes = {};
};

// How the cells decide, by example: Tone sends rToneFreq and receives without a tone, TSQL uses
// cToneFreq both ways, DTCS uses DtcsCode both ways. The first polarity letter is for transmit and
// the second for receive, so 25 with RN sends 025 inverted (156) and receives it normal (52).
// Cross receives with cToneFreq or RxDtcsCode. An Offset of 34.0 up from 146.52 gives 180.52,
// outside the band, and 146.52 down gives 0. 2W is stored as high power, 1.9W as low.
const RowCase RowCases[] = {
    // Duplex
    {"5,SIMPLEX,146.520000,,0.600000,,,,,,,,FM,,High",
     Stored,
     "146.52000",
     "146.52000",
     0,
     0,
     0,
     1,
     1,
     "SIMPLEX",
     {}},
    {"5,UP,146.520000,+,0.600000,,,,,,,,FM,,High", Stored, "146.52000", "147.12000", 0, 0, 0, 1, 1, "UP", {}},
    {"5,DOWN,146.520000,-,0.600000,,,,,,,,FM,,High",
     Stored,
     "146.52000",
     "145.92000",
     0,
     0,
     0,
     1,
     1,
     "DOWN",
     {}},
    {"5,SPLIT,146.520000,split,144.000000,,,,,,,,FM,,High",
     Stored,
     "146.52000",
     "144.00000",
     0,
     0,
     0,
     1,
     1,
     "SPLIT",
     {}},
    {"5,SPLITUP,146.520000,split,146.523000,,,,,,,,FM,,",
     Stored,
     "146.52000",
     "146.52500",
     0,
     0,
     0,
     1,
     1,
     "SPLITUP",
     {ListReason::TxSnapped}},
    {"5,RXONLY,146.520000,off,0,,,,,,,,FM,,High", Stored, "146.52000", "off", 0, 0, 0, 1, 1, "RXONLY", {}},
    {"5,,146.52,Off,,,,,,,,,,,", Stored, "146.52000", "off", 0, 0, 0, 1, 1, "", {}},
    // Tone modes; blank tone cells take 88.5, 023 and NN
    {"5,,146.52,,,Tone,100.0,88.5,023,NN,023,,FM,,",
     Stored,
     "146.52000",
     "146.52000",
     0,
     T1000,
     0,
     1,
     1,
     "",
     {}},
    {"5,,146.52,,,Tone,,,,,,,FM,,", Stored, "146.52000", "146.52000", 0, T885, 0, 1, 1, "", {}},
    {"5,,146.52,,,TSQL,88.5,100.0,023,NN,023,,FM,,",
     Stored,
     "146.52000",
     "146.52000",
     T1000,
     T1000,
     0,
     1,
     1,
     "",
     {}},
    {"5,,146.52,,,DTCS,88.5,88.5,025,NN,023,,FM,,",
     Stored,
     "146.52000",
     "146.52000",
     D025N,
     D025N,
     0,
     1,
     1,
     "",
     {}},
    {"5,,146.52,,,DTCS,,,25,RN,,,FM,,", Stored, "146.52000", "146.52000", D025N, D025I, 0, 1, 1, "", {}},
    {"5,,146.52,,,DTCS,,,,NR,,,FM,,",
     Stored,
     "146.52000",
     "146.52000",
     D023I,
     D023N,
     0,
     1,
     1,
     "",
     {ListReason::DcsDefaulted}},
    {"5,,146.52,,,dtcs,,,,rr,,,FM,,",
     Stored,
     "146.52000",
     "146.52000",
     D023I,
     D023I,
     0,
     1,
     1,
     "",
     {ListReason::DcsDefaulted}},
    // CrossMode: transmit side -> receive side
    {"5,,146.52,,,Cross,100.0,88.5,025,NN,023,Tone->Tone,FM,,",
     Stored,
     "146.52000",
     "146.52000",
     T885,
     T1000,
     0,
     1,
     1,
     "",
     {}},
    {"5,,146.52,,,Cross,100.0,88.5,025,NR,023,Tone->DTCS,FM,,",
     Stored,
     "146.52000",
     "146.52000",
     D023I,
     T1000,
     0,
     1,
     1,
     "",
     {}},
    {"5,,146.52,,,Cross,100.0,88.5,025,RN,023,DTCS->Tone,FM,,",
     Stored,
     "146.52000",
     "146.52000",
     T885,
     D025I,
     0,
     1,
     1,
     "",
     {}},
    {"5,,146.52,,,Cross,100.0,88.5,025,NN,023,DTCS->DTCS,FM,,",
     Stored,
     "146.52000",
     "146.52000",
     D023N,
     D025N,
     0,
     1,
     1,
     "",
     {}},
    {"5,,146.52,,,Cross,100.0,88.5,025,NN,023,->Tone,FM,,",
     Stored,
     "146.52000",
     "146.52000",
     T885,
     0,
     0,
     1,
     1,
     "",
     {}},
    {"5,,146.52,,,Cross,100.0,88.5,025,NR,025,->DTCS,FM,,",
     Stored,
     "146.52000",
     "146.52000",
     D025I,
     0,
     0,
     1,
     1,
     "",
     {}},
    {"5,,146.52,,,Cross,100.0,88.5,025,RN,023,DTCS->,FM,,",
     Stored,
     "146.52000",
     "146.52000",
     0,
     D025I,
     0,
     1,
     1,
     "",
     {}},
    // Mode, Skip, Power
    {"5,,146.52,,,,,,,,,,NFM,S,Low", Stored, "146.52000", "146.52000", 0, 0, 1, 0, 0, "", {}},
    {"5,,146.52,,,,,,,,,,FM,P,l", Stored, "146.52000", "146.52000", 0, 0, 0, 0, 0, "", {}},
    {"5,,146.52,,,,,,,,,,,,H", Stored, "146.52000", "146.52000", 0, 0, 0, 1, 1, "", {}},
    {"5,,146.52,,,,,,,,,,,,5.0W", Stored, "146.52000", "146.52000", 0, 0, 0, 1, 1, "", {}},
    {"5,,146.52,,,,,,,,,,,,2W", Stored, "146.52000", "146.52000", 0, 0, 0, 1, 1, "", {}},
    {"5,,146.52,,,,,,,,,,,,1.9W", Stored, "146.52000", "146.52000", 0, 0, 0, 1, 0, "", {}},
    {"5,,146.52,,,,,,,,,,,,0.5", Stored, "146.52000", "146.52000", 0, 0, 0, 1, 0, "", {}},
    // Names: folded to capitals, cut at 8, a character the radio lacks left out
    {"5,call 1,146.52,,,,,,,,,,,,", Stored, "146.52000", "146.52000", 0, 0, 0, 1, 1, "CALL 1", {}},
    {"5,REPEATER1,146.52,,,,,,,,,,,,",
     Stored,
     "146.52000",
     "146.52000",
     0,
     0,
     0,
     1,
     1,
     "REPEATER",
     {ListReason::NameCut}},
    {"5,AB.CD,146.52,,,,,,,,,,,,",
     Stored,
     "146.52000",
     "146.52000",
     0,
     0,
     0,
     1,
     1,
     "ABCD",
     {ListReason::NameEnded}},
    {"5,Café de la gare,146.52,,,,,,,,,,,,",
     Stored,
     "146.52000",
     "146.52000",
     0,
     0,
     0,
     1,
     1,
     "CAFE DE ",
     {ListReason::NameCut}},
    // Frequencies: put on the grid and reported; outside the band left out, not clamped
    {"5,,146.523,,,,,,,,,,,,",
     Stored,
     "146.52500",
     "146.52500",
     0,
     0,
     0,
     1,
     1,
     "",
     {ListReason::FreqSnapped}},
    {"5,,146.5200051,,,,,,,,,,,,",
     Stored,
     "146.52000",
     "146.52000",
     0,
     0,
     0,
     1,
     1,
     "",
     {ListReason::FreqSnapped}},
    {"5,,446.006250,,,,,,,,,,,,", ListReason::FreqOutOfBand},
    {"5,,135.995,,,,,,,,,,,,", ListReason::FreqOutOfBand},
    {"5,,,,,,,,,,,,FM,,", ListReason::BadFrequency},
    {"5,,146.52 MHz,,,,,,,,,,,,", ListReason::BadFrequency},
    {"5,,146.52,+,34.0,,,,,,,,,,", ListReason::TxOutOfBand},
    {"5,,146.52,-,146.52,,,,,,,,,,", ListReason::TxOutOfBand},
    {"5,,146.52,split,,,,,,,,,,,", ListReason::BadOffset},
    {"5,,146.52,+,abc,,,,,,,,,,", ListReason::BadOffset},
    {"5,,146.52,dup,,,,,,,,,,,", ListReason::BadDuplex},
    // Quirks of exported lists: a signed Offset beside its Duplex, junk in a column the
    // row does not use, a blank DtcsCode on a DTCS row
    {"5,,145.6,-,-0.6,,,,,,,,,,",
     Stored,
     "145.60000",
     "145.00000",
     0,
     0,
     0,
     1,
     1,
     "",
     {ListReason::OffsetSigned}},
    {"5,,145.6,+,+0.6,,,,,,,,,,",
     Stored,
     "145.60000",
     "146.20000",
     0,
     0,
     0,
     1,
     1,
     "",
     {ListReason::OffsetSigned}},
    {"5,,145.6,,n/a,,,,,,,,,,",
     Stored,
     "145.60000",
     "145.60000",
     0,
     0,
     0,
     1,
     1,
     "",
     {ListReason::ColumnIgnored}},
    {"5,,145.6,off,-,,,,,,,,,,", Stored, "145.60000", "off", 0, 0, 0, 1, 1, "", {ListReason::ColumnIgnored}},
    {"5,,146.52,,,Tone,100.0,,,XX,,,FM,,",
     Stored,
     "146.52000",
     "146.52000",
     0,
     T1000,
     0,
     1,
     1,
     "",
     {ListReason::ColumnIgnored}},
    {"5,,146.52,,,,,,,?,,,FM,,",
     Stored,
     "146.52000",
     "146.52000",
     0,
     0,
     0,
     1,
     1,
     "",
     {ListReason::ColumnIgnored}},
    {"5,,146.52,,,DTCS,,,,,,,FM,,",
     Stored,
     "146.52000",
     "146.52000",
     D023N,
     D023N,
     0,
     1,
     1,
     "",
     {ListReason::DcsDefaulted}},
    {"5,,146.52,,,Cross,,,025,NN,,DTCS->DTCS,FM,,",
     Stored,
     "146.52000",
     "146.52000",
     D023N,
     D025N,
     0,
     1,
     1,
     "",
     {ListReason::DcsDefaulted}},
    {"5,,146.52,,,DTCS,,,,XX,,,,,", ListReason::BadPolarity},
    {"5,,146.52,split,-144.0,,,,,,,,,,", ListReason::BadOffset},
    {"5,,146.52,-,--0.6,,,,,,,,,,", ListReason::BadOffset},
    // Every other reason to leave a row out
    {",,146.52,,,,,,,,,,,,", ListReason::NoLocation},
    {"five,,146.52,,,,,,,,,,,,", ListReason::NoLocation},
    {"129,,146.52,,,,,,,,,,,,", ListReason::LocationRange},
    {"5,,146.52,,,Tone,69.4,,,,,,,,", ListReason::BadCtcss},
    {"5,,146.52,,,TSQL,,67.05,,,,,,,", ListReason::BadCtcss},
    {"5,,146.52,,,DTCS,,,024,,,,,,", ListReason::BadDcs},
    {"5,,146.52,,,Cross,,,,,024,->DTCS,,,", ListReason::BadDcs},
    {"5,,146.52,,,DTCS,,,023,NX,,,,,", ListReason::BadPolarity},
    {"5,,146.52,,,DTCS,,,023,N,,,,,", ListReason::BadPolarity},
    {"5,,146.52,,,DCS,,,,,,,,,", ListReason::BadToneMode},
    {"5,,146.52,,,Cross,,,,,,Tone=>DTCS,,,", ListReason::BadCrossMode},
    {"5,,146.52,,,Cross,,,,,,DCS->Tone,,,", ListReason::BadCrossMode},
    {"5,,146.52,,,,,,,,,,AM,,", ListReason::BadMode},
    {"5,,146.52,,,,,,,,,,DV,,", ListReason::BadMode},
    {"5,,146.52,,,,,,,,,,,X,", ListReason::BadSkip},
    {"5,,146.52,,,,,,,,,,,,Max", ListReason::BadPower},
    {"5,,146.52,,,,,,,,,,,,W", ListReason::BadPower},
    {"5,\"OPEN,146.52,,,,,,,,,,,,", ListReason::OpenQuote},
};

}  // namespace

TEST(ChannelListTest, EachRowIsStoredWholeOrLeftOutWithItsReason)
{
    for (const RowCase& c : RowCases) {
        const std::string text = std::string(Header) + c.row + "\n";
        SCOPED_TRACE(c.row);
        ChannelList list = ParseChannelList(text, Vhf);
        ASSERT_TRUE(list.IsList());
        Image img;
        const Image before;
        // Merged into a fresh image, so a byte that differs afterwards came from this one row.
        // Applying can add notes to the list as well, so the notes are checked after it.
        const int stored = ApplyChannelList(img.bytes, list, ListMode::Merge, ChannelLocks{}).stored;
        if (c.outcome != Stored) {
            ASSERT_EQ(list.notes.size(), 1u);
            EXPECT_EQ(list.notes[0].reason, c.outcome);
            EXPECT_TRUE(list.notes[0].LeftOut());
            EXPECT_EQ(list.notes[0].line, 2);
            EXPECT_EQ(stored, 0);
            EXPECT_EQ(Bytes(img.bytes, img.bytes + ImageSize), Bytes(before.bytes, before.bytes + ImageSize));
            continue;
        }
        EXPECT_EQ(stored, 1);
        // A stored row may carry notes too, each for something changed or ignored on the way in.
        // They are compared as a list, so a missing note, an extra one or another order fails the
        // case.
        std::vector<ListReason> changes;
        for (const ListNote& n : list.notes) {
            EXPECT_FALSE(n.LeftOut());
            EXPECT_EQ(n.line, 2);
            EXPECT_EQ(n.location, "5");
            changes.push_back(n.reason);
        }
        EXPECT_EQ(changes, c.changes);
        ChannelRecord rec = img.Rec(5);
        EXPECT_EQ(rec.RxFreqText(), c.rx);
        EXPECT_EQ(rec.NoTransmit() ? std::string("off") : TransmitFreqText(rec), c.tx);
        EXPECT_EQ(rec.RxTone(), c.rxTone);
        EXPECT_EQ(rec.TxTone(), c.txTone);
        EXPECT_EQ(rec.Narrow(), c.narrow);
        EXPECT_EQ(rec.ScanAdd(), c.scan);
        EXPECT_EQ(rec.HighPower(), c.high);
        EXPECT_EQ(img.Name(5), c.name);
        // Only channel 5 changed.
        for (int n = 1; n <= ChannelCount; ++n) {
            if (n != 5) {
                EXPECT_EQ(img.Channel(n), before.Channel(n)) << n;
            }
        }
    }
}

TEST(ChannelListTest, TransmitOffIsStoredAsTheMemoryMapSays)
{
    Image img;
    ChannelList list = ParseChannelList(std::string(Header) + "3,,146.52,off,,,,,,,,,,,\n", Vhf);
    ApplyChannelList(img.bytes, list, ListMode::Merge, ChannelLocks{});
    ChannelRecord rec = img.Rec(3);
    // Transmit off is expected as direction 1 together with an offset whose four bytes equal those
    // of the receive frequency. Reading the raw bytes ties down this stored form, which a check of
    // NoTransmit alone would not.
    EXPECT_EQ(rec.OffsetDirection(), 1);
    EXPECT_EQ(Bytes(rec.TxOffsetBytes(), rec.TxOffsetBytes() + 4),
              Bytes(rec.RxFreqBytes(), rec.RxFreqBytes() + 4));
}

TEST(ChannelListTest, TheHoleOfADualBandRadioLeavesTheRowOut)
{
    // Row n stands on line n + 1. Row 2 at 300.0 falls in the gap and is reported for its receive
    // frequency. Row 5 sends 200 below 446.0, at 246.0, also in the gap, but that is the transmit
    // side and is reported as TxOutOfBand. Row 4 is kept: a split may send in the other band.
    ChannelList list = ParseChannelList(std::string(Header) + "1,,146.52,,,,,,,,,,,,\n"
                                                              "2,,300.0,,,,,,,,,,,,\n"
                                                              "3,,446.00625,,,,,,,,,,,,\n"
                                                              "4,,146.52,split,446.0,,,,,,,,,,\n"
                                                              "5,,446.0,-,200,,,,,,,,,,\n",
                                        DualBand);
    ASSERT_EQ(list.rows.size(), 3u);
    ASSERT_EQ(list.notes.size(), 2u);
    EXPECT_EQ(list.notes[0].reason, ListReason::FreqInGap);
    EXPECT_EQ(list.notes[0].line, 3);
    EXPECT_EQ(list.notes[1].reason, ListReason::TxOutOfBand);
    EXPECT_EQ(list.notes[1].location, "5");
    Image img;
    ApplyChannelList(img.bytes, list, ListMode::Merge, ChannelLocks{});
    EXPECT_EQ(img.Rec(3).RxFreqText(), "446.00625");
    EXPECT_EQ(TransmitFreqText(img.Rec(4)), "446.00000");
}

TEST(ChannelListTest, LocationsFromZeroCountFromZeroAndTheReportSaysSo)
{
    // One Location 0 makes the whole list count from 0, so each row moves up by one: 0 becomes
    // channel 1, 1 becomes 2 and 127 becomes 128. Location 128 would be channel 129 and is left
    // out, and its note quotes the cell as written.
    ChannelList list = ParseChannelList(std::string(Header) + "0,FIRST,146.52,,,,,,,,,,,,\n"
                                                              "1,SECOND,146.54,,,,,,,,,,,,\n"
                                                              "127,LAST,146.56,,,,,,,,,,,,\n"
                                                              "128,BEYOND,146.58,,,,,,,,,,,,\n",
                                        Vhf);
    EXPECT_TRUE(list.zeroBased);
    Image img;
    EXPECT_EQ(ApplyChannelList(img.bytes, list, ListMode::Merge, ChannelLocks{}).stored, 3);
    EXPECT_EQ(img.Name(1), "FIRST");
    EXPECT_EQ(img.Name(2), "SECOND");
    EXPECT_EQ(img.Name(128), "LAST");
    ASSERT_EQ(list.notes.size(), 1u);
    EXPECT_EQ(list.notes[0].reason, ListReason::LocationRange);
    EXPECT_EQ(list.notes[0].location, "128");
    EXPECT_EQ(ListReportLines(list).size(), 3u);  // the counting, list order suggested, then the row

    // From 1 the same rows keep their numbers.
    list = ParseChannelList(std::string(Header) + "1,A,146.52,,,,,,,,,,,,\n128,B,146.54,,,,,,,,,,,,\n", Vhf);
    EXPECT_FALSE(list.zeroBased);
    EXPECT_TRUE(list.notes.empty());
}

TEST(ChannelListTest, AChannelGivenTwiceKeepsTheFirstRow)
{
    // The later row is the one left out. Its note stands at its own line, 3, and the detail gives
    // the line of the row that was kept, 2, not the channel number.
    ChannelList list = ParseChannelList(std::string(Header) + "7,ONE,146.52,,,,,,,,,,,,\n"
                                                              "7,TWO,146.54,,,,,,,,,,,,\n",
                                        Vhf);
    ASSERT_EQ(list.notes.size(), 1u);
    EXPECT_EQ(list.notes[0].reason, ListReason::LocationTwice);
    EXPECT_EQ(list.notes[0].line, 3);
    EXPECT_EQ(list.notes[0].detail, "2");
    Image img;
    ApplyChannelList(img.bytes, list, ListMode::Merge, ChannelLocks{});
    EXPECT_EQ(img.Name(7), "ONE");
}

TEST(ChannelListTest, MergeKeepsTheOtherChannelsAndReplaceEmptiesThem)
{
    // Three channels to tell the cases apart: 1 has no row in the list, 2 has a good row and 3 has
    // a row that is left out for its Mode. Channel 5 is empty and gets a row. The same parsed list
    // is applied to two copies, first merged and then replaced.
    Image base;
    base.Set(1, "145.500", "145.500", 0, 0, "KEEP1");
    base.Set(2, "145.600", "145.000", T885, T885, "OLD2");
    base.Set(3, "145.700", "145.700", 0, 0, "KEEP3");
    base.Rec(2).SetCompander(1);  // fields the columns do not carry stay on a channel in use
    base.Rec(2).SetBcl(1);
    base.Rec(2).SetPttIdEnable(1);
    const std::string text = std::string(Header) +
                             "2,NEW2,146.52,,,,,,,,,,NFM,,Low\n"
                             "5,NEW5,146.54,,,,,,,,,,FM,,High\n"
                             "3,BAD3,146.56,,,,,,,,,,AM,,High\n";  // left out: 3 keeps its channel
    ChannelList list = ParseChannelList(text, Vhf);

    Image merged = base;
    EXPECT_EQ(ApplyChannelList(merged.bytes, list, ListMode::Merge, ChannelLocks{}).stored, 2);
    EXPECT_EQ(merged.Channel(1), base.Channel(1));
    EXPECT_EQ(merged.Channel(3), base.Channel(3));
    EXPECT_EQ(merged.Name(2), "NEW2");
    EXPECT_EQ(merged.Rec(2).RxFreqText(), "146.52000");
    EXPECT_EQ(merged.Rec(2).Compander(), 1);
    EXPECT_EQ(merged.Rec(2).Bcl(), 1);
    EXPECT_EQ(merged.Rec(2).PttIdEnable(), 1);
    // The blank Tone cell clears the tone that channel 2 had, while Compander, Bcl and
    // PttIdEnable, for which there is no column, survive. So merge keeps channels without a row,
    // but not the old value behind a blank cell.
    EXPECT_EQ(merged.Rec(2).RxTone(), 0);
    EXPECT_EQ(merged.Rec(2).Narrow(), 1);
    EXPECT_EQ(merged.Rec(2).HighPower(), 0);
    // A channel that was empty starts from the new-channel values.
    EXPECT_EQ(Bytes(merged.Rec(5).Bytes() + 8, merged.Rec(5).Bytes() + 13),
              (Bytes{0x00, 0x00, 0x00, 0x48, 0x00}));
    // Nothing but the channels and their names changes.
    EXPECT_EQ(Bytes(merged.bytes + 0x810, merged.bytes + 0x900),
              Bytes(base.bytes + 0x810, base.bytes + 0x900));
    // Together with the range before it this leaves out 0x000-0x80F and 0x900-0xCFF, where the
    // records and names lie. 0xD00 - 0x900 = 0x400 bytes, room for 128 names of 8.
    EXPECT_EQ(Bytes(merged.bytes + 0xD00, merged.bytes + ImageSize),
              Bytes(base.bytes + 0xD00, base.bytes + ImageSize));
    for (int n = 6; n <= ChannelCount; ++n)
        EXPECT_EQ(merged.Channel(n), base.Channel(n)) << n;

    Image replaced = base;
    EXPECT_EQ(ApplyChannelList(replaced.bytes, list, ListMode::Replace, ChannelLocks{}).stored, 2);
    EXPECT_EQ(replaced.Channel(2), merged.Channel(2));
    EXPECT_EQ(replaced.Channel(5), merged.Channel(5));
    // The 21 bytes of an emptied channel: eight 0xFF for the two frequencies, the five option
    // bytes of a new channel, then the cleared name of five 0xFF and three 0x00. The fourth option
    // byte is 0x08 here and 0x48 in channel 5 above, where a row was stored.
    EXPECT_EQ(replaced.Channel(1), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00,
                                          0x08, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00}));
    // A row that was left out still protects its channel: the list named channel 3, so replace
    // does not empty it although nothing was stored there.
    EXPECT_EQ(replaced.Channel(3), base.Channel(3));
    for (int n = 4; n <= ChannelCount; ++n)
        if (n != 5) {
            EXPECT_EQ(replaced.Channel(n), base.Channel(n)) << n;  // empty before, untouched
        }
}

// With the lock, channels 100-128 keep every byte whatever the list says and in
// either mode; rows aimed at them are reported with the channel they named.
TEST(ChannelListTest, LockedChannelsAreNeverChanged)
{
    // Channels 100, 101 and 128 are in use inside the locked range, 98 outside it. No row names 98
    // or 101, so they show what replace does on either side of the lock.
    Image base;
    base.Set(98, "145.500", "145.500", 0, 0, "OLD98");
    base.Set(100, "145.600", "145.600", 0, 0, "OLD100");
    base.Set(101, "145.700", "145.700", 0, 0, "OLD101");
    base.Set(128, "145.800", "145.800", 0, 0, "OLD128");
    const std::string text = std::string(Header) +
                             "99,NEW99,146.52,,,,,,,,,,,,\n"
                             "100,NEW100,146.54,,,,,,,,,,,,\n"
                             "128\n"                                 // would empty 128
                             "127,REPEATER12,146.56,,,,,,,,,,,,\n";  // its name change is not noted
    // The counts, traced: locked replace empties 98 and keeps 101, so 1 and 1; 100 and 128 do not
    // count as kept, because their rows are already reported as left out. Open merge empties 128
    // through its row of only a Location. Open replace empties 98, 101 and 128, which makes 3.
    const struct {
        ListMode mode;
        ChannelLocks lock;
        std::vector<const char*> names;  // channels 98, 99, 100, 101, 127, 128 after
        int leftOut, emptied, keptLocked;
    } cases[] = {
        {ListMode::Merge,
         ChannelLocks{true, false},
         {"OLD98", "NEW99", "OLD100", "OLD101", "", "OLD128"},
         3,
         0,
         0},
        {ListMode::Replace,
         ChannelLocks{true, false},
         {"", "NEW99", "OLD100", "OLD101", "", "OLD128"},
         3,
         1,
         1},
        {ListMode::Merge, ChannelLocks{}, {"OLD98", "NEW99", "NEW100", "OLD101", "REPEATER", ""}, 0, 1, 0},
        {ListMode::Replace, ChannelLocks{}, {"", "NEW99", "NEW100", "", "REPEATER", ""}, 0, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode == ListMode::Merge ? "merge" : "replace") +
                     (c.lock.highChannels ? ", locked" : ", open"));
        // Parsed again for each case because applying changes the list: rows aimed at locked
        // channels leave rows and become notes. A list used once with the lock would have lost
        // them for the next case.
        ChannelList list = ParseChannelList(text, Vhf);
        Image img = base;
        const ListStoreResult r = ApplyChannelList(img.bytes, list, c.mode, c.lock);
        EXPECT_FALSE(r.refused);
        std::vector<std::string> names;
        for (int n : {98, 99, 100, 101, 127, 128})
            names.push_back(img.Name(n));
        EXPECT_EQ(names, std::vector<std::string>(c.names.begin(), c.names.end()));
        EXPECT_EQ(list.LeftOutCount(), c.leftOut);
        // A row that empties its channel counts as stored as well as emptied, so in the open cases
        // the 4 rows give 4 stored, the lone 128 among them.
        EXPECT_EQ(r.stored, 4 - c.leftOut);
        EXPECT_EQ(r.emptied, c.emptied);
        EXPECT_EQ(r.keptLocked, c.keptLocked);
        if (c.lock.highChannels) {
            for (int n = FirstLockableChannel; n <= ChannelCount; ++n)
                EXPECT_EQ(img.Channel(n), base.Channel(n)) << n;
            ASSERT_EQ(list.notes.size(), 3u);
            const int lines[] = {3, 4, 5}, channels[] = {100, 128, 127};
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(list.notes[size_t(i)].reason, ListReason::ChannelLocked);
                EXPECT_EQ(list.notes[size_t(i)].line, lines[i]);
                EXPECT_EQ(list.notes[size_t(i)].channel, channels[i]);
            }
            EXPECT_TRUE(std::none_of(list.rows.begin(), list.rows.end(),
                                     [](const ListRow& row) { return row.channel >= 100; }));
        }
    }

    // A paste over the lock stores up to channel 99 and names the rest.
    ChannelList rows =
        ParseChannelList("Name\tFrequency\nA\t146.52\nB\t146.54\nC\t146.56\n", Vhf, ListPlacement::InOrder);
    Image img = base;
    // A goes to 98 and B to 99, so 2 are stored. C would go to 100, the first locked channel, and
    // its note names that channel although the row itself had no Location.
    EXPECT_EQ(PasteChannelList(img.bytes, rows, 98, ChannelLocks{true, false}), 2);
    EXPECT_EQ(img.Name(99), "B");
    EXPECT_EQ(img.Channel(100), base.Channel(100));
    ASSERT_EQ(rows.notes.size(), 1u);
    EXPECT_EQ(rows.notes[0].reason, ListReason::ChannelLocked);
    EXPECT_EQ(rows.notes[0].channel, 100);
}

TEST(ChannelListTest, TheLockComesFromTheChannelSetting)
{
    const TempFolder folder;
    const std::string ini = folder.File("lock-setting.ini");
    // A value that starts as the number 0 locks, so 00 and "0 locked" do as well, while 10 does
    // not. An empty value gives the same as a missing key: open.
    const struct {
        const char* value;  // nullptr: no such key
        bool locked;
    } cases[] = {{nullptr, false},   {"1", false},  {"0", true}, {"00", true},
                 {"0 locked", true}, {"10", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(missing)");
        // The file is started over for each case; otherwise a case without the key would be right
        // only as long as it came first. The com key is written each time, so the file and its
        // setup section exist even when channel is not in it.
        std::remove(ini.c_str());
        ProfileWriteString("setup", "com", "1", ini);
        if (c.value) ProfileWriteString("setup", "channel", c.value, ini);
        const ChannelLocks lock = ReadChannelLocks(ProgramSettings(ini));
        EXPECT_EQ(lock.highChannels, c.locked);
        EXPECT_EQ(lock.ChannelLocked(99), false);
        EXPECT_EQ(lock.ChannelLocked(100), c.locked);
        EXPECT_EQ(lock.ChannelLocked(128), c.locked);
        EXPECT_EQ(lock.LastOpen(), c.locked ? 99 : 128);
    }
    std::remove(ini.c_str());
    // The channels come unsorted and are put in order, and consecutive numbers are joined: 5, 7, 6
    // become 5-7, and 100, 101, 102 become 100-102. 50 and 128 have no neighbour and stand alone.
    EXPECT_EQ(ChannelRangesText({128, 100, 101, 102, 5, 7, 6, 50}), "5-7, 50, 100-102, 128");
}

// Replace says how many channels it emptied; a list without rows would empty them
// all and is refused, while Merge of it changes nothing and succeeds.
TEST(ChannelListTest, ReplaceCountsWhatItEmptiesAndRefusesAListWithoutRows)
{
    Image base;
    base.Set(1, "145.500", "145.500", 0, 0, "ONE");
    base.Set(2, "145.600", "145.600", 0, 0, "TWO");
    base.Set(3, "145.700", "145.700", 0, 0, "THREE");
    base.Set(128, "145.800", "145.800", 0, 0, "LAST");
    // A replace is refused for having no data rows, not for storing nothing: the row with Mode AM
    // stores 0, yet the replace goes ahead, empties 1, 3 and 128 and spares channel 2, which the
    // row named. With the good row for 2, that channel is overwritten, which does not count as
    // emptied, so again 3. A row of only a Location counts in both numbers, 1 and 1.
    const struct {
        const char* what;
        std::string text;
        ListMode mode;
        bool refused;
        int stored, emptied;
        std::vector<int> inUse;  // after
    } cases[] = {
        {"header only, replace", Header, ListMode::Replace, true, 0, 0, {1, 2, 3, 128}},
        {"header and blank records, replace",
         std::string(Header) + "\n,,\r\n  \n",
         ListMode::Replace,
         true,
         0,
         0,
         {1, 2, 3, 128}},
        {"header only, merge", Header, ListMode::Merge, false, 0, 0, {1, 2, 3, 128}},
        {"one row, replace empties the others and 128",
         std::string(Header) + "2,NEW,146.52,,,,,,,,,,,,\n",
         ListMode::Replace,
         false,
         1,
         3,
         {2}},
        {"a row left out keeps its channel",
         std::string(Header) + "2,NEW,146.52,,,,,,,,,,AM,,\n",
         ListMode::Replace,
         false,
         0,
         3,
         {2}},
        {"a row of only a Location empties its channel",
         std::string(Header) + "3\n",
         ListMode::Merge,
         false,
         1,
         1,
         {1, 2, 128}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChannelList list = ParseChannelList(c.text, Vhf);
        ASSERT_TRUE(list.IsList());
        Image img = base;
        const ListStoreResult r = ApplyChannelList(img.bytes, list, c.mode, ChannelLocks{});
        EXPECT_EQ(r.refused, c.refused);
        EXPECT_EQ(r.stored, c.stored);
        EXPECT_EQ(r.emptied, c.emptied);
        EXPECT_EQ(ChannelsInUse(img.bytes), c.inUse);
        if (c.refused) {
            EXPECT_EQ(Bytes(img.bytes, img.bytes + ImageSize), Bytes(base.bytes, base.bytes + ImageSize));
        }
    }
    // Report texts are looked up through global state, the program folder and g_languagePath. A
    // test that compares texts sets both first and clears the path at its end, so that the tests
    // after it start without it.
    SetProgramFolder(VARO_RES_DIR);
    g_languagePath = std::string(VARO_RES_DIR) + "/english.lang";
    ChannelList list = ParseChannelList(std::string(Header) + "2,NEW,146.52,,,,,,,,,,,,\n", Vhf);
    Image img = base;
    // The lock turns channel 128 from emptied into kept: 1 and 3 are emptied, which gives 2, and
    // 128 is the 1 kept. The sentences about emptied and locked channels need the ListStoreResult;
    // a summary made from a bare count of stored rows ends before them.
    const ListStoreResult r = ApplyChannelList(img.bytes, list, ListMode::Replace, ChannelLocks{true, false});
    EXPECT_EQ(ListSummaryText(list, r),
              "Channels stored: 1. Rows left out: 0. Rows stored with a change: 0. Channels emptied: 2. "
              "Locked channels kept as they were: 1.");
    EXPECT_EQ(ListRefusedText(), "This list has no rows: replacing all channels with it would empty every "
                                 "channel. Nothing was changed.");
    g_languagePath.clear();
}

// Spreadsheets where the comma is the decimal mark save lists with semicolons: the
// separator is found from the header, and a comma in a number is its point.
TEST(ChannelListTest, SemicolonListsWithDecimalCommas)
{
    // With a semicolon as separator a comma in a number is its decimal point, and a point still
    // works, as in 145.5. Row 1 transmits at 145.6 - 0.6 = 145.0, and 0,5W in row 2 is half a
    // watt, low power. The header lacks several known columns, which then count as blank.
    const std::string text = "Location;Name;Frequency;Duplex;Offset;Tone;rToneFreq;cToneFreq;Mode;Power\r\n"
                             "1;\"RPT, NORTH\";145,6;-;0,6;Tone;88,5;88,5;FM;High\r\n"
                             "2;SIMPLEX;145.5;;;TSQL;100,0;100,0;NFM;0,5W\r\n"
                             "3;UHF;433,0125;;;;;;FM;\r\n";
    ChannelList list = ParseChannelList(text, DualBand);
    ASSERT_TRUE(list.IsList());
    EXPECT_EQ(list.separator, ';');
    ASSERT_EQ(list.rows.size(), 3u);
    Image img;
    ApplyChannelList(img.bytes, list, ListMode::Merge, ChannelLocks{});
    EXPECT_EQ(img.Rec(1).RxFreqText(), "145.60000");
    EXPECT_EQ(TransmitFreqText(img.Rec(1)), "145.00000");
    EXPECT_EQ(img.Rec(1).TxTone(), T885);
    // Without its comma the name is RPT NORTH, nine characters, of which the last is cut.
    EXPECT_EQ(img.Name(1), "RPT NORT");  // the comma of a name is no decimal point
    EXPECT_EQ(img.Rec(2).RxFreqText(), "145.50000");
    EXPECT_EQ(img.Rec(2).RxTone(), T1000);
    EXPECT_EQ(img.Rec(2).Narrow(), 1);
    EXPECT_EQ(img.Rec(2).HighPower(), 0);
    EXPECT_EQ(img.Rec(3).RxFreqText(), "433.01250");
    // In a list separated by commas a comma still separates.
    ChannelList commas = ParseChannelList("Location,Frequency,Name\n1,145,6\n", DualBand);
    // The header uses commas, so 1,145,6 is three cells: Location 1, Frequency 145 and Name 6.
    // Taken as a decimal comma it would have been 145.6. rxCount is in units of 10 Hz, so 145 MHz
    // is 14500000.
    ASSERT_EQ(commas.rows.size(), 1u);
    EXPECT_EQ(commas.rows[0].rxCount, 14500000);
    EXPECT_EQ(commas.rows[0].name, "6");
    // A paste of such rows reads them the same way.
    ChannelList pasted = ParseChannelList("Name;Frequency\nA;146,52\n", DualBand, ListPlacement::InOrder);
    ASSERT_EQ(pasted.rows.size(), 1u);
    EXPECT_EQ(pasted.rows[0].rxCount, 14652000);
}

// A name keeps every character the radio can show: others are left out, accents
// leave their base letter; one note per changed name, "cut" only when it was cut.
TEST(ChannelListTest, NamesKeepWhatTheRadioCanShow)
{
    // Characters are taken out before the name is cut to 8: EGPD (ABERDEEN) TOWER loses its
    // brackets and then ends at EGPD ABE. Both changes happened, but the single note is NameCut;
    // NameEnded is for a name that had characters dropped or replaced and still fitted. Folding to
    // capitals alone gives no note. Some literals are split after an escape because a hex escape
    // would take in a following b, c, d or e.
    const struct {
        const char* name;
        const char* stored;
        std::vector<ListReason> notes;
    } cases[] = {
        {"call 1", "CALL 1", {}},
        {"RPT-2_+*", "RPT-2_+*", {}},
        {"EGPD (ABERDEEN) TOWER", "EGPD ABE", {ListReason::NameCut}},
        {"2.5K", "25K", {ListReason::NameEnded}},
        {"\xC3\x9Cn\xC3\xAF"
         "code",
         "UNICODE",
         {ListReason::NameEnded}},  // Ünïcode
        {"Stra\xC3\x9F"
         "e",
         "STRASSE",
         {ListReason::NameEnded}},  // Straße
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         "LODZ",
         {ListReason::NameEnded}},                                      // Łódź
        {"\xE4\xB8\xAD\xE7\xBB\xA7 7", " 7", {ListReason::NameEnded}},  // two CJK characters
        {"REPEATER1", "REPEATER", {ListReason::NameCut}},
        {"K\xC3\xB8"
         "benhavn \xC3\x98st",
         "KOBENHAV",
         {ListReason::NameCut}},  // København Øst
        {"#!?", "", {ListReason::NameEnded}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChannelList list =
            ParseChannelList(std::string(Header) + "5,\"" + c.name + "\",146.52,,,,,,,,,,,,\n", Vhf);
        ASSERT_EQ(list.rows.size(), 1u);
        Image img;
        ApplyChannelList(img.bytes, list, ListMode::Merge, ChannelLocks{});
        EXPECT_EQ(img.Name(5), c.stored);
        std::vector<ListReason> notes;
        for (const ListNote& n : list.notes) {
            notes.push_back(n.reason);
            // The detail of a name note is the name as stored, not as it was written, down to an
            // empty string for #!?, whose channel is stored all the same.
            EXPECT_EQ(n.detail, c.stored);
        }
        EXPECT_EQ(notes, c.notes);
    }
}

// In list order the rows that can be stored fill the open channels from the first
// one given, whatever their Location; rows left out take none; what finds no channel
// is reported. A list read by Location says that list order would place the rows
// beyond channel 128.
TEST(ChannelListTest, ListOrderPlacesRowsBeyondChannel128)
{
    // A list of three bands, each numbered from its hundred.
    const std::string text = std::string(Header) + "1,V1,146.52,,,,,,,,,,,,\n"
                                                   "2,V2,146.54,,,,,,,,,,,,\n"
                                                   "101,U1,446.00625,,,,,,,,,,,,\n"
                                                   "102,BAD,446.1,,,,,,,,,,AM,,\n"
                                                   "201,U2,446.1,,,,,,,,,,,,\n"
                                                   "301,U3,446.2,,,,,,,,,,,,\n";
    // Traced from 126: V1, V2 and U1 take 126, 127 and 128, and U2 and U3 find nothing. BAD is
    // left out for its Mode and takes no channel, so U2 follows U1 directly, at 4 when the list
    // starts at 1. With the lock the last open channel is 99, so a start at 120 places nothing.
    const struct {
        int from;
        ChannelLocks locks;
        std::vector<int> channels;  // of V1, V2, U1, U2, U3 (0: no channel left)
    } cases[] = {
        {1, ChannelLocks{}, {1, 2, 3, 4, 5}},
        {126, ChannelLocks{}, {126, 127, 128, 0, 0}},
        {97, ChannelLocks{true, false}, {97, 98, 99, 0, 0}},
        {120, ChannelLocks{true, false}, {0, 0, 0, 0, 0}},
    };
    const char* names[] = {"V1", "V2", "U1", "U2", "U3"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        ChannelList list = ParseChannelList(text, DualBand, ListPlacement::InOrder);
        // Goes between parsing and applying: it decides which channel each row gets, from c.from
        // on, and ApplyChannelList then stores by that choice. Both are given the same locks, so
        // no row is placed where the store would turn it down.
        PlaceInListOrder(list, c.from, c.locks);
        Image img;
        const ListStoreResult r = ApplyChannelList(img.bytes, list, ListMode::Merge, c.locks);
        int placed = 0, noChannel = 0;
        for (int i = 0; i < 5; ++i) {
            if (c.channels[size_t(i)] == 0) continue;
            ++placed;
            EXPECT_EQ(img.Name(c.channels[size_t(i)]), names[i]);
        }
        EXPECT_EQ(r.stored, placed);
        for (const ListNote& n : list.notes)
            noChannel += n.reason == ListReason::NoChannelLeft;
        EXPECT_EQ(noChannel, 5 - placed);
        EXPECT_EQ(list.LeftOutCount(), 1 + 5 - placed);  // BAD, and those without a channel
    }

    SetProgramFolder(VARO_RES_DIR);
    g_languagePath = std::string(VARO_RES_DIR) + "/english.lang";
    // Read by Location, 201 and 301 lie beyond channel 128, while 101 and 102 are valid channels,
    // so the suggestion counts 2 rows. Row 102 is left out as well, but for its Mode, and does not
    // add to that number.
    const ChannelList byLocation = ParseChannelList(text, DualBand);
    const std::vector<std::string> lines = ListReportLines(byLocation);
    ASSERT_FALSE(lines.empty());
    // The summary begins with them, counted.
    EXPECT_EQ(lines[0], FillLangArgs(GetLangText("IDS_LIST_COUNT_MANY"),
                                     {"2", GetLangText("IDS_LIST_SUGGEST_LIST_ORDER")}));
    const ChannelList within = ParseChannelList(std::string(Header) + "129,A,146.52,,,,,,,,,,,,\n", DualBand);
    EXPECT_EQ(ListReportLines(within)[0], "1 row: " + GetLangText("IDS_LIST_SUGGEST_LIST_ORDER"));
    const ChannelList fine = ParseChannelList(std::string(Header) + "0,A,146.52,,,,,,,,,,,,\n", DualBand);
    for (const std::string& line : ListReportLines(fine))
        EXPECT_EQ(line.find(GetLangText("IDS_LIST_SUGGEST_LIST_ORDER")), std::string::npos);
    g_languagePath.clear();
}

// A column named twice in the header is read from its first place.
TEST(ChannelListTest, AColumnNamedTwiceIsReadFromTheFirst)
{
    // Header names are matched without regard to case: frequency and NAME are second copies of
    // columns already found, so 147.00, SECOND and the last cell, 9, are passed over.
    ChannelList list = ParseChannelList("Location,Frequency,Name,frequency,NAME,Location\n"
                                        "1,146.52,FIRST,147.00,SECOND,9\n",
                                        Vhf);
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0].channel, 1);
    EXPECT_EQ(list.rows[0].rxCount, 14652000);
    EXPECT_EQ(list.rows[0].name, "FIRST");
}

// Blank records between rows are skipped as they are read: their lines still count
// for the report, and a text of the largest size made of them is still a list.
TEST(ChannelListTest, BlankRecordsAreSkippedWithTheirLines)
{
    // The lines, counted: 1 and 2 are blank, the header is 3, 4 to 6 are blank or hold just
    // commas, row 1 is on 7, 8 and 9 are blank again and row 2 is on 10. Row 2 has the frequency
    // 1, outside the band, so it counts as a data row but ends as a note.
    std::string text =
        "\n \r\n" + std::string(Header) + "\n\n,,,\r\n1,A,146.52,,,,,,,,,,,,\n\r\n\t\n2,B,1,,,,,,,,,,,,\n";
    ChannelList list = ParseChannelList(text, Vhf);
    ASSERT_TRUE(list.IsList());
    EXPECT_EQ(list.dataRows, 2);
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0].line, 7);
    ASSERT_EQ(list.notes.size(), 1u);
    EXPECT_EQ(list.notes[0].line, 10);

    const std::string row = "Location,Frequency\n5,146.52\n";
    // 14 is the length of the text after the blank lines: 9 bytes for 6,146.54 with its line end
    // and 5 for the commas with theirs, so the total is exactly the largest size allowed. The
    // second row comes after 2 lines of text and the blank ones, so its line is their number plus
    // 3.
    std::string big = row + std::string(MaxChannelListBytes - row.size() - 14, '\n') + "6,146.54\n,,,\r\n";
    ASSERT_EQ(big.size(), MaxChannelListBytes);
    for (ListPlacement placement : {ListPlacement::ByLocation, ListPlacement::InOrder}) {
        list = ParseChannelList(big, Vhf, placement);
        ASSERT_TRUE(list.IsList());
        EXPECT_EQ(list.dataRows, 2);
        ASSERT_EQ(list.rows.size(), 2u);
        EXPECT_EQ(list.rows[1].line, int(MaxChannelListBytes - row.size() - 14) + 3);
    }
}

// A row left out for its first cells (its Location, or in list order its Frequency)
// is not split into its other cells; its record must still end where its quotes
// say, and the next rows keep their lines.
TEST(ChannelListTest, ARowLeftOutEarlyStillEndsWhereItsQuotesSay)
{
    const struct {
        const char* name;
        std::string rest;  // the cells after Location of the row at Location 300
    } cases[] = {
        {"a quoted line end", "\"TWO\nLINES\",146.52"},
        {"a quoted separator and quote", "\"A,\"\"B\",146.52"},
        {"a quote inside a cell", "A\"B,146.52"},
        {"a quote left open", "\"OPEN,146.52\n1,X,146.52"},
        {"a lone CR ending it", "NAME,146.52\r3,C,146.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = "Location,Name,Frequency\n300," + c.rest + "\n1,A,146.52\n2,B,146.54\n";
        const CsvReader csv(text);
        // The expected line numbers come from a full split by CsvReader, so a row that the parser
        // gives up early is measured against one split to its end. They include the header and the
        // row at 300, which is why 2 is subtracted below.
        std::vector<int> lines;
        for (const CsvRecord& r : csv.Records(','))
            lines.push_back(r.line);
        const ChannelList list = ParseChannelList(text, Vhf);
        ASSERT_TRUE(list.IsList());
        ASSERT_FALSE(list.notes.empty());
        EXPECT_EQ(list.notes[0].line, 2);
        EXPECT_EQ(list.notes[0].location, "300");
        // A quote that is never closed takes in the rest of the text, the two good rows included,
        // so no row is left to check.
        if (list.notes[0].reason == ListReason::OpenQuote) {
            EXPECT_TRUE(list.rows.empty());
            continue;
        }
        EXPECT_EQ(list.notes[0].reason, ListReason::LocationRange);
        // The lone CR gives five records, the header, 300, 3, 1 and 2, and so three rows, since a
        // CR on its own ends a record. In the quoted cases the line end or separator stays inside
        // the cell and two rows remain.
        ASSERT_EQ(list.rows.size(), lines.size() - 2);
        EXPECT_EQ(list.rows[list.rows.size() - 2].line, lines[lines.size() - 2]);
        EXPECT_EQ(list.rows.back().line, lines.back());
        EXPECT_EQ(list.rows.back().rxCount, 14654000);
    }
    // In list order a row is read as far as its Frequency: one outside the band
    // leaves it out, and its record still ends where its quotes say.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("in list order: ") + c.name);
        // Here c.rest begins at the Name column, after a Frequency of 12.500 that lies below the
        // band. The Location, 7, plays no part in leaving the row out; the note quotes it to name
        // the row.
        const std::string text =
            "Location,Frequency,Name,Comment\n7,12.500," + c.rest + "\n1,146.52,A,\n2,146.54,B,\n";
        const CsvReader csv(text);
        std::vector<int> lines;
        for (const CsvRecord& r : csv.Records(','))
            lines.push_back(r.line);
        const ChannelList list = ParseChannelList(text, Vhf, ListPlacement::InOrder);
        ASSERT_TRUE(list.IsList());
        ASSERT_FALSE(list.notes.empty());
        EXPECT_EQ(list.notes[0].line, 2);
        EXPECT_EQ(list.notes[0].location, "7");
        if (list.notes[0].reason == ListReason::OpenQuote) continue;
        EXPECT_EQ(list.notes[0].reason, ListReason::FreqOutOfBand);
        EXPECT_EQ(list.notes[0].detail, "12.500");
        // At least two rather than an exact number: with the lone CR the text goes on with a
        // record 3,C,146.50, whose Frequency cell is C, so that record is left out and is not
        // among the rows.
        ASSERT_GE(list.rows.size(), 2u);
        EXPECT_EQ(list.rows.back().line, lines.back());
        EXPECT_EQ(list.rows.back().rxCount, 14654000);
    }
}

TEST(ChannelListTest, ExportThenImportReproducesEveryCarriedFieldByteForByte)
{
    Image original;
    // Channels 1 to 12 go through the nine pairings of no tone, CTCSS and DCS on the two sides,
    // plus pairs that differ in tone, code or polarity. A pairing that the Tone and CrossMode
    // columns could not express would come back changed. Channel 11 is left unnamed, 13 and 14
    // transmit in the other band, and 128 is the last channel there is.
    original.Set(1, "146.520", "146.520", 0, 0, "SIMPLEX");
    original.Set(2, "145.600", "145.000", 0, T885, "RPT-");
    original.Set(3, "442.100", "447.100", T1000, T1000, "UHF+");
    original.Set(4, "146.700", "", D025N, D025N, "RXONLY", false, false);
    original.Set(5, "146.720", "146.720", D023I, D025N, "CROSS", true);
    original.Set(6, "146.740", "146.740", T885, D023N, "DCS2CT", false, true, false);
    original.Set(7, "146.760", "146.760", D025I, T1000, "CT2DCS");
    original.Set(8, "146.780", "146.780", T885, 0, "RXCT");
    original.Set(9, "146.800", "146.800", 0, D023I, "TXDCS");
    original.Set(10, "146.820", "146.820", T885, T1000, "CT2CT");
    original.Set(11, "146.840", "146.840", D023N, 0, "");
    original.Set(12, "146.860", "146.860", D023I, D023N, "DCSPOL");
    original.Set(13, "146.520", "446.000", 0, 0, "XBAND");
    original.Set(14, "445.500", "145.500", 0, 0, "XBANDDN");
    original.Set(128, "446.00625", "446.00625", 0, 0, "LAST+*_");
    const std::string csv = WriteChannelList(original.bytes, ChannelsInUse(original.bytes));
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
              "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
              "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE");
    EXPECT_NE(
        csv.find(
            "\r\n2,RPT-,145.600000,-,0.600000,Tone,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,\r\n"),
        std::string::npos)
        << csv;
    EXPECT_NE(csv.find("\r\n4,RXONLY,146.700000,off,0.000000,DTCS,88.5,88.5,025,NN,025,Tone->Tone,FM,5.00,S,"
                       "High,,,,,\r\n"),
              std::string::npos)
        << csv;
    // Across the two bands: the transmit frequency itself, as a split.
    EXPECT_NE(csv.find("\r\n13,XBAND,146.520000,split,446.000000,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n14,XBANDDN,445.500000,split,145.500000,"), std::string::npos) << csv;

    ChannelList list = ParseChannelList(csv, DualBand);
    ASSERT_TRUE(list.IsList());
    // No exported value may need a change when it is read. The notes[0] in the message is
    // evaluated only when the check fails, and then there is a note to show.
    EXPECT_TRUE(list.notes.empty()) << ListNoteText(list.notes[0]);
    Image imported;
    // Fifteen stored: channels 1 to 14 and 128. The target is a fresh image, so the comparison
    // that follows also shows that the 113 channels without a row stayed as new.
    EXPECT_EQ(ApplyChannelList(imported.bytes, list, ListMode::Replace, ChannelLocks{}).stored, 15);
    for (int n = 1; n <= ChannelCount; ++n)
        EXPECT_EQ(imported.Channel(n), original.Channel(n)) << n;
    // Exporting the imported channels must give the same text again, so repeated round trips do
    // not drift.
    EXPECT_EQ(WriteChannelList(imported.bytes, ChannelsInUse(imported.bytes)), csv);

    // The clipboard's tab-separated rows read back the same way.
    const std::string tsv = WriteChannelList(original.bytes, ChannelsInUse(original.bytes), '\t');
    // The tab-separated text ends its lines with a bare line feed, unlike the CSV text with its CR
    // LF. The parser is not told which separator was used; it has to find the tab from the header.
    EXPECT_EQ(tsv.find('\r'), std::string::npos);
    ChannelList fromTabs = ParseChannelList(tsv, DualBand);
    EXPECT_EQ(fromTabs.separator, '\t');
    Image pasted;
    ApplyChannelList(pasted.bytes, fromTabs, ListMode::Replace, ChannelLocks{});
    for (int n = 1; n <= ChannelCount; ++n)
        EXPECT_EQ(pasted.Channel(n), original.Channel(n)) << n;
}

TEST(ChannelListTest, QuotingBomCrlfAndColumnsInAnyOrder)
{
    // Columns reordered, one unknown, several missing; a BOM; CRLF; a quoted name with
    // a comma, a doubled quote and a line break (so the next row begins on line 5).
    const std::string text = "\xEF\xBB\xBF"
                             "Comment,Frequency,Extra,Name,Location,Tone,rToneFreq\r\n"
                             "\"a, \"\"quoted\"\" comment\",146.52,x,\"A,B\",1,Tone,100.0\r\n"
                             "\"two\r\nlines\",146.54,,\"C\"\"D\",2,,\r\n"
                             "\r\n"
                             ",146.56,,PLAIN,3\r\n"
                             ",146.58,,\"E\nF\",4\r\n";
    ChannelList list = ParseChannelList(text, Vhf);
    ASSERT_TRUE(list.IsList());
    EXPECT_EQ(list.separator, ',');
    EXPECT_EQ(list.dataRows, 4);
    ASSERT_EQ(list.rows.size(), 4u);
    EXPECT_EQ(list.rows[0].line, 2);
    EXPECT_EQ(list.rows[1].line, 3);
    EXPECT_EQ(list.rows[2].line, 6);
    EXPECT_EQ(list.rows[3].line, 7);
    // The parsed row keeps the name as the text had it. The characters the radio lacks are missing
    // only from the stored name: A,B here and AB in the image below.
    EXPECT_EQ(list.rows[0].name, "A,B");
    EXPECT_EQ(list.rows[1].name, "C\"D");
    ASSERT_EQ(list.notes.size(), 3u);  // three names hold a character the radio lacks
    Image img;
    ApplyChannelList(img.bytes, list, ListMode::Merge, ChannelLocks{});
    EXPECT_EQ(img.Name(1), "AB");
    EXPECT_EQ(img.Name(2), "CD");
    EXPECT_EQ(img.Name(4), "EF");
    EXPECT_EQ(img.Rec(1).TxTone(), T1000);
    EXPECT_EQ(img.Name(3), "PLAIN");
    EXPECT_EQ(img.Rec(4).RxFreqText(), "146.58000");

    // A cell that needs quoting is written quoted.
    Image named;
    named.Set(1, "146.52", "146.52", 0, 0, "A");
    // Channel 2 is asked for although it is empty, and comes out as its Location followed by blank
    // cells. Read back, such a row is no error: it is marked empty and clears its channel, so a
    // written range keeps its empty places.
    std::string written = WriteChannelList(named.bytes, {1, 2});
    EXPECT_NE(written.find("\r\n2,,,,,,,,,,,,,,,,,,,,\r\n"), std::string::npos);  // an empty channel
    // Rows with only a Location empty their channel.
    ChannelList empties = ParseChannelList(written, Vhf);
    ASSERT_EQ(empties.rows.size(), 2u);
    EXPECT_TRUE(empties.rows[1].empty);
}

// Lines beginning with "#" before the header say what a list is, as the stock lists
// do; after the header such a line is a row like any other.
TEST(ChannelListTest, CommentLinesBeforeTheHeaderAreNoRows)
{
    const ChannelList list =
        ParseChannelList("# PMR446, licence-free\n#\nLocation,Name,Frequency\n1,ONE,146.52\n", Vhf);
    ASSERT_TRUE(list.IsList());
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0].line, 4);
    const ChannelList after = ParseChannelList("Location,Name,Frequency\n# not a row\n1,ONE,146.52\n", Vhf);
    ASSERT_TRUE(after.IsList());
    EXPECT_EQ(after.rows.size(), 1u);
    ASSERT_EQ(after.notes.size(), 1u);  // the "#" line is left out, with its line
    EXPECT_EQ(after.notes[0].line, 2);
}

TEST(ChannelListTest, TextsThatAreNotListsChangeNothing)
{
    // Lacking either Location or Frequency is enough to have no header. The text with NUL bytes is
    // built with its length, 35, since a plain literal would end at the first NUL. \xC3( is a lead
    // byte without its second byte, and \xED\xA0\x80 would encode U+D800, which UTF-8 does not
    // allow. The last text is too large by the length of its header line.
    const struct {
        std::string text;
        ListProblem problem;
    } cases[] = {
        {"", ListProblem::NoHeader},
        {"\n\n\r\n", ListProblem::NoHeader},
        {"Name,Frequency\nA,146.52\n", ListProblem::NoHeader},      // no Location
        {"Location,Name\n1,A\n", ListProblem::NoHeader},            // no Frequency
        {"1,A,146.52\n2,B,146.54\n", ListProblem::NoHeader},        // rows without a header
        {"Location|Frequency\n1|146.52\n", ListProblem::NoHeader},  // another separator
        {std::string("QX742 Radio Program data v1.08\0\0\0\xFF\xFF", 35), ListProblem::NotText},
        {"Location,Frequency\n1,146.52\n\xC3(\n", ListProblem::NotText},       // not UTF-8
        {"Location,Frequency\n1,146.52\xED\xA0\x80\n", ListProblem::NotText},  // a surrogate
        {"Location,Frequency\n" + std::string(MaxChannelListBytes, '\n'), ListProblem::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ChannelList list = ParseChannelList(c.text, Vhf);
        EXPECT_FALSE(list.IsList());
        EXPECT_EQ(list.problem, c.problem);
        EXPECT_TRUE(list.rows.empty());
        Image img;
        // A channel in use gives the check something to lose: a replace could otherwise empty the
        // image without a trace. Both ways to store must turn down a text that is not a list and
        // return 0.
        img.Set(1, "145.5", "145.5", 0, 0, "KEEP");
        const Image before = img;
        EXPECT_EQ(ApplyChannelList(img.bytes, list, ListMode::Replace, ChannelLocks{}).stored, 0);
        EXPECT_EQ(PasteChannelList(img.bytes, list, 1, ChannelLocks{}), 0);
        EXPECT_EQ(Bytes(img.bytes, img.bytes + ImageSize), Bytes(before.bytes, before.bytes + ImageSize));
    }
}

TEST(ChannelListTest, PasteFillsChannelsDownwardsWhateverTheLocation)
{
    Image img;
    img.Set(127, "145.5", "145.5", 0, 0, "OLD127");
    img.Set(128, "145.6", "145.6", 0, 0, "OLD128");
    const Image before = img;
    const std::string tsv = "Location\tName\tFrequency\tMode\n"
                            "40\tFIRST\t146.52\tFM\n"
                            "\tBAD\t146.54\tAM\n"
                            "2\tTHIRD\t146.56\tNFM\n"
                            "3\tFOURTH\t146.58\tFM\n";
    // From 126 on, each row takes the next place: FIRST 126, BAD 127, THIRD 128, and FOURTH finds
    // none. BAD is left out for its Mode but its place stays reserved, so 127 keeps OLD127.
    // PlaceInListOrder does it the other way: there a row left out takes no channel and the next
    // one moves up.
    ChannelList list = ParseChannelList(tsv, Vhf, ListPlacement::InOrder);
    ASSERT_TRUE(list.IsList());
    EXPECT_EQ(list.separator, '\t');
    EXPECT_EQ(PasteChannelList(img.bytes, list, 126, ChannelLocks{}), 2);
    EXPECT_EQ(img.Name(126), "FIRST");
    EXPECT_EQ(img.Channel(127), before.Channel(127));  // its row was left out
    EXPECT_EQ(img.Name(128), "THIRD");
    EXPECT_EQ(img.Channel(40), before.Channel(40));
    ASSERT_EQ(list.notes.size(), 2u);
    EXPECT_EQ(list.notes[0].reason, ListReason::BadMode);
    EXPECT_EQ(list.notes[1].reason, ListReason::NoChannelLeft);
    EXPECT_EQ(list.notes[1].line, 5);
}

// A list that counts from 0 is named as it writes its Locations, in every note.
TEST(ChannelListTest, ZeroBasedListsAreNamedAsTheyCount)
{
    SetProgramFolder(VARO_RES_DIR);
    g_languagePath = std::string(VARO_RES_DIR) + "/english.lang";
    // With a Location 0 the report opens by saying so, and the valid range in the note becomes
    // 0-127; without one it is 1-128. In both texts the place just past the last channel is
    // refused: 128 in the first, 129 in the second.
    const struct {
        const char* rows;
        std::vector<std::string> lines;
    } cases[] = {
        {"0,A,146.52,,,,,,,,,,,,\n128,B,146.54,,,,,,,,,,,,\n",
         {"The Locations of this list count from 0: Location 0 is channel 1.",
          "1 row: Location beyond channel 128 \u2014 import in list order to place them",
          "Line 3, Location \"128\": left out: Location is not one of 0-127 \"128\""}},
        {"1,A,146.52,,,,,,,,,,,,\n129,B,146.54,,,,,,,,,,,,\n",
         {"1 row: Location beyond channel 128 \u2014 import in list order to place them",
          "Line 3, Location \"129\": left out: Location is not one of 1-128 \"129\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        const ChannelList list = ParseChannelList(std::string(Header) + c.rows, Vhf);
        EXPECT_EQ(ListReportLines(list), c.lines);
    }
    g_languagePath.clear();
}

TEST(ChannelListTest, QuirkNotesSayWhatWasStored)
{
    SetProgramFolder(VARO_RES_DIR);
    g_languagePath = std::string(VARO_RES_DIR) + "/english.lang";
    const ChannelList list = ParseChannelList(std::string(Header) + "1,,145.6,-,-0.6,Tone,88.5,,,XX,,,FM,,\n"
                                                                    "2,,146.52,,,DTCS,,,,,,,FM,,\n",
                                              Vhf);
    EXPECT_EQ(ListReportLines(list),
              (std::vector<std::string>{
                  "1 row: Offset written with a sign as well as its Duplex: its size used",
                  "1 row: a column the row does not use held no value of its kind and was ignored",
                  "1 row: DtcsCode blank on a row that uses DTCS: the default code stored",
                  "Line 2, Location \"1\": stored with a change: Offset written with a sign as well as its "
                  "Duplex: its "
                  "size used, stored as \"0.600000\"",
                  "Line 2, Location \"1\": stored with a change: a column this row does not use holds no "
                  "value of its "
                  "kind and was ignored: DtcsPolarity \"XX\"",
                  "Line 3, Location \"2\": stored with a change: DtcsCode is blank on a row that uses DTCS: "
                  "the code "
                  "stored is \"D023N\""}));
    g_languagePath.clear();
}

TEST(ChannelListTest, ReportTextsComeFromTheLanguageFile)
{
    SetProgramFolder(VARO_RES_DIR);
    g_languagePath = std::string(VARO_RES_DIR) + "/english.lang";
    ChannelList list = ParseChannelList(std::string(Header) + "0,,146.52,,,Tone,69.4,,,,,,,,\n"
                                                              "1,REPEATER1,146.52,,,,,,,,,,,,\n",
                                        Vhf);
    const std::vector<std::string> lines = ListReportLines(list);
    // Five lines: the one about counting from 0, one summary line for each of the two reasons, and
    // one for each of the two notes.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "The Locations of this list count from 0: Location 0 is channel 1.");
    EXPECT_EQ(lines[1], "1 row: CTCSS tone that this radio does not have");
    EXPECT_EQ(lines[2], "1 row: name cut to 8 characters");
    EXPECT_EQ(lines[3],
              "Line 2, Location \"0\": left out: CTCSS tone that this radio does not have \"69.4\"");
    EXPECT_EQ(
        lines[4],
        "Line 3, Location \"1\": stored with a change: name cut to 8 characters, stored as \"REPEATER\"");
    // The stored count is passed in, as this list was never applied; the other two numbers come
    // from its notes.
    EXPECT_EQ(ListSummaryText(list, 1),
              "Channels stored: 1. Rows left out: 1. Rows stored with a change: 1.");
    EXPECT_EQ(
        ListProblemText(ListProblem::NoHeader),
        "This file is not a channel list: it has no header row with the columns Location and Frequency.");
    g_languagePath.clear();
}

// A large list of rows of every kind (quoted line ends, CRLFs, UTF-8 names, blank
// lines) is read whole: every data row is stored or noted, in both placements, with a
// header found after a long run of blank lines or with the second separator tried;
// a text that is no list is refused whatever its rows.
TEST(ChannelListTest, ALargeListIsReadWhole)
{
    // Rows of every kind, many times over.
    std::string rows;
    // Five of the six kinds add a data row and kind 2 adds just blank lines, so there are 9000 * 5
    // / 6 = 7500 rows. Locations start at 0 and repeat every 150, and kind 4 adds 200 to go beyond
    // the last channel. Kind 0 holds a CR LF inside quotes and kind 1 a frequency outside the
    // band. Kind 3 ends in a lone CR with the next row right behind it, so the CR must end the
    // record by itself.
    for (int i = 0; i < 9000; ++i) {
        const int loc = i % 150;
        switch (i % 6) {
        case 0:
            rows += std::to_string(loc) + ",\"N\r\n" + std::to_string(i) + "\",146.52,,,,,,,,,,,,\r\n";
            break;
        case 1:
            rows += std::to_string(loc) + ",\xC3\x9Cn\xC3\xAF"
                                          "code,12.5,,,,,,,,,,,,\n";
            break;
        case 2: rows += "\n\n"; break;
        case 3:
            rows += std::to_string(loc) + ",\"say \"\"x\"\"\",446.1,-,-7.6,DTCS,,,,XX,,,FM,,High\r";
            break;
        case 4: rows += std::to_string(loc + 200) + ",LONGER NAME TEXT,145.6,,,,,,,,,,,,\n"; break;
        default: rows += std::to_string(loc) + ",X,145.6125,+,0.6,Tone,88.5,,,,,,NFM,S,Low\n"; break;
        }
    }
    std::string semicolon = "Location;Name;Frequency\n";
    for (int i = 0; i < 30000; ++i)
        semicolon +=
            std::to_string(i % 140) + ";A" + std::to_string(i) + ";145,5" + std::to_string(i % 10) + "\n";
    // The row counts follow from the loops: 7500, one more for the row put in front, and 30000
    // with semicolons. A text that is refused counts 0 rows, even when, as with the NUL at its
    // very end, thousands of readable ones came first.
    const struct {
        const char* name;
        std::string text;
        ListProblem problem;
        int rows;  // data rows
    } cases[] = {
        {"rows of every kind", Header + rows, ListProblem::None, 7500},
        {"counting from 0, byte order mark",
         "\xEF\xBB\xBF" + std::string(Header) + "0,A,146.52,,,,,,,,,,,,\n" + rows, ListProblem::None, 7501},
        {"the header after blank lines", std::string(300000, '\n') + Header + rows, ListProblem::None, 7500},
        {"semicolons and decimal commas", semicolon, ListProblem::None, 30000},
        // Found with the second separator only, after a run of blank lines.
        {"semicolons after blank lines", std::string(300000, '\n') + semicolon, ListProblem::None, 30000},
        {"no header", rows, ListProblem::NoHeader, 0},
        {"not text far in", Header + rows + std::string(1, '\0'), ListProblem::NotText, 0},
        {"too large", Header + rows + std::string(MaxChannelListBytes, '\n'), ListProblem::TooLarge, 0},
    };
    for (const auto& c : cases) {
        for (ListPlacement placement : {ListPlacement::ByLocation, ListPlacement::InOrder}) {
            SCOPED_TRACE(testing::Message()
                         << c.name << (placement == ListPlacement::InOrder ? ", in order" : ""));
            const ChannelList whole = ParseChannelList(c.text, DualBand, placement);
            EXPECT_EQ(whole.problem, c.problem);
            if (c.problem != ListProblem::None) {
                EXPECT_EQ(whole.dataRows, 0);
                EXPECT_TRUE(whole.rows.empty() && whole.notes.empty());
                continue;
            }
            EXPECT_EQ(whole.separator, c.text.find("Location;") != std::string::npos ? ';' : ',');
            EXPECT_EQ(whole.dataRows, c.rows);
            // Each data row ends in one of two places: among the rows or as a left-out note. Notes
            // of rows stored with a change are not in LeftOutCount, as their row was kept.
            EXPECT_EQ(int(whole.rows.size()) + whole.LeftOutCount(), whole.dataRows);
            // Rising but not strictly: one row can have several notes with the same line.
            for (std::size_t i = 1; i < whole.notes.size(); ++i)
                ASSERT_LE(whole.notes[i - 1].line, whole.notes[i].line) << "note " << i;
            EXPECT_EQ(ListReportLines(whole, ListReport::Every).back(),
                      ListNoteText(whole.notes.back(), whole.zeroBased));
            if (c.problem == ListProblem::None) {
                EXPECT_GT(whole.notes.size(), 1000u);
            }
        }
    }
}

// A note holds texts of any size and keeps them through a change of reason that
// names its own Location; its report line shows them as written, whatever its line
// number, and the lines of a report are each the note's own line.
TEST(ChannelListTest, NotesKeepTheirTextsOfAnySizeAndReportThemAsWritten)
{
    SetProgramFolder(VARO_RES_DIR);
    g_languagePath = std::string(VARO_RES_DIR) + "/english.lang";
    const std::string reason = ListReasonText(ListReason::BadFrequency);
    const std::string range = FillLangArgs(ListReasonText(ListReason::LocationRange), {"1-128"});
    // Line numbers stand on both sides of a new digit, 9 and 10, 99 and 100, 99999999 and
    // 100000000, and end at the largest int. The texts go from empty to 70000 characters. Where
    // same is set, the Location string is passed for both fields.
    const struct {
        int line;
        std::string location, detail;
        bool same;  // the detail is the Location cell itself
    } cases[] = {
        {1, "", "", false},
        {9, "7", "", false},
        {10, "12", "1.5", false},
        {99, "1234", "146.5200", false},
        {100, "1234567", "1234567", true},
        {12345678, "12345678901234", "12345678901234", true},
        {99999999, "1234567", "1234567", false},  // fourteen, each its own
        {100000000, "123456789012345", "", false},
        {1000000007, "1", "123456789012345678", false},
        {2147483647, std::string(300, 'L'), std::string(70000, 'D'), false},
    };
    ListNotes notes;
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        notes.push_back({c.line, ListReason::BadFrequency, 3, c.location, c.same ? c.location : c.detail});
        // An empty detail adds no quotes to the line, while an empty Location is still shown as a
        // pair of quotes with nothing between.
        expected.push_back("Line " + std::to_string(c.line) + ", Location \"" + c.location +
                           "\": left out: " + reason + (c.detail.empty() ? "" : " \"" + c.detail + "\""));
    }
    ChannelList list;
    list.problem = ListProblem::None;
    list.notes = notes;
    expected.insert(expected.begin(), "10 rows: " + reason);
    EXPECT_EQ(ListReportLines(list), expected);
    // Each note as it was added; then its reason changed to one naming its Location.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(testing::Message() << "line " << c.line);
        // A copy, not a reference: the note in the list is changed below, and this one must still
        // have its old detail afterwards.
        const ListNote note = notes[i];
        EXPECT_EQ(note.location, c.location);
        EXPECT_EQ(note.detail, c.detail);
        EXPECT_EQ(note.channel, 3);
        notes[i].reason = ListReason::LocationRange;
        // The detail is assigned from the Location of the same note, so reading one text and
        // replacing the other within one note must disturb neither, up to 300 characters here.
        notes[i].detail = notes[i].location;
        EXPECT_EQ(ListNoteText(notes[i]), "Line " + std::to_string(c.line) + ", Location \"" + c.location +
                                              "\": left out: " + range +
                                              (c.location.empty() ? "" : " \"" + c.location + "\""));
        // The copy taken before keeps what it had.
        EXPECT_EQ(note.detail, c.detail);
    }
    g_languagePath.clear();
}

// The summary counts each reason once, rows beyond the last channel first and the
// others in the order each first shows, however late that is.
TEST(ChannelListTest, TheSummaryCountsEachReasonInTheOrderItFirstShows)
{
    SetProgramFolder(VARO_RES_DIR);
    g_languagePath = std::string(VARO_RES_DIR) + "/english.lang";
    const std::string beyond = "Location beyond channel 128 — import in list order to place them";
    // In the third case BadMode shows first, yet LocationRange is put in front of it; BadMode with
    // 2 and NameCut with 1 follow. In the last case BadMode comes to 5000 + 1 = 5001, and NameCut
    // appears for the first time in note 5001, so the count cannot stop looking early.
    const struct {
        std::vector<ListReason> reasons;
        std::vector<std::string> summary;
    } cases[] = {
        {{}, {}},
        {{ListReason::LocationRange}, {"1 row: " + beyond}},
        {{ListReason::BadMode, ListReason::LocationRange, ListReason::NameCut, ListReason::BadMode,
          ListReason::LocationRange},
         {"2 rows: " + beyond, "2 rows: Mode is not FM or NFM", "1 row: name cut to 8 characters"}},
        // A reason first shown after thousands of notes of another.
        {[] {
             std::vector<ListReason> r(5000, ListReason::BadMode);
             r.push_back(ListReason::NameCut);
             r.push_back(ListReason::BadMode);
             return r;
         }(),
         {"5001 rows: Mode is not FM or NFM", "1 row: name cut to 8 characters"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reasons.size());
        ChannelList list;
        list.problem = ListProblem::None;
        for (std::size_t i = 0; i < c.reasons.size(); ++i)
            list.notes.push_back({int(i) + 2, c.reasons[i], 0, "200", "x"});
        // Every is needed here: the report as shown would stop after 1000 lines of BadMode, and
        // the size check below would fail in the last case.
        std::vector<std::string> lines = ListReportLines(list, ListReport::Every);
        ASSERT_EQ(lines.size(), c.summary.size() + c.reasons.size());
        lines.resize(c.summary.size());
        EXPECT_EQ(lines, c.summary);
    }
    g_languagePath.clear();
}

// Line numbers as written, in runs that carry into another digit, repeat a line
// (changes of one row), step back, or jump.
TEST(ChannelListTest, ReportLinesNumberTheirLinesInRunsAndJumps)
{
    SetProgramFolder(VARO_RES_DIR);
    g_languagePath = std::string(VARO_RES_DIR) + "/english.lang";
    // The run {95, 112, 3} gives 95, 98 and so on up to 110 and passes from two digits to three;
    // {12, 20, 9} gives 12 alone, a step back from 1002, which comes three times in a row. The
    // last run ends at the largest int. Together they make 70 notes, well under the 1000 of one
    // reason at which the report is cut short.
    const struct {
        int from, to, step;
    } runs[] = {{1, 25, 1},
                {95, 112, 3},
                {998, 1002, 1},
                {1002, 1002, 1},
                {1002, 1002, 1},
                {12, 20, 9},
                {9999995, 10000003, 2},
                {99999996, 100000004, 1},
                {100000005, 100000012, 1},
                {7, 7, 1},
                {2147483640, 2147483647, 1}};
    ChannelList list;
    list.problem = ListProblem::None;
    std::vector<int> lines;
    for (const auto& r : runs)
        for (int line = r.from; line <= r.to && line >= r.from; line += r.step) {
            lines.push_back(line);
            list.notes.push_back({line, ListReason::NameCut, 0, "1", "N"});
            // Leaves before the step: after 2147483647 the addition would overflow an int, which
            // is undefined behaviour.
            if (line == r.to) break;
        }
    const std::vector<std::string> report = ListReportLines(list);
    ASSERT_EQ(report.size(), lines.size() + 1);
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(report[i + 1].substr(0, report[i + 1].find(',')), "Line " + std::to_string(lines[i]));
    g_languagePath.clear();
}

// Shown, the lines of one reason stop after the first 1000, with a line at the end
// for each reason cut short; every line is still there for the report written whole.
TEST(ChannelListTest, TheShownReportStopsAfterAThousandRowsOfAReason)
{
    SetProgramFolder(VARO_RES_DIR);
    g_languagePath = std::string(VARO_RES_DIR) + "/english.lang";
    const std::string beyond = GetLangText("IDS_LIST_SUGGEST_LIST_ORDER");
    const std::string mode = ListReasonSummaryText(ListReason::BadMode);
    const std::string cut = ListReasonSummaryText(ListReason::NameCut);
    // The limit holds for a reason over the whole list, not for a run: 600 + 402 = 1002 rows of
    // BadMode give 2 more, although 3 notes of another reason lie between. In the last case 2500 -
    // 1000 = 1500 and 1500 - 1000 = 500; the closing lines keep the order of the summary, and
    // BadMode with exactly 1000 gets none.
    const struct {
        const char* name;
        std::vector<std::pair<ListReason, int>> runs;  // notes in text order
        std::vector<std::string> more;                 // the lines after the notes
    } cases[] = {
        {"exactly 1000", {{ListReason::BadMode, 1000}}, {}},
        {"1001", {{ListReason::BadMode, 1001}}, {"… and 1 more row: " + mode}},
        {"1002 in two runs",
         {{ListReason::BadMode, 600}, {ListReason::NameCut, 3}, {ListReason::BadMode, 402}},
         {"… and 2 more rows: " + mode}},
        {"several reasons, beyond the last channel first",
         {{ListReason::NameCut, 1500}, {ListReason::LocationRange, 2500}, {ListReason::BadMode, 1000}},
         {"… and 1500 more rows: " + beyond, "… and 500 more rows: " + cut}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChannelList list;
        list.problem = ListProblem::None;
        std::map<ListReason, int> perReason;
        int line = 2;
        for (const auto& [reason, count] : c.runs)
            for (int i = 0; i < count; ++i)
                list.notes.push_back({line++, reason, 0, "200", "x"});
        const std::vector<std::string> every = ListReportLines(list, ListReport::Every);
        const std::vector<std::string> shown = ListReportLines(list);
        // The length of the summary is found from the text itself: it ends at the first line that
        // begins with "Line ", the start of a note's own line.
        std::size_t summary = 0;
        while (summary < every.size() && every[summary].rfind("Line ", 0) != 0)
            ++summary;
        ASSERT_EQ(every.size(), summary + list.notes.size());
        // The summary is the same; then the notes of each reason up to the thousandth,
        // in text order; then the lines that count the rest.
        ASSERT_GE(shown.size(), summary + c.more.size());
        EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + std::ptrdiff_t(summary)),
                  std::vector<std::string>(every.begin(), every.begin() + std::ptrdiff_t(summary)));
        std::vector<std::string> notes;
        // Rebuilds the expected notes from the full report: a line is kept while its reason has
        // been seen at most 1000 times, so a rare reason still appears after another has reached
        // its limit. The full report has one line for each note after the summary, so note i is at
        // summary + i.
        std::map<ListReason, int> seen;
        for (std::size_t i = 0; i < list.notes.size(); ++i)
            if (++seen[list.notes[i].reason] <= 1000) notes.push_back(every[summary + i]);
        EXPECT_EQ(std::vector<std::string>(shown.begin() + std::ptrdiff_t(summary),
                                           shown.end() - std::ptrdiff_t(c.more.size())),
                  notes);
        EXPECT_EQ(std::vector<std::string>(shown.end() - std::ptrdiff_t(c.more.size()), shown.end()), c.more);
    }
    g_languagePath.clear();
}
