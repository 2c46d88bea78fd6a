#pragma once

#include <QDialog>
#include <QString>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ReaderWindow;

// The advanced find: finds the first, next or previous verse of the shared cursor that contains
// up to three texts joined by AND or OR within a testament, book and chapter, shows the page from
// it and colours the texts in query styles 0 to 2. It stays open beside the main window; its
// scope follows the main window's testament list and puts that list back when it closes.
class frmHolyTextFind : public QDialog
{
    Q_OBJECT
public:
    // The window's load: places it at the bottom right of the screen and fills it from the main
    // window's testament. The window deletes itself when it closes.
    explicit frmHolyTextFind(ReaderWindow& main);

    enum Button {
        FindFirst = 0,
        Close = 1,
        Advanced = 2,
        FindNext = 3,
        FindPrevious = 4
    };

    // Sets FindCriteria and ScopeRestricted from the window's controls.
    void MakeSQL();
    // After a find: reports no match, stores the texts in HighlightWords, shows the page, colours.
    void DoSearch();
    // Colours every occurrence of the window's texts in the page, text i in query style i.
    void DoColor();

    QString FindCriteria;
    bool ScopeRestricted = false;
    qint16 SavedTestament = 0;

    std::array<QPushButton*, 5> cmdHolyTextFind{};
    QGroupBox* fraFind;
    std::array<QLineEdit*, 3> txtFind{};
    std::array<QComboBox*, 2> cboAndOr{};
    std::array<QLabel*, 4> lblFindWhat{}; // entries 1 to 3; entry 0 is not used
    QComboBox* cboScope;
    QComboBox* cboBook;
    QComboBox* cboChapter;

public Q_SLOTS:
    // Escape closes the window like its Close button.
    void reject() override;

    // Puts the window, frame included, at the bottom right of the screen: its right edge on the
    // screen's right edge, its bottom edge 330 twips above the screen's bottom edge. Until the
    // window system has told the size of the frame, the window's own size stands for it, and
    // the window is placed again once the frame is known.
    void placeAtBottomRight();

protected:
    void moveEvent(QMoveEvent* event) override;
    // The window's unload, whatever closes it: the main window's testament goes back to the one
    // it showed at load.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void chooseScope(int index);
    void chooseBook(int index);
    void find(int button);
    void advanced();
    // Selects `testament` in the main window's list and opens its view. Selecting the entry that
    // the list already shows is no change: the main window stays on the verse it shows.
    void selectTestament(int testament);
    // The main window's testament list index that matches a scope (and back).
    static int testamentOfScope(int scope);
    static int scopeOfTestament(int testament);

    ReaderWindow& m_main;
    QSize m_placedFrame; // the outer size the window was last placed with
};
