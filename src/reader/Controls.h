#pragma once

#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

class QToolButton;

// The two-arrow spin button beside the page: the upper arrow steps back, the lower forward.
class SpinButton : public QWidget
{
    Q_OBJECT
public:
    explicit SpinButton(QWidget* parent = nullptr);
    QToolButton* upArrow;
    QToolButton* downArrow;
Q_SIGNALS:
    void stepBack();
    void stepForward();
};

// The note box: a plain multi-line box that reports every key release.
class NoteBox : public QPlainTextEdit
{
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;
Q_SIGNALS:
    void keyReleased();

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
};

// The thin bar between the page text and the note area, dragged with the left button.
class SplitterBar : public QPushButton
{
    Q_OBJECT
public:
    explicit SplitterBar(QWidget* parent = nullptr);
Q_SIGNALS:
    // The pointer moved over the bar; `y` is its vertical position within the bar in pixels.
    void dragged(int y, Qt::MouseButtons buttons);
    void released();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
