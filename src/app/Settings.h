#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

class SettingsStore;

// Where the main window stands and which folder holds the verse database. Places and sizes are
// in twips; DataPath ends in '/' once the start-up search for the database has run.
struct AppSettings
{
    qint32 WindowTop = 0;
    qint32 WindowWidth = 0;
    qint32 WindowHeight = 0;
    qint32 WindowLeft = 0;
    QString DataPath;
    // The translation read, as a file name under DataPath ("bibles/web.mdb"); empty for the
    // King James Version of bible.mdb.
    QString Bible;
    // Where the Found Verses window stood and how large it was when it last closed: left, top,
    // width and height in twips, separated by commas; empty until it has been closed once.
    QString FoundVersesPlace;

    bool operator==(const AppSettings&) const = default;
};

// The number of query-word styles, each with its own font, size, colour and emphasis.
inline constexpr int QueryStyleCount = 7;

// The display and output choices, each field named after its settings key. Three kinds of
// field: text (a QString), flag (qint16, 0 off and -1 on) and value (a QString that keeps the
// text as read from the store until a number is assigned with valueFromNumber(); it is used as
// a number through valueAsNumber()). The whole record is copied by value.
struct DisplaySettings
{
    QString MainFontName;
    QString MainFontSize;
    QString MainColor;
    qint16 MainBold = 0;
    qint16 MainUnderline = 0;
    qint16 MainItalic = 0;
    QString BackColor;
    QString NoteFontName;
    QString NoteFontSize;
    QString NoteColor;
    qint16 NoteBold = 0;
    qint16 NoteUnderline = 0;
    qint16 NoteItalic = 0;
    QString NoteBackColor;
    QString NoteHeight;
    QString IndexFontName;
    QString IndexFontSize;
    qint16 IndexBold = 0;
    qint16 IndexUnderline = 0;
    qint16 IndexItalic = 0;
    std::array<QString, QueryStyleCount> QueryFont;
    std::array<QString, QueryStyleCount> QueryFontSize;
    std::array<QString, QueryStyleCount> QueryColor;
    std::array<QString, QueryStyleCount> QueryBold;
    std::array<QString, QueryStyleCount> QueryUnderline;
    std::array<QString, QueryStyleCount> QueryItalic;
    std::array<QString, QueryStyleCount> QueryStrikeThru;
    QString PrintFontSize;
    QString PrintPaperMarginSize;
    QString NumPagesToPrint;
    QString ReportName;
    QString NumIndexItems;
    QString OptionNumPagesToPrint;
    // The passage typed in the output dialog ("Romans 5:1-8:39"), kept as typed.
    QString PrintPassage;

    bool operator==(const DisplaySettings&) const = default;
};

// Reads every setting from `store` in its fixed order. A key that is absent gives its default;
// the two window size defaults are 90 % of the screen's width and height in twips. A text that
// does not convert (a window value that is not a number or lies outside 32 bits, a leading
// number outside 16 bits) leaves its field as it was. The caller settles DataPath afterwards.
void LoadSettings(const SettingsStore& store, AppSettings& app, qint16& versesPerPage, DisplaySettings& display,
                  int screenWidthTwips, int screenHeightTwips);

// Writes every setting to `store` in its fixed order, then syncs it. The window's place and
// size are the main window's current ones, not those of `app`. The first failing write throws
// SettingsError and stops the saving; keys not yet written keep their stored values.
void SaveSettings(SettingsStore& store, const AppSettings& app, qint16 versesPerPage, const DisplaySettings& display,
                  double windowTop, double windowWidth, double windowLeft, double windowHeight);

// The default data folder: "lectoria/" in the user's data folder (~/.local/share/lectoria/).
QString defaultDataPath();

// The leading number of a text: blanks skipped, an optional sign, digits and an optional
// decimal part ("  12.5cm" gives 12.5); 0 when the text does not begin with a number. A number
// too large for a double gives the largest double of its sign.
double valueAsNumber(const QString& text);

// valueAsNumber() rounded to the nearest whole number (halves to the even neighbour), or
// nothing when that lies outside 32 bits.
std::optional<qint32> valueAsInt32(const QString& text);

// The text form of a number assigned to a value field: plain decimal with no leading blank,
// no exponent and no trailing zeros ("255", "-1", "12.5").
QString valueFromNumber(double number);
