/*
 * Lists the verses of the session's last search in a window with a filter, and takes the reader to
 * the one chosen. The session owns the verses. The model keeps a case-folded copy of their texts
 * and the indexes of those that pass the filter, and the delegate asks it which parts of a text to
 * style. A new search or an edit of the filter resets the model, after which the window looks up
 * its row and counts again. Hiding the window stores its place for the next opening.
 */
#include "search/frmFoundVerses.h"

#include "search/ListWindow.h"
#include "search/SearchCommands.h"

#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "app/ScriptureReference.h"
#include "platform/MessageText.h"
#include "platform/Platform.h"
#include "platform/ScreenPlace.h"
#include "platform/SingleWindow.h"
#include "reader/PageView.h"
#include "reader/ReaderWindow.h"
#include "reader/StayInFront.h"
#include "store/StoreError.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTextCharFormat>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

SingleWindow<frmFoundVerses> g_foundVerses;

// The saved place ("left,top,width,height" in twips) in pixels; empty when there is none.
QRect savedPlace(const QString& text)
{
    // Text that is not four whole numbers gives the empty rectangle. Left and top may be negative,
    // as on a screen to the left of the main one, but a width or height of 0 or less is refused.
    // At 15 twips to the pixel, "1500,900,9000,6000" becomes 600 by 400 pixels at 100, 60.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return {};
    int twips[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        twips[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return {};
    }
    if (twips[2] <= 0 || twips[3] <= 0)
        return {};
    return QRect(twipsToPixelsX(twips[0]), twipsToPixelsY(twips[1]), twipsToPixelsX(twips[2]),
                 twipsToPixelsY(twips[3]));
}

// The parts of a query style that a list row takes: the row keeps its font and size.
QTextCharFormat rowStyle(int i)
{
    const QTextCharFormat style = queryStyle(i);
    // A fresh format holds just the properties set below, so a font family or size in the query
    // style does not reach the row, whose text is cut to width with the list's own font metrics.
    QTextCharFormat row;
    row.setForeground(style.foreground());
    row.setFontWeight(style.fontWeight());
    row.setFontItalic(style.fontItalic());
    row.setFontUnderline(style.fontUnderline());
    row.setFontStrikeOut(style.fontStrikeOut());
    return row;
}

} // namespace

FoundVerseListModel::FoundVerseListModel(ReaderSession& session, QObject* parent)
    : QAbstractTableModel(parent)
    , m_session(session)
{
    reload();
}

// Entry i is built from verse i of the session's list, and verseAt relies on that shared
// numbering. Folding the texts here leaves a plain search for each edit of the filter.
void FoundVerseListModel::reload()
{
    beginResetModel();
    const std::vector<FoundVerse>& verses = m_session.Found.verses();
    m_entries.clear();
    m_entries.reserve(verses.size());
    for (const FoundVerse& v : verses) {
        Entry e;
        e.reference = QStringLiteral("%1 %2:%3").arg(m_session.Books.name(v.book)).arg(v.chapter).arg(v.verse);
        // The line break keeps a filter from matching across the end of the reference and the
        // start of the text.
        e.folded = (e.reference + QLatin1Char('\n') + v.text).toCaseFolded();
        m_entries.push_back(std::move(e));
    }
    // Filtering inside the reset keeps views from seeing indexes that belong to the old entries.
    refilter();
    endResetModel();
}

void FoundVerseListModel::setFilter(const QString& text)
{
    const QString folded = text.toCaseFolded();
    // A change of case alone leaves the rows as they are, and returning here spares the view a
    // reset, which would lose its current row.
    if (folded == m_filter)
        return;
    beginResetModel();
    m_filter = folded;
    refilter();
    endResetModel();
}

// Callers wrap this in a model reset, since it replaces the rows without telling the views. The
// indexes go in ascending, so the rows keep the order of the search: if entries 1 and 3 of four
// match, m_shown is {1, 3} and row 1 stands for entry 3.
void FoundVerseListModel::refilter()
{
    m_shown.clear();
    m_shown.reserve(m_entries.size());
    for (int i = 0; i < int(m_entries.size()); ++i)
        if (m_filter.isEmpty() || m_entries[size_t(i)].folded.contains(m_filter))
            m_shown.push_back(i);
}

