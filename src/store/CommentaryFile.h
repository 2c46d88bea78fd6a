// A commentary imported by lectoria-import (table tblComment), read-only: the entry that covers a
// verse, and the entries of a page.
#pragma once

#include "store/StudyDatabase.h"

#include <QVector>

#include <optional>

struct CommentaryEntry
{
    qint64 id = 0;    // the entry's ID in this file only
    StudyRange range; // the places it covers
    QString html;     // minimal HTML: <p>, <i>, <b>, <a href="bible:...">
};

class CommentaryFile
{
public:
    // Throws StoreError as StudyDatabase does.
    explicit CommentaryFile(const QString& path);

    const StudyWorkName& work() const { return m_database.work(); }

    // The entry whose range holds `place`, if the commentary has one. Verse 0 asks for the
    // introduction of a chapter. Throws StoreError when the file cannot be read.
    std::optional<CommentaryEntry> entryFor(const StudyPlace& place) const;

    // The entries that cover any of `places` (the verses of a page), each once, in the order of
    // the versification.
    QVector<CommentaryEntry> entriesFor(const QVector<StudyPlace>& places) const;

private:
    StudyDatabase m_database;
};
