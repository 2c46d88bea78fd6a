/*
 * Lists the verses that hold a note or a highlight, and narrows, sorts and opens them.
 * NoteListModel reads the verse table into m_entries, kept in ascending ID, and m_shown holds
 * indexes into it for the rows that pass the text and colour filters. Changes to the rows shown
 * run inside a model reset, so the window saves the selected verse's ID beforehand and looks its
 * row up again afterwards. The session's signals bring single stored notes or a whole reload into
 * the model, and the window's keys, buttons and links lead back to the main window.
 */
#include "search/frmMyNotes.h"

#include "search/ListWindow.h"
#include "search/NoteLinkDelegate.h"
#include "search/SearchCommands.h"

#include "app/NoteDates.h"
#include "app/ReaderSession.h"
#include "app/VerseHighlights.h"
#include "platform/Platform.h"
#include "platform/SingleWindow.h"
#include "reader/ReaderWindow.h"
#include "reader/StayInFront.h"
#include "reader/VerseLinks.h"
#include "store/StoreError.h"
#include "store/VerseFields.h"
#include "store/VerseText.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

// Trimming comes first, so that blank lines at the top of a note do not give an empty result; the
// second trim takes off what stood before the line break. "\n  Hope \nmore" gives "Hope", and a
// blank note gives an empty string.
QString firstLineOf(const QString& note)
{
    const QString trimmed = note.trimmed();
    const qsizetype end = trimmed.indexOf(QLatin1Char('\n'));
    return (end < 0 ? trimmed : trimmed.left(end)).trimmed();
}

// Runs of white space, line breaks included, become single spaces before the length is measured. A
// longer text is cut at the last space within its first 60 characters, but only if that space lies
// past position 30. With the last space at 56, 56 characters and the dots remain; with the only
// space at 20, the cut falls at 60, within a word.
QString beginningOf(const QString& body)
{
    QString text = body.simplified();
    if (text.size() <= NoteListModel::VerseStartLength)
        return text;
    const QString cut = text.left(NoteListModel::VerseStartLength);
    const qsizetype space = cut.lastIndexOf(QLatin1Char(' '));
    return (space > NoteListModel::VerseStartLength / 2 ? cut.left(space) : cut) + QStringLiteral("...");
}

SingleWindow<frmMyNotes> g_myNotes;

// The first place of `needle` in [from, to), or `to`: glibc's memmem, which compares many bytes
// at a time.
const char* findIn(const char* from, const char* to, const QByteArray& needle)
{
    // An empty needle is found at `from` itself. Neither caller passes one: refilter() keeps such
    // rows without searching, and showAllMatching() returns before its scan.
    const void* found = memmem(from, size_t(to - from), needle.constData(), size_t(needle.size()));
    return found ? static_cast<const char*>(found) : to;
}

} // namespace

NoteListModel::NoteListModel(ReaderSession& session, QObject* parent)
    : QAbstractTableModel(parent)
    , m_session(session)
{
    reload();
}

// Fills `entry` and returns true only for a verse with a note or a highlight; otherwise `entry` is
// left as it was. Both reload() and noteChanged() build their rows here, so a row read alone looks
// the same as one read with the whole table.
bool NoteListModel::entryFor(qint64 id, const QString& note, qint64 book, qint64 chapter, qint64 verse,
                             const QString& body, Entry& entry) const
{
    const VerseHighlights* highlights = m_session.highlights();
    const int colour = highlights ? highlights->colourOf(int(book), int(chapter), int(verse)) : 0;
    const bool holdsNote = isNote(note);
    if (!holdsNote && colour == 0)
        return false;
    entry.id = id;
    entry.colour = colour;
    entry.note = holdsNote;
    // Dates are looked up for notes only; a verse listed for its highlight alone keeps both
    // strings empty, which data() shows as blank and which come first in an ascending sort.
    if (const NoteDates* dates = m_session.noteDates(); dates && holdsNote) {
        NoteDates::Dates d = dates->of(int(book), int(chapter), int(verse));
        entry.created = std::move(d.created);
        entry.changed = std::move(d.changed);
    }
    QString bookName;
    try {
        // A book whose name cannot be read must not cost the verse its row, so the number stands
        // in: book 12 becomes "Book 12".
        bookName = m_session.Books.name(book);
    } catch (const StoreError&) {
        bookName = QStringLiteral("Book %1").arg(book);
    }
    entry.reference =
        bookName + QLatin1Char(' ') + QString::number(chapter) + QLatin1Char(':') + QString::number(verse);
    const QString shown = holdsNote ? noteBoxText(QStringView(note)).toString() : QString();
    entry.firstLine = firstLineOf(shown);
    entry.verseStart = beginningOf(body);
    // The line break keeps the end of the note and the start of the verse apart, so that a word
    // typed in the filter cannot match across the join. setFilter() folds its text with the same
    // toCaseFolded(), which makes the comparison ignore case.
    entry.folded = (shown + QLatin1Char('\n') + body).toCaseFolded();
    return true;
}

