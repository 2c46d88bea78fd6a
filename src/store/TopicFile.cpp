/*
 * Answers lookups in a topical dictionary with SQL run through StudyDatabase, whose row callbacks
 * fill the results. Completion takes one query; a topic takes its own row first, then its
 * references by the ID found there.
 */
#include "store/TopicFile.h"

TopicFile::TopicFile(const QString& path)
    : m_database(path, QStringLiteral("topics"),
                 {"tblTopic(ID, Topic, Body)",
                  "tblTopicReference(TopicID, Position, Book, Chapter, Verse, LastBook, LastChapter, LastVerse)"})
{
}

QStringList TopicFile::complete(const QString& prefix, int limit) const
{
    // The prefix is matched with LIKE, its own wildcards escaped.
    QString pattern = prefix.trimmed();
    // Backslashes are doubled first; done later, this would also double those put before % and _.
    // So 5%_a becomes 5\%\_a.
    pattern.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('%'), QLatin1String("\\%"))
        .replace(QLatin1Char('_'), QLatin1String("\\_"));
    QStringList names;
    // An empty prefix leaves the pattern %, so only the limit bounds the list.
    m_database.select("SELECT Topic FROM tblTopic WHERE Topic LIKE ? ESCAPE '\\' "
                      "ORDER BY Topic COLLATE NOCASE LIMIT ?",
                      {pattern + QLatin1Char('%'), limit},
                      [&](const StudyDatabase::Row& row) { names += row.text(0); });
    return names;
}

std::optional<Topic> TopicFile::topic(const QString& name) const
{
    std::optional<Topic> found;
    qint64 id = 0;
    // When several names differ only in case, the lowest ID wins.
    m_database.select("SELECT ID, Topic, Body FROM tblTopic WHERE Topic = ? COLLATE NOCASE ORDER BY ID LIMIT 1",
                      {name.trimmed()}, [&](const StudyDatabase::Row& row) {
                          id = row.integer(0);
                          found = Topic{row.text(1), row.text(2), {}};
                      });
    if (found) {
        // The column order matters: place(0) reads the first three as the start, place(3) the rest
        // as the end.
        m_database.select("SELECT Book, Chapter, Verse, LastBook, LastChapter, LastVerse FROM tblTopicReference "
                          "WHERE TopicID = ? ORDER BY Position",
                          {id}, [&](const StudyDatabase::Row& row) {
                              found->references.append(StudyRange{row.place(0), row.place(3)});
                          });
    }
    return found;
}
