// Which rows of a list read at its Locations only list order can place: those whose
// Location lies past the last channel, counted as the list counts.
#include <gtest/gtest.h>

#include <string>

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
    {"no number, a sign, a second row for a channel", "Location,Frequency\nx,145.5\n-3,145.5\n4,145.5\n4,146\n", 0},
    {"past the last channel and out of the band", "Location,Frequency\n200,12.5\n", 1},
};

TEST(ListOrder, CountsTheRowsPastTheLastChannel) {
    for (const PastCase& c : PastCases) {
        SCOPED_TRACE(c.name);
        const ChannelList list = ParseChannelList(c.list, TwoMetres);
        ASSERT_TRUE(list.IsList());
        EXPECT_EQ(RowsPastLastChannel(list), c.past);
    }
}

}  // namespace
