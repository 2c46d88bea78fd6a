#include "FaultyVfs.h"
#include "Fixtures.h"

#include "app/NoteBackups.h"
#include "app/NoteDates.h"
#include "app/VerseHighlights.h"
#include "platform/ScriptedPlatform.h"
#include "store/Database.h"
#include "store/DatabaseCopy.h"
#include "store/StoreError.h"
#include "store/VerseFields.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <sqlite3.h>
#include <sys/types.h>

namespace {

using Notes = std::vector<std::pair<qint64, QString>>;

const QDateTime Start = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

QString integrityCheck(const QString& path)
{
    sqlite3* db = nullptr;
    QString result = QStringLiteral("<cannot open>");
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
        result.clear();
        while (sqlite3_step(check) == SQLITE_ROW)
            result += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)));
        sqlite3_finalize(check);
    }
    sqlite3_close(db);
    return result;
}

// Writes `notes` (ID, note; a null QString for none) in one transaction.
void writeNotes(Database& database, const Notes& notes)
{
    std::vector<std::pair<qint64, jet::Value>> values;
    for (const auto& [id, note] : notes)
        values.emplace_back(id, note.isNull() ? jet::Value::null() : jet::Value::fromText(note));
    database.writeCells(VerseTable, VerseField::Note, values);
}

// The names of the files in `folder`, sorted.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// A verse database of 2,000 verses with the notes of `notes`.
QString makeDatabase(const QString& folder, const Notes& notes)
{
    const QString path = makeEvenLayoutDatabase(folder + QStringLiteral("/bible.mdb"), 2001);
    if (!notes.empty()) {
        auto database = Database::open(path);
        writeNotes(*database, notes);
        database->leaveClean();
    }
    return path;
}

// The names of the tables of the database at `path`, in order.
QStringList tablesOf(const QString& path)
{
    QStringList names;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &stmt,
                               nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW)
                names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return names;
}

// Notes on IDs `from` to `to`, each naming its set and ID.
Notes noteSet(const QString& name, int from, int to)
{
    Notes notes;
    for (int id = from; id <= to; ++id)
        notes.emplace_back(id, QStringLiteral("%1 %2 ").arg(name).arg(id));
    return notes;
}

