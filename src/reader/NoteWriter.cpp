/*
 * Carries note text between the note box and the Note column of the verse table. showNote binds
 * the box to a verse ID; WriteNote compares the box with the text last shown and puts a change in
 * m_unsaved, the map that storeUnsaved then empties into the database. A note leaves that map once
 * it has read back as written, so a failed write leaves it there for the timer or the next
 * WriteNote. rescueUnsaved is the last step, turning what is left into a text file or a message.
 */
#include "reader/NoteWriter.h"

#include "app/AppState.h"
#include "app/NoteDates.h"
#include "app/ReaderSession.h"
#include "platform/Platform.h"
#include "reader/Controls.h"
#include "reader/PageView.h"
#include "reader/frmMain.h"
#include "store/StoreError.h"
#include "store/VerseFields.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

namespace {

constexpr int RetryMs = 2000;
constexpr int SavedNoticeMs = 6000;

} // namespace

NoteWriter::NoteWriter(frmMain& window)
    : m_window(window)
{
    // A repeating timer: it goes on trying every 2 seconds until storeUnsaved finds the map empty
    // and stops it. It calls storeUnsaved rather than WriteNote, so a retry does not pick up text
    // still being typed.
    m_retry.setInterval(RetryMs);
    m_retry.callOnTimeout([this] { storeUnsaved(); });
    m_noticeEnd.setSingleShot(true);
    m_noticeEnd.setInterval(SavedNoticeMs);
    m_noticeEnd.callOnTimeout([this] { m_window.txtNote->setNotice({}, false); });
}

// Writes nothing: notes still in m_unsaved go with the object, so rescueUnsaved has to run before.
NoteWriter::~NoteWriter() = default;

// Replaces the box's text without looking at what it held, so a change to the previous verse must
// have gone through WriteNote first.
void NoteWriter::showNote(qint64 id, const QString& reference, const jet::Value& held)
{
    QString text;
    const auto kept = m_unsaved.find(id);
    if (kept != m_unsaved.end()) {
        text = kept->second.text;
        kept->second.reference = reference;
    } else {
        jet::Value note = held;
        try {
            if (Database* database = m_window.session().VerseDatabase())
                note = database->readCell(VerseTable, id, VerseField::Note);
        } catch (const StoreError&) {
            // the file cannot be read now: the note as it was last read
        }
        text = noteBoxText(note.toString(), note.isNull());
    }
    m_id = id;
    m_reference = reference;
    // Set to the same text that fills the box, so that the next WriteNote finds no difference and
    // queues nothing for a verse merely visited.
    m_text = text;
    m_window.txtNote->setReadOnly(false);
    m_window.txtNote->fill(text);
}

bool NoteWriter::WriteNote()
{
    if (m_id) {
        const QString text = m_window.txtNote->toPlainText();
        if (text != m_text) {
            // Updated even though the write may still fail: from here the map holds the note, and
            // an unchanged box is not queued again. A further edit of the same verse replaces its
            // entry, so the latest text is the one stored.
            m_text = text;
            m_unsaved[*m_id] = {m_reference, text};
        }
    }
    return storeUnsaved();
}

