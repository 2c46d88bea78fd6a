#include "store/jet/FoldedColumn.h"

#include "store/jet/CellColumn.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <type_traits>
#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace jet {

namespace {

const char kRowEnd = '\xFF';

// How common a byte is in folded text, lower for rarer: the letters by their frequency in
// English, the space and the row end most common, digits, punctuation and the rest rare. Only
// the speed of a search depends on it.
struct Commonness
{
    unsigned char of[256];
    constexpr Commonness()
        : of{}
    {
        for (unsigned char& c : of)
            c = 5;
        constexpr char byFrequency[] = "zqjxkvbpygfwmucldrhsnioate";
        for (unsigned i = 0; i + 1 < sizeof byFrequency; ++i)
            of[static_cast<unsigned char>(byFrequency[i])] = static_cast<unsigned char>(10 + i);
        of[static_cast<unsigned char>(' ')] = 40;
        of[static_cast<unsigned char>(kRowEnd)] = 40;
    }
};
constexpr Commonness kCommonness;

int commonness(char c)
{
    return kCommonness.of[static_cast<unsigned char>(c)];
}

// The two places in the needle whose bytes are rarest, tested before the needle is compared.
struct Probes
{
    std::size_t a = 0;
    std::size_t b = 0;
};

Probes rarestPair(const char* needle, std::size_t n)
{
    Probes p{0, n - 1};
    int rarest = commonness(needle[0]);
    for (std::size_t i = 1; i < n; ++i)
        if (const int c = commonness(needle[i]); c < rarest) {
            rarest = c;
            p.a = i;
        }
    int second = 1 << 30;
    for (std::size_t i = 0; i < n; ++i)
        if (const int c = commonness(needle[i]); i != p.a && needle[i] != needle[p.a] && c < second) {
            second = c;
            p.b = i;
        }
    if (second == 1 << 30) // one byte all through
        p.b = p.a == 0 ? n - 1 : 0;
    return p;
}

#if defined(__x86_64__)
#define LECTORIA_AVX2 1
// With AVX2 the searches test 32 positions at a time; the processor is asked once.
bool haveAvx2()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}

// The positions i..i+31 where the needle's two probe bytes both stand, as a bit mask.
__attribute__((target("avx2"))) inline unsigned candidates32(const char* text, std::size_t i, Probes probes, __m256i a,
                                                             __m256i b)
{
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i + probes.a));
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i + probes.b));
    return unsigned(_mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(x, a), _mm256_cmpeq_epi8(y, b))));
}

// 64 positions at a time, tested on the needle's two rarest bytes, so that few places are
// compared in full.
__attribute__((target("avx2"))) const char* findAvx2(const char* text, std::size_t positions, const char* needle,
                                                     std::size_t n, Probes probes)
{
    const __m256i a = _mm256_set1_epi8(needle[probes.a]);
    const __m256i b = _mm256_set1_epi8(needle[probes.b]);
    auto verify = [&](std::size_t i, unsigned mask) -> const char* {
        for (; mask != 0; mask &= mask - 1) {
            const char* p = text + i + unsigned(__builtin_ctz(mask));
            if (std::memcmp(p, needle, n) == 0)
                return p;
        }
        return nullptr;
    };
    std::size_t i = 0;
    for (; i + 64 <= positions; i += 64) {
        const unsigned low = candidates32(text, i, probes, a, b);
        const unsigned high = candidates32(text, i + 32, probes, a, b);
        if ((low | high) != 0) {
            if (const char* p = verify(i, low))
                return p;
            if (const char* p = verify(i + 32, high))
                return p;
        }
    }
    for (; i + 32 <= positions; i += 32) {
        if (const char* p = verify(i, candidates32(text, i, probes, a, b)))
            return p;
    }
    if (i < positions) {
        const std::size_t j = positions - 32;
        return verify(j, candidates32(text, j, probes, a, b) & (0xFFFFFFFFu << (i - j)));
    }
    return nullptr;
}

