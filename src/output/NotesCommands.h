#pragma once

class ReaderWindow;

// File, "Export Notes..." writes every note to a file in the format its name asks for; File,
// "Import Notes..." merges the notes of a file in Lectoria's own format into the verse database.
void registerNotesExchange(ReaderWindow& window);
