/*
 * Paints cell text piece by piece so that verse references look like links, and remembers where
 * each link was drawn. paint() gets the references through a cache keyed by text and stores the
 * link rectangles per index; clicks, tool tips and the hand pointer then look these up through
 * linkAt(). A cell therefore has no links until it has been painted, and none once its text
 * differs from what was painted.
 */
#include "search/NoteLinkDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

NoteLinkDelegate::NoteLinkDelegate(QAbstractItemView& view, Finder find, Tip tip)
    : QStyledItemDelegate(&view)
    , m_view(view)
    , m_viewport(view.viewport())
    , m_find(std::move(find))
    , m_tip(std::move(tip))
{
    // Without tracking, mouse moves arrive only while a button is held, and the hand would not
    // appear on hovering.
    m_view.setMouseTracking(true);
    m_view.viewport()->installEventFilter(this);
}

std::vector<TextReference> NoteLinkDelegate::referencesOf(const QString& text) const
{
    auto at = m_found.constFind(text);
    if (at == m_found.constEnd()) {
        // Keeps the cache bounded by emptying it whole: it may grow to 2001 texts, and the next
        // new text clears it first. Callers get a copy of the references, so clearing does not
        // disturb them.
        if (m_found.size() > 2000)
            m_found.clear();
        at = m_found.insert(text, m_find(text));
    }
    return *at;
}

void NoteLinkDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QString text = opt.text;
    const std::vector<TextReference> refs = referencesOf(text);
    if (refs.empty()) {
        // Drops links left from an earlier text of this cell, then leaves the drawing to the base
        // class.
        m_drawn.remove(index);
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The text's rectangle as the style lays the cell out, then the cell without its text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect =
        style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).adjusted(margin, 0, -margin, 0);
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const bool selected = opt.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                            : QPalette::Inactive;
    const QColor plainColour = opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    // On a selected row a link takes the highlighted text colour and is told apart by its
    // underline alone.
    const QColor linkColour = selected ? plainColour : opt.palette.color(group, QPalette::Link);
    QFont linkFont = opt.font;
    linkFont.setUnderline(true);

    Drawn drawn;
    drawn.text = text;
    painter->save();
    painter->setClipRect(textRect);
    int x = textRect.left();
    qsizetype at = 0;
    // Draws the characters from `from` up to but not including `to` at x and moves x past them.
    // Empty pieces and pieces beyond the right edge are skipped, so a link out of sight gets no
    // rectangle.
    const auto draw = [&](qsizetype from, qsizetype to, const TextReference* ref) {
        if (to <= from || x >= textRect.right())
            return;
        const QFont& font = ref ? linkFont : opt.font;
        const QFontMetrics metrics(font);
        QString part = text.mid(from, to - from);
        const int room = textRect.right() - x;
        if (metrics.horizontalAdvance(part) > room)
            part = metrics.elidedText(part, Qt::ElideRight, room);
        const int width = metrics.horizontalAdvance(part);
        painter->setFont(font);
        painter->setPen(ref ? linkColour : plainColour);
        const QRect rect(x, textRect.top(), width, textRect.height());
        painter->drawText(rect, int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine, part);
        // The rectangle covers only what was drawn, but the link keeps its full wording even when
        // the piece was shortened with an ellipsis.
        if (ref)
            drawn.links.push_back({*ref, text.mid(from, to - from), rect});
        x += width;
    };
    // Alternates plain text and links: for "See John 3:16 now" with a reference from 4 to 13 it
    // draws "See ", "John 3:16" and, after the loop, " now". This relies on references in
    // ascending order that do not overlap.
    for (const TextReference& r : refs) {
        draw(at, r.start, nullptr);
        draw(r.start, r.end(), &r);
        at = r.end();
    }
    draw(at, text.size(), nullptr);
    painter->restore();
    m_drawn.insert(index, drawn);
}

std::vector<NoteLinkDelegate::Link> NoteLinkDelegate::linksOf(const QModelIndex& index) const
{
    const auto at = m_drawn.constFind(index);
    // The model may have changed since the last painting; rectangles measured for another text
    // must not be used.
    if (at == m_drawn.constEnd() || at->text != index.data(Qt::DisplayRole).toString())
        return {};
    return at->links;
}

// The pointer leads into m_drawn and holds only until that hash next changes.
const NoteLinkDelegate::Link* NoteLinkDelegate::linkAt(const QModelIndex& index, QPoint point) const
{
    const auto at = m_drawn.constFind(index);
    if (at == m_drawn.constEnd() || at->text != index.data(Qt::DisplayRole).toString())
        return nullptr;
    for (const Link& link : at->links)
        if (link.rect.contains(point))
            return &link;
    return nullptr;
}

bool NoteLinkDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            if (const Link* link = linkAt(index, mouse->position().toPoint())) {
                // A double-click on a link is the click that has already gone there.
                if (type == QEvent::MouseButtonRelease) {
                    // Copied because a receiver of the signal may cause a repaint or call
                    // forget(), either of which can invalidate the pointer.
                    const Link chosen = *link;
                    Q_EMIT linkActivated(chosen.written, chosen.reference);
                }
                return true;
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool NoteLinkDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index)
{
    if (event->type() == QEvent::ToolTip) {
        if (const Link* link = linkAt(index, event->pos())) {
            // With the link's rectangle given, the tip goes away once the pointer leaves that
            // link.
            QToolTip::showText(event->globalPos(), m_tip(link->written, link->reference), view->viewport(), link->rect);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

bool NoteLinkDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_viewport && (event->type() == QEvent::MouseMove || event->type() == QEvent::Leave)) {
        // A Leave event keeps this false, so the hand is taken back when the pointer leaves the
        // viewport.
        bool hand = false;
        if (event->type() == QEvent::MouseMove) {
            const QPoint point = static_cast<QMouseEvent*>(event)->position().toPoint();
            hand = linkAt(m_view.indexAt(point), point) != nullptr;
        }
        if (hand != m_hand) {
            m_hand = hand;
            if (hand)
                m_view.viewport()->setCursor(Qt::PointingHandCursor);
            else
                m_view.viewport()->unsetCursor();
        }
    }
    // The viewport's events go on to the view untouched; the base filter is meant for cell editors
    // and would treat some keys as editing keys.
    if (watched == m_viewport)
        return false;
    return QStyledItemDelegate::eventFilter(watched, event);
}

// Both caches must go, since the drawn links hold copies of the old references. Until the repaint
// requested here has run, no cell has a link.
void NoteLinkDelegate::forget()
{
    m_found.clear();
    m_drawn.clear();
    m_view.viewport()->update();
}