// Goes from row to entry through m_shown, then to the verse of the same number in the session's
// list. That list can already have changed while the entries are still the old ones, hence the
// second range check. The pointer leads into the session's vector, so use it at once and do not
// keep it.
const FoundVerse* FoundVerseListModel::verseAt(int row) const
{
    if (row < 0 || row >= shownCount())
        return nullptr;
    const size_t entry = size_t(m_shown[size_t(row)]);
    const std::vector<FoundVerse>& verses = m_session.Found.verses();
    return entry < verses.size() ? &verses[entry] : nullptr;
}

QString FoundVerseListModel::referenceAt(int row) const
{
    if (row < 0 || row >= shownCount())
        return {};
    return m_entries[size_t(m_shown[size_t(row)])].reference;
}

// Searches the shown rows from the top, so a verse hidden by the filter counts as absent and the
// first of several equal references wins.
int FoundVerseListModel::rowOf(int book, int chapter, int verse) const
{
    for (int row = 0; row < shownCount(); ++row) {
        const FoundVerse* v = verseAt(row);
        if (v && v->book == book && v->chapter == chapter && v->verse == verse)
            return row;
    }
    return -1;
}

QList<QTextLayout::FormatRange> FoundVerseListModel::wordRanges(const QString& text) const
{
    QList<QTextLayout::FormatRange> ranges;
    const FoundVerses::Words& words = m_session.Found.words();
    for (int i = 0; i < int(words.size()); ++i) {
        const QString& word = words[size_t(i)];
        // Besides having nothing to mark, an empty word would match at every position without
        // moving the search on, and the loop below would not end. A skipped word still uses up its
        // number, so the third word keeps style 2.
        if (word.isEmpty())
            continue;
        const QTextCharFormat style = rowStyle(i);
        // Matches ignore word boundaries: "love" in "beloved" gives start 2, length 4. The search
        // resumes after each match, so those of one word do not overlap, though those of different
        // words can.
        for (qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(word, at + word.size(), Qt::CaseInsensitive))
            ranges.append({int(at), int(word.size()), style});
    }
    return ranges;
}

int FoundVerseListModel::rowCount(const QModelIndex& parent) const
{
    // The rows have no children. A tree view asks about each row as a parent, and any other answer
    // would make it show the list again below every row.
    return parent.isValid() ? 0 : shownCount();
}

int FoundVerseListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant FoundVerseListModel::data(const QModelIndex& index, int role) const
{
    const FoundVerse* v = verseAt(index.row());
    if (!v)
        return {};
    const QString missing = QStringLiteral("(not in this Bible)");
    // The tool tip shares the display text, so a verse cut short in its row can be read whole by
    // pointing at it.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        if (index.column() == Reference)
            return referenceAt(index.row());
        return v->missing ? missing : v->text;
    }
    if (role == Qt::ForegroundRole && v->missing)
        return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    return {};
}

QVariant FoundVerseListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == Reference ? QStringLiteral("Verse") : QStringLiteral("Text");
}