__attribute__((target("avx2"))) const char* findLastAvx2(const char* text, std::size_t positions, const char* needle,
                                                         std::size_t n)
{
    const Probes probes = rarestPair(needle, n);
    const __m256i a = _mm256_set1_epi8(needle[probes.a]);
    const __m256i b = _mm256_set1_epi8(needle[probes.b]);
    auto verify = [&](std::size_t i, unsigned mask) -> const char* {
        while (mask != 0) {
            const unsigned bit = 31u - unsigned(__builtin_clz(mask));
            const char* p = text + i + bit;
            if (std::memcmp(p, needle, n) == 0)
                return p;
            mask &= ~(1u << bit);
        }
        return nullptr;
    };
    std::size_t i = positions; // the positions from i on have been seen
    for (; i >= 64; i -= 64) {
        const unsigned high = candidates32(text, i - 32, probes, a, b);
        const unsigned low = candidates32(text, i - 64, probes, a, b);
        if ((low | high) != 0) {
            if (const char* p = verify(i - 32, high))
                return p;
            if (const char* p = verify(i - 64, low))
                return p;
        }
    }
    for (; i >= 32; i -= 32) {
        if (const char* p = verify(i - 32, candidates32(text, i - 32, probes, a, b)))
            return p;
    }
    if (i > 0)
        return verify(0, candidates32(text, 0, probes, a, b) & ((1u << i) - 1u));
    return nullptr;
}
#endif

#if defined(__SSE2__)
// The positions i..i+15 where the needle's first and last byte both stand, as a bit mask.
inline unsigned candidates(const char* text, std::size_t i, std::size_t n, __m128i first, __m128i last)
{
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + n - 1));
    return unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
}
#endif

// Appends the `n` characters (UTF-16 units or UTF-8 bytes) from `in` to `bytes` folded as
// foldCase folds ASCII, and returns true, when they are all ASCII; otherwise appends nothing and
// returns false, the text then to go through foldCase.
template<typename Char>
bool appendAsciiFolded(std::string& bytes, const Char* in, std::size_t n)
{
    const std::size_t start = bytes.size();
    bytes.resize(start + n);
    char* out = bytes.data() + start;
    unsigned seen = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto u = unsigned(std::make_unsigned_t<Char>(in[i]));
        seen |= u;
        out[i] = char(u - 'A' < 26u ? u + ('a' - 'A') : u);
    }
    if (seen < 0x80)
        return true;
    bytes.resize(start);
    return false;
}

} // namespace

namespace {

// Searches run over the whole Bible, so they test 16 (SSE2) positions at a time for the needle's
// first and last byte, or 64 (AVX2) for its two rarest (`probes`, chosen beforehand for a search
// of many hits), and compare it only where both agree.
const char* findLiteralWith(const char* text, std::size_t size, const char* needle, std::size_t n,
                            [[maybe_unused]] Probes probes)
{
    if (size < n)
        return nullptr;
    if (n == 1)
        return static_cast<const char*>(std::memchr(text, needle[0], size));
    const std::size_t positions = size - n + 1; // where a match may start
#if defined(LECTORIA_AVX2)
    if (positions >= 32 && haveAvx2())
        return findAvx2(text, positions, needle, n, probes);
#endif
#if defined(__SSE2__)
    if (positions >= 16) {
        const __m128i first = _mm_set1_epi8(needle[0]);
        const __m128i last = _mm_set1_epi8(needle[n - 1]);
        auto verify = [&](std::size_t i, unsigned mask) -> const char* {
            for (; mask != 0; mask &= mask - 1) {
                const char* p = text + i + unsigned(__builtin_ctz(mask));
                if (std::memcmp(p + 1, needle + 1, n - 2) == 0)
                    return p;
            }
            return nullptr;
        };
        std::size_t i = 0;
        for (; i + 16 <= positions; i += 16) {
            if (const char* p = verify(i, candidates(text, i, n, first, last)))
                return p;
        }
        if (i < positions) {
            // One last block that ends at the last position, without the positions already seen.
            const std::size_t j = positions - 16;
            return verify(j, candidates(text, j, n, first, last) & (0xFFFFu << (i - j)));
        }
        return nullptr;
    }
#endif
    return static_cast<const char*>(memmem(text, size, needle, n));
}

// The probe bytes of a needle: none for one byte, which is found by memchr.
Probes probesOf(const char* needle, std::size_t n)
{
    return n >= 2 ? rarestPair(needle, n) : Probes{};
}

} // namespace

const char* findLiteral(const char* text, std::size_t size, const char* needle, std::size_t n)
{
    return findLiteralWith(text, size, needle, n, probesOf(needle, n));
}

