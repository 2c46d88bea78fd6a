#pragma once

#include "store/LexiconFile.h"
#include "store/StrongsWords.h"

#include <QWidget>
#include <memory>
#include <vector>

class QLabel;
class QListView;
class QPushButton;
class QTextBrowser;
class ReaderWindow;
class StrongsText;
class StrongsVerseModel;

// A lexicon of the data folder: lexicons/*.sqlite holding a lexicon.
struct LexiconSource
{
    QString path;
    QString module; // "StrongsGreek"
    QString name;
};

// The Strong's lexicons of the data folder `folder` (ending in '/'), as the registry of study
// files lists them (by name); a file that cannot be read is left out.
std::vector<LexiconSource> lexiconSources(const QString& folder);

// The lexicon pane of the Study window: the entry of a Strong's number from the Greek or the
// Hebrew lexicon of the data folder (the headword in its own script, its transliteration and
// pronunciation, the definition and the King James renderings), or how to import a lexicon when
// there is none; every verse of the King James words that carry the number, and those verses as
// a query of the main window.
class LexiconPane : public QWidget
{
    Q_OBJECT
public:
    // `folder` is the data folder, ending in '/'.
    LexiconPane(ReaderWindow& main, StrongsText& words, const QString& folder, QWidget* parent = nullptr);
    ~LexiconPane() override;

    // Shows the entry of `numbers` (their first; the others as links), the verses listed before
    // cleared.
    void showNumbers(const QStringList& numbers);
    // The number shown ("G26"), empty before the first.
    const QString& number() const { return m_number; }
    // The entry shown, when the lexicon has one.
    const std::optional<LexiconEntry>& entry() const { return m_entry; }
    // The short gloss of `number` for a tip: its transliteration and the beginning of its
    // definition; empty when no lexicon has it.
    QString gloss(const QString& number);

    // Lists every verse with the number shown (Find every verse with this number).
    void findVerses();
    // The verses listed, in the main window's query mode with their tagged words as the query
    // words (Show as a query); lists them first when they are not. Returns whether the main
    // window shows them.
    bool showAsQuery();
    // The verses listed.
    const QVector<strongs::Verse>& verses() const;
    // Shows the verse of row `row` of the list in the main window: within what it shows when it
    // is there, else in the whole Bible (the query ended). False when there is no such row.
    bool goToVerse(int row);

    QTextBrowser* txtLexicon;
    QPushButton* btnFindVerses;
    QPushButton* btnShowAsQuery;
    QLabel* lblVerses;
    QListView* lstVerses;

private:
    const LexiconFile* lexiconOf(const QString& number, std::optional<LexiconEntry>& found);
    void linkClicked(const QUrl& url);
    void render();
    void clearVerses();

    ReaderWindow& m_main;
    StrongsText& m_words;
    QString m_folder;
    std::vector<std::unique_ptr<LexiconFile>> m_lexicons;
    bool m_read = false;
    QString m_number;
    QStringList m_others;
    std::optional<LexiconEntry> m_entry;
    QString m_lexiconName;
    StrongsVerseModel* m_model;
};
