// What the panes of the Study window share: the study files of the data folder, the places of the
// main window's page, the names of places, and the links of the entries (bible:, strongs:, topic:).
#pragma once

#include "app/StudyRegistry.h"
#include "store/StudyDatabase.h"

#include <QString>
#include <QStringView>
#include <QVector>

#include <optional>

class BookTable;
class ReaderSession;
class ReaderWindow;

// The data folder of the settings, ending in '/'.
QString studyDataFolder();

// The study files of `kind` ("commentary", "topics") that the panes offer. The one place that
// lists them, so that the panes see what the registry sees.
QVector<StudyFileEntry> studyWorks(const QString& kind);

// The places of the main window's page, from the session's current verse on, as many as a page
// shows (the cursor is back where it stood afterwards). Empty without a cursor.
QVector<StudyPlace> pagePlaces(ReaderSession& session);

// An OSIS reference ("Exod.6.16-Exod.6.20", "Gen.1.1-3", "Num.17", "Ps.23-Ps.24") as places;
// empty when it names no place of the 66 books. A chapter alone has verse 0.
std::optional<StudyRange> osisRange(QStringView osisRef);

// "Genesis 1:3-5", "Genesis 1", "Genesis 1:31-2:3", with the names that `books` shows.
QString rangeText(const StudyRange& range, const BookTable& books);

// Puts the main window on the first verse of `range` through the session's verbs (a jump, which
// Back undoes). Returns a sentence for the user when the Bible read lacks that verse or the page
// shown (a query, a testament) does not hold it; empty when it went there.
QString openInMain(ReaderWindow& main, const StudyRange& range);
