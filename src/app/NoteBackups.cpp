#include "app/NoteBackups.h"

#include "app/NoteDates.h"
#include "app/Settings.h"
#include "app/VerseHighlights.h"
#include "platform/Platform.h"
#include "store/Database.h"
#include "store/DatabaseCopy.h"
#include "store/Recordset.h"
#include "store/StoreError.h"
#include "store/Translation.h"
#include "store/VerseFields.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <optional>

namespace {

const QString TimeFormat = QStringLiteral("yyyy-MM-ddTHH-mm-ss");

// A backup's name: the database's name, '-', the time and a sequence number when two share one.
const QRegularExpression& backupName()
{
    static const QRegularExpression name(
        QStringLiteral("^(.+)-(\\d{4}-\\d\\d-\\d\\dT\\d\\d-\\d\\d-\\d\\d)Z(?:-(\\d+))?\\.mdb$"));
    return name;
}

// The name of a folder of backups: what names the translation ("KJV"), in letters, digits, '-'
// and '_', then '-' and the first 8 hex digits of the SHA-256 of the database's canonical path.
QString folderName(const QString& translation, const QString& databasePath)
{
    QString label = translation;
    label.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("-"));
    label.remove(QRegularExpression(QStringLiteral("^-+|-+$")));
    if (label.isEmpty())
        label = QStringLiteral("bible");
    const QFileInfo file(databasePath);
    const QString place = file.canonicalFilePath().isEmpty() ? file.absoluteFilePath() : file.canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash(place.toUtf8(), QCryptographicHash::Sha256).toHex().left(8);
    return label.left(40) + QLatin1Char('-') + QString::fromLatin1(hash) + QLatin1Char('/');
}

// What names a translation in its folder's name: its Abbreviation, else its Name, else "KJV" (a
// database without tblTranslation is the King James Version that the program ships).
QString folderLabel(const Translation& translation)
{
    if (!translation.abbreviation.isEmpty())
        return translation.abbreviation;
    if (!translation.name.isEmpty())
        return translation.name;
    return QStringLiteral("KJV");
}

QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

std::vector<std::pair<qint64, QString>> backupNotes(const QString& path)
{
    return readFilledCells(path, VerseTable, QStringLiteral("ID"), QStringLiteral("Note"));
}

// Beside each backup: the digest of the notes it holds, so that the start compares the notes in
// memory with it instead of reading the whole backup.
QString digestPath(const QString& backupPath)
{
    return backupPath + QStringLiteral(".digest");
}

// The digest of the notes and, when there are any, the highlights (so that a database without
// highlights keeps the digest it had before there were any).
QByteArray digestOf(const std::vector<std::pair<qint64, QString>>& notes,
                    const std::vector<VerseHighlights::Highlight>& highlights = {})
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const auto& [id, note] : notes) {
        const QByteArray text = note.toUtf8();
        const qint64 head[2] = {id, qint64(text.size())};
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(head), sizeof head));
        hash.addData(text);
    }
    if (!highlights.empty()) {
        hash.addData(QByteArrayView("highlights"));
        for (const VerseHighlights::Highlight& h : highlights) {
            const qint32 cells[4] = {h.book, h.chapter, h.verse, h.colour};
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(cells), sizeof cells));
        }
    }
    return hash.result().toHex();
}

std::vector<VerseHighlights::Highlight> highlightsOf(Database& database)
{
    return VerseHighlights(database).all();
}

// The digest kept beside `backupPath`; empty when there is none that can be read.
QByteArray keptDigest(const QString& backupPath)
{
    QFile file(digestPath(backupPath));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray digest = file.read(128).trimmed();
    return digest.size() == 64 ? digest : QByteArray();
}

} // namespace

NoteBackups::NoteBackups(const QString& folder, const QString& databasePath)
    : m_folder(withSlash(folder))
    , m_prefix(QFileInfo(databasePath).completeBaseName() + QLatin1Char('-'))
{
}

QString NoteBackups::standardFolder()
{
    return defaultDataPath() + QStringLiteral("backups/");
}

// A verse is its ID only inside one database: the same ID is another verse in another file. So
// the backups of each database are kept apart, in a folder of its own named by its translation and
// the place of its file, with their own "is a backup due" and their own limit; and a restore names
// the verses of a backup by reference (book, chapter, verse), never by ID.
QString NoteBackups::folderOf(const QString& root, Database& database)
{
    return withSlash(root) + folderName(folderLabel(Translation::of(database)), database.path());
}

