#pragma once

#include <QString>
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
