#include "reader/PageView.h"

#include "app/AppState.h"
#include "app/DisplayStyle.h"
#include "app/ReaderSession.h"
#include "app/VerseHighlights.h"
#include "platform/Platform.h"
#include "reader/Controls.h"
#include "reader/NoteWriter.h"
#include "reader/PageBox.h"
#include "reader/frmMain.h"
#include "store/StoreError.h"
#include "store/VerseFields.h"
#include "store/VerseText.h"

#include <QLabel>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <optional>

namespace {

int wholeNumberOf(const jet::Value& v)
{
    return v.kind == jet::Value::Kind::Integer ? int(v.integer) : v.toString().trimmed().toInt();
}

} // namespace

namespace {
// The page's main style: the main font and colour of the display settings.
QTextCharFormat mainCharFormat()
{
    const DisplaySettings& d = appState().Display;
    QTextCharFormat plain;
    plain.setFont(displayFont(d, DisplayText::Main));
    plain.setForeground(colorFromValue(valueAsInt32(d.MainColor).value_or(0)));
    return plain;
}
} // namespace

QString buildPageText(Recordset& rs, const BookTable& books, int verses, int* lines, std::vector<PageVerse>* shown)
{
    QString text;
    int appended = 0;
    if (shown)
        shown->clear();
    for (int count = 0; count < verses; ++count) {
        if (rs.bof())
            rs.moveFirst();
        if (rs.eof())
            break;
        PageVerse line;
        try {
            const QString reference = verseReferenceOf(rs, books);
            text += reference + rs.field(VerseField::Body).toString();
            if (shown) {
                line.id = rs.field(VerseField::ID).integer;
                line.book = int(wholeNumberOf(rs.field(VerseField::Book)));
                line.chapter = int(wholeNumberOf(rs.field(VerseField::Chapter)));
                line.verse = int(wholeNumberOf(rs.field(VerseField::Verse)));
                line.referenceLength = int(reference.size());
                line.note = isNote(rs.field(VerseField::Note));
            }
        } catch (const StoreError&) {
            // a row that names no book shows as an empty line
        }
        if (shown)
            shown->push_back(line);
        text += QLatin1Char('\n');
        ++appended;
        rs.moveNext();
    }
    for (int i = 0; i < appended; ++i)
        rs.movePrevious();
    if (lines)
        *lines = appended;
    return text;
}

QString noteBoxText(const QString& note, bool isNull)
{
    if (isNull)
        return {};
    return ::noteBoxText(QStringView(note)).toString();
}

QTextCharFormat queryStyle(int i)
{
    const DisplaySettings& d = appState().Display;
    return queryTextFormat(d, i);
}

