#pragma once

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class StayInFront;
class ReaderWindow;

// Go to Reference: the user types a reference ("John 3:16", "1 Cor 13", "Ps 23"), with book names
// completed as they are typed, and OK shows the page from its first verse, as the locator's jump
// does, then closes. A reference that names no verse of the shared cursor is answered by one
// message naming why; nothing moves and the dialog stays open with the text. It stays in front
// of the main window until it is closed.
class frmGoToReference : public QDialog
{
    Q_OBJECT
public:
    // Centred on the main window, the focus in the reference box. Deletes itself when closed.
    explicit frmGoToReference(ReaderWindow& main);
    ~frmGoToReference() override;

    // Loads the dialog and shows it; the one already open is only brought forward.
    static frmGoToReference* showDialog(ReaderWindow& main);

    // OK: reads the reference against the open database and moves the shared cursor to its first
    // verse, or names the problem in a message.
    void GoToReference();

    QLabel* lblReference;
    QLineEdit* txtReference;
    QLabel* lblExamples;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

public Q_SLOTS:
    // Escape closes the dialog like its Cancel button.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ReaderWindow& m_main;
    bool m_going = false;
    std::unique_ptr<StayInFront> m_stayInFront; // gone before QDialog hides the window
};