// Names the translation of the database at `path` in a table tblTranslation, as the importer does.
void addTranslation(const QString& path, const QString& name, const QString& abbreviation)
{
    sqlite3* db = nullptr;
    QVERIFY(sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK);
    const QByteArray sql = QStringLiteral("CREATE TABLE tblTranslation(Name TEXT, Abbreviation TEXT, Language TEXT, "
                                          "Source TEXT, Licence TEXT); INSERT INTO tblTranslation VALUES ('%1', '%2', "
                                          "'en', '', '')")
                               .arg(name, abbreviation)
                               .toUtf8();
    QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// The backups under `root`, in any folder, each as its path relative to `root`, sorted.
QStringList backupsUnder(const QString& root)
{
    QStringList found;
    QDirIterator it(root, {QStringLiteral("*.mdb")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(root).relativeFilePath(it.next());
    found.sort();
    return found;
}

// The child of restoreSurvivesAKill: restores the backups named on the command line in turn, over
// and over. Prints "restoring <n>" before each restore and "restored <n>" once it has returned.
int runChild(const QString& databasePath, const QString& folder, const QStringList& backups)
{
    auto database = Database::open(databasePath);
    NoteBackups store(folder, databasePath);
    for (int round = 0;; ++round) {
        const int n = round % int(backups.size());
        std::printf("restoring %d\n", n);
        std::fflush(stdout);
        store.restore(*database, backups[n], QDateTime::currentDateTimeUtc());
        std::printf("restored %d\n", n);
        std::fflush(stdout);
    }
}

} // namespace

// The automatic backups of the notes: when one is due, the copy itself, how many are kept, what a
// full disk or a folder that takes no file does, and restoring a backup, also when the program
// is killed in the middle of it.
class TestNoteBackups : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void due_data();
    void due();
    void copyIsSoundAndStandalone();
    void newestTenAreKept();
    void failureIsOneMessageAndLeavesNoFile_data();
    void failureIsOneMessageAndLeavesNoFile();
    void damagedBackupIsListedAsSuch();
    void restoreReplacesEveryNoteAfterABackup();
    void restoreOfADamagedBackupChangesNothing();
    void restoreSurvivesAKill();
    void eachDatabaseHasItsOwnBackups();
    void restoreMatchesVersesByReference();
    void highlightsAreBackedUpAndRestoredByReference();
    void noteDatesAreRestoredByReference();
    void oldBackupsAreCarriedOver();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedPlatform> m_platform;
    QString folder() const { return m_dir->path() + QStringLiteral("/backups/"); }
};

void TestNoteBackups::init()
{
    faults::install();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_platform = std::make_unique<ScriptedPlatform>();
    Platform::install(m_platform.get());
}

void TestNoteBackups::cleanup()
{
    faults::reset();
    Platform::install(nullptr);
    m_platform.reset();
    m_dir.reset();
}

void TestNoteBackups::due_data()
{
    QTest::addColumn<bool>("backupBefore"); // a backup at Start
    QTest::addColumn<bool>("notesAtStart");
    QTest::addColumn<bool>("changedSince");
    QTest::addColumn<qint64>("hoursLater");
    QTest::addColumn<bool>("digest"); // the digest beside the backup is kept
    QTest::addColumn<bool>("due");
    QTest::newRow("no backup, no notes") << false << false << false << qint64(0) << true << false;
    QTest::newRow("no backup, notes") << false << true << false << qint64(0) << true << true;
    QTest::newRow("newer than a day, notes changed") << true << true << true << qint64(23) << true << false;
    QTest::newRow("a day old, notes unchanged") << true << true << false << qint64(24) << true << false;
    QTest::newRow("a day old, notes changed") << true << true << true << qint64(24) << true << true;
    QTest::newRow("a week old, a note cleared") << true << true << true << qint64(24 * 7) << true << true;
    QTest::newRow("dated a day ahead, notes changed") << true << true << true << qint64(-24) << true << true;
    QTest::newRow("no digest, notes unchanged") << true << true << false << qint64(24) << false << false;
    QTest::newRow("no digest, notes changed") << true << true << true << qint64(24) << false << true;
}

void TestNoteBackups::due()
{
    QFETCH(bool, backupBefore);
    QFETCH(bool, notesAtStart);
    QFETCH(bool, changedSince);
    QFETCH(qint64, hoursLater);
    QFETCH(bool, digest);
    QFETCH(bool, due);
    const QString path = makeDatabase(m_dir->path(), notesAtStart ? noteSet("a", 2, 20) : Notes{});
    auto database = Database::open(path);
    NoteBackups backups(NoteBackups::folderOf(folder(), *database), path);
    if (backupBefore) {
        const QString made = backups.make(*database, Start);
        QVERIFY(QFile::exists(made + ".digest"));
        if (!digest)
            QVERIFY(QFile::remove(made + ".digest"));
    }
    if (changedSince)
        writeNotes(*database,
                   {{QTest::currentDataTag() == QByteArray("a week old, a note cleared") ? 2 : 30,
                     QTest::currentDataTag() == QByteArray("a week old, a note cleared") ? QString() : "new "}});
    const QDateTime now = Start.addSecs(hoursLater * 3600);
    QCOMPARE(backups.due(*database, now), due);

    // At start, a backup that is due is made, and nothing else happens.
    const int before = int(backups.list().size());
    backUpNotesIfDue(*database, folder(), now);
    QCOMPARE(int(backups.list().size()), before + (due ? 1 : 0));
    QVERIFY(m_platform->messages.isEmpty());
}

void TestNoteBackups::copyIsSoundAndStandalone()
{
    const QString path = copyKjvDatabase(m_dir->path());
    auto database = Database::open(path);
    Notes notes = noteSet(QStringLiteral("grace"), 1000, 1100);
    notes.emplace_back(31103, QStringLiteral("the last verse: \u00e9\u4e2d\n2nd line "));
    notes.emplace_back(5000, QStringLiteral(" ")); // an emptied box
    writeNotes(*database, notes);

    const QString backup = NoteBackups(folder(), path).make(*database, Start);
    QCOMPARE(QFileInfo(backup).fileName(), QStringLiteral("bible-2026-03-01T09-00-00Z.mdb"));
    // No journal, no log, no part left; the digest of the notes beside the copy.
    QCOMPARE(filesIn(folder()), QStringList({QFileInfo(backup).fileName(), QFileInfo(backup).fileName() + ".digest"}));
    QCOMPARE(integrityCheck(backup), QStringLiteral("ok"));
    QFile file(backup);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.read(20);
    QCOMPARE(int(header.at(18)), 1); // a rollback journal: readers need nothing beside the file
    QCOMPARE(int(header.at(19)), 1);
    QCOMPARE(readFilledCells(backup, VerseTable, "ID", "Note"), storedNotes(*database));
    // The word tables, made again from the shipped text, stay out of the copy; the verses do not.
    QCOMPARE(tablesOf(path).filter(QRegularExpression("^tbl(Words|Strongs)$")),
             QStringList({"tblStrongs", "tblWords"}));
    QCOMPARE(tablesOf(backup).filter(QRegularExpression("^tbl(Words|Strongs)$")), QStringList());
    QCOMPARE(readFirstText(backup, VerseTable, "Body"), readFirstText(path, VerseTable, "Body"));
    QVERIFY2(
        QFileInfo(backup).size() < QFileInfo(path).size() / 2,
        qPrintable(QStringLiteral("%1 against %2 bytes").arg(QFileInfo(backup).size()).arg(QFileInfo(path).size())));

    const std::vector<NoteBackup> listed = NoteBackups(folder(), path).list();
    QCOMPARE(int(listed.size()), 1);
    QCOMPARE(listed[0].made, Start);
    QCOMPARE(listed[0].noteCount, 102); // the emptied box is no note
    QVERIFY(listed[0].problem.isEmpty());
}

void TestNoteBackups::newestTenAreKept()
{
    const QString path = makeDatabase(m_dir->path(), noteSet("a", 2, 5));
    auto database = Database::open(path);
    QVERIFY(QDir().mkpath(folder()));
    // Files that are not this database's backups are left alone.
    for (const char* other : {"other-2020-01-01T00-00-00Z.mdb", "bible-notes.mdb", "bible-2020-01-01.txt"}) {
        QFile f(folder() + QLatin1String(other));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    NoteBackups backups(folder(), path);
    QStringList made;
    for (int i = 0; i < 12; ++i)
        made << QFileInfo(backups.make(*database, Start.addDays(i))).fileName();
    made << QFileInfo(backups.make(*database, Start.addDays(11))).fileName(); // twice in one second
    QCOMPARE(made.last(), QStringLiteral("bible-2026-03-12T09-00-00Z-2.mdb"));

    QStringList listed;
    for (const NoteBackup& b : backups.list())
        listed << QFileInfo(b.path).fileName();
    QStringList newest;
    for (int i = 12; i >= 3; --i)
        newest << made[i];
    QCOMPARE(listed, newest);
    QStringList expected = newest;
    for (const QString& name : newest)
        expected << name + ".digest";
    expected << "other-2020-01-01T00-00-00Z.mdb"
             << "bible-notes.mdb"
             << "bible-2020-01-01.txt";
    expected.sort();
    QCOMPARE(filesIn(folder()), expected);
}

void TestNoteBackups::failureIsOneMessageAndLeavesNoFile_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("the folder is a file") << "folder is a file";
    QTest::newRow("the data folder is a file") << "parent is a file";
    QTest::newRow("full disk") << "full";
    QTest::newRow("disk full half way") << "room";
    QTest::newRow("write errors") << "io";
}

void TestNoteBackups::failureIsOneMessageAndLeavesNoFile()
{
    QFETCH(QString, fault);
    const QString path = copyKjvDatabase(m_dir->path());
    auto database = Database::open(path);
    writeNotes(*database, noteSet("a", 2, 50));
    QString backups = folder();
    QVERIFY(QDir().mkpath(backups));
    if (fault == "folder is a file" || fault == "parent is a file") {
        QVERIFY(QDir(backups).removeRecursively());
        QFile blocker(backups.chopped(1));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        if (fault == "parent is a file")
            backups += QStringLiteral("inner/");
    }
    const QStringList before = filesIn(m_dir->path());
    if (fault == "full")
        faults::diskFull(true);
    else if (fault == "room")
        faults::roomLeft(1024 * 1024);
    else if (fault == "io")
        faults::failWrites(true);

    backUpNotesIfDue(*database, backups, Start);
    faults::reset();
    QCOMPARE(m_platform->messages.size(), 1);
    QVERIFY2(m_platform->messages[0].text.contains(QLatin1String("could not make its daily backup")),
             qPrintable(m_platform->messages[0].text));
    QCOMPARE(filesIn(m_dir->path()), before);
    if (QFileInfo(backups).isDir())
        QCOMPARE(backupsUnder(backups), QStringList());
    // The run goes on: the notes are there and take writes.
    writeNotes(*database, {{2, QStringLiteral("still writing ")}});
    QCOMPARE(storedNote(path, 2), QStringLiteral("still writing "));
    QCOMPARE(storedNote(path, 3), QStringLiteral("a 3 "));
}

void TestNoteBackups::damagedBackupIsListedAsSuch()
{
    const QString path = makeDatabase(m_dir->path(), noteSet("a", 2, 11));
    auto database = Database::open(path);
    NoteBackups backups(folder(), path);
    const QString good = backups.make(*database, Start);
    // A file cut short and one that is no database at all, newer than the good one.
    QFile::copy(good, folder() + "bible-2026-03-02T09-00-00Z.mdb");
    QVERIFY(QFile::resize(folder() + "bible-2026-03-02T09-00-00Z.mdb", 3000));
    QFile junk(folder() + "bible-2026-03-03T09-00-00Z.mdb");
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(8192, 'x'));
    junk.close();

    const std::vector<NoteBackup> listed = backups.list();
    QCOMPARE(int(listed.size()), 3);
    QCOMPARE(listed[0].noteCount, -1);
    QVERIFY(!listed[0].problem.isEmpty());
    QCOMPARE(listed[1].noteCount, -1);
    QVERIFY(!listed[1].problem.isEmpty());
    QCOMPARE(listed[2].noteCount, 10);
    QVERIFY(listed[2].problem.isEmpty());
    // A damaged newest backup makes a new one due, whatever its age.
    QVERIFY(backups.due(*database, Start.addSecs(3 * 24 * 3600)));
}

