// The Commentary pane of the Study window: the entry of the chosen commentary for the verse that
// the main window's note box names, and below it those of the page's other verses. It follows the
// reader session (every step, jump, query and switch of translation) by reference, so that a
// commentary serves every translation; an entry that covers several verses is shown once, under
// the whole range ("Genesis 1:3-5").
#pragma once

#include "store/CommentaryFile.h"
#include "study/StudyWorkPane.h"

#include <QHash>
#include <QPointer>
#include <QTextDocumentFragment>

#include <memory>

class QTextCursor;
class QTextFrame;

class ReaderSession;

class CommentaryPane : public StudyWorkPane
{
    Q_OBJECT
public:
    CommentaryPane(ReaderWindow& main, QWidget* parent);
    ~CommentaryPane() override;

    // Shows the entries of the page from the session now.
    void refresh();

    // The entries shown, in the order of the versification, and the one of the current verse
    // (-1 when the commentary has none for it).
    const QVector<CommentaryEntry>& entries() const { return m_entries; }
    int currentEntry() const { return m_current; }
    // The heading of entry `i` ("Genesis 1:3-5").
    QString heading(int i) const;

protected:
    void openWork(const StudyFileEntry* work) override;
    QString nothingImported() const override;
    void showEvent(QShowEvent* event) override;

private:
    void followSession();
    void scrollToCurrent();
    // The entries laid out anew, with the line that says the current verse has none; or only
    // those that come and go (`shown` the entries that the document shows, one frame each).
    void layOutAll(bool noVerse, const StudyPlace& place);
    void replaceEntries(const QVector<CommentaryEntry>& shown);
    QTextFrame* insertEntry(QTextCursor& cursor, int i);

    ReaderSession& m_session;
    std::unique_ptr<CommentaryFile> m_file;
    QVector<CommentaryEntry> m_entries;
    QVector<QPointer<QTextFrame>> m_frames; // the frame of each entry in the document
    // The text of each entry shown now or at the last step, read from its HTML, by entry.
    struct ParsedEntry
    {
        QString html;
        QTextDocumentFragment fragment;
    };
    QHash<qint64, ParsedEntry> m_parsed;
    int m_current = -1;
    StudyPlace m_place;    // the current verse shown
    bool m_stale = true;   // the session moved while the pane was hidden
    bool m_failed = false; // the file could not be read: its sentence is shown
    bool m_dirty = true;   // another work was opened: its entries are laid out anew
};
