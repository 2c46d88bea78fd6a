#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QUrl;
class QWidget;
struct CandidateFolders;

// What the font chooser shows and returns: the font and its effects, and the colour (stored as
// a whole number with red in the lowest byte).
struct FontChoice
{
    QString name;
    double size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    qint64 color = 0;
    bool operator==(const FontChoice&) const = default;
};

// Host services that the windows use: message boxes, the common dialogs, the screen in twips,
// the busy pointer, letting pending events run. The program reaches them through
// Platform::instance(); tests install ScriptedPlatform so that nothing ever blocks on a modal box.
class Platform
{
public:
    enum class Icon {
        None,
        Information,
        Exclamation,
        Critical,
        Question
    };

    virtual ~Platform() = default;

    static Platform& instance();
    // Installs `platform` (not owned) as the instance; nullptr goes back to the Qt implementation.
    static void install(Platform* platform);

    // A message box with an OK button. An empty title means the application title
    // "Lectoria for Windows 95".
    virtual void message(const QString& text, Icon icon = Icon::None, const QString& title = {}) = 0;

    // A question with OK and Cancel buttons (Cancel the default); true when the user chose OK.
    // An empty title means the application title.
    virtual bool confirm(const QString& text, const QString& title = {}) = 0;

    // The open-file dialog; an empty result means the user cancelled.
    virtual QString openFileName(const QString& title) = 0;

    // A list to choose one of `items` from, `current` chosen at first; the index chosen, nothing
    // when the user cancelled.
    virtual std::optional<int> chooseItem(const QString& title, const QString& prompt, const QStringList& items,
                                          int current) = 0;

    // The save-file dialog offering the filters of `filter` (separated by ";;"); an empty result
    // means the user cancelled. When `chosenFilter` is given, it is set to the filter chosen
    // (empty when the dialog cannot tell), and a name typed without an extension may come back
    // with the extension of that filter, the dialog having asked about replacing a file of it.
    virtual QString saveFileName(const QString& title, const QString& filter, QString* chosenFilter = nullptr) = 0;

    // The font chooser (size, bold, italic, underline, strike-through and colour); nothing when
    // the user cancelled.
    virtual std::optional<FontChoice> chooseFont(const FontChoice& initial) = 0;
    // The colour chooser; nothing when the user cancelled.
    virtual std::optional<qint64> chooseColor(qint64 initial) = 0;

    // Hands a new message to the user's mail program and returns without waiting for it. When
    // the hand-over fails (no mail program could be started, or the desktop's mail launcher ended
    // in an error, as it does where no mail program is set up), `failed` runs once on the
    // user-interface thread with a sentence that says why; it may run after this call returns.
    virtual void composeMail(const QString& subject, const QString& body,
                             std::function<void(const QString& why)> failed) = 0;
    // Opens a link with the desktop's program for it (a web page, a mail address).
    virtual bool openExternal(const QUrl& url) = 0;

    // The screen's size and the twips per pixel (15 at 96 dpi).
    virtual int screenWidthTwips() const = 0;
    virtual int screenHeightTwips() const = 0;
    virtual int twipsPerPixelX() const = 0;
    virtual int twipsPerPixelY() const = 0;
    // The screens of the whole desktop, in pixels of the virtual desktop, the primary screen
    // first. By default the one screen of screenWidthTwips() by screenHeightTwips().
    virtual QList<QRect> desktopScreens() const;

    // Shows the busy pointer for the whole application (true), or takes back one such showing
    // (false); the default pointer returns when every showing has been taken back. Taking back
    // more than was shown does nothing.
    virtual void setBusy(bool busy) = 0;
    // Lets pending window events run once.
    virtual void processEvents() = 0;

    // The folders that the start-up search for the verse database looks in.
    virtual CandidateFolders candidateFolders() const = 0;

    // Ends the program at once with `status`, running no closing step of any window.
    [[noreturn]] virtual void exitNow(int status) = 0;

    // Default application title for message boxes.
    static QString applicationTitle() { return QStringLiteral("Lectoria for Windows 95"); }
};

// Shows the busy pointer from construction until restore() or destruction, however the handler
// leaves. Busy pointers nest: an inner one restored leaves the outer one showing.
class BusyPointer
{
public:
    BusyPointer() { Platform::instance().setBusy(true); }
    ~BusyPointer() { restore(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
    void restore()
    {
        if (m_busy)
            Platform::instance().setBusy(false);
        m_busy = false;
    }

private:
    bool m_busy = true;
};

inline QList<QRect> Platform::desktopScreens() const
{
    return {QRect(0, 0, screenWidthTwips() / twipsPerPixelX(), screenHeightTwips() / twipsPerPixelY())};
}

// Ends a press of the mouse on `widget` as if the buttons `held` had been let go outside it: a
// button goes up without a click, a scroll bar's arrow stops repeating. A modal box opened while
// a button is held takes the real release, which the widget would otherwise wait for forever.
void endMousePress(QWidget* widget, Qt::MouseButtons held = Qt::LeftButton);

// Conversions at the edge between twips and pixels.
int twipsToPixelsX(double twips);
int twipsToPixelsY(double twips);
double pixelsToTwipsX(int pixels);
double pixelsToTwipsY(int pixels);

// Places a control at left, top, width and height given in twips; a negative size comes out as
// none.
void placeTwips(QWidget* widget, double left, double top, double width, double height);

// Names a control and places it at left, top, width and height given in twips.
template<typename W>
W* placed(W* widget, const QString& name, int left, int top, int width, int height)
{
    widget->setObjectName(name);
    placeTwips(widget, left, top, width, height);
    return widget;
}

// The folders that stand in for the drive-letter folders of the start-up search, in its order.
struct CandidateFolders
{
    QString userData;        // the saved default and the first drive folder (the user's data folder)
    QString drives[6];       // the six drive folders searched in turn, the first being userData
    QString programFiles[2]; // the two program folders, the second taking precedence
    QString secondLectoria;  // the second fixed folder that the database is opened from
    // Where an installed Lectoria keeps its pristine files (verse database, report files, help
    // file): share/lectoria under the program's own prefix, then under each XDG data folder. They
    // are read from, never written: start-up copies them into the user's data folder.
    QStringList installed;

    // The folders of this system: ~/.local/share/lectoria/, /usr/local/share/lectoria/, ...
    static CandidateFolders standard();
};

// Colours are stored as whole numbers with red in the lowest byte, green next, blue in the third.
QColor colorFromValue(qint64 value);
qint64 valueFromColor(const QColor& color);
