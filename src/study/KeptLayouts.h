#pragma once

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

// Keeps the shaped text of the blocks between positions `from` and `to` of `document` once they
// are laid out. A text document otherwise lets it go after each layout: a table's cell is laid
// out twice (once to measure it), and every block that is painted is shaped again each time, so
// that the Study window's columns, painted at every step, would be shaped many times over.
inline void keepLayouts(const QTextDocument& document, int from, int to)
{
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= to; block = block.next())
        block.layout()->setCacheEnabled(true);
}
