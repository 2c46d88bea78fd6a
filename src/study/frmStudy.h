#pragma once

#include "study/StudyPage.h"

#include <QPointer>
#include <QTextCharFormat>
#include <QTextTable>
#include <QWidget>
#include <deque>
#include <vector>

class QListWidget;
class QListWidgetItem;
class QSplitter;
class QStyle;
class QTabWidget;
class QTextBrowser;
class LexiconPane;
class StrongsText;
class ReaderSession;
class ReaderWindow;

// The Study window beside the page: the verses of the main window's page in the translations the
// user ticks, side by side and aligned by reference, each with the note that its translation holds
// for it. It follows the reader session (every step, jump, query, testament and translation
// switch) and never the main window's widgets. Below the verses lies room for the panes that
// other sources fill (addPane).
class frmStudy : public QWidget
{
    Q_OBJECT
public:
    explicit frmStudy(ReaderWindow& main);
    ~frmStudy() override;

    // Shows the page again from the session and the ticked translations.
    void refresh();
    // Adds a pane (a commentary, a lexicon) under the verses, as a tab of its own.
    void addPane(QWidget* pane, const QString& title);

    // The columns shown, in the order of the list.
    const std::vector<StudyColumn>& columns() const { return m_columns; }
    // The page shown last.
    const StudyPage& page() const { return m_page; }

    QListWidget* lstTranslations;
    QTextBrowser* txtStudy;
    QSplitter* splPanes;  // the translations above the verses above the panes
    QTabWidget* tabPanes; // hidden until a pane is added
    StrongsText* strongs; // the King James words with their Strong's numbers, and the toggles
    // The lexicon pane, made when first asked for; a tab of the panes once it shows an entry.
    LexiconPane* lexiconPane();
    // Shows the entry of `numbers` in the lexicon pane, brought forward.
    void showLexicon(const QStringList& numbers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fillTranslations();
    void ticksChanged(QListWidgetItem* item);
    void followSession(bool retry);
    void translationSwitched();
    struct Formats
    {
        QTextCharFormat verse, note, label, error;
        QTextBlockFormat noteBlock;
    };
    Formats formats() const;
    void render();
    // Shows the page moved by `k` rows (forward: those at the top go, as many come at the bottom).
    void shiftRows(size_t k, bool forward, const Formats& f);
    // A table of one row for verse `pageRow` of the page at `cursor`, its verses' places added to
    // `verseRanges`.
    QTextTable* insertRow(QTextCursor& cursor, size_t pageRow, const Formats& f,
                          std::vector<std::pair<int, int>>& verseRanges);
    void colourQueryWords(QTextCursor& cursor, const std::vector<std::pair<int, int>>& verseRanges);
    void savePlace();
    void placeFirstTime();
    void bandScrollBars(QWidget* root);

    ReaderWindow& m_main;
    ReaderSession& m_session;
    std::vector<StudyTranslation> m_translations;
    std::vector<StudyColumn> m_columns;
    StudyPage m_page;                        // read last
    StudyPage m_shown;                       // what the table shows
    QPointer<QTextTable> m_header;           // the translations' titles
    std::deque<QPointer<QTextTable>> m_rows; // one table for each verse of the page
    QTextTableFormat m_rowFormat;
    QString m_layout; // what the table was laid out for besides its rows
    bool m_filling = false;
    bool m_placed = false;
    int m_laidOutWidth = -1; // the width of the verses that the columns were laid out for
    LexiconPane* m_lexicon = nullptr;
    QStyle* m_barStyle = nullptr; // the style of the window's scroll bars
};

// Shows the one Study window, making it when none is open, and brings it forward.
frmStudy* showStudy(ReaderWindow& main);
// The Study window when it is open, else null.
frmStudy* openStudy();