const char* findLastLiteral(const char* text, std::size_t size, const char* needle, std::size_t n)
{
    if (size < n)
        return nullptr;
    if (n == 1)
        return static_cast<const char*>(memrchr(text, needle[0], size));
    const std::size_t positions = size - n + 1;
#if defined(LECTORIA_AVX2)
    if (positions >= 32 && haveAvx2())
        return findLastAvx2(text, positions, needle, n);
#endif
#if defined(__SSE2__)
    if (positions >= 16) {
        const __m128i first = _mm_set1_epi8(needle[0]);
        const __m128i last = _mm_set1_epi8(needle[n - 1]);
        auto verify = [&](std::size_t i, unsigned mask) -> const char* {
            while (mask != 0) {
                const unsigned bit = 31u - unsigned(__builtin_clz(mask));
                const char* p = text + i + bit;
                if (std::memcmp(p + 1, needle + 1, n - 2) == 0)
                    return p;
                mask &= ~(1u << bit);
            }
            return nullptr;
        };
        std::size_t i = positions; // the positions from i on have been seen
        for (; i >= 16; i -= 16) {
            if (const char* p = verify(i - 16, candidates(text, i - 16, n, first, last)))
                return p;
        }
        if (i > 0)
            return verify(0, candidates(text, 0, n, first, last) & ((1u << i) - 1u));
        return nullptr;
    }
#endif
    for (std::size_t i = positions; i-- > 0;) {
        if (std::memcmp(text + i, needle, n) == 0)
            return text + i;
    }
    return nullptr;
}

FoldedColumn::FoldedColumn()
    : m_starts{0}
{
}

void FoldedColumn::reserve(std::size_t rows, std::size_t bytes)
{
    m_starts.reserve(rows + 1);
    m_bytes.reserve(bytes);
    prefault(m_starts.data(), m_starts.capacity() * sizeof(std::size_t));
    prefault(m_bytes.data(), m_bytes.capacity());
}

void FoldedColumn::shrinkToFit()
{
    m_bytes.shrink_to_fit();
}

void FoldedColumn::append(const Value& value)
{
    switch (value.kind) {
    case Value::Kind::Null: appendNull(); break;
    case Value::Kind::Integer: appendInteger(value.integer); break;
    case Value::Kind::Text:
        if (!appendAsciiFolded(m_bytes, reinterpret_cast<const char16_t*>(value.text.utf16()),
                               std::size_t(value.text.size())))
            m_bytes += foldCase(value.text);
        endRow();
        break;
    }
}

void FoldedColumn::endRow()
{
    m_bytes += kRowEnd;
    m_starts.push_back(m_bytes.size());
}

void FoldedColumn::appendNull()
{
    endRow();
}

void FoldedColumn::appendInteger(qint64 n)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, n);
    m_bytes.append(digits, result.ptr);
    endRow();
}

void FoldedColumn::appendText(std::string_view utf8)
{
    if (!appendAsciiFolded(m_bytes, utf8.data(), utf8.size()))
        m_bytes += foldCase(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    endRow();
}

int FoldedColumn::rowAt(std::size_t offset) const
{
    return int(std::upper_bound(m_starts.begin(), m_starts.end(), offset) - m_starts.begin()) - 1;
}

int FoldedColumn::nextContaining(std::string_view needle, int from) const
{
    if (from < 0)
        from = 0;
    if (from >= rowCount())
        return rowCount();
    const std::size_t start = m_starts[std::size_t(from)];
    const char* hit = findLiteral(m_bytes.data() + start, m_bytes.size() - start, needle.data(), needle.size());
    return hit ? rowAt(std::size_t(hit - m_bytes.data())) : rowCount();
}

void FoldedColumn::markContaining(std::string_view needle, int from, int to, unsigned char* marks) const
{
    from = std::max(from, 0);
    to = std::min(to, rowCount());
    if (from >= to)
        return;
    const char* bytes = m_bytes.data();
    std::size_t at = m_starts[std::size_t(from)];
    const std::size_t end = m_starts[std::size_t(to)];
    std::size_t row = std::size_t(from);
    const Probes probes = probesOf(needle.data(), needle.size());
    while (at < end) {
        const char* hit = findLiteralWith(bytes + at, end - at, needle.data(), needle.size(), probes);
        if (!hit)
            return;
        const std::size_t offset = std::size_t(hit - bytes);
        // The hits come in order and often close together: look a few rows ahead before
        // searching the rest of the offsets.
        std::size_t steps = 0;
        while (m_starts[row + 1] <= offset && ++steps < 8)
            ++row;
        if (m_starts[row + 1] <= offset)
            row = std::size_t(std::upper_bound(m_starts.begin() + std::ptrdiff_t(row), m_starts.end(), offset) -
                              m_starts.begin()) -
                  1;
        marks[row] = 1;
        at = m_starts[row + 1]; // the rest of this row need not be searched
    }
}

int FoldedColumn::previousContaining(std::string_view needle, int from) const
{
    if (from >= rowCount())
        from = rowCount() - 1;
    if (from < 0)
        return -1;
    const char* hit = findLastLiteral(m_bytes.data(), m_starts[std::size_t(from) + 1], needle.data(), needle.size());
    return hit ? rowAt(std::size_t(hit - m_bytes.data())) : -1;
}

} // namespace jet
