#pragma once

#include "app/Settings.h"

#include <QFlags>
#include <QObject>

// The groups of display settings that change together and that windows follow.
enum class SettingsGroup {
    PageStyle = 0x01,   // the page text's font, colours and emphasis, and the verses per page
    NoteStyle = 0x02,   // the note box's font, colours, emphasis and height
    QueryStyles = 0x04, // the seven query-word styles
    Output = 0x08,      // the print and report choices
    Index = 0x10,       // the index font and the number of index items
};
Q_DECLARE_FLAGS(SettingsGroups, SettingsGroup)
Q_DECLARE_OPERATORS_FOR_FLAGS(SettingsGroups)

// The groups in which `before` and `after` differ.
SettingsGroups changedGroups(const DisplaySettings& before, const DisplaySettings& after);

// Announces changes of this run's display settings (appState().Display and VersesPerPage), so
// that each window refreshes itself on them, and whether an editor of the settings is open.
// The settings themselves, and their file, are what AppState and SettingsStore keep.
class SettingsChanges : public QObject
{
    Q_OBJECT
public:
    // Makes `display` this run's display settings and announces the groups that changed since the
    // last commit or beginEditing(): the verses per page count with the page style. Each changed
    // group's signal comes first, then changed() with all of them, which follows every commit
    // (with no group when nothing differs): a commit asks the windows to show the settings anew.
    void commit(const DisplaySettings& display);

    // An editor of the settings opened (it may change the verses per page at once, which the
    // next commit announces) or closed. While one is open, windows that bring themselves back
    // to the front leave it in front.
    void beginEditing();
    void endEditing();
    bool isBeingEdited() const { return m_editing; }

    // Forgets the editor and the verses per page last seen: a new run (or test) begins.
    void reset();

Q_SIGNALS:
    void pageStyleChanged();
    void noteStyleChanged();
    void queryStylesChanged();
    void outputChanged();
    void indexChanged();
    void changed(SettingsGroups groups);

private:
    bool m_editing = false;
    qint16 m_versesPerPage = -1; // as last committed or seen; -1 before any
};

// The announcer of this run's settings.
SettingsChanges& settingsChanges();
