/*
 * Shows the day's chapters of the reading plan and lets the user tick them, change the plan or
 * jump to a chapter. ReadingProgress holds the state: the widgets pass changes to it, and its
 * changed signal brings refresh(), which rebuilds the whole display from it. Because refresh()
 * sets the same widgets that report changes, it blocks their signals or raises m_refreshing while
 * it works. registerReadingPlan() has to run before the window can be shown, as it creates the
 * progress that the window refers to.
 */
#include "search/frmReadingPlan.h"

#include "search/SearchCommands.h"

#include "app/ReaderSession.h"
#include "app/ReadingProgress.h"
#include "app/ScriptureReference.h"
#include "app/SettingsStore.h"
#include "platform/MessageText.h"
#include "platform/Platform.h"
#include "platform/ScreenPlace.h"
#include "platform/SingleWindow.h"
#include "reader/ReaderWindow.h"
#include "reader/StayInFront.h"
#include "store/StoreError.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

namespace {

// The setting holds four numbers separated by spaces: x, y, width and height, such as "100 80 640
// 480".
const QString PlaceKey = QStringLiteral("ReadingPlanWindow");

SingleWindow<frmReadingPlan> g_readingPlan;
// Becomes null by itself when the main window's widget, its parent, deletes the object.
QPointer<ReadingProgress> g_progress;

// "Matthew 5", from the fixed book names.
QString chapterName(const ReaderSession& session, PlanChapter c)
{
    return QStringLiteral("%1 %2").arg(session.Books.BookNames[c.book]).arg(c.chapter);
}

// The ID of the first verse of `c` in the Bible read; 0 when it holds none of the chapter.
qint64 firstVerseId(ReaderSession& session, PlanChapter c)
{
    // Verse 1 may be missing in a translation, so the verses are tried in order until one has an
    // ID. If verses 1 and 2 give 0 and verse 3 gives 40, the result is 40. Callers must be ready
    // for a StoreError.
    const VerseLayout& layout = session.verseLayout();
    const int verses = layout.verseCount(c.book, c.chapter);
    for (int verse = 1; verse <= verses; ++verse)
        if (const qint64 id = layout.verseId(c.book, c.chapter, verse))
            return id;
    return 0;
}

} // namespace

