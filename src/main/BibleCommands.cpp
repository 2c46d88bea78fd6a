#include "main/BibleCommands.h"

#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "app/StudyRegistry.h"
#include "app/VerseDatabaseFile.h"
#include "platform/Platform.h"
#include "platform/frmWorking.h"
#include "reader/frmMain.h"
#include "store/Database.h"
#include "store/Recordset.h"
#include "store/StoreError.h"
#include "store/Translation.h"
#include "store/VerseFields.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>

namespace {

const QString BiblesFolder = QStringLiteral("bibles/");

QString dataFolder()
{
    QString path = appState().Settings.DataPath;
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

struct TranslationFile
{
    QString relative; // under the data folder; empty for bible.mdb
    QString path;
    QString title;
};

// "abbreviation  name" from the file's tblTranslation, read without opening it for writing; the
// file's name when it has none.
QString titleOf(const QString& path)
{
    QString title;
    try {
        title = Translation::ofFile(path).title();
    } catch (const StoreError&) {
        // A file that cannot be read is named by its file name; opening it says what is wrong.
    }
    return title.isEmpty() ? QFileInfo(path).completeBaseName() : title;
}

QList<TranslationFile> translations()
{
    QList<TranslationFile> files;
    const QString folder = dataFolder();
    const QString kjv = folder + appState().DatabaseFileName;
    if (QFileInfo(kjv).isFile())
        files.append({QString(), kjv, titleOf(kjv)});
    const QDir bibles(folder + BiblesFolder);
    const QStringList names = bibles.entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name);
    for (const QString& name : names)
        files.append({BiblesFolder + name, bibles.filePath(name), titleOf(bibles.filePath(name))});
    return files;
}

void openBible(frmMain& window)
{
    ReaderSession& s = window.session();
    if (!s.VerseDatabase())
        return;
    const QList<TranslationFile> files = translations();
    QStringList titles;
    int current = 0;
    const QString open = QFileInfo(s.VerseDatabase()->path()).canonicalFilePath();
    for (int i = 0; i < files.size(); ++i) {
        titles += files[i].title;
        if (QFileInfo(files[i].path).canonicalFilePath() == open)
            current = i;
    }
    const std::optional<int> chosen =
        Platform::instance().chooseItem(QStringLiteral("Open Bible"), QStringLiteral("Translation:"), titles, current);
    if (!chosen || *chosen < 0 || *chosen >= files.size() || *chosen == current)
        return;
    // A note kept for a failed write names its verse by the ID of this database: it must be
    // stored before another database is read, or it would land on another verse.
    if (!window.WriteNote()) {
        Platform::instance().message(QStringLiteral("The note you typed could not be saved yet, so the Bible was not "
                                                    "changed. Try again when the note is saved."),
                                     Platform::Icon::Exclamation);
        return;
    }
    int book = 1, chapter = 1, verse = 1;
    if (Recordset* rs = s.CurrentRecordset(); rs && !rs->eof() && !rs->bof()) {
        book = int(rs->field(VerseField::Book).toString().toInt());
        chapter = int(rs->field(VerseField::Chapter).toString().toInt());
        verse = int(rs->field(VerseField::Verse).toString().toInt());
    }
    try {
        BusyPointer busy;
        switchVerseDatabase(s, files[*chosen].path, book, chapter, verse);
        appState().Settings.Bible = files[*chosen].relative;
    } catch (const StoreError& e) {
        Platform::instance().message(QStringLiteral("Error opening Bible: \n\n") + e.description(),
                                     Platform::Icon::Exclamation);
    }
}

// The importer beside the program (installed, or in the build tree), else on the PATH.
QString importer()
{
    const QString here = QCoreApplication::applicationDirPath();
    for (const QString& candidate :
         {here + QStringLiteral("/lectoria-import"), here + QStringLiteral("/tools/lectoria-import")}) {
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    }
    return QStandardPaths::findExecutable(QStringLiteral("lectoria-import"));
}

// A file name made of the letters, digits, '-' and '_' of `name`; `fallback` when none is left.
QString safeName(const QString& name, const QString& fallback)
{
    QString safe = name;
    safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("-"));
    safe.remove(QRegularExpression(QStringLiteral("^-+|-+$")));
    return safe.isEmpty() ? fallback : safe;
}