FoundVerseDelegate::FoundVerseDelegate(const FoundVerseListModel& model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
{
}

// The style first draws the row without its text. The text is then cut so that the first found
// word shows, and a text layout draws it with the words' formats moved to their new positions.
// Reference cells and verses missing from this Bible take the standard painting.
void FoundVerseDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const FoundVerse* v = m_model.verseAt(index.row());
    if (index.column() != FoundVerseListModel::Text || !v || v->missing) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // With the text removed, the style draws just the background, selection and focus; otherwise
    // the verse would be painted twice.
    opt.text.clear();
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    // This is the margin Qt's own item painting leaves beside the text, so both columns line up.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
    const QRect area =
        style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget).adjusted(margin, 0, -margin, 0);
    // When the first found word lies beyond what the row shows, the row begins a few words
    // before it, after an ellipsis, so that the word is seen.
    QList<QTextLayout::FormatRange> words = m_model.wordRanges(text);
    QString rowText = text;
    int shift = 0;
    if (!words.isEmpty()) {
        // The ranges come in order of the words searched for, not of their place in the verse, so
        // the earliest must be looked for.
        int firstStart = int(text.size()), firstEnd = int(text.size());
        for (const QTextLayout::FormatRange& range : std::as_const(words)) {
            firstStart = std::min(firstStart, range.start);
            firstEnd = std::min(firstEnd, range.start + range.length);
        }
        if (opt.fontMetrics.horizontalAdvance(text.left(firstEnd)) > area.width()) {
            // From the start of the word's own word, back word by word while two thirds of the
            // row hold the text up to the word's end.
            int start = int(text.lastIndexOf(QLatin1Char(' '), std::max(0, firstStart - 1))) + 1;
            while (start > 0) {
                // Searching from start - 2 steps over the blank just before the current word. In
                // "In the beginning", start 7 searches back from 5, finds the blank at 2 and moves
                // to 3. The lower bound of 0 matters because Qt counts a negative position from
                // the end of the text.
                const int before = int(text.lastIndexOf(QLatin1Char(' '), std::max(0, start - 2))) + 1;
                if (opt.fontMetrics.horizontalAdvance(text.mid(before, firstEnd - before)) > area.width() * 2 / 3)
                    break;
                start = before;
            }
            // When no blank precedes the match, start is 0 and the row begins with the verse
            // itself, without a leading ellipsis.
            if (start > 0) {
                rowText = QChar(0x2026) + text.mid(start);
                // The ellipsis takes position 0 and text[start] moves to 1. With start 40 the
                // shift is -39, so a word at 52 in the verse is at 13 in the row.
                shift = 1 - start;
            }
        }
    }
    const QString shown = opt.fontMetrics.elidedText(rowText, Qt::ElideRight, area.width());
    // The words' styles on the part shown; an elided end, and a cut start, keep their ellipsis plain.
    const int plain = shown.size() < rowText.size() ? int(shown.size()) - 1 : int(shown.size());
    QList<QTextLayout::FormatRange> ranges;
    for (QTextLayout::FormatRange range : std::as_const(words)) {
        range.start += shift;
        if (range.start < (shift != 0 ? 1 : 0)) {
            range.length += range.start - 1;
            range.start = 1;
        }
        if (range.length <= 0 || range.start >= plain)
            continue;
        // A word that runs into the cut end keeps its style up to the ellipsis: with plain at 30,
        // a range of 5 from 27 shrinks to 3.
        range.length = std::min(range.length, plain - range.start);
        ranges.append(range);
    }
    QTextLayout layout(shown, opt.font, painter->device());
    layout.setFormats(ranges);
    layout.beginLayout();
    // Just one line is laid out, so anything that wrapped would be lost. The text was measured in
    // the row's font, and bold words can be wider; the extra character of width gives them some
    // room, and the clip below keeps them inside the cell.
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(area.width() + opt.fontMetrics.averageCharWidth());
    layout.endLayout();

    painter->save();
    painter->setClipRect(area);
    const bool selected = opt.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = opt.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    // The pen colours the text outside the found words. Those carry their own foreground, also in
    // a selected row.
    painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    if (line.isValid())
        layout.draw(painter, QPointF(area.left(), area.top() + (area.height() - line.height()) / 2));
    painter->restore();
}

