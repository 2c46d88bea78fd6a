#pragma once

#include "store/jet/Value.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace jet {

// Makes the pages of [p, p + bytes) present at once, for memory about to be filled: one call
// rather than a fault for each page when it is first written, which costs several times more on
// some machines (virtual ones). Does nothing where the system cannot.
void prefault(void* p, std::size_t bytes);
// Gives the system back the pages that the allocator holds free, after a large piece of work
// has freed what it used along the way. Does nothing where the allocator cannot.
void releaseFreedMemory();

// The cells of one column of a table, row after row, held once and compactly: the kind of each
// cell, the numbers in one array (made when the column first holds one), and the texts as UTF-8
// in one buffer, row after row, with where each ends. A QString is made only when a text is
// read. A text written after the load goes to a store of its own for that cell, so that a write
// costs the length of the text, not of the column.
class CellColumn
{
public:
    CellColumn();
    ~CellColumn();
    CellColumn(CellColumn&&) noexcept;
    CellColumn& operator=(CellColumn&&) noexcept;

    int rowCount() const { return int(m_kinds.size()); }
    Value::Kind kind(int row) const
    {
        return m_kinds[std::size_t(row)] == kNull      ? Value::Kind::Null
               : m_kinds[std::size_t(row)] == kInteger ? Value::Kind::Integer
                                                       : Value::Kind::Text;
    }
    // The number of an Integer cell.
    qint64 integer(int row) const { return m_wide ? m_integers[std::size_t(row)] : qint64(m_narrow[std::size_t(row)]); }
    // The UTF-8 of a Text cell.
    std::string_view utf8(int row) const;
    // The text of a Text cell.
    QString text(int row) const;
    Value value(int row) const;
    // Whether the cell holds `value`, kind and content.
    bool holds(int row, const Value& value) const;
    // All the texts' bytes as loaded, a bound for buffers made from them.
    std::size_t textBytes() const { return m_textSize; }

    // Hints for a load: room for `rows` rows in all, numbers held in each when `numbers`, and for
    // `bytes` of text; address space only, until rows fill it. Nothing happens when the room
    // cannot be had: the arrays then grow as rows come.
    void reserveRows(std::size_t rows, bool numbers) noexcept;
    void reserveText(std::size_t bytes) noexcept;
    // Makes the arrays' pages for the rows up to `rows` present ahead of a load (prefault).
    void prefaultRows(std::size_t rows);
    // Adds a row at the end.
    void appendNull();
    void appendInteger(qint64 n);
    void appendText(const char* utf8, std::size_t size);
    void append(const Value& value);
    // Adds the rows of `other` at the end, as they are (a column read in parts), and leaves
    // `other` empty.
    void appendRows(CellColumn&& other);
    // Changes the cell of an existing row.
    void set(int row, const Value& value);
    // Gives back what the buffers hold beyond their contents; for the end of a load.
    void shrinkToFit();

private:
    enum : unsigned char {
        kNull,
        kInteger,
        kText,   // in the buffer
        kChanged // in m_changed
    };
    void pushKind(unsigned char kind);
    bool growText(std::size_t capacity);
    void ensureIntegers();
    void widen();
    void storeInteger(std::size_t row, qint64 n);

    std::vector<unsigned char> m_kinds;
    // The numbers, one for each row once a number is held (else both empty): in 32 bits while
    // every number fits (verse numbers, books, keys), in 64 from the first that does not.
    bool m_wide = false;
    std::vector<std::int32_t> m_narrow;
    std::vector<qint64> m_integers;
    // The texts: grown with realloc, which moves a large buffer by remapping it rather than
    // copying it.
    struct Free
    {
        void operator()(char* p) const;
    };
    std::unique_ptr<char, Free> m_text;
    std::size_t m_textSize = 0;
    std::size_t m_textCapacity = 0;
    std::size_t m_textPrefaulted = 0;  // the texts' pages made present ahead of the texts
    std::vector<std::uint32_t> m_ends; // where each row's text ends in m_text; else empty
    std::unordered_map<int, std::string> m_changed;
};

} // namespace jet
