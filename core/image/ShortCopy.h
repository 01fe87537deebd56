#pragma once
// Copying the short texts of list notes and report lines: most are a few bytes, for
// which a call of memcpy costs more than the copy.
#include <cstdint>
#include <cstring>
#include <string_view>

namespace varo {

// s (at most 16 bytes) to p; returns the end of the copy. Reads and writes only the
// bytes of s.
inline char* PutShort(char* p, std::string_view s)
{
    const char* q = s.data();
    const std::size_t n = s.size();
    if (n >= 8) {
        // Two copies of eight that overlap in the middle.
        uint64_t a, b;
        std::memcpy(&a, q, 8);
        std::memcpy(&b, q + n - 8, 8);
        std::memcpy(p, &a, 8);
        std::memcpy(p + n - 8, &b, 8);
    } else if (n >= 4) {
        uint32_t a, b;
        std::memcpy(&a, q, 4);
        std::memcpy(&b, q + n - 4, 4);
        std::memcpy(p, &a, 4);
        std::memcpy(p + n - 4, &b, 4);
    } else {
        for (std::size_t i = 0; i < n; ++i)
            p[i] = q[i];
    }
    return p + n;
}

// s to p; returns the end of the copy.
inline char* PutText(char* p, std::string_view s)
{
    if (s.size() > 16) {
        std::memcpy(p, s.data(), s.size());
        return p + s.size();
    }
    return PutShort(p, s);
}

}  // namespace varo
