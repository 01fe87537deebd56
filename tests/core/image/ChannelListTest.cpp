// Channel lists: reading rows into channels, the report, merge and replace, the round
// trip and the texts that are not lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/Lang.h"
#include "image/ChannelTexts.h"
#include "image/ChannelEdit.h"
#include "image/ChannelList.h"
#include "image/ChannelListReport.h"
#include "image/Codecs.h"

using namespace varo;

namespace {

using Bytes = std::vector<uint8_t>;

// Limits count in steps of 10 Hz, so 13600000 is 136.00000 MHz. The last two values bound a hole
// inside the band, and zeros mean there is none. With these limits 135.995 and 446.00625 are both
// simply out of band.
const BandLimits Vhf{13600000, 17399500, 0, 0};
// Here the hole runs from 174 to 400 MHz, so 300.0 lies between the outer limits and still cannot
// be used.
const BandLimits DualBand{13600000, 51999500, 17400000, 40000000};

const char Header[] =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
    "RxDtcsCode,CrossMode,Mode,Skip,Power\n";

// An image whose channels are as a new document leaves them: empty, names cleared.
struct Image {
    uint8_t bytes[ImageSize];
    // The 0xFF fill leaves the frequency bytes blank, which marks a channel as empty. The options
    // and the name then get their new-document values for channels 1 to ChannelCount. Replace
    // empties a channel to these same bytes, so the tests can compare an emptied or untouched
    // channel with a fresh image byte for byte.
    Image()
    {
        std::memset(bytes, 0xFF, sizeof bytes);
        for (int n = 1; n <= ChannelCount; ++n) {
            ChannelRecord rec(bytes, n);
            std::memcpy(rec.Bytes() + ChannelRecord::FlagsAt, NewChannelOptions, 5);
            std::memcpy(ChannelNameBytes(bytes, n), ClearedChannelName, ChannelNameSize);
        }
    }
    // The record works directly on this image's bytes, so a setter called on the returned
    // temporary changes the image itself.
    ChannelRecord Rec(int n) { return ChannelRecord(bytes, n); }
    std::string Name(int n) { return DecodeNameChars(ChannelNameBytes(bytes, n), ChannelNameSize); }
    // Gives 21 bytes to compare: the first 13 of the record (eight for the frequencies, five for
    // the options), then the eight of the name, which are stored apart from the record.
    Bytes Channel(int n) const
    {
        const uint8_t* r = bytes + n * RecordSize;
        Bytes b(r, r + 13);
        const uint8_t* name = ChannelNameBytes(bytes, n);
        b.insert(b.end(), name, name + ChannelNameSize);
        return b;
    }
    // A channel as the channel table stores typed values.
    void Set(int n, const char* rx, const char* tx, ToneIndex rxTone, ToneIndex txTone,
             const char* name, bool narrow = false, bool scan = true, bool high = true)
    {
        ChannelRecord rec = Rec(n);
        // The receive frequency must be stored before SetTransmit, which is given rec.RxFreq().
        // DualBand is used so that channels on either band can be set up, even in tests that parse
        // with Vhf.
        rec.SetRxFreqText(rx, DualBand);
        // An empty tx text passes -1, which turns transmit off. Other texts go onto the grid
        // first, as the receive frequency does.
        SetTransmit(rec, rec.RxFreq(), *tx ? SnapToGrid(ParseFreqText(tx), DualBand) : -1);
        rec.SetRxTone(rxTone);
        rec.SetTxTone(txTone);
        rec.SetNarrow(narrow);
        rec.SetScanAdd(scan);
        rec.SetHighPower(high);
        if (*name)  // a channel never named keeps the cleared name
            EncodeNameChars(name, ChannelNameSize, ChannelNameBytes(bytes, n));
    }
};

// LeftOutEnd is the marker after the reasons that leave a row out, so it can stand for "no such
// reason" in the outcome field.
constexpr ListReason Stored = ListReason::LeftOutEnd;
// Tone indexes: 0 is no tone, and an inverted DCS code sits 104 above the normal one, as 155 - 51
// and 156 - 52 show.
constexpr ToneIndex T885 = 9, T1000 = 13, D023N = 51, D025N = 52, D023I = 155, D025I = 156;

// The defaults describe a plain simplex channel without tones. A case for a row that is left out
// therefore needs only its text and its reason, as the other fields are not read for it.
struct RowCase {
    const char* row = "";        // after the header; Location 5 unless it says otherwise
    ListReason outcome = ListReason::LeftOutEnd;  // stored, or why the row is left out
    // Text after snapping: 146.523 is stored as 146.52500. Digits finer than the stored 10 Hz
    // count as a change too, so 146.5200051 gives 146.52000 and a FreqSnapped note.
    const char* rx = "";         // stored receive text
    // A plus or minus row applies Offset as a distance: 146.52 + 0.6 = 147.12. A split row takes
    // Offset as the transmit frequency itself. A result of zero, as in 146.52 - 146.52, is out of
    // band and does not mean transmit off. A simplex row follows the snapped receive frequency
    // without a second note.
    const char* tx = "";         // TransmitFreqText; "off" for transmit off
    // Tone sends rToneFreq and receives without a tone, while TSQL uses cToneFreq both ways. DTCS
    // uses DtcsCode both ways and ignores RxDtcsCode. Cross takes the transmit side from rToneFreq
    // or DtcsCode and the receive side from cToneFreq or RxDtcsCode. The first polarity letter is
    // for transmit and the second for receive: 025 with RN gives D025I out and D025N in.
    ToneIndex rxTone = 0, txTone = 0;
    // scan is the reverse of the Skip column: S and P both give 0. A power in watts is sorted into
    // the two levels, with 2W stored as high and 1.9W as low. A blank cell gives high.
    int narrow = 0, scan = 1, high = 1;
    const char* name = "";
    // Expected notes in the order they are reported, since the vectors are compared whole. One
    // name can earn two: "Café de la gare" ends at the é, leaving CAF, and is also longer than 8
    // characters.
    std::vector<ListReason> changes = {};
};

// Tones are matched exactly and not rounded to the nearest: 69.4 and 67.05 leave their rows out. A
// bad cell leaves out the whole row, so no part of it reaches the channel.
const RowCase RowCases[] = {
    // Duplex
    {"5,SIMPLEX,146.520000,,0.600000,,,,,,,,FM,,High", Stored, "146.52000", "146.52000", 0, 0, 0, 1, 1, "SIMPLEX", {}},
    {"5,UP,146.520000,+,0.600000,,,,,,,,FM,,High", Stored, "146.52000", "147.12000", 0, 0, 0, 1, 1, "UP", {}},
    {"5,DOWN,146.520000,-,0.600000,,,,,,,,FM,,High", Stored, "146.52000", "145.92000", 0, 0, 0, 1, 1, "DOWN", {}},
    {"5,SPLIT,146.520000,split,144.000000,,,,,,,,FM,,High", Stored, "146.52000", "144.00000", 0, 0, 0, 1, 1, "SPLIT", {}},
    {"5,SPLITUP,146.520000,split,146.523000,,,,,,,,FM,,", Stored, "146.52000", "146.52500", 0, 0, 0, 1, 1, "SPLITUP", {ListReason::TxSnapped}},
    {"5,RXONLY,146.520000,off,0,,,,,,,,FM,,High", Stored, "146.52000", "off", 0, 0, 0, 1, 1, "RXONLY", {}},
    {"5,,146.52,Off,,,,,,,,,,,", Stored, "146.52000", "off", 0, 0, 0, 1, 1, "", {}},
    // Tone modes; blank tone cells take 88.5, 023 and NN
    {"5,,146.52,,,Tone,100.0,88.5,023,NN,023,,FM,,", Stored, "146.52000", "146.52000", 0, T1000, 0, 1, 1, "", {}},
    {"5,,146.52,,,Tone,,,,,,,FM,,", Stored, "146.52000", "146.52000", 0, T885, 0, 1, 1, "", {}},
    {"5,,146.52,,,TSQL,88.5,100.0,023,NN,023,,FM,,", Stored, "146.52000", "146.52000", T1000, T1000, 0, 1, 1, "", {}},
    {"5,,146.52,,,DTCS,88.5,88.5,025,NN,023,,FM,,", Stored, "146.52000", "146.52000", D025N, D025N, 0, 1, 1, "", {}},
    {"5,,146.52,,,DTCS,,,25,RN,,,FM,,", Stored, "146.52000", "146.52000", D025N, D025I, 0, 1, 1, "", {}},
    {"5,,146.52,,,DTCS,,,,NR,,,FM,,", Stored, "146.52000", "146.52000", D023I, D023N, 0, 1, 1, "", {}},
    {"5,,146.52,,,dtcs,,,,rr,,,FM,,", Stored, "146.52000", "146.52000", D023I, D023I, 0, 1, 1, "", {}},
    // CrossMode: transmit side -> receive side
    {"5,,146.52,,,Cross,100.0,88.5,025,NN,023,Tone->Tone,FM,,", Stored, "146.52000", "146.52000", T885, T1000, 0, 1, 1, "", {}},
    {"5,,146.52,,,Cross,100.0,88.5,025,NR,023,Tone->DTCS,FM,,", Stored, "146.52000", "146.52000", D023I, T1000, 0, 1, 1, "", {}},
    {"5,,146.52,,,Cross,100.0,88.5,025,RN,023,DTCS->Tone,FM,,", Stored, "146.52000", "146.52000", T885, D025I, 0, 1, 1, "", {}},
    {"5,,146.52,,,Cross,100.0,88.5,025,NN,023,DTCS->DTCS,FM,,", Stored, "146.52000", "146.52000", D023N, D025N, 0, 1, 1, "", {}},
    {"5,,146.52,,,Cross,100.0,88.5,025,NN,023,->Tone,FM,,", Stored, "146.52000", "146.52000", T885, 0, 0, 1, 1, "", {}},
    {"5,,146.52,,,Cross,100.0,88.5,025,NR,025,->DTCS,FM,,", Stored, "146.52000", "146.52000", D025I, 0, 0, 1, 1, "", {}},
    {"5,,146.52,,,Cross,100.0,88.5,025,RN,023,DTCS->,FM,,", Stored, "146.52000", "146.52000", 0, D025I, 0, 1, 1, "", {}},
    // Mode, Skip, Power
    {"5,,146.52,,,,,,,,,,NFM,S,Low", Stored, "146.52000", "146.52000", 0, 0, 1, 0, 0, "", {}},
    {"5,,146.52,,,,,,,,,,FM,P,l", Stored, "146.52000", "146.52000", 0, 0, 0, 0, 0, "", {}},
    {"5,,146.52,,,,,,,,,,,,H", Stored, "146.52000", "146.52000", 0, 0, 0, 1, 1, "", {}},
    {"5,,146.52,,,,,,,,,,,,5.0W", Stored, "146.52000", "146.52000", 0, 0, 0, 1, 1, "", {}},
    {"5,,146.52,,,,,,,,,,,,2W", Stored, "146.52000", "146.52000", 0, 0, 0, 1, 1, "", {}},
    {"5,,146.52,,,,,,,,,,,,1.9W", Stored, "146.52000", "146.52000", 0, 0, 0, 1, 0, "", {}},
    {"5,,146.52,,,,,,,,,,,,0.5", Stored, "146.52000", "146.52000", 0, 0, 0, 1, 0, "", {}},
    // Names: folded to capitals, cut at 8, ended by a character the radio lacks
    {"5,call 1,146.52,,,,,,,,,,,,", Stored, "146.52000", "146.52000", 0, 0, 0, 1, 1, "CALL 1", {}},
    {"5,REPEATER1,146.52,,,,,,,,,,,,", Stored, "146.52000", "146.52000", 0, 0, 0, 1, 1, "REPEATER", {ListReason::NameCut}},
    {"5,AB.CD,146.52,,,,,,,,,,,,", Stored, "146.52000", "146.52000", 0, 0, 0, 1, 1, "AB", {ListReason::NameEnded}},
    {"5,Café de la gare,146.52,,,,,,,,,,,,", Stored, "146.52000", "146.52000", 0, 0, 0, 1, 1, "CAF", {ListReason::NameEnded, ListReason::NameCut}},
    // Frequencies: put on the grid and reported; outside the band left out, not clamped
    {"5,,146.523,,,,,,,,,,,,", Stored, "146.52500", "146.52500", 0, 0, 0, 1, 1, "", {ListReason::FreqSnapped}},
    {"5,,146.5200051,,,,,,,,,,,,", Stored, "146.52000", "146.52000", 0, 0, 0, 1, 1, "", {ListReason::FreqSnapped}},
    {"5,,446.006250,,,,,,,,,,,,", ListReason::FreqOutOfBand},
    {"5,,135.995,,,,,,,,,,,,", ListReason::FreqOutOfBand},
    {"5,,,,,,,,,,,,FM,,", ListReason::BadFrequency},
    {"5,,146.52 MHz,,,,,,,,,,,,", ListReason::BadFrequency},
    {"5,,146.52,+,34.0,,,,,,,,,,", ListReason::TxOutOfBand},
    {"5,,146.52,-,146.52,,,,,,,,,,", ListReason::TxOutOfBand},
    {"5,,146.52,split,,,,,,,,,,,", ListReason::BadOffset},
    {"5,,146.52,+,abc,,,,,,,,,,", ListReason::BadOffset},
    {"5,,146.52,dup,,,,,,,,,,,", ListReason::BadDuplex},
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

// Runs each row case through parsing and a merge into a fresh image. A row that is left out must
// give exactly one note and change no byte. A stored row must give the expected fields and change
// notes, and must touch channel 5 alone.
TEST(ChannelListTest, EachRowIsStoredWholeOrLeftOutWithItsReason)
{
    for (const RowCase& c : RowCases) {
        const std::string text = std::string(Header) + c.row + "\n";
        // Names the row in a failure message, as the checks below are shared by all the cases.
        SCOPED_TRACE(c.row);
        ChannelList list = ParseChannelList(text, Vhf);
        ASSERT_TRUE(list.IsList());
        Image img;
        // An untouched twin of img, the reference for the bytes that must not change.
        const Image before;
        const int stored = ApplyChannelList(img.bytes, list, ListMode::Merge);
        if (c.outcome != Stored) {
            // An ASSERT, because the next lines read notes[0], which must exist.
            ASSERT_EQ(list.notes.size(), 1u);
            EXPECT_EQ(list.notes[0].reason, c.outcome);
            EXPECT_TRUE(list.notes[0].LeftOut());
            EXPECT_EQ(list.notes[0].line, 2);
            EXPECT_EQ(stored, 0);
            // Compares the whole image and not just channel 5, so a write to any other place would
            // show as well.
            EXPECT_EQ(Bytes(img.bytes, img.bytes + ImageSize), Bytes(before.bytes, before.bytes + ImageSize));
            continue;
        }
        EXPECT_EQ(stored, 1);
        std::vector<ListReason> changes;
        for (const ListNote& n : list.notes) {
            // Notes on a stored row report a changed value and must not count as a left-out row.
            EXPECT_FALSE(n.LeftOut());
            EXPECT_EQ(n.line, 2);
            EXPECT_EQ(n.location, "5");
            changes.push_back(n.reason);
        }
        EXPECT_EQ(changes, c.changes);
        ChannelRecord rec = img.Rec(5);
        EXPECT_EQ(rec.RxFreqText(), c.rx);
        // Transmit off has no frequency to show, so it is tested first and mapped to the word used
        // in the table.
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

// Checks the raw form of transmit off, which the row cases see only through NoTransmit: direction
// 1, with an offset equal to the receive frequency, so both four-byte fields hold the same bytes.
TEST(ChannelListTest, TransmitOffIsStoredAsTheMemoryMapSays)
{
    Image img;
    ChannelList list = ParseChannelList(std::string(Header) + "3,,146.52,off,,,,,,,,,,,\n", Vhf);
    ApplyChannelList(img.bytes, list, ListMode::Merge);
    ChannelRecord rec = img.Rec(3);
    EXPECT_EQ(rec.OffsetDirection(), 1);
    EXPECT_EQ(Bytes(rec.TxOffsetBytes(), rec.TxOffsetBytes() + 4), Bytes(rec.RxFreqBytes(), rec.RxFreqBytes() + 4));
}

// Receive and transmit frequencies are both checked against the hole, but with different reasons.
// 300.0 as a receive frequency gives FreqInGap, while 446.0 - 200 = 246.0 as a transmit frequency
// gives TxOutOfBand. Receiving on one band and transmitting on the other is allowed, as row 4
// shows.
TEST(ChannelListTest, TheHoleOfADualBandRadioLeavesTheRowOut)
{
    ChannelList list = ParseChannelList(std::string(Header) +
                                            "1,,146.52,,,,,,,,,,,,\n"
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
    ApplyChannelList(img.bytes, list, ListMode::Merge);
    // 446.00625 is already on the grid and is kept to the last digit.
    EXPECT_EQ(img.Rec(3).RxFreqText(), "446.00625");
    EXPECT_EQ(TransmitFreqText(img.Rec(4)), "446.00000");
}

// A single Location 0 makes the whole list count from zero, so every row moves up by one channel:
// 0 goes to channel 1 and 127 to channel 128. Location 128 would then be channel 129, which does
// not exist, and its row is left out.
TEST(ChannelListTest, LocationsFromZeroCountFromZeroAndTheReportSaysSo)
{
    ChannelList list = ParseChannelList(std::string(Header) +
                                            "0,FIRST,146.52,,,,,,,,,,,,\n"
                                            "1,SECOND,146.54,,,,,,,,,,,,\n"
                                            "127,LAST,146.56,,,,,,,,,,,,\n"
                                            "128,BEYOND,146.58,,,,,,,,,,,,\n",
                                        Vhf);
    EXPECT_TRUE(list.zeroBased);
    Image img;
    EXPECT_EQ(ApplyChannelList(img.bytes, list, ListMode::Merge), 3);
    EXPECT_EQ(img.Name(1), "FIRST");
    EXPECT_EQ(img.Name(2), "SECOND");
    EXPECT_EQ(img.Name(128), "LAST");
    ASSERT_EQ(list.notes.size(), 1u);
    EXPECT_EQ(list.notes[0].reason, ListReason::LocationRange);
    // The note quotes the Location as the list has it, not the shifted channel number, so that the
    // user can find the row.
    EXPECT_EQ(list.notes[0].location, "128");
    EXPECT_EQ(ListReportLines(list).size(), 2u);  // the counting, then the row

    // From 1 the same rows keep their numbers.
    list = ParseChannelList(std::string(Header) + "1,A,146.52,,,,,,,,,,,,\n128,B,146.54,,,,,,,,,,,,\n", Vhf);
    // Without a Location 0 nothing is shifted, and 128 is a valid channel again.
    EXPECT_FALSE(list.zeroBased);
    EXPECT_TRUE(list.notes.empty());
}

// Two rows for one channel do not overwrite each other: the later one is left out, and its note
// points back to the row that was kept.
TEST(ChannelListTest, AChannelGivenTwiceKeepsTheFirstRow)
{
    ChannelList list = ParseChannelList(std::string(Header) +
                                            "7,ONE,146.52,,,,,,,,,,,,\n"
                                            "7,TWO,146.54,,,,,,,,,,,,\n",
                                        Vhf);
    ASSERT_EQ(list.notes.size(), 1u);
    EXPECT_EQ(list.notes[0].reason, ListReason::LocationTwice);
    EXPECT_EQ(list.notes[0].line, 3);
    EXPECT_EQ(list.notes[0].detail, "2");
    Image img;
    ApplyChannelList(img.bytes, list, ListMode::Merge);
    EXPECT_EQ(img.Name(7), "ONE");
}

// Applies one list in both modes to copies of the same image. The list has a row for a channel in
// use, one for an empty channel and one that is left out. The modes differ only for channels the
// list does not mention: Merge keeps them, Replace empties them.
TEST(ChannelListTest, MergeKeepsTheOtherChannelsAndReplaceEmptiesThem)
{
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

    // Each mode works on its own copy, so base stays as the reference for both.
    Image merged = base;
    EXPECT_EQ(ApplyChannelList(merged.bytes, list, ListMode::Merge), 2);
    EXPECT_EQ(merged.Channel(1), base.Channel(1));
    EXPECT_EQ(merged.Channel(3), base.Channel(3));
    EXPECT_EQ(merged.Name(2), "NEW2");
    EXPECT_EQ(merged.Rec(2).RxFreqText(), "146.52000");
    EXPECT_EQ(merged.Rec(2).Compander(), 1);
    EXPECT_EQ(merged.Rec(2).Bcl(), 1);
    EXPECT_EQ(merged.Rec(2).PttIdEnable(), 1);
    // Channel 2 had 88.5 before. A blank Tone cell means no tone, so a field that the columns
    // carry is overwritten, unlike the compander, BCL and PTT ID settings above.
    EXPECT_EQ(merged.Rec(2).RxTone(), 0);
    EXPECT_EQ(merged.Rec(2).Narrow(), 1);
    EXPECT_EQ(merged.Rec(2).HighPower(), 0);
    // A channel that was empty starts from the new-channel values.
    EXPECT_EQ(Bytes(merged.Rec(5).Bytes() + 8, merged.Rec(5).Bytes() + 13),
              (Bytes{0x00, 0x00, 0x00, 0x48, 0x00}));
    // Nothing but the channels and their names changes.
    EXPECT_EQ(Bytes(merged.bytes + 0x810, merged.bytes + 0x900), Bytes(base.bytes + 0x810, base.bytes + 0x900));
    // The ranges compared leave out 0x900 to 0xCFF, the 0x400 bytes that hold 128 names of 8 bytes
    // each.
    EXPECT_EQ(Bytes(merged.bytes + 0xD00, merged.bytes + ImageSize),
              Bytes(base.bytes + 0xD00, base.bytes + ImageSize));
    for (int n = 6; n <= ChannelCount; ++n)
        EXPECT_EQ(merged.Channel(n), base.Channel(n)) << n;

    Image replaced = base;
    EXPECT_EQ(ApplyChannelList(replaced.bytes, list, ListMode::Replace), 2);
    // Replace also keeps the uncarried settings of a channel that has a stored row, so channel 2
    // comes out the same in both modes.
    EXPECT_EQ(replaced.Channel(2), merged.Channel(2));
    EXPECT_EQ(replaced.Channel(5), merged.Channel(5));
    // Channel 1 has no row, so it is emptied: blank frequencies, the new-channel options and the
    // cleared name.
    EXPECT_EQ(replaced.Channel(1),
              (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x08, 0x00,
                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00}));
    // A row that is left out still protects its channel. Replace does not empty channel 3, so a
    // bad cell in the list cannot cost the user a channel.
    EXPECT_EQ(replaced.Channel(3), base.Channel(3));
    for (int n = 4; n <= ChannelCount; ++n)
        if (n != 5) {
            EXPECT_EQ(replaced.Channel(n), base.Channel(n)) << n;  // empty before, untouched
        }
}

// Writes a varied set of channels as a list, reads it back into a fresh image and compares all
// channels. The set covers simplex, both offset directions, transmit off, and pairs of no tone,
// CTCSS and DCS in both polarities, so a field lost in either direction shows up.
TEST(ChannelListTest, ExportThenImportReproducesEveryCarriedFieldByteForByte)
{
    Image original;
    original.Set(1, "146.520", "146.520", 0, 0, "SIMPLEX");
    original.Set(2, "145.600", "145.000", 0, T885, "RPT-");
    original.Set(3, "442.100", "447.100", T1000, T1000, "UHF+");
    // The empty transmit text makes this channel receive only, and the second false takes it out
    // of the scan, which is written as S in the Skip column.
    original.Set(4, "146.700", "", D025N, D025N, "RXONLY", false, false);
    original.Set(5, "146.720", "146.720", D023I, D025N, "CROSS", true);
    original.Set(6, "146.740", "146.740", T885, D023N, "DCS2CT", false, true, false);
    original.Set(7, "146.760", "146.760", D025I, T1000, "CT2DCS");
    original.Set(8, "146.780", "146.780", T885, 0, "RXCT");
    original.Set(9, "146.800", "146.800", 0, D023I, "TXDCS");
    original.Set(10, "146.820", "146.820", T885, T1000, "CT2CT");
    // This channel has no name and keeps the cleared name bytes. The blank Name cell must bring
    // back those bytes, not eight spaces or some other form of empty.
    original.Set(11, "146.840", "146.840", D023N, 0, "");
    original.Set(12, "146.860", "146.860", D023I, D023N, "DCSPOL");
    original.Set(128, "446.00625", "446.00625", 0, 0, "LAST+*_");
    const std::string csv = WriteChannelList(original.bytes, ChannelsInUse(original.bytes));
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
              "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
              "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE");
    // Transmit is written as a distance and a sign: 145.600 to 145.000 becomes "-" and 0.600000.
    // Tone columns that the mode does not use carry the defaults 88.5, 023 and NN.
    EXPECT_NE(csv.find("\r\n2,RPT-,145.600000,-,0.600000,Tone,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,\r\n"),
              std::string::npos) << csv;
    // With transmit off the offset is written as zero, and the DCS code fills both code columns.
    EXPECT_NE(csv.find("\r\n4,RXONLY,146.700000,off,0.000000,DTCS,88.5,88.5,025,NN,025,Tone->Tone,FM,5.00,S,High,,,,,\r\n"),
              std::string::npos) << csv;

    ChannelList list = ParseChannelList(csv, DualBand);
    ASSERT_TRUE(list.IsList());
    // The text after << is evaluated only when the check fails, and then notes[0] exists.
    EXPECT_TRUE(list.notes.empty()) << ListNoteText(list.notes[0]);
    Image imported;
    // Channels 1 to 12 and channel 128 make 13.
    EXPECT_EQ(ApplyChannelList(imported.bytes, list, ListMode::Replace), 13);
    for (int n = 1; n <= ChannelCount; ++n)
        EXPECT_EQ(imported.Channel(n), original.Channel(n)) << n;
    // Writing the imported image must give the same text again, so repeated exports do not drift.
    EXPECT_EQ(WriteChannelList(imported.bytes, ChannelsInUse(imported.bytes)), csv);

    // The clipboard's tab-separated rows read back the same way.
    const std::string tsv = WriteChannelList(original.bytes, ChannelsInUse(original.bytes), '\t');
    // Tab-separated rows end in a bare line feed, unlike the CRLF of the comma form.
    EXPECT_EQ(tsv.find('\r'), std::string::npos);
    ChannelList fromTabs = ParseChannelList(tsv, DualBand);
    // The parser is not told the separator and has to find it from the text.
    EXPECT_EQ(fromTabs.separator, '\t');
    Image pasted;
    ApplyChannelList(pasted.bytes, fromTabs, ListMode::Replace);
    for (int n = 1; n <= ChannelCount; ++n)
        EXPECT_EQ(pasted.Channel(n), original.Channel(n)) << n;
}

// Columns are found by their header names, so order, unknown columns and missing ones do not
// matter. Line numbers count the lines of the text, including breaks inside quotes, so that a note
// points to the place an editor would show.
TEST(ChannelListTest, QuotingBomCrlfAndColumnsInAnyOrder)
{
    // Columns reordered, one unknown, several missing; a BOM; CRLF; a quoted name with
    // a comma, a doubled quote and a line break (so the next row begins on line 5).
    const std::string text =
        "\xEF\xBB\xBF" "Comment,Frequency,Extra,Name,Location,Tone,rToneFreq\r\n"
        "\"a, \"\"quoted\"\" comment\",146.52,x,\"A,B\",1,Tone,100.0\r\n"
        "\"two\r\nlines\",146.54,,\"C\"\"D\",2,,\r\n"
        "\r\n"
        ",146.56,,PLAIN,3\r\n"
        ",146.58,,\"E\nF\",4\r\n";
    ChannelList list = ParseChannelList(text, Vhf);
    ASSERT_TRUE(list.IsList());
    EXPECT_EQ(list.separator, ',');
    // The blank line is not a data row.
    EXPECT_EQ(list.dataRows, 4);
    ASSERT_EQ(list.rows.size(), 4u);
    EXPECT_EQ(list.rows[0].line, 2);
    EXPECT_EQ(list.rows[1].line, 3);
    EXPECT_EQ(list.rows[2].line, 6);
    EXPECT_EQ(list.rows[3].line, 7);
    // The parsed row keeps the name in full. It is shortened to what the radio can hold when it is
    // stored, which is why channel 1 below is named "A".
    EXPECT_EQ(list.rows[0].name, "A,B");
    EXPECT_EQ(list.rows[1].name, "C\"D");
    ASSERT_EQ(list.notes.size(), 3u);  // three names end at a character the radio lacks
    Image img;
    ApplyChannelList(img.bytes, list, ListMode::Merge);
    EXPECT_EQ(img.Name(1), "A");
    EXPECT_EQ(img.Rec(1).TxTone(), T1000);
    EXPECT_EQ(img.Name(3), "PLAIN");
    EXPECT_EQ(img.Rec(4).RxFreqText(), "146.58000");

    // A cell that needs quoting is written quoted.
    Image named;
    named.Set(1, "146.52", "146.52", 0, 0, "A");
    // Channel 2 is empty but asked for by number, so it is written as a row with a Location and
    // nothing else.
    std::string written = WriteChannelList(named.bytes, {1, 2});
    EXPECT_NE(written.find("\r\n2,,,,,,,,,,,,,,,,,,,,\r\n"), std::string::npos);  // an empty channel
    // Rows with only a Location empty their channel.
    ChannelList empties = ParseChannelList(written, Vhf);
    ASSERT_EQ(empties.rows.size(), 2u);
    // A row with only a Location is an instruction to empty the channel, not a bad frequency. If
    // another cell such as Mode is filled, a blank Frequency leaves the row out instead, as the
    // row cases show.
    EXPECT_TRUE(empties.rows[1].empty);
}

// A text that fails as a whole gives a problem and no rows, and applying or pasting it must leave
// the image as it was. This matters most for Replace, which would otherwise take an empty list as
// an order to empty the channels.
TEST(ChannelListTest, TextsThatAreNotListsChangeNothing)
{
    const struct {
        // A std::string, because one text has zero bytes inside. Its length is given as 35 (30
        // characters, three zeros and two 0xFF), since reading it as a C string would stop at the
        // first zero.
        std::string text;
        ListProblem problem;
    } cases[] = {
        {"", ListProblem::NoHeader},
        {"\n\n\r\n", ListProblem::NoHeader},
        {"Name,Frequency\nA,146.52\n", ListProblem::NoHeader},          // no Location
        {"Location,Name\n1,A\n", ListProblem::NoHeader},                // no Frequency
        {"1,A,146.52\n2,B,146.54\n", ListProblem::NoHeader},            // rows without a header
        {"Location;Frequency\n1;146.52\n", ListProblem::NoHeader},      // another separator
        {std::string("QX742 Radio Program data v1.08\0\0\0\xFF\xFF", 35), ListProblem::NotText},
        {"Location,Frequency\n1,146.52\n\xC3(\n", ListProblem::NotText},  // not UTF-8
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
        // Puts a channel in use, so that there is something to lose if Replace went ahead.
        img.Set(1, "145.5", "145.5", 0, 0, "KEEP");
        const Image before = img;
        EXPECT_EQ(ApplyChannelList(img.bytes, list, ListMode::Replace), 0);
        EXPECT_EQ(PasteChannelList(img.bytes, list, 1), 0);
        EXPECT_EQ(Bytes(img.bytes, img.bytes + ImageSize), Bytes(before.bytes, before.bytes + ImageSize));
    }
}

// Rows go to consecutive channels from the chosen start, whatever their Location says. From 126
// the four rows aim at 126, 127, 128 and 129: the second is left out for its mode, and the last
// has no channel to go to.
TEST(ChannelListTest, PasteFillsChannelsDownwardsWhateverTheLocation)
{
    Image img;
    img.Set(127, "145.5", "145.5", 0, 0, "OLD127");
    img.Set(128, "145.6", "145.6", 0, 0, "OLD128");
    const Image before = img;
    const std::string tsv =
        "Location\tName\tFrequency\tMode\n"
        "40\tFIRST\t146.52\tFM\n"
        "\tBAD\t146.54\tAM\n"
        "2\tTHIRD\t146.56\tNFM\n"
        "3\tFOURTH\t146.58\tFM\n";
    // InOrder makes the Location cell irrelevant, so the blank one in the second row is not a
    // reason to leave it out.
    ChannelList list = ParseChannelList(tsv, Vhf, ListPlacement::InOrder);
    ASSERT_TRUE(list.IsList());
    EXPECT_EQ(list.separator, '\t');
    EXPECT_EQ(PasteChannelList(img.bytes, list, 126), 2);
    EXPECT_EQ(img.Name(126), "FIRST");
    // A row that is left out still uses up its place. The rows after it do not move up, so THIRD
    // lands on 128 and not on 127.
    EXPECT_EQ(img.Channel(127), before.Channel(127));  // its row was left out
    EXPECT_EQ(img.Name(128), "THIRD");
    EXPECT_EQ(img.Channel(40), before.Channel(40));
    ASSERT_EQ(list.notes.size(), 2u);
    EXPECT_EQ(list.notes[0].reason, ListReason::BadMode);
    // Parsing does not know the start channel, so this note is added to the list by the paste.
    // Read the notes after pasting to get them all.
    EXPECT_EQ(list.notes[1].reason, ListReason::NoChannelLeft);
    EXPECT_EQ(list.notes[1].line, 5);
}

// Checks the exact wording with the English language file, including the quoted Location and cell
// values. Other tests look only at reasons and counts, so a change to these texts in the file has
// to be matched here.
TEST(ChannelListTest, ReportTextsComeFromTheLanguageFile)
{
    SetProgramFolder(RES_DIR);
    g_languagePath = std::string(RES_DIR) + "/english.lang";
    ChannelList list = ParseChannelList(std::string(Header) +
                                            "0,,146.52,,,Tone,69.4,,,,,,,,\n"
                                            "1,REPEATER1,146.52,,,,,,,,,,,,\n",
                                        Vhf);
    const std::vector<std::string> lines = ListReportLines(list);
    // One line about the counting, then one for each note. The row with Location 0 is itself left
    // out, yet it still sets how the list counts.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "The Locations of this list count from 0: Location 0 is channel 1.");
    EXPECT_EQ(lines[1], "Line 2, Location \"0\": left out: CTCSS tone that this radio does not have \"69.4\"");
    EXPECT_EQ(lines[2], "Line 3, Location \"1\": stored with a change: name cut to 8 characters, stored as \"REPEATER\"");
    // The number stored is passed in by the caller, while the other two counts come from the notes
    // of the list.
    EXPECT_EQ(ListSummaryText(list, 1), "Channels stored: 1. Rows left out: 1. Rows stored with a change: 1.");
    EXPECT_EQ(ListProblemText(ListProblem::NoHeader),
              "This file is not a channel list: it has no header row with the columns Location and Frequency.");
    // The path is a global, so it is cleared to keep this language choice from reaching tests that
    // run later in the same process.
    g_languagePath.clear();
}
