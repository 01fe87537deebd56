// Which rows of a list read at its Locations only list order can place: those whose
// Location lies past the last channel, counted as the list counts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lists/ListOrder.h"

using namespace varo;

namespace {

const BandLimits TwoMetres{13600000, 17399500, 0, 0};

struct PastCase {
    const char* name;
    const char* list;
    int past;
};

const PastCase PastCases[] = {
    {"numbered through three bands", "Location,Frequency\n1,145.5\n129,145.5\n301,145.5\n128,145.5\n", 2},
    // Location 127 of a list counting from 0 is channel 128; 128 is past it.
    {"counting from 0", "Location,Frequency\n0,145.5\n127,145.5\n128,145.5\n", 1},
    // No channel number at all: list order does not help a row it would leave out anyway.
    {"no number, a sign, a second row for a channel",
     "Location,Frequency\nx,145.5\n-3,145.5\n4,145.5\n4,146\n", 0},
    {"past the last channel and out of the band", "Location,Frequency\n200,12.5\n", 1},
};

TEST(ListOrder, CountsTheRowsPastTheLastChannel)
{
    for (const PastCase& c : PastCases) {
        SCOPED_TRACE(c.name);
        const ChannelList list = ParseChannelList(c.list, TwoMetres);
        ASSERT_TRUE(list.IsList());
        EXPECT_EQ(RowsPastLastChannel(list), c.past);
    }
}

// Which channels an image uses; the others are erased.
std::vector<uint8_t> ImageUsing(const std::vector<int>& channels)
{
    std::vector<uint8_t> image(ImageSize, 0xFF);
    for (int n : channels)
        ChannelRecord(image.data(), n).SetRxFreq(Frequency::Typed("145.50000").OnGrid(TwoMetres));
    return image;
}

struct DefaultCase {
    const char* name;
    const char* list;
    std::vector<int> inUse;
    bool locked;
    bool inOrder;
    int firstChannel;
};

const DefaultCase DefaultCases[] = {
    {"an ordinary list goes to its Locations",
     "Location,Frequency\n1,145.5\n128,145.5\n",
     {1, 2},
     false,
     false,
     3},
    {"rows past the last channel: list order from the first free",
     "Location,Frequency\n1,145.5\n129,145.5\n",
     {1, 2, 4},
     false,
     true,
     3},
    {"a gap before the last used one is free", "Location,Frequency\n300,145.5\n", {2, 3}, false, true, 1},
    // Channels 100-128 the lock keeps are never free; nothing open is free: channel 1.
    {"every open channel in use under the lock", "Location,Frequency\n300,145.5\n", {}, true, true, 1},
};

TEST(ListOrder, DefaultsToListOrderFromTheFirstFreeChannelWhenRowsLiePastTheLast)
{
    for (const DefaultCase& c : DefaultCases) {
        SCOPED_TRACE(c.name);
        const ChannelList list = ParseChannelList(c.list, TwoMetres);
        ASSERT_TRUE(list.IsList());
        std::vector<int> inUse = c.inUse;
        if (c.locked)  // every channel the lock leaves open
            for (int n = 1; n < FirstLockableChannel; ++n)
                inUse.push_back(n);
        const std::vector<uint8_t> image = ImageUsing(inUse);
        ChannelLocks locks;
        locks.highChannels = c.locked;
        const ListPlacementChoice choice = DefaultListPlacement(list, image.data(), locks);
        EXPECT_EQ(choice.inOrder, c.inOrder);
        EXPECT_EQ(choice.firstChannel, c.firstChannel);
    }
}

}  // namespace
