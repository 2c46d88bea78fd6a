#include "store/jet/FoldedColumn.h"

#include "store/jet/CellColumn.h"
#include "store/jet/TwoThreads.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <mutex>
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

namespace {

struct WordBytes
{
    bool of[256];
    constexpr WordBytes()
        : of{}
    {
        for (int c = 0; c < 256; ++c)
            of[c] =
                (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0x80 && c != 0xFF);
    }
};
constexpr WordBytes kWordBytes; // letters, digits and the bytes of characters beyond ASCII

inline bool wordByte(char c)
{
    return kWordBytes.of[static_cast<unsigned char>(c)];
}

// Bit i set when the byte at p[i] is a word byte, for the first `n` (at most 64) bytes.
std::uint64_t wordBytesMask(const char* p, std::size_t n)
{
#if defined(__SSE2__)
    if (n == 64) {
        // Letters are the bytes that ORed with 0x20 lie in a..z; bytes from 0x80 compare as
        // negative, so only the test for 0xFF tells them from the rest.
        const __m128i caseBit = _mm_set1_epi8(0x20);
        const __m128i beforeA = _mm_set1_epi8('a' - 1), afterZ = _mm_set1_epi8('z' + 1);
        const __m128i before0 = _mm_set1_epi8('0' - 1), after9 = _mm_set1_epi8('9' + 1);
        const __m128i zero = _mm_setzero_si128(), rowEnd = _mm_set1_epi8(kRowEnd);
        std::uint64_t mask = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + std::ptrdiff_t{16} * k));
            const __m128i lower = _mm_or_si128(c, caseBit);
            const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(lower, beforeA), _mm_cmplt_epi8(lower, afterZ));
            const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(c, before0), _mm_cmplt_epi8(c, after9));
            const __m128i high = _mm_andnot_si128(_mm_cmpeq_epi8(c, rowEnd), _mm_cmplt_epi8(c, zero));
            const __m128i word = _mm_or_si128(_mm_or_si128(letter, digit), high);
            mask |= std::uint64_t(unsigned(_mm_movemask_epi8(word))) << (16 * k);
        }
        return mask;
    }
#endif
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < n; ++i)
        mask |= std::uint64_t(wordByte(p[i])) << i;
    return mask;
}

// Below this size a column is searched faster than its words are gathered.
constexpr std::size_t kWordsFromBytes = std::size_t{512} * 1024;

} // namespace

bool WordIndex::isWordByte(unsigned char c)
{
    return kWordBytes.of[c];
}

namespace {

// The distinct words of a run of rows, numbered in the order they first occur. A word's slot
// holds its first eight bytes and its length, which tell most words apart without reading the
// word itself.
class WordTable
{
public:
    // Room for the words of about `bytes` of text before the table first grows.
    explicit WordTable(std::size_t bytes = 0)
        : m_slots(std::bit_ceil(std::clamp<std::size_t>(bytes / 64, 64, std::size_t(1) << 14)))
    {
    }
    std::size_t size() const { return m_words.size(); }
    std::string_view word(std::uint32_t w) const { return m_words[w]; }
    // The number of `word` (not empty), which is added when it is new. `readable` bytes may be
    // read from its start (at least its size).
    std::uint32_t numberOf(std::string_view word, std::size_t readable)
    {
        const std::uint64_t key = keyOf(word, readable);
        const auto length = std::uint32_t(word.size());
        std::size_t slot = slotOf(key, length, m_slots.size());
        for (;; slot = (slot + 1) & (m_slots.size() - 1)) {
            const Slot& s = m_slots[slot];
            if (s.length == 0)
                break;
            if (s.key == key && s.length == length &&
                (length <= 8 || std::memcmp(m_words[s.word].data() + 8, word.data() + 8, length - 8) == 0))
                return s.word;
        }
        const auto w = std::uint32_t(m_words.size());
        m_slots[slot] = {key, length, w};
        m_words.push_back(word);
        if (m_words.size() * 2 > m_slots.size())
            grow();
        return w;
    }

private:
    struct Slot
    {
        std::uint64_t key = 0;
        std::uint32_t length = 0; // 0 for a free slot
        std::uint32_t word = 0;
    };