bool NoteWriter::storeUnsaved()
{
    if (m_unsaved.empty())
        return true;
    // The note of the verse shown first. When the file refuses it, the others wait too; once one
    // is stored, each of the others is tried, and one that fails alone stays kept.
    std::vector<qint64> order;
    if (m_id && m_unsaved.count(*m_id))
        order.push_back(*m_id);
    // The IDs are copied out first because the loop below erases entries from the map.
    for (const auto& [id, note] : m_unsaved)
        if (!m_id || id != *m_id)
            order.push_back(id);
    ReaderSession& s = m_window.session();
    QString failure;
    int stored = 0;
    for (const qint64 id : order) {
        try {
            // Thrown inside the try, so that a closed database is handled like a refused write:
            // the note stays kept and the notice gives the cause.
            if (!s.VerseDatabase())
                throw StoreError(QStringLiteral("No verse database is open."));
            const QString note = storedNoteOf(m_unsaved[id].text);
            s.VerseDatabase()->writeCell(VerseTable, id, VerseField::Note, jet::Value::fromText(note));
            // A Note column of another type (whole numbers, say) may take the text changed, as
            // "7" for "007 ": the note is stored only when it reads back as written.
            const jet::Value back = s.VerseDatabase()->readCell(VerseTable, id, VerseField::Note);
            if (back.kind != jet::Value::Kind::Text || back.text != note)
                throw StoreError(QStringLiteral("The Note column of this Bible's verse table does not hold text: "
                                                "the note would read \"%1\".")
                                     .arg(back.toString().trimmed()));
            m_unsaved.erase(id);
            ++stored;
            noteDated(id);
            Q_EMIT s.noteStored(id);
        } catch (const StoreError& e) {
            failure = e.description();
            if (stored == 0)
                break;
        }
    }

    NoteBox* box = m_window.txtNote;
    if (m_unsaved.empty()) {
        m_retry.stop();
        if (m_failing) {
            m_failing = false;
            // Worded by this pass alone: if two notes were waiting and one was stored earlier, the
            // pass that stores the last has one ID in `order` and says "Your note".
            box->setNotice(stored == 1 && order.size() == 1 ? QStringLiteral("Your note is saved now.")
                                                            : QStringLiteral("Your notes are saved now."),
                           false);
            m_noticeEnd.start();
        }
        return true;
    }
    m_failing = true;
    // A "saved" notice may still be counting down its 6 seconds; left running, its timer would
    // wipe the failure notice set below.
    m_noticeEnd.stop();
    // Not restarted when already running, or frequent failed writes would keep pushing the next
    // retry back.
    if (!m_retry.isActive())
        m_retry.start();
    const int count = int(m_unsaved.size());
    const QString lead =
        count == 1
            ? QStringLiteral("Your note could not be saved. It is kept and saved as soon as the problem is solved. ")
            : QStringLiteral("%1 notes could not be saved. They are kept and saved as soon as the problem is solved. ")
                  .arg(count);
    QString cause = failure;
    cause.replace(QLatin1Char('\n'), QLatin1Char(' '));
    box->setNotice(lead + cause, true);
    return false;
}

void NoteWriter::noteDated(qint64 id)
{
    ReaderSession& s = m_window.session();
    NoteDates* dates = s.noteDates();
    if (!dates || !s.VerseDatabase())
        return;
    // A number column may come back as another kind: the text " 12 " gives 12, and text that is no
    // number gives 0.
    const auto number = [&](int field) {
        const jet::Value v = s.VerseDatabase()->readCell(VerseTable, id, field);
        return v.kind == jet::Value::Kind::Integer ? int(v.integer) : v.toString().trimmed().toInt();
    };
    try {
        dates->noteWritten(number(VerseField::Book), number(VerseField::Chapter), number(VerseField::Verse),
                           QDateTime::currentDateTimeUtc());
    } catch (const StoreError&) {
        // the note is stored; its dates are written with its next change
    }
}

void NoteWriter::rescueUnsaved()
{
    // Works from the map alone, so the box's last change must already have been handed on by
    // WriteNote. The timers are stopped after this call because a failure in it starts the retry
    // again.
    storeUnsaved();
    m_retry.stop();
    m_noticeEnd.stop();
    if (m_unsaved.empty())
        return;
    ReaderSession& s = m_window.session();
    const QString database = s.VerseDatabase() ? s.VerseDatabase()->path() : QString();
    QString text = QStringLiteral("Notes that could not be saved in %1, %2:\n\n")
                       .arg(database, QDateTime::currentDateTime().toString(Qt::ISODate));
    for (const auto& [id, note] : m_unsaved)
        text += note.reference + QLatin1Char('\n') + note.text + QStringLiteral("\n\n");

    // The data folder first; the database's own folder and the home folder when it refuses.
    QStringList folders;
    if (!appState().Settings.DataPath.isEmpty())
        folders << appState().Settings.DataPath;
    if (!database.isEmpty())
        folders << QFileInfo(database).absolutePath() + QLatin1Char('/');
    folders << QDir::homePath() + QLatin1Char('/');
    for (const QString& folder : folders) {
        QFile file(folder + rescueFileName());
        // Appending keeps the notes rescued on earlier occasions.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            continue;
        const QByteArray bytes = text.toUtf8();
        // A short write or failed flush counts as a refusal, and the next folder gets the whole
        // text.
        if (file.write(bytes) != bytes.size() || !file.flush()) {
            file.close();
            continue;
        }
        file.close();
        // Emptied once the file has the notes, so a second call would not add them again.
        m_unsaved.clear();
        Platform::instance().message(
            QStringLiteral("Some of your notes could not be saved in the verse database. They are kept in the file\n%1")
                .arg(QFileInfo(file.fileName()).absoluteFilePath()),
            Platform::Icon::Exclamation);
        return;
    }
    m_unsaved.clear();
    Platform::instance().message(
        QStringLiteral("Some of your notes could not be saved, neither in the verse database nor "
                       "in a file. Here they are, to copy before the program ends:\n\n") +
            text,
        Platform::Icon::Exclamation);
}
