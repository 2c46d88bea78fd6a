#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// The small "Working..." window that long operations show while they run. The user cannot close
// it; the operation that showed it closes it. An operation that can be stopped shows it with a
// Cancel button instead (showCancellable()); Cancel, Escape and the close box then ask it to stop,
// and the operation reads the request with cancelled() between its steps.
class frmWorking : public QDialog
{
    Q_OBJECT
public:
    explicit frmWorking(QWidget* parent = nullptr);

    // The window shown now, made and shown (centred) when there is none.
    static frmWorking* showWindow();
    // The window shown now with Cancel, which is not yet pressed; the window is made when there is
    // none. The button goes away with the window.
    static frmWorking* showCancellable();
    // Whether the user asked the operation in progress to stop since showCancellable().
    static bool cancelled();
    // The window shown now, or null.
    static frmWorking* current();
    // Closes the window if it is shown.
    static void closeWindow();

    QLabel* lblWorking;
    QProgressBar* pbWorking;
    QPushButton* cmdCancel;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setCancellable(bool cancellable);

    bool m_closing = false;
    bool m_cancellable = false;
    bool m_cancelled = false;
};

// Sets the progress window's bar and text; lets pending events run once when `value` is below 50.
void ShowProgress(const QString& text, int value);

// Centres a window on the screen unless it is maximised.
void CentreWindow(QWidget* window);
