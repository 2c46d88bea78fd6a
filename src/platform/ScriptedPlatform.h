#pragma once

#include "platform/Platform.h"

#include <QList>
#include <QStringList>
#include <QUrl>
#include <functional>

// A test double of the host services: records every message box, answers the open-file dialog
// from a queue, reports a fixed screen, and turns "end the program" into a ProgramExit exception.
// A message box may stay "open" for a while, as a real one does until the user closes it: see
// messageBoxMilliseconds.
class ScriptedPlatform : public Platform
{
public:
    struct Message
    {
        QString text;
        Icon icon;
        QString title;
    };
    struct ProgramExit
    {
        int status;
    };

    ScriptedPlatform();
    ~ScriptedPlatform() override;

    void message(const QString& text, Icon icon, const QString& title) override;
    bool confirm(const QString& text, const QString& title) override;
    QString openFileName(const QString& title) override;
    QString saveFileName(const QString& title, const QString& filter, QString* chosenFilter) override;
    std::optional<int> chooseItem(const QString& title, const QString& prompt, const QStringList& items,
                                  int current) override;
    std::optional<FontChoice> chooseFont(const FontChoice& initial) override;
    std::optional<qint64> chooseColor(qint64 initial) override;
    void composeMail(const QString& subject, const QString& body,
                     std::function<void(const QString& why)> failed) override;
    bool openExternal(const QUrl& url) override;
    int screenWidthTwips() const override { return screenWidthPixels * 15; }
    int screenHeightTwips() const override { return screenHeightPixels * 15; }
    int twipsPerPixelX() const override { return 15; }
    int twipsPerPixelY() const override { return 15; }
    void setBusy(bool busy) override;
    void processEvents() override;
    CandidateFolders candidateFolders() const override { return folders; }
    [[noreturn]] void exitNow(int status) override;

    QList<Message> messages;
    // How long each message box stays open. While one is open a nested event loop runs (timers
    // and posted events go on, as under a real modal box) and every mouse button event that
    // arrives from outside (a user's press or release, as QTest sends them) is swallowed and never
    // reaches the widget it was meant for, as a real modal box keeps it from the window behind.
    // 0, the default, closes each box at once, without an event loop.
    int messageBoxMilliseconds = 0;
    // Closes the open boxes before their time as soon as it returns true (checked every few
    // milliseconds and when a box opens).
    std::function<bool()> closeMessageBoxWhen;
    // Boxes nested deeper than this close at once, so that a fault that opens box after box ends
    // the test instead of hanging it.
    int mostOpenMessageBoxes = 20;
    int openMessageBoxes = 0;                     // boxes open now
    int deepestMessageBoxes = 0;                  // the most that were open at once
    int swallowedReleases = 0;                    // mouse releases that a box kept from the program
    QList<Message> questions;                     // every confirm() asked, with the Question icon
    QList<bool> confirmAnswers;                   // taken from the front; empty list answers Cancel
    QStringList openFileAnswers;                  // taken from the front; empty list answers "cancelled"
    QStringList openFileTitles;                   // titles of the dialogs shown
    QList<std::optional<int>> itemAnswers;        // from the front; empty list: cancelled
    QList<QStringList> itemsOffered;              // the items of each list shown
    QStringList saveFileAnswers;                  // taken from the front; empty list answers "cancelled"
    QStringList saveFileTitles;                   // titles of the save dialogs shown
    QStringList saveFileFilters;                  // the filters each save dialog offered
    QStringList saveFilterAnswers;                // the filter chosen, from the front; none: the first
    QList<std::optional<FontChoice>> fontAnswers; // from the front; empty list: cancelled
    QList<FontChoice> fontsOffered;               // the initial choice of each font chooser
    QList<std::optional<qint64>> colorAnswers;    // from the front; empty list: cancelled
    QList<qint64> colorsOffered;                  // the initial colour of each colour chooser
    struct Mail
    {
        QString subject;
        QString body;
    };
    QList<Mail> mails;
    QString mailFailure; // empty: the mail program takes every message; else why it fails, told at once
    QList<QUrl> externalLinks;
    int screenWidthPixels = 1280;
    int screenHeightPixels = 1024;
    CandidateFolders folders = CandidateFolders::standard();
    int busyDepth = 0;
    int processEventsCalls = 0;
};
