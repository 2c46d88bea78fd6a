/*
 * Shows the lexicon entry of a Strong's number and finds the verses that carry it. A clicked link
 * or an outside call goes to showNumbers, which looks the number up in the lexicon files, drops
 * the verses of the former number and has render build the page from the stored state. Finding
 * verses is a separate step that fills the list model, from which a verse can be opened or the
 * whole result run as a query in the main window. The model, the current number and the entry must
 * agree, so a new number or a switch of database empties the list.
 */
#include "study/LexiconPane.h"

#include "app/FoundVerses.h"
#include "app/ReaderSession.h"
#include "app/ScriptureReference.h"
#include "app/StrongsQuery.h"
#include "app/StudyRegistry.h"
#include "platform/Platform.h"
#include "reader/ReaderWindow.h"
#include "reader/StayInFront.h"
#include "store/StoreError.h"
#include "study/StrongsText.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

#include <algorithm>

// The verses found by a number, for the list: each row's reference and tagged words are made
// when the view asks for them, so that a list of thousands is there at once.
class StrongsVerseModel : public QAbstractListModel
{
public:
    StrongsVerseModel(ReaderSession& session, QObject* parent)
        : QAbstractListModel(parent)
        , m_session(session)
    {
    }

    void setVerses(QVector<strongs::Verse> verses)
    {
        // The reset pair makes the view drop its indexes and ask for the row count again;
        // replacing the verses outside it would leave the view with rows that are gone.
        beginResetModel();
        m_verses = std::move(verses);
        endResetModel();
    }
    const QVector<strongs::Verse>& verses() const { return m_verses; }

    // A valid parent is a row of this flat list, and rows have no children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_verses.size()); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_verses.size() || role != Qt::DisplayRole)
            return {};
        const strongs::Verse& v = m_verses[index.row()];
        QStringList words;
        for (const strongs::Word& w : v.words)
            words << w.text;
        // Two spaces part the reference from the words, as in "Genesis 1:1  first, second".
        return referenceText(v.id) + QStringLiteral("  ") + words.join(QStringLiteral(", "));
    }

    // Falls back to the ID, as in "(verse 7)", both when the layout gives no book and when the
    // database cannot be read, so painting a row does not throw a StoreError.
    QString referenceText(qint64 id) const
    {
        try {
            const VerseLayout::Reference r = m_session.verseLayout().referenceOf(id);
            if (r.book > 0)
                return m_session.Books.name(r.book) + QStringLiteral(" %1:%2").arg(r.chapter).arg(r.verse);
        } catch (const StoreError&) {
            // named by its ID below
        }
        return QStringLiteral("(verse %1)").arg(id);
    }

private:
    ReaderSession& m_session;
    QVector<strongs::Verse> m_verses;
};

std::vector<LexiconSource> lexiconSources(const QString& folder)
{
    std::vector<LexiconSource> list;
    for (const StudyFileEntry& file : studyFiles(folder, QStringLiteral("lexicon")))
        if (file.error.isEmpty()) // a damaged file is not offered
            list.push_back({file.path, file.module, file.name});
    return list;
}

namespace {

// The folder replaces %1 in both commands and is joined directly to "lexicons/", so it has to end
// with a separator.
const QString HowToImport =
    QStringLiteral("<p>No Strong's lexicon has been imported.</p>"
                   "<p>Import one with File, <b>Import Bible...</b> (StrongsGreek for the New Testament, "
                   "StrongsHebrew for the Old), or from a terminal:</p>"
                   "<pre>lectoria-import --sword StrongsGreek %1lexicons/strongsgreek.sqlite\n"
                   "lectoria-import --sword StrongsHebrew %1lexicons/strongshebrew.sqlite</pre>");

// Reads the HTML as a document to drop tags and decode entities, then reduces each run of white
// space, line breaks included, to one space.
QString plain(const QString& html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
}

} // namespace

