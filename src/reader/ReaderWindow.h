#pragma once

#include "reader/MainCommand.h"

#include <QIcon>
#include <QString>
#include <QtGlobal>
#include <functional>

class QObject;
class QPlainTextEdit;
class QTextEdit;
class QWidget;
class ReaderSession;

// What the other windows need of the main window, and no more: the reading it shows, its page,
// find box, note box, testament list and scroll bar as values and verbs, its commands, and the
// window itself to parent, place, show and hide dialogs by. frmMain implements it and keeps its
// widgets; the composition root hands it to the windows, and a test hands them a small fake.
class ReaderWindow
{
public:
    ReaderWindow() = default;
    ReaderWindow(const ReaderWindow&) = delete;
    ReaderWindow& operator=(const ReaderWindow&) = delete;
    ReaderWindow(ReaderWindow&&) = delete;
    ReaderWindow& operator=(ReaderWindow&&) = delete;
    virtual ~ReaderWindow() = default;

    // The reading shown; it outlives the window.
    virtual ReaderSession& session() const = 0;
    // The main window as a widget: the parent of dialogs, what they are placed by, and what is
    // shown, hidden and raised.
    virtual QWidget& widget() = 0;

    // The page: shown again from the cursor, the find box's text highlighted on it. The box
    // itself, for a window that styles words on the page shown.
    virtual void UpDateBibleText() = 0;
    virtual void HighlightFindButton() = 0;
    virtual QTextEdit& pageBox() = 0;
    // The caption of the main window.
    virtual void setCaption(const QString& caption) = 0;

    // The find box's text, and the keyboard focus into it.
    virtual QString findText() const = 0;
    virtual void focusFindBox() = 0;

    // The note box of the verse shown; WriteNote() stores what it holds, false when it cannot.
    virtual QPlainTextEdit& noteBox() = 0;
    virtual bool WriteNote() = 0;

    // The testament list: the entry shown (0 the whole Bible, 1 the Old, 2 the New Testament)
    // and its text; showTestament() makes the list show `index` without applying it, and
    // ChooseTestament() applies it to the cursor.
    virtual int testament() const = 0;
    virtual QString testamentText() const = 0;
    virtual void showTestament(int index) = 0;
    virtual void ChooseTestament(int index) = 0;
    // Ends query mode: every verse again, from the one shown.
    virtual void UnQuery() = 0;

    // The scroll bar beside the page, by verse ID. setScrollBar() sets it from code: the change
    // moves no cursor.
    struct ScrollBar
    {
        int minimum;
        int maximum;
        int value;
    };
    virtual ScrollBar scrollBar() const = 0;
    virtual void setScrollBar(int minimum, int maximum, int value) = 0;

    // Each window registers the commands it serves; runCommand() runs one (an unregistered one
    // does nothing). commandIcon() is the icon of a toolbar button's command.
    virtual void setCommand(MainCommand command, std::function<void()> handler) = 0;
    virtual void runCommand(MainCommand command) = 0;
    virtual QIcon commandIcon(MainCommand command) const = 0;

    // Runs `handler` when the main window closes, after an unsaved note has been rescued and
    // before its windows go, while `context` lives: a window keeps its state then.
    virtual void whenClosing(QObject* context, std::function<void()> handler) = 0;
};

// Shows the verse with ID `id` of the database read, as a jump: the main window's unsaved note is
// stored first; the verse is shown within what the main window shows (a query's verses, a
// testament) when it is there, else in the whole Bible.
void showVerse(ReaderWindow& main, qint64 id);
