#pragma once

#include "platform/PasteGuard.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QWidget>

class QLabel;
class QToolButton;

// The two-arrow spin button beside the page: the upper arrow steps back, the lower forward, one
// step for each click.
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

// The note box: a plain multi-line box that reports every change the user makes to its text
// (typing, pasting with keys, menu or mouse, dropping, cutting, deleting, undoing), and none that
// code makes through fill(). A notice line above the text tells of notes not yet saved.
// A held key types its repeats only when the box took its first press: Enter held down in a
// dialog that closes on it gives the box no line breaks.
class NoteBox : public PasteGuard<QPlainTextEdit>
{
    Q_OBJECT
public:
    explicit NoteBox(QWidget* parent = nullptr);

    // Replaces the text from code: edited() is not emitted, and the undo history starts afresh,
    // so that Undo never brings back text that was in the box before.
    void fill(const QString& text);
    // Shows `text` in the notice line (in warning colours when `warning`); an empty text hides it.
    // The box keeps the keyboard focus and its text.
    void setNotice(const QString& text, bool warning);
    QString notice() const;

Q_SIGNALS:
    void edited();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void placeNotice();

    QLabel* m_notice;
    bool m_filling = false;
    QSet<int> m_keysDown; // the keys pressed in the box and not yet released
    // The last key released: X sends each repeat of a held key as a release and a press at one
    // time, and Qt marks the first of them as repeated only when the press was read in time.
    struct Release
    {
        int key = 0;
        quint64 time = 0;
        bool pressedHere = false;
    };
    Release m_lastRelease;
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