void NoteListModel::reload()
{
    // The reset encloses both the clearing and the refilling, because m_shown holds indexes into
    // m_entries and means nothing in between. Without a database the model ends up empty. The
    // filters and the sort order are members that stay untouched, and showAllMatching() applies
    // them to the new rows.
    beginResetModel();
    m_entries.clear();
    Database* db = m_session.VerseDatabase();
    if (db) {
        const VerseHighlights* highlights = m_session.highlights();
        const bool anyHighlight = highlights && highlights->count() > 0;
        try {
            const std::unique_ptr<Recordset> rows = db->openRecordset(VerseTable);
            for (rows->moveFirst(); rows->onRow(); rows->moveNext()) {
                const jet::Value note = rows->field(VerseField::Note);
                // Without a single highlight in the session, a verse without a note cannot become
                // a row, so it is passed over before its other fields are read.
                if (!isNote(note) && !anyHighlight)
                    continue;
                Entry entry;
                if (entryFor(rows->field(VerseField::ID).integer,
                             note.kind == jet::Value::Kind::Text ? note.text : QString(),
                             rows->field(VerseField::Book).integer, rows->field(VerseField::Chapter).integer,
                             rows->field(VerseField::Verse).integer, rows->field(VerseField::Body).toString(), entry))
                    m_entries.push_back(std::move(entry));
            }
        } catch (const StoreError&) {
            // a verse table that cannot be read lists no notes
        }
    }
    // The ascending IDs are a rule the rest of the class leans on: noteChanged() finds its entry
    // by binary search, rowOf() does so among the rows shown, and index order serves as Bible
    // order.
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
    countHighlightOnly();
    m_haystackStale = true;
    showAllMatching();
    endResetModel();
}

void NoteListModel::countHighlightOnly()
{
    m_highlightOnly = int(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.note; }));
}

void NoteListModel::setColourFilter(int colour)
{
    if (colour == m_colour)
        return;
    // Narrowing means that the new rows are a subset of those shown. That holds from AllRows to
    // anything, and from AnyColour to one colour. From colour 2 to colour 3, or from 3 back to
    // AnyColour, rows may have to come in, so the search starts again from all entries.
    const bool narrowing = m_colour == AllRows || (m_colour == AnyColour && colour > 0);
    m_colour = colour;
    refilter(narrowing);
}

// Drops rows of the wrong colour from m_shown and leaves the rest in their order. It can only
// remove, so m_shown must already hold every row that passes the text filter.
void NoteListModel::keepColour()
{
    if (m_colour == AllRows)
        return;
    std::erase_if(m_shown, [this](int i) {
        const int c = m_entries[i].colour;
        return m_colour == AnyColour ? c == 0 : c != m_colour;
    });
}

