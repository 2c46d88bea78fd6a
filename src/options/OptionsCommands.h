#pragma once

class ReaderWindow;

// The options dialog registers the toolbar's Options and the Options menu's items, the zoom
// commands among them.
void registerOptions(ReaderWindow& window);
