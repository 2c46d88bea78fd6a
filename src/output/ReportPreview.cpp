/*
 * Shows a laid-out report in a window with a bar of buttons to page, zoom, print, export and mail
 * it. One printer object made in the constructor serves both the page view, which is laid out for
 * it, and the print dialog, so accepting the dialog is followed by a new layout. Page moves go
 * from a button or the page box through showPage to the view, and previewChanged then copies the
 * view's page and count back into the box. Export and mail skip the layout and work on the stored
 * lines.
 */
#include "output/ReportPreview.h"

#include "output/ReportLayout.h"
#include "output/ReportPageView.h"
#include "platform/Platform.h"

#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString OutputErrorPrefix = QStringLiteral("Error in Output Attempt: \n\n");

} // namespace

// The body hands m_report, m_lines and the printer to the view, so these three are initialised
// first. The lines arrive by value and are moved, which spares a second copy of a long report.
ReportPreview::ReportPreview(const ReportDefinition& report, QStringList lines, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_report(report)
    , m_lines(std::move(lines))
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Platform::applicationTitle());

    preview = new ReportPageView(m_report, m_lines, *m_printer, this);
    preview->setObjectName(QStringLiteral("preview"));
    connect(preview, &ReportPageView::previewChanged, this, &ReportPreview::previewChanged);

    cmdFirst = button(QStringLiteral("cmdFirst"), QStringLiteral("first"), QStringLiteral("First page"));
    cmdPrevious = button(QStringLiteral("cmdPrevious"), QStringLiteral("prev"), QStringLiteral("Previous page"));
    txtPage = new QSpinBox(this);
    txtPage->setObjectName(QStringLiteral("txtPage"));
    txtPage->setRange(1, 1);
    // Without keyboard tracking the box reports a typed number only when editing ends, by Enter or
    // by leaving the box: typing 12 does not show page 1 on the way.
    txtPage->setKeyboardTracking(false);
    txtPage->setToolTip(QStringLiteral("Page shown"));
    lblPages = new QLabel(this);
    lblPages->setObjectName(QStringLiteral("lblPages"));
    cmdNext = button(QStringLiteral("cmdNext"), QStringLiteral("next"), QStringLiteral("Next page"));
    cmdLast = button(QStringLiteral("cmdLast"), QStringLiteral("last"), QStringLiteral("Last page"));
    cmdZoomOut = button(QStringLiteral("cmdZoomOut"), QStringLiteral("zoom-out"), QStringLiteral("Zoom out"));
    cmdZoomIn = button(QStringLiteral("cmdZoomIn"), QStringLiteral("zoom-in"), QStringLiteral("Zoom in"));
    cmdPrint = button(QStringLiteral("cmdPrint"), QStringLiteral("print"), QStringLiteral("Print"));
    cmdExport =
        button(QStringLiteral("cmdExport"), QStringLiteral("suitcase"), QStringLiteral("Export to a text file"));
    cmdMail = button(QStringLiteral("cmdMail"), QStringLiteral("envelope"), QStringLiteral("E-mail these verses"));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(6, 4, 6, 4);
    bar->setSpacing(4);
    for (QWidget* w :
         {static_cast<QWidget*>(cmdFirst), static_cast<QWidget*>(cmdPrevious), static_cast<QWidget*>(txtPage),
          static_cast<QWidget*>(lblPages), static_cast<QWidget*>(cmdNext), static_cast<QWidget*>(cmdLast)})
        bar->addWidget(w);
    bar->addSpacing(16);
    bar->addWidget(cmdZoomOut);
    bar->addWidget(cmdZoomIn);
    bar->addSpacing(16);
    bar->addWidget(cmdPrint);
    bar->addWidget(cmdExport);
    bar->addWidget(cmdMail);
    bar->addStretch(1);
    bar->addWidget(cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(preview, 1);
    layout->addLayout(bar);

    connect(cmdFirst, &QToolButton::clicked, this, [this] { showPage(1); });
    connect(cmdPrevious, &QToolButton::clicked, this, [this] { showPage(currentPage() - 1); });
    connect(cmdNext, &QToolButton::clicked, this, [this] { showPage(currentPage() + 1); });
    connect(cmdLast, &QToolButton::clicked, this, [this] { showPage(pageCount()); });
    connect(txtPage, &QSpinBox::valueChanged, this, [this](int page) {
        if (page != currentPage())
            showPage(page);
    });
    // clicked carries a bool, which in a direct connection would convert to the zoom factor; the
    // lambda drops it so that the default of 1.1 applies.
    connect(cmdZoomIn, &QToolButton::clicked, preview, [this] { preview->zoomIn(); });
    connect(cmdZoomOut, &QToolButton::clicked, preview, [this] { preview->zoomOut(); });
    connect(cmdPrint, &QToolButton::clicked, this, &ReportPreview::printReportNow);
    connect(cmdExport, &QToolButton::clicked, this, &ReportPreview::exportText);
    connect(cmdMail, &QToolButton::clicked, this, &ReportPreview::mailText);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // The view counted its pages while it was being constructed, before its signal was connected,
    // so the box and label get their first values by this call.
    previewChanged();
}