// Compares whether the verse was listed with whether it belongs in the list now. In both: the
// entry is replaced where it stands. In one of them: it is erased or inserted. In neither: nothing
// happens.
void NoteListModel::noteChanged(qint64 id)
{
    Database* db = m_session.VerseDatabase();
    if (!db)
        return;
    Entry entry;
    bool present = false;
    try {
        const std::unique_ptr<Recordset> rows = db->openRecordset(VerseTable);
        rows->findFirst(QStringLiteral("ID=%1").arg(id));
        if (!rows->noMatch())
            present = entryFor(id, rows->field(VerseField::Note).toString(), rows->field(VerseField::Book).integer,
                               rows->field(VerseField::Chapter).integer, rows->field(VerseField::Verse).integer,
                               rows->field(VerseField::Body).toString(), entry);
    } catch (const StoreError&) {
        // If the verse cannot be read, the list stays as it is; dropping the row would make a
        // failed read look like a deleted note.
        return;
    }
    // Gives the entry with this ID or, if there is none, the place where it must be inserted to
    // keep the IDs ascending. With IDs 10, 20 and 30, a search for 25 stops at 30, so the new
    // entry goes in at index 2.
    const auto at =
        std::lower_bound(m_entries.begin(), m_entries.end(), id, [](const Entry& e, qint64 key) { return e.id < key; });
    const bool listed = at != m_entries.end() && at->id == id;
    const int index = int(at - m_entries.begin());
    if (listed && present) {
        *at = std::move(entry);
        // The haystack still holds the old text of this entry. It is not rebuilt here but by the
        // next scan with a text filter, so storing a note again and again costs no rebuild while
        // the filter is empty.
        m_haystackStale = true;
        const int row = rowOf(id);
        const bool shown = row >= 0;
        // The edit may have made the row pass or fail the filters. A row that must appear is not
        // in m_shown yet, so refilter() is told not to narrow. If the row was shown and still
        // matches, repainting it is enough.
        if (shown != matches(*at)) {
            refilter(false);
        } else if (shown) {
            Q_EMIT dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
        }
        return;
    }
    if (!listed && !present)
        return;
    // A row comes or goes: the entries and the rows shown are made again around it.
    beginResetModel();
    // Either change shifts the entries behind it by one, so the indexes in m_shown no longer fit:
    // after an insertion at 3, the old entry 3 is entry 4. That is why showAllMatching() makes
    // m_shown anew below.
    if (listed)
        m_entries.erase(at);
    else
        m_entries.insert(m_entries.begin() + index, std::move(entry));
    countHighlightOnly();
    m_haystackStale = true;
    showAllMatching();
    endResetModel();
}

// Tests a single entry against both filters without the haystack, which is stale at the moment
// noteChanged() asks.
bool NoteListModel::matches(const Entry& entry) const
{
    const bool colour = m_colour == AllRows || (m_colour == AnyColour ? entry.colour > 0 : entry.colour == m_colour);
    return colour && (m_filter.isEmpty() || entry.folded.contains(m_filter));
}

// Typing on from "lov" to "love" narrows, since a text that holds the longer one holds the shorter
// too. Going back to "lov" does not, and every entry is searched again. A change of case alone
// folds to the same filter and returns early, without a reset.
void NoteListModel::setFilter(const QString& text)
{
    QString folded = text.toCaseFolded();
    folded.remove(QChar(u'\0')); // the texts' separator
    if (folded == m_filter)
        return;
    // A longer filter that holds the old one can only narrow the rows shown.
    const bool narrowing = !m_filter.isEmpty() && folded.contains(m_filter);
    m_filter = folded;
    refilter(narrowing);
}

void NoteListModel::refilter(bool narrowing)
{
    beginResetModel();
    // Searching row by row reads m_starts and the haystack, which must then be current. With an
    // empty filter neither is read, so a stale haystack does no harm and a change of colour can
    // still narrow.
    if (narrowing && (!m_haystackStale || m_filter.isEmpty())) {
        // Only the rows shown can still match: each is searched within its own text.
        const char* begin = m_haystack.constData();
        const QByteArray needle = m_filter.toUtf8();
        std::vector<int> kept;
        kept.reserve(m_shown.size());
        for (int i : m_shown) {
            if (needle.isEmpty()) {
                kept.push_back(i); // the colour alone narrows
                continue;
            }
            // m_starts holds one more element than there are entries, so i + 1 is valid for the
            // last entry too. The range takes in the closing NUL, which the needle cannot contain.
            const char* from = begin + m_starts[i];
            const char* to = begin + m_starts[i + 1];
            if (findIn(from, to, needle) != to)
                kept.push_back(i);
        }
        m_shown.swap(kept);
        keepColour();
        applySort();
    } else {
        showAllMatching();
    }
    endResetModel();
}