frmReadingPlan::frmReadingPlan(ReaderWindow& main, ReadingProgress& progress)
    : QDialog(&main.widget(), Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_main(main)
    , m_progress(progress)
{
    setObjectName(QStringLiteral("frmReadingPlan"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Reading Plan"));

    lblPlan = new QLabel(QStringLiteral("&Plan:"), this);
    cboPlan = new QComboBox(this);
    cboPlan->setObjectName(QStringLiteral("cboPlan"));
    // The kind is kept as the entry's data, so planChosen() and refresh() do not depend on the
    // order of the list.
    for (ReadingPlan::Kind kind : ReadingPlan::Kinds)
        cboPlan->addItem(ReadingPlan::of(kind).title(), int(kind));
    lblPlan->setBuddy(cboPlan);
    lblStart = new QLabel(QStringLiteral("&Start date:"), this);
    dtStart = new QDateEdit(this);
    dtStart->setObjectName(QStringLiteral("dtStart"));
    dtStart->setCalendarPopup(true);
    dtStart->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    lblStart->setBuddy(dtStart);

    lblDay = new QLabel(this);
    lblDay->setObjectName(QStringLiteral("lblDay"));
    lblDay->setWordWrap(true);
    lstToday = new QListWidget(this);
    lstToday->setObjectName(QStringLiteral("lstToday"));
    lstToday->setAccessibleName(QStringLiteral("Today's chapters"));
    lblToday = new QLabel(QStringLiteral("Today's &reading:"), this);
    lblToday->setObjectName(QStringLiteral("lblToday"));
    lblToday->setBuddy(lstToday);
    lstToday->setToolTip(QStringLiteral("Tick a chapter read; Enter or a double-click shows it in the main window"));
    prgPlan = new QProgressBar(this);
    prgPlan->setObjectName(QStringLiteral("prgPlan"));
    prgPlan->setAccessibleName(QStringLiteral("Progress of the plan"));
    lblProgress = new QLabel(this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblSchedule = new QLabel(this);
    lblSchedule->setObjectName(QStringLiteral("lblSchedule"));

    cmdGoTo = new QPushButton(QStringLiteral("&Go to Chapter"), this);
    cmdGoTo->setObjectName(QStringLiteral("cmdGoTo"));
    cmdGoTo->setToolTip(QStringLiteral("Shows the selected chapter in the main window"));
    cmdGoTo->setAutoDefault(false);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAutoDefault(false);

    auto* choice = new QGridLayout;
    choice->addWidget(lblPlan, 0, 0);
    choice->addWidget(cboPlan, 0, 1);
    choice->addWidget(lblStart, 1, 0);
    choice->addWidget(dtStart, 1, 1, Qt::AlignLeft);
    choice->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdGoTo);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choice);
    layout->addWidget(lblDay);
    layout->addWidget(lblToday);
    layout->addWidget(lstToday, 1);
    layout->addWidget(prgPlan);
    layout->addWidget(lblProgress);
    layout->addWidget(lblSchedule);
    layout->addLayout(buttons);

    // Opened with no plan kept, it begins the first plan from today.
    if (!m_progress.plan())
        m_progress.choose(ReadingPlan::Kinds[0], QDate::currentDate());

    // Connected only after the list is filled and a plan is certain to exist. Adding the first
    // entry already changes the current index, and would otherwise choose a plan over the one
    // kept.
    connect(cboPlan, &QComboBox::currentIndexChanged, this, &frmReadingPlan::planChosen);
    connect(dtStart, &QDateEdit::dateChanged, this, &frmReadingPlan::planChosen);
    // itemChanged also fires when refresh() sets the check marks; the flag keeps those from being
    // recorded as the user's ticks.
    connect(lstToday, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!m_refreshing)
            m_progress.setRead(chapterAt(lstToday->row(item)), item->checkState() == Qt::Checked);
    });
    // Enter and a double-click on a chapter (both activate it).
    connect(lstToday, &QAbstractItemView::activated, this, [this] { goToSelected(); });
    connect(cmdGoTo, &QPushButton::clicked, this, [this] { goToSelected(); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(&m_progress, &ReadingProgress::changed, this, &frmReadingPlan::refresh);
    m_midnight.setSingleShot(true);
    connect(&m_midnight, &QTimer::timeout, this, &frmReadingPlan::refresh);
    connect(&main.session(), &ReaderSession::databaseSwitched, this, &frmReadingPlan::refresh);
    main.whenClosing(this, [this] { savePlace(); });

    const QFontMetrics metrics(font());
    const QStringList kept = settingsStore().read(PlaceKey, QString()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool placed = false;
    if (kept.size() == 4) {
        bool ok[4];
        // The saved place counts only when all four parts are whole numbers and the size is
        // positive. Otherwise, as with "100 80 640", the window takes a size based on its font. A
        // valid place is still fitted to the present screens, which may differ from those at the
        // time of saving.
        const QRect saved(kept[0].toInt(&ok[0]), kept[1].toInt(&ok[1]), kept[2].toInt(&ok[2]), kept[3].toInt(&ok[3]));
        if (ok[0] && ok[1] && ok[2] && ok[3] && saved.width() > 0 && saved.height() > 0) {
            setGeometry(placeOnScreens(saved, Platform::instance().desktopScreens()));
            placed = true;
        }
    }
    if (!placed)
        resize(std::max(sizeHint().width(), metrics.averageCharWidth() * 72), metrics.height() * 22);
    refresh();
    lstToday->setFocus();
}

// A row outside the list, such as -1 for no selection, gives an empty PlanChapter, which
// goToSelected() recognises by its book 0.
PlanChapter frmReadingPlan::chapterAt(int row) const
{
    return row >= 0 && row < int(m_today.size()) ? m_today[size_t(row)] : PlanChapter{};
}

void frmReadingPlan::refresh()
{
    const ReadingPlan* plan = m_progress.plan();
    if (!plan)
        return;
    // Without the blockers, setting the plan or date below would call planChosen() and choose a
    // plan again in the middle of the refresh, perhaps with the new plan and the old date.
    const QSignalBlocker planBlocker(cboPlan);
    const QSignalBlocker dateBlocker(dtStart);
    cboPlan->setCurrentIndex(cboPlan->findData(int(plan->kind())));
    dtStart->setDate(m_progress.state().start);

    // Shown again just after midnight, when today is another day of the plan.
    const QDateTime now = QDateTime::currentDateTime();
    // Each refresh restarts the timer for one second after the next midnight: at 23:59:50 it waits
    // 10000 + 1000 = 11000 ms. The limits keep the wait at one second or more and within the range
    // of int.
    m_midnight.start(int(std::clamp<qint64>(now.msecsTo(QDateTime(now.date().addDays(1), QTime(0, 0))) + 1000, 1000,
                                            std::numeric_limits<int>::max())));
    const QDate today = now.date();
    const PlanSchedule schedule = planSchedule(*plan, m_progress.state(), today);
    // Outside the plan the nearest day is shown. In a plan of 365 days, day -3 shows day 1 and day
    // 400 shows day 365. The unclamped schedule.day still picks the wording below.
    const int day = std::clamp(schedule.day, 1, plan->dayCount());
    const QString date = QLocale().toString(today, QLocale::LongFormat);
    if (schedule.day < 1)
        lblDay->setText(QStringLiteral("Today, %1, is before the plan starts; it shows day 1.").arg(date));
    else if (schedule.day > plan->dayCount())
        lblDay->setText(QStringLiteral("Today, %1, is past the plan's end; it shows day %2.").arg(date).arg(day));
    else
        lblDay->setText(QStringLiteral("Today, %1, is day %2 of %3.").arg(date).arg(day).arg(plan->dayCount()));

    // Today's chapters, each ticked when read; a chapter that the Bible read lacks says so.
    const PlanChapter selected = chapterAt(lstToday->currentRow());
    // Raised before the list is touched and lowered after the last row is set. The selection was
    // taken above as a chapter, not a row, because the rows may hold other chapters afterwards.
    m_refreshing = true;
    m_today = plan->day(day);
    lstToday->clear();
    ReaderSession& s = m_main.session();
    for (const PlanChapter& c : m_today) {
        QString text = chapterName(s, c);
        try {
            // With no verse database there is nothing to look in, so chapters are listed without
            // the remark.
            if (s.VerseDatabase() && firstVerseId(s, c) == 0)
                text += QStringLiteral("  (not in this Bible)");
        } catch (const StoreError&) {
            // the verses cannot be read: the chapter is listed by its name alone
        }
        auto* item = new QListWidgetItem(text, lstToday);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(m_progress.isRead(c) ? Qt::Checked : Qt::Unchecked);
    }
    const auto again = std::find(m_today.begin(), m_today.end(), selected);
    // Selects the same chapter again if it is still in the day's list, otherwise the first row.
    lstToday->setCurrentRow(again != m_today.end() ? int(again - m_today.begin()) : 0);
    m_refreshing = false;

    prgPlan->setRange(0, plan->chapterCount());
    prgPlan->setValue(schedule.chaptersRead);
    // With 26 of 260 chapters read this gives 10.0, written with the decimal sign of the user's
    // locale.
    const double percent = 100.0 * schedule.chaptersRead / plan->chapterCount();
    const QString shown = QLocale().toString(percent, 'f', 1) + QStringLiteral(" %");
    prgPlan->setFormat(shown);
    lblProgress->setText(QStringLiteral("%1 of %2 chapters read (%3 %)")
                             .arg(schedule.chaptersRead)
                             .arg(plan->chapterCount())
                             .arg(QLocale().toString(percent, 'f', 1)));
    lblSchedule->setText(schedule.text() + QLatin1Char('.'));
    cmdGoTo->setEnabled(!m_today.empty());
}

// Serves both the plan list and the date, so it reads both whichever changed. It updates no widget
// itself; the display follows through the changed signal.
void frmReadingPlan::planChosen()
{
    const auto kind = ReadingPlan::Kind(cboPlan->currentData().toInt());
    m_progress.choose(kind, dtStart->date());
}

bool frmReadingPlan::goToSelected()
{
    // No selection, row -1, becomes row 0. For an empty list chapterAt() then returns book 0, and
    // the method ends without a message.
    const PlanChapter chapter = chapterAt(std::max(0, lstToday->currentRow()));
    if (chapter.book == 0)
        return false;
    ReaderSession& s = m_main.session();
    // The chapter is found by its reference in the Bible read.
    qint64 id = 0;
    try {
        // A missing database and a missing chapter both give 0 and lead to the same message below;
        // a read error has its own.
        id = s.VerseDatabase() ? firstVerseId(s, chapter) : 0;
    } catch (const StoreError& e) {
        Platform::instance().message(QStringLiteral("Error in Reading Plan: \n\n") +
                                     userTextForMessage(e.description()));
        return false;
    }
    if (id <= 0) {
        Platform::instance().message(QStringLiteral("This Bible has no %1.").arg(chapterName(s, chapter)),
                                     Platform::Icon::Information);
        return false;
    }
    showVerse(m_main, id);
    return true;
}

void frmReadingPlan::savePlace()
{
    // In these states the geometry is not the window's normal size, so the place saved earlier is
    // kept.
    if (isMinimized() || isMaximized() || isFullScreen())
        return;
    const QRect g = geometry();
    try {
        settingsStore().write(PlaceKey,
                              QStringLiteral("%1 %2 %3 %4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()));
    } catch (const StoreError&) {
        // the settings file cannot be written: the window opens at its first place next time
    }
}

void frmReadingPlan::hideEvent(QHideEvent* event)
{
    // Closing hides the window before it is deleted, so the place is saved here however it is
    // closed.
    savePlace();
    QDialog::hideEvent(event);
}

frmReadingPlan* showReadingPlan(ReaderWindow& main)
{
    if (!g_progress)
        return nullptr;
    ReadingProgress& progress = *g_progress;
    // An open window is reused and keeps its state; the function runs only when a new one must be
    // loaded.
    frmReadingPlan* window = g_readingPlan.get([&main, &progress] { return new frmReadingPlan(main, progress); });
    bringForward(window);
    window->lstToday->setFocus();
    return window;
}

ReadingProgress* readingProgress()
{
    return g_progress;
}

void registerReadingPlan(ReaderWindow& window)
{
    // The progress follows the page whether the window is open or not.
    delete g_progress.data();
    // Any earlier object is deleted first, so two never follow the same session; deleting null on
    // the first call does nothing. The main window's widget owns the new one.
    g_progress = new ReadingProgress(window.session(), &window.widget());
    window.setCommand(MainCommand::ReadingPlan, [&window] { showReadingPlan(window); });
}