frmFoundVerses::frmFoundVerses(ReaderWindow& main)
    : QDialog(&main.widget(),
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
    , m_main(main)
{
    setObjectName(QStringLiteral("frmFoundVerses"));
    setAttribute(Qt::WA_DeleteOnClose);

    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblCount->setWordWrap(true);
    lblFilter = new QLabel(QStringLiteral("&Filter:"), this);
    lblFilter->setObjectName(QStringLiteral("lblFilter"));
    txtFilter = new QLineEdit(this);
    txtFilter->setObjectName(QStringLiteral("txtFilter"));
    txtFilter->setPlaceholderText(QStringLiteral("Words in the reference or the verse"));
    txtFilter->setClearButtonEnabled(true);
    txtFilter->setToolTip(QStringLiteral("Shows only the found verses whose reference or text holds this text"));
    lblFilter->setBuddy(txtFilter);

    // The model fills itself when constructed, so the counts are right when showCount first runs
    // below.
    m_model = new FoundVerseListModel(main.session(), this);
    lstVerses = new QTreeView(this);
    lstVerses->setObjectName(QStringLiteral("lstVerses"));
    lstVerses->setAccessibleName(QStringLiteral("Found verses"));
    lstVerses->setModel(m_model);
    lstVerses->setItemDelegate(new FoundVerseDelegate(*m_model, lstVerses));
    setUpRowList(lstVerses);
    lstVerses->header()->setStretchLastSection(true);
    const QFontMetrics metrics(font());
    lstVerses->setColumnWidth(FoundVerseListModel::Reference,
                              metrics.horizontalAdvance(QStringLiteral("Thessalonians II 000:000")));

    cmdGoTo = newGoToVerseButton(this);
    cmdClose = newCloseButton(this);

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(lblFilter);
    filterRow->addWidget(txtFilter, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCount);
    layout->addLayout(filterRow);
    layout->addWidget(lstVerses, 1);
    layout->addLayout(buttonRow(cmdGoTo, cmdClose));
    setTabOrder(txtFilter, lstVerses);
    setTabOrder(lstVerses, cmdGoTo);
    setTabOrder(cmdGoTo, cmdClose);

    connect(txtFilter, &QLineEdit::textChanged, this, &frmFoundVerses::filterChanged);
    // Enter and a double-click on a row (both activate it).
    connect(lstVerses, &QAbstractItemView::activated, this, [this] { goToSelected(); });
    connect(cmdGoTo, &QPushButton::clicked, this, [this] { goToSelected(); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // With this window as the receiver, Qt drops the connection when the window is deleted,
    // although the session lives on.
    connect(&main.session().Found, &FoundVerses::changed, this, &frmFoundVerses::reload);
    txtFilter->installEventFilter(this);

    // Where it was last closed, in this run or an earlier one, brought onto the screens there are.
    const QRect saved = savedPlace(appState().Settings.FoundVersesPlace);
    if (saved.isValid()) {
        setGeometry(placeOnScreens(saved, Platform::instance().desktopScreens()));
    } else {
        resize(firstListWindowSize(metrics));
    }
    // Comes after the list, button and label exist, as it writes to all of them and selects the
    // first row.
    showCount();
    txtFilter->setFocus();
}

void frmFoundVerses::reload()
{
    const FoundVerse* selected = m_model->verseAt(lstVerses->currentIndex().row());
    const int book = selected ? selected->book : 0, chapter = selected ? selected->chapter : 0,
              verse = selected ? selected->verse : 0;
    // The reset clears the view's current index, so the row has to be set again afterwards. With
    // nothing selected the three numbers are 0, which match no verse.
    m_model->reload();
    const int row = m_model->rowOf(book, chapter, verse);
    if (row >= 0)
        lstVerses->setCurrentIndex(m_model->index(row, 0));
    showCount();
}

void frmFoundVerses::showCount()
{
    const FoundVerses& found = m_main.session().Found;
    const int total = m_model->totalCount();
    const int shown = m_model->shownCount();
    QString text;
    // The description may hold a percent sign typed by the user. Passing both values in one arg
    // call keeps Qt from reading it as a place marker.
    if (!found.searched())
        text = QStringLiteral("No search yet: run a query, an advanced find or a find from the main window.");
    else if (found.description().isEmpty())
        text = FoundVerses::countText(total) + QLatin1Char('.');
    else
        text = QStringLiteral("%1 for: %2").arg(FoundVerses::countText(total), found.description());
    if (shown != total)
        text += QStringLiteral(" (%1 shown)").arg(shown);
    lblCount->setText(text);
    // With 3 of 12 verses shown the title reads "Found Verses - 3 of 12 verses"; with all shown,
    // "Found Verses - 12 verses".
    const QString verses = total == 1 ? QStringLiteral("1 verse") : QStringLiteral("%1 verses").arg(total);
    setWindowTitle(shown == total ? QStringLiteral("Found Verses - %1").arg(verses)
                                  : QStringLiteral("Found Verses - %1 of %2").arg(shown).arg(verses));
    cmdGoTo->setEnabled(shown > 0);
    // A current row is left alone, so reload and filterChanged must restore theirs before calling
    // showCount.
    if (shown > 0 && !lstVerses->currentIndex().isValid())
        lstVerses->setCurrentIndex(m_model->index(0, 0));
}

void frmFoundVerses::filterChanged()
{
    // The reference is noted before the filter is applied, because the reset makes the view forget
    // its row. If the filter hides that verse, rowOf hands on -1.
    const FoundVerse* selected = m_model->verseAt(lstVerses->currentIndex().row());
    const int book = selected ? selected->book : 0, chapter = selected ? selected->chapter : 0,
              verse = selected ? selected->verse : 0;
    m_model->setFilter(txtFilter->text());
    selectRowOrFirst(lstVerses, m_model->rowOf(book, chapter, verse));
    showCount();
}

bool frmFoundVerses::goToSelected()
{
    // An invalid index has row -1, which becomes the first row. In an empty list verseAt then
    // returns null.
    const int row = std::max(0, lstVerses->currentIndex().row());
    const FoundVerse* found = m_model->verseAt(row);
    if (!found)
        return false;
    const QString reference = m_model->referenceAt(row);
    ReaderSession& s = m_main.session();
    // The verse is found by its reference in the Bible read, never by an ID kept from another.
    qint64 id = 0;
    // A verse marked missing needs no lookup: its 0 leads to the same message as a verse the
    // lookup does not find. A store error gets its own message and also leaves the page where it
    // was.
    try {
        id = found->missing ? 0 : s.verseLayout().verseId(found->book, found->chapter, found->verse);
    } catch (const StoreError& e) {
        Platform::instance().message(QStringLiteral("Error in Found Verses: \n\n") +
                                     userTextForMessage(e.description()));
        return false;
    }
    if (id <= 0) {
        Platform::instance().message(QStringLiteral("This Bible has no verse %1.").arg(reference),
                                     Platform::Icon::Information);
        return false;
    }
    showVerse(m_main, id);
    return true;
}

// Returning true uses up the key, so the filter box does not act on it as well.
bool frmFoundVerses::eventFilter(QObject* watched, QEvent* event)
{
    // In the filter box, Up and Down move through the list and Enter goes to the verse.
    if (watched == txtFilter && filterBoxKey(event, lstVerses, [this] { goToSelected(); }))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Escape hides a QDialog without going through the close button, so the place is stored on hiding.
// geometry() leaves out the frame just as setGeometry does, which keeps the window from creeping
// at each opening. The values are rounded because savedPlace accepts whole numbers only.
void frmFoundVerses::hideEvent(QHideEvent* event)
{
    const QRect place = geometry();
    appState().Settings.FoundVersesPlace = QStringLiteral("%1,%2,%3,%4")
                                               .arg(qRound(pixelsToTwipsX(place.x())))
                                               .arg(qRound(pixelsToTwipsY(place.y())))
                                               .arg(qRound(pixelsToTwipsX(place.width())))
                                               .arg(qRound(pixelsToTwipsY(place.height())));
    QDialog::hideEvent(event);
}

frmFoundVerses* showFoundVerses(ReaderWindow& main)
{
    frmFoundVerses* window = g_foundVerses.get([&main] { return new frmFoundVerses(main); });
    bringForward(window);
    window->txtFilter->setFocus();
    return window;
}

void registerFoundVerses(ReaderWindow& window)
{
    window.setCommand(MainCommand::FoundVerses, [&window] { showFoundVerses(window); });
}