// Makes m_shown from all entries, taking nothing from the rows shown before. It emits no signals,
// so the caller must have begun a model reset.
void NoteListModel::showAllMatching()
{
    m_shown.clear();
    if (m_filter.isEmpty()) {
        // Without a text filter every index is a candidate: 0, 1, 2 and so on, which is Bible
        // order because m_entries is sorted by ID.
        m_shown.resize(m_entries.size());
        std::iota(m_shown.begin(), m_shown.end(), 0);
        keepColour();
        applySort();
        return;
    }
    if (m_haystackStale) {
        qsizetype size = 0;
        for (const Entry& e : m_entries)
            size += e.folded.size() + 1;
        m_haystack.clear();
        m_haystack.reserve(size);
        m_starts.clear();
        m_starts.reserve(m_entries.size() + 1);
        for (const Entry& e : m_entries) {
            m_starts.push_back(m_haystack.size());
            m_haystack += e.folded.toUtf8();
            m_haystack += '\0';
        }
        // The closing element is the end of the last text. It lets refilter() read an end for each
        // entry and gives the scan below a next start even after a match in the last one.
        m_starts.push_back(m_haystack.size());
        m_haystackStale = false;
    }
    // One pass over every text; after a find, the scan goes on from the next entry.
    const char* begin = m_haystack.constData();
    const char* end = begin + m_haystack.size();
    const QByteArray needle = m_filter.toUtf8();
    const char* from = begin;
    while (from < end) {
        const char* found = findIn(from, end, needle);
        if (found == end)
            break;
        // The first start beyond the match belongs to the following entry, so the match lies in
        // the one before it. With starts 0, 5, 12 and 20, a match at 7 stops at 12, index 2: entry
        // 1 is shown and the scan goes on from 12. Skipping the rest of the entry lists it once,
        // however often it matches.
        const auto next = std::upper_bound(m_starts.begin(), m_starts.end(), found - begin);
        m_shown.push_back(int(next - m_starts.begin()) - 1);
        from = begin + *next;
    }
    keepColour();
    applySort();
}

void NoteListModel::sort(int column, Qt::SortOrder order)
{
    if (column == m_sortColumn && order == m_sortOrder)
        return;
    beginResetModel();
    m_sortColumn = column;
    m_sortOrder = order;
    // From Bible order, so that ties stay in it.
    std::sort(m_shown.begin(), m_shown.end());
    applySort();
    endResetModel();
}

void NoteListModel::applySort()
{
    if (m_sortColumn == Reference && m_sortOrder == Qt::AscendingOrder)
        return; // m_shown is in Bible order already
    const auto text = [this](int i) -> const QString& {
        const Entry& e = m_entries[i];
        switch (m_sortColumn) {
        case Note: return e.firstLine;
        case Verse: return e.verseStart;
        case Created: return e.created;
        case Changed: return e.changed;
        default: return e.reference;
        }
    };
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    if (m_sortColumn == Reference) {
        std::reverse(m_shown.begin(), m_shown.end());
        return;
    }
    if (m_sortColumn == Colour) {
        std::stable_sort(m_shown.begin(), m_shown.end(), [&](int a, int b) {
            return descending ? m_entries[a].colour > m_entries[b].colour : m_entries[a].colour < m_entries[b].colour;
        });
        return;
    }
    // A stable sort leaves equal rows in the order they came in. Descending order flips the
    // comparison instead of reversing the result, so that ties are not turned round.
    std::stable_sort(m_shown.begin(), m_shown.end(), [&](int a, int b) {
        // The dates are ISO strings of one form, whose plain character order is time order:
        // "2023-11-02" comes before "2024-01-15". The other texts are compared by the rules of the
        // user's language.
        const int c = m_sortColumn == Created || m_sortColumn == Changed ? text(a).compare(text(b))
                                                                         : text(a).localeAwareCompare(text(b));
        return descending ? c > 0 : c < 0;
    });
}