void TestNoteBackups::restoreReplacesEveryNoteAfterABackup()
{
    // The backup: notes on 2..10 and one on a verse that the database does not have.
    const QString other = m_dir->path() + "/other";
    QVERIFY(QDir().mkpath(other));
    const QString backupPath = makeEvenLayoutDatabase(other + "/bible.mdb", 2101);
    {
        auto wider = Database::open(backupPath);
        Notes notes = noteSet("old", 2, 10);
        notes.emplace_back(2100, QStringLiteral("beyond "));
        writeNotes(*wider, notes);
        wider->leaveClean();
    }
    // Now: notes on 5..15, some equal to the backup's, a different one on 6.
    Notes now = noteSet("old", 5, 15);
    now[1].second = QStringLiteral("changed 6 ");
    const QString path = makeDatabase(m_dir->path(), now);
    auto database = Database::open(path);
    NoteBackups backups(folder(), path);

    const NoteBackups::Restored restored = backups.restore(*database, backupPath, Start);
    QCOMPARE(restored.notes, 9);
    QCOMPARE(restored.notHere, 1);
    Notes expected = noteSet("old", 2, 10);
    QCOMPARE(storedNotes(*database), expected);
    QCOMPARE(readFilledCells(path, VerseTable, "ID", "Note"), expected);
    // The notes as they were are in the backup made first.
    const std::vector<NoteBackup> listed = backups.list();
    QCOMPARE(int(listed.size()), 1);
    QCOMPARE(listed[0].path, restored.undoBackup);
    QCOMPARE(readFilledCells(restored.undoBackup, VerseTable, "ID", "Note"), now);
    // ...so the restore can be undone.
    backups.restore(*database, restored.undoBackup, Start.addSecs(60));
    QCOMPARE(storedNotes(*database), now);
}

