/*
 * Turns the tagged words of a verse into links in a text browser and answers clicks and hovers on
 * them. writeVerse() takes the words from words(), checks them against the verse text and inserts
 * them with an address that numbersOfLink() reads back; the click handler and the tip both use
 * that same parser. The two toggles start from the settings, and a change is stored and announced
 * by togglesChanged(), which leaves the redrawing to its listeners. The reader of the words serves
 * one database at a time and is dropped when the session switches.
 */
#include "study/StrongsText.h"

#include "app/ReaderSession.h"
#include "app/ScriptureReference.h"
#include "app/SettingsStore.h"
#include "store/StoreError.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QToolTip>

namespace {

const QString NumbersKey = QStringLiteral("StudyStrongsNumbers");
const QString RedKey = QStringLiteral("StudyWordsOfChristRed");
const QString LinkScheme = QStringLiteral("strongs:");

// A stored "1", with or without blanks around it, means on; a missing key reads as "0", so both
// toggles start off.
bool keptFlag(const QString& key)
{
    return settingsStore().read(key, QStringLiteral("0")).trimmed() == QLatin1String("1");
}

void keepFlag(const QString& key, bool on)
{
    try {
        settingsStore().write(key, on ? QStringLiteral("1") : QStringLiteral("0"));
    } catch (const StoreError&) {
        // the settings file cannot be written: the next run starts from the default
    }
}

} // namespace

StrongsText::StrongsText(ReaderSession& session, QTextBrowser& browser, std::function<QString(const QString&)> gloss,
                         QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_browser(browser)
    , m_gloss(std::move(gloss))
    , m_numbers(keptFlag(NumbersKey))
    , m_red(keptFlag(RedKey))
{
    // Qt sends the tip events of a scroll area to its viewport, so the filter has to sit there and
    // not on the browser itself.
    m_browser.viewport()->installEventFilter(this);
    connect(&m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        // An address of another scheme gives an empty list and passes without a signal.
        const QStringList numbers = numbersOfLink(url.toString());
        if (!numbers.isEmpty())
            Q_EMIT numberChosen(numbers);
    });
    // The words belong to the database read: another one is asked for its own.
    connect(&m_session, &ReaderSession::databaseSwitching, this, [this] {
        // Comparing addresses in words() is not enough by itself: a new database may be allocated
        // where the old one stood, and the old reader would then be taken for its own.
        m_words.reset();
        m_wordsOf = nullptr;
    });
}

StrongsText::~StrongsText() = default;

