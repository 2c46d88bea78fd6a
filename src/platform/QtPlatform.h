#pragma once

#include "platform/Platform.h"

// The real host services: QMessageBox, QFileDialog, the primary screen and the screens of the
// desktop, QApplication's cursor.
class QtPlatform : public Platform
{
public:
    void message(const QString& text, Icon icon, const QString& title) override;
    QString openFileName(const QString& title) override;
    QString saveFileName(const QString& title, const QString& filter) override;
    std::optional<FontChoice> chooseFont(const FontChoice& initial) override;
    std::optional<qint64> chooseColor(qint64 initial) override;
    bool composeMail(const QString& subject, const QString& body) override;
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
