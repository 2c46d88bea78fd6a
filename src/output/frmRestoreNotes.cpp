#include "output/frmRestoreNotes.h"

#include "app/ReaderSession.h"
#include "platform/Platform.h"
#include "platform/SingleWindow.h"
#include "platform/frmWorking.h"
#include "reader/StayInFront.h"
#include "reader/frmMain.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString Title = QStringLiteral("Restore Notes");

QString dateText(const QDateTime& made)
{
    return made.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString notesText(int count)
{
    return count == 1 ? QStringLiteral("1 note") : QStringLiteral("%1 notes").arg(count);
}

SingleWindow<frmRestoreNotes> g_restore;

} // namespace

frmRestoreNotes::frmRestoreNotes(frmMain& main, const QString& folder)
    : QDialog(&main)
    , m_main(main)
    , m_folder(folder)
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
    connect(lstBackups, &QListWidget::currentRowChanged, this, [this](int row) {
        cmdRestore->setEnabled(row >= 0 && row < int(m_backups.size()) && m_backups[size_t(row)].problem.isEmpty());
    });
    fill();
    CentreWindow(this);
}

void frmRestoreNotes::fill()
{
    Database* database = m_main.session().VerseDatabase();
    m_backups = database ? NoteBackups(m_folder, database->path()).list() : std::vector<NoteBackup>{};
    lstBackups->clear();
    for (const NoteBackup& backup : m_backups)
        lstBackups->addItem(QStringLiteral("%1 \u2014 %2")
                                .arg(dateText(backup.made), backup.problem.isEmpty()
                                                                ? notesText(backup.noteCount)
                                                                : QStringLiteral("cannot be read")));
    const bool any = !m_backups.empty();
    lstBackups->setVisible(any);
    lblRestore->setText(any ? QStringLiteral("Backups of your notes, newest first:")
                            : QStringLiteral("There are no backups of your notes yet. Once a day, when your notes "
                                             "have changed, Lectoria backs them up at start into %1.")
                                  .arg(m_folder));
    lstBackups->setCurrentRow(any ? 0 : -1);
    cmdRestore->setEnabled(any && m_backups.front().problem.isEmpty());
    (any ? static_cast<QWidget*>(lstBackups) : cmdClose)->setFocus();
}

void frmRestoreNotes::restoreChosen()
{
    const int row = lstBackups->currentRow();
    Database* database = m_main.session().VerseDatabase();
    if (!database || row < 0 || row >= int(m_backups.size()))
        return;
    const NoteBackup backup = m_backups[size_t(row)];
    Platform& platform = Platform::instance();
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
    const int current = countNotes(storedNotes(*database));
    if (!platform.confirm(QStringLiteral("Replace your %1 with the %2 of the backup of %3? Your notes as they are "
                                         "now are backed up first, so this can be undone.")
                              .arg(notesText(current), notesText(backup.noteCount), dateText(backup.made)),
                          Title))
        return;
    NoteBackups::Restored restored;
    {
        BusyPointer busy;
        try {
            restored = NoteBackups(m_folder, database->path())
                           .restore(*database, backup.path, QDateTime::currentDateTimeUtc());
        } catch (const StoreError& e) {
            busy.restore();
            platform.message(
                QStringLiteral("Your notes were not restored; they are as they were.\n\n%1").arg(e.description()),
                Platform::Icon::Exclamation, Title);
            return;
        }
    }
    m_main.session().cursorMoved();
    Q_EMIT m_main.session().notesReplaced();
    QString text = QStringLiteral("%1 restored from the backup of %2. Your notes as they were before are in the "
                                  "newest backup.")
                       .arg(restored.notes == 1 ? QStringLiteral("1 note was") : notesText(restored.notes) + " were",
                            dateText(backup.made));
    if (restored.notHere > 0)
        text += QStringLiteral(" %1 of the backup belong to verses that this Bible does not have and were left out.")
                    .arg(notesText(restored.notHere));
    platform.message(text, Platform::Icon::Information, Title);
    fill();
}

void registerRestoreNotes(frmMain& window, const QString& folder)
{
    const QString chosen = folder.isEmpty() ? NoteBackups::standardFolder() : folder;
    window.setCommand(MainCommand::RestoreNotes, [&window, chosen] {
        frmRestoreNotes* restore = g_restore.get([&] { return new frmRestoreNotes(window, chosen); });
        restore->fill();
        bringForward(restore);
    });
}