// What the importer can make of one installed module: its name, its kind ("bible",
// "commentary", "lexicon" or "topics") and its line in the list.
struct ImportableModule
{
    QString name;
    QString kind;
    QString item;
};

// "Bible", "commentary", "lexicon" or "topical dictionary": the kind as the user reads it; empty
// for a kind that this program does not know.
QString kindPhrase(const QString& kind)
{
    if (kind == u"bible")
        return QStringLiteral("Bible");
    if (kind == u"commentary" || kind == u"lexicon")
        return kind;
    if (kind == u"topics")
        return QStringLiteral("topical dictionary");
    return {};
}

// The installed SWORD modules as the importer lists them: name, language, title and kind per line.
// A library that does not answer within a few seconds (a module folder on a stalled network
// share) lists none, and only an OSIS file can be chosen. A line without a kind is a Bible's (an
// importer older than the study databases); one of a kind unknown here is left out.
QList<ImportableModule> listedModules(const QString& tool)
{
    BusyPointer busy;
    QProcess list;
    list.start(tool, {QStringLiteral("--list")});
    if (!list.waitForFinished(10000)) {
        list.kill();
        list.waitForFinished(1000);
        return {};
    }
    QList<ImportableModule> modules;
    const QStringList lines =
        QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 3)
            continue;
        const QString kind = fields.size() > 3 ? fields[3].trimmed() : QStringLiteral("bible");
        const QString phrase = kindPhrase(kind);
        if (phrase.isEmpty())
            continue;
        modules.append(
            {fields[0], kind,
             QStringLiteral("%1 (%2): %3 %4 %5").arg(fields[0], fields[1], fields[2], QChar(0x2014), phrase)});
    }
    return modules;
}

