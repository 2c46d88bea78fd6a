/*
 * Compares the display settings in use with a new set, group by group, and signals which groups
 * differ. commit() works out the groups, stores the settings in appState(), then emits a signal
 * per changed group and changed() last. The verses per page lie outside DisplaySettings, so
 * beginEditing() notes their value for the next commit() to compare with.
 */
#include "app/SettingsChanges.h"

#include "app/AppState.h"

#include <tuple>

namespace {

// The tuple holds references into d, so it is usable only while d lives, and comparing two of them
// compares the fields' values. A field missing here can change without its group being flagged.
auto pageStyle(const DisplaySettings& d)
{
    return std::tie(d.MainFontName, d.MainFontSize, d.MainColor, d.MainBold, d.MainUnderline, d.MainItalic,
                    d.BackColor);
}

auto noteStyle(const DisplaySettings& d)
{
    return std::tie(d.NoteFontName, d.NoteFontSize, d.NoteColor, d.NoteBold, d.NoteUnderline, d.NoteItalic,
                    d.NoteBackColor, d.NoteHeight);
}

auto queryStyles(const DisplaySettings& d)
{
    return std::tie(d.QueryFont, d.QueryFontSize, d.QueryColor, d.QueryBold, d.QueryUnderline, d.QueryItalic,
                    d.QueryStrikeThru);
}

auto output(const DisplaySettings& d)
{
    return std::tie(d.PrintFontSize, d.PrintPaperMarginSize, d.NumPagesToPrint, d.ReportName, d.OptionNumPagesToPrint,
                    d.PrintPassage);
}

auto index(const DisplaySettings& d)
{
    return std::tie(d.IndexFontName, d.IndexFontSize, d.IndexBold, d.IndexUnderline, d.IndexItalic, d.NumIndexItems);
}

} // namespace

SettingsGroups changedGroups(const DisplaySettings& before, const DisplaySettings& after)
{
    SettingsGroups groups;
    groups.setFlag(SettingsGroup::PageStyle, pageStyle(before) != pageStyle(after));
    groups.setFlag(SettingsGroup::NoteStyle, noteStyle(before) != noteStyle(after));
    groups.setFlag(SettingsGroup::QueryStyles, queryStyles(before) != queryStyles(after));
    groups.setFlag(SettingsGroup::Output, output(before) != output(after));
    groups.setFlag(SettingsGroup::Index, index(before) != index(after));
    return groups;
}

void SettingsChanges::commit(const DisplaySettings& display)
{
    AppState& s = appState();
    SettingsGroups groups = changedGroups(s.Display, display);
    // A negative value means none was seen yet, so nothing is compared. With 1 noted and 3 now in
    // appState(), PageStyle is set even when no font or colour differs.
    if (m_versesPerPage >= 0 && m_versesPerPage != s.VersesPerPage)
        groups |= SettingsGroup::PageStyle;
    // Stored after the comparison, which needs the old settings, and before the signals, so that
    // directly connected slots read the new ones.
    s.Display = display;
    m_versesPerPage = s.VersesPerPage;
    if (groups.testFlag(SettingsGroup::PageStyle))
        Q_EMIT pageStyleChanged();
    if (groups.testFlag(SettingsGroup::NoteStyle))
        Q_EMIT noteStyleChanged();
    if (groups.testFlag(SettingsGroup::QueryStyles))
        Q_EMIT queryStylesChanged();
    if (groups.testFlag(SettingsGroup::Output))
        Q_EMIT outputChanged();
    if (groups.testFlag(SettingsGroup::Index))
        Q_EMIT indexChanged();
    Q_EMIT changed(groups);
}

void SettingsChanges::beginEditing()
{
    m_editing = true;
    m_versesPerPage = appState().VersesPerPage;
}

void SettingsChanges::endEditing()
{
    m_editing = false;
}

void SettingsChanges::reset()
{
    m_editing = false;
    m_versesPerPage = -1;
}

SettingsChanges& settingsChanges()
{
    static SettingsChanges changes;
    return changes;
}
