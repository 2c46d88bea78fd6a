#include "output/NotesCommands.h"

#include "app/NotesExchange.h"
#include "app/ReaderSession.h"
#include "platform/Platform.h"
#include "platform/frmWorking.h"
#include "reader/ReaderWindow.h"
#include "store/BookTable.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFileInfo>
#include <QScopedValueRollback>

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

// A file larger than this is read with the progress window and its Cancel button.
constexpr qint64 ProgressFromBytes = qint64{1024} * 1024;

// The filters of the save dialog, each with the extension that a name typed without one gets.
const std::pair<QString, QString> ExportFilters[] = {
    {QStringLiteral("Markdown (*.md)"), QStringLiteral("md")},
    {QStringLiteral("CSV (*.csv)"), QStringLiteral("csv")},
    {QStringLiteral("Lectoria notes (*.json)"), QStringLiteral("json")},
};

// The name chosen, with the extension of `filter` when it was typed without one.
QString withExtension(const QString& path, const QString& filter)
{
    if (!QFileInfo(path).suffix().isEmpty())
        return path;
    for (const auto& [name, extension] : ExportFilters)
        if (name == filter)
            return path + QLatin1Char('.') + extension;
    return path + QStringLiteral(".md");
}

// The format follows the name's extension: .csv and .json as named, anything else (.md, another
// extension) Markdown. A name without an extension gets the one of the filter chosen; the dialog
// asked about replacing a file of the name chosen, and the command asks about one of the name with
// the extension added.
void exportNotes(ReaderWindow& window)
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
    QStringList filters;
    for (const auto& filter : ExportFilters)
        filters << filter.first;
    QString filter;
    const QString chosen = platform.saveFileName(ExportTitle, filters.join(QStringLiteral(";;")), &filter);
    if (chosen.isEmpty())
        return;
    const QString path = withExtension(chosen, filter);
    if (path != chosen && QFileInfo::exists(path) &&
        !platform.confirm(QStringLiteral("%1 already exists. Replace it?").arg(QDir::toNativeSeparators(path)),
                          ExportTitle))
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

// The verses that the import leaves out, named for the user; empty when it leaves out none.
QString leftOutVerses(const NotesExchange::ImportPlan& plan, const BookTable& books)
{
    if (plan.leftOut.empty())
        return {};
    QStringList names;
    for (const auto& [book, chapter, verse] : plan.leftOut)
        names << QStringLiteral("%1 %2:%3").arg(books.BookNames[size_t(book)]).arg(chapter).arg(verse);
    QString text = QStringLiteral("\n\nNot in this Bible: ") + names.join(QStringLiteral(", "));
    if (plan.missing > int(plan.leftOut.size()))
        text += QStringLiteral(" and notes on other verses");
    return text + QLatin1Char('.');
}

// Reads the notes file at `path`, a large one with the progress window and Cancel. Returns
// nothing, with an empty `error` when the user cancelled.
std::optional<NotesExchange::NotesFile> readNotesFile(const QString& path, const QString& name, QString* error)
{
    if (QFileInfo(path).size() <= ProgressFromBytes)
        return NotesExchange::readFile(path, error);
    frmWorking::showCancellable();
    const QString reading = QStringLiteral("Reading %1").arg(name);
    ShowProgress(reading, 0);
    std::optional<NotesExchange::NotesFile> file = NotesExchange::readFile(path, error, [&reading](int percent) {
        ShowProgress(reading, percent);
        Platform::instance().processEvents();
        return !frmWorking::cancelled();
    });
    frmWorking::closeWindow();
    return file;
}

