#pragma once

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class ReaderWindow;

// The note search: finds the first, next or previous verse of the shared cursor whose study note
// contains a text, shows the page from it and selects the text in the main window's note box. It
// stays open at the top right of the screen while the user reads.
class frmNoteSearch : public QDialog
{
    Q_OBJECT
public:
    // The window's load: places it at the top right of the screen. It deletes itself when closed.
    explicit frmNoteSearch(ReaderWindow& main);

    enum Button {
        FindFirst = 0,
        Close = 1,
        FindNext = 2,
        FindPrevious = 3
    };

    std::array<QPushButton*, 4> cmdNoteSearch{};
    QLabel* lblNoteSearch;
    QLineEdit* txtNoteSearch;

public Q_SLOTS:
    // Escape closes the window like its Close button.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void find(int button);

    ReaderWindow& m_main;
};