void TestNoteBackups::restoreOfADamagedBackupChangesNothing()
{
    const QString path = makeDatabase(m_dir->path(), noteSet("now", 2, 5));
    auto database = Database::open(path);
    NoteBackups backups(folder(), path);
    const QString good = backups.make(*database, Start);
    writeNotes(*database, {{3, QStringLiteral("changed ")}});
    const Notes before = storedNotes(*database);

    QVERIFY(QFile::resize(good, 2048));
    QVERIFY_THROWS_EXCEPTION(StoreError, backups.restore(*database, good, Start.addDays(1)));
    QCOMPARE(storedNotes(*database), before);
    QCOMPARE(readFilledCells(path, VerseTable, "ID", "Note"), before);
    // A full disk stops the backup made first, and with it the restore.
    const QString other = m_dir->path() + "/b.mdb";
    QVERIFY(QFile::copy(path, other));
    faults::diskFull(true);
    QVERIFY_THROWS_EXCEPTION(StoreError, backups.restore(*database, other, Start.addDays(2)));
    faults::reset();
    QCOMPARE(storedNotes(*database), before);
    QCOMPARE(int(backups.list().size()), 1);
}

// A child restores two backups in turn, over and over, and is killed at random moments. After
// each kill the database is sound and holds the notes of one restore or the other (or those from
// before the first), never a mix; every backup that took its name is sound too.
void TestNoteBackups::restoreSurvivesAKill()
{
    const quint32 seed = qEnvironmentVariableIsSet("LECTORIA_BACKUP_SEED")
                             ? qEnvironmentVariable("LECTORIA_BACKUP_SEED").toUInt()
                             : QRandomGenerator::global()->generate();
    qInfo("seed %u (set LECTORIA_BACKUP_SEED to repeat)", seed);
    QRandomGenerator random(seed);

    const std::vector<Notes> sets{noteSet("first", 2, 1500), noteSet("second", 700, 2001), noteSet("start", 2, 3)};
    QStringList backups;
    for (int n = 0; n < 2; ++n) {
        const QString sub = m_dir->path() + QStringLiteral("/set%1").arg(n);
        QVERIFY(QDir().mkpath(sub));
        backups << makeDatabase(sub, sets[size_t(n)]);
    }
    const QString path = makeDatabase(m_dir->path(), sets[2]);
    Notes before = sets[2];
    int completed = 0;
    int cut = 0;
    int cutAfterTheWrite = 0;
    for (int round = 0; round < 20; ++round) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    QStringList{QStringLiteral("--child"), path, folder()} + backups);
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
        QByteArray output;
        const int restoresFirst = int(random.bounded(3));
        while (output.count("restoring ") <= restoresFirst) {
            if (!child.waitForReadyRead(30000))
                QFAIL(qPrintable(
                    QStringLiteral("the child stopped: %1").arg(QString::fromLocal8Bit(child.readAllStandardError()))));
            output += child.readAllStandardOutput();
        }
        QThread::usleep(random.bounded(60000));
        QCOMPARE(::kill(pid_t(child.processId()), SIGKILL), 0);
        QVERIFY(child.waitForFinished(10000));
        output += child.readAllStandardOutput();

        int inFlight = -1;
        for (const QByteArray& line : output.split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() != 2)
                continue;
            const int n = parts[1].toInt();
            if (parts[0] == "restoring") {
                inFlight = n;
            } else if (parts[0] == "restored") {
                QCOMPARE(n, inFlight);
                before = sets[size_t(n)];
                inFlight = -1;
                ++completed;
            }
        }
        QCOMPARE(integrityCheck(path), QStringLiteral("ok"));
        const Notes stored = readFilledCells(path, VerseTable, "ID", "Note");
        if (inFlight >= 0) {
            ++cut;
            QVERIFY2(stored == before || stored == sets[size_t(inFlight)],
                     qPrintable(QStringLiteral("round %1: a restore cut short left %2 notes, a mix")
                                    .arg(round)
                                    .arg(stored.size())));
            cutAfterTheWrite += stored == sets[size_t(inFlight)] && stored != before ? 1 : 0;
            before = stored;
        } else {
            QVERIFY(stored == before);
        }
        for (const QString& name : QDir(folder()).entryList({"*.mdb"}, QDir::Files))
            QCOMPARE(integrityCheck(folder() + name), QStringLiteral("ok"));
    }
    qInfo("%d restores completed, %d cut short by a kill (%d of them after their notes were written)", completed, cut,
          cutAfterTheWrite);
    QVERIFY(cut > 0);
}

