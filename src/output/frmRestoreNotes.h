#pragma once

#include "app/NoteBackups.h"

#include <QDialog>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class ReaderWindow;

// Restore Notes: lists the automatic backups of the notes of the verse database read, newest
// first, each with its date and number of notes, and puts the notes of the one chosen in place of
// the notes there are now, verse by verse by reference, after a question (which names both
// translations when the backup holds another), backing the notes as they are up first so that a
// restore can be undone. When another database is read the list follows it, and a backup that
// is not one of the database's own is refused.
class frmRestoreNotes : public QDialog
{
    Q_OBJECT
public:
    // The backups of the main window's verse database, in its folder under `root`
    // (NoteBackups::folderOf). Deletes itself when closed.
    frmRestoreNotes(ReaderWindow& main, const QString& root);

    QLabel* lblRestore;
    QListWidget* lstBackups;
    QPushButton* cmdRestore;
    QPushButton* cmdClose;

    // Lists the backups again, the newest chosen.
    void fill();

private:
    void restoreChosen();

    ReaderWindow& m_main;
    QString m_root;
    QString m_folder; // the folder of the backups listed
    std::vector<NoteBackup> m_backups;
};

// Registers RestoreNotes, which opens the one Restore Notes window on the backups under `root`
// (NoteBackups::standardFolder() when empty).
void registerRestoreNotes(ReaderWindow& window, const QString& root = {});
