#include "reader/Controls.h"

#include <QKeyEvent>
#include <QMouseEvent>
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
    upArrow->setAutoRepeat(true);
    upArrow->setToolTip(QStringLiteral("Back one verse"));
    downArrow = new QToolButton(this);
    downArrow->setObjectName(QStringLiteral("SpinQueryForward"));
    downArrow->setArrowType(Qt::DownArrow);
    downArrow->setAutoRepeat(true);
    downArrow->setToolTip(QStringLiteral("Forward one verse"));
    for (QToolButton* b : {upArrow, downArrow}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
    }
    connect(upArrow, &QToolButton::clicked, this, &SpinButton::stepBack);
    connect(downArrow, &QToolButton::clicked, this, &SpinButton::stepForward);
}

void NoteBox::keyReleaseEvent(QKeyEvent* event)
{
    QPlainTextEdit::keyReleaseEvent(event);
    if (!event->isAutoRepeat())
        Q_EMIT keyReleased();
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