LexiconPane::LexiconPane(ReaderWindow& main, StrongsText& words, const QString& folder, QWidget* parent)
    : QWidget(parent)
    , m_main(main)
    , m_words(words)
    , m_folder(folder)
    , m_model(new StrongsVerseModel(main.session(), this))
{
    setObjectName(QStringLiteral("LexiconPane"));
    txtLexicon = new QTextBrowser(this);
    txtLexicon->setObjectName(QStringLiteral("txtLexicon"));
    txtLexicon->setAccessibleName(QStringLiteral("Lexicon entry"));
    // Links such as "strongs:..." name no page to load; the browser only reports them, and
    // linkClicked acts on them.
    txtLexicon->setOpenLinks(false);
    connect(txtLexicon, &QTextBrowser::anchorClicked, this, &LexiconPane::linkClicked);

    btnFindVerses = new QPushButton(QStringLiteral("&Find every verse with this number"), this);
    btnFindVerses->setObjectName(QStringLiteral("btnFindVerses"));
    btnShowAsQuery = new QPushButton(QStringLiteral("Show as a &query"), this);
    btnShowAsQuery->setObjectName(QStringLiteral("btnShowAsQuery"));
    btnShowAsQuery->setToolTip(QStringLiteral("Show these verses in the main window as a query"));
    lblVerses = new QLabel(this);
    lblVerses->setObjectName(QStringLiteral("lblVerses"));
    lstVerses = new QListView(this);
    lstVerses->setObjectName(QStringLiteral("lstVerses"));
    lstVerses->setAccessibleName(QStringLiteral("Verses with the number"));
    // Lets the view take one row's size for all. Otherwise it would ask the model for the text of
    // each row to lay out the list, undoing the model's making of texts on demand.
    lstVerses->setUniformItemSizes(true);
    lstVerses->setModel(m_model);
    lstVerses->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnFindVerses);
    buttons->addWidget(btnShowAsQuery);
    buttons->addWidget(lblVerses, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(txtLexicon, 3);
    layout->addLayout(buttons);
    layout->addWidget(lstVerses, 2);

    lstVerses->setToolTip(QStringLiteral("Double-click a verse, or press Enter, to show it in the main window"));
    connect(lstVerses, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { goToVerse(index.row()); });
    // The verses are those of the database read: another one has its own.
    connect(&main.session(), &ReaderSession::databaseSwitching, this, &LexiconPane::clearVerses);
    connect(btnFindVerses, &QPushButton::clicked, this, &LexiconPane::findVerses);
    connect(btnShowAsQuery, &QPushButton::clicked, this, &LexiconPane::showAsQuery);
    // With no number chosen yet, this shows the hint and leaves both buttons disabled.
    render();
}

LexiconPane::~LexiconPane() = default;

// Returns the first lexicon that has the number, or null. The pointer belongs to m_lexicons and is
// good only until a later call reads the folder again, which destroys those objects. Callers pass
// an empty `found`, since a lexicon that throws leaves it as it was.
const LexiconFile* LexiconPane::lexiconOf(const QString& number, std::optional<LexiconEntry>& found)
{
    // The lexicons are read once, and again when none has the number (one imported since).
    for (int pass = m_read ? 0 : 1; pass < 2; ++pass) {
        // Once the lexicons are read, pass 0 tries those held and pass 1 reopens the folder only
        // if none had the number. Before the first reading the loop starts at pass 1, so the
        // folder is not read twice. A number that no lexicon has costs a new reading at each call.
        if (pass == 1) {
            m_lexicons.clear();
            for (const LexiconSource& source : lexiconSources(m_folder)) {
                try {
                    m_lexicons.push_back(std::make_unique<LexiconFile>(source.path));
                } catch (const StoreError&) {
                    // left out, as lexiconSources leaves it out
                }
            }
            m_read = true;
        }
        for (const auto& lexicon : m_lexicons) {
            try {
                if ((found = lexicon->entry(number)))
                    return lexicon.get();
            } catch (const StoreError&) {
                // a file that can no longer be read: the next lexicon
            }
        }
    }
    return nullptr;
}

QString LexiconPane::gloss(const QString& number)
{
    std::optional<LexiconEntry> found;
    if (!lexiconOf(number, found) || !found)
        return {};
    QString text = plain(found->definition);
    // A definition may end in a separator, which would look cut off in a short gloss; several in a
    // row are all removed.
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char(';')) || text.endsWith(QLatin1Char(',')))
        text.chop(1);
    // A text of 81 characters becomes at most 77 and three dots, so 80 at the longest. The
    // transliteration put before it is not counted in that limit.
    if (text.size() > 80)
        text = text.left(77).trimmed() + QStringLiteral("...");
    return found->transliteration.isEmpty() ? text : found->transliteration + QStringLiteral(", ") + text;
}

