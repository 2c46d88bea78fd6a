#pragma once

#include <cstddef>

// Reading UTF-8 one character at a time, for the Like matcher. Text that is not valid UTF-8 is
// read too: every byte that does not start a complete sequence counts as a character of its own,
// and nothing is ever read outside the given range.
namespace jet::utf8 {

constexpr char32_t Replacement = 0xFFFD;

// Decodes the character at `p` (p < end) into `c`; returns its length in bytes (1 to 4).
inline std::size_t decode(const char* p, const char* end, char32_t& c)
{
    const auto b = static_cast<unsigned char>(*p);
    if (b < 0x80) {
        c = b;
        return 1;
    }
    std::size_t n = 0;
    char32_t value = 0;
    if ((b & 0xE0) == 0xC0) {
        n = 2;
        value = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3;
        value = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4;
        value = b & 0x07;
    } else {
        c = Replacement;
        return 1;
    }
    if (std::size_t(end - p) < n) {
        c = Replacement;
        return 1;
    }
    for (std::size_t i = 1; i < n; ++i) {
        const auto cont = static_cast<unsigned char>(p[i]);
        if ((cont & 0xC0) != 0x80) {
            c = Replacement;
            return 1;
        }
        value = (value << 6) | (cont & 0x3F);
    }
    c = value;
    return n;
}

inline std::size_t length(const char* p, const char* end)
{
    char32_t ignored = 0;
    return decode(p, end, ignored);
}

// Decodes the character that ends at `end` (floor < end) into `c`; returns where it starts.
inline const char* previous(const char* floor, const char* end, char32_t& c)
{
    const char* start = end - 1;
    for (int back = 0; back < 3 && start > floor && (static_cast<unsigned char>(*start) & 0xC0) == 0x80; ++back)
        --start;
    if (start + decode(start, end, c) == end)
        return start;
    decode(end - 1, end, c);
    return end - 1;
}

} // namespace jet::utf8
