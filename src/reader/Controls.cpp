#include "reader/Controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

SpinButton::SpinButton(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    upArrow = new QToolButton(this);
    upArrow->setObjectName(QStringLiteral("SpinQueryBack"));
    upArrow->setArrowType(Qt::UpArrow);
    upArrow->setToolTip(QStringLiteral("Back one verse"));
    downArrow = new QToolButton(this);
    downArrow->setObjectName(QStringLiteral("SpinQueryForward"));
    downArrow->setArrowType(Qt::DownArrow);
    downArrow->setToolTip(QStringLiteral("Forward one verse"));
    // Each click steps once; an arrow held down does not repeat. A step at either end shows a
    // message box, and a modal box takes the release that would have stopped a repeating arrow.
    for (QToolButton* b : {upArrow, downArrow}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
    }
    connect(upArrow, &QToolButton::clicked, this, &SpinButton::stepBack);
    connect(downArrow, &QToolButton::clicked, this, &SpinButton::stepForward);
}

NoteBox::NoteBox(QWidget* parent)
    : PasteGuard<QPlainTextEdit>(parent)
    , m_notice(new QLabel(this))
{
    m_notice->setObjectName(QStringLiteral("lblNoteWarning"));
    m_notice->setFont(QApplication::font()); // not the note's font, whatever its size
    m_notice->setAutoFillBackground(true);
    m_notice->setContentsMargins(4, 1, 4, 1);
    m_notice->setFocusPolicy(Qt::NoFocus);
    m_notice->hide();
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_filling)
            Q_EMIT edited();
    });
}

void NoteBox::fill(const QString& text)
{
    // What setPlainText() leaves (the text in the plain character format, no undo history, the
    // caret at the start, nothing modified, the top in view), with the new text laid out once:
    // setPlainText() lays it out twice, first to select all of it for its character format and
    // again when that edit ends, and the old text is not laid out again to be selected.
    m_filling = true;
    QTextDocument* doc = document();
    doc->setUndoRedoEnabled(false); // the history goes, and the replacement adds none
    QTextCursor all(doc);
    // One edit block: the cursor works out no place on a line while it selects and replaces.
    all.beginEditBlock();
    all.select(QTextCursor::Document);
    all.insertText(text, QTextCharFormat());
    all.endEditBlock();
    doc->setUndoRedoEnabled(true);
    doc->setModified(false);
    setTextCursor(QTextCursor(doc));
    m_filling = false;
}

void NoteBox::setNotice(const QString& text, bool warning)
{
    if (text.isEmpty()) {
        m_notice->hide();
        m_notice->clear();
        setViewportMargins(0, 0, 0, 0);
        return;
    }
    QPalette palette = m_notice->palette();
    palette.setColor(QPalette::Window, warning ? QColor(255, 236, 140) : QColor(200, 240, 200));
    palette.setColor(QPalette::WindowText, warning ? QColor(128, 0, 0) : QColor(0, 80, 0));
    m_notice->setPalette(palette);
    m_notice->setText(text);
    m_notice->setToolTip(text);
    m_notice->show();
    placeNotice();
}

QString NoteBox::notice() const
{
    return m_notice->isVisible() ? m_notice->text() : QString();
}

void NoteBox::resizeEvent(QResizeEvent* event)
{
    PasteGuard<QPlainTextEdit>::resizeEvent(event);
    if (m_notice->isVisible())
        placeNotice();
}

void NoteBox::keyPressEvent(QKeyEvent* event)
{
    bool repeated = event->isAutoRepeat();
    bool pressedHere = m_keysDown.contains(event->key());
    if (!repeated && m_lastRelease.time != 0 && m_lastRelease.key == event->key() &&
        m_lastRelease.time == event->timestamp()) {
        repeated = true; // released and pressed again at one time: a repeat left unmarked
        pressedHere = m_lastRelease.pressedHere;
    }
    m_lastRelease = {};
    if (repeated && !pressedHere) {
        event->accept(); // the repeat of a key pressed in another window
        return;
    }
    m_keysDown.insert(event->key());
    PasteGuard<QPlainTextEdit>::keyPressEvent(event);
}

void NoteBox::keyReleaseEvent(QKeyEvent* event)
{
    m_lastRelease = {event->key(), event->timestamp(), m_keysDown.contains(event->key())};
    if (!event->isAutoRepeat())
        m_keysDown.remove(event->key());
    PasteGuard<QPlainTextEdit>::keyReleaseEvent(event);
}

void NoteBox::focusOutEvent(QFocusEvent* event)
{
    // The release of a key held now goes elsewhere; should the key come back as repeats, the box
    // did not take its press.
    m_keysDown.clear();
    m_lastRelease = {};
    PasteGuard<QPlainTextEdit>::focusOutEvent(event);
}

void NoteBox::placeNotice()
{
    // One line across the top of the box, above its text; the text area gives it the room.
    const QRect inside = contentsRect();
    const int height = m_notice->sizeHint().height();
    m_notice->setGeometry(inside.left(), inside.top(), inside.width() - verticalScrollBar()->sizeHint().width(),
                          height);
    setViewportMargins(0, height, 0, 0);
}

SplitterBar::SplitterBar(QWidget* parent)
    : QPushButton(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::SplitVCursor);
}

void SplitterBar::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void SplitterBar::mouseMoveEvent(QMouseEvent* event)
{
    Q_EMIT dragged(int(event->position().y()), event->buttons());
}

void SplitterBar::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    Q_EMIT released();
}
