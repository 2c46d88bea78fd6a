/*
 * Lists the study databases of a data folder by opening each file and asking it what it is.
 * entryOf() tries the readers one after another until one accepts the file, and turns a failure of
 * all of them into an entry with an error instead of an exception. studyFiles() collects these
 * entries from both folders and sorts them; the overload with a kind filters that list.
 */
#include "app/StudyRegistry.h"

#include "store/CommentaryFile.h"
#include "store/LexiconFile.h"
#include "store/StoreError.h"
#include "store/TopicFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// The order matters twice: it is the order in which readers are tried after the folder's own, and
// the order of kinds in the sorted list.
const QStringList Kinds = {QStringLiteral("commentary"), QStringLiteral("lexicon"), QStringLiteral("topics")};

// The work of the file, read by the reader of `kind`, which checks the tables it needs. Throws
// StoreError when the file cannot be read as a work of that kind.
StudyWorkName workOf(const QString& path, const QString& kind)
{
    if (kind == u"commentary")
        return CommentaryFile(path).work();
    if (kind == u"lexicon")
        return LexiconFile(path).work();
    return TopicFile(path).work();
}

StudyFileEntry entryOf(const QString& path, const QString& folderKind)
{
    StudyFileEntry entry;
    entry.path = path;
    // The kind of the folder is tried first: its reader's sentence is the one a damaged file gets.
    QStringList kinds = Kinds;
    // For "lexicon" the order becomes lexicon, commentary, topics. folderKind must be one of
    // Kinds, or indexOf() gives -1, which is no valid position to move from.
    kinds.move(int(kinds.indexOf(folderKind)), 0);
    for (const QString& kind : kinds) {
        try {
            const StudyWorkName work = workOf(path, kind);
            entry.kind = work.kind;
            entry.module = work.module;
            entry.name = work.name.isEmpty() ? QFileInfo(path).completeBaseName() : work.name;
            entry.language = work.language;
            entry.error.clear();
            return entry;
        } catch (const StoreError& e) {
            // Keeps the first reader's sentence; a later reader that succeeds clears it.
            if (entry.error.isEmpty())
                entry.error = e.description();
        }
    }
    entry.kind = folderKind;
    entry.name = QFileInfo(path).completeBaseName();
    return entry;
}

} // namespace

QString studyFolderOf(const QString& kind)
{
    if (kind == u"commentary")
        return QStringLiteral("commentaries/");
    if (kind == u"lexicon" || kind == u"topics")
        return QStringLiteral("lexicons/");
    return {};
}

QVector<StudyFileEntry> studyFiles(const QString& dataFolder)
{
    QVector<StudyFileEntry> entries;
    // Topical dictionaries share lexicons/ with the lexicons, so naming "topics" here as well
    // would list those files twice.
    for (const QString& folderKind : {QStringLiteral("commentary"), QStringLiteral("lexicon")}) {
        const QDir folder(dataFolder + studyFolderOf(folderKind));
        const QStringList names = folder.entryList({QStringLiteral("*.sqlite")}, QDir::Files, QDir::Name);
        for (const QString& name : names)
            entries.append(entryOf(folder.filePath(name), folderKind));
    }
    // Two works with the same kind and title are ordered by path, which keeps the list the same
    // from call to call.
    std::stable_sort(entries.begin(), entries.end(), [](const StudyFileEntry& a, const StudyFileEntry& b) {
        const int kindA = int(Kinds.indexOf(a.kind));
        const int kindB = int(Kinds.indexOf(b.kind));
        if (kindA != kindB)
            return kindA < kindB;
        const int byName = a.name.compare(b.name, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a.path < b.path;
    });
    return entries;
}

QVector<StudyFileEntry> studyFiles(const QString& dataFolder, const QString& kind)
{
    // The kind is known only once a file has been read, so every file is opened before the filter
    // applies.
    QVector<StudyFileEntry> entries = studyFiles(dataFolder);
    entries.removeIf([&kind](const StudyFileEntry& entry) { return entry.kind != kind; });
    return entries;
}