QString NoteBackups::folderOfFile(const QString& root, const QString& path)
{
    return withSlash(root) + folderName(folderLabel(Translation::ofFile(path)), path);
}

std::vector<NoteBackup> NoteBackups::entries() const
{
    static const QRegularExpression stamp(
        QStringLiteral("^(\\d{4}-\\d\\d-\\d\\dT\\d\\d-\\d\\d-\\d\\d)Z(?:-(\\d+))?\\.mdb$"));
    struct Found
    {
        NoteBackup backup;
        int sequence;
    };
    std::vector<Found> found;
    const QStringList names = QDir(m_folder).entryList({m_prefix + QStringLiteral("*.mdb")}, QDir::Files);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = stamp.match(QStringView(name).mid(m_prefix.size()));
        if (!match.hasMatch())
            continue;
        QDateTime made = QDateTime::fromString(match.captured(1), TimeFormat);
        if (!made.isValid())
            continue;
        made.setTimeSpec(Qt::UTC);
        found.push_back({NoteBackup{m_folder + name, made, -1, {}, {}}, match.captured(2).toInt()});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.backup.made != b.backup.made ? a.backup.made > b.backup.made : a.sequence > b.sequence;
    });
    std::vector<NoteBackup> backups;
    backups.reserve(found.size());
    for (Found& f : found)
        backups.push_back(std::move(f.backup));
    return backups;
}

std::vector<NoteBackup> NoteBackups::list() const
{
    std::vector<NoteBackup> backups = entries();
    for (NoteBackup& backup : backups) {
        try {
            backup.noteCount = countNotes(backupNotes(backup.path));
            backup.translation = translationOfFile(backup.path);
        } catch (const StoreError& e) {
            backup.noteCount = -1;
            backup.problem = e.description();
        }
    }
    return backups;
}

bool NoteBackups::holds(const QString& backupPath) const
{
    const QString wanted = QFileInfo(backupPath).absoluteFilePath();
    const std::vector<NoteBackup> backups = entries();
    return std::any_of(backups.begin(), backups.end(),
                       [&wanted](const NoteBackup& b) { return QFileInfo(b.path).absoluteFilePath() == wanted; });
}

bool NoteBackups::due(Database& database, const QDateTime& now) const
{
    const std::vector<NoteBackup> backups = entries();
    if (!backups.empty()) {
        const qint64 age = backups.front().made.secsTo(now);
        if (age < DueAfterSeconds && age > qint64{-60} * 60)
            return false;
    }
    const std::vector<std::pair<qint64, QString>> notes = storedNotes(database);
    const std::vector<VerseHighlights::Highlight> highlights = highlightsOf(database);
    if (backups.empty())
        return !notes.empty() || !highlights.empty();
    const QByteArray kept = keptDigest(backups.front().path);
    if (!kept.isEmpty())
        return kept != digestOf(notes, highlights);
    try {
        return backupNotes(backups.front().path) != notes;
    } catch (const StoreError&) {
        return true; // the newest backup is no good: another one is
    }
}

QString NoteBackups::make(Database& database, const QDateTime& now)
{
    if (!QDir().mkpath(m_folder))
        throw StoreError(QStringLiteral("Cannot make the folder %1 for the backups of the notes.").arg(m_folder));
    const QString stem = m_folder + m_prefix + now.toUTC().toString(TimeFormat) + QLatin1Char('Z');
    QString path = stem + QStringLiteral(".mdb");
    for (int sequence = 2; QFileInfo::exists(path); ++sequence)
        path = stem + QLatin1Char('-') + QString::number(sequence) + QStringLiteral(".mdb");
    database.backupTo(path);
    // The copy holds the notes in memory: every write reaches the file before memory. A digest
    // that cannot be written is no loss; the next start reads the backup instead.
    QFile digest(digestPath(path));
    if (!digest.open(QIODevice::WriteOnly) ||
        digest.write(digestOf(storedNotes(database), highlightsOf(database)) + '\n') < 0 || !digest.flush()) {
        digest.close();
        digest.remove();
    }
    const std::vector<NoteBackup> backups = entries();
    for (size_t i = Kept; i < backups.size(); ++i) {
        // One that stays is deleted with the next backup.
        if (QFile::remove(backups[i].path) || !QFileInfo::exists(backups[i].path))
            QFile::remove(digestPath(backups[i].path));
    }
    return path;
}

