/*
 * Searches the notes for a typed text and takes the reader window to the verse found. Each find
 * button runs find(), which moves the session's current record by a criteria string and then
 * selects text in the main window's note box. The main window thus holds the position, and Next
 * and Previous go on from wherever it stands.
 */
#include "search/frmNoteSearch.h"

#include "app/ReaderSession.h"
#include "platform/MessageText.h"
#include "platform/Platform.h"
#include "reader/Controls.h"
#include "reader/ReaderWindow.h"
#include "store/Quoting.h"
#include "store/StoreError.h"
#include "store/VerseFields.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <algorithm>

namespace {

// Sizes and places here are in twips and are converted to pixels when applied.
constexpr int WindowWidth = 4590;
constexpr int WindowHeight = 1125;

// Selects `length` characters of the note box from `start`, within its text.
void selectInNote(QPlainTextEdit& box, int start, int length)
{
    // The document counts a closing paragraph mark, so the last cursor position is one less. For
    // "Hope" the count is 5 and the end 4; a start of 2 with length 6 selects from 2 to 4.
    const int end = box.document()->characterCount() - 1;
    QTextCursor cursor = box.textCursor();
    cursor.setPosition(std::min(start, end));
    cursor.setPosition(std::min(start + length, end), QTextCursor::KeepAnchor);
    box.setTextCursor(cursor);
}

} // namespace

frmNoteSearch::frmNoteSearch(ReaderWindow& main)
    : QDialog(&main.widget(), Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_main(main)
{
    setObjectName(QStringLiteral("frmNoteSearch"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Search Notes"));
    setFixedSize(twipsToPixelsX(WindowWidth), twipsToPixelsY(WindowHeight));

    struct ButtonPlace
    {
        int index;
        const char* caption;
        int left;
        int top;
    };
    const ButtonPlace buttons[] = {
        {FindFirst, "Find &First", 90, 90},
        {FindNext, "Find &Next", 1590, 90},
        {FindPrevious, "Find &Previous", 3090, 90},
        {Close, "&Close", 3090, 600},
    };
    for (const ButtonPlace& b : buttons) {
        cmdNoteSearch[b.index] = placed(new QPushButton(QString::fromLatin1(b.caption), this),
                                        QStringLiteral("cmdNoteSearch%1").arg(b.index), b.left, b.top, 1410, 375);
        // An auto-default button takes over Enter when it gets the focus; switched off, Enter in
        // the text box stays with Find First.
        cmdNoteSearch[b.index]->setAutoDefault(false);
    }
    cmdNoteSearch[FindFirst]->setDefault(true);
    lblNoteSearch =
        placed(new QLabel(QStringLiteral("Find what:"), this), QStringLiteral("lblNoteSearch"), 90, 600, 900, 345);
    txtNoteSearch = placed(new QLineEdit(this), QStringLiteral("txtNoteSearch"), 1080, 615, 1920, 345);

    for (int button : {FindFirst, FindNext, FindPrevious})
        connect(cmdNoteSearch[button], &QPushButton::clicked, this, [this, button] { find(button); });
    connect(cmdNoteSearch[Close], &QPushButton::clicked, this, &QWidget::close);

    const Platform& p = Platform::instance();
    // Puts the window in the top right corner: on a screen 15360 twips wide its left edge is at
    // 10770.
    move(twipsToPixelsX(p.screenWidthTwips() - WindowWidth), 0);
    // The window opens with the keyboard in its text box, not on its first button.
    txtNoteSearch->setFocus();
}

void frmNoteSearch::find(int button)
{
    BusyPointer busy;
    ReaderSession& s = m_main.session();
    Recordset* rs = s.CurrentRecordset();
    if (!rs)
        return;
    const QString text = txtNoteSearch->text();
    try {
        // Read before the search, which moves the current record; a search without a hit uses this
        // ID to return to the starting verse.
        const qint64 startId = rs->field(VerseField::ID).integer;
        const QString criteria = QStringLiteral("note like ") + containsPattern(text, QLatin1Char('\''));
        const ReaderSession::Find from = button == FindFirst  ? ReaderSession::Find::First
                                         : button == FindNext ? ReaderSession::Find::Next
                                                              : ReaderSession::Find::Previous;
        if (!s.find(from, criteria)) {
            // The normal pointer must be back before the message box waits for the user.
            busy.restore();
            Platform::instance().message(QStringLiteral("No more notes contain the text: \n\n") +
                                             userTextForMessage(text),
                                         Platform::Icon::Information);
            s.find(ReaderSession::Find::First, QStringLiteral("ID=") + QString::number(startId));
            return;
        }
        QPlainTextEdit& note = m_main.noteBox();
        note.setFocus();
        const int found = int(note.toPlainText().indexOf(text, 0, Qt::CaseSensitive));
        selectInNote(note, std::max(found, 0), int(text.size()));
    } catch (const StoreError& e) {
        busy.restore();
        Platform::instance().message(QStringLiteral("Error in Note Search: \n\n") +
                                     userTextForMessage(e.description()));
        // The deletion that follows closing is deferred to the event loop, so this method can
        // still return normally.
        close();
    }
}

void frmNoteSearch::reject()
{
    // Escape arrives as reject(); passing it to close() lets closeEvent() run and clear the busy
    // state.
    close();
}

void frmNoteSearch::closeEvent(QCloseEvent* event)
{
    Platform::instance().setBusy(false);
    // Accepted directly, because QDialog's own closeEvent() would call reject(), which leads back
    // to close().
    event->accept();
}
