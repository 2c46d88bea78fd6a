#pragma once

#include "store/StrongsWords.h"

#include <QString>
#include <array>

// Query mode over the verses that carry one Strong's number: the statement names the verses by
// their IDs in the database read (no text of the user's goes into it), and the query words are
// the English words tagged with the number, the most frequent first, one to a style.
struct StrongsQuery
{
    QString sql;
    std::array<QString, 7> words;
};

// The query of `verses` (as strongs::Words::versesWith gives them); an empty statement for none.
StrongsQuery strongsQuery(const QVector<strongs::Verse>& verses);
