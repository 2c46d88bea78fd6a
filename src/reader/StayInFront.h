#pragma once

#include <QObject>
#include <functional>

class QWidget;

// Brings a dialog back in front whenever it loses the focus to another window of the program,
// unless `paused` says that an operation of the dialog's own is running. It lets the focus go
// to modal boxes and to the progress window, and, so that two such dialogs never pass the focus
// to and fro for ever, it takes the focus back at most once in a quarter of a second.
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
    qint64 m_lastShownAgain = -1;
};
