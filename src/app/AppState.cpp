#include "app/AppState.h"

#include <QFile>
#include <QFileInfo>

AppState& appState()
{
    static AppState state;
    return state;
}

void InitGlobals()
{
    AppState& s = appState();
    s.CurrentRecordset.reset();
    s.VerseDatabase.reset();
    s.QueryActive = false;
    s.VerseCountText = QStringLiteral("31155");
    s.LastScrollValue = 2;
    s.QueryTexts.fill(QString());
    s.QueryOperators.fill(QStringLiteral("OR"));
    s.DatabaseFileName = QStringLiteral("bible.mdb");
    s.Books = BookTable();
    s.QuerySql.clear();
    s.HighlightWords.fill(QString());
    s.QueryDialogBusy = false;
    s.Repositioning = false;
    s.OptionsOpen = false;
}

bool FileExists(const QString& path)
{
    if (path.isEmpty() || QFileInfo(path).isDir())
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}
