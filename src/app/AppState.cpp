#include "app/AppState.h"

#include "app/SettingsChanges.h"

#include <QFileInfo>
#include <QFont>

AppState& appState()
{
    static AppState state;
    return state;
}

void installFontSubstitutes()
{
    // The settings name the fonts of the system the program grew up on; these stand-ins have the
    // same widths, so captions and pages keep their proportions.
    QFont::insertSubstitutions(
        QStringLiteral("MS Sans Serif"),
        {QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               {QStringLiteral("Nimbus Roman"), QStringLiteral("Liberation Serif")});
}

QFont dialogFont(double points, bool bold)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void InitGlobals()
{
    installFontSubstitutes();
    AppState& s = appState();
    s.DatabaseFileName = QStringLiteral("bible.mdb");
    settingsChanges().reset();
    s.DatabaseOverride.clear();
    s.DesktopColours = false;
}

bool FileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    // Looked at, never opened: opening a named pipe or a device can wait for ever.
    const QFileInfo info(path);
    return info.isFile() && info.isReadable();
}