// When the file names a translation other than the database's, asks whether to import all the
// same; true to go on.
bool sameTranslationOrAccepted(const NotesExchange::NotesFile& file, Database& database, const QString& name)
{
    const QString theirs = file.translation.trimmed();
    const QString ours = NotesExchange::translationName(database);
    if (theirs.isEmpty() || theirs.compare(ours, Qt::CaseInsensitive) == 0)
        return true;
    return Platform::instance().confirm(
        QStringLiteral("The notes in %1 were written for the %2, and this Bible is the %3: the same chapter and "
                       "verse may hold another text. Import them all the same?")
            .arg(name, theirs, ours),
        ImportTitle);
}

void importNotes(ReaderWindow& window)
{
    // Events run while a large file is read: a second Import Notes then waits for the first.
    static bool importing = false;
    if (importing)
        return;
    const QScopedValueRollback<bool> guard(importing, true);
    Platform& platform = Platform::instance();
    ReaderSession& session = window.session();
    if (!session.VerseDatabase())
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
    const std::optional<NotesExchange::NotesFile> file = readNotesFile(path, name, &error);
    busy.restore();
    if (!file) {
        platform.message(
            error.isEmpty()
                ? QStringLiteral("Import Notes was cancelled; nothing was changed.")
                : QStringLiteral("The notes in %1 cannot be imported; nothing was changed.\n\n%2").arg(name, error),
            error.isEmpty() ? Platform::Icon::Information : Platform::Icon::Exclamation, ImportTitle);
        return;
    }
    // Another Bible may have been opened while the file was read.
    Database* database = session.VerseDatabase();
    if (!database || !sameTranslationOrAccepted(*file, *database, name))
        return;
    NotesExchange::ImportPlan plan;
    try {
        BusyPointer planning;
        plan = NotesExchange::plan(*database, *file, name);
    } catch (const StoreError& e) {
        platform.message(QStringLiteral("The notes could not be imported; nothing was changed.\n\n") + e.description(),
                         Platform::Icon::Exclamation, ImportTitle);
        return;
    }
    const QString blank =
        plan.blank > 0 ? QStringLiteral(", %1 of white space only (skipped)").arg(plan.blank) : QString();
    const QString colours = plan.highlighted > 0
                                ? (plan.highlighted == 1 ? QStringLiteral(", 1 highlight")
                                                         : QStringLiteral(", %1 highlights").arg(plan.highlighted))
                                : QString();
    if (plan.writes.empty() && plan.highlights.empty()) {
        platform.message(QStringLiteral("Nothing to import from %1: %2 identical (skipped), %3 on verses this Bible "
                                        "does not have (left out)%4.%5")
                             .arg(name, QString::number(plan.identical), QString::number(plan.missing), blank,
                                  leftOutVerses(plan, session.Books)),
                         Platform::Icon::Information, ImportTitle);
        return;
    }
    const QString question =
        QStringLiteral("Import notes from %1? %2 added, %3 identical (skipped), %4 different (added below the existing "
                       "note), %5 on verses this Bible does not have (left out)%6.%7")
            .arg(name, QString::number(plan.added), QString::number(plan.identical), QString::number(plan.different),
                 QString::number(plan.missing), blank, leftOutVerses(plan, session.Books));
    if (!platform.confirm(question, ImportTitle))
        return;
    BusyPointer writing;
    try {
        NotesExchange::apply(*database, plan);
    } catch (const StoreError& e) {
        session.rereadHighlightsAndDates();
        writing.restore();
        platform.message(QStringLiteral("The notes could not be imported; nothing was changed.\n\n") + e.description(),
                         Platform::Icon::Exclamation, ImportTitle);
        return;
    }
    // The page and the note box show the notes as they now are.
    session.rereadHighlightsAndDates();
    session.showAgain();
    Q_EMIT session.notesReplaced();
    if (!plan.highlights.empty())
        Q_EMIT session.highlightsChanged();
}

} // namespace

void registerNotesExchange(ReaderWindow& window)
{
    window.setCommand(MainCommand::ExportNotes, [&window] { exportNotes(window); });
    window.setCommand(MainCommand::ImportNotes, [&window] { importNotes(window); });
}
