#pragma once

// Makes the application's style the platform's own, with Lectoria's pictures for the arrows that
// a menu bar or tool bar shows when its items do not fit. The style's own pictures of those are
// bitmaps whose first load asks every image format plugin installed whether it reads them, which
// loads them all at start (their libraries, many megabytes, and some milliseconds).
void installApplicationStyle();
