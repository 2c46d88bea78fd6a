#pragma once

class ReaderWindow;

// The options dialog registers the toolbar's Options and the Options menu's items.
void registerOptions(ReaderWindow& window);
