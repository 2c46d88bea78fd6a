#pragma once

#include "app/FoundVerses.h"
#include "store/BookTable.h"
#include "store/Database.h"
#include "store/Recordset.h"

#include <QObject>
#include <QString>
#include <array>
#include <memory>
#include <optional>

class NoteDates;
class VerseHighlights;
class VerseLayout;

// What the windows of one reading share: the verse database, the shared cursor over it, query
// mode with its words, and the counters that go with them. The program owns one and hands it by
// reference to the windows that need it. The cursor is replaced and moved only through the verbs
// below, each of which tells the windows with cursorChanged() what kind of move it was, so that
// no window has to announce a move and the history learns a jump from the verb that made it.
class ReaderSession : public QObject
{
    Q_OBJECT

public:
    // What a change of the cursor was. A jump (a find, a query, a testament, an ID, a reference,
    // another database) is a move that the history records; a step (by the scroll bar or the spin
    // button) is not; a refresh moved nothing but asks the windows to show the page again.
    enum class Move {
        Jump,
        Step,
        Refresh
    };
    Q_ENUM(Move)
    // Where a find looks from: the first or last row, or the rows after or before the current one.
    enum class Find {
        First,
        Last,
        Next,
        Previous
    };

    explicit ReaderSession(QObject* parent = nullptr);
    ~ReaderSession() override;

    // The verse database and the shared cursor; null until a database is open.
    Database* VerseDatabase() const { return m_database.get(); }
    Recordset* CurrentRecordset() const { return m_cursor.get(); }

    // What names the translation read, for the reader: "abbreviation  name" from the database's
    // tblTranslation, or the file's name when it has none; empty without a database.
    QString translationTitle() const;

    // The ID of the verse that the cursor stands on; empty when there is no cursor or it stands
    // on no row.
    std::optional<qint64> currentId() const;

    // Makes `database` the one read, in place of any other: its book table and verse count are
    // read, and the cursor shows all its verses from the first. Throws StoreError when the book
    // table cannot be read; the session is then left without a database.
    void openDatabase(std::unique_ptr<Database> database);
    // Makes `database` the one read in place of the open one, at the verse with `book`, `chapter`
    // and `verse` or, when it has none, the nearest verse before that place (else its first):
    // database, book table, verse count and cursor change together, query mode ends, and
    // databaseSwitched() then cursorChanged() tell the windows. The former database is left
    // clean and closed; what was read from it (the verse layout) is forgotten. Throws StoreError
    // when the new database's book table or verses cannot be read; the session then keeps its
    // database, cursor and query mode as they were.
    void switchDatabase(std::unique_ptr<Database> database, int book, int chapter, int verse);
    // Ends the reading: the database is left clean (no journal beside it) and closed.
    void closeDatabase();
    // The cursor over every verse, standing on the row with `id` when there is one, else on the
    // first row.
    void showAll(std::optional<qint64> id = std::nullopt);
    // The cursor over what `source` (a table or a select statement) gives, on its first row.
    // Throws StoreError when the statement fails; the cursor is then left as it was.
    void showRows(const QString& source);
    // Query mode over what the select statement `sql` gives, on its first row. When it gives no
    // verse the cursor shows all verses and query mode stays off; returns whether it gave any.
    // Throws StoreError when the statement fails; the cursor and query mode are then as they were.
    bool runQuery(const QString& sql);
    // Whether the cursor holds the verses of the last query. A testament chosen in query mode
    // shows the testament's verses while query mode stays on: then it does not.
    bool cursorHoldsQuery() const { return m_cursorHoldsQuery; }
    // The range of IDs of testament `index` (0 the whole Bible, 1 the Old, 2 the New Testament).
    struct IdRange
    {
        int min;
        int max;
    };
    IdRange testamentRange(int index) const;
    // The cursor over testament `index` on its first verse; returns its range of IDs. Throws
    // StoreError when the verse table has no IDs to divide it by; the cursor is then left as it was.
    IdRange chooseTestament(int index);
    // Puts the cursor on the row whose ID is `id`; false (and the cursor where it was) when the
    // cursor holds no such row. A jump.
    bool goToId(qint64 id);
    // Looks for the row that `criterion` matches, from where `from` says; returns whether one was
    // found. A jump, told only when a row was found: none leaves the cursor where it was, and
    // the window that looked says so before it shows the page again (showAgain()). Throws
    // StoreError when the criterion is malformed; the cursor is then where it was. False without
    // a cursor.
    bool find(Find from, const QString& criterion);
    // Puts the cursor on its first row. A jump.
    void goToFirst();
    // Puts the cursor on the verse `book` `chapter`:`verse`; when the cursor holds none, on its
    // first row, and false is returned. A jump. Throws StoreError when the rows cannot be searched.
    bool goToReference(int book, int chapter, int verse);
    // Moves the cursor one row forward or back. At either end it stays on the row where it was,
    // and false is returned. A step.
    bool step(bool forward);
    // Puts the cursor on the row with ID `id` (where it was when there is none), then up to
    // `rowsBack` rows before it; returns true when it stopped at the first row. A step.
    bool scrollTo(qint64 id, int rowsBack);
    // Nothing moved, but what the windows show of the cursor changed (the words to highlight,
    // notes written behind them): they show the page again.
    void showAgain() { Q_EMIT cursorChanged(Move::Refresh); }
    // The chapters and verses of the open database with their IDs, read on first use and kept
    // until another database is opened or switched to; empty when none is open. Throws
    // StoreError when they cannot be read.
    const VerseLayout& verseLayout();
    // The highlights of the open database, read on first use and kept until another database is
    // opened or switched to; null when none is open.
    VerseHighlights* highlights();
    // When the notes of the open database were written, kept as the highlights are.
    NoteDates* noteDates();
    // The highlights and dates are read again when next asked for: many were written (or not)
    // through objects of their own.
    void rereadHighlightsAndDates();

    bool QueryActive = false;
    QString QuerySql;
    // The Strong's number whose verses the query shows ("G26"); empty for a query of words.
    QString QueryStrongs;
    std::array<QString, 7> QueryTexts;
    std::array<QString, 6> QueryOperators;
    std::array<QString, 7> HighlightWords;
    int QueryScope = 0; // the query dialog's scope (0 to 2) and book (0: every book of the scope)
    int QueryBook = 0;
    QString VerseCountText = QStringLiteral("31155");
    BookTable Books;
    // What the last query, advanced find or quick find found.
    FoundVerses Found{*this};

Q_SIGNALS:
    // The cursor was replaced or moved, by a move of kind `how`.
    void cursorChanged(ReaderSession::Move how);
    // The note of verse `id` was stored in the verse database.
    void noteStored(qint64 id);
    // Many notes were stored at once (an import, a restore), or another database was opened.
    void notesReplaced();
    // Another verse database is read: lists of books, chapters and testaments follow its book
    // table. cursorChanged() follows.
    void databaseSwitched();
    // A verse's highlight was given, changed or removed (or many at once).
    void highlightsChanged();
    // Another verse database is about to be read: the one read until now is still open, so that
    // what is kept of it can be named by reference. databaseSwitched() follows.
    void databaseSwitching();

private:
    std::unique_ptr<Recordset> allVerses(std::optional<qint64> id = std::nullopt) const;

    std::unique_ptr<Database> m_database;
    std::unique_ptr<Recordset> m_cursor;
    bool m_cursorHoldsQuery = false;
    std::unique_ptr<VerseLayout> m_verseLayout;
    std::unique_ptr<VerseHighlights> m_highlights;
    std::unique_ptr<NoteDates> m_noteDates;
};
