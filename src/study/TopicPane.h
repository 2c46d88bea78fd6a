// The Topics pane of the Study window: a topic of the chosen topical dictionary (Nave's Topical
// Bible), typed with completion by prefix (case ignored, every character taken as typed), shown
// with its text and the passages it lists; a passage opens in the main window as a jump.
#pragma once

#include "store/TopicFile.h"
#include "study/StudyWorkPane.h"

#include <memory>

class QCompleter;
class QLineEdit;
class QStringListModel;

class TopicPane : public StudyWorkPane
{
    Q_OBJECT
public:
    TopicPane(ReaderWindow& main, QWidget* parent);
    ~TopicPane() override;

    // Shows the topic of that name (case ignored), or says that the dictionary has none.
    void showTopic(const QString& name);
    // The topic shown; empty when none is.
    const QString& topicShown() const { return m_shown; }

    QLineEdit* txtTopic;
    QCompleter* completer;

protected:
    void openWork(const StudyFileEntry* work) override;
    void topicLinkActivated(const QString& topic) override;
    QString nothingImported() const override;

private:
    void typed(const QString& text);

    std::unique_ptr<TopicFile> m_file;
    QStringListModel* m_names;
    QString m_shown;
};
