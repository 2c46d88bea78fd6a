#pragma once

#include "platform/PasteGuard.h"

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QTextEdit>
#include <vector>

class QAbstractTextDocumentLayout;

// The box of the page: a text box that draws the marks of its verses itself, a highlight as a
// band of colour behind the lines of a verse to the box's right edge and a note mark as a wavy
// line under the verse's reference. The marks are no part of the document: its text, lines,
// formats and what a copy gives stay as they are. Their places are taken from the layout when the
// marks or the layout change, not on every paint; the selection is drawn over the bands.
class PageBox : public PasteGuard<QTextEdit>
{
public:
    // The marks of one line (one block of the document).
    struct Mark
    {
        int position = 0;   // of the block
        QColor highlight;   // behind its lines; invalid for none
        int noteLength = 0; // of the characters at its start that the note mark underlines
        bool operator==(const Mark&) const = default;
    };

    explicit PageBox(QWidget* parent = nullptr);

    void setMarks(std::vector<Mark> marks);
    const std::vector<Mark>& marks() const { return m_marks; }

    // Where the marks are drawn, in the document's coordinates: each band reaches from its left
    // to the box's right edge; each wave lies under the characters it marks.
    struct Band
    {
        QRectF rect; // its right is where the text ends; the band goes on to the box's edge
        QColor colour;
    };
    const std::vector<Band>& bands();
    const std::vector<QRectF>& waves();

    // The colour of the note mark: a red-orange that stands out on a light page and a dark one.
    static QColor noteMarkColour();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void placeMarks();
    void watchLayout();

    std::vector<Mark> m_marks;
    bool m_placed = true; // the bands and waves follow the marks and the layout
    std::vector<Band> m_bands;
    std::vector<QRectF> m_waves;
    QPixmap m_wave;         // one tile of the wavy line, repeated along each wave
    qreal m_waveRadius = 0; // of the tile's wave
    qreal m_wavePen = 0;    // the width of the line it is drawn with
    QAbstractTextDocumentLayout* m_layout = nullptr;
};
