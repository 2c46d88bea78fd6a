/*
 * Lists the note backups of the database being read and puts a chosen one back in place of the
 * current notes. fill() loads m_backups and shows it row for row, so a row number in the list is
 * also an index into m_backups. restoreChosen() checks the choice, stores the note being typed,
 * asks the user, restores, then refreshes the session and announces the change. The list is filled
 * again after a restore, when the database is switched and each time the command is given, because
 * the backups depend on the database open at that moment.
 */
#include "output/frmRestoreNotes.h"

#include "app/NotesExchange.h"
#include "app/ReaderSession.h"
#include "platform/Platform.h"
#include "platform/SingleWindow.h"
#include "platform/frmWorking.h"
#include "reader/ReaderWindow.h"
#include "reader/StayInFront.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString Title = QStringLiteral("Restore Notes");

// Shown in the user's local time, whereas restore() is given the current time in UTC.
QString dateText(const QDateTime& made)
{
    return made.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString notesText(int count)
{
    return count == 1 ? QStringLiteral("1 note") : QStringLiteral("%1 notes").arg(count);
}

// "Genesis 1:1, John 3:16 and 3 more": the first few of `verses`.
QString referencesText(const std::vector<VerseReference>& verses, const BookTable& books)
{
    // Seven verses give five references and " and 2 more"; exactly five give no ending, and an
    // empty list gives an empty text.
    constexpr size_t Named = 5;
    QStringList names;
    for (size_t i = 0; i < verses.size() && i < Named; ++i) {
        const VerseReference& v = verses[i];
        // Books count from 1 and BookCount itself is a valid index. A number outside that range is
        // written out, as in "book 0", and never reaches the array.
        const QString book = v.book >= 1 && v.book <= BookTable::BookCount ? books.BookNames[size_t(v.book)]
                                                                           : QStringLiteral("book %1").arg(v.book);
        names += QStringLiteral("%1 %2:%3").arg(book).arg(v.chapter).arg(v.verse);
    }
    QString text = names.join(QStringLiteral(", "));
    if (verses.size() > Named)
        text += QStringLiteral(" and %1 more").arg(verses.size() - Named);
    return text;
}

SingleWindow<frmRestoreNotes> g_restore;

} // namespace

