#pragma once

#include "app/NoteBackups.h"

#include <QDialog>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class frmMain;

// Restore Notes: lists the automatic backups of the notes, newest first, each with its date and
// number of notes, and puts the notes of the one chosen in place of the notes there are now,
// after a question, backing the notes as they are up first so that a restore can be undone.
class frmRestoreNotes : public QDialog
{
    Q_OBJECT
public:
    // The backups in `folder` of the main window's verse database. Deletes itself when closed.
    frmRestoreNotes(frmMain& main, const QString& folder);

    QLabel* lblRestore;
    QListWidget* lstBackups;
    QPushButton* cmdRestore;
    QPushButton* cmdClose;

    // Lists the backups again, the newest chosen.
    void fill();

private:
    void restoreChosen();

    frmMain& m_main;
    QString m_folder;
    std::vector<NoteBackup> m_backups;
};

// Registers RestoreNotes, which opens the one Restore Notes window on the backups in `folder`
// (NoteBackups::standardFolder() when empty).
void registerRestoreNotes(frmMain& window, const QString& folder = {});
