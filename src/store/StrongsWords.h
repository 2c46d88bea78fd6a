#pragma once

// The words of the verses with their Strong's numbers: table tblWords of a verse database, which
// the King James database carries beside tblMain (one row per word: the verse's ID, its position
// in the verse, its offset in the Body and its text there, its Strong's numbers such as "H7225"
// or "G26" separated by blanks, its morphology codes, and whether it is among the words of
// Christ). Other translations have no such table: available() is false and every lookup gives
// nothing.
//
// Table tblStrongs is the index of the numbers: for each number, the places of its words. Neither
// table is read when the database opens: the words of one verse, and the places of one number,
// are read from the file when asked for; the words' texts found by number come from the Body in
// memory.

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class Database;

namespace strongs {

inline constexpr char WordsTable[] = "tblWords";
inline constexpr char NumbersTable[] = "tblStrongs"; // for each number, the places of its words

enum class Testament {
    Old, // Hebrew and Aramaic: H
    New, // Greek: G
};

// The usual spelling of a Strong's number as a user may type it: "G26", "g0026", "G 26", "H430",
// or the bare "26" with the testament it belongs to, gives "G26" or "H430" (no leading zeros; a
// letter after the digits, as in "H1254a", is kept in lower case). Nothing for anything else,
// or for a bare number without a testament.
std::optional<QString> normalNumber(QStringView typed, std::optional<Testament> testament = std::nullopt);

// One word of a verse.
struct Word
{
    int position = 0;    // 1, 2, ... in the verse
    int offset = 0;      // where it begins in the verse's Body (0 for the first character)
    QString text;        // as it stands in the Body there
    QStringList numbers; // its Strong's numbers, as normalNumber gives them
    QStringList morphs;  // its morphology codes
    bool wordsOfChrist = false;
};

// A verse found by a number, with the words of it that carry the number (their position, offset
// and text; numbers and morphs are left empty).
struct Verse
{
    qint64 id = 0;
    QVector<Word> words;
};

class Words
{
public:
    // `database` must outlive this object.
    explicit Words(Database& database);
    ~Words();
    Words(const Words&) = delete;
    Words& operator=(const Words&) = delete;

    // Whether the database has the table of words (the King James database has it).
    bool available() const;

    // The words of the verse with ID `id`, in order; empty when the verse has none, the ID is
    // not a verse, or the database has no words. Throws StoreError when the file cannot be read.
    QVector<Word> ofVerse(qint64 id) const;

    // Every verse that has a word with Strong's number `number` (as typed: normalNumber; a bare
    // number needs `testament`), in ascending ID, each with its words that carry it. Empty when
    // the number is malformed, when no word carries it, or when the database has no words.
    // Throws StoreError when the file cannot be read.
    QVector<Verse> versesWith(QStringView number, std::optional<Testament> testament = std::nullopt) const;

    // How many words carry `number`; 0 as versesWith gives nothing.
    int countOf(QStringView number, std::optional<Testament> testament = std::nullopt) const;

private:
    // Calls visit(id, position, offset, length) for each word that carries `number` (normal).
    template<typename Visit>
    void visitPlaces(const QString& number, Visit&& visit) const;

    Database& m_database;
    mutable std::optional<bool> m_available;
};

} // namespace strongs
