#pragma once

#include <QDialog>
#include <array>

class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;
class SpinButton;
class ReaderWindow;

// The quick help: a copy of the main window's toolbar buttons 0 to 9 and of its spin button; a
// click on one of them says what that command does. "More Help" opens the help file.
class frmHelp : public QDialog
{
    Q_OBJECT
public:
    // The window's load: centred, the help text empty. The window deletes itself when closed.
    explicit frmHelp(ReaderWindow& main);

    // Shows the one quick help window, loading it when it is not open.
    static frmHelp* showQuickHelp(ReaderWindow& main);

    // The text about toolbar button `index` (0 to 9), and about the spin button.
    static QString buttonText(int index);
    static QString spinText();

    QGroupBox* Frame1;
    std::array<QToolButton*, 10> cmdMain{};
    SpinButton* SpinQuery;
    QLabel* lblHelp;
    QPushButton* cmdOK;
    QPushButton* cmdHelp;

protected:
    // Escape is the Ok button; the close box only closes.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void okClicked();
    void moreHelpClicked();

    ReaderWindow& m_main;
};
