// A topical dictionary imported by lectoria-import (tables tblTopic and tblTopicReference),
// read-only: topics by name, with completion, and the references a topic lists.
#pragma once

#include "store/StudyDatabase.h"

#include <QStringList>
#include <QVector>

#include <optional>

struct Topic
{
    QString name;
    QString html;                   // minimal HTML: <p>, <i>, <b>, <a href="bible:..."> and "topic:..."
    QVector<StudyRange> references; // in the order of the text; verse 0 stands for whole chapters
};

class TopicFile
{
public:
    // Throws StoreError as StudyDatabase does.
    explicit TopicFile(const QString& path);

    const StudyWorkName& work() const { return m_database.work(); }

    // The names of the topics that begin with `prefix` (case ignored), in alphabetical order, at
    // most `limit` of them. Throws StoreError when the file cannot be read.
    QStringList complete(const QString& prefix, int limit = 50) const;

    // The topic of that name (case ignored), with its references.
    std::optional<Topic> topic(const QString& name) const;

private:
    StudyDatabase m_database;
};