    static std::uint64_t keyOf(std::string_view word, std::size_t readable)
    {
        std::uint64_t key = 0;
        if (readable >= 8) {
            std::memcpy(&key, word.data(), 8);
            if (word.size() < 8)
                key &= ~std::uint64_t(0) >> (64 - 8 * word.size());
        } else {
            for (std::size_t i = 0; i < std::min<std::size_t>(word.size(), 8); ++i)
                key |= std::uint64_t(static_cast<unsigned char>(word[i])) << (8 * i);
        }
        return key;
    }

    static std::size_t slotOf(std::uint64_t key, std::uint32_t length, std::size_t slots)
    {
        const std::uint64_t h = (key ^ (std::uint64_t(length) << 59)) * 0x9E3779B97F4A7C15ull;
        return std::size_t(h >> 40) & (slots - 1);
    }

    void grow()
    {
        std::vector<Slot> grown(m_slots.size() * 2);
        for (const Slot& s : m_slots) {
            if (s.length == 0)
                continue;
            std::size_t slot = slotOf(s.key, s.length, grown.size());
            while (grown[slot].length != 0)
                slot = (slot + 1) & (grown.size() - 1);
            grown[slot] = s;
        }
        m_slots = std::move(grown);
    }

    std::vector<Slot> m_slots; // open addressing, at most half full
    std::vector<std::string_view> m_words;
};

// The words of rows [from, to): the numbers of the words each row holds, each once, row after
// row.
struct RowWords
{
    WordTable table;
    std::vector<std::uint32_t> held;      // word numbers, row after row
    std::vector<std::size_t> heldEnds;    // where each row's numbers end in `held`
    std::vector<std::uint32_t> rowCounts; // how many rows hold each word

    void gather(const FoldedColumn& column, int from, int to)
    {
        std::vector<int> lastRow; // the last row that held each word
        const char* bytes = column.data();
        const std::size_t bytesEnd = column.bytesBefore(column.rowCount());
        const std::size_t end = column.bytesBefore(to); // a row end: no word runs past it
        table = WordTable(end - column.bytesBefore(from));
        heldEnds.reserve(std::size_t(to - from));
        held.reserve((end - column.bytesBefore(from)) / 6);
        int row = from;
        std::size_t rowEnd = column.bytesBefore(from + 1);
        std::uint64_t carried = 0; // 1 when the byte before the block is a word byte
        for (std::size_t block = column.bytesBefore(from); block < end; block += 64) {
            const std::uint64_t mask = wordBytesMask(bytes + block, std::min<std::size_t>(64, end - block));
            std::uint64_t starts = mask & ~((mask << 1) | carried);
            carried = mask >> 63;
            for (; starts != 0; starts &= starts - 1) {
                const auto i = unsigned(__builtin_ctzll(starts));
                const std::size_t start = block + i;
                std::size_t length;
                if (const std::uint64_t after = ~mask >> i; after != 0) {
                    length = std::size_t(__builtin_ctzll(after));
                } else {
                    length = 64 - i; // on into the next block
                    while (wordByte(bytes[start + length]))
                        ++length;
                }
                while (start >= rowEnd) {
                    heldEnds.push_back(held.size());
                    ++row;
                    rowEnd = column.bytesBefore(row + 1);
                }
                const std::uint32_t w = table.numberOf({bytes + start, length}, bytesEnd - start);
                if (w == lastRow.size()) {
                    lastRow.push_back(-1);
                    rowCounts.push_back(0);
                }
                if (lastRow[w] != row) {
                    lastRow[w] = row;
                    ++rowCounts[w];
                    held.push_back(w);
                }
            }
        }
        for (; row < to; ++row)
            heldEnds.push_back(held.size());
    }
};

} // namespace

