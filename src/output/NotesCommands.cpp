#include "output/NotesCommands.h"

#include "app/NotesExchange.h"
#include "app/ReaderSession.h"
#include "platform/Platform.h"
#include "reader/frmMain.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString ExportTitle = QStringLiteral("Export Notes");
const QString ImportTitle = QStringLiteral("Import Notes");

QString formatName(NotesExchange::Format format)
{
    switch (format) {
    case NotesExchange::Format::Markdown: return QStringLiteral("Markdown");
    case NotesExchange::Format::Csv: return QStringLiteral("CSV");
    case NotesExchange::Format::Json: return QStringLiteral("Lectoria notes");
    }
    return {};
}

QString notesCount(qsizetype n)
{
    return n == 1 ? QStringLiteral("1 note") : QStringLiteral("%1 notes").arg(n);
}

// The format follows the name's extension: .csv and .json as named, anything else (.md, another
// extension, none) Markdown, written to the very name chosen, which the dialog has already asked
// about when a file of that name exists.
void exportNotes(frmMain& window)
{
    Platform& platform = Platform::instance();
    ReaderSession& session = window.session();
    Database* database = session.VerseDatabase();
    if (!database)
        return;
    // A note that cannot be stored just now stays in the note box and out of the file; exporting
    // what is stored goes on, as it may be the user's way to keep the notes safe elsewhere.
    window.WriteNote();
    std::vector<NotesExchange::Note> notes;
    try {
        notes = NotesExchange::notesOf(*database, session.Books);
    } catch (const StoreError& e) {
        platform.message(QStringLiteral("The notes could not be read.\n\n") + e.description(),
                         Platform::Icon::Exclamation, ExportTitle);
        return;
    }
    if (notes.empty()) {
        platform.message(QStringLiteral("There are no notes to export."), Platform::Icon::Information, ExportTitle);
        return;
    }
    const QString path =
        platform.saveFileName(ExportTitle, QStringLiteral("Markdown (*.md);;CSV (*.csv);;Lectoria notes (*.json)"));
    if (path.isEmpty())
        return;
    const NotesExchange::Format format = NotesExchange::formatOfFile(path);
    BusyPointer busy;
    const QString error = NotesExchange::writeNotes(path, notes, format, NotesExchange::translationName(*database),
                                                    NotesExchange::exportTime());
    busy.restore();
    if (!error.isEmpty()) {
        platform.message(error, Platform::Icon::Exclamation, ExportTitle);
        return;
    }
    platform.message(QStringLiteral("%1 written to %2 (%3).")
                         .arg(notesCount(qsizetype(notes.size())), QDir::toNativeSeparators(path), formatName(format)),
                     Platform::Icon::Information, ExportTitle);
}

void importNotes(frmMain& window)
{
    Platform& platform = Platform::instance();
    ReaderSession& session = window.session();
    Database* database = session.VerseDatabase();
    if (!database)
        return;
    // The verse in the note box must hold what the user typed before notes are merged into it;
    // a note still waiting to be stored would later be written over the imported one.
    if (!window.WriteNote()) {
        platform.message(QStringLiteral("A note you typed is not stored yet (the line above the note box says why), "
                                        "so no notes were imported. Try again once it is stored."),
                         Platform::Icon::Exclamation, ImportTitle);
        return;
    }
    const QString path = platform.openFileName(ImportTitle);
    if (path.isEmpty())
        return;
    const QString name = QFileInfo(path).fileName();
    BusyPointer busy;
    QString error;
    const std::optional<NotesExchange::NotesFile> file = NotesExchange::readFile(path, &error);
    if (!file) {
        busy.restore();
        platform.message(
            QStringLiteral("The notes in %1 cannot be imported; nothing was changed.\n\n%2").arg(name, error),
            Platform::Icon::Exclamation, ImportTitle);
        return;
    }
    NotesExchange::ImportPlan plan;
    try {
        plan = NotesExchange::plan(*database, *file, name);
    } catch (const StoreError& e) {
        busy.restore();
        platform.message(QStringLiteral("The notes could not be imported; nothing was changed.\n\n") + e.description(),
                         Platform::Icon::Exclamation, ImportTitle);
        return;
    }
    busy.restore();
    if (plan.writes.empty()) {
        platform.message(QStringLiteral("Nothing to import from %1: %2 identical (skipped), %3 on verses this Bible "
                                        "does not have (left out).")
                             .arg(name, QString::number(plan.identical), QString::number(plan.missing)),
                         Platform::Icon::Information, ImportTitle);
        return;
    }
    const QString question =
        QStringLiteral("Import notes from %1? %2 added, %3 identical (skipped), %4 different (added below the existing "
                       "note), %5 on verses this Bible does not have (left out).")
            .arg(name, QString::number(plan.added), QString::number(plan.identical), QString::number(plan.different),
                 QString::number(plan.missing));
    if (!platform.confirm(question, ImportTitle))
        return;
    BusyPointer writing;
    try {
        NotesExchange::apply(*database, plan);
    } catch (const StoreError& e) {
        writing.restore();
        platform.message(QStringLiteral("The notes could not be imported; nothing was changed.\n\n") + e.description(),
                         Platform::Icon::Exclamation, ImportTitle);
        return;
    }
    // The page and the note box show the notes as they now are.
    session.cursorMoved();
    Q_EMIT session.notesReplaced();
}

} // namespace

void registerNotesExchange(frmMain& window)
{
    window.setCommand(MainCommand::ExportNotes, [&window] { exportNotes(window); });
    window.setCommand(MainCommand::ImportNotes, [&window] { importNotes(window); });
}