ReportPreview::~ReportPreview() = default;

QToolButton* ReportPreview::button(const QString& name, const QString& icon, const QString& tip)
{
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(icon)));
    b->setIconSize(QSize(24, 24));
    b->setAutoRaise(true);
    b->setToolTip(tip);
    return b;
}

int ReportPreview::pageCount() const
{
    return preview->pageCount();
}

int ReportPreview::currentPage() const
{
    return preview->currentPage();
}

// Callers may ask for a page outside the report: on page 7 of 7, Next asks for 8 and stays at 7,
// and Previous on page 1 asks for 0 and gets 1. The early return keeps std::clamp from a lower
// bound above its upper one, which is undefined.
void ReportPreview::showPage(int page)
{
    const int pages = pageCount();
    if (pages < 1)
        return;
    preview->setCurrentPage(std::clamp(page, 1, pages));
    previewChanged();
}

void ReportPreview::previewChanged()
{
    const int pages = std::max(1, pageCount());
    // A new range or value could otherwise emit valueChanged, whose handler calls showPage, which
    // calls this method again.
    const QSignalBlocker quiet(txtPage);
    txtPage->setRange(1, pages);
    txtPage->setValue(std::clamp(currentPage(), 1, pages));
    lblPages->setText(QStringLiteral("of %1").arg(pages));
}

// QSaveFile writes to a temporary file and commit() renames it over the target, so an existing
// file survives a failed export. Single writes go unchecked because QSaveFile remembers a write
// error and commit() then returns false. Text mode gives the platform's line ends, CR LF on
// Windows.
bool writeReportText(const QString& path, const QStringList& lines, QString* error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        for (const QString& line : lines) {
            file.write(line.toUtf8());
            file.write("\n");
        }
        if (file.commit())
            return true;
    }
    if (error)
        *error = QStringLiteral("The file %1 cannot be written: %2").arg(path, file.errorString());
    return false;
}

void ReportPreview::exportText()
{
    const QString path = Platform::instance().saveFileName(QStringLiteral("Export to Text File"),
                                                           QStringLiteral("Text files (*.txt);;All files (*)"));
    if (path.isEmpty())
        return;
    QString error;
    bool written = false;
    {
        // The inner scope ends before an error message is shown, so this object is gone by the
        // time the user has to answer it.
        BusyPointer busy;
        written = writeReportText(path, m_lines, &error);
    }
    if (!written)
        Platform::instance().message(OutputErrorPrefix + error);
}

void ReportPreview::mailText()
{
    const QString body = m_lines.join(QLatin1Char('\n'));
    // The limit counts bytes, not characters: an accented letter such as é takes two in UTF-8. A
    // body of exactly 32768 bytes still passes.
    if (body.toUtf8().size() > MailLimit) {
        Platform::instance().message(
            QStringLiteral("These verses are too many for one e-mail message. Export them to a text file with the "
                           "small brown suitcase, and send the file with your message instead."),
            Platform::Icon::Information);
        return;
    }
    // The mail program may refuse the message after this window has closed: the failure is told
    // without it.
    Platform::instance().composeMail(mailSubject(), body, [](const QString& why) {
        Platform::instance().message(OutputErrorPrefix + why +
                                     QStringLiteral(" Export the verses to a text file with the small brown suitcase, "
                                                    "and send the file with your message instead."));
    });
}

void ReportPreview::printReportNow()
{
    auto* dialog = new QPrintDialog(m_printer.get(), this);
    dialog->setObjectName(QStringLiteral("printDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog->setMinMax(1, std::max(1, pageCount()));
    // open() below returns at once, so the printing hangs on this signal. With this window as
    // context, the connection ends if the window is deleted first.
    connect(dialog, qOverload<QPrinter*>(&QPrintDialog::accepted), this, [this](QPrinter* printer) {
        printTo(*printer);
        // The chosen printer may have another paper: the preview follows it.
        preview->updatePreview();
    });
    dialog->open();
}

int ReportPreview::printTo(QPrinter& printer)
{
    int pages = 0;
    {
        BusyPointer busy;
        pages = printReport(printer, m_report, m_lines, true);
    }
    // Told only after the busy scope has closed; the 0 still goes back to the caller.
    if (pages == 0)
        Platform::instance().message(OutputErrorPrefix + QStringLiteral("The printer could not be started."));
    return pages;
}
