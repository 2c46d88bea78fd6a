#pragma once

#include "store/StoreError.h"

#include <QString>

// A report file that cannot be used: missing, unreadable, or not a report of this program.
class ReportFileError : public StoreError
{
public:
    using StoreError::StoreError;
};

// A report file: which table and column the lines come from and how they are set on the page.
// The file is UTF-8 text of `key=value` lines; blank lines and lines starting with '#' are
// ignored, blanks around keys and values are dropped. Keys:
//   report   "lectoria 1" (required, the first key: marks the file as a report of ours)
//   table    the table whose first column holds the lines (default "holytext")
//   font     the font family of the text (default "Times New Roman"; a serif stands in)
//   size     the point size of the text, 4 to 72 (required)
//   margin   "minimum" for the smallest margin the printer allows (never under a quarter inch),
//            or a margin in inches, 0.25 to 3, on all four sides (required)
//   spacing  extra space after each verse, in lines, 0 to 2 (default 0.3)
//   indent   indent of a verse's continuation lines, in inches, 0 to 2 (default 0.3)
//   header-left, header-right, footer
//            texts at the top left, top right and bottom centre of every page, in which
//            {page} is the page number, {pages} the number of pages and {date} today's date
//            (default: none)
// An unknown key, a key given twice or a value out of range makes the file unusable.
struct ReportDefinition
{
    QString table = QStringLiteral("holytext");
    QString fontFamily = QStringLiteral("Times New Roman");
    double pointSize = 12;
    bool minimumMargin = true;
    double marginInches = 0.25; // the margin itself, or the least one when minimumMargin is set
    double verseSpacing = 0.3;
    double indentInches = 0.3;
    QString headerLeft;
    QString headerRight;
    QString footer;

    // Reads the report file at `path`. Throws ReportFileError naming the file and the fault.
    static ReportDefinition read(const QString& path);
    // Reads a report from its text. Throws ReportFileError naming the fault.
    static ReportDefinition parse(const QString& text);
};

// `text` with {page}, {pages} and {date} replaced.
QString expandReportText(const QString& text, int page, int pages, const QString& date);
