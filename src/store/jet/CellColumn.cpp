#include "store/jet/CellColumn.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <type_traits>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace jet {

void prefault(void* p, std::size_t bytes)
{
#if defined(__linux__)
#if !defined(MADV_POPULATE_WRITE)
#define MADV_POPULATE_WRITE 23 // Linux 5.14
#endif
    static const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    static bool works = page > 0;
    if (!works || bytes == 0)
        return;
    // The whole pages inside the range: the pages at its edges may hold other data.
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(p) + page - 1) / page * page;
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(p) + bytes) / page * page;
    if (end > begin && madvise(static_cast<char*>(p) + (begin - reinterpret_cast<std::uintptr_t>(p)), end - begin,
                               MADV_POPULATE_WRITE) != 0)
        works = false; // an older system: the pages come as they are written
#else
    (void)p;
    (void)bytes;
#endif
}

namespace {
// Gives the system back the whole pages inside [p, p + bytes), whose contents are no longer
// read: they read as zeros afterwards. Does nothing where the system cannot.
void releasePages(void* p, std::size_t bytes)
{
#if defined(__linux__)
    static const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    if (page == 0 || bytes == 0)
        return;
    // The whole pages inside [p, p + bytes), found from the pointer itself.
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t skip = (page - at % page) % page;
    if (bytes <= skip)
        return;
    const std::uintptr_t whole = (bytes - skip) / page * page;
    if (whole > 0)
        madvise(static_cast<char*>(p) + skip, whole, MADV_DONTNEED);
#else
    (void)p;
    (void)bytes;
#endif
}
} // namespace

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void CellColumn::Free::operator()(char* p) const
{
    // The buffer comes from realloc, so it must go back through free, not delete.
    std::free(p);
}

CellColumn::CellColumn() = default;
CellColumn::~CellColumn() = default;
CellColumn::CellColumn(CellColumn&&) noexcept = default;
CellColumn& CellColumn::operator=(CellColumn&&) noexcept = default;

std::string_view CellColumn::utf8(int row) const
{
    const auto r = std::size_t(row);
    if (m_kinds[r] == kChanged)
        return m_changed.at(row);
    // A text starts where the row before ends: with ends {3, 3, 8}, row 1 is empty and row 2 takes
    // bytes 3 to 8. Valid only for a row that holds text, since m_ends may be empty otherwise. The
    // view into the buffer lasts until the buffer is reallocated.
    const std::size_t start = r == 0 ? 0 : m_ends[r - 1];
    return {m_text.get() + start, m_ends[r] - start};
}

