#pragma once

#include "app/NoteReferences.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <vector>

class QPlainTextEdit;
class ReaderSession;
class ReaderWindow;

// The references in `text` read against the Bible of `session`; none when its verses cannot be
// read.
std::vector<TextReference> referencesIn(ReaderSession& session, const QString& text);

// Goes to the first verse of `reference`, written `written` in a note: the note typed so far is
// stored first, as before any move, and the jump is kept in Back and Forward. The verse is shown
// within what the main window shows (a query's verses, a testament) when it is there, otherwise
// in the whole Bible. A reference to verses the Bible lacks moves nothing and is named in a
// message. Returns whether the page moved.
bool followReference(ReaderWindow& window, const QString& written, const TextReference& reference);

// Ctrl+click on a reference in the note box goes to its verse (followReference()). While Ctrl is
// held over a reference the pointer is the pointing hand; over one the tip says where a Ctrl+click
// goes. The box stays plain text: nothing of its text or its stored note changes.
class NoteBoxLinks : public QObject
{
    Q_OBJECT
public:
    NoteBoxLinks(ReaderWindow& window, QPlainTextEdit& box);

    // The reference under `point` of the box's viewport, or null.
    const TextReference* referenceAt(QPoint point);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const std::vector<TextReference>& references();
    // Shows the pointer and tip for `point` of the viewport with Ctrl held or not.
    void pointAt(QPoint point, bool ctrl);

    ReaderWindow& m_window;
    QPlainTextEdit& m_box;
    QString m_text; // the text m_references were found in
    std::vector<TextReference> m_references;
    bool m_stale = true; // m_references were found against another Bible
    bool m_hand = false;
    bool m_pressFollowed = false; // the last press followed a reference
};
