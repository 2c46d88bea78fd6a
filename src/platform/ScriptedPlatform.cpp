#include "platform/ScriptedPlatform.h"

#include <QCoreApplication>
#include <algorithm>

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
    busyDepth = busy ? busyDepth + 1 : std::max(0, busyDepth - 1);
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

QString ScriptedPlatform::saveFileName(const QString& title, const QString&)
{
    saveFileTitles.append(title);
    return saveFileAnswers.isEmpty() ? QString() : saveFileAnswers.takeFirst();
}

std::optional<FontChoice> ScriptedPlatform::chooseFont(const FontChoice& initial)
{
    fontsOffered.append(initial);
    return fontAnswers.isEmpty() ? std::nullopt : fontAnswers.takeFirst();
}

std::optional<qint64> ScriptedPlatform::chooseColor(qint64 initial)
{
    colorsOffered.append(initial);
    return colorAnswers.isEmpty() ? std::nullopt : colorAnswers.takeFirst();
}

void ScriptedPlatform::composeMail(const QString& subject, const QString& body,
                                   std::function<void(const QString& why)> failed)
{
    mails.append({subject, body});
    if (!mailFailure.isEmpty() && failed)
        failed(mailFailure);
}

bool ScriptedPlatform::openExternal(const QUrl& url)
{
    externalLinks.append(url);
    return true;
}