// The first number gets the entry and the rest become links below it. An empty list leaves the
// pane as it stands.
void LexiconPane::showNumbers(const QStringList& numbers)
{
    if (numbers.isEmpty())
        return;
    m_number = numbers.front();
    m_others = numbers.mid(1);
    // Cleared before the lookup, so that a number found nowhere does not keep the former entry or
    // lexicon name.
    m_entry.reset();
    m_lexiconName.clear();
    if (const LexiconFile* lexicon = lexiconOf(m_number, m_entry))
        m_lexiconName = lexicon->work().name;
    // The listed verses belong to the former number. showAsQuery takes a filled list as the result
    // for m_number, so it must be empty here.
    clearVerses();
    render();
}

// Leaves the number and its entry alone: they come from the lexicon files, not from the database
// whose verses are dropped.
void LexiconPane::clearVerses()
{
    m_model->setVerses({});
    lstVerses->hide();
    lblVerses->clear();
}

bool LexiconPane::goToVerse(int row)
{
    if (row < 0 || row >= m_model->verses().size())
        return false;
    // The ID is copied out first, so nothing here reads the list after the main window starts to
    // move.
    const qint64 id = m_model->verses()[row].id;
    showVerse(m_main, id);
    return true;
}

// Builds the whole page anew from m_number, m_entry, m_lexiconName and m_others, so those must be
// set before the call.
void LexiconPane::render()
{
    btnFindVerses->setEnabled(!m_number.isEmpty());
    btnShowAsQuery->setEnabled(!m_number.isEmpty());
    QString html;
    if (m_number.isEmpty()) {
        html = QStringLiteral("<p>Click a word of the King James Version to see its entry here.</p>");
        // Before the first lookup m_lexicons is empty even when lexicons exist, so the folder
        // itself is asked before import help is shown.
        if (m_lexicons.empty() && lexiconSources(m_folder).empty())
            html += HowToImport.arg(m_folder.toHtmlEscaped());
    } else if (!m_entry) {
        html = QStringLiteral("<p><b>%1</b></p>").arg(m_number.toHtmlEscaped());
        // Here lexiconOf has just reread the folder in vain, so an empty list means that no
        // lexicon could be opened, not that none was tried.
        if (m_lexicons.empty())
            html += HowToImport.arg(m_folder.toHtmlEscaped());
        else
            html +=
                QStringLiteral("<p>No lexicon imported here has an entry for %1.</p>").arg(m_number.toHtmlEscaped());
    } else {
        const LexiconEntry& e = *m_entry;
        // Keys that begin with H have Hebrew headwords, which are set from right to left and
        // aligned to the right.
        const bool hebrew = e.key.startsWith(QLatin1Char('H'));
        html = QStringLiteral("<p dir=\"%1\" align=\"%2\" style=\"font-size:xx-large; margin-bottom:2px\">%3</p>")
                   .arg(hebrew ? "rtl" : "ltr", hebrew ? "right" : "left", e.headword.toHtmlEscaped());
        QStringList line{QStringLiteral("<b>%1</b>").arg(e.key.toHtmlEscaped())};
        if (!e.transliteration.isEmpty())
            line << QStringLiteral("<i>%1</i>").arg(e.transliteration.toHtmlEscaped());
        if (!e.pronunciation.isEmpty())
            line << QStringLiteral("(%1)").arg(e.pronunciation.toHtmlEscaped());
        html += QStringLiteral("<p>") + line.join(QStringLiteral(" &nbsp; ")) + QStringLiteral("</p>");
        // The definition is HTML itself, and escaping it like the other fields would show its tags
        // as text.
        html += e.definition;
        if (!e.usage.isEmpty())
            html += QStringLiteral("<p><b>Translated:</b> %1</p>").arg(e.usage.toHtmlEscaped());
        if (!m_lexiconName.isEmpty())
            html += QStringLiteral("<p style=\"color:#606060\">%1</p>").arg(m_lexiconName.toHtmlEscaped());
    }
    if (!m_others.isEmpty()) {
        QStringList links;
        // Both places take the same number, and a click brings it back through linkClicked to
        // showNumbers.
        for (const QString& n : m_others)
            links << QStringLiteral("<a href=\"strongs:%1\">%1</a>").arg(n.toHtmlEscaped());
        html +=
            QStringLiteral("<p>The word also carries ") + links.join(QStringLiteral(", ")) + QStringLiteral(".</p>");
    }
    txtLexicon->setHtml(html);
}

