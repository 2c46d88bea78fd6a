// The study files of the data folder, by kind and name: each opened with the reader of its kind
// wherever it lies, a damaged one listed with its reason under the kind of its folder, files that
// are no study database (a part-made import, another extension) left out.

#include "app/StudyRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

namespace {

// Builds the script for a tblWork table with one row. Only the name has its quotes doubled, so
// Strong's Greek is written as 'Strong''s Greek'; kind and module must hold no quote. The language
// is always en, which the expected list relies on.
QByteArray workSql(const char* kind, const char* module, const char* name)
{
    return QByteArray("CREATE TABLE tblWork(Kind, Module, Name, Language, Source, Licence);"
                      "INSERT INTO tblWork VALUES('") +
           kind + "', '" + module + "', '" + QByteArray(name).replace("'", "''") + "', 'en', 'test', '');";
}

// Each of these scripts is appended to the result of workSql, which ends in a semicolon, so the
// joined text runs as one script.
const char* const CommentaryTables = "CREATE TABLE tblComment(ID INTEGER PRIMARY KEY, Book, Chapter, Verse, "
                                     "LastBook, LastChapter, LastVerse, Body);";
const char* const LexiconTables = "CREATE TABLE tblLexicon(Key TEXT PRIMARY KEY, ModuleKey, Headword, "
                                  "Transliteration, Pronunciation, Definition, Usage);";
const char* const TopicTables = "CREATE TABLE tblTopic(ID INTEGER PRIMARY KEY, Topic, Body);"
                                "CREATE TABLE tblTopicReference(TopicID, Position, Book, Chapter, Verse, LastBook, "
                                "LastChapter, LastVerse);";

} // namespace

class TestStudyRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fills a temporary folder with good, misplaced, damaged and foreign files, then compares the
    // whole listing as text, one line per entry with its fields joined by bars. The comparison
    // covers order as well as content.
    void listsByKindAndName()
    {
        QTemporaryDir dir;
        // The trailing slash is needed because the paths below are formed by plain concatenation.
        const QString data = dir.path() + QLatin1Char('/');
        QVERIFY(QDir(data).mkpath(QStringLiteral("commentaries")));
        QVERIFY(QDir(data).mkpath(QStringLiteral("lexicons")));
        make(data + "commentaries/mhcc.sqlite", workSql("commentary", "MHCC", "Matthew Henry") + CommentaryTables);
        make(data + "commentaries/a.sqlite", workSql("commentary", "TDavid", "C. H. Spurgeon") + CommentaryTables);
        make(data + "lexicons/greek.sqlite", workSql("lexicon", "StrongsGreek", "Strong's Greek") + LexiconTables);
        make(data + "lexicons/nave.sqlite", workSql("topics", "Nave", "Nave's Topical Bible") + TopicTables);
        // A lexicon put among the commentaries is a lexicon all the same.
        make(data + "commentaries/hebrew.sqlite",
             workSql("lexicon", "StrongsHebrew", "Strong's Hebrew") + LexiconTables);
        // Damaged: not a database, and a commentary without its table.
        QFile junk(data + "lexicons/junk.sqlite");
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // Plain x bytes lack the header of an SQLite file, so the content cannot be read as a
        // database although the extension fits.
        junk.write(QByteArray(4096, 'x'));
        junk.close();
        make(data + "commentaries/empty.sqlite", workSql("commentary", "Empty", "Empty"));
        // No study databases: an import under way, another extension.
        make(data + "commentaries/new.sqlite.partial-Ab12Cd", workSql("commentary", "New", "New") + CommentaryTables);
        // The content is a complete lexicon, so nothing but the extension can keep this file out
        // of the list.
        make(data + "lexicons/notes.db", workSql("lexicon", "Other", "Other") + LexiconTables);

        const QVector<StudyFileEntry> files = studyFiles(data);
        QStringList listed;
        for (const StudyFileEntry& f : files)
            listed += QStringList{f.kind, f.module, f.name, f.language, QDir(data).relativeFilePath(f.path)}.join('|');
        // Within a kind the order follows the name without regard to case: empty stands before the
        // MHCC entry, where a plain byte order would put the lower-case e after the capital M. A
        // damaged file has no module or language and is named after its file, so the row Empty in
        // its tblWork does not show.
        QCOMPARE(listed, (QStringList{"commentary|TDavid|C. H. Spurgeon|en|commentaries/a.sqlite",
                                      "commentary||empty||commentaries/empty.sqlite",
                                      "commentary|MHCC|Matthew Henry|en|commentaries/mhcc.sqlite",
                                      "lexicon||junk||lexicons/junk.sqlite",
                                      "lexicon|StrongsGreek|Strong's Greek|en|lexicons/greek.sqlite",
                                      "lexicon|StrongsHebrew|Strong's Hebrew|en|commentaries/hebrew.sqlite",
                                      "topics|Nave|Nave's Topical Bible|en|lexicons/nave.sqlite"}));
        for (const StudyFileEntry& f : files) {
            // An empty module marks a damaged entry here; its error must begin with the path of
            // the file, while a readable entry must have no error at all.
            if (f.module.isEmpty()) {
                QVERIFY2(f.error.startsWith(f.path), qPrintable(f.error));
            } else {
                QCOMPARE(f.error, QString());
            }
        }
        // Entry 1 is the commentary without its table, as the list compared above fixes the order;
        // its error must name the missing table.
        QVERIFY2(files[1].error.contains(QLatin1String("tblComment")), qPrintable(files[1].error));

        QCOMPARE(studyFiles(data, QStringLiteral("topics")).size(), 1);
        QCOMPARE(studyFiles(data, QStringLiteral("topics")).value(0).module, QStringLiteral("Nave"));
        // The three are the Greek file, the Hebrew one lying among the commentaries, and the
        // damaged junk file, which counts under the kind of its folder.
        QCOMPARE(studyFiles(data, QStringLiteral("lexicon")).size(), 3);
    }

    void aDataFolderWithoutStudyFilesListsNone()
    {
        // The folder exists but has neither of the subfolders the other test creates, and the
        // result is an empty list.
        QTemporaryDir dir;
        QCOMPARE(studyFiles(dir.path() + QLatin1Char('/')).size(), 0);
    }

private:
    // Creates the database file and runs the script in it. Being no slot, it is not run as a test.
    // A failed check here records the failure but returns only from this helper, so the calling
    // test goes on.
    void make(const QString& path, const QByteArray& sql)
    {
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        char* error = nullptr;
        const int code = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
        // The message is copied because sqlite3_free releases the original on the next line. The
        // result code is checked last, so that the database is closed even when the script fails.
        const QByteArray message = error ? QByteArray(error) : QByteArray();
        sqlite3_free(error);
        sqlite3_close(db);
        QVERIFY2(code == SQLITE_OK, message.constData());
    }
};

QTEST_MAIN(TestStudyRegistry)
#include "TestStudyRegistry.moc"
