#pragma once

#include "platform/Platform.h"

#include <QStringList>

class QProcess;

// The real host services: QMessageBox, QFileDialog, the primary screen and the screens of the
// desktop, QApplication's cursor.
class QtPlatform : public Platform
{
public:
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
    int screenWidthTwips() const override;
    int screenHeightTwips() const override;
    int twipsPerPixelX() const override;
    int twipsPerPixelY() const override;
    QList<QRect> desktopScreens() const override;
    void setBusy(bool busy) override;
    void processEvents() override;
    CandidateFolders candidateFolders() const override;
    [[noreturn]] void exitNow(int status) override;
};

// The font that the font chooser opens on for `initial`. The chooser lists installed faces only,
// so a name that stands for another face (a stand-in such as Nimbus Sans for "MS Sans Serif", or
// the system's nearest match) opens on the face that the name is drawn in, in that face's style
// for the weight and slant of `initial`, with its size and effects.
QFont fontChooserStart(const FontChoice& initial);

// What the font chooser gives back after OK: `initial`, with each property that the user changed
// from `shown` (the font the chooser opened on) taken from `chosen`. OK without a change gives
// `initial` back unchanged: its name, though the chooser showed a stand-in, and its size, though
// the chooser showed it in whole points. The colour is left as it is in `initial`.
FontChoice fontChooserResult(const FontChoice& initial, const QFont& shown, const QFont& chosen);

// Runs `program` with `arguments` to hand a message to the mail program, without waiting for it.
// `failed` runs once, later, on the user-interface thread, when the program cannot be started, ends
// with a status other than 0 or crashes; its argument says why. The process lives until it ends,
// also when the caller is gone; it is returned so that tests can follow it.
QProcess* handOverMail(const QString& program, const QStringList& arguments,
                       const std::function<void(const QString& why)>& failed);

// Why a mail hand-over failed, from the exit status of the desktop's launcher (xdg-email and
// xdg-open: 3 means no program for mail is set up, 4 that it could not take the message).
QString mailFailureReason(int exitStatus);