NoteBackups::Restored NoteBackups::restore(Database& database, const QString& backupPath, const QDateTime& now,
                                           VerseHighlights* highlights)
{
    const std::vector<FilledVerse> wanted = readFilledVerses(backupPath, QStringLiteral("Note"));
    // The backup's highlights by reference (a backup made before there were any has none).
    std::map<VerseReference, int> colours;
    for (const std::vector<qint64>& row : readWholeNumbers(
             backupPath, VerseHighlights::tableName(),
             {QStringLiteral("Book"), QStringLiteral("Chapter"), QStringLiteral("Verse"), QStringLiteral("Colour")}))
        if (row[3] >= 1 && row[3] <= HighlightColourCount)
            colours[VerseReference{int(row[0]), int(row[1]), int(row[2])}] = int(row[3]);
        else
            colours.erase(VerseReference{int(row[0]), int(row[1]), int(row[2])});
    // The backup's note dates by reference (a backup made before there were any has none); of two
    // rows on one place the later counts, as in the table itself.
    std::map<VerseReference, NoteDates::Dates> dates;
    for (const std::vector<QString>& row :
         readTexts(backupPath, NoteDates::tableName(),
                   {QStringLiteral("Book"), QStringLiteral("Chapter"), QStringLiteral("Verse"),
                    QStringLiteral("Created"), QStringLiteral("Changed")}))
        if (!row[4].isEmpty())
            dates[VerseReference{row[0].toInt(), row[1].toInt(), row[2].toInt()}] = {row[3], row[4]};
    Restored restored;
    restored.undoBackup = make(database, now);
    // The backup's notes by reference; of two rows on one place the first (lowest ID) counts.
    std::map<VerseReference, const FilledVerse*> byReference;
    for (const FilledVerse& verse : wanted)
        byReference.emplace(VerseReference{verse.book, verse.chapter, verse.verse}, &verse);
    const auto number = [](const jet::Value& value) {
        return value.kind == jet::Value::Kind::Integer ? int(value.integer) : value.toString().trimmed().toInt();
    };
    std::vector<std::pair<qint64, jet::Value>> changes;
    std::vector<VerseReference> placed;
    std::vector<NoteDates::Entry> dated;
    std::vector<VerseHighlights::Highlight> recoloured;
    std::optional<VerseHighlights> own;
    if (!highlights)
        highlights = &own.emplace(database);
    std::map<VerseReference, int> colourLeft = colours;
    const std::unique_ptr<Recordset> rows = database.openRecordset(VerseTable);
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        const jet::Value id = rows->field(VerseField::ID);
        if (id.kind != jet::Value::Kind::Integer)
            continue;
        const VerseReference place{number(rows->field(VerseField::Book)), number(rows->field(VerseField::Chapter)),
                                   number(rows->field(VerseField::Verse))};
        {
            const auto colour = colours.find(place);
            const int wantedColour = colour == colours.end() ? 0 : colour->second;
            if (highlights->colourOf(place.book, place.chapter, place.verse) != wantedColour)
                recoloured.push_back({place.book, place.chapter, place.verse, wantedColour});
            if (wantedColour > 0)
                ++restored.highlights;
            colourLeft.erase(place);
        }
        const jet::Value held = rows->field(VerseField::Note);
        const auto found = byReference.find(place);
        if (found == byReference.end()) {
            if (!held.isNull() && !held.toString().isEmpty())
                changes.emplace_back(id.integer, jet::Value::null());
            continue;
        }
        const QString& note = found->second->text;
        if (held.isNull() || held.toString() != note)
            changes.emplace_back(id.integer, jet::Value::fromText(note));
        if (const auto when = dates.find(place); when != dates.end())
            dated.push_back({place.book, place.chapter, place.verse, when->second});
        if (isNote(note))
            ++restored.notes;
        placed.push_back(place);
    }
    for (const VerseReference& place : placed)
        byReference.erase(place);
    for (const FilledVerse& verse : wanted) {
        const auto left = byReference.find(VerseReference{verse.book, verse.chapter, verse.verse});
        if (left != byReference.end() && left->second == &verse && isNote(verse.text))
            restored.leftOut.push_back(left->first);
    }
    restored.notHere = int(restored.leftOut.size());
    for (const auto& [place, colour] : colourLeft)
        restored.highlightsLeftOut.push_back(place);
    database.beginTransaction();
    try {
        database.writeCells(VerseTable, VerseField::Note, changes);
        highlights->setColours(recoloured);
        if (!dated.empty())
            NoteDates(database).setDates(dated);
        database.commitTransaction();
    } catch (const StoreError&) {
        database.rollbackTransaction();
        throw;
    }
    return restored;
}

