#include "app/NoteBackups.h"

#include "app/Settings.h"
#include "platform/Platform.h"
#include "store/Database.h"
#include "store/DatabaseCopy.h"
#include "store/Recordset.h"
#include "store/StoreError.h"
#include "store/VerseFields.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace {

const QString TimeFormat = QStringLiteral("yyyy-MM-ddTHH-mm-ss");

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

QByteArray digestOf(const std::vector<std::pair<qint64, QString>>& notes)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const auto& [id, note] : notes) {
        const QByteArray text = note.toUtf8();
        const qint64 head[2] = {id, qint64(text.size())};
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(head), sizeof head));
        hash.addData(text);
    }
    return hash.result().toHex();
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
    : m_folder(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'))
    , m_prefix(QFileInfo(databasePath).completeBaseName() + QLatin1Char('-'))
{
}

QString NoteBackups::standardFolder()
{
    return defaultDataPath() + QStringLiteral("backups/");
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
        found.push_back({NoteBackup{m_folder + name, made, -1, {}}, match.captured(2).toInt()});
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
        } catch (const StoreError& e) {
            backup.problem = e.description();
        }
    }
    return backups;
}

bool NoteBackups::due(Database& database, const QDateTime& now) const
{
    const std::vector<NoteBackup> backups = entries();
    if (!backups.empty()) {
        const qint64 age = backups.front().made.secsTo(now);
        if (age < DueAfterSeconds && age > -60 * 60)
            return false;
    }
    const std::vector<std::pair<qint64, QString>> notes = storedNotes(database);
    if (backups.empty())
        return !notes.empty();
    const QByteArray kept = keptDigest(backups.front().path);
    if (!kept.isEmpty())
        return kept != digestOf(notes);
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
    if (!digest.open(QIODevice::WriteOnly) || digest.write(digestOf(storedNotes(database)) + '\n') < 0 ||
        !digest.flush()) {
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

NoteBackups::Restored NoteBackups::restore(Database& database, const QString& backupPath, const QDateTime& now)
{
    const std::vector<std::pair<qint64, QString>> wanted = backupNotes(backupPath);
    Restored restored;
    restored.undoBackup = make(database, now);
    std::map<qint64, QString> byId(wanted.begin(), wanted.end());
    std::vector<std::pair<qint64, jet::Value>> changes;
    const std::unique_ptr<Recordset> rows = database.openRecordset(VerseTable);
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        const jet::Value id = rows->field(VerseField::ID);
        if (id.kind != jet::Value::Kind::Integer)
            continue;
        const jet::Value held = rows->field(VerseField::Note);
        const auto found = byId.find(id.integer);
        if (found == byId.end()) {
            if (!held.isNull() && !held.toString().isEmpty())
                changes.emplace_back(id.integer, jet::Value::null());
            continue;
        }
        if (held.isNull() || held.toString() != found->second)
            changes.emplace_back(id.integer, jet::Value::fromText(found->second));
        if (isNote(found->second))
            ++restored.notes;
        byId.erase(found);
    }
    restored.notHere = countNotes({byId.begin(), byId.end()});
    database.writeCells(VerseTable, VerseField::Note, changes);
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

void backUpNotesIfDue(Database& database, const QString& folder, const QDateTime& now)
{
    NoteBackups backups(folder, database.path());
    try {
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
