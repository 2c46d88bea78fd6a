#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <vector>

class Database;
class ReaderSession;
class Recordset;

// One verse that a search found, named by its reference. `id` and `text` are those of the verse
// database read; after a switch to another translation they are found again by the reference,
// and `missing` tells that the database read lacks the verse (its id is then 0, its text empty).
struct FoundVerse
{
    int book = 0;
    int chapter = 0;
    int verse = 0;
    qint64 id = 0;
    QString text;
    bool missing = false;
};

// The verses that the last search found (a query, the advanced find or the quick find), in Bible
// order, with the words it looked for: what the main window's status line counts and the Found
// Verses window lists. Held by the reader session. A search records only the IDs of what it found
// in the database read; their references and texts are read from it when they are first asked
// for. Before a switch to another translation every verse is named by its reference, and after
// it found again there by that reference, never by the former database's IDs.
class FoundVerses : public QObject
{
    Q_OBJECT
public:
    // The words found, in the order of the query styles that colour them (empty: unused).
    using Words = std::array<QString, 7>;

    explicit FoundVerses(ReaderSession& session);

    // Whether a search has been recorded since the start.
    bool searched() const { return m_searched; }
    int count() const { return int(m_ids.size()); }
    // The verses found, each with its reference and text, read from the database read when they
    // are first asked for (a row that cannot be read is marked missing).
    const std::vector<FoundVerse>& verses() const;
    const Words& words() const { return m_words; }
    // What was searched for: the texts, with the operators of a query between them.
    const QString& description() const { return m_description; }

    // "547 verses found", "1 verse found", "No verses found"; empty before the first search.
    QString countText() const;
    static QString countText(int count);

    // Records every row of `rows` from its first to its last. The cursor is put back on the row it
    // stood on (on its first row when it stood on none). Throws StoreError when a row cannot be
    // read; nothing is recorded then.
    void recordRows(Recordset& rows, const Words& words, const QString& description);
    // Records every row of `rows` that meets `criterion`, in a criterion of the verse store's
    // dialect. The cursor is put back where it stood. Throws StoreError for a malformed criterion;
    // nothing is recorded then.
    void recordMatches(Recordset& rows, const QString& criterion, const Words& words, const QString& description);
    // Records what the session's query found: the rows of its cursor in query mode, nothing
    // otherwise; the words are the query's, coloured as the page colours them.
    void recordQuery();
    // Records that a search found nothing.
    void recordNone(const Words& words, const QString& description);

    // Finds every verse again in `database` by its reference: id and text are those of its verse,
    // or the verse is marked missing. Throws StoreError when its verses cannot be read; the
    // verses are then all marked missing.
    void findAgain(Database& database);

Q_SIGNALS:
    // Another search was recorded, or the verses were found again in another database.
    void changed();

private:
    void record(std::vector<qint64> ids, const Words& words, const QString& description);
    // Reads the references and texts of m_ids from the session's database.
    void readVerses() const;
    // The IDs as the verses, found again, give them.
    void keepIds();

    ReaderSession& m_session;
    std::vector<qint64> m_ids; // of the verses found in the database read; 0 for one it lacks
    mutable std::vector<FoundVerse> m_verses;
    mutable bool m_versesRead = true;
    Words m_words;
    QString m_description;
    bool m_searched = false;
};
