#pragma once

#include "store/jet/Value.h"

#include <QString>
#include <QTimer>
#include <map>
#include <optional>

class frmMain;

// The study note of the verse that the note label names. The page view binds the note box to
// that verse by its ID (showNote); every change the user makes to the box's text is then written
// to the row with that ID, whatever the shared cursor stands on, and filling the box writes
// nothing. The stored form of a note is the box's text followed by one blank; the box shows the
// stored note less that blank, so a note keeps its form however often it is visited.
//
// A note that cannot be written is kept: the notice line above the box says so (the keyboard
// stays in the box), the note comes back whenever its verse is shown, and it is written with the
// next change or by a timer once the file takes writes again, and the notice then says so. At
// close, notes still not written go to a rescue file in the data folder.
class NoteWriter
{
public:
    explicit NoteWriter(frmMain& window);
    ~NoteWriter();

    // Shows the note of verse `id` (named `reference`) in the note box and binds the box to it.
    // The note is read from the file, so that a change made by another program shows; `held`,
    // the Note in memory, stands in when the file cannot be read. A note typed for the verse and
    // not yet stored is shown instead of either.
    void showNote(qint64 id, const QString& reference, const jet::Value& held);

    // Writes the box's text to the verse it is bound to when the user has changed it, and every
    // note kept from an earlier failed write. Returns whether every note typed is now stored.
    bool WriteNote();

    // The verse that the box is bound to; none before the first page.
    std::optional<qint64> boundId() const { return m_id; }
    // The reference of that verse, as the page named it; empty before the first page.
    QString boundReference() const { return m_reference; }
    // How many notes are typed and not yet stored.
    int unsavedCount() const { return int(m_unsaved.size()); }

    // The window closes: writes what it can; the notes that still cannot be written are added to
    // the rescue file and the user is told where (or shown the notes when no file can be written).
    void rescueUnsaved();

    static QString rescueFileName() { return QStringLiteral("unsaved notes.txt"); }

private:
    struct Unsaved
    {
        QString reference;
        QString text; // as the box holds it
    };

    bool storeUnsaved();
    // The note of verse `id` was stored now: its dates follow (NoteDates).
    void noteDated(qint64 id);

    frmMain& m_window;
    std::optional<qint64> m_id;
    QString m_reference;
    QString m_text; // the box's text as last shown or handed on for writing
    std::map<qint64, Unsaved> m_unsaved;
    bool m_failing = false;
    QTimer m_retry;
    QTimer m_noticeEnd;
};
