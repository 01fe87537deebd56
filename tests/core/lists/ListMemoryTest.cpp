// What reading a channel list holds in memory at once: a text as large as a list
// may be, of blank records and one row, costs no more than the text itself, and a
// list of many rows left out a few times the text. Every allocation of this program
// is counted, which is why it is a program of its own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lists/ChannelList.h"
#include "support/HeapCount.h"

using namespace varo;

TEST(ListMemory, BlankRecordsCostNothing)
{
    const BandLimits vhf{13600000, 17399500, 0, 0};
    const struct {
        const char* what;
        const char* head;
        const char* blank;
        ListPlacement placement;
    } cases[] = {
        {"import of blank lines", "Location,Frequency\n1,146.52\n", "\n", ListPlacement::ByLocation},
        {"import of a spreadsheet's blank rows", "Location,Frequency\r\n1,146.52\r\n", ",,,,\r\n",
         ListPlacement::ByLocation},
        {"paste of blank lines", "Location\tFrequency\n1\t146.52\n", "\n", ListPlacement::InOrder},
        {"paste of a spreadsheet's blank rows", "Location\tFrequency\n1\t146.52\n", "\t\t\t\n",
         ListPlacement::InOrder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = c.head;
        const std::size_t blankSize = std::strlen(c.blank);
        text.reserve(MaxChannelListBytes);
        while (text.size() + blankSize <= MaxChannelListBytes)
            text += c.blank;
        const HeapPeak peak;
        {
            const ChannelList list = ParseChannelList(text, vhf, c.placement);
            ASSERT_TRUE(list.IsList());
            EXPECT_EQ(list.dataRows, 1);
            EXPECT_EQ(list.rows.size(), 1u);
        }
        const std::size_t held = peak.Held();
        EXPECT_LT(held, text.size()) << held << " bytes held for a text of " << text.size();
    }
}

// A list of 10^5 rows left out, as large as a list of such rows comes: its notes, one
// per row with its two texts, hold a few times the text, never twice at once as they
// grow. By Location (beyond the last channel) and in order (outside the band).
TEST(ListMemory, ManyRowsLeftOutCostAFewTimesTheText)
{
    const BandLimits vhf{13600000, 17399500, 0, 0};
    std::string text = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,Mode,Power\n";
    for (int i = 1; i <= 100000; ++i)
        text += std::to_string(i) + ",N" + std::to_string(i) + ",12.500,,,,,,FM,High\n";
    for (ListPlacement placement : {ListPlacement::ByLocation, ListPlacement::InOrder}) {
        SCOPED_TRACE(placement == ListPlacement::InOrder ? "in order" : "by Location");
        const HeapPeak peak;
        std::size_t notes = 0;
        {
            const ChannelList list = ParseChannelList(text, vhf, placement);
            notes = list.notes.size();
        }
        EXPECT_EQ(notes, 100000u);
        const std::size_t held = peak.Held();
        EXPECT_LT(held, 3 * text.size()) << held << " bytes held for a text of " << text.size();
    }
}
