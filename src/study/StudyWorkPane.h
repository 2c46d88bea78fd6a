// A pane of the Study window that shows a work of study of one kind (a commentary, a topical
// dictionary): a choice of the imported works of that kind, kept in the settings, above the text
// of its entries. A bible: link opens its passage in the main window (a jump), a strongs: link
// is passed on (strongsLinkActivated), a topic: link goes to that topic of the same work.
#pragma once

#include "app/StudyRegistry.h"

#include <QString>
#include <QUrl>
#include <QVector>
#include <QWidget>

class QComboBox;
class QLabel;
class QTextBrowser;
class ReaderWindow;

class StudyWorkPane : public QWidget
{
    Q_OBJECT
public:
    // `kind` is "commentary" or "topics"; `key` the setting that keeps the choice.
    StudyWorkPane(ReaderWindow& main, QString kind, QString key, QWidget* parent);

    // Lists the works of the data folder again (one imported since joins), keeping the choice.
    void reloadWorks();
    // The work chosen; none when nothing is imported.
    const StudyFileEntry* work() const;

    QComboBox* cboWork;
    QTextBrowser* txtEntry;

Q_SIGNALS:
    // A strongs: link was clicked: "G25", "H433".
    void strongsLinkActivated(const QString& key);

protected:
    // Another work was chosen (or the one chosen was listed again): open it. The pane shows what
    // it reads with showHtml(), or why it cannot with showProblem().
    virtual void openWork(const StudyFileEntry* work) = 0;
    virtual void topicLinkActivated(const QString& topic) { Q_UNUSED(topic); }
    // What to say when no work of the kind is imported, as HTML.
    virtual QString nothingImported() const = 0;

    void showHtml(const QString& html);
    void showProblem(const QString& sentence);
    // A sentence for the user in a message box (a verse the Bible read lacks).
    void tell(const QString& sentence);
    // The command that imports `module` into the folder of this kind, for the messages.
    QString importCommand(const QString& module, const QString& file) const;

    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

    ReaderWindow& m_main;

private:
    void chosen(int index);
    void linkClicked(const QUrl& url);
    QStringList listing() const;

    QString m_kind;
    QString m_key;
    QVector<StudyFileEntry> m_works;
    QStringList m_listed; // the files of the folder when the works were listed
};
