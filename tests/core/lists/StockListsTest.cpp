// The stock channel lists shipped in res/stock, imported as a user imports them and
// held to the band plans: every channel's frequencies, name, bandwidth and power from
// a table written from the plans (not from the files), then exported and imported
// again byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "channels/ChannelEdit.h"
#include "channels/ChannelTexts.h"
#include "image/Codecs.h"
#include "lists/ChannelList.h"
#include "lists/StockLists.h"

using namespace varo;

namespace {

const BandLimits DualBand{13600000, 51999500, 17400000, 40000000};

struct Expected {
    std::string name;  // the channel's name
    std::string rx;    // MHz as the table shows it
    bool transmits;    // false: stored with transmit off (the transmit cell is empty)
    bool narrow;
    bool highPower;
};

struct StockCase {
    const char* list;
    bool receiveOnly;
    std::vector<Expected> channels;  // channels 1, 2, ... in order
};

// PMR446: 446.00625 MHz and 12.5 kHz apart, 500 mW (ECC Decision (15)05).
std::vector<Expected> Pmr446()
{
    std::vector<Expected> out;
    for (int ch = 1; ch <= 16; ++ch)
        out.push_back(
            {"PMR" + std::to_string(ch), Frequency(44600625 + (ch - 1) * 1250).Text(), true, true, false});
    return out;
}

const std::vector<StockCase>& Cases()
{
    static const std::vector<StockCase> cases = {
        {"pmr446", false, Pmr446()},
        // FRS (47 CFR 95.563): 1-7 and 15-22 at 2 W, 8-14 at 0.5 W, all narrow.
        {"frs", false, {{"FRS1", "462.56250", true, true, true},   {"FRS2", "462.58750", true, true, true},
                        {"FRS3", "462.61250", true, true, true},   {"FRS4", "462.63750", true, true, true},
                        {"FRS5", "462.66250", true, true, true},   {"FRS6", "462.68750", true, true, true},
                        {"FRS7", "462.71250", true, true, true},   {"FRS8", "467.56250", true, true, false},
                        {"FRS9", "467.58750", true, true, false},  {"FRS10", "467.61250", true, true, false},
                        {"FRS11", "467.63750", true, true, false}, {"FRS12", "467.66250", true, true, false},
                        {"FRS13", "467.68750", true, true, false}, {"FRS14", "467.71250", true, true, false},
                        {"FRS15", "462.55000", true, true, true},  {"FRS16", "462.57500", true, true, true},
                        {"FRS17", "462.60000", true, true, true},  {"FRS18", "462.62500", true, true, true},
                        {"FRS19", "462.65000", true, true, true},  {"FRS20", "462.67500", true, true, true},
                        {"FRS21", "462.70000", true, true, true},  {"FRS22", "462.72500", true, true, true}}},
        // MURS (47 CFR 95.2763): 11.25 kHz on 1-3, 20 kHz on 4-5.
        {"murs",
         false,
         {{"MURS1", "151.82000", true, true, true},
          {"MURS2", "151.88000", true, true, true},
          {"MURS3", "151.94000", true, true, true},
          {"MURS4", "154.57000", true, false, true},
          {"MURS5", "154.60000", true, false, true}}},
        // NOAA Weather Radio, WX1-WX7, receive only.
        {"noaa-weather",
         true,
         {{"WX1", "162.55000", false, false, false},
          {"WX2", "162.40000", false, false, false},
          {"WX3", "162.47500", false, false, false},
          {"WX4", "162.42500", false, false, false},
          {"WX5", "162.45000", false, false, false},
          {"WX6", "162.50000", false, false, false},
          {"WX7", "162.52500", false, false, false}}},
        // ITU-R M.1084 appendix 18: these channels are all single-frequency, receive only here.
        {"marine-vhf",
         true,
         {{"MAR16", "156.80000", false, false, true},
          {"MAR6", "156.30000", false, false, true},
          {"MAR9", "156.45000", false, false, true},
          {"MAR13", "156.65000", false, false, true},
          {"MAR67", "156.37500", false, false, true},
          {"MAR68", "156.42500", false, false, true},
          {"MAR69", "156.47500", false, false, true},
          {"MAR71", "156.57500", false, false, true},
          {"MAR72", "156.62500", false, false, true},
          {"MAR73", "156.67500", false, false, true},
          {"MAR77", "156.87500", false, false, true}}},
        // The FM simplex calling frequencies of the IARU band plans.
        {"amateur-calling",
         false,
         {{"R1 2M", "145.50000", true, false, true},
          {"R1 70CM", "433.50000", true, false, true},
          {"R2 2M", "146.52000", true, false, true},
          {"R2 70CM", "446.00000", true, false, true},
          {"JA 2M", "145.00000", true, false, true},
          {"JA 70CM", "433.00000", true, false, true},
          {"VK 2M", "146.50000", true, false, true},
          {"VK 70CM", "439.00000", true, false, true}}},
    };
    return cases;
}

struct Image {
    uint8_t bytes[ImageSize];
    Image()
    {
        std::memset(bytes, 0xFF, sizeof bytes);
        for (int n = 1; n <= ChannelCount; ++n)
            ClearChannel(bytes, n);
    }
};

// A list text imported into the image as File > Import Channels does (at their
// Locations, replacing every channel).
ChannelList Import(const std::string& text, Image& image)
{
    ChannelList list = ParseChannelList(text, DualBand);
    if (list.IsList()) ApplyChannelList(image.bytes, list, ListMode::Replace, ChannelLocks{});
    return list;
}

}  // namespace

