#pragma once

class ReaderWindow;

// The output dialog registers Print and PrintPreview, which the File menu's output items run too.
void registerOutput(ReaderWindow& window);
