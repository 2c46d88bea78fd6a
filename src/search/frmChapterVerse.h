#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QtGlobal>
#include <array>
#include <memory>

class BookTable;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QStatusBar;
class StatusTips;
class ReaderWindow;
class StayInFront;

// A chapter or verse box of the locator: it takes digits, ":", ";" and backspace only (any other
// character beeps and is dropped), and a key typed while the box's number is past its limit
// puts the limit into the box instead. A press of the mouse selects the whole text.
class LocatorBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit LocatorBox(QWidget* parent = nullptr);
    void setLimit(int limit) { m_limit = limit; }
    int limit() const { return m_limit; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_limit = 100;
};

// The book, chapter and verse locator: the user picks a book from 66 buttons, types or spins a
// chapter and a verse, and Ok moves the shared cursor to that verse and shows the page from it.
// It stays in front of the main window until it is closed.
class frmChapterVerse : public QDialog
{
    Q_OBJECT
public:
    // The dialog's load: centred, the book buttons captioned, Genesis chosen. The dialog deletes
    // itself when closed.
    explicit frmChapterVerse(ReaderWindow& main);
    ~frmChapterVerse() override;

    // Loads the locator and shows it; the locator already open is only brought forward.
    static frmChapterVerse* showLocator(ReaderWindow& main);

    // Ok: finds the verse in the shared cursor (by the book's first ID when chapter and verse
    // are both 1), shows the page from the current row and closes the dialog. A verse that is
    // not found is named in a message and the cursor stays where it was.
    void LocatorJump();

    enum Choice {
        Ok = 0,
        Cancel = 1
    };

    qint16 SelectedBook = 1;
    QGroupBox* fraOld;
    std::array<QRadioButton*, 66> optBook{};
    QFrame* Line1;
    QGroupBox* fraBible;
    std::array<QLabel*, 2> Label3{};
    std::array<QScrollBar*, 2> scrVerse{};
    LocatorBox* txtOldChapter;
    LocatorBox* txtOldVerse;
    std::array<QPushButton*, 2> cmdChoice{};
    QLabel* lblNote;
    StatusTips* tips;
    QStatusBar* help;

public Q_SLOTS:
    // Escape cancels like the Cancel button.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildBooks();
    void buildChapterAndVerse();
    void bookChosen(int index);
    void boxChanged(int spin);

    ReaderWindow& m_main;
    bool m_jumping = false;
    std::unique_ptr<StayInFront> m_stayInFront; // gone before QDialog hides the window
};

// The criterion with which the locator finds a verse of book `book` (1 to 66): "ID=" and the
// book's first ID when the numbers of `chapter` and `verse` are both 1, otherwise "Book=",
// "and chapter=", "and verse=" with the two texts trimmed of blanks, as in
// "Book=43 and chapter=3 and verse=16".
QString locatorCriterion(const BookTable& books, int book, const QString& chapter, const QString& verse);
