#pragma once

#include <QList>
#include <QRect>

// Where a window whose place and size were saved in an earlier run goes on the screens of this
// one (all in pixels of the virtual desktop, which may hold several screens side by side or
// stacked): its size is at most twice the extent of the whole desktop, and it keeps its place
// when it stands at least `margin` pixels each way on one of the screens. Otherwise it is
// moved, as little as it takes, onto the screen that holds most of it (or, when it lies off
// every screen, the nearest one) until it stands that far on it. With no screen the place is
// kept.
QRect placeOnScreens(const QRect& saved, const QList<QRect>& screens, int margin = 100);