// Stops an import: asks the importer to end, which removes the database it was making, and kills
// it when it has not ended after a short grace. What a killed importer left beside `out`, and
// `out` itself should it have been finished meanwhile, is removed: a stopped import adds nothing.
void stopImport(QProcess& run, const QString& out)
{
    run.terminate();
    if (!run.waitForFinished(1500)) {
        run.kill();
        run.waitForFinished(5000);
    }
    const QFileInfo target(out);
    QDir folder = target.dir();
    const QStringList partial =
        folder.entryList({target.fileName() + QStringLiteral(".partial-*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : partial)
        folder.remove(name);
    QFile::remove(out);
}

bool g_importing = false; // an import runs: File, Import Bible waits for it to end

void importBible(frmMain& window)
{
    if (g_importing) {
        if (frmWorking* working = frmWorking::current())
            working->raise();
        return;
    }
    const QString tool = importer();
    if (tool.isEmpty()) {
        Platform::instance().message(QStringLiteral("The importer lectoria-import was not found beside Lectoria or on "
                                                    "the PATH."),
                                     Platform::Icon::Exclamation);
        return;
    }
    const QList<ImportableModule> modules = listedModules(tool);
    QStringList items;
    for (const ImportableModule& module : modules)
        items += module.item;
    items += QStringLiteral("An OSIS XML file...");
    const std::optional<int> chosen = Platform::instance().chooseItem(
        QStringLiteral("Import Bible"), QStringLiteral("SWORD module or OSIS file:"), items, 0);
    if (!chosen || *chosen < 0 || *chosen >= items.size())
        return;
    QStringList arguments{QStringLiteral("--progress")};
    QString name;
    QString kind = QStringLiteral("bible"); // an OSIS file holds a Bible
    if (*chosen < modules.size()) {
        name = modules[*chosen].name;
        kind = modules[*chosen].kind;
        arguments << QStringLiteral("--sword") << name;
    } else {
        const QString file = Platform::instance().openFileName(QStringLiteral("Import Bible from an OSIS XML file"));
        if (file.isEmpty())
            return;
        arguments << QStringLiteral("--osis") << file;
        name = QFileInfo(file).completeBaseName();
    }
    const bool bible = kind == u"bible";
    const QString phrase = kindPhrase(kind);
    const QString folder = dataFolder() + (bible ? BiblesFolder : studyFolderOf(kind));
    const QString out = folder + (bible ? safeName(name, QStringLiteral("bible")) + QStringLiteral(".mdb")
                                        : safeName(name, kind) + QStringLiteral(".sqlite"));
    QString already = QFileInfo::exists(out) ? out : QString();
    if (!bible) {
        // A work imported before under another file name (by lectoria-import on the command line)
        // is the same work all the same.
        for (const StudyFileEntry& file : studyFiles(dataFolder())) {
            if (already.isEmpty() && file.error.isEmpty() && file.module.compare(name, Qt::CaseInsensitive) == 0)
                already = file.path;
        }
    }
    if (!already.isEmpty()) {
        Platform::instance().message(
            QStringLiteral("%1 is imported already, as %2. Nothing was changed.").arg(name, already),
            Platform::Icon::Exclamation);
        return;
    }
    // A folder made for this import goes again when the import adds nothing to it.
    const bool folderMade = !QFileInfo::exists(folder);
    if (!QDir().mkpath(folder)) {
        Platform::instance().message(
            QStringLiteral("Error importing %1: \n\nThe folder %2 cannot be made.").arg(phrase, folder),
            Platform::Icon::Exclamation);
        return;
    }
    const auto tidyFolder = qScopeGuard([&] {
        if (folderMade && !QFileInfo::exists(out))
            QDir().rmdir(folder);
    });
    arguments << out;

    // Closing the main window (File, Exit) while the import runs ends the import too.
    bool closing = false;
    QObject closeWatch;
    QObject::connect(&window, &frmMain::closing, &closeWatch, [&closing] { closing = true; });

    g_importing = true;
    const auto importEnds = qScopeGuard([] { g_importing = false; });
    BusyPointer busy;
    frmWorking::showCancellable();
    ShowProgress(QStringLiteral("Importing ") + name, 0);
    QProcess run;
    run.start(tool, arguments);
    QByteArray pending;
    QByteArray output;
    QByteArray errors;
    bool stopped = false;
    for (;;) {
        const bool running = run.state() != QProcess::NotRunning;
        if (running)
            run.waitForReadyRead(100);
        pending += run.readAllStandardOutput();
        errors += run.readAllStandardError();
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (line.startsWith("progress "))
                ShowProgress(QStringLiteral("Importing ") + name, line.mid(9).toInt());
            else
                output += line + '\n';
        }
        Platform::instance().processEvents();
        if (running && (frmWorking::cancelled() || closing)) {
            stopImport(run, out);
            stopped = true;
            break;
        }
        if (!running)
            break;
    }
    output += pending;
    errors += run.readAllStandardError();
    frmWorking::closeWindow();
    busy.restore();
    if (stopped || closing)
        return;
    const bool done = run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
    if (!done) {
        QString why = QString::fromUtf8(errors).trimmed();
        why.remove(QRegularExpression(QStringLiteral("^lectoria-import: ")));
        if (why.isEmpty())
            why = run.errorString();
        Platform::instance().message(QStringLiteral("Error importing %1: \n\n").arg(phrase) + why,
                                     Platform::Icon::Exclamation);
        return;
    }
    const QString next = bible ? QStringLiteral("Choose it with File, Open Bible.")
                               : QStringLiteral("It was saved as %1. The Study window will show it in a version "
                                                "to come.")
                                     .arg(QDir::toNativeSeparators(out));
    Platform::instance().message(QString::fromUtf8(output).trimmed() + QStringLiteral("\n\n") + next,
                                 Platform::Icon::Information, QStringLiteral("Import Bible"));
}

} // namespace

QStringList verseDatabaseFiles()
{
    QStringList paths;
    const QString folder = dataFolder();
    if (const QString kjv = folder + appState().DatabaseFileName; QFileInfo(kjv).isFile())
        paths += kjv;
    const QDir bibles(folder + BiblesFolder);
    const QStringList names = bibles.entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name);
    for (const QString& name : names)
        paths += bibles.filePath(name);
    return paths;
}

void registerBibles(frmMain& window)
{
    window.setCommand(MainCommand::OpenBible, [&window] { openBible(window); });
    window.setCommand(MainCommand::ImportBible, [&window] { importBible(window); });
}
