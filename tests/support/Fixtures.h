#pragma once

#include <QMap>
#include <QString>

// Test databases. Every test works on copies in its own temporary folder, never on the build's
// pristine verse database or on a user's files.

// Copies the pristine KJV verse database of the build into `folder` as "bible.mdb"; returns its path.
QString copyKjvDatabase(const QString& folder);

// Makes a verse database laid out exactly like the published table: 31,154 rows with IDs 2 to
// 31155, every book starting at its published first ID (Mark at 24254) with its published
// number of chapters (John I with 5), verses spread evenly over the chapters, New Testament
// from 23181. The Body of each row is "<Book> <chapter>:<verse> text of row <ID>".
QString makePublishedLayoutDatabase(const QString& path);

// Makes a verse database whose IDs run from 2 to `highestId` without a gap: the 66 books in runs
// of equal length (the last takes what is left), one chapter each. Bodies as in the published layout.
QString makeEvenLayoutDatabase(const QString& path, int highestId);

// Makes a small verse database from lines "book|chapter|verse|body[|note]", IDs from 2.
QString makeSmallDatabase(const QString& path, const QStringList& rows);

// The canonical titles of the Psalms in the King James Version, by chapter (116 of them), as
// tests/data/kjv-psalm-titles.tsv lists them. Throws when the list cannot be read.
QMap<int, QString> kjvPsalmTitles();

// The Note of the row with `id` as a separate connection reads it from the file `path`: "<null>"
// for a null Note, "<no row>" when there is no such row.
QString storedNote(const QString& path, int id);
