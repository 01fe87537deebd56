// What reading a channel list holds in memory at once: a text as large as a list
// may be, of blank records and one row, costs no more than the text itself. Every
// allocation of this program is counted, which is why it is a program of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>
#include <string>

#include "image/ChannelList.h"

namespace {
std::atomic<std::size_t> g_heapNow{0}, g_heapPeak{0};
}

void* operator new(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    const std::size_t now = g_heapNow += malloc_usable_size(p);
    std::size_t peak = g_heapPeak.load();
    while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now)) {
    }
    return p;
}
namespace {
// Both forms of delete free here: a sized delete that called the plain one would
// look to gcc's optimiser like a delete of memory that malloc returned.
void Release(void* p) noexcept
{
    if (p)
        g_heapNow -= malloc_usable_size(p);
    std::free(p);
}
}  // namespace
void operator delete(void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }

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
        const std::size_t before = g_heapNow.load();
        g_heapPeak = before;
        {
            const ChannelList list = ParseChannelList(text, vhf, c.placement);
            ASSERT_TRUE(list.IsList());
            EXPECT_EQ(list.dataRows, 1);
            EXPECT_EQ(list.rows.size(), 1u);
        }
        const std::size_t held = g_heapPeak.load() - before;
        EXPECT_LT(held, text.size()) << held << " bytes held for a text of " << text.size();
    }
}