// The main window owns the dialog, which deletes itself when closed. The root is only the starting
// point: fill() works out the folder for each database from it.
frmRestoreNotes::frmRestoreNotes(ReaderWindow& main, const QString& root)
    : QDialog(&main.widget())
    , m_main(main)
    , m_root(root)
{
    setObjectName(QStringLiteral("frmRestoreNotes"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Title);
    lblRestore = new QLabel(this);
    lblRestore->setObjectName(QStringLiteral("lblRestore"));
    lblRestore->setWordWrap(true);
    lstBackups = new QListWidget(this);
    lstBackups->setObjectName(QStringLiteral("lstBackups"));
    cmdRestore = new QPushButton(QStringLiteral("&Restore"), this);
    cmdRestore->setObjectName(QStringLiteral("cmdRestore"));
    cmdRestore->setDefault(true);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    auto* buttons = new QDialogButtonBox(this);
    // The roles only arrange the buttons here. The button box's accepted and rejected signals are
    // not connected; each button's own click is.
    buttons->addButton(cmdRestore, QDialogButtonBox::ActionRole);
    buttons->addButton(cmdClose, QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblRestore);
    layout->addWidget(lstBackups);
    layout->addWidget(buttons);
    resize(twipsToPixelsX(6000), twipsToPixelsY(4200));

    connect(cmdRestore, &QPushButton::clicked, this, &frmRestoreNotes::restoreChosen);
    connect(cmdClose, &QPushButton::clicked, this, &frmRestoreNotes::close);
    // Enter reaches the default button, Restore; a double-click on a backup does the same.
    connect(lstBackups, &QListWidget::itemDoubleClicked, this, &frmRestoreNotes::restoreChosen);
    // The row is -1 when the list is empty or being cleared, hence the range check. A backup with
    // a problem can be selected but switches Restore off.
    connect(lstBackups, &QListWidget::currentRowChanged, this, [this](int row) {
        cmdRestore->setEnabled(row >= 0 && row < int(m_backups.size()) && m_backups[size_t(row)].problem.isEmpty());
    });
    // The backups listed are those of the database read, whichever that is now; and again once
    // the switch is done, for the backup that the start's wiring makes then (queued before this).
    connect(&m_main.session(), &ReaderSession::databaseSwitched, this, [this] {
        fill();
        QTimer::singleShot(0, this, &frmRestoreNotes::fill);
    });
    fill();
    CentreWindow(this);
}

// Needs no database: without one, the list is empty and the text names the root folder.
void frmRestoreNotes::fill()
{
    Database* database = m_main.session().VerseDatabase();
    m_folder = database ? NoteBackups::folderOf(m_root, *database) : m_root;
    // Replaced before the list is cleared, because clearing can fire currentRowChanged, whose
    // handler looks into m_backups.
    m_backups = database ? NoteBackups(m_folder, database->path()).list() : std::vector<NoteBackup>{};
    lstBackups->clear();
    // Rows are added in the order of m_backups, unreadable backups included. Leaving one out or
    // sorting the list would make restoreChosen() pick the wrong backup.
    for (const NoteBackup& backup : m_backups)
        lstBackups->addItem(QStringLiteral("%1 \u2014 %2")
                                .arg(dateText(backup.made), backup.problem.isEmpty()
                                                                ? notesText(backup.noteCount)
                                                                : QStringLiteral("cannot be read")));
    const bool any = !m_backups.empty();
    lstBackups->setVisible(any);
    lblRestore->setText(any ? QStringLiteral("Backups of your notes, newest first:")
                            : QStringLiteral("There are no backups of your notes in this Bible yet. Once a day, when "
                                             "your notes have changed, Lectoria backs them up, at start or when "
                                             "you open this Bible, into %1.")
                                  .arg(m_folder));
    lstBackups->setCurrentRow(any ? 0 : -1);
    // Set directly as well, since an empty list stays at row -1 and sends no signal. Testing any
    // first keeps front() from being called on an empty vector.
    cmdRestore->setEnabled(any && m_backups.front().problem.isEmpty());
    (any ? static_cast<QWidget*>(lstBackups) : cmdClose)->setFocus();
}

void frmRestoreNotes::restoreChosen()
{
    const int row = lstBackups->currentRow();
    Database* database = m_main.session().VerseDatabase();
    if (!database || row < 0 || row >= int(m_backups.size()))
        return;
    // A copy, because fill() replaces m_backups and can run while a message or question is open,
    // for instance when the database is switched.
    const NoteBackup backup = m_backups[size_t(row)];
    Platform& platform = Platform::instance();
    // Checked again here because a double-click comes in without passing the disabled Restore
    // button.
    if (!backup.problem.isEmpty()) {
        platform.message(QStringLiteral("This backup cannot be restored.\n\n%1").arg(backup.problem),
                         Platform::Icon::Exclamation, Title);
        return;
    }
    // The note being typed is stored first: it is one of the notes that are backed up and replaced.
    if (!m_main.WriteNote()) {
        platform.message(QStringLiteral("Your notes were not restored: a note you typed could not be stored yet. "
                                        "Please try again once it is stored."),
                         Platform::Icon::Exclamation, Title);
        return;
    }
    // Only a backup of the database read now: the list may be of one read before.
    NoteBackups own(NoteBackups::folderOf(m_root, *database), database->path());
    if (!own.holds(backup.path)) {
        platform.message(QStringLiteral("This backup belongs to another Bible than the one you are reading, so "
                                        "nothing was restored. The list now shows the backups of this Bible."),
                         Platform::Icon::Exclamation, Title);
        fill();
        return;
    }
    // Counted after the typed note was stored, so the number in the question includes it.
    const int current = countNotes(storedNotes(*database));
    const QString translation = NotesExchange::translationName(*database);
    QString question;
    // A backup of another translation is allowed and only adds a warning in front of the question.
    // Both names go into one arg() call, so a "%2" inside the first name would not be taken for a
    // placeholder.
    if (backup.translation != translation)
        question = QStringLiteral("This backup holds the %1, and you are reading the %2. Its notes go on the verses "
                                  "of the %2 with the same book, chapter and verse. ")
                       .arg(backup.translation, translation);
    question += QStringLiteral("Replace your %1 with the %2 of the backup of %3? Your notes as they are now are backed "
                               "up first, so this can be undone.")
                    .arg(notesText(current), notesText(backup.noteCount), dateText(backup.made));
    // Up to this point nothing but the typed note has been stored, so declining leaves the other
    // notes untouched.
    if (!platform.confirm(question, Title))
        return;
    // Declared outside the block so that the counts outlive the busy pointer, which ends with the
    // block before the closing message appears.
    NoteBackups::Restored restored;
    {
        BusyPointer busy;
        try {
            restored =
                own.restore(*database, backup.path, QDateTime::currentDateTimeUtc(), m_main.session().highlights());
        } catch (const StoreError& e) {
            // The session's highlights were handed to restore(), so they are read again to match
            // what is stored after the failure.
            m_main.session().rereadHighlightsAndDates();
            // The return below would end the busy pointer only after the message had been
            // answered, so it is ended by hand.
            busy.restore();
            platform.message(
                QStringLiteral("Your notes were not restored; they are as they were.\n\n%1").arg(e.description()),
                Platform::Icon::Exclamation, Title);
            return;
        }
    }
    // Reading again comes first: the page shown next and the receivers of the two signals then
    // work with the restored data.
    m_main.session().rereadHighlightsAndDates(); // the dates came through an object of their own
    m_main.session().showAgain();
    Q_EMIT m_main.session().notesReplaced();
    Q_EMIT m_main.session().highlightsChanged();
    QString text = QStringLiteral("%1 restored from the backup of %2. Your notes as they were before are in the "
                                  "newest backup.")
                       .arg(restored.notes == 1 ? QStringLiteral("1 note was") : notesText(restored.notes) + " were",
                            dateText(backup.made));
    // Notes without a verse in this Bible do not make the restore fail. With 7 such verses in
    // leftOut the text names five and adds "and 2 more".
    if (restored.notHere > 0) {
        const QString verses = referencesText(restored.leftOut, m_main.session().Books);
        text += restored.notHere == 1
                    ? QStringLiteral(" 1 note of the backup belongs to a verse that this Bible does not have and was "
                                     "left out: %1.")
                          .arg(verses)
                    : QStringLiteral(" %1 of the backup belong to verses that this Bible does not have and were left "
                                     "out: %2.")
                          .arg(notesText(restored.notHere), verses);
    }
    // Highlights are counted apart from notes, so the message can carry this sentence, the one
    // above, both or neither.
    if (const int lacking = int(restored.highlightsLeftOut.size()); lacking > 0) {
        const QString verses = referencesText(restored.highlightsLeftOut, m_main.session().Books);
        text += lacking == 1 ? QStringLiteral(" 1 highlighted verse of the backup is not in this Bible and was left "
                                              "out: %1.")
                                   .arg(verses)
                             : QStringLiteral(" %1 highlighted verses of the backup are not in this Bible and were "
                                              "left out: %2.")
                                   .arg(lacking)
                                   .arg(verses);
    }
    platform.message(text, Platform::Icon::Information, Title);
    // Brings in the backup of the previous notes that the message has just mentioned.
    fill();
}

// An empty root selects the standard folder, decided once here and not at each command.
void registerRestoreNotes(ReaderWindow& window, const QString& root)
{
    const QString chosen = root.isEmpty() ? NoteBackups::standardFolder() : root;
    // The window is held by reference and must outlive the command, while the folder is copied
    // because this function has returned by the time the command runs.
    window.setCommand(MainCommand::RestoreNotes, [&window, chosen] {
        frmRestoreNotes* restore = g_restore.get([&] { return new frmRestoreNotes(window, chosen); });
        // A new dialog has just filled itself, but one that was already open may show an older
        // list.
        restore->fill();
        bringForward(restore);
    });
}
