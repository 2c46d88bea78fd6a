/*
 * Gathers the lines of a report and hands them to a printer, a text file or a preview window. The
 * caller fills in the public fields, may stage lines it has just written, and then starts the run,
 * which reads the report file, chooses between staged and stored lines and branches on the
 * destination. Failures leave as exceptions.
 */
#include "output/ReportEngine.h"

#include "output/ReportLayout.h"
#include "output/ReportPreview.h"
#include "store/Database.h"
#include "store/Recordset.h"
#include "store/StoreError.h"

#include <QPrinter>
#include <QWidget>
#include <stdexcept>
#include <utility>

ReportEngine::ReportEngine(QWidget* owner)
    : QObject(owner)
    , m_owner(owner)
{
    // `of` finds the engine again by this name, so both must use the same string.
    setObjectName(QStringLiteral("rptReport"));
}

ReportEngine& ReportEngine::of(QWidget& window)
{
    if (auto* engine = window.findChild<ReportEngine*>(QStringLiteral("rptReport"), Qt::FindDirectChildrenOnly))
        return *engine;
    return *new ReportEngine(&window);
}

QStringList ReportEngine::readLines(const QString& databasePath, const ReportDefinition& report)
{
    const auto database = Database::open(databasePath);
    const auto rows = database->openRecordset(report.table);
    QStringList lines;
    lines.reserve(rows->recordCount());
    for (; !rows->eof(); rows->moveNext())
        lines.push_back(rows->field(0).toString());
    return lines;
}

void ReportEngine::setStagedLines(const QString& databasePath, const QString& table, QStringList lines)
{
    m_staged = StagedLines{databasePath, table, std::move(lines)};
}

void ReportEngine::setAction(int action)
{
    if (action != 1)
        return;
    // Taken out before anything can throw, so a failed run drops the staged lines too and a later
    // run cannot show stale text.
    std::optional<StagedLines> staged = std::exchange(m_staged, std::nullopt);
    const ReportDefinition report = ReportDefinition::read(ReportFileName);
    // The path must match exactly, the table in any letter case; a mismatch only costs reading the
    // table.
    const bool fresh =
        staged && staged->databasePath == DataFiles && staged->table.compare(report.table, Qt::CaseInsensitive) == 0;
    QStringList lines = fresh ? std::move(staged->lines) : readLines(DataFiles, report);
    switch (Destination) {
    case ToPrinter: {
        QPrinter printer(QPrinter::HighResolution);
        if (!PrintFileName.isEmpty())
            printer.setOutputFileName(PrintFileName);
        if (printReport(printer, report, lines) == 0)
            throw std::runtime_error("The printer could not be started.");
        break;
    }
    case ToFile: {
        QString error;
        if (!writeReportText(PrintFileName, lines, &error))
            throw std::runtime_error(error.toStdString());
        break;
    }
    default: {
        if (m_preview)
            m_preview->close();
        m_preview = new ReportPreview(report, std::move(lines), m_owner);
        m_preview->setWindowTitle(WindowTitle);
        m_preview->move(WindowLeft, WindowTop);
        // Sizes left at 0 give a window of 200 by 150.
        m_preview->resize(std::max(WindowWidth, 200), std::max(WindowHeight, 150));
        m_preview->show();
        m_preview->raise();
        m_preview->activateWindow();
        break;
    }
    }
}