// Three databases named bible.mdb: the data folder's King James Version, an imported translation
// in bibles/, and a copy of the first given on the command line. Each has its own backups: its
// own folder, its own "is a backup due" and its own newest ten.
void TestNoteBackups::eachDatabaseHasItsOwnBackups()
{
    const QString kjvPath = makeDatabase(m_dir->path(), noteSet("kjv", 2, 4));
    QVERIFY(QDir().mkpath(m_dir->path() + "/bibles"));
    QVERIFY(QDir().mkpath(m_dir->path() + "/elsewhere"));
    const QString otherPath = makeDatabase(m_dir->path() + "/bibles", noteSet("other", 2, 3));
    addTranslation(otherPath, "Other Version", "OTH");
    const QString copyPath = m_dir->path() + "/elsewhere/bible.mdb";
    QVERIFY(QFile::copy(kjvPath, copyPath));
    auto kjv = Database::open(kjvPath);
    auto other = Database::open(otherPath);
    auto copy = Database::open(copyPath);

    // One start of each, on one day: each is backed up.
    backUpNotesIfDue(*kjv, folder(), Start);
    backUpNotesIfDue(*other, folder(), Start.addSecs(60));
    backUpNotesIfDue(*copy, folder(), Start.addSecs(120));
    QCOMPARE(backupsUnder(folder()).size(), 3);
    QVERIFY(m_platform->messages.isEmpty());
    const QString kjvFolder = NoteBackups::folderOf(folder(), *kjv);
    QVERIFY2(QDir(folder()).relativeFilePath(kjvFolder).contains(QRegularExpression("^KJV-[0-9a-f]{8}$")),
             qPrintable(kjvFolder));
    QVERIFY2(QDir(folder())
                 .relativeFilePath(NoteBackups::folderOf(folder(), *other))
                 .contains(QRegularExpression("^OTH-[0-9a-f]{8}$")),
             qPrintable(NoteBackups::folderOf(folder(), *other)));
    QCOMPARE(NoteBackups::folderOfFile(folder(), kjvPath), kjvFolder);
    QCOMPARE(NoteBackups::folderOfFile(folder(), otherPath), NoteBackups::folderOf(folder(), *other));
    QVERIFY(NoteBackups::folderOf(folder(), *copy) != kjvFolder);

    // Eleven more days of the other's notes: the King James Version's backup stays.
    for (int day = 1; day <= 11; ++day) {
        writeNotes(*other, {{2, QStringLiteral("day %1 ").arg(day)}});
        backUpNotesIfDue(*other, folder(), Start.addDays(day));
    }
    const QStringList after = backupsUnder(folder());
    QCOMPARE(after.size(), 1 + NoteBackups::Kept + 1);
    const std::vector<NoteBackup> kjvBackups = NoteBackups(kjvFolder, kjvPath).list();
    QCOMPARE(int(kjvBackups.size()), 1);
    QCOMPARE(kjvBackups[0].noteCount, 3);
    QCOMPARE(kjvBackups[0].translation, QStringLiteral("King James Version"));
    const std::vector<NoteBackup> otherBackups = NoteBackups(NoteBackups::folderOf(folder(), *other), otherPath).list();
    QCOMPARE(int(otherBackups.size()), NoteBackups::Kept);
    QCOMPARE(otherBackups[0].translation, QStringLiteral("Other Version"));
    QVERIFY(!NoteBackups(kjvFolder, kjvPath).holds(otherBackups[0].path));
    QVERIFY(NoteBackups(kjvFolder, kjvPath).holds(kjvBackups[0].path));
}

