#include "reader/PageView.h"

#include "app/AppState.h"
#include "app/DisplayStyle.h"
#include "app/ReaderSession.h"
#include "platform/Platform.h"
#include "reader/Controls.h"
#include "reader/NoteWriter.h"
#include "reader/frmMain.h"
#include "store/StoreError.h"
#include "store/VerseFields.h"
#include "store/VerseText.h"

#include <QLabel>
#include <QLineEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <optional>

QString buildPageText(Recordset& rs, const BookTable& books, int verses, int* lines)
{
    QString text;
    int appended = 0;
    for (int count = 0; count < verses; ++count) {
        if (rs.bof())
            rs.moveFirst();
        if (rs.eof())
            break;
        try {
            text += pageLineOf(rs, books);
        } catch (const StoreError&) {
            // a row that names no book shows as an empty line
        }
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

    const QString text = buildPageText(rs, s.Books, appState().VersesPerPage + 1);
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
    whole.endEditBlock();
    // With no current row the note box keeps its text.
    if (const std::optional<qint64> id = currentVerseId(rs); id && id == named)
        m_window.notes().showNote(*id, reference, *rs.current(VerseField::Note));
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
    // Return every character, query words included, to the main style.
    QTextCursor all(page->document());
    all.select(QTextCursor::Document);
    QTextCharFormat plain;
    plain.setFont(mainFont);
    plain.setForeground(mainColor);
    all.setCharFormat(plain);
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
