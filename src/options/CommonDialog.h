#pragma once

#include "platform/Platform.h"

#include <QObject>

// The main window's common dialog `cdlCommon`, used as the font chooser and the colour chooser.
// Like one chooser object, it keeps its properties between uses for as long as the main window
// lives: the font and its effects, and one colour value that the font chooser and the colour
// chooser share. Callers set the properties, open a chooser, then read the properties back.
class CommonDialog : public QObject
{
    Q_OBJECT
public:
    // The common dialog of `owner`, made on first use as its child named "cdlCommon".
    static CommonDialog& of(QObject& owner);

    // The font chooser: shows `font` (with color as its text colour). OK replaces `font` with
    // the choice; Cancel leaves it as it was given.
    void showFont();
    // The colour chooser: shows the shared colour value. OK sets it to the chosen colour;
    // Cancel leaves it as it was.
    void showColor();

    qint64 color() const { return font.color; }
    void setColor(qint64 value) { font.color = value; }

    FontChoice font;

private:
    explicit CommonDialog(QObject& owner);
};
