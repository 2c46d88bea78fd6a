/*
 * Answers dialogs from lists that a test fills beforehand and records what was asked. Each request
 * takes the first answer off its list, and a dialog whose list is empty counts as cancelled. The
 * object is the platform instance from its construction to its destruction. Only message() may
 * hold its caller in an event loop, and only when messageBoxMilliseconds is above 0.
 */
#include "platform/ScriptedPlatform.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

namespace {

// Keeps the mouse button events that come from outside from every widget while a box is open.
class ModalInputBlock : public QObject
{
public:
    explicit ModalInputBlock(int& releases)
        : m_releases(releases)
    {
        // A filter on the application sees events before the widgets do. With nested boxes the
        // newest filter runs first and stops the event, so a release is counted once.
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~ModalInputBlock() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only events from the window system are spontaneous; those sent by code, such as the
        // releases of endMousePress(), pass through.
        if (!watched->isWidgetType() || !event->spontaneous())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonRelease: ++m_releases; return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: return true;
        default: return false;
        }
    }

private:
    int& m_releases;
};

} // namespace

ScriptedPlatform::ScriptedPlatform()
{
    Platform::install(this);
}

ScriptedPlatform::~ScriptedPlatform()
{
    // Goes back to the Qt implementation, not to an object installed earlier.
    Platform::install(nullptr);
}

void ScriptedPlatform::message(const QString& text, Icon icon, const QString& title)
{
    // Recorded before the early returns, so a message is listed even when no box is simulated.
    messages.append({text, icon, title.isEmpty() ? applicationTitle() : title});
    if (messageBoxMilliseconds <= 0 || !QCoreApplication::instance())
        return;
    const auto closing = [this] { return closeMessageBoxWhen && closeMessageBoxWhen(); };
    // The loop below runs events, and their handlers may call message() again; this limits how
    // deep that goes.
    if (openMessageBoxes >= mostOpenMessageBoxes || closing())
        return;
    ++openMessageBoxes;
    deepestMessageBoxes = std::max(deepestMessageBoxes, openMessageBoxes);
    {
        // The inner scope removes the filter and both timers before the box is counted as closed.
        ModalInputBlock block(swallowedReleases);
        QEventLoop loop;
        QTimer timeUp;
        timeUp.setSingleShot(true);
        QObject::connect(&timeUp, &QTimer::timeout, &loop, &QEventLoop::quit);
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&loop, &closing] {
            if (closing())
                loop.quit();
        });
        timeUp.start(messageBoxMilliseconds);
        // The condition is polled every 5 ms; the loop ends when it holds or the time is up.
        check.start(5);
        loop.exec();
    }
    --openMessageBoxes;
}

bool ScriptedPlatform::confirm(const QString& text, const QString& title)
{
    questions.append({text, Icon::Question, title.isEmpty() ? applicationTitle() : title});
    return !confirmAnswers.isEmpty() && confirmAnswers.takeFirst();
}

QString ScriptedPlatform::openFileName(const QString& title)
{
    openFileTitles.append(title);
    return openFileAnswers.isEmpty() ? QString() : openFileAnswers.takeFirst();
}

std::optional<int> ScriptedPlatform::chooseItem(const QString& /*title*/, const QString& /*prompt*/,
                                                const QStringList& items, int /*current*/)
{
    itemsOffered.append(items);
    // The answers are optionals themselves, so a test can also queue a cancel between choices.
    return itemAnswers.isEmpty() ? std::nullopt : itemAnswers.takeFirst();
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
    // Thrown instead of ending the process, so the test can catch the status; control still never
    // returns to the caller.
    throw ProgramExit{status};
}

QString ScriptedPlatform::saveFileName(const QString& title, const QString& filter, QString* chosenFilter)
{
    saveFileTitles.append(title);
    saveFileFilters.append(filter);
    // Without a scripted filter the first one offered is taken: "Text (*.txt);;All (*)" gives
    // "Text (*.txt)". It is reported even when the file name comes back empty.
    const QString chosen =
        saveFilterAnswers.isEmpty() ? filter.section(QStringLiteral(";;"), 0, 0) : saveFilterAnswers.takeFirst();
    if (chosenFilter)
        *chosenFilter = chosen;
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
    // Runs before composeMail() returns, unlike a real launcher's later report.
    if (!mailFailure.isEmpty() && failed)
        failed(mailFailure);
}

bool ScriptedPlatform::openExternal(const QUrl& url)
{
    externalLinks.append(url);
    return true;
}
