/*
 * Turns the text of a report file into the settings by which ReportLayout sets pages, and fills
 * the placeholders of header and footer texts. read() loads the file and hands its text to
 * parse(), which starts from the defaults of ReportDefinition and overwrites them key by key. The
 * first fault ends the work with a ReportFileError, so a caller gets a complete definition or
 * none. expandReportText() comes in later, when a page is painted.
 */
#include "output/ReportDefinition.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

namespace {

// Also stored for "minimum": applyReportMargins turns it into 18 points and raises a side only
// where the printer needs more.
constexpr double MinimumMarginInches = 0.25;

double number(const QString& key, const QString& value, double low, double high)
{
    bool ok = false;
    const double n = value.toDouble(&ok);
    // The negated range test also refuses NaN, for which both comparisons are false.
    if (!ok || !(n >= low && n <= high))
        throw ReportFileError(QStringLiteral("The value of \"%1\" must be a number from %2 to %3, not \"%4\".")
                                  .arg(key, QString::number(low), QString::number(high), value));
    return n;
}

} // namespace

ReportDefinition ReportDefinition::parse(const QString& text)
{
    ReportDefinition report;
    QSet<QString> seen;
    bool marked = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The first '=' divides the line, so "footer=a=b" gives the value "a=b"; at position 0 the
        // key would be empty.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            throw ReportFileError(QStringLiteral("Line %1 is not of the form key=value.").arg(i + 1));
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // Tested before the key is looked up, so a foreign file is not reported as having an
        // unknown key.
        if (!marked && key != QLatin1String("report"))
            throw ReportFileError(QStringLiteral("This is not a report file of Lectoria."));
        if (seen.contains(key))
            throw ReportFileError(QStringLiteral("The key \"%1\" is given twice.").arg(key));
        seen.insert(key);

        if (key == QLatin1String("report")) {
            if (value != QLatin1String("lectoria 1"))
                throw ReportFileError(QStringLiteral("This report file is of another version (\"%1\").").arg(value));
            marked = true;
        } else if (key == QLatin1String("table") || key == QLatin1String("font")) {
            if (value.isEmpty())
                throw ReportFileError(QStringLiteral("The value of \"%1\" is empty.").arg(key));
            (key == QLatin1String("table") ? report.table : report.fontFamily) = value;
        } else if (key == QLatin1String("size")) {
            report.pointSize = number(key, value, 4, 72);
        } else if (key == QLatin1String("margin")) {
            report.minimumMargin = value == QLatin1String("minimum");
            report.marginInches =
                report.minimumMargin ? MinimumMarginInches : number(key, value, MinimumMarginInches, 3);
        } else if (key == QLatin1String("spacing")) {
            report.verseSpacing = number(key, value, 0, 2);
        } else if (key == QLatin1String("indent")) {
            report.indentInches = number(key, value, 0, 2);
        } else if (key == QLatin1String("header-left")) {
            // Unlike table and font, the header and footer texts may be empty; ReportLayout then
            // keeps no room for them.
            report.headerLeft = value;
        } else if (key == QLatin1String("header-right")) {
            report.headerRight = value;
        } else if (key == QLatin1String("footer")) {
            report.footer = value;
        } else {
            throw ReportFileError(QStringLiteral("The key \"%1\" is unknown.").arg(key));
        }
    }
    // Reached without any key, as with an empty file or one of comments only.
    if (!marked)
        throw ReportFileError(QStringLiteral("This is not a report file of Lectoria."));
    // Both fields have defaults, so only `seen` can tell that a key was left out.
    for (const char* required : {"size", "margin"})
        if (!seen.contains(QLatin1String(required)))
            throw ReportFileError(QStringLiteral("The key \"%1\" is missing.").arg(QLatin1String(required)));
    return report;
}

ReportDefinition ReportDefinition::read(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw ReportFileError(QStringLiteral("The report file %1 cannot be read.").arg(path));
    const QByteArray bytes = file.read(qint64{64} * 1024);
    // A failed read can look like an empty or short file; the error state tells them apart.
    if (file.error() != QFileDevice::NoError)
        throw ReportFileError(QStringLiteral("The report file %1 cannot be read.").arg(path));
    try {
        return parse(QString::fromUtf8(bytes));
    } catch (const ReportFileError& e) {
        // parse() does not know the path, so it is added here.
        throw ReportFileError(QStringLiteral("%1: %2").arg(path, e.description()));
    }
}

QString expandReportText(const QString& text, int page, int pages, const QString& date)
{
    QString result = text;
    // The closing brace keeps "{page}" from matching inside "{pages}": on page 2 of 5,
    // "{page}/{pages}" becomes "2/5".
    result.replace(QLatin1String("{pages}"), QString::number(pages));
    result.replace(QLatin1String("{page}"), QString::number(page));
    result.replace(QLatin1String("{date}"), date);
    return result;
}
