#pragma once

#include "app/Settings.h"

#include <QDialog>
#include <array>
#include <memory>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QStatusBar;
class QTabWidget;
class QTextEdit;
class StatusTips;
class StayInFront;
struct FontFields;
class ReaderWindow;

// The options dialog: the fonts and colours of the page text, the seven query-word styles and
// the study notes, the index font, the verses per page and the number of index items. Choices go
// into a working copy of the display settings, shown at once in a preview; OK commits it (the
// windows that show the settings follow the commit by themselves), Cancel drops it. Only the
// verses per page take effect at once. The dialog stays in front of the main window while it is
// open.
class frmOptions : public QDialog
{
    Q_OBJECT
public:
    enum Tab {
        MainTextTab = 0,
        QueryTextTab = 1,
        StudyNotesTab = 2,
        GeneralTab = 3
    };
    enum Choice {
        Ok = 0,
        Cancel = 1
    };

    // Shows the one options dialog, loading it when it is not open, then selects `tab` (a
    // negative tab leaves the tab as it is).
    static frmOptions* open(ReaderWindow& main, int tab = -1);
    // The open dialog, or null.
    static frmOptions* current();

    // The dialog's load: the settings marked as being edited, the working copy made, the preview
    // shown, centred. The dialog deletes itself when closed.
    explicit frmOptions(ReaderWindow& main);
    ~frmOptions() override;

    // Copies the display settings into the working copy.
    void initialize();
    // Renders the preview, the scroll bars, the index font sample and the sample note from the
    // working copy. A step that fails is skipped; a sample word missing from the preview's text
    // is reported once per word.
    void ShowPreview();

    DisplaySettings DraftSettings;

    QTabWidget* tabOptions;
    QGroupBox* famExample;
    QTextEdit* txtPreview;
    QPlainTextEdit* txtNote;
    std::array<QPushButton*, 2> cdmOption{};
    QStatusBar* help = nullptr;

    std::array<QGroupBox*, 3> famFontStyle{};
    QGroupBox* famColours;
    QGroupBox* Frame1;
    QGroupBox* fraIndex;
    QGroupBox* Frame2;
    QGroupBox* fraIndex2;
    std::array<QPushButton*, 8> cmdFontStyle{};
    std::array<QPushButton*, 2> cmdcolor{};
    std::array<QPushButton*, 7> cmdQueryColor{};
    std::array<QPushButton*, 3> cmdNote{};
    // The colour presets of the "Main Text" tab: Light (the colours of a new settings file) and
    // Dark. Each fills the working copy's colours of the page, the notes and the query words.
    QGroupBox* famPreset;
    std::array<QPushButton*, 2> cmdPreset{};
    QLabel* lblPreset;
    QPushButton* cmdIndex;
    QScrollBar* scrIndex;
    QScrollBar* scrNumVerses;
    QLabel* lblIndex;
    QLabel* lblNumVerses;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* lblIndexFont;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Escape: the cancel button.
    void reject() override;

private:
    QWidget* buildMainTextTab();
    QWidget* buildQueryTextTab();
    QWidget* buildStudyNotesTab();
    QWidget* buildGeneralTab();
    void watchHints();

    void okClicked();
    void cancelClicked();

    // The font chooser: shows the font of `fields` of the working copy and stores what is chosen
    // back into them.
    void chooseFont(const FontFields& fields);
    void chooseMainFont();
    void chooseQueryFont(int style);
    void chooseNoteFont();
    void chooseIndexFont();
    // The colour chooser: its value is stored into `field` (not when it is 0 and `refuseBlack`).
    void chooseColor(QString& field, bool refuseBlack);
    void showIndexFont();
    void choosePreset(int preset);

    void numVersesScrolled(int value);
    void numVersesChanged(int value);
    void indexScrolled(int value);
    void indexChanged(int value);

    ReaderWindow& m_main;
    StatusTips* m_tips = nullptr;
    bool m_choosing = false;
    // Brings the dialog back in front whenever another window of the program takes the focus,
    // except from the choosers it opens. Gone before QDialog hides the window.
    std::unique_ptr<StayInFront> m_stayInFront;
};
