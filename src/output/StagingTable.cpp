/*
 * Turns verse rows into output lines and stores them in a small separate database. The order of
 * use is deleteStagingDatabase, then createprintdatabase on the freed path, then fillStagingTable,
 * which walks a verse cursor, builds each line with outputLineOf and adds it as a row. The fill
 * moves the caller's cursor and makes all its inserts in one transaction.
 */
#include "output/StagingTable.h"

#include "store/BookTable.h"
#include "store/Database.h"
#include "store/Recordset.h"
#include "store/StoreError.h"
#include "store/VerseFields.h"
#include "store/VerseText.h"

#include <QFile>
#include <QFileInfo>

QString stagingTableName()
{
    return QStringLiteral("holytext");
}

QString stagingTableStatement()
{
    return QStringLiteral("CREATE TABLE %1 (holytext MEMO)").arg(stagingTableName());
}

QString outputLineOf(const Recordset& verses, const BookTable& books)
{
    const jet::Value book = verses.field(VerseField::Book);
    // The book may be held as an integer or as text; for text, leadingNumber takes the number from
    // it.
    const qint64 number = book.kind == jet::Value::Kind::Integer ? book.integer : leadingNumber(book.text);
    const QString chapter = verses.field(VerseField::Chapter).toString();
    const QString verse = verses.field(VerseField::Verse).toString();
    const QString body = verses.field(VerseField::Body).toString();
    QString line;
    // The 4 counts the two blanks, the colon and the blank before the body, so the line is built
    // without a second allocation.
    line.reserve(books.name(number).size() + chapter.size() + verse.size() + body.size() + 4);
    line += books.name(number);
    line += QLatin1Char(' ');
    line += QLatin1Char(' ');
    line += chapter;
    line += QLatin1Char(':');
    line += verse;
    line += QLatin1Char(' ');
    line += body;
    return line;
}

QString reportNameFor(int pointSize, bool oneInchMargin)
{
    return QString::number(pointSize) + (oneInchMargin ? QStringLiteral("min.rpt") : QStringLiteral("normal.rpt"));
}

void deleteStagingDatabase(const QString& path)
{
    // Holds the first failure only; the loop still goes through the remaining names and the throw
    // comes last. In the test below, remove() stands before the check of this string, so a file is
    // deleted even after an earlier one failed.
    QString problem;
    for (const QString& suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        const QString file = path + suffix;
        const QFileInfo info(file);
        if (!info.exists())
            continue;
        // Only files are deleted: a folder, a named pipe or a device of that name is someone else's.
        if (!info.isFile()) {
            if (problem.isEmpty())
                problem =
                    QStringLiteral("The file %1 is not a regular file (it is a folder, a named pipe or a device). "
                                   "Lectoria keeps the verses it outputs in a file of that name: move it away "
                                   "and try again.")
                        .arg(file);
        } else if (!QFile::remove(file) && problem.isEmpty()) {
            problem = QStringLiteral("The file %1 cannot be deleted.").arg(file);
        }
    }
    if (!problem.isEmpty())
        throw StoreError(problem);
}

std::unique_ptr<Database> createprintdatabase(const QString& path)
{
    auto database = Database::create(path, QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0"), 16);
    database->execute(stagingTableStatement());
    return database;
}

namespace {

// The line joins the list only after update() has returned, so a throw leaves no line in the list
// that was not staged.
void addLine(Recordset& staging, const QString& line, QStringList* lines)
{
    staging.addNew();
    staging.setField(0, jet::Value::fromText(line));
    staging.update();
    if (lines)
        lines->push_back(line);
}

} // namespace

int fillStagingTable(Database& database, Recordset& staging, Recordset& verses, const BookTable& books, int extent,
                     int pageRows, int firstCount, QStringList* lines)
{
    int added = 0;
    database.beginTransaction();
    switch (extent) {
    case ExtentCurrentPage:
        // bof() is tested as well because this case starts wherever the cursor stands, not at the
        // first row.
        while (added < pageRows && !verses.bof() && !verses.eof()) {
            addLine(staging, outputLineOf(verses, books), lines);
            ++added;
            verses.moveNext();
        }
        break;
    case ExtentAllFound:
    case ExtentFirstFound:
    case ExtentChapter:
    case ExtentBook:
    case ExtentPassage:
        if (!verses.eof())
            verses.moveFirst();
        if (lines && extent != ExtentFirstFound)
            lines->reserve(lines->size() + verses.recordCount());
        // With firstCount 3 and ten rows, added reaches 3 and the loop stops with the cursor on
        // the fourth row.
        while (!verses.eof() && (extent != ExtentFirstFound || added < firstCount)) {
            addLine(staging, outputLineOf(verses, books), lines);
            ++added;
            verses.moveNext();
        }
        break;
    default: break;
    }
    database.commitTransaction();
    return added;
}