// The same ID is another verse in another database: a restore puts each note on the verse with
// the backup's book, chapter and verse, and names the verses that this database lacks.
void TestNoteBackups::restoreMatchesVersesByReference()
{
    const QString path =
        makeSmallDatabase(m_dir->path() + "/bible.mdb", {"1|1|1|In the beginning|now 1:1 ", "1|1|2|And the earth",
                                                         "1|1|3|And God said|now 1:3 ", "43|3|16|For God so loved"});
    QVERIFY(QDir().mkpath(m_dir->path() + "/other"));
    // Another layout: Genesis 1:1 is ID 4, John 3:16 ID 3; Exodus and Jude are not in the database.
    const QString backupPath = makeSmallDatabase(
        m_dir->path() + "/other/bible.mdb",
        {"1|1|3|And God said", "43|3|16|For God so loved|on John 3:16 ", "1|1|1|In the beginning|on Genesis 1:1 ",
         "2|1|1|Now these are|on Exodus 1:1 ", "1|1|2|And the earth| ", "65|1|25|To the only wise God|on Jude 25 "});
    auto database = Database::open(path);
    NoteBackups backups(NoteBackups::folderOf(folder(), *database), path);

    const NoteBackups::Restored restored = backups.restore(*database, backupPath, Start);
    QCOMPARE(storedNotes(*database),
             Notes({{2, "on Genesis 1:1 "}, {3, " "}, {5, "on John 3:16 "}})); // Genesis 1:3's note is gone
    QCOMPARE(readFilledCells(path, VerseTable, "ID", "Note"), storedNotes(*database));
    QCOMPARE(restored.notes, 2);
    QCOMPARE(restored.notHere, 2);
    QCOMPARE(restored.leftOut, std::vector<VerseReference>({{2, 1, 1}, {65, 1, 25}}));
}

