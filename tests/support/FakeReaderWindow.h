/*
 * Stands in for the main window by pairing a real ReaderSession with plain values and two text
 * boxes. Data flows from the session: a cursor change redraws the boxes, while choosing a
 * testament or leaving a query is logged and then passed on to the session. Command and closing
 * handlers are stored here; commands run through runCommand, but nothing in the class runs the
 * closing handlers. The session is held by reference, so it must outlive the window.
 */
#pragma once

#include "app/ReaderSession.h"
#include "reader/ReaderWindow.h"
#include "store/VerseFields.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

// A main window for tests of the other windows, with no frmMain behind it: a plain widget to
// parent dialogs, a page box and a note box that show the current verse's text and note whenever
// the session's cursor changes, and plain values for the find box, the testament list and the
// scroll bar. It records the verbs that the windows ask of it, in order, in `calls`.
class FakeReaderWindow : public ReaderWindow
{
public:
    explicit FakeReaderWindow(ReaderSession& session)
        : m_session(session)
        , m_widget(std::make_unique<QWidget>())
        , m_page(new QTextEdit(m_widget.get()))
        , m_note(new QPlainTextEdit(m_widget.get()))
    {
        m_widget->resize(600, 400);
        m_note->move(0, 200);
        // The widget is the connection's context object, so destroying it ends the connection and
        // the lambda cannot run on a dead window.
        QObject::connect(&m_session, &ReaderSession::cursorChanged, m_widget.get(), [this] { UpDateBibleText(); });
        // The signal reports only later changes, so the boxes are filled once here from wherever
        // the session already stands.
        UpDateBibleText();
    }

    ReaderSession& session() const override { return m_session; }
    QWidget& widget() override { return *m_widget; }

    void UpDateBibleText() override
    {
        const Recordset* rs = m_session.CurrentRecordset();
        // With no recordset, or a cursor off any row, both boxes are emptied rather than left with
        // the previous verse.
        const bool onRow = rs && rs->onRow();
        m_page->setPlainText(onRow ? rs->field(VerseField::Body).text : QString());
        m_note->setPlainText(onRow ? rs->field(VerseField::Note).text : QString());
    }
    void HighlightFindButton() override { calls << QStringLiteral("HighlightFindButton"); }
    QTextEdit& pageBox() override { return *m_page; }
    void setCaption(const QString& caption) override { this->caption = caption; }

    QString findText() const override { return find; }
    void focusFindBox() override { calls << QStringLiteral("focusFindBox"); }

    QPlainTextEdit& noteBox() override { return *m_note; }
    bool WriteNote() override
    {
        // Only the call is logged: the note box's text is not stored, and success is always
        // reported.
        calls << QStringLiteral("WriteNote");
        return true;
    }

    int testament() const override { return shownTestament; }
    QString testamentText() const override
    {
        // Any index but 1 or 2 reads as the whole Bible, including the initial 0.
        return shownTestament == 1   ? QStringLiteral("Only Old Test.")
               : shownTestament == 2 ? QStringLiteral("Only New Test.")
                                     : QStringLiteral("Entire Bible");
    }
    void showTestament(int index) override { shownTestament = index; }
    void ChooseTestament(int index) override
    {
        calls << QStringLiteral("ChooseTestament %1").arg(index);
        m_session.chooseTestament(index);
    }
    void UnQuery() override
    {
        calls << QStringLiteral("UnQuery");
        // The flag is cleared before showAll, so slots that run during that call already see query
        // mode as off.
        m_session.QueryActive = false;
        m_session.showAll(m_session.currentId());
    }

    ScrollBar scrollBar() const override { return bar; }
    void setScrollBar(int minimum, int maximum, int value) override { bar = {minimum, maximum, value}; }

    void setCommand(MainCommand command, std::function<void()> handler) override
    {
        m_handlers[command] = std::move(handler);
    }
    void runCommand(MainCommand command) override
    {
        calls << QStringLiteral("runCommand %1").arg(int(command));
        // A command without a handler, or with an empty one, is still logged but does nothing;
        // calling an empty std::function would throw.
        if (const auto found = m_handlers.find(command); found != m_handlers.end() && found->second)
            found->second();
    }
    QIcon commandIcon(MainCommand) const override { return {}; }
    void whenClosing(QObject*, std::function<void()> handler) override
    {
        closingHandlers.push_back(std::move(handler));
    }
    std::vector<std::function<void()>> closingHandlers;

    QString find;
    QString caption;
    int shownTestament = 0;
    ScrollBar bar{2, 6, 2};
    QStringList calls;

private:
    ReaderSession& m_session;
    // Declared before the two boxes because members initialise in declaration order and the boxes
    // need it as parent; it also deletes them.
    std::unique_ptr<QWidget> m_widget;
    QTextEdit* m_page;
    QPlainTextEdit* m_note;
    std::map<MainCommand, std::function<void()>> m_handlers;
};
