#include "study/frmStudy.h"

#include "app/AppState.h"
#include "app/DisplayStyle.h"
#include "app/ReaderSession.h"
#include "app/SettingsStore.h"
#include "platform/BandedScrollBarStyle.h"
#include "platform/Platform.h"
#include "platform/ScreenPlace.h"
#include "platform/SingleWindow.h"
#include "reader/PageView.h"
#include "reader/ReaderWindow.h"
#include "reader/StayInFront.h"
#include "study/CommentaryPane.h"
#include "study/KeptLayouts.h"
#include "study/LexiconPane.h"
#include "study/StrongsText.h"
#include "study/StudyCommands.h"
#include "study/TopicPane.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QListWidget>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <deque>

namespace {

const QString PlaceKey = QStringLiteral("StudyWindow");
const QString TicksKey = QStringLiteral("StudyTranslations");
const QChar TickSeparator = QLatin1Char('|');
// The narrowest the window is made beside the main window.
constexpr int NarrowestBeside = 420;

SingleWindow<frmStudy> g_study;

// The data folder, ending in '/'.
QString dataFolder()
{
    QString path = appState().Settings.DataPath;
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// What the settings keep; a failed write is skipped (the window works on as it is).
void keep(const QString& key, const QString& text)
{
    try {
        settingsStore().write(key, text);
    } catch (const StoreError&) {
        // the settings file cannot be written: the next run starts from the defaults
    }
}

QColor settingColor(const QString& value)
{
    return colorFromValue(valueAsInt32(value).value_or(0));
}

} // namespace

frmStudy::frmStudy(ReaderWindow& main)
    : QWidget(&main.widget(), Qt::Window)
    , m_main(main)
    , m_session(main.session())
{
    setObjectName(QStringLiteral("frmStudy"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Study"));

    // The translations as a strip of tick boxes above the verses, wrapping onto more rows when
    // they do not fit one.
    lstTranslations = new QListWidget(this);
    lstTranslations->setObjectName(QStringLiteral("lstTranslations"));
    lstTranslations->setAccessibleName(QStringLiteral("Translations"));
    lstTranslations->setToolTip(QStringLiteral("Tick the translations to read side by side"));
    lstTranslations->setFlow(QListView::LeftToRight);
    lstTranslations->setWrapping(true);
    lstTranslations->setResizeMode(QListView::Adjust);
    lstTranslations->setSpacing(2);
    lstTranslations->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    txtStudy = new QTextBrowser(this);
    txtStudy->setObjectName(QStringLiteral("txtStudy"));
    txtStudy->setAccessibleName(QStringLiteral("Translations side by side"));
    txtStudy->setOpenLinks(false);
    txtStudy->setUndoRedoEnabled(false);
    txtStudy->viewport()->installEventFilter(this);

    tabPanes = new QTabWidget(this);
    tabPanes->setObjectName(QStringLiteral("tabPanes"));
    tabPanes->hide();

    splPanes = new QSplitter(Qt::Vertical, this);
    splPanes->setObjectName(QStringLiteral("splPanes"));
    splPanes->setChildrenCollapsible(false);
    splPanes->addWidget(lstTranslations);
    splPanes->addWidget(txtStudy);
    splPanes->addWidget(tabPanes);
    splPanes->setStretchFactor(0, 0);
    splPanes->setStretchFactor(1, 3);
    splPanes->setStretchFactor(2, 2);

    strongs = new StrongsText(
        m_session, *txtStudy, [this](const QString& number) { return lexiconPane()->gloss(number); }, this);
    connect(strongs, &StrongsText::numberChosen, this, &frmStudy::showLexicon);
    connect(strongs, &StrongsText::togglesChanged, this, [this] {
        m_layout.clear(); // every row laid out anew
        refresh();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(strongs->makeToggles(this));
    layout->addWidget(splPanes);

    fillTranslations();
    connect(lstTranslations, &QListWidget::itemChanged, this, &frmStudy::ticksChanged);
    connect(&m_session, &ReaderSession::cursorChanged, this, &frmStudy::refresh);
    connect(&m_session, &ReaderSession::noteStored, this, &frmStudy::refresh);
    connect(&m_session, &ReaderSession::notesReplaced, this, &frmStudy::refresh);
    connect(&m_session, &ReaderSession::databaseSwitched, this, &frmStudy::translationSwitched);
    main.whenClosing(this, [this] { savePlace(); });

    addPane(new CommentaryPane(main, this), QStringLiteral("&Commentary"));
    addPane(new TopicPane(main, this), QStringLiteral("&Topics"));
    m_barStyle = new BandedScrollBarStyle;
    m_barStyle->setParent(this);
    bandScrollBars(this);

    placeFirstTime();
    // The strip one row high to begin with (the splitter makes it higher).
    const int row = std::max(lstTranslations->sizeHintForRow(0), fontMetrics().height()) + 2 * 2;
    const int strip = row + 2 * lstTranslations->frameWidth() + 2;
    lstTranslations->setMinimumHeight(strip);
    const int rest = height() - strip;
    const int panes = tabPanes->count() > 0 ? rest * 2 / 5 : 0;
    splPanes->setSizes({strip, rest - panes, panes});
}

frmStudy::~frmStudy() = default;

void frmStudy::fillTranslations()
{
    m_translations = studyTranslations(dataFolder(), appState().DatabaseFileName);
    // The ticks of the last run; with none kept, every translation.
    const QString kept = settingsStore().read(TicksKey, QStringLiteral("\x01"));
    const bool all = kept == QStringLiteral("\x01");
    const QStringList ticked = kept.split(TickSeparator, Qt::SkipEmptyParts);

    m_filling = true;
    lstTranslations->clear();
    for (const StudyTranslation& t : m_translations) {
        auto* item = new QListWidgetItem(t.title, lstTranslations);
        item->setData(Qt::UserRole, t.key);
        item->setToolTip(t.path);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(all || ticked.contains(t.key) ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
    ticksChanged(nullptr);
}

void frmStudy::ticksChanged(QListWidgetItem* item)
{
    if (m_filling)
        return;
    // The columns in the list's order: those kept stay open, those unticked are closed.
    std::vector<StudyColumn> columns;
    QStringList keys;
    for (int row = 0; row < lstTranslations->count(); ++row) {
        const QListWidgetItem* it = lstTranslations->item(row);
        if (it->checkState() != Qt::Checked)
            continue;
        const QString key = it->data(Qt::UserRole).toString();
        keys << key;
        auto kept = std::find_if(m_columns.begin(), m_columns.end(),
                                 [&key](const StudyColumn& c) { return c.translation().key == key; });
        if (kept != m_columns.end())
            columns.push_back(std::move(*kept));
        else
            columns.emplace_back(m_translations[size_t(row)]);
    }
    m_columns = std::move(columns);
    if (item)
        keep(TicksKey, keys.join(TickSeparator));
    followSession(false);
}

void frmStudy::followSession(bool retry)
{
    for (StudyColumn& column : m_columns)
        column.follow(m_session, retry);
    refresh();
}

void frmStudy::translationSwitched()
{
    // The column of the file now read lets its own connection go at once. The file read before
    // is opened here only once the switch is over: the session leaves that file clean (its log
    // written back) after it has told the windows, which no other connection to it may hinder.
    for (StudyColumn& column : m_columns)
        column.follow(m_session, true, false);
    QTimer::singleShot(0, this, [this] {
        // A translation imported since the list was made (Import Bible switches to it) joins it.
        const std::vector<StudyTranslation> now = studyTranslations(dataFolder(), appState().DatabaseFileName);
        const bool same = std::equal(
            now.begin(), now.end(), m_translations.begin(), m_translations.end(),
            [](const StudyTranslation& a, const StudyTranslation& b) { return a.key == b.key && a.title == b.title; });
        if (same)
            followSession(true);
        else
            fillTranslations();
    });
}

void frmStudy::refresh()
{
    m_page = readStudyPage(m_session, m_columns, appState().VersesPerPage + 1);
    render();
}

namespace {

bool sameRow(const StudyPage& a, size_t i, const StudyPage& b, size_t j)
{
    if (!(a.references[i] == b.references[j]))
        return false;
    for (size_t c = 0; c < a.cells.size(); ++c) {
        const StudyCell& x = a.cells[c][i];
        const StudyCell& y = b.cells[c][j];
        if (x.present != y.present || x.body != y.body || x.note != y.note)
            return false;
    }
    return true;
}

} // namespace

frmStudy::Formats frmStudy::formats() const
{
    const DisplaySettings& d = appState().Display;
    Formats f;
    f.verse.setFont(displayFont(d, DisplayText::Main));
    f.verse.setForeground(settingColor(d.MainColor));
    f.note.setFont(displayFont(d, DisplayText::Note));
    f.note.setForeground(settingColor(d.NoteColor));
    f.noteBlock.setTopMargin(4);
    f.noteBlock.setBackground(settingColor(d.NoteBackColor));
    f.label.setFont(font());
    f.label.setFontWeight(QFont::Bold);
    f.error.setFont(font());
    f.error.setForeground(QColor(0xb0, 0x00, 0x20));
    return f;
}

QTextTable* frmStudy::insertRow(QTextCursor& cursor, size_t pageRow, const Formats& f,
                                std::vector<std::pair<int, int>>& verseRanges)
{
    QTextTable* grid = cursor.insertTable(1, int(m_columns.size()) + 1, m_rowFormat);
    grid->cellAt(0, 0).firstCursorPosition().insertText(m_page.referenceTexts[pageRow], f.label);
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const StudyCell& cell = m_page.cells[c][pageRow];
        if (!cell.present)
            continue; // a verse that this translation lacks: an empty cell
        QTextCursor at = grid->cellAt(0, int(c) + 1).firstCursorPosition();
        const int start = at.position();
        if (!strongs->writeVerse(at, m_columns[c], m_page.references[pageRow], cell.body, f.verse))
            at.insertText(cell.body, f.verse);
        verseRanges.emplace_back(start, at.position());
        if (!cell.note.isEmpty()) {
            at.insertBlock(f.noteBlock, f.note);
            at.insertText(cell.note, f.note);
        }
    }
    keepLayouts(*txtStudy->document(), grid->firstPosition(), grid->lastPosition());
    return grid;
}

void frmStudy::colourQueryWords(QTextCursor& cursor, const std::vector<std::pair<int, int>>& verseRanges)
{
    // The query words in their styles, in the verses of every column (as on the page).
    if (!m_session.QueryActive || verseRanges.empty())
        return;
    const QString raw = txtStudy->document()->toRawText();
    QString verses(raw.size(), QChar(0));
    for (const auto& [from, to] : verseRanges)
        for (int i = from; i < to && i < raw.size(); ++i)
            verses[i] = raw[i];
    for (int i = 0; i < 7; ++i)
        if (!m_session.HighlightWords[size_t(i)].isEmpty())
            styleOccurrences(cursor, verses, m_session.HighlightWords[size_t(i)], queryStyle(i));
}

void frmStudy::shiftRows(size_t k, bool forward, const Formats& f)
{
    QTextDocument* doc = txtStudy->document();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    QTextCursor cursor(doc);
    const size_t n = m_rows.size();
    // The rows that stay move by the height of those that go and come, and are the same pixels
    // there: the viewport moves them, and paints only the rest (the rows that come, the strip
    // that the move uncovers). A text document asks to paint the whole viewport again after every
    // edit, so its layout's signals wait until the edits are over. Where the rows do not move by
    // whole pixels of the screen, or text is selected, the viewport is painted as a whole.
    QPointer<QTextTable> firstKept = forward ? m_rows[k] : m_rows.front();
    QPointer<QTextTable> lastKept = forward ? m_rows.back() : m_rows[n - 1 - k];
    const QRectF keptBefore = layout->frameBoundingRect(firstKept).united(layout->frameBoundingRect(lastKept));
    const bool moveKept = !txtStudy->textCursor().hasSelection() && txtStudy->isVisible();
    QSignalBlocker quiet(moveKept ? layout : nullptr);

    // The rows that go and those that come, each an edit of its own: an edit tells the layout the
    // span from its first change to its last, and every row within that span would be laid out
    // again.
    cursor.beginEditBlock();
    for (size_t i = 0; i < k; ++i) {
        QTextTable* t = forward ? m_rows.front() : m_rows.back();
        cursor.setPosition(t->firstPosition() - 1);
        cursor.setPosition(t->lastPosition() + 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        if (forward)
            m_rows.pop_front();
        else
            m_rows.pop_back();
    }
    cursor.endEditBlock();
    std::vector<std::pair<int, int>> verseRanges;
    cursor.beginEditBlock();
    if (forward) {
        for (size_t r = n - k; r < n; ++r) {
            cursor.movePosition(QTextCursor::End);
            m_rows.push_back(insertRow(cursor, r, f, verseRanges));
        }
    } else {
        int at = m_header->lastPosition() + 1;
        std::deque<QPointer<QTextTable>> top;
        for (size_t r = 0; r < k; ++r) {
            cursor.setPosition(at);
            QTextTable* t = insertRow(cursor, r, f, verseRanges);
            top.push_back(t);
            at = t->lastPosition() + 1;
        }
        m_rows.insert(m_rows.begin(), top.begin(), top.end());
    }
    colourQueryWords(cursor, verseRanges);
    cursor.endEditBlock();
    if (!moveKept)
        return;

    const QRectF keptAfter = layout->frameBoundingRect(firstKept).united(layout->frameBoundingRect(lastKept));
    const double dy = keptAfter.top() - keptBefore.top();
    const double ratio = txtStudy->viewport()->devicePixelRatioF();
    QWidget* viewport = txtStudy->viewport();
    QRegion paint(viewport->rect());
    if (std::abs(dy * ratio - std::round(dy * ratio)) < 1e-6 && std::abs(dy - std::round(dy)) < 1e-6 &&
        std::abs(keptAfter.height() - keptBefore.height()) < 1e-6) {
        // The whole lines of pixels of the rows that stay, in the viewport (the margins beside
        // them are the background, which moves as well).
        const int scrolled = txtStudy->verticalScrollBar()->value();
        const QRect inner(0, int(std::ceil(keptBefore.top())) - scrolled, viewport->width(),
                          int(std::floor(keptBefore.bottom())) - int(std::ceil(keptBefore.top())));
        // Where they come to lie in the viewport, from where they lay in it.
        const int by = int(std::round(dy));
        const QRect to = inner.intersected(viewport->rect()).translated(0, by).intersected(viewport->rect());
        if (!to.isEmpty()) {
            viewport->scroll(0, by, to.united(to.translated(0, -by)));
            paint -= to;
        }
        // The titles above the rows stay where they were.
        const QRectF titles = layout->frameBoundingRect(m_header);
        paint -= QRect(0, int(std::ceil(titles.top())) - scrolled, viewport->width(),
                       int(std::floor(titles.bottom())) - int(std::ceil(titles.top())));
    }
    viewport->update(paint);
    // The scroll bar follows the document's new height, as the layout's own signal would have it.
    quiet.unblock();
    Q_EMIT layout->documentSizeChanged(layout->documentSize());
}

void frmStudy::render()
{
    const DisplaySettings& d = appState().Display;
    QTextDocument* doc = txtStudy->document();
    const Formats f = formats();
    if (const QColor back = settingColor(d.BackColor); txtStudy->palette().color(QPalette::Base) != back) {
        QPalette palette = txtStudy->palette();
        palette.setColor(QPalette::Base, back);
        txtStudy->setPalette(palette);
    }
    setWindowTitle(m_page.referenceTexts.empty() ? QStringLiteral("Study")
                                                 : QStringLiteral("Study [%1]").arg(m_page.referenceTexts.front()));

    const int columns = int(m_columns.size());
    const int rows = int(m_page.references.size());
    const QFontMetrics metrics(f.label.font());
    int referenceWidth = metrics.horizontalAdvance(QStringLiteral("Verse"));
    for (const QString& r : m_page.referenceTexts)
        referenceWidth = std::max(referenceWidth, metrics.horizontalAdvance(r));
    // The references on one line each (their width, the cell's padding and a little to spare);
    // the translations share the rest of the width evenly.
    const int referenceColumn = referenceWidth + 2 * 4 + 4;
    const int width = txtStudy->viewport()->width();

    // What the whole table depends on besides its rows: when only the rows moved (a step of the
    // page), the rows that stay are kept and only those that come are laid out.
    QString layout = QStringLiteral("%1|%2|%3|%4|%5|%6")
                         .arg(width)
                         .arg(referenceColumn)
                         .arg(f.verse.font().toString(), f.note.font().toString())
                         .arg(m_session.QueryActive)
                         .arg(f.verse.foreground().color().rgb());
    for (const StudyColumn& column : m_columns)
        layout += QLatin1Char('|') + column.translation().key + QLatin1Char('|') + column.error();
    if (m_session.QueryActive)
        for (const QString& word : m_session.HighlightWords)
            layout += QLatin1Char('|') + word;

    // Each verse is a table of one row, all of the same columns: a step of the page takes the
    // rows that go out of the document and puts those that come in, and only these are laid out.
    QTextCursor cursor(doc);
    const size_t n = size_t(rows);
    if (m_header && layout == m_layout && n == m_shown.references.size() && n == m_rows.size() && n > 0 &&
        std::all_of(m_rows.begin(), m_rows.end(), [](const QPointer<QTextTable>& t) { return !t.isNull(); })) {
        auto shiftedBy = [&](size_t k, bool forward) {
            for (size_t i = 0; i + k < n; ++i)
                if (forward ? !sameRow(m_page, i, m_shown, i + k) : !sameRow(m_page, i + k, m_shown, i))
                    return false;
            return true;
        };
        for (size_t k = 0; k < n; ++k) {
            for (const bool forward : {true, false}) {
                if (!shiftedBy(k, forward))
                    continue;
                if (k > 0)
                    shiftRows(k, forward, f);
                m_shown = m_page;
                return;
            }
        }
    }

    doc->clear();
    m_header = nullptr;
    m_rows.clear();
    m_layout = layout;
    m_shown = m_page;
    m_laidOutWidth = width;
    cursor = QTextCursor(doc);
    cursor.beginEditBlock();
    if (columns == 0) {
        cursor.insertText(QStringLiteral("Tick a translation in the list to read it here."), f.label);
    } else {
        m_rowFormat = QTextTableFormat();
        m_rowFormat.setBorderStyle(QTextFrameFormat::BorderStyle_None);
        m_rowFormat.setCellSpacing(0);
        m_rowFormat.setCellPadding(4);
        m_rowFormat.setMargin(0);
        m_rowFormat.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        const double rest =
            std::max(10.0, 100.0 - 100.0 * (referenceColumn + 2 * doc->documentMargin()) / std::max(1, width));
        QList<QTextLength> widths{QTextLength(QTextLength::FixedLength, referenceColumn)};
        for (int c = 0; c < columns; ++c)
            widths << QTextLength(QTextLength::PercentageLength, rest / columns);
        m_rowFormat.setColumnWidthConstraints(widths);

        m_header = cursor.insertTable(1, columns + 1, m_rowFormat);
        m_header->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("Verse"), f.label);
        for (int c = 0; c < columns; ++c) {
            const StudyColumn& column = m_columns[size_t(c)];
            QTextCursor at = m_header->cellAt(0, c + 1).firstCursorPosition();
            at.insertText(column.translation().title, f.label);
            if (!column.error().isEmpty()) {
                at.insertBlock();
                at.insertText(QStringLiteral("This translation cannot be shown: ") + column.error(), f.error);
            }
        }
        keepLayouts(*doc, m_header->firstPosition(), m_header->lastPosition());
        std::vector<std::pair<int, int>> verseRanges;
        for (size_t r = 0; r < n; ++r) {
            cursor.movePosition(QTextCursor::End);
            m_rows.push_back(insertRow(cursor, r, f, verseRanges));
        }
        colourQueryWords(cursor, verseRanges);
    }
    cursor.endEditBlock();
}

bool frmStudy::eventFilter(QObject* watched, QEvent* event)
{
    // The columns share the width that the references leave: laid out again when it changes.
    if (event->type() == QEvent::Resize && watched == txtStudy->viewport() &&
        txtStudy->viewport()->width() != m_laidOutWidth) {
        // Once the resize is over: a scroll bar that comes or goes resizes the page again.
        m_laidOutWidth = txtStudy->viewport()->width();
        QTimer::singleShot(0, this, [this] { render(); });
    }
    return QWidget::eventFilter(watched, event);
}

void frmStudy::bandScrollBars(QWidget* root)
{
    // The scroll bars that follow every step are painted without waking Qt's painting threads.
    for (QScrollBar* bar : root->findChildren<QScrollBar*>())
        bar->setStyle(m_barStyle);
}

void frmStudy::addPane(QWidget* pane, const QString& title)
{
    tabPanes->addTab(pane, title);
    tabPanes->show();
}

LexiconPane* frmStudy::lexiconPane()
{
    if (!m_lexicon) {
        m_lexicon = new LexiconPane(m_main, *strongs, dataFolder(), this);
        m_lexicon->hide(); // until it is a tab of the panes
        bandScrollBars(m_lexicon);
    }
    return m_lexicon;
}

void frmStudy::showLexicon(const QStringList& numbers)
{
    LexiconPane* pane = lexiconPane();
    pane->showNumbers(numbers);
    if (tabPanes->indexOf(pane) < 0) {
        addPane(pane, QStringLiteral("Lexicon"));
        // Room for the pane under the verses, the first time.
        QList<int> sizes = splPanes->sizes();
        if (sizes.size() == 3 && sizes[2] < sizes[1] / 2) {
            const int room = (sizes[1] + sizes[2]) * 2 / 5;
            sizes[1] = sizes[1] + sizes[2] - room;
            sizes[2] = room;
            splPanes->setSizes(sizes);
        }
    }
    tabPanes->setCurrentWidget(pane);
}

void frmStudy::placeFirstTime()
{
    const QList<QRect> screens = Platform::instance().desktopScreens();
    const QStringList kept = settingsStore().read(PlaceKey, QString()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (kept.size() == 4) {
        bool ok[4];
        const QRect saved(kept[0].toInt(&ok[0]), kept[1].toInt(&ok[1]), kept[2].toInt(&ok[2]), kept[3].toInt(&ok[3]));
        if (ok[0] && ok[1] && ok[2] && ok[3] && saved.width() > 0 && saved.height() > 0) {
            setGeometry(placeOnScreens(saved, screens));
            m_placed = true;
            return;
        }
    }
    // Beside the main window where its screen has room, else over its right side; wholly on the
    // screen either way. Lengths of the frame are taken as the main window's.
    const QRect outer = m_main.widget().frameGeometry();
    const QRect inner = m_main.widget().geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    QRect screen = screens.value(0, QRect(0, 0, 1024, 768));
    for (const QRect& s : screens)
        if (s.contains(outer.center()))
            screen = s;
    const int height = std::min(outer.height(), screen.height());
    int width = std::min(std::max(outer.width(), NarrowestBeside), screen.width());
    int left;
    if (screen.right() - outer.right() >= NarrowestBeside) {
        width = std::min(width, screen.right() - outer.right());
        left = outer.right() + 1;
    } else if (outer.left() - screen.left() >= NarrowestBeside) {
        width = std::min(width, outer.left() - screen.left());
        left = outer.left() - width;
    } else {
        width = std::min(width, std::max(NarrowestBeside, screen.width() / 2));
        left = screen.right() + 1 - width;
    }
    const int top = std::clamp(outer.top(), screen.top(), screen.bottom() + 1 - height);
    setGeometry(QRect(left, top, width, height).marginsRemoved(frame));
    m_placed = true;
}

void frmStudy::savePlace()
{
    if (!m_placed || !isVisible() || isMinimized() || isMaximized() || isFullScreen())
        return;
    const QRect g = geometry();
    keep(PlaceKey, QStringLiteral("%1 %2 %3 %4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()));
}

void frmStudy::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

void frmStudy::closeEvent(QCloseEvent* event)
{
    savePlace();
    QWidget::closeEvent(event);
}

void frmStudy::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    savePlace();
}

void frmStudy::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    savePlace();
}

frmStudy* showStudy(ReaderWindow& main)
{
    frmStudy* window = g_study.get([&main] { return new frmStudy(main); });
    bringForward(window);
    return window;
}

frmStudy* openStudy()
{
    return g_study.current();
}

void registerStudy(ReaderWindow& window)
{
    window.setCommand(MainCommand::Study, [&window] { showStudy(window); });
}