// Any row out of range gives -1, so callers may pass currentIndex().row() unchecked, which is -1
// when nothing is current.
qint64 NoteListModel::idAt(int row) const
{
    return row >= 0 && row < int(m_shown.size()) ? m_entries[m_shown[row]].id : -1;
}

// Binary search works only while the rows ascend by ID, that is in ascending Bible order; under
// any other sort the rows are walked one by one.
int NoteListModel::rowOf(qint64 id) const
{
    if (m_sortColumn != Reference || m_sortOrder != Qt::AscendingOrder) {
        for (size_t row = 0; row < m_shown.size(); ++row)
            if (m_entries[m_shown[row]].id == id)
                return int(row);
        return -1;
    }
    const auto at = std::lower_bound(m_shown.begin(), m_shown.end(), id,
                                     [this](int i, qint64 key) { return m_entries[i].id < key; });
    return at != m_shown.end() && m_entries[*at].id == id ? int(at - m_shown.begin()) : -1;
}

int NoteListModel::rowCount(const QModelIndex& parent) const
{
    // A tree view also asks for the children of a row; answering 0 for a valid parent keeps the
    // list flat.
    return parent.isValid() ? 0 : int(m_shown.size());
}

int NoteListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 6;
}

QVariant NoteListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_shown.size()))
        return {};
    const Entry& e = m_entries[m_shown[index.row()]];
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::AccessibleTextRole) {
        switch (index.column()) {
        case Reference: return e.reference;
        case Note: return e.firstLine;
        case Verse: return e.verseStart;
        case Colour: return highlightColourName(e.colour);
        case Created:
        case Changed: {
            const QString& when = index.column() == Created ? e.created : e.changed;
            if (when.isEmpty())
                return QString();
            return QDateTime::fromString(when, Qt::ISODate).toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
        }
        default: break;
        }
    }
    if (role == Qt::DecorationRole && index.column() == Colour && e.colour > 0) {
        QColor tint = highlightBackground(e.colour);
        // The highlight's own tint may be translucent; the swatch is made opaque so that its
        // colour does not depend on the row behind it.
        tint.setAlpha(255);
        QPixmap swatch(12, 12);
        swatch.fill(tint);
        return swatch;
    }
    return {};
}

QVariant NoteListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Reference: return QStringLiteral("Verse");
    case Note: return QStringLiteral("Note");
    case Verse: return QStringLiteral("Text");
    case Colour: return QStringLiteral("Highlight");
    case Created: return QStringLiteral("Written");
    case Changed: return QStringLiteral("Changed");
    default: return {};
    }
}