QString CellColumn::text(int row) const
{
    const std::string_view bytes = utf8(row);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

Value CellColumn::value(int row) const
{
    switch (kind(row)) {
    case Value::Kind::Null: return Value::null();
    case Value::Kind::Integer: return Value::fromInteger(integer(row));
    case Value::Kind::Text: return Value::fromText(text(row));
    }
    return Value::null();
}

bool CellColumn::holds(int row, const Value& value) const
{
    // Kinds are compared first, so the number 5 and the text "5" count as different.
    if (kind(row) != value.kind)
        return false;
    switch (value.kind) {
    case Value::Kind::Null: return true;
    case Value::Kind::Integer: return integer(row) == value.integer;
    case Value::Kind::Text: return text(row) == value.text;
    }
    return false;
}

// Adds a row to every array in use. The number gets a filler 0 and the end offset repeats the last
// one, so that the next text still starts in the right place.
void CellColumn::pushKind(unsigned char kind)
{
    m_kinds.push_back(kind);
    if (m_wide)
        m_integers.push_back(0);
    else if (!m_narrow.empty())
        m_narrow.push_back(0);
    if (!m_ends.empty())
        m_ends.push_back(m_ends.back());
}

void CellColumn::ensureIntegers()
{
    if (!m_wide && m_narrow.empty())
        m_narrow.assign(m_kinds.size(), 0); // the rows before held no number
}

void CellColumn::storeInteger(std::size_t row, qint64 n)
{
    ensureIntegers();
    if (!m_wide && n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max()) {
        m_narrow[row] = std::int32_t(n);
        return;
    }
    // Reached by the first number outside 32 bits, such as 2147483648. The column then stays wide,
    // even if that number is replaced later.
    if (!m_wide)
        widen();
    m_integers[row] = n;
}

void CellColumn::widen()
{
    // Takes the larger capacity, so that room reserved for rows still to come is not lost in the
    // change.
    m_integers.reserve(std::max(m_narrow.capacity(), m_kinds.capacity()));
    m_integers.assign(m_narrow.begin(), m_narrow.end());
    std::vector<std::int32_t>().swap(m_narrow);
    m_wide = true;
}

void CellColumn::appendNull()
{
    pushKind(kNull);
}

void CellColumn::appendInteger(qint64 n)
{
    // The row must exist before the number is stored: ensureIntegers sizes a new array by m_kinds,
    // and storeInteger writes into the last place.
    pushKind(kInteger);
    storeInteger(m_kinds.size() - 1, n);
}

void CellColumn::reserveRows(std::size_t rows, bool numbers) noexcept
{
    try {
        m_kinds.reserve(rows);
        if (numbers) {
            ensureIntegers();
            if (m_wide)
                m_integers.reserve(rows);
            else
                m_narrow.reserve(rows);
        } else {
            m_ends.reserve(rows);
        }
    } catch (const std::exception&) {
        // a hint only
    }
}

// Touches only the spare room between size and capacity, so it has an effect only after the arrays
// were reserved; no array grows and no value changes.
void CellColumn::prefaultRows(std::size_t rows)
{
    const auto ahead = [rows](auto& array) {
        using Item = typename std::remove_reference_t<decltype(array)>::value_type;
        const std::size_t upTo = std::min(rows, array.capacity());
        if (upTo > array.size())
            prefault(array.data() + array.size(), (upTo - array.size()) * sizeof(Item));
    };
    ahead(m_kinds);
    ahead(m_narrow);
    ahead(m_integers);
    ahead(m_ends);
}

bool CellColumn::growText(std::size_t capacity)
{
    char* grown = static_cast<char*>(std::realloc(m_text.get(), capacity));
    if (!grown)
        return false;
    (void)m_text.release(); // realloc has moved or kept the block: it is not freed here
    m_text.reset(grown);
    m_textCapacity = capacity;
    return true;
}

void CellColumn::reserveText(std::size_t bytes) noexcept
{
    bytes = std::min<std::size_t>(bytes, std::numeric_limits<std::uint32_t>::max());
    if (bytes > m_textCapacity)
        growText(bytes); // a hint only
}

void CellColumn::appendText(const char* utf8, std::size_t size)
{
    if (m_textSize + size > std::numeric_limits<std::uint32_t>::max()) {
        // Past what the offsets reach: the text is held on its own.
        pushKind(kChanged);
        m_changed[rowCount() - 1].assign(utf8, size);
        return;
    }
    if (m_textSize + size > m_textCapacity &&
        !growText(std::min<std::size_t>(std::max({m_textSize + size, m_textCapacity * 2, std::size_t(4096)}),
                                        std::numeric_limits<std::uint32_t>::max())))
        throw std::bad_alloc();
    if (m_textSize + size > m_textPrefaulted) {
        // The pages ahead, as many as the texts hold so far, up to a quarter of a megabyte at a
        // time: a column of a few short texts makes no more present than it fills.
        const std::size_t ahead = std::min<std::size_t>(m_textSize + size, 1u << 18);
        const std::size_t upTo = std::min(m_textCapacity, std::max(m_textSize + size, m_textPrefaulted + ahead));
        prefault(m_text.get() + m_textPrefaulted, upTo - m_textPrefaulted);
        m_textPrefaulted = upTo;
    }
    if (size > 0)
        std::memcpy(m_text.get() + m_textSize, utf8, size);
    m_textSize += size;
    pushKind(kText);
    if (m_ends.empty())
        m_ends.assign(m_kinds.size(), 0); // the rows before held no text
    m_ends.back() = std::uint32_t(m_textSize);
}

void CellColumn::append(const Value& value)
{
    switch (value.kind) {
    case Value::Kind::Null: appendNull(); break;
    case Value::Kind::Integer: appendInteger(value.integer); break;
    case Value::Kind::Text: {
        const QByteArray bytes = value.text.toUtf8();
        appendText(bytes.constData(), std::size_t(bytes.size()));
        break;
    }
    }
}

void CellColumn::appendRows(CellColumn&& other)
{
    const std::size_t base = m_kinds.size();
    const std::size_t count = other.m_kinds.size();
    if (m_textSize + other.m_textSize > std::numeric_limits<std::uint32_t>::max()) {
        // Past what the offsets reach: row by row, the texts beyond held on their own.
        for (int r = 0; r < other.rowCount(); ++r) {
            switch (other.kind(r)) {
            case Value::Kind::Null: appendNull(); break;
            case Value::Kind::Integer: appendInteger(other.integer(r)); break;
            case Value::Kind::Text: {
                const std::string_view text = other.utf8(r);
                appendText(text.data(), text.size());
                break;
            }
            }
        }
        return;
    }
    if (other.m_wide || !other.m_narrow.empty()) {
        ensureIntegers();
        if (other.m_wide && !m_wide)
            widen();
    }
    if (m_wide) {
        if (other.m_wide)
            m_integers.insert(m_integers.end(), other.m_integers.begin(), other.m_integers.end());
        else if (!other.m_narrow.empty())
            m_integers.insert(m_integers.end(), other.m_narrow.begin(), other.m_narrow.end());
        else
            m_integers.resize(base + count, 0);
    } else if (!m_narrow.empty()) {
        if (!other.m_narrow.empty())
            m_narrow.insert(m_narrow.end(), other.m_narrow.begin(), other.m_narrow.end());
        else
            m_narrow.resize(base + count, 0);
    }
    if (!other.m_ends.empty()) {
        const std::size_t size = m_textSize + other.m_textSize;
        if (size > m_textCapacity && !growText(size))
            throw std::bad_alloc();
        // A block at a time: the block's pages here made present, the block copied, and its pages
        // of `other` given back, so that the texts are not held twice while they move (the pages
        // for all of `other` made present first held its texts twice at the peak, 2 MB of the
        // King James).
        constexpr std::size_t block = std::size_t(1) << 18;
        for (std::size_t done = 0; done < other.m_textSize; done += block) {
            const std::size_t n = std::min(block, other.m_textSize - done);
            const std::size_t upTo = m_textSize + done + n;
            if (upTo > m_textPrefaulted) {
                prefault(m_text.get() + m_textPrefaulted, upTo - m_textPrefaulted);
                m_textPrefaulted = upTo;
            }
            std::memcpy(m_text.get() + m_textSize + done, other.m_text.get() + done, n);
            releasePages(other.m_text.get() + done, n);
        }
        if (m_ends.empty())
            m_ends.assign(base, 0); // the rows before held no text
        m_ends.reserve(base + count);
        for (const std::uint32_t end : other.m_ends)
            m_ends.push_back(std::uint32_t(m_textSize + end));
        m_textSize = size;
    } else if (!m_ends.empty()) {
        const std::uint32_t end = m_ends.back();
        m_ends.resize(base + count, end);
    }
    for (const auto& [row, text] : other.m_changed)
        m_changed.emplace(int(base) + row, text);
    m_kinds.insert(m_kinds.end(), other.m_kinds.begin(), other.m_kinds.end());
    other = CellColumn(); // its texts were given back as they were copied
}

void CellColumn::set(int row, const Value& value)
{
    const auto r = std::size_t(row);
    switch (value.kind) {
    case Value::Kind::Null:
        m_kinds[r] = kNull;
        m_changed.erase(row);
        break;
    case Value::Kind::Integer:
        // Stored before the kind changes: widening may fail to get memory, and the row then still
        // reads as its old value.
        storeInteger(r, value.integer);
        m_kinds[r] = kInteger;
        m_changed.erase(row);
        break;
    case Value::Kind::Text:
        // A new text goes to the map, since fitting it into the buffer would move the texts and
        // offsets of the rows after it. The old bytes stay in the buffer unread.
        m_changed[row] = value.text.toStdString();
        m_kinds[r] = kChanged;
        break;
    }
}

void CellColumn::shrinkToFit()
{
    if (m_textCapacity > m_textSize && m_textSize > 0) {
        if (char* shrunk = static_cast<char*>(std::realloc(m_text.get(), m_textSize))) {
            (void)m_text.release(); // as in growText
            m_text.reset(shrunk);
            m_textCapacity = m_textSize;
            m_textPrefaulted = std::min(m_textPrefaulted, m_textCapacity);
        }
    }
    m_kinds.shrink_to_fit();
    m_narrow.shrink_to_fit();
    m_integers.shrink_to_fit();
    m_ends.shrink_to_fit();
}

} // namespace jet