void styleOccurrences(QTextCursor& cursor, const QString& page, const QString& word, const QTextCharFormat& style)
{
    const int length = int(page.size());
    int from = 1;
    while (from < length) {
        const int at = int(page.indexOf(word, from, Qt::CaseInsensitive));
        if (at < 0)
            break;
        cursor.setPosition(at);
        cursor.setPosition(at + int(word.size()), QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(style);
        from = at + int(word.size());
    }
    cursor.clearSelection();
}

PageView::PageView(frmMain& window)
    : m_window(window)
{
    ReaderSession& s = m_window.session();
    // A note typed or emptied, a highlight given or taken: the page's marks follow at once.
    QObject::connect(&s, &ReaderSession::noteStored, &m_window, [this](qint64 id) {
        Database* database = m_window.session().VerseDatabase();
        for (PageVerse& line : m_verses)
            if (line.id == id && database) {
                try {
                    line.note = isNote(database->readCell(VerseTable, id, VerseField::Note));
                } catch (const StoreError&) {
                }
                MarkVerses();
            }
    });
    QObject::connect(&s, &ReaderSession::highlightsChanged, &m_window, [this] { MarkVerses(); });
}

QString PageView::VerseReference()
{
    ReaderSession& s = m_window.session();
    if (!s.CurrentRecordset())
        throw StoreError(QStringLiteral("No current record."));
    Recordset& rs = *s.CurrentRecordset();
    if (rs.bof() || rs.eof()) {
        rs.moveFirst();
        QString reference = verseReferenceOf(rs, s.Books);
        UpDateBibleText();
        return reference;
    }
    return verseReferenceOf(rs, s.Books);
}

void PageView::UpDateBibleText()
{
    ReaderSession& s = m_window.session();
    if (!s.CurrentRecordset())
        return;
    Recordset& rs = *s.CurrentRecordset();
    // The verse that the note label names: the note box is bound to it, and to no other.
    std::optional<qint64> named;
    QString reference;
    try {
        m_window.setWindowTitle(QStringLiteral("Lectoria [") + VerseReference() + QStringLiteral("] "));
        reference = VerseReference();
        m_window.lblCurrentNote->setText(QStringLiteral("Your note for: ") + reference);
        m_window.lblCurrentNote->adjustSize();
        named = currentVerseId(rs);
    } catch (const StoreError&) {
        // an empty recordset or a row that names no book: the caption and the label stay as they
        // were, and so does the note box with the verse it is bound to
    }

    const QString text = buildPageText(rs, s.Books, appState().VersesPerPage + 1, nullptr, &m_verses);
    if (m_held) {
        m_heldText = text;
        m_heldMainStyle = false;
    } else {
        fillPage(text, false);
    }
    // With no current row the note box keeps its text.
    if (const std::optional<qint64> id = currentVerseId(rs); id && id == named)
        m_window.notes().showNote(*id, reference, *rs.current(VerseField::Note));
}

void PageView::holdPage()
{
    m_held = true;
}

void PageView::releasePage()
{
    m_held = false;
    if (std::optional<QString> text = std::exchange(m_heldText, std::nullopt))
        fillPage(*text, m_heldMainStyle);
}

void PageView::fillPage(const QString& text, bool mainStyle)
{
    // The box gives new text the character style at its cursor (a selected query word, say);
    // the page starts from no style of its own, so that it shows in the main style.
    QTextCursor whole(m_window.txtMain->document());
    m_window.txtMain->setTextCursor(whole);
    m_window.txtMain->setCurrentCharFormat(QTextCharFormat());
    // One edit block: the page is laid out once, with its query words in their styles, when the
    // block ends.
    whole.beginEditBlock();
    m_window.txtMain->setPlainText(text);
    ColorText();
    MarkVerses();
    if (mainStyle) {
        // Every character, query words included, in the main style (FormatText).
        QTextCursor all(m_window.txtMain->document());
        all.select(QTextCursor::Document);
        all.setCharFormat(mainCharFormat());
    }
    whole.endEditBlock();
}

void PageView::ColorText()
{
    ReaderSession& s = m_window.session();
    if (!s.QueryActive)
        return;
    BusyPointer busy;
    QTextEdit* box = m_window.txtMain;
    box->setUpdatesEnabled(false);
    const QString text = box->toPlainText();
    QTextCursor cursor(box->document());
    // One edit block: the document is laid out once, when the block ends.
    cursor.beginEditBlock();
    for (int i = 0; i < 7; ++i)
        if (!s.HighlightWords[i].isEmpty())
            styleOccurrences(cursor, text, s.HighlightWords[i], queryStyle(i));
    cursor.endEditBlock();
    box->setUpdatesEnabled(true);
}

void PageView::MarkVerses()
{
    // Drawn by the page's box over and behind its text: the document, its text and its formats
    // stay as they are, and no line is laid out again.
    PageBox* page = m_window.txtMain;
    QTextDocument* document = page->document();
    VerseHighlights* highlights = m_window.session().highlights();
    std::vector<PageBox::Mark> marks;
    QTextBlock block = document->begin();
    for (const PageVerse& line : m_verses) {
        if (!block.isValid())
            break;
        const int colour = highlights ? highlights->colourOf(line.book, line.chapter, line.verse) : 0;
        const int length = line.note ? std::min(line.referenceLength, block.length() - 1) : 0;
        if (colour > 0 || length > 0)
            marks.push_back(
                {block.position(), colour > 0 ? highlightBackground(colour) : QColor(), std::max(0, length)});
        block = block.next();
    }
    page->setMarks(std::move(marks));
}

void PageView::HighlightFindButton()
{
    const QString find = m_window.txtFind->text();
    const int at = int(m_window.txtMain->toPlainText().indexOf(find, 0, Qt::CaseSensitive));
    if (at < 0)
        return;
    QTextCursor cursor(m_window.txtMain->document());
    cursor.setPosition(at);
    cursor.setPosition(at + int(find.size()), QTextCursor::KeepAnchor);
    m_window.txtMain->setTextCursor(cursor);
}

void PageView::FormatText()
{
    const DisplaySettings& d = appState().Display;
    QTextEdit* page = m_window.txtMain;
    page->setUpdatesEnabled(false);
    const QFont mainFont = displayFont(d, DisplayText::Main);
    page->setFont(mainFont);
    page->document()->setDefaultFont(mainFont);
    QPalette palette = page->palette();
    const QColor mainColor = colorFromValue(valueAsInt32(d.MainColor).value_or(0));
    palette.setColor(QPalette::Base, colorFromValue(valueAsInt32(d.BackColor).value_or(0)));
    palette.setColor(QPalette::Text, mainColor);
    page->setPalette(palette);
    // Return every character, query words included, to the main style; a page held takes it
    // when it is laid out.
    if (m_held && m_heldText) {
        m_heldMainStyle = true;
    } else {
        QTextCursor all(page->document());
        all.select(QTextCursor::Document);
        all.setCharFormat(mainCharFormat());
    }
    page->setUpdatesEnabled(true);

    NoteBox* note = m_window.txtNote;
    note->setUpdatesEnabled(false);
    note->setFont(displayFont(d, DisplayText::Note));
    QPalette notePalette = note->palette();
    notePalette.setColor(QPalette::Text, colorFromValue(valueAsInt32(d.NoteColor).value_or(0)));
    notePalette.setColor(QPalette::Base, colorFromValue(valueAsInt32(d.NoteBackColor).value_or(0)));
    note->setPalette(notePalette);
    note->setUpdatesEnabled(true);
}
