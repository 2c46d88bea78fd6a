/*
 * Turns the arguments into a CommandLine value, with a QCoreApplication that lives just for the
 * length of the call: the parser needs one, and Qt allows one application object at a time. Every
 * outcome is returned to the caller, which does the ending itself. Help, version and wrong use
 * print first and return through endWith; a good command line reaches the last lines, which set
 * `run`.
 */
#include "main/CommandLine.h"

#include "app/AppState.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

#ifndef LECTORIA_VERSION
#define LECTORIA_VERSION "0"
#endif

namespace {
void print(FILE* stream, const QString& text)
{
    // The local encoding is what a terminal expects. The temporary byte array lives until the call
    // ends, so the pointer into it stays valid.
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

CommandLine endWith(int code)
{
    // `run` keeps its default of false, which is what makes the exit code count.
    CommandLine c;
    c.exitCode = code;
    return c;
}
} // namespace

CommandLine parseCommandLine(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lectoria"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LECTORIA_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Lectoria, a Bible reader: pages through the verses, keeps a study note on every verse "
                       "and finds verses by their text or by the text of the notes."));
    // The toolkit's own options (-platform offscreen, -style fusion, -reverse...) pass through to
    // the application object; --help-all lists them.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // These take a value. Undeclared, `-platform offscreen` would be an unknown option, and
    // without the value name "offscreen" would be left over as FILE.
    for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                             "qwindowicon", "qwindowtitle", "display", "geometry", "style", "stylesheet", "session"}) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    // Flags without a value: in `-reverse my.mdb` the second word must remain the positional file.
    for (const char* name : {"reverse", "widgetcount", "nograb", "dograb", "sync"}) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QStringLiteral("A verse database (.mdb) to open for this run, instead of the one in the data folder."),
        QStringLiteral("[FILE]"));

    // Captures the parser by reference, so the usage it prints includes the options and the
    // argument declared above.
    const auto wrongUse = [&parser](const QString& what) {
        print(stderr, QStringLiteral("lectoria: %1\n\n").arg(what) + parser.helpText());
        return endWith(2);
    };
    // parse() reports an error by its result, where process() would end the program itself.
    if (!parser.parse(QCoreApplication::arguments()))
        return wrongUse(parser.errorText());
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        print(stdout, parser.helpText());
        return endWith(0);
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("lectoria %1\n").arg(QCoreApplication::applicationVersion()));
        return endWith(0);
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return wrongUse(QStringLiteral("one verse database at most, not %1.").arg(files.size()));
    CommandLine c;
    c.run = true;
    if (!files.isEmpty()) {
        // Made absolute here, so a later change of the working directory cannot alter which file
        // is meant. The message below keeps the path as it was typed.
        const QString file = QFileInfo(files.front()).absoluteFilePath();
        if (!FileExists(file))
            return wrongUse(QStringLiteral("%1 is not a file that can be read.").arg(files.front()));
        c.databaseFile = file;
    }
    return c;
}