std::vector<std::pair<qint64, QString>> storedNotes(Database& database)
{
    std::vector<std::pair<qint64, QString>> notes;
    // Only the rows that hold a note are read: the start asks this of every row once a day.
    const std::unique_ptr<Recordset> rows = database.openRecordset(QStringLiteral("SELECT * FROM ") + VerseTable +
                                                                   QStringLiteral(" WHERE Note IS NOT NULL"));
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        const jet::Value note = rows->field(VerseField::Note);
        const jet::Value id = rows->field(VerseField::ID);
        if (!note.isNull() && id.kind == jet::Value::Kind::Integer) {
            QString text = note.toString();
            if (!text.isEmpty())
                notes.emplace_back(id.integer, std::move(text));
        }
    }
    return notes;
}

int countNotes(const std::vector<std::pair<qint64, QString>>& notes)
{
    return int(std::count_if(notes.begin(), notes.end(), [](const auto& n) { return isNote(n.second); }));
}

QString translationOfFile(const QString& path)
{
    return Translation::ofFile(path).nameOrDefault();
}

void backUpNotesIfDue(Database& database, const QString& root, const QDateTime& now)
{
    try {
        NoteBackups backups(NoteBackups::folderOf(root, database), database.path());
        if (backups.due(database, now))
            backups.make(database, now);
    } catch (const StoreError& e) {
        Platform::instance().message(
            QStringLiteral("Lectoria could not make its daily backup of your notes. Your notes are safe in the "
                           "verse database; Lectoria tries again at the next start.\n\n%1")
                .arg(e.description()),
            Platform::Icon::Exclamation);
    }
}

int carryOverOldBackups(const QString& root, const QStringList& databases)
{
    const QDir folder(root);
    const QStringList names = folder.entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name);
    if (names.isEmpty())
        return 0;
    struct Candidate
    {
        QString name;        // the file's name without its extension
        QString translation; // empty until read; "-" when the file cannot be read
        QString path;
    };
    std::vector<Candidate> candidates;
    for (const QString& path : databases) {
        if (std::none_of(candidates.begin(), candidates.end(), [&path](const Candidate& c) {
                return QFileInfo(c.path).canonicalFilePath() == QFileInfo(path).canonicalFilePath();
            }))
            candidates.push_back({QFileInfo(path).completeBaseName(), {}, path});
    }
    int moved = 0;
    for (const QString& name : names) {
        const QRegularExpressionMatch match = backupName().match(name);
        if (!match.hasMatch())
            continue;
        const QString from = folder.filePath(name);
        QString translation;
        try {
            translation = translationOfFile(from);
        } catch (const StoreError&) {
            continue; // a backup that cannot be read names no database
        }
        for (Candidate& candidate : candidates) {
            if (candidate.name != match.captured(1))
                continue;
            if (candidate.translation.isEmpty()) {
                try {
                    candidate.translation = translationOfFile(candidate.path);
                } catch (const StoreError&) {
                    candidate.translation = QStringLiteral("-");
                }
            }
            if (candidate.translation != translation)
                continue;
            QString target;
            try {
                target = NoteBackups::folderOfFile(root, candidate.path);
            } catch (const StoreError&) {
                break;
            }
            const QString to = target + name;
            if (QDir().mkpath(target) && !QFileInfo::exists(to) && QFile::rename(from, to)) {
                ++moved;
                if (QFileInfo::exists(digestPath(from)) && !QFile::rename(digestPath(from), digestPath(to)))
                    QFile::remove(digestPath(from)); // without its digest the backup itself is read
            }
            break;
        }
    }
    return moved;
}
