#pragma once

#include <QColor>
#include <QString>
#include <vector>

class Database;

// The highlight colours that a verse can be marked with, from 1; 0 is none.
constexpr int HighlightColourCount = 6;
// The colour's name ("Yellow"), as menus, lists and files name it; empty for one out of range.
QString highlightColourName(int colour);
// The colour named `name` in any case; 0 for no such name.
int highlightColourOf(const QString& name);
// The colour as the page paints it behind a verse: translucent, so that the text stays readable
// on any background of the display settings.
QColor highlightBackground(int colour);

// The highlights of one verse database, by reference (book, chapter, verse), in the table
// tblHighlight(ID, Book, Chapter, Verse, Colour) of that database, which is made when the first
// verse is highlighted; ID (the table's key) only addresses the row within the table. A verse whose highlight has been removed keeps its row with Colour 0.
// The table is read once, when the object is made; every change is written to the file first
// (durable when setColour returns) and then to memory.
class VerseHighlights
{
public:
    struct Highlight
    {
        int book = 0;
        int chapter = 0;
        int verse = 0;
        int colour = 0;
    };

    explicit VerseHighlights(Database& database);

    // The colour of the verse, 0 when it has none.
    int colourOf(int book, int chapter, int verse) const;
    // Gives the verse `colour` (0 removes its highlight). Throws StoreError when the file refuses
    // the write; nothing changes then.
    void setColour(int book, int chapter, int verse, int colour);
    // Gives every verse of `highlights` its colour in one transaction, or in the caller's when one
    // is open (Database::beginTransaction; should that one be rolled back, this object is made
    // again). Throws StoreError; nothing changes then.
    void setColours(const std::vector<Highlight>& highlights);
    // Every highlighted verse, in Bible order.
    std::vector<Highlight> all() const;
    int count() const;

    static QString tableName() { return QStringLiteral("tblHighlight"); }

private:
    static qint64 keyOf(int book, int chapter, int verse) { return (qint64(book) << 32) | (chapter << 16) | verse; }
    void ensureTable();

    Database& m_database;
    struct Row
    {
        qint64 key = 0; // keyOf()
        qint64 id = 0;
        int colour = 0;
        bool operator<(const Row& other) const { return key < other.key; }
    };
    const Row* find(qint64 key) const;
    std::vector<Row> m_rows; // in key order, one for each verse, colours 0 included
    qint64 m_lastId = 0;
    int m_count = 0; // rows with a colour
};
