#include "study/CommentaryPane.h"

#include "app/ReaderSession.h"
#include "reader/ReaderWindow.h"
#include "store/StoreError.h"
#include "study/KeptLayouts.h"
#include "study/StudyLinks.h"

#include <QComboBox>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTimer>

namespace {

QString anchorOf(const CommentaryEntry& entry)
{
    return QStringLiteral("entry%1").arg(entry.id);
}

} // namespace

CommentaryPane::CommentaryPane(ReaderWindow& main, QWidget* parent)
    : StudyWorkPane(main, QStringLiteral("commentary"), QStringLiteral("StudyCommentary"), parent)
    , m_session(main.session())
{
    setObjectName(QStringLiteral("paneCommentary"));
    cboWork->setObjectName(QStringLiteral("cboCommentary"));
    cboWork->setAccessibleName(QStringLiteral("Commentary"));
    cboWork->setToolTip(QStringLiteral("The commentary to read beside the page"));
    txtEntry->setObjectName(QStringLiteral("txtCommentary"));
    txtEntry->setAccessibleName(QStringLiteral("Commentary on the verse"));
    // The scroll bar stays: the entries of one page may fit the pane and those of the next not, and
    // a bar that came and went with the steps would move the text sideways and lay it out at two
    // widths each time.
    txtEntry->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(&m_session, &ReaderSession::cursorChanged, this, &CommentaryPane::followSession);
    connect(&m_session, &ReaderSession::databaseSwitched, this, &CommentaryPane::followSession);
    reloadWorks();
}

CommentaryPane::~CommentaryPane() = default;

QString CommentaryPane::nothingImported() const
{
    return QStringLiteral("<p><b>No commentary is imported.</b></p>"
                          "<p>Import one with File, Import Bible... (an installed SWORD commentary such as "
                          "Matthew Henry's Concise Commentary, Debian's package sword-comm-mhcc), or on the "
                          "command line:</p><p><tt>%1</tt></p>")
        .arg(importCommand(QStringLiteral("MHCC"), QStringLiteral("mhcc.sqlite")));
}

void CommentaryPane::openWork(const StudyFileEntry* work)
{
    m_file.reset();
    m_entries.clear();
    m_parsed.clear();
    m_current = -1;
    m_failed = false;
    m_dirty = true;
    if (!work)
        return;
    try {
        if (!work->error.isEmpty())
            throw StoreError(work->error);
        m_file = std::make_unique<CommentaryFile>(work->path);
    } catch (const StoreError& e) {
        m_failed = true;
        showProblem(QStringLiteral("This commentary cannot be read: ") + e.description());
        return;
    }
    m_stale = true;
    refresh();
}

void CommentaryPane::followSession()
{
    if (!isVisible()) {
        m_stale = true; // shown when the pane is
        return;
    }
    refresh();
}

void CommentaryPane::showEvent(QShowEvent* event)
{
    StudyWorkPane::showEvent(event);
    if (m_stale)
        refresh();
}

QString CommentaryPane::heading(int i) const
{
    const CommentaryEntry& e = m_entries[i];
    QString text = rangeText(e.range, m_session.Books);
    if (e.range.first.verse == 0 && e.range.last.verse == 0)
        text += QStringLiteral(", introduction");
    return text;
}

void CommentaryPane::refresh()
{
    m_stale = false;
    if (!m_file)
        return;
    const QVector<StudyPlace> page = pagePlaces(m_session);
    // The verses of the page, with the introduction of each chapter whose first verse it shows.
    QVector<StudyPlace> places;
    for (const StudyPlace& p : page) {
        if (p.verse == 1)
            places.push_back({p.book, p.chapter, 0});
        places.push_back(p);
    }
    QVector<CommentaryEntry> entries;
    try {
        entries = m_file->entriesFor(places);
    } catch (const StoreError& e) {
        m_failed = true;
        m_entries.clear();
        m_current = -1;
        showProblem(QStringLiteral("This commentary cannot be read: ") + e.description());
        return;
    }
    const StudyPlace place = page.value(0);
    int current = -1;
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].range.contains(place)) {
            current = i;
            break;
        }
    const int before = m_current;
    auto sameIds = [](const QVector<CommentaryEntry>& a, const QVector<CommentaryEntry>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const CommentaryEntry& x, const CommentaryEntry& y) { return x.id == y.id; });
    };
    const bool sameEntries = !m_failed && !m_dirty && sameIds(entries, m_entries);
    const bool same = sameEntries && place == m_place;
    const QVector<CommentaryEntry> shown = std::exchange(m_entries, std::move(entries));
    m_current = current;
    m_place = place;
    // The parsed text of the entries shown now and of those shown before this step.
    for (auto it = m_parsed.begin(); it != m_parsed.end();) {
        auto has = [&](const QVector<CommentaryEntry>& list) {
            return std::any_of(list.begin(), list.end(), [&](const CommentaryEntry& e) { return e.id == it.key(); });
        };
        it = has(m_entries) || has(shown) ? std::next(it) : m_parsed.erase(it);
    }
    if (same)
        return;
    // A step within the entries shown only scrolls; when other entries come, those that stay are
    // kept as they were laid out and only those that come are laid out.
    if (!sameEntries || current < 0 || before < 0) {
        const bool framesKept =
            std::all_of(m_frames.begin(), m_frames.end(), [](const QPointer<QTextFrame>& f) { return !f.isNull(); });
        if (!m_failed && !m_dirty && current >= 0 && before >= 0 && m_frames.size() == shown.size() && framesKept)
            replaceEntries(shown);
        else
            layOutAll(page.isEmpty(), place);
    }
    m_failed = false;
    m_dirty = false;
    scrollToCurrent();
}

