#pragma once
// Copying the short texts of list notes and report lines: most are a few bytes, for
// which a call of memcpy costs more than the copy.
#include <charconv>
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

// The decimal digits of n at p; returns the end of them. Writes eight bytes
// whatever the number of digits, sixteen for numbers of more than eight digits.
inline char* PutDecimal(char* p, uint32_t n)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (n >= 100000000)
        return std::to_chars(p, p + 16, n).ptr;
    // The eight digits side by side in the bytes of one word, most significant
    // first: two halves of four digits, each split into two of two, then of one.
    uint64_t x = (n / 10000) | (uint64_t(n % 10000) << 32);
    const uint64_t hundreds = ((x * 10486) >> 20) & 0x0000007F0000007Full;
    x = hundreds | ((x - hundreds * 100) << 16);
    const uint64_t tens = ((x * 103) >> 10) & 0x000F000F000F000Full;
    x = tens | ((x - tens * 10) << 8);
    // The leading zeros are the low bytes that are zero.
    const int zeros = x == 0 ? 7 : __builtin_ctzll(x) / 8;
    x = (x >> (8 * zeros)) + 0x3030303030303030ull;
    std::memcpy(p, &x, 8);
    return p + (8 - zeros);
#else
    return std::to_chars(p, p + 16, n).ptr;
#endif
}

// Numbers that mostly grow by a little from one to the next, as the lines of the
// notes of a list do: the last digit of the one before is stepped when it does not
// carry. Each is written as PutDecimal writes it.
class SteppedDecimal {
public:
    char* Put(char* p, uint32_t n)
    {
        const uint32_t step = n - m_last;
        m_last = n;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        if (step < 10 && m_size > 0) {
            const unsigned shift = 8 * (m_size - 1);
            if (((m_digits >> shift) & 0xFF) + step <= '9') {
                m_digits += uint64_t(step) << shift;
                std::memcpy(p, &m_digits, 8);
                return p + m_size;
            }
        }
        char* end = PutDecimal(p, n);
        // Eight bytes written: the digits of numbers of up to eight, kept.
        m_size = n < 100000000 ? unsigned(end - p) : 0;
        std::memcpy(&m_digits, p, 8);
        return end;
#else
        return PutDecimal(p, n);
#endif
    }

private:
    uint64_t m_digits = 0;  // of the number before, in the order they are written
    uint32_t m_last = 0;
    unsigned m_size = 0;    // of the digits kept; none
};

}  // namespace varo
