#pragma once

#include "platform/Platform.h"

// The real host services: QMessageBox, QFileDialog, the primary screen, QApplication's cursor.
class QtPlatform : public Platform
{
public:
    void message(const QString& text, Icon icon, const QString& title) override;
    QString openFileName(const QString& title) override;
    int screenWidthTwips() const override;
    int screenHeightTwips() const override;
    int twipsPerPixelX() const override;
    int twipsPerPixelY() const override;
    void setBusy(bool busy) override;
    void processEvents() override;
    CandidateFolders candidateFolders() const override;
    [[noreturn]] void exitNow(int status) override;
};
