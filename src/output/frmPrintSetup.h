#pragma once

#include <QDialog>
#include <QtGlobal>
#include <array>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QStatusBar;
class StatusTips;
class ReaderWindow;
class StayInFront;

// The "Text Output" dialog: the user chooses the print font size, the page margin and which
// verses go out (the current page, the whole chapter or book it starts in, a typed passage, all
// found verses or the first N of them), then prints, exports or e-mails them through a report's
// preview window. It stays in front of the main window until it is closed, and it writes the
// choices back only when one of the three output buttons is pressed. A passage that names no
// verses is answered by one message and the dialog stays open with its text.
class frmPrintSetup : public QDialog
{
    Q_OBJECT
public:
    // The dialog's load: centred, the controls set from the output settings, the extents of
    // found verses not offered outside query mode. The dialog deletes itself when closed.
    explicit frmPrintSetup(ReaderWindow& main);
    ~frmPrintSetup() override;

    // Loads the dialog and shows it; the dialog already open is only brought forward.
    static frmPrintSetup* showDialog(ReaderWindow& main);

    // Copies the dialog's choices into the output settings.
    void SavePrintSettings();
    // Hides the dialog and runs the output for the report engine's `destination` and output
    // file name.
    void PrintReport(int destination, const QString& fileName);

    // The two messages that tell the user which button of the preview window to press.
    static QString exportMessage();
    static QString eMailMessage();

    QGroupBox* fraPrintFontSize;
    QScrollBar* size;
    QLabel* lblSample;
    QGroupBox* Frame1;
    std::array<QRadioButton*, 2> OptMargin{};
    QGroupBox* Frame2;
    // Indexed by the extent stored in OptionNumPagesToPrint (OutputExtent): 0 the current page,
    // 1 all found, 2 the first N found, 3 the page's chapter, 4 its book, 5 the typed passage.
    std::array<QRadioButton*, 6> optNumPrintedPages{};
    QLineEdit* txtPassage;
    QLabel* lblPrint;
    QLabel* lblNumPagesToPrint;
    QScrollBar* scrNumPagesToPrint;
    QPushButton* cmdPrint;
    QPushButton* cmdExport;
    QPushButton* cmdEMail;
    QLabel* lblNoSearch;
    QPushButton* cmdCancel;
    StatusTips* tips;
    QStatusBar* help;

public Q_SLOTS:
    // Escape cancels like the Cancel button.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void loadSettings();
    void connectHandlers();
    void showSample(int points);
    void showNumber(int number);
    void output(const QString& message);
    // False, after one message, when the chosen extent is a passage that names no verses.
    bool passageHasVerses();

    ReaderWindow& m_main;
    bool m_outputting = false;
    std::unique_ptr<StayInFront> m_stayInFront; // gone before QDialog hides the window
};
