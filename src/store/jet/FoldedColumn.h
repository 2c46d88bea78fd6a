#pragma once

#include "store/jet/Value.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace jet {

// Finds `needle` (not empty) in [text, text + size): where its first occurrence starts, or null.
const char* findLiteral(const char* text, std::size_t size, const char* needle, std::size_t n);
// The same from the other end: where its last occurrence starts, or null.
const char* findLastLiteral(const char* text, std::size_t size, const char* needle, std::size_t n);

class FoldedColumn;

// The distinct words of a column's folded texts, each with the rows that hold it. A word is a
// longest run of word bytes: ASCII letters and digits, and every byte of a character beyond
// ASCII. A needle made of word bytes alone lies inside one word wherever it occurs, so the rows
// that hold it are the rows of the words that contain it, found in a text a few per cent of the
// column's size.
class WordIndex
{
public:
    explicit WordIndex(const FoldedColumn& column);
    static bool isWordByte(unsigned char c);
    // As FoldedColumn::markContaining, for a needle of word bytes alone.
    void markContaining(std::string_view needle, int from, int to, unsigned char* marks) const;

private:
    std::string m_words;                     // the words, each followed by a row end
    std::vector<std::uint32_t> m_wordStarts; // where each word starts in m_words, and its end
    std::vector<std::uint32_t> m_rowStarts;  // where each word's rows start in m_rows, and their end
    std::vector<int> m_rows;                 // the rows of each word in turn, in ascending order
};

// The folded texts of one column of a table (foldCase of a text, the digits of a number, nothing
// for Null), row after row in one buffer. Each row is followed by a 0xFF byte, which UTF-8 never
// holds, so a literal is only ever found inside one row, and a search runs over the whole column
// at once from any row onward or backward.
class FoldedColumn
{
public:
    FoldedColumn();
    FoldedColumn(FoldedColumn&&) noexcept;
    FoldedColumn& operator=(FoldedColumn&&) noexcept;
    ~FoldedColumn();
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
    // in one pass over those rows, or through the column's words (see searchesByWords); leaves
    // the other marks as they are. Several threads may search at once while no row is added.
    void markContaining(std::string_view needle, int from, int to, unsigned char* marks) const;
    // Whether markContaining looks for `needle` in the column's words rather than its texts: for
    // a needle of word bytes in a column large enough that its words pay for themselves. The
    // words are gathered at the first such search, and again after a row is added.
    bool searchesByWords(std::string_view needle) const;
    // Gathers the column's words now, if searches by words would use them, rather than at the
    // first such search.
    void prepareWords() const;
    // The texts of all rows, each followed by its row end.
    const char* data() const { return m_bytes.data(); }
    // The size of the texts of the rows before `row`: where the texts of rows [0, row) end.
    std::size_t bytesBefore(int row) const { return m_starts[std::size_t(row)]; }
    // The row whose text (or its row end) holds the byte at `offset`.
    int rowAt(std::size_t offset) const;

private:
    void endRow();
    const WordIndex& words() const;

    struct Words;

    std::string m_bytes;
    std::vector<std::size_t> m_starts; // where each row starts, and one past the last row's end
    std::unique_ptr<Words> m_words;    // gathered at the first search that needs them
};

} // namespace jet