WordIndex::WordIndex(const FoldedColumn& column)
{
    // The two halves of the rows are gathered at once; the second's words are then numbered
    // as in the first, and the rows of each word laid out in turn, the first half's before the
    // second's.
    const int rows = column.rowCount();
    const int middle = column.rowAt(column.bytesBefore(rows) / 2);
    RowWords first, second;
    const auto gatherFirst = [&] { first.gather(column, 0, middle); };
    const auto gatherSecond = [&] { second.gather(column, middle, rows); };
    if (column.bytesBefore(rows) >= kWordsFromBytes) {
        inTwoThreads(gatherSecond, gatherFirst);
    } else {
        gatherFirst();
        gatherSecond();
    }
    std::vector<std::uint32_t> renumbered(second.table.size());
    for (std::uint32_t w = 0; w < second.table.size(); ++w) {
        renumbered[w] = first.table.numberOf(second.table.word(w), second.table.word(w).size());
        first.rowCounts.resize(first.table.size(), 0);
        first.rowCounts[renumbered[w]] += second.rowCounts[w];
    }

    const std::size_t words = first.table.size();
    std::size_t wordBytes = 0;
    for (std::uint32_t w = 0; w < words; ++w)
        wordBytes += first.table.word(w).size() + 1;
    m_words.reserve(wordBytes);
    m_wordStarts.reserve(words + 1);
    m_rowStarts.reserve(words + 1);
    std::uint32_t rowsSoFar = 0;
    for (std::uint32_t w = 0; w < words; ++w) {
        m_wordStarts.push_back(std::uint32_t(m_words.size()));
        m_words += first.table.word(w);
        m_words += kRowEnd;
        m_rowStarts.push_back(rowsSoFar);
        rowsSoFar += first.rowCounts[w];
    }
    m_wordStarts.push_back(std::uint32_t(m_words.size()));
    m_rowStarts.push_back(rowsSoFar);
    m_rows.resize(rowsSoFar);
    std::vector<std::uint32_t> next(m_rowStarts.begin(), m_rowStarts.end() - 1);
    std::size_t at = 0;
    for (int row = 0; row < middle; ++row)
        for (; at < first.heldEnds[std::size_t(row)]; ++at)
            m_rows[next[first.held[at]]++] = row;
    at = 0;
    for (int row = middle; row < rows; ++row)
        for (; at < second.heldEnds[std::size_t(row - middle)]; ++at)
            m_rows[next[renumbered[second.held[at]]]++] = row;
}

void WordIndex::markContaining(std::string_view needle, int from, int to, unsigned char* marks) const
{
    const char* text = m_words.data();
    const std::size_t size = m_words.size();
    const Probes probes = probesOf(needle.data(), needle.size());
    std::size_t at = 0;
    std::size_t word = 0;
    while (at < size) {
        const char* hit = findLiteralWith(text + at, size - at, needle.data(), needle.size(), probes);
        if (!hit)
            return;
        const std::size_t offset = std::size_t(hit - text);
        word = std::size_t(std::upper_bound(m_wordStarts.begin() + std::ptrdiff_t(word), m_wordStarts.end(),
                                            std::uint32_t(offset)) -
                           m_wordStarts.begin()) -
               1;
        const int* first = m_rows.data() + m_rowStarts[word];
        const int* last = m_rows.data() + m_rowStarts[word + 1];
        for (const int* r = std::lower_bound(first, last, from); r != last && *r < to; ++r)
            marks[*r] = 1;
        at = m_wordStarts[word + 1]; // the rest of this word need not be searched
    }
}

struct FoldedColumn::Words
{
    std::mutex lock;
    std::unique_ptr<const WordIndex> index;
};

FoldedColumn::FoldedColumn()
    : m_starts{0}
    , m_words(std::make_unique<Words>())
{
}

FoldedColumn::FoldedColumn(FoldedColumn&&) noexcept = default;
FoldedColumn& FoldedColumn::operator=(FoldedColumn&&) noexcept = default;
FoldedColumn::~FoldedColumn() = default;

bool FoldedColumn::searchesByWords(std::string_view needle) const
{
    return m_bytes.size() >= kWordsFromBytes && !needle.empty() && std::all_of(needle.begin(), needle.end(), wordByte);
}

void FoldedColumn::prepareWords() const
{
    if (m_bytes.size() >= kWordsFromBytes)
        words();
}

const WordIndex& FoldedColumn::words() const
{
    const std::lock_guard<std::mutex> locked(m_words->lock);
    if (!m_words->index) {
        m_words->index = std::make_unique<const WordIndex>(*this);
        // The gathering's lists of the Bible's words, row after row, are freed by now; without
        // this they stay resident as free memory of the allocator's pool.
        releaseFreedMemory();
    }
    return *m_words->index;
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
    m_words->index.reset(); // gathered again at the next search that needs them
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
    if (searchesByWords(needle)) {
        words().markContaining(needle, from, to, marks);
        return;
    }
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
