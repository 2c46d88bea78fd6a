#pragma once

#include "app/Settings.h"

#include <QObject>
#include <QString>
#include <array>
#include <optional>

class ReaderWindow;

// Zooming the page and the note box: their font sizes, and the query words' with them, step
// through ZoomSteps (app/TextZoom.h) and are kept in the display settings as the sizes the options
// dialog shows, so that the dialog and the next start show them too. Zoom In and Zoom Out step
// every size; one at its limit stays, and when all are the caption says so. Normal Size gives
// back the sizes that this run's first zoom started from, while the sizes are still the ones that
// zooming left; else (nothing zoomed this run, or the options dialog set other sizes since) the
// default sizes, 12 points (13 for the query words). The line at the top of the page stays at the
// top, and in query mode the query words keep their styles. While the options dialog is open a zoom is refused, with a word, so
// that the dialog's OK does not undo it.
class PageZoom : public QObject
{
    Q_OBJECT
public:
    // Registers the three zoom commands of `window`, which owns the zoom.
    explicit PageZoom(ReaderWindow& window);

    void zoomIn();
    void zoomOut();
    void normalSize();

private:
    struct Sizes
    {
        QString page;
        QString note;
        std::array<QString, QueryStyleCount> query;
        bool operator==(const Sizes&) const = default;
    };

    bool refusedWhileEditing();
    // Commits `sizes` as the page's and the note box's, keeping the top verse, and names them in
    // the caption.
    void apply(const Sizes& sizes);
    Sizes current() const;
    void tell(const QString& text);

    ReaderWindow& m_window;
    std::optional<Sizes> m_before; // the sizes that this run's zooming started from
    std::optional<Sizes> m_zoomed; // the sizes that it left
};

// The zoom commands of the Options menu: Zoom In, Zoom Out and Normal Size.
void registerZoom(ReaderWindow& window);
