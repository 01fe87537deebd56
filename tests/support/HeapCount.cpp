#include "support/HeapCount.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {
std::atomic<std::size_t> g_heapNow{0}, g_heapPeak{0};

// Both forms of delete free here: a sized delete that called the plain one would
// look to gcc's optimiser like a delete of memory that malloc returned.
void Release(void* p) noexcept
{
    if (p) g_heapNow -= malloc_usable_size(p);
    std::free(p);
}
}  // namespace

void* operator new(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    const std::size_t now = g_heapNow += malloc_usable_size(p);
    std::size_t peak = g_heapPeak.load();
    while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now)) {}
    return p;
}
void operator delete(void* p) noexcept
{
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    Release(p);
}

namespace varo {

HeapPeak::HeapPeak() : m_base(g_heapNow.load())
{
    g_heapPeak = m_base;
}

std::size_t HeapPeak::Held() const
{
    return g_heapPeak.load() - m_base;
}

}  // namespace varo