frmMyNotes::frmMyNotes(ReaderWindow& main)
    : QDialog(&main.widget(),
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
    , m_main(main)
{
    setObjectName(QStringLiteral("frmMyNotes"));
    // The window deletes itself when closed, so a pointer from showMyNotes() must not be used
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);

    lblFilter = new QLabel(QStringLiteral("&Filter:"), this);
    lblFilter->setObjectName(QStringLiteral("lblFilter"));
    txtFilter = new QLineEdit(this);
    txtFilter->setObjectName(QStringLiteral("txtFilter"));
    txtFilter->setPlaceholderText(QStringLiteral("Words in the note or the verse"));
    txtFilter->setClearButtonEnabled(true);
    txtFilter->setToolTip(QStringLiteral("Shows only the notes whose note or verse holds this text"));
    lblFilter->setBuddy(txtFilter);
    cmbColour = new QComboBox(this);
    cmbColour->setObjectName(QStringLiteral("cmbColour"));
    cmbColour->setAccessibleName(QStringLiteral("Highlight colour"));
    cmbColour->setToolTip(QStringLiteral("Shows only the verses highlighted in this colour"));
    cmbColour->addItem(QStringLiteral("Every verse"), NoteListModel::AllRows);
    cmbColour->addItem(QStringLiteral("Any highlight"), NoteListModel::AnyColour);
    // The item data is the colour number itself, which filterChanged() hands to setColourFilter()
    // just as it does AllRows and AnyColour.
    for (int c = 1; c <= HighlightColourCount; ++c)
        cmbColour->addItem(highlightColourName(c), c);

    m_model = new NoteListModel(main.session(), this);
    lstNotes = new QTreeView(this);
    lstNotes->setObjectName(QStringLiteral("lstNotes"));
    lstNotes->setAccessibleName(QStringLiteral("Notes"));
    lstNotes->setModel(m_model);
    setUpRowList(lstNotes);
    lstNotes->header()->setStretchLastSection(false);
    lstNotes->header()->setSectionResizeMode(NoteListModel::Verse, QHeaderView::Stretch);
    // A click on a column's header sorts by it (Bible order, the dates, the texts), again the other way.
    lstNotes->setSortingEnabled(true);
    // Enabling sorting sorts at once by whatever the header indicates, so the starting order is
    // set explicitly here.
    lstNotes->sortByColumn(NoteListModel::Reference, Qt::AscendingOrder);
    const QFontMetrics metrics(font());
    lstNotes->setColumnWidth(NoteListModel::Reference,
                             metrics.horizontalAdvance(QStringLiteral("Thessalonians II 00:00")));
    lstNotes->setColumnWidth(NoteListModel::Note, metrics.averageCharWidth() * 40);
    ReaderSession& session = main.session();
    m_links = new NoteLinkDelegate(
        *lstNotes, [&session](const QString& text) { return referencesIn(session, text); },
        [&session](const QString& written, const TextReference& r) {
            return r.result.ok() ? QStringLiteral("Goes to %1").arg(passageText(r.result.passage, session.Books))
                                 : missingVerseMessage(written, r);
        });
    lstNotes->setItemDelegateForColumn(NoteListModel::Note, m_links);
    connect(m_links, &NoteLinkDelegate::linkActivated, this,
            [this](const QString& written, const TextReference& r) { followReference(m_main, written, r); });
    connect(&session, &ReaderSession::databaseSwitched, m_links, &NoteLinkDelegate::forget);

    cmdGoTo = newGoToVerseButton(this);
    cmdClose = newCloseButton(this);

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(lblFilter);
    filterRow->addWidget(txtFilter, 1);
    filterRow->addWidget(cmbColour);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filterRow);
    layout->addWidget(lstNotes, 1);
    layout->addLayout(buttonRow(cmdGoTo, cmdClose));
    setTabOrder(txtFilter, cmbColour);
    setTabOrder(cmbColour, lstNotes);
    setTabOrder(lstNotes, cmdGoTo);
    setTabOrder(cmdGoTo, cmdClose);

    connect(txtFilter, &QLineEdit::textChanged, this, &frmMyNotes::filterChanged);
    // Connected after the items are in: adding the first one changes the current index and would
    // call filterChanged() before the model exists.
    connect(cmbColour, &QComboBox::currentIndexChanged, this, &frmMyNotes::filterChanged);
    // Enter and a double-click on a row (both activate it).
    connect(lstNotes, &QAbstractItemView::activated, this, [this] { goToSelected(); });
    connect(cmdGoTo, &QPushButton::clicked, this, [this] { goToSelected(); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // The view was given the model earlier, so on a reset it clears its current index before
    // showCount() runs. The resets during construction came before this connection, hence the
    // direct call at the end.
    connect(m_model, &QAbstractItemModel::modelReset, this, &frmMyNotes::showCount);
    ReaderSession& s = main.session();
    connect(&s, &ReaderSession::noteStored, this, [this](qint64 id) {
        // The selected verse is remembered by ID, since noteChanged() may reset the model or move
        // rows. If the verse is no longer shown, the selection is left alone.
        const qint64 selected = m_model->idAt(lstNotes->currentIndex().row());
        m_model->noteChanged(id);
        if (const int row = m_model->rowOf(selected); row >= 0)
            lstNotes->setCurrentIndex(m_model->index(row, 0));
    });
    connect(&s, &ReaderSession::notesReplaced, m_model, &NoteListModel::reload);
    connect(&s, &ReaderSession::highlightsChanged, m_model, &NoteListModel::reload);
    txtFilter->installEventFilter(this);
    lstNotes->installEventFilter(this);

    resize(firstListWindowSize(metrics));
    showCount();
    txtFilter->setFocus();
}

void frmMyNotes::showCount()
{
    const int total = m_model->totalCount();
    const int shown = m_model->shownCount();
    // Verses, once some are listed for their highlight alone.
    const bool verses = m_model->listsHighlightsOnly();
    const QString notes = verses ? (total == 1 ? QStringLiteral("1 verse") : QStringLiteral("%1 verses").arg(total))
                                 : (total == 1 ? QStringLiteral("1 note") : QStringLiteral("%1 notes").arg(total));
    // With 3 of 12 rows shown the title reads "My Notes - 3 of 12 notes"; with all of them, "My
    // Notes - 12 notes".
    setWindowTitle(shown == total ? QStringLiteral("My Notes - %1").arg(notes)
                                  : QStringLiteral("My Notes - %1 of %2").arg(shown).arg(notes));
    cmdGoTo->setEnabled(shown > 0);
    // After a reset no row is current, so the first one is chosen; a caller that remembered a
    // verse moves the selection afterwards.
    if (shown > 0 && !lstNotes->currentIndex().isValid())
        lstNotes->setCurrentIndex(m_model->index(0, 0));
}

void frmMyNotes::filterChanged()
{
    const qint64 selected = m_model->idAt(lstNotes->currentIndex().row());
    // Both controls end up here, and the setter whose value has not changed returns at once, so
    // one change filters once.
    m_model->setFilter(txtFilter->text());
    m_model->setColourFilter(cmbColour->currentData().toInt());
    selectRowOrFirst(lstNotes, m_model->rowOf(selected));
}

bool frmMyNotes::goToSelected()
{
    int row = lstNotes->currentIndex().row();
    if (row < 0)
        row = 0;
    const qint64 id = m_model->idAt(row);
    // On an empty list row 0 has no ID either, and idAt() gives -1.
    if (id < 0)
        return false;
    showVerse(m_main, id);
    return true;
}

bool frmMyNotes::followSelectedReference()
{
    const int row = std::max(lstNotes->currentIndex().row(), 0);
    // The Note column holds only the note's first line, so references further down are not
    // followed. On an empty list the index is invalid and the text empty.
    const QString note = m_model->index(row, NoteListModel::Note).data().toString();
    const std::vector<TextReference> refs = referencesIn(m_main.session(), note);
    if (refs.empty())
        return false;
    followReference(m_main, note.mid(refs.front().start, refs.front().length), refs.front());
    return true;
}

bool frmMyNotes::eventFilter(QObject* watched, QEvent* event)
{
    // In the list and the filter box, Ctrl+Enter follows the first reference of the note.
    if ((watched == txtFilter || watched == lstNotes) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers().testFlag(Qt::ControlModifier)) {
            // The key is consumed even if the note holds no reference; otherwise it would go on to
            // the handling of plain Enter below or in the list.
            followSelectedReference();
            return true;
        }
    }
    // In the filter box, Up and Down move through the list and Enter goes to the verse.
    if (watched == txtFilter && filterBoxKey(event, lstNotes, [this] { goToSelected(); }))
        return true;
    return QDialog::eventFilter(watched, event);
}

frmMyNotes* showMyNotes(ReaderWindow& main)
{
    frmMyNotes* window = g_myNotes.get([&main] { return new frmMyNotes(main); });
    bringForward(window);
    window->txtFilter->setFocus();
    return window;
}

void registerMyNotes(ReaderWindow& window)
{
    window.setCommand(MainCommand::MyNotes, [&window] { showMyNotes(window); });
}