TEST(StockLists, ShippedAreTheListsOfTheTable)
{
    const std::vector<StockList> lists = ShippedStockLists(VARO_RES_DIR);
    std::vector<std::string> names, expected;
    for (const StockList& l : lists)
        names.push_back(l.name);
    for (const StockCase& c : Cases())
        expected.push_back(c.list);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    for (const StockList& l : lists) {
        // Each says what it is and what limits transmitting on it.
        EXPECT_NE(l.description.find(':'), std::string::npos) << l.name;
        EXPECT_GT(l.description.size(), 80u) << l.name;
    }
}

class StockList_ : public ::testing::TestWithParam<StockCase> {};

TEST_P(StockList_, ImportsAsTheBandPlanSaysAndExportsAgainByteForByte)
{
    const StockCase& c = GetParam();
    StockList stock;
    std::string text, error;
    ASSERT_TRUE(ReadStockList(VARO_RES_DIR, c.list, stock, text, error)) << error;
    // Stored with transmit off, and saying so.
    EXPECT_EQ(stock.description.find("transmit off") != std::string::npos, c.receiveOnly)
        << stock.description;
    Image image;
    const ChannelList list = Import(text, image);
    ASSERT_TRUE(list.IsList()) << c.list;
    EXPECT_TRUE(list.notes.empty()) << c.list << ": every row stored as written";
    EXPECT_EQ(ReceiveOnlyRows(list), c.receiveOnly ? int(c.channels.size()) : 0);
    EXPECT_EQ(ChannelsInUse(image.bytes).size(), c.channels.size());
    for (size_t i = 0; i < c.channels.size(); ++i) {
        const Expected& e = c.channels[i];
        const int n = int(i) + 1;
        const ChannelRecord rec(image.bytes, n);
        SCOPED_TRACE(std::string(c.list) + " channel " + std::to_string(n));
        EXPECT_EQ(DecodeNameChars(ChannelNameBytes(image.bytes, n), ChannelNameSize), e.name);
        EXPECT_EQ(rec.RxFreqText(), e.rx);
        EXPECT_EQ(TransmitFreqText(rec), e.transmits ? e.rx : std::string());
        EXPECT_EQ(rec.NoTransmit(), !e.transmits);
        EXPECT_EQ(rec.Narrow(), e.narrow ? 1 : 0);
        if (e.transmits) {
            EXPECT_EQ(rec.HighPower(), e.highPower ? 1 : 0);
        }
        EXPECT_EQ(int(rec.RxTone()), 0);
        EXPECT_EQ(int(rec.TxTone()), 0);
    }
    // Exported and imported again: the same channels, and the same text.
    const std::string exported = WriteChannelList(image.bytes, ChannelsInUse(image.bytes));
    Image again;
    ASSERT_TRUE(Import(exported, again).IsList());
    EXPECT_EQ(std::memcmp(image.bytes, again.bytes, ImageSize), 0);
    EXPECT_EQ(WriteChannelList(again.bytes, ChannelsInUse(again.bytes)), exported);
}

INSTANTIATE_TEST_SUITE_P(Shipped, StockList_, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<StockCase>& info) {
                             std::string name = info.param.list;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(StockLists, AnUnknownNameListsTheNames)
{
    StockList stock;
    std::string text, error;
    EXPECT_FALSE(ReadStockList(VARO_RES_DIR, "cb27", stock, text, error));
    EXPECT_NE(error.find("cb27"), std::string::npos);
    EXPECT_NE(error.find("pmr446"), std::string::npos);
    EXPECT_TRUE(ReadStockList(VARO_RES_DIR, "PMR446", stock, text, error)) << "case is ignored";
}
