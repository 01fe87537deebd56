#pragma once
// The heap a piece of code holds at once. Only a program that links the
// varo_heap_count object library counts: it replaces the global operator new and
// delete, so every allocation of that program is counted.
#include <cstddef>

namespace varo {

class HeapPeak {
public:
    // Starts from what is allocated now.
    HeapPeak();
    // The most held at once since the start, above what was held then.
    std::size_t Held() const;

private:
    std::size_t m_base;
};

}  // namespace varo