void TestNoteBackups::highlightsAreBackedUpAndRestoredByReference()
{
    const QString path = makeSmallDatabase(
        m_dir->path() + "/bible.mdb", {"1|1|1|In the beginning", "1|1|2|And the earth", "43|3|16|For God so loved"});
    auto database = Database::open(path);
    NoteBackups backups(NoteBackups::folderOf(folder(), *database), path);
    // Highlights alone make a backup due, and change its digest.
    QVERIFY(!backups.due(*database, Start));
    VerseHighlights highlights(*database);
    highlights.setColour(1, 1, 2, 5);
    QVERIFY(backups.due(*database, Start));
    backups.make(*database, Start);
    QVERIFY(!backups.due(*database, Start.addDays(2)));
    highlights.setColour(1, 1, 2, 4);
    QVERIFY(backups.due(*database, Start.addDays(2)));

    // Another layout holds Genesis 1:2 as ID 4, John 3:16 as ID 2, and Exodus 1:1, which this one
    // lacks.
    QVERIFY(QDir().mkpath(m_dir->path() + "/other"));
    const QString backupPath = makeSmallDatabase(
        m_dir->path() + "/other/bible.mdb", {"43|3|16|For God so loved", "2|1|1|Now these are", "1|1|2|And the earth"});
    {
        auto other = Database::open(backupPath);
        VerseHighlights(*other).setColours({{43, 3, 16, 1}, {2, 1, 1, 2}, {1, 1, 2, 3}});
    }
    highlights.setColour(1, 1, 1, 6); // not in the backup: taken away by the restore
    const NoteBackups::Restored restored = backups.restore(*database, backupPath, Start.addDays(3), &highlights);
    QCOMPARE(restored.highlights, 2);
    QCOMPARE(restored.highlightsLeftOut, std::vector<VerseReference>({{2, 1, 1}}));
    const VerseHighlights again(*Database::open(path));
    QCOMPARE(again.colourOf(1, 1, 1), 0);
    QCOMPARE(again.colourOf(1, 1, 2), 3);
    QCOMPARE(again.colourOf(43, 3, 16), 1);
    QCOMPARE(highlights.colourOf(1, 1, 2), 3);
    // A backup made before there were highlights restores none: the database's go.
    const QString plain = makeSmallDatabase(m_dir->path() + "/plain.mdb", {"1|1|2|And the earth"});
    backups.restore(*database, plain, Start.addDays(4), &highlights);
    QCOMPARE(highlights.count(), 0);
}

// A backup holds its note dates: a restore gives each note it restores the backup's dates, by
// reference; a verse whose note the backup holds without dates, or does not hold, keeps its own.
void TestNoteBackups::noteDatesAreRestoredByReference()
{
    const QString path =
        makeSmallDatabase(m_dir->path() + "/bible.mdb", {"1|1|1|In the beginning|mine ",
                                                         "1|1|2|And the earth|mine too ", "43|3|16|For God so loved"});
    auto database = Database::open(path);
    NoteBackups backups(NoteBackups::folderOf(folder(), *database), path);
    NoteDates(*database).addDates({{1, 1, 1, {"2025-01-01T10:00:00Z", "2025-01-02T10:00:00Z"}},
                                   {1, 1, 2, {"2025-02-01T10:00:00Z", "2025-02-02T10:00:00Z"}}});
    // Another layout, with Exodus 1:1, which this one lacks.
    QVERIFY(QDir().mkpath(m_dir->path() + "/other"));
    const QString backupPath = makeSmallDatabase(m_dir->path() + "/other/bible.mdb",
                                                 {"43|3|16|For God so loved|loved ", "2|1|1|Now these are|names ",
                                                  "1|1|2|And the earth|earth ", "1|1|1|In the beginning|undated "});
    {
        auto other = Database::open(backupPath);
        NoteDates(*other).addDates({{43, 3, 16, {"2024-03-01T08:00:00Z", "2024-03-05T08:00:00Z"}},
                                    {2, 1, 1, {"2024-04-01T08:00:00Z", "2024-04-05T08:00:00Z"}},
                                    {1, 1, 2, {"2024-05-01T08:00:00Z", "2024-05-05T08:00:00Z"}}});
    }
    backups.restore(*database, backupPath, Start);
    const std::unique_ptr<Database> reopened = Database::open(path);
    for (Database* read : {database.get(), reopened.get()}) {
        const NoteDates dates(*read);
        QCOMPARE(dates.of(43, 3, 16).created, QStringLiteral("2024-03-01T08:00:00Z"));
        QCOMPARE(dates.of(43, 3, 16).changed, QStringLiteral("2024-03-05T08:00:00Z"));
        QCOMPARE(dates.of(1, 1, 2).created, QStringLiteral("2024-05-01T08:00:00Z"));
        QCOMPARE(dates.of(1, 1, 2).changed, QStringLiteral("2024-05-05T08:00:00Z"));
        QCOMPARE(dates.of(1, 1, 1).changed, QStringLiteral("2025-01-02T10:00:00Z"));
    }
    QCOMPARE(storedNote(path, 2), QStringLiteral("undated "));
}

