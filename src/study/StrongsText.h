#pragma once

#include "store/StrongsWords.h"
#include "study/StudyPage.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class Database;
class QCheckBox;
class QTextBrowser;
class QTextCharFormat;
class QTextCursor;
class QWidget;
class ReaderSession;

// The words of the King James column of the Study window with their Strong's numbers: a tagged
// word is a link ("strongs:G25", or "strongs:G2316 G3588" for a word with several numbers) that
// a click hands to numberChosen() and a hover names with its tip (the number and the lexicon's
// short gloss, which `gloss` gives). Two toggles, kept in the settings, change what the column
// shows: the numbers after each tagged word, and the words of Christ in red. The words are those
// of the session's database, when it carries them (the King James database); a column that
// reads another file shows its verses as they are.
class StrongsText : public QObject
{
    Q_OBJECT
public:
    // `browser` shows the columns; `gloss` gives the short gloss of a number ("" for none).
    StrongsText(ReaderSession& session, QTextBrowser& browser, std::function<QString(const QString&)> gloss,
                QObject* parent = nullptr);
    ~StrongsText() override;

    // The toggles, in a row, for the window to place above the verses.
    QWidget* makeToggles(QWidget* parent);
    QCheckBox* chkStrongsNumbers = nullptr;
    QCheckBox* chkWordsOfChrist = nullptr;

    bool showsNumbers() const { return m_numbers; }
    bool showsRed() const { return m_red; }
    // Sets a toggle as the user does (kept in the settings; togglesChanged() follows).
    void setShowsNumbers(bool on);
    void setShowsRed(bool on);

    // The words of the session's database, or null when it has none. Throws nothing.
    const strongs::Words* words();

    // Writes the verse `body` of `column` at `reference` at `at` in `format`, with its tagged
    // words as links, numbers and red as the toggles say; false (nothing written) when the column
    // does not read the session's database or the verse has no tagged words.
    bool writeVerse(QTextCursor& at, const StudyColumn& column, const StudyReference& reference, const QString& body,
                    const QTextCharFormat& format);

    // The numbers of a link's address ("strongs:G25 G26"); empty for another address.
    static QStringList numbersOfLink(const QString& href);

Q_SIGNALS:
    void numberChosen(const QStringList& numbers);
    void togglesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ReaderSession& m_session;
    QTextBrowser& m_browser;
    std::function<QString(const QString&)> m_gloss;
    const Database* m_wordsOf = nullptr;
    std::unique_ptr<strongs::Words> m_words;
    bool m_numbers = false;
    bool m_red = false;
};
