#pragma once

// What the windows that list verses to go to (Found Verses, My Notes) have in common: a filter
// box above a list of rows, the buttons "Go to Verse" and "Close" under it, and the size they
// first open at.

#include <QSize>
#include <functional>

class QAbstractItemView;
class QEvent;
class QFontMetrics;
class QHBoxLayout;
class QPushButton;
class QTreeView;
class QWidget;

// Makes `list` a list of rows to choose one from: whole rows, one at a time, nothing edited, no
// tree, columns in their place.
void setUpRowList(QTreeView* list);

// The keys of the filter box above `list`: Up, Down, Page Up and Page Down move through the
// list and Enter (or Return) calls `enter`. True when `event` is one of them, which is then used.
bool filterBoxKey(QEvent* event, QAbstractItemView* list, const std::function<void()>& enter);

// Makes row `row` of `list` its current one; for -1, the first row, when there is one.
void selectRowOrFirst(QAbstractItemView* list, int row);

// The buttons cmdGoTo ("&Go to Verse") and cmdClose ("&Close") of `window`, neither pressed by
// Enter, and the row at the window's foot that holds them at its right.
QPushButton* newGoToVerseButton(QWidget* window);
QPushButton* newCloseButton(QWidget* window);
QHBoxLayout* buttonRow(QPushButton* goTo, QPushButton* close);

// The size of a list window that has no place of its own yet, for the text of `metrics`.
QSize firstListWindowSize(const QFontMetrics& metrics);
