/*
 * Keeps one open verse database and one cursor over its verses, and turns navigation requests into
 * moves of that cursor. Opening, switching or closing a database drops what was read from the
 * former one; the verse layout, highlights and note dates are read again when first asked for.
 * Listeners follow through signals: cursorChanged carries Move::Step for stepping and scrolling
 * and Move::Jump for other moves. A database has to be opened first, since without one the
 * navigation methods return without doing anything.
 */
#include "app/ReaderSession.h"

#include "app/NoteDates.h"
#include "app/ScriptureReference.h"
#include "app/VerseDatabaseFile.h"
#include "app/VerseHighlights.h"
#include "store/StoreError.h"
#include "store/Translation.h"
#include "store/VerseFields.h"
#include <QFileInfo>
#include <utility>

ReaderSession::ReaderSession(QObject* parent)
    : QObject(parent)
{
    QueryOperators.fill(QStringLiteral("OR"));
}

ReaderSession::~ReaderSession()
{
    // The cursor reads through the database: it goes first.
    m_cursor.reset();
}

std::optional<qint64> ReaderSession::currentId() const
{
    return m_cursor ? currentVerseId(*m_cursor) : std::nullopt;
}

void ReaderSession::openDatabase(std::unique_ptr<Database> database)
{
    // What was read from the former database goes before the assignment below destroys it.
    m_cursor.reset();
    m_verseLayout.reset();
    m_highlights.reset();
    m_noteDates.reset();
    m_database = std::move(database);
    // A null database leaves the session closed, and no signal is sent.
    if (!m_database)
        return;
    m_highlights = takeHighlightsReadAhead(*m_database);
    try {
        Books.readFrom(*m_database);
        VerseCountText = QString::number(Books.highestId());
        m_cursor = m_database->openRecordset(VerseTable);
        m_cursorHoldsQuery = false;
        m_cursor->moveFirst();
    } catch (const StoreError&) {
        // A failed open leaves the session closed rather than half set up. The caller gets the
        // error, and neither signal below is sent.
        m_cursor.reset();
        m_highlights.reset();
        m_database.reset();
        throw;
    }
    Q_EMIT cursorChanged(Move::Jump);
    Q_EMIT notesReplaced();
}

QString ReaderSession::translationTitle() const
{
    if (!m_database)
        return QString();
    const QString title = Translation::of(*m_database).title();
    return title.isEmpty() ? QFileInfo(m_database->path()).completeBaseName() : title;
}

void ReaderSession::switchDatabase(std::unique_ptr<Database> database, int book, int chapter, int verse)
{
    if (!database)
        return;
    // The new database is read into locals first, so a StoreError from these reads leaves the
    // session on its former database, cursor and books.
    BookTable books;
    books.readFrom(*database);
    std::unique_ptr<Recordset> cursor = database->openRecordset(VerseTable);
    cursor->moveLast();
    // Finds the last row at or before the reference, so a missing verse falls back to the nearest
    // earlier one. Asked for chapter 3 verse 9 where chapter 3 ends at verse 8, it lands on verse
    // 8. This relies on the rows being in reference order.
    cursor->findLast(QStringLiteral("Book < %1 OR (Book = %1 AND Chapter < %2) OR (Book = %1 AND Chapter = %2 AND "
                                    "Verse <= %3)")
                         .arg(book)
                         .arg(chapter)
                         .arg(verse));
    if (cursor->noMatch())
        cursor->moveFirst();

    // Inside one verse database a verse is its ID. Wherever a verse crosses from one database to
    // another, or is kept outside a database (backups, notes files, the history, the last place,
    // the settings, the reference reader's verse layout, a window that outlives this switch), it
    // is named by its reference (book, chapter, verse) and found again in the database in use; a
    // verse that this database lacks is named to the user and never written elsewhere. So
    // nothing read from the former database is kept: the layout is read again from this one.
    Q_EMIT databaseSwitching();
    // Slots of databaseSwitching have just run with the former cursor and database still in place.
    // From here to databaseSwitched all state must change together, so that its slots see only the
    // new database.
    m_cursor = std::move(cursor);
    m_cursorHoldsQuery = false;
    // Held in a local so that the former database outlives the signals below and is closed only on
    // return.
    std::unique_ptr<Database> former = std::exchange(m_database, std::move(database));
    m_verseLayout.reset();
    m_highlights.reset();
    m_noteDates.reset();
    Books = books;
    VerseCountText = QString::number(Books.highestId());
    QueryActive = false;
    Q_EMIT databaseSwitched();
    Q_EMIT cursorChanged(Move::Jump);
    Q_EMIT notesReplaced();
    // The former database is left clean once the new page is shown: writing its log back waits
    // for the disk.
    if (former) {
        try {
            former->leaveClean();
        } catch (const StoreError&) {
            // its log stays beside it and is read back when it is opened again
        }
    }
}