QWidget* StrongsText::makeToggles(QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("StrongsToggles"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    chkStrongsNumbers = new QCheckBox(QStringLiteral("&Strong's numbers"), row);
    chkStrongsNumbers->setObjectName(QStringLiteral("chkStrongsNumbers"));
    chkStrongsNumbers->setToolTip(QStringLiteral("Show the Strong's number after each tagged word of the King James "
                                                 "Version"));
    chkStrongsNumbers->setChecked(m_numbers);
    chkWordsOfChrist = new QCheckBox(QStringLiteral("Words of &Christ in red"), row);
    chkWordsOfChrist->setObjectName(QStringLiteral("chkWordsOfChrist"));
    chkWordsOfChrist->setToolTip(QStringLiteral("Show the words of Christ in the King James Version in red"));
    chkWordsOfChrist->setChecked(m_red);
    layout->addWidget(chkStrongsNumbers);
    layout->addWidget(chkWordsOfChrist);
    layout->addStretch(1);
    // Connected once the boxes show the kept state, so filling them in does not call the setters.
    connect(chkStrongsNumbers, &QCheckBox::toggled, this, &StrongsText::setShowsNumbers);
    connect(chkWordsOfChrist, &QCheckBox::toggled, this, &StrongsText::setShowsRed);
    return row;
}

// With a box present, a call from code runs twice. From off, setShowsNumbers(true) checks the box,
// whose toggled() calls back with the box already right; that inner call stores the flag and
// emits. The outer call then finds m_numbers equal to `on` and returns, so the signal goes out
// once. Before makeToggles() there is no box and the outer call does the work.
void StrongsText::setShowsNumbers(bool on)
{
    if (chkStrongsNumbers && chkStrongsNumbers->isChecked() != on)
        chkStrongsNumbers->setChecked(on); // comes back here through toggled()
    if (m_numbers == on)
        return;
    m_numbers = on;
    keepFlag(NumbersKey, on);
    Q_EMIT togglesChanged();
}

// Takes the same path as setShowsNumbers(), with the same single signal.
void StrongsText::setShowsRed(bool on)
{
    if (chkWordsOfChrist && chkWordsOfChrist->isChecked() != on)
        chkWordsOfChrist->setChecked(on);
    if (m_red == on)
        return;
    m_red = on;
    keepFlag(RedKey, on);
    Q_EMIT togglesChanged();
}

// The pointer stays owned by this object and dies when the words are reset or rebuilt, so fetch it
// for each use instead of keeping it. A store error while asking for the words counts as having
// none.
const strongs::Words* StrongsText::words()
{
    Database* database = m_session.VerseDatabase();
    if (!database)
        return nullptr;
    if (database != m_wordsOf || !m_words) {
        m_words = std::make_unique<strongs::Words>(*database);
        m_wordsOf = database;
    }
    try {
        return m_words->available() ? m_words.get() : nullptr;
    } catch (const StoreError&) {
        return nullptr;
    }
}

// "strongs:G2316+G3588" loses its scheme and splits into G2316 and G3588. A space may arrive
// encoded as %20, hence that separator. Pieces that normalNumber() rejects are dropped, so the
// list can be shorter than the address suggests.
QStringList StrongsText::numbersOfLink(const QString& href)
{
    if (!href.startsWith(LinkScheme))
        return {};
    QStringList numbers;
    for (const QString& typed :
         href.mid(LinkScheme.size()).split(QRegularExpression(QStringLiteral("[ +,]|%20")), Qt::SkipEmptyParts))
        if (const auto number = strongs::normalNumber(typed))
            numbers << *number;
    return numbers;
}

// The false returns all come before the first insertText(), so the caller can still write the
// verse plainly at the same cursor. Once it returns true, the whole body has been written.
bool StrongsText::writeVerse(QTextCursor& at, const StudyColumn& column, const StudyReference& reference,
                             const QString& body, const QTextCharFormat& format)
{
    if (!column.isSessions())
        return false;
    const strongs::Words* w = words();
    if (!w)
        return false;
    QVector<strongs::Word> verseWords;
    try {
        const qint64 id = m_session.verseLayout().verseId(reference.book, reference.chapter, reference.verse);
        if (id == 0)
            return false;
        verseWords = w->ofVerse(id);
    } catch (const StoreError&) {
        return false; // the verse as it stands, without its words
    }
    if (verseWords.isEmpty())
        return false;

    QTextCharFormat red = format;
    red.setForeground(QColor(0xc0, 0x10, 0x10));
    QTextCharFormat number = format;
    number.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    number.setForeground(QColor(0x60, 0x60, 0x90));
    // End of the part of `body` already written. In "God so loved" with tagged words at 0 and 7,
    // "God" sets it to 3; the next round writes " so " from 3 to 7, then "loved", and sets it to
    // 12.
    int done = 0;
    for (const strongs::Word& word : verseWords) {
        // A row fails when it starts before what is written, runs past the end of the body or
        // names other text. `done` stays put then, so the passage comes out with the next plain
        // piece.
        if (word.offset < done || word.offset + word.text.size() > body.size() ||
            QStringView(body).mid(word.offset, word.text.size()) != word.text)
            continue; // a word that is not where its row says: the text around it stays plain
        at.insertText(body.mid(done, word.offset - done), format);
        // Red does not depend on numbers: an untagged word of Christ turns red without becoming a
        // link.
        QTextCharFormat f = m_red && word.wordsOfChrist ? red : format;
        if (!word.numbers.isEmpty()) {
            f.setAnchor(true);
            f.setAnchorHref(LinkScheme + word.numbers.join(QLatin1Char('+')));
        }
        at.insertText(word.text, f);
        if (m_numbers && !word.numbers.isEmpty()) {
            QTextCharFormat n = number;
            n.setAnchor(true);
            // The number carries the address of its word, so clicking or hovering either one does
            // the same.
            n.setAnchorHref(f.anchorHref());
            at.insertText(QChar(0x2009) + word.numbers.join(QLatin1Char(' ')), n);
        }
        done = int(word.offset + word.text.size());
    }
    // The rest after the last accepted word, or the whole body when no row matched.
    at.insertText(body.mid(done), format);
    return true;
}

bool StrongsText::eventFilter(QObject* watched, QEvent* event)
{
    // The tip of a tagged word: its numbers and their glosses, looked up when asked for.
    // The type first: the browser is asked for its viewport only for a tip, not for the events
    // that come while it is destroyed, when it is no longer a scroll area.
    if (event->type() == QEvent::ToolTip && watched == m_browser.viewport()) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The position is relative to the viewport, which received the event, and anchorAt()
        // expects just that.
        const QStringList numbers = numbersOfLink(m_browser.anchorAt(help->pos()));
        if (!numbers.isEmpty()) {
            QStringList lines;
            for (const QString& n : numbers) {
                const QString gloss = m_gloss ? m_gloss(n) : QString();
                lines << (gloss.isEmpty() ? n : n + QStringLiteral(": ") + gloss);
            }
            QToolTip::showText(help->globalPos(), lines.join(QLatin1Char('\n')), m_browser.viewport());
            // Handled here, so the browser does not process the tip event too; elsewhere it goes
            // on to the default handling.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
