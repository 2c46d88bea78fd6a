/*
 * Finds verse references in note text and turns Ctrl+click on one into a jump of the main window.
 * Mouse and key events of the note box pass through an event filter, which asks for the reference
 * under the pointer and then sets the cursor shape and tip, or queues the jump. The lookup rests
 * on a cached list that is read again when the text or the Bible has changed, so a pointer into it
 * holds only until the next lookup.
 */
#include "reader/VerseLinks.h"

#include "app/ReaderSession.h"
#include "platform/Platform.h"
#include "reader/ReaderWindow.h"
#include "store/StoreError.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>
#include <QToolTip>

#include <utility>

std::vector<TextReference> referencesIn(ReaderSession& session, const QString& text)
{
    if (!session.VerseDatabase())
        return {};
    try {
        return findReferences(text, session.verseLayout(), session.Books);
    } catch (const StoreError&) {
        return {};
    }
}

bool followReference(ReaderWindow& window, const QString& written, const TextReference& reference)
{
    // Checked before anything else, so that a reference that cannot be resolved leaves the note,
    // the query and the testament as they are.
    if (!reference.result.ok()) {
        Platform::instance().message(missingVerseMessage(written, reference), Platform::Icon::Exclamation);
        return false;
    }
    ReaderSession& s = window.session();
    const qint64 id = reference.result.passage.firstId;
    window.WriteNote();
    if (s.goToId(id))
        return true;
    // The limits on what is shown are lifted one at a time, and only after the jump has failed
    // within them: first the query, then the testament.
    if (s.QueryActive) {
        window.UnQuery();
        if (s.goToId(id))
            return true;
    }
    if (window.testament() != 0) {
        window.showTestament(0);
        window.ChooseTestament(0);
    }
    return s.goToId(id);
}

NoteBoxLinks::NoteBoxLinks(ReaderWindow& window, QPlainTextEdit& box)
    : QObject(&box)
    , m_window(window)
    , m_box(box)
{
    // Without tracking, Qt reports moves only while a button is down, and the tip and the hand
    // need plain hovering. Mouse events reach the viewport but keys reach the box itself, hence a
    // filter on both.
    m_box.viewport()->setMouseTracking(true);
    m_box.viewport()->installEventFilter(this);
    m_box.installEventFilter(this);
    // Another Bible: the references are read again against its verses.
    connect(&window.session(), &ReaderSession::databaseSwitched, this, [this] { m_stale = true; });
}

const std::vector<TextReference>& NoteBoxLinks::references()
{
    const QString text = m_box.toPlainText();
    if (m_stale || text != m_text) {
        m_stale = false;
        m_text = text;
        m_references = referencesIn(m_window.session(), text);
    }
    return m_references;
}

const TextReference* NoteBoxLinks::referenceAt(QPoint point)
{
    const std::vector<TextReference>& refs = references();
    if (refs.empty())
        return nullptr;
    // This gives the nearest gap between characters, not a character. With a reference at
    // characters 4 to 11, a point on the right half of character 11 gives position 12, and trying
    // 11 first finds it; one on the left half of character 4 gives 4, where 3 fails and 4 matches.
    const int position = m_box.cursorForPosition(point).position();
    // The character under the point is the one before or after the nearest cursor position.
    for (const int at : {position - 1, position}) {
        const TextReference* r = ::referenceAt(refs, at);
        if (!r)
            continue;
        QTextCursor from(m_box.document());
        from.setPosition(at);
        QTextCursor to(m_box.document());
        to.setPosition(at + 1);
        const QRect left = m_box.cursorRect(from);
        const QRect right = m_box.cursorRect(to);
        // The nearest position exists even for a point in blank space past a line's end or below
        // the text, so the point must lie within the character's own box. A character whose two
        // edges are on different lines is passed over.
        if (left.top() == right.top() && point.x() >= left.left() && point.x() <= right.left() &&
            point.y() >= left.top() && point.y() <= left.bottom())
            return r;
    }
    return nullptr;
}

void NoteBoxLinks::pointAt(QPoint point, bool ctrl)
{
    const TextReference* r = referenceAt(point);
    const bool hand = r && ctrl;
    if (hand != m_hand) {
        m_hand = hand;
        if (hand)
            m_box.viewport()->setCursor(Qt::PointingHandCursor);
        else
            m_box.viewport()->setCursor(Qt::IBeamCursor);
    }
    if (r) {
        const QString written = m_text.mid(r->start, r->length);
        const QString where = r->result.ok() ? passageText(r->result.passage, m_window.session().Books) : written;
        QToolTip::showText(m_box.viewport()->mapToGlobal(point), QStringLiteral("Ctrl+click goes to %1").arg(where),
                           m_box.viewport());
    } else {
        QToolTip::hideText();
    }
}

bool NoteBoxLinks::eventFilter(QObject* watched, QEvent* event)
{
    // The box is asked for its viewport only for the events below: others come while the box is
    // being destroyed, when it is no longer a scroll area.
    const auto viewport = [this] { return m_box.viewport(); };
    switch (event->type()) {
    case QEvent::MouseMove:
        if (watched == viewport()) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // While a button is held, as in selecting text by dragging, the tip and the pointer
            // shape are left alone.
            if (mouse->buttons() == Qt::NoButton)
                pointAt(mouse->position().toPoint(), mouse->modifiers() & Qt::ControlModifier);
        }
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Pressing or releasing Ctrl sends no mouse move, so the pointer's place is fetched and
        // the hand updated at once.
        if (watched == &m_box && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Control) {
            const QPoint point = viewport()->mapFromGlobal(QCursor::pos());
            if (viewport()->rect().contains(point))
                pointAt(point, event->type() == QEvent::KeyPress);
        }
        break;
    case QEvent::Leave:
        if (m_hand && watched == viewport()) {
            m_hand = false;
            viewport()->setCursor(Qt::IBeamCursor);
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (watched == viewport()) {
            // A press that comes soon after another arrives as a double-click: it follows the
            // reference as well, unless its first press has already.
            const bool second = event->type() == QEvent::MouseButtonDblClick;
            // Cleared on every press, whatever its button, so it speaks only of the press just
            // before. After a followed click, the double-click is swallowed without a second jump,
            // and a third press can follow again.
            const bool followedFirst = std::exchange(m_pressFollowed, false);
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton || !(mouse->modifiers() & Qt::ControlModifier))
                break;
            const TextReference* r = referenceAt(mouse->position().toPoint());
            if (!r)
                break;
            if (second && followedFirst)
                return true;
            m_pressFollowed = true;
            // The jump refills the box: it runs once the box is done with this click.
            const TextReference reference = *r;
            const QString written = m_text.mid(r->start, r->length);
            QTimer::singleShot(0, this, [this, reference, written] {
                followReference(m_window, written, reference);
                m_hand = false;
                m_box.viewport()->setCursor(Qt::IBeamCursor);
                QToolTip::hideText();
            });
            return true; // no caret placed, no text selected
        }
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}
