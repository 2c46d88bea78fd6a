#pragma once

#include <QObject>
#include <functional>

class QWidget;

// Brings a dialog back in front whenever it loses the focus to another window of the program,
// unless `paused` says that an operation of the dialog's own is running. It lets the focus go
// to modal boxes, to the progress window and to another dialog that keeps itself in front (the
// one the user turned to last stays in front), so that two such dialogs never pass the focus to
// and fro.
// The dialog owns it as a member, so that it is gone before the dialog's own destruction hides
// the window (and `paused` could no longer ask the dialog).
class StayInFront : public QObject
{
    Q_OBJECT
public:
    StayInFront(QWidget* dialog, std::function<bool()> paused);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showAgain();

    QWidget* m_dialog;
    std::function<bool()> m_paused;
};

// Marks `window` as one that keeps itself in front of the main window (StayInFront does so for
// its dialog), and tells whether a window is one.
void markStaysInFront(QWidget* window);
bool staysInFront(const QWidget* window);

// Shows `window` in front with the keyboard focus: restored when it was minimised, raised and
// made the active window.
void bringForward(QWidget* window);
