#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// Database files that the program does not hold open (backup copies), read through a read-only
// connection of their own, without loading them into memory.

// The rows of `table` in the file at `path` whose text column `column` holds anything but Null
// or an empty text: their key column `keyColumn` and that text, in ascending key. Throws
// StoreError with a sentence when the file is missing, is not a database, is damaged or lacks the
// table or a column.
std::vector<std::pair<qint64, QString>> readFilledCells(const QString& path, const QString& table,
                                                        const QString& keyColumn, const QString& column);

// A verse of a verse table whose text column holds something: its ID, its reference and the text.
struct FilledVerse
{
    qint64 id = 0;
    int book = 0;
    int chapter = 0;
    int verse = 0;
    QString text;
};

// The verses of tblMain in the file at `path` whose column `column` holds anything but Null or an
// empty text, in ascending ID. Throws StoreError as readFilledCells does.
std::vector<FilledVerse> readFilledVerses(const QString& path, const QString& column);

// The whole numbers of `columns` in every row of `table` in the file at `path`, in rowid order;
// none when the file has no such table or columns. Throws StoreError as readFirstText does.
std::vector<std::vector<qint64>> readWholeNumbers(const QString& path, const QString& table,
                                                  const QStringList& columns);

// The texts of `columns` in every row of `table` in the file at `path` (a number as its digits,
// Null as an empty text), in rowid order; none when the file has no such table or columns.
// Throws StoreError as readFirstText does.
std::vector<std::vector<QString>> readTexts(const QString& path, const QString& table, const QStringList& columns);

// The text of `column` in the first row of `table` in the file at `path`; empty when the file has
// no such table or column, or the table no row. Throws StoreError with a sentence when the file is
// missing or is not a database that can be read.
std::optional<QString> readFirstText(const QString& path, const QString& table, const QString& column);