void ReaderSession::closeDatabase()
{
    m_cursor.reset();
    m_verseLayout.reset();
    m_highlights.reset();
    m_noteDates.reset();
    // Unlike in switchDatabase, a StoreError from leaveClean is passed on to the caller.
    if (m_database)
        m_database->leaveClean();
    m_database.reset();
}

void ReaderSession::showAll(std::optional<qint64> id)
{
    if (!m_database)
        return;
    m_cursor = allVerses(id);
    m_cursorHoldsQuery = false;
    Q_EMIT cursorChanged(Move::Jump);
}

// Needs an open database; both callers check for one first.
std::unique_ptr<Recordset> ReaderSession::allVerses(std::optional<qint64> id) const
{
    std::unique_ptr<Recordset> all = m_database->openRecordset(VerseTable);
    all->moveFirst();
    if (id) {
        try {
            all->findFirst(QStringLiteral("ID= %1").arg(*id));
        } catch (const StoreError&) {
            // a table without IDs: the whole table from its first verse
        }
    }
    return all;
}

void ReaderSession::showRows(const QString& source)
{
    if (!m_database)
        return;
    // Opened into a local, so a source that fails to open leaves the present cursor in place.
    std::unique_ptr<Recordset> rows = m_database->openRecordset(source);
    m_cursor = std::move(rows);
    m_cursorHoldsQuery = false;
    m_cursor->moveFirst();
    Q_EMIT cursorChanged(Move::Jump);
}

bool ReaderSession::runQuery(const QString& sql)
{
    if (!m_database)
        return false;
    std::unique_ptr<Recordset> found = m_database->openRecordset(sql);
    // A query without rows shows the whole table instead of an empty page, and the false result
    // tells the caller so. Malformed SQL throws above, before any state has changed.
    QueryActive = found->recordCount() > 0;
    m_cursor = QueryActive ? std::move(found) : allVerses();
    m_cursorHoldsQuery = QueryActive;
    m_cursor->moveFirst();
    Q_EMIT cursorChanged(Move::Jump);
    return QueryActive;
}

// Both ends are inclusive. With a boundary of 100 and a highest ID of 150, index 1 gives 2 to 99,
// index 2 gives 100 to 150, and other values give 2 to 150.
ReaderSession::IdRange ReaderSession::testamentRange(int index) const
{
    const int boundary = Books.newTestamentFirstId();
    if (index == 1)
        return {2, boundary - 1};
    if (index == 2)
        return {boundary, Books.highestId()};
    return {2, Books.highestId()};
}

ReaderSession::IdRange ReaderSession::chooseTestament(int index)
{
    const IdRange range = testamentRange(index);
    // An absent testament shows as a reversed range: a boundary of 100 with a highest ID of 99
    // gives 100 to 99 for index 2. Throwing here keeps the present cursor.
    if (range.max < range.min)
        throw StoreError(QStringLiteral("This Bible has no %1 Testament.").arg(index == 1 ? "Old" : "New"));
    const int boundary = Books.newTestamentFirstId();
    QString source = VerseTable;
    if (index == 1)
        source = QStringLiteral("Select * from tblMain where ID < %1").arg(boundary);
    else if (index == 2)
        source = QStringLiteral("Select * from tblMain where ID > %1").arg(boundary - 1);
    showRows(source);
    return testamentRange(index);
}

