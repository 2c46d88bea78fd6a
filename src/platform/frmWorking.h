#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// The small "Working..." window that long operations show while they run. The user cannot close
// it; the operation that showed it closes it.
class frmWorking : public QDialog
{
    Q_OBJECT
public:
    explicit frmWorking(QWidget* parent = nullptr);

    // The window shown now, made and shown (centred) when there is none.
    static frmWorking* showWindow();
    // The window shown now, or null.
    static frmWorking* current();
    // Closes the window if it is shown.
    static void closeWindow();

    QLabel* lblWorking;
    QProgressBar* pbWorking;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_closing = false;
};

// Sets the progress window's bar and text; lets pending events run once when `value` is below 50.
void ShowProgress(const QString& text, int value);

// Centres a window on the screen unless it is maximised.
void CentreWindow(QWidget* window);
