#pragma once

#include "app/NoteReferences.h"

#include <QHash>
#include <QRect>
#include <QStyledItemDelegate>
#include <functional>
#include <vector>

class QAbstractItemView;

// Draws the text of a list's cells with the verse references in it as links (underlined, in the
// link colour) and activates a link by a click: linkActivated() names the reference and how it
// is written. Over a link the pointer is the pointing hand and the tip says where it goes; a
// click elsewhere in the cell, a double-click and the keys work on the row as before.
class NoteLinkDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using Finder = std::function<std::vector<TextReference>(const QString& text)>;
    using Tip = std::function<QString(const QString& written, const TextReference& reference)>;
    // `find` gives the references of a cell's text; `tip` says where a link goes.
    NoteLinkDelegate(QAbstractItemView& view, Finder find, Tip tip);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The references of the cell's text as last drawn, and the place of each link in the view.
    struct Link
    {
        TextReference reference;
        QString written;
        QRect rect; // in the view's viewport
    };
    // Another Bible is read: the references are read again.
    void forget();

    std::vector<Link> linksOf(const QModelIndex& index) const;
    // The link drawn at `point` of the viewport, or null.
    const Link* linkAt(const QModelIndex& index, QPoint point) const;

Q_SIGNALS:
    void linkActivated(const QString& written, const TextReference& reference);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Drawn
    {
        QString text;
        std::vector<Link> links;
    };
    std::vector<TextReference> referencesOf(const QString& text) const;

    QAbstractItemView& m_view;
    // The view's viewport, kept: the filter meets it while the view is destroyed, when the view
    // can no longer be asked for it.
    QWidget* m_viewport;
    Finder m_find;
    Tip m_tip;
    mutable QHash<QString, std::vector<TextReference>> m_found; // by cell text
    mutable QHash<QPersistentModelIndex, Drawn> m_drawn;
    bool m_hand = false;
};