// Searches only the rows the cursor holds, so a verse outside the current query or testament gives
// false and no signal.
bool ReaderSession::goToId(qint64 id)
{
    if (!m_cursor)
        return false;
    m_cursor->findFirst(QStringLiteral("ID=%1").arg(id));
    if (m_cursor->noMatch())
        return false;
    Q_EMIT cursorChanged(Move::Jump);
    return true;
}

bool ReaderSession::find(Find from, const QString& criterion)
{
    if (!m_cursor)
        return false;
    switch (from) {
    case Find::First: m_cursor->findFirst(criterion); break;
    case Find::Last: m_cursor->findLast(criterion); break;
    case Find::Next: m_cursor->findNext(criterion); break;
    case Find::Previous: m_cursor->findPrevious(criterion); break;
    }
    const bool found = !m_cursor->noMatch();
    if (found)
        Q_EMIT cursorChanged(Move::Jump);
    return found;
}

void ReaderSession::goToFirst()
{
    if (!m_cursor)
        return;
    m_cursor->moveFirst();
    Q_EMIT cursorChanged(Move::Jump);
}

bool ReaderSession::goToReference(int book, int chapter, int verse)
{
    if (!m_cursor)
        return false;
    m_cursor->findFirst(QStringLiteral("Book = %1 AND Chapter = %2 AND Verse = %3").arg(book).arg(chapter).arg(verse));
    const bool found = !m_cursor->noMatch();
    // Unlike goToId, a missing reference moves to the first row and still signals; only the result
    // tells the two cases apart.
    if (!found)
        m_cursor->moveFirst();
    Q_EMIT cursorChanged(Move::Jump);
    return found;
}

bool ReaderSession::step(bool forward)
{
    if (!m_cursor)
        return false;
    bool moved = true;
    if (forward) {
        m_cursor->moveNext();
        // Running off either end is undone at once, so the cursor rests on a row. The signal goes
        // out even then.
        if (m_cursor->eof()) {
            m_cursor->movePrevious();
            moved = false;
        }
    } else {
        m_cursor->movePrevious();
        if (m_cursor->bof()) {
            m_cursor->moveNext();
            moved = false;
        }
    }
    Q_EMIT cursorChanged(Move::Step);
    return moved;
}

// Puts the cursor rowsBack rows before the verse and returns true only if the start cut that
// short. From the third row, 2 rows back lands on the first and returns false; 5 rows back also
// lands there but returns true.
bool ReaderSession::scrollTo(qint64 id, int rowsBack)
{
    if (!m_cursor)
        return false;
    try {
        m_cursor->findFirst(QStringLiteral("ID=%1").arg(id));
    } catch (const StoreError&) {
        // the criterion is built from a number; it cannot be malformed
    }
    bool atFirst = false;
    for (int i = 0; i < rowsBack && !atFirst; ++i) {
        m_cursor->movePrevious();
        if (m_cursor->bof()) {
            m_cursor->moveFirst();
            atFirst = true;
        }
    }
    Q_EMIT cursorChanged(Move::Step);
    return atFirst;
}

const VerseLayout& ReaderSession::verseLayout()
{
    // Without a database an empty layout is kept, until opening or switching resets it.
    if (!m_verseLayout)
        m_verseLayout = std::make_unique<VerseLayout>(m_database ? VerseLayout::read(*m_database) : VerseLayout());
    return *m_verseLayout;
}

// The session keeps ownership. The pointer is null without a database and dangles after a reread,
// switch or close, so fetch it anew instead of storing it.
VerseHighlights* ReaderSession::highlights()
{
    if (!m_highlights && m_database)
        m_highlights = std::make_unique<VerseHighlights>(*m_database);
    return m_highlights.get();
}

void ReaderSession::rereadHighlightsAndDates()
{
    // Dropping both is enough: the next call to highlights() or noteDates() builds a new object
    // from the database.
    m_highlights.reset();
    m_noteDates.reset();
}

NoteDates* ReaderSession::noteDates()
{
    if (!m_noteDates && m_database)
        m_noteDates = std::make_unique<NoteDates>(*m_database);
    return m_noteDates.get();
}
