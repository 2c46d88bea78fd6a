#pragma once

#include "output/ReportDefinition.h"
#include "output/ReportPreview.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>

// The report engine of the main window, the child object named `rptReport`: it runs a report
// file over the staging table of a database and sends the result to a preview window, to the
// printer or to a text file. Its inputs are set one by one; setAction(1) then runs the report.
class ReportEngine : public QObject
{
    Q_OBJECT
public:
    enum Destination {
        ToWindow = 0,
        ToPrinter = 1,
        ToFile = 2
    };

    explicit ReportEngine(QWidget* owner);

    // The engine of `window` (made the first time it is asked for).
    static ReportEngine& of(QWidget& window);

    QString ReportFileName; // the report file
    QString DataFiles;      // the database that holds the report's table
    QString WindowTitle;
    int WindowLeft = 0; // the preview window's place and size, in pixels
    int WindowTop = 0;
    int WindowHeight = 0;
    int WindowWidth = 0;
    int Destination = ToWindow;
    QString PrintFileName; // the output file: a text file (ToFile) or a PDF file (ToPrinter)

    // Action 1 runs the report now; any other value does nothing. Throws ReportFileError when the
    // report file cannot be used, StoreError when the table cannot be read, and
    // std::runtime_error when the printer or the output file cannot be written.
    void setAction(int action);

    // The lines just written to `table` of the database at `databasePath`, in the table's order:
    // the next run over that table takes them instead of reading them back. Any run forgets them.
    void setStagedLines(const QString& databasePath, const QString& table, QStringList lines);

    // The preview window of the last run to the window, while it is open.
    ReportPreview* previewWindow() const { return m_preview; }

    // The lines of the report's table in `databasePath`: its first column, in the table's order.
    static QStringList readLines(const QString& databasePath, const ReportDefinition& report);

private:
    struct StagedLines
    {
        QString databasePath;
        QString table;
        QStringList lines;
    };

    QWidget* m_owner;
    std::optional<StagedLines> m_staged;
    QPointer<ReportPreview> m_preview;
};
