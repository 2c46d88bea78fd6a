#pragma once

#include "output/ReportDefinition.h"

#include <QStringList>
#include <QWidget>
#include <memory>

class QLabel;
class QPrinter;
class QPushButton;
class ReportPageView;
class QSpinBox;
class QToolButton;

// Writes `lines` to the text file `path`, one a line, in UTF-8; on failure returns false and sets
// `error` to a sentence naming the file and the cause.
bool writeReportText(const QString& path, const QStringList& lines, QString* error);

// The report's preview window: the pages as they will be printed and, along the bottom edge,
// page navigation and zoom, Print (the system print dialog, to a printer or a PDF file), the
// small brown suitcase that exports the report to a text file and the small envelope that opens
// the user's mail program with the verses in a new message. It deletes itself when closed.
class ReportPreview : public QWidget
{
    Q_OBJECT
public:
    ReportPreview(const ReportDefinition& report, QStringList lines, QWidget* parent = nullptr);
    ~ReportPreview() override;

    // The subject of the mail message, and the most text (in UTF-8 bytes) that one message
    // carries: the mail program receives the verses on its command line.
    static QString mailSubject() { return QStringLiteral("Verses from Lectoria"); }
    static constexpr int MailLimit = 32 * 1024;

    const QStringList& lines() const { return m_lines; }
    QPrinter& printer() { return *m_printer; }
    // Known from the moment the window is made: the report is laid out then, once.
    int pageCount() const;
    int currentPage() const;

    // Suitcase: asks for a file name and writes the lines to it, one verse a line (UTF-8).
    void exportText();
    // Envelope: opens the mail program with the lines as the message body. When the mail program
    // cannot take it, the user is told why and pointed to the export.
    void mailText();
    // Print: opens the print dialog; accepting it prints the report on the chosen printer.
    void printReportNow();
    // Sets the report on `printer` (the pages chosen in the print dialog, or all); tells the user
    // when the printer cannot be started. Returns the number of pages printed.
    int printTo(QPrinter& printer);

    ReportPageView* preview;
    QToolButton* cmdFirst;
    QToolButton* cmdPrevious;
    QSpinBox* txtPage;
    QLabel* lblPages;
    QToolButton* cmdNext;
    QToolButton* cmdLast;
    QToolButton* cmdZoomOut;
    QToolButton* cmdZoomIn;
    QToolButton* cmdPrint;
    QToolButton* cmdExport;
    QToolButton* cmdMail;
    QPushButton* cmdClose;

private:
    QToolButton* button(const QString& name, const QString& icon, const QString& tip);
    void showPage(int page);
    void previewChanged();

    ReportDefinition m_report;
    QStringList m_lines;
    std::unique_ptr<QPrinter> m_printer;
};
