#include "options/PageZoom.h"

#include "app/AppState.h"
#include "app/SettingsChanges.h"
#include "app/TextZoom.h"
#include "reader/ReaderWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QWidget>

namespace {

QString points(const QString& size)
{
    return valueFromNumber(zoomSize(size)) + QStringLiteral(" pt");
}

// The line of the page (one verse each) that the top of the box shows.
int topLineOf(const QTextEdit& page)
{
    const QAbstractTextDocumentLayout* layout = page.document()->documentLayout();
    const int top = page.verticalScrollBar()->value();
    for (QTextBlock line = page.document()->begin(); line.isValid(); line = line.next())
        if (layout->blockBoundingRect(line).bottom() > top)
            return line.blockNumber();
    return 0;
}

} // namespace

PageZoom::PageZoom(ReaderWindow& window)
    : QObject(&window.widget())
    , m_window(window)
{
    window.setCommand(MainCommand::ZoomIn, [this] { zoomIn(); });
    window.setCommand(MainCommand::ZoomOut, [this] { zoomOut(); });
    window.setCommand(MainCommand::ZoomNormal, [this] { normalSize(); });
}

PageZoom::Sizes PageZoom::current() const
{
    const DisplaySettings& d = appState().Display;
    return {d.MainFontSize, d.NoteFontSize, d.QueryFontSize};
}

void PageZoom::tell(const QString& text)
{
    // "Lectoria [Genesis 1:1] :text", in place of any tip that the caption shows.
    const QString caption = m_window.widget().windowTitle();
    const qsizetype end = caption.indexOf(QLatin1String("] "));
    m_window.setCaption((end < 0 ? caption + QLatin1Char(' ') : caption.left(end + 2)) + QLatin1Char(':') + text);
}

bool PageZoom::refusedWhileEditing()
{
    if (!settingsChanges().isBeingEdited())
        return false;
    tell(QStringLiteral("Close the Options dialog to zoom"));
    return true;
}

void PageZoom::zoomIn()
{
    if (refusedWhileEditing())
        return;
    DisplaySettings d = appState().Display;
    if (!::zoomIn(d).changed()) {
        tell(QStringLiteral("The text is at its largest size, ") + points(d.MainFontSize));
        return;
    }
    apply({d.MainFontSize, d.NoteFontSize, d.QueryFontSize});
}

void PageZoom::zoomOut()
{
    if (refusedWhileEditing())
        return;
    DisplaySettings d = appState().Display;
    if (!::zoomOut(d).changed()) {
        tell(QStringLiteral("The text is at its smallest size, ") + points(d.MainFontSize));
        return;
    }
    apply({d.MainFontSize, d.NoteFontSize, d.QueryFontSize});
}

void PageZoom::normalSize()
{
    if (refusedWhileEditing())
        return;
    Sizes defaults{valueFromNumber(ZoomDefaultSize), valueFromNumber(ZoomDefaultSize), {}};
    defaults.query.fill(valueFromNumber(ZoomDefaultQuerySize));
    const Sizes normal = m_before && m_zoomed == current() ? *m_before : defaults;
    m_before.reset();
    m_zoomed.reset();
    if (normal == current()) {
        tell(QStringLiteral("The text is at its normal size, ") + points(normal.page));
        return;
    }
    apply(normal);
    // Normal size is where the next zoom starts afresh.
    m_before.reset();
    m_zoomed.reset();
}

void PageZoom::apply(const Sizes& sizes)
{
    if (!m_before || m_zoomed != current())
        m_before = current();
    QTextEdit* page = &m_window.pageBox();
    const int topLine = topLineOf(*page);

    DisplaySettings d = appState().Display;
    d.MainFontSize = sizes.page;
    d.NoteFontSize = sizes.note;
    d.QueryFontSize = sizes.query;
    settingsChanges().commit(d);
    m_zoomed = current();
    // The commit gives the whole page the main style, as after the options dialog's OK; a zoom
    // shows it again, with the query words in their styles.
    m_window.UpDateBibleText();

    // The page is built anew from the same first verse; the line that stood at the top of the box
    // goes back there, once the whole page is laid out so that the scroll bar reaches it.
    QAbstractTextDocumentLayout* layout = page->document()->documentLayout();
    layout->documentSize();
    const QTextBlock line = page->document()->findBlockByNumber(topLine);
    if (line.isValid() && topLine > 0)
        page->verticalScrollBar()->setValue(int(layout->blockBoundingRect(line).top()));
    tell(QStringLiteral("Text size ") + points(sizes.page) + QStringLiteral(", notes ") + points(sizes.note));
}

void registerZoom(ReaderWindow& window)
{
    new PageZoom(window);
}
