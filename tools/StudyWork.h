// A work of study read from a source for import: a commentary (entries by verse range), a
// Strong's lexicon (entries by key) or a topical dictionary (topics with the references they
// list), and what names it.
#pragma once

#include <QString>
#include <QVector>

enum class StudyKind {
    Commentary,
    Lexicon,
    Topics
};

// "commentary", "lexicon" or "topics": the Kind stored in tblWork and listed by --list.
QString studyKindName(StudyKind kind);

// What names the work, as tblWork keeps it.
struct StudyWorkInfo
{
    StudyKind kind = StudyKind::Commentary;
    QString module;   // the SWORD module's name
    QString name;     // its title (Description)
    QString language; // its language code ("en")
    QString source;
    QString licence;
};

// A verse or, with verse 0, the introduction of a chapter (and with chapter 0 too, of a book).
struct ImportedPlace
{
    int book = 0; // 1..66
    int chapter = 0;
    int verse = 0;
    friend bool operator==(const ImportedPlace&, const ImportedPlace&) = default;
};

// One entry of a commentary and the places it covers, first to last in the order of the
// versification (the verses that the module links to one text).
struct ImportedComment
{
    ImportedPlace first;
    ImportedPlace last;
    QString html;
};

// One entry of a Strong's lexicon. Key is "G26" or "H430"; the headword is in its own script.
struct ImportedLexiconEntry
{
    QString key;
    QString moduleKey; // as the module names it ("00026")
    QString headword;
    QString transliteration;
    QString pronunciation;
    QString definition; // minimal HTML
    QString usage;      // the renderings of the King James Version, as plain text
};

// A reference that a topic lists: a verse, a range of verses, or (verse 0) whole chapters.
struct ImportedReference
{
    ImportedPlace first;
    ImportedPlace last;
};

struct ImportedTopic
{
    QString topic;
    QString html;
    QVector<ImportedReference> references; // in the order of the text
};

struct StudyWork
{
    StudyWorkInfo info;
    QVector<ImportedComment> comments;     // in canonical order
    QVector<ImportedLexiconEntry> lexicon; // in the module's order
    QVector<ImportedTopic> topics;         // in the module's order
    int skippedEntries = 0;                // entries outside the 66 books, or without a usable key
    int unreadReferences = 0;              // references of topics that name no place of the 66 books

    // One paragraph for the user: what was imported and what was skipped.
    QString summary() const;
};
