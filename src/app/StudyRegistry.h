// The study databases of the data folder: commentaries/*.sqlite, and lexicons/*.sqlite (Strong's
// lexicons and topical dictionaries), as lectoria-import makes them. The Study window chooses
// from this list; the import puts each work into the folder of its kind.
#pragma once

#include <QString>
#include <QVector>

struct StudyFileEntry
{
    QString kind;     // "commentary", "lexicon" or "topics"; for a file that cannot be read, that
                      // of its folder ("commentary" or "lexicon")
    QString module;   // the SWORD module it was made from ("MHCC"); empty when it cannot be read
    QString name;     // the work's title; the file's base name when it cannot be read
    QString language; // "en"...
    QString path;     // the file
    QString error;    // why the file cannot be read (StoreError's sentence); empty when it can
};

// "commentaries/" for a commentary, "lexicons/" for a lexicon or a topical dictionary, empty for
// any other kind: the folder of the data folder that holds works of that kind.
QString studyFolderOf(const QString& kind);

// The study files under `dataFolder` (which ends in '/'), by kind (commentaries, lexicons, topical
// dictionaries), then by name, case ignored. Each file is opened read-only with the reader of its
// kind, whatever folder it lies in; a file that no reader opens (damaged, not a database, without
// its tables) is listed with the reason, under the kind of its folder. Nothing is written.
QVector<StudyFileEntry> studyFiles(const QString& dataFolder);

// Those of one kind ("commentary", "lexicon" or "topics"), in the same order.
QVector<StudyFileEntry> studyFiles(const QString& dataFolder, const QString& kind);