QTextFrame* CommentaryPane::insertEntry(QTextCursor& cursor, int i)
{
    QTextFrameFormat format;
    format.setBottomMargin(6);
    QTextFrame* frame = cursor.insertFrame(format);
    QTextCursor in = frame->firstCursorPosition();
    const QString html = QStringLiteral("<h3><a name=\"%1\"></a>%2</h3>%3")
                             .arg(anchorOf(m_entries[i]), heading(i).toHtmlEscaped(), m_entries[i].html);
    // An entry that went at the last step comes again at a step back: its text is not read from
    // HTML again.
    ParsedEntry& parsed = m_parsed[m_entries[i].id];
    if (parsed.html != html)
        parsed = {html, QTextDocumentFragment::fromHtml(html, txtEntry->document())};
    in.insertFragment(parsed.fragment);
    keepLayouts(*txtEntry->document(), frame->firstPosition(), frame->lastPosition());
    return frame;
}

void CommentaryPane::layOutAll(bool noVerse, const StudyPlace& place)
{
    QTextDocument* doc = txtEntry->document();
    doc->clear();
    m_frames.clear();
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    const QString work = this->work() ? this->work()->name.toHtmlEscaped() : QString();
    if (noVerse)
        cursor.insertHtml(QStringLiteral("<p><i>No verse is shown.</i></p>"));
    else if (m_current < 0)
        cursor.insertHtml(QStringLiteral("<p><i>%1 has no entry for %2.</i></p>")
                              .arg(work, rangeText({place, place}, m_session.Books).toHtmlEscaped()));
    for (int i = 0; i < m_entries.size(); ++i) {
        cursor.movePosition(QTextCursor::End);
        m_frames.push_back(insertEntry(cursor, i));
    }
    cursor.endEditBlock();
}

void CommentaryPane::replaceEntries(const QVector<CommentaryEntry>& shown)
{
    // Each entry that goes and each that comes is an edit of its own: an edit tells the layout the
    // span from its first change to its last, and every entry within that span would be laid out
    // again.
    QTextCursor cursor(txtEntry->document());
    // The entries that went, out of the document.
    QVector<qint64> kept;
    QVector<QPointer<QTextFrame>> frames;
    for (int i = 0; i < shown.size(); ++i) {
        const bool stays = std::any_of(m_entries.begin(), m_entries.end(),
                                       [&](const CommentaryEntry& e) { return e.id == shown[i].id; });
        if (stays) {
            kept.push_back(shown[i].id);
            frames.push_back(m_frames[i]);
            continue;
        }
        cursor.setPosition(m_frames[i]->firstPosition() - 1);
        cursor.setPosition(m_frames[i]->lastPosition() + 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    // Those that come, before the first that stays after them.
    m_frames.clear();
    int k = 0;
    for (int i = 0; i < m_entries.size(); ++i) {
        if (k < kept.size() && kept[k] == m_entries[i].id) {
            m_frames.push_back(frames[k++]);
            continue;
        }
        if (k < frames.size())
            cursor.setPosition(frames[k]->firstPosition() - 1);
        else
            cursor.movePosition(QTextCursor::End);
        cursor.beginEditBlock();
        m_frames.push_back(insertEntry(cursor, i));
        cursor.endEditBlock();
    }
}

void CommentaryPane::scrollToCurrent()
{
    if (m_current < 0)
        txtEntry->verticalScrollBar()->setValue(0);
    else
        txtEntry->scrollToAnchor(anchorOf(m_entries[m_current]));
}