// Backups made before each database had its folder lie in backups/ itself. Each goes into the
// folder of the database whose name and translation it bears, its digest with it; one that matches
// no database, and one that cannot be read, stay where they are.
void TestNoteBackups::oldBackupsAreCarriedOver()
{
    const QString kjvPath = makeDatabase(m_dir->path(), noteSet("kjv", 2, 4));
    QVERIFY(QDir().mkpath(m_dir->path() + "/bibles"));
    const QString otherPath = makeDatabase(m_dir->path() + "/bibles", noteSet("other", 2, 3));
    addTranslation(otherPath, "Other Version", "OTH");
    const QString webPath = makeEvenLayoutDatabase(m_dir->path() + "/bibles/web.mdb", 2001);
    addTranslation(webPath, "World English Bible", "WEB");
    QVERIFY(QDir().mkpath(m_dir->path() + "/gone"));
    const QString gonePath = makeDatabase(m_dir->path() + "/gone", noteSet("gone", 2, 2));
    addTranslation(gonePath, "Gone Version", "GON");
    // The backups as the former program made them, all in backups/.
    QStringList old;
    for (const QString& from : {kjvPath, otherPath, gonePath, webPath}) {
        auto database = Database::open(from);
        old << QFileInfo(NoteBackups(folder(), from).make(*database, Start.addSecs(old.size()))).fileName();
    }
    QFile junk(folder() + "bible-2026-02-01T09-00-00Z.mdb");
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    QFile other(folder() + "notes.txt");
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();

    QCOMPARE(carryOverOldBackups(folder(), {kjvPath, otherPath, webPath}), 3);
    auto kjv = Database::open(kjvPath);
    const std::vector<NoteBackup> kjvBackups = NoteBackups(NoteBackups::folderOf(folder(), *kjv), kjvPath).list();
    QCOMPARE(int(kjvBackups.size()), 1);
    QCOMPARE(QFileInfo(kjvBackups[0].path).fileName(), old[0]);
    QCOMPARE(kjvBackups[0].noteCount, 3);
    QVERIFY(QFileInfo::exists(kjvBackups[0].path + ".digest"));
    const std::vector<NoteBackup> otherBackups =
        NoteBackups(NoteBackups::folderOfFile(folder(), otherPath), otherPath).list();
    QCOMPARE(int(otherBackups.size()), 1);
    QCOMPARE(otherBackups[0].translation, QStringLiteral("Other Version"));
    QCOMPARE(int(NoteBackups(NoteBackups::folderOfFile(folder(), webPath), webPath).list().size()), 1);
    // The one of no database here, the one that cannot be read and the other file stay.
    QCOMPARE(filesIn(folder()),
             QStringList({"bible-2026-02-01T09-00-00Z.mdb", old[2], old[2] + ".digest", "notes.txt"}));
    // Its own database, given later, takes it; nothing else moves.
    QCOMPARE(carryOverOldBackups(folder(), {kjvPath, gonePath}), 1);
    QCOMPARE(filesIn(folder()), QStringList({"bible-2026-02-01T09-00-00Z.mdb", "notes.txt"}));
    QCOMPARE(carryOverOldBackups(folder(), {kjvPath, otherPath, webPath, gonePath}), 0);
    QCOMPARE(backupsUnder(folder()).size(), 5);
}

int main(int argc, char* argv[])
{
    if (argc >= 5 && qstrcmp(argv[1], "--child") == 0) {
        QCoreApplication app(argc, argv);
        QStringList backups;
        for (int i = 4; i < argc; ++i)
            backups << QString::fromLocal8Bit(argv[i]);
        return runChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), backups);
    }
    QCoreApplication app(argc, argv);
    TestNoteBackups test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestNoteBackups.moc"
