#pragma once

#include "store/jet/Value.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace jet {

// Finds `needle` (not empty) in [text, text + size): where its first occurrence starts, or null.
const char* findLiteral(const char* text, std::size_t size, const char* needle, std::size_t n);
// The same from the other end: where its last occurrence starts, or null.
const char* findLastLiteral(const char* text, std::size_t size, const char* needle, std::size_t n);

// The folded texts of one column of a table (foldCase of a text, the digits of a number, nothing
// for Null), row after row in one buffer. Each row is followed by a 0xFF byte, which UTF-8 never
// holds, so a literal is only ever found inside one row, and a search runs over the whole column
// at once from any row onward or backward.
class FoldedColumn
{
public:
    FoldedColumn();
    void reserve(std::size_t rows, std::size_t bytes);
    // Adds a row at the end.
    void append(const Value& value);
    void appendNull();
    void appendInteger(qint64 n);
    void appendText(std::string_view utf8);
    void shrinkToFit();
    int rowCount() const { return int(m_starts.size()) - 1; }
    std::string_view text(int row) const
    {
        return {m_bytes.data() + m_starts[std::size_t(row)],
                m_starts[std::size_t(row) + 1] - m_starts[std::size_t(row)] - 1};
    }
    // The first row from `from` on whose text contains `needle` (not empty); rowCount() when none.
    int nextContaining(std::string_view needle, int from) const;
    // The last row at or before `from` whose text contains `needle` (not empty); -1 when none.
    int previousContaining(std::string_view needle, int from) const;
    // Sets marks[row] to 1 for every row in [from, to) whose text contains `needle` (not empty),
    // in one pass over those rows; leaves the other marks as they are.
    void markContaining(std::string_view needle, int from, int to, unsigned char* marks) const;
    // The size of the texts of the rows before `row`: where the texts of rows [0, row) end.
    std::size_t bytesBefore(int row) const { return m_starts[std::size_t(row)]; }
    // The row whose text (or its row end) holds the byte at `offset`.
    int rowAt(std::size_t offset) const;

private:
    void endRow();

    std::string m_bytes;
    std::vector<std::size_t> m_starts; // where each row starts, and one past the last row's end
};

} // namespace jet
