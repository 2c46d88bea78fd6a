#pragma once

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

// Keeps the shaped text of the blocks between positions `from` and `to` of `document` after they
// are laid out. A text document otherwise lets it go after each layout, so that every block is
// shaped again each time it is painted; the Study window's columns and panes are painted at every
// step of the page.
inline void keepLayouts(const QTextDocument& document, int from, int to)
{
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= to; block = block.next())
        block.layout()->setCacheEnabled(true);
}
