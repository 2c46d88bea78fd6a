// The words of the King James text with their Strong's numbers, as the module marks them: each
// word element of a verse becomes a word of table tblWords, placed by its offset in the verse's
// Body, which stays the text it is without the words.
//
// Table tblWords(ID, Position, Offset, Word, Strong, Morph, Red), one row per word element:
// ID the verse's row in tblMain; Position 1, 2, ... in the verse; Offset where the word begins
// in Body (0 for the first character) and Word its text there (Body.mid(Offset, length of Word));
// Strong the word's Strong's numbers, "H7225" or "G26" (no leading zeros), separated by blanks,
// Null for none; Morph its morphology codes separated by blanks, Null for none; Red 1 when the
// word is among the words of Christ, else 0. The key is (ID, Position), without rowid.
//
// Table tblStrongs(Number, Places), the index of the numbers: one row per Strong's number (as in
// Strong, the key), Places the words that carry it in ascending (ID, Position), each as four
// unsigned LEB128 numbers: the ID less the previous word's (the first: less 0), Position,
// Offset and the length of Word in characters.
//
// The compact form committed beside the text (data/kjv-words.tsv.gz) is one line per verse that
// has words: book<TAB>chapter<TAB>verse<TAB>words, the words separated by blanks, each
// "[!]place:strong+strong[:morph+morph]", '!' for the words of Christ. The place counts tokens of
// the Body (runs of letters, digits, apostrophes and hyphens): "gap" for a word that is the
// token after `gap` tokens skipped since the previous word (since the start of Body), "gap+n"
// for one that runs over n tokens more; "@gap,length" in characters for a word that does not
// begin and end with tokens.
#pragma once

#include "VerseLine.h"

#include <QString>
#include <QStringList>
#include <QVector>

struct sqlite3;

struct VerseWord
{
    int offset = 0;
    int length = 0;
    QStringList strongs; // "H7225", "G26"
    QStringList morphs;
    bool wordsOfChrist = false;
};

struct VerseWords
{
    int book = 0;
    int chapter = 0;
    int verse = 0;
    QVector<VerseWord> words;
};

// The plain text of a text that holds word marks (OsisEntry.h: readOsisEntry with markWords):
// the marks left out, runs of white space made one blank and the ends trimmed as
// QString::simplified() does, and each marked word placed in that text (its blanks at the
// ends left out; a word without text is dropped).
struct UnmarkedText
{
    QString text;
    QVector<VerseWord> words;
};
// Throws std::runtime_error when the marks do not pair up.
UnmarkedText unmarkWords(const QString& marked);

// A Strong's number of a lemma attribute's item ("strong:H0430" gives "H430"); empty for another
// kind of lemma.
QString strongsOfLemma(QStringView item);

// The compact form of the words and back. Lines are read in the order of `text` (every line must
// name a verse of it, in its order) and each word checked against the verse's Body: inside it,
// after the previous word, neither empty nor beginning or ending in white space. Throws
// std::runtime_error naming the line.
QByteArray wordsTsv(const QVector<VerseWords>& words, const QVector<VerseLine>& text);
QVector<VerseWords> parseWordsTsv(const QByteArray& content, const QVector<VerseLine>& text);

// Creates tblWords and tblStrongs in `db` and fills it with `words`, the verses of `text` getting IDs from
// FirstId in its order. Runs inside the caller's transaction; throws std::runtime_error on a
// failure.
void writeWordsTable(sqlite3* db, const QVector<VerseLine>& text, const QVector<VerseWords>& words);

// Whether tblWords and tblStrongs in `db` hold exactly these words (false when they do not exist).
bool wordsTableHolds(sqlite3* db, const QVector<VerseLine>& text, const QVector<VerseWords>& words);