void LexiconPane::linkClicked(const QUrl& url)
{
    const QStringList numbers = StrongsText::numbersOfLink(url.toString());
    // A link that carries no number leaves the entry shown.
    if (!numbers.isEmpty())
        showNumbers(numbers);
}

void LexiconPane::findVerses()
{
    if (m_number.isEmpty())
        return;
    // Null means that the text being read has no tagged words; the label then says which Bible to
    // open.
    const strongs::Words* words = m_words.words();
    if (!words) {
        m_model->setVerses({});
        lblVerses->setText(QStringLiteral("The Bible read has no Strong's numbers: open the King James Version "
                                          "(File, Open Bible...) to find the verses."));
        lstVerses->hide();
        return;
    }
    QVector<strongs::Verse> verses;
    try {
        verses = words->versesWith(m_number);
    } catch (const StoreError& e) {
        // The list is not touched. It is either empty or holds an earlier result for this same
        // number, as clearVerses runs when the number or the database changes.
        lblVerses->setText(QStringLiteral("The verses cannot be read: ") + e.description());
        return;
    }
    // Counted before the verses are moved into the model, which leaves this vector without them.
    const int count = int(verses.size());
    m_model->setVerses(std::move(verses));
    lblVerses->setText(count == 1 ? QStringLiteral("1 verse with %1").arg(m_number)
                                  : QStringLiteral("%1 verses with %2").arg(count).arg(m_number));
    // With no verse found the label still says "0 verses with" the number, and the list stays
    // hidden.
    lstVerses->setVisible(count > 0);
}

const QVector<strongs::Verse>& LexiconPane::verses() const
{
    return m_model->verses();
}

bool LexiconPane::showAsQuery()
{
    // Verses already found are used again; otherwise the search runs first, and its label explains
    // an empty result.
    if (m_model->verses().isEmpty())
        findVerses();
    const QVector<strongs::Verse>& verses = m_model->verses();
    if (verses.isEmpty())
        return false;
    const StrongsQuery query = strongsQuery(verses);
    ReaderSession& s = m_main.session();
    // Copies of the values, not references, so they survive the assignments below. The order has
    // to match that of the std::tie in the handler, which puts them back.
    const auto before = std::make_tuple(s.QuerySql, s.QueryStrongs, s.QueryTexts, s.QueryOperators, s.HighlightWords);
    s.QuerySql = query.sql;
    s.QueryStrongs = m_number;
    s.QueryTexts = query.words;
    s.HighlightWords = query.words;
    s.QueryOperators.fill(QStringLiteral("OR"));
    const ReaderWindow::ScrollBar old = m_main.scrollBar();
    try {
        // The scroll bar is set to the full range before the query runs, and its old state is kept
        // above because a failing query must give it back.
        m_main.setScrollBar(2, s.Books.highestId(), 2);
        const bool found = s.runQuery(s.QuerySql);
        // Reached only when the query ran without an error; it is recorded even if it found
        // nothing.
        s.Found.recordQuery();
        bringForward(&m_main.widget());
        return found;
    } catch (const StoreError& e) {
        // Session and scroll bar are restored before the message appears, so the main window
        // already has its former query state while the user reads it.
        std::tie(s.QuerySql, s.QueryStrongs, s.QueryTexts, s.QueryOperators, s.HighlightWords) = before;
        m_main.setScrollBar(old.minimum, old.maximum, old.value);
        Platform::instance().message(QStringLiteral("The verses cannot be shown as a query:\n\n") + e.description());
        return false;
    }
}
