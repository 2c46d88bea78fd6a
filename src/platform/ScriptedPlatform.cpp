#include "platform/ScriptedPlatform.h"

#include <QCoreApplication>

ScriptedPlatform::ScriptedPlatform()
{
    Platform::install(this);
}

ScriptedPlatform::~ScriptedPlatform()
{
    Platform::install(nullptr);
}

void ScriptedPlatform::message(const QString& text, Icon icon, const QString& title)
{
    messages.append({text, icon, title.isEmpty() ? applicationTitle() : title});
}

QString ScriptedPlatform::openFileName(const QString& title)
{
    openFileTitles.append(title);
    return openFileAnswers.isEmpty() ? QString() : openFileAnswers.takeFirst();
}

void ScriptedPlatform::setBusy(bool busy)
{
    busyDepth = busy ? busyDepth + 1 : 0;
}

void ScriptedPlatform::processEvents()
{
    ++processEventsCalls;
    QCoreApplication::processEvents();
}

void ScriptedPlatform::exitNow(int status)
{
    throw ProgramExit{status};
}
