/*
 * Carries the program's settings between a key-value store and plain records in memory. One table
 * ties each key to a member pointer and a default, and the pointer's type alone selects how text
 * is converted in either direction. Loading walks that table, while saving walks a separate list
 * of keys and looks each one up in the table, so both must know a key for it to be loaded and
 * saved. The number helpers at the end define the text form of numbers for both directions.
 */
#include "app/Settings.h"

#include "app/SettingsStore.h"

#include <QLocale>
#include <QStandardPaths>
#include <QStringList>

#include <cmath>
#include <limits>
#include <variant>
#include <vector>

namespace {

using QueryStyles = std::array<QString, QueryStyleCount>;

// VersesPerPage is a record of its own, not a field of AppSettings or DisplaySettings.
struct VersesPerPageField
{
};

// The field that a key fills. Its type says how the key's text is converted: a window value to
// a whole number, VersesPerPage and the flags to the leading number, text and value fields as is.
using Field = std::variant<qint32 AppSettings::*, QString AppSettings::*, VersesPerPageField,
                           QString DisplaySettings::*, qint16 DisplaySettings::*, QueryStyles DisplaySettings::*>;

// Every source but Text is worked out at load time, since it depends on the screen or the user's
// folders while the table is built only once.
enum class DefaultFrom {
    Text,
    NinetyPercentOfScreenWidth,
    NinetyPercentOfScreenHeight,
    DataFolder,
};

// The table fills this by position, so the order of the members matters. The member pointer given
// for the field picks the matching alternative of Field by its type.
struct Setting
{
    QString key; // the spelling in which it is read; writeOrder() gives the written one
    Field field;
    int index = 0; // the element of a query-style array
    QString defaultText;
    DefaultFrom defaultFrom = DefaultFrom::Text;
};

// The table and writeOrder() both build their numbered keys here, so the spellings agree:
// "QueryFont" with 0 gives "QueryFont0".
QString indexedKey(const char* stem, int index)
{
    return QLatin1String(stem) + QString::number(index);
}

// Every key with its field and default, in the order in which LoadSettings reads them.
const std::vector<Setting>& settingsTable()
{
    // Built on first use and const from then on, so the references that settingFor() hands out
    // stay valid.
    static const std::vector<Setting> table = [] {
        using A = AppSettings;
        using D = DisplaySettings;
        std::vector<Setting> t{
            {"WindowTop", &A::WindowTop, 0, "0"},
            {"WindowWidth", &A::WindowWidth, 0, {}, DefaultFrom::NinetyPercentOfScreenWidth},
            {"WindowLeft", &A::WindowLeft, 0, "0"},
            {"WindowHeight", &A::WindowHeight, 0, {}, DefaultFrom::NinetyPercentOfScreenHeight},
            {"VersesPerPage", VersesPerPageField{}, 0, "5"},
        };
        // Keys are grouped by style here, with the colours left to a loop of their own below. The
        // query-style fields are all text, so even "-1" and "0" for bold are stored unconverted.
        for (int i = 0; i < QueryStyleCount; ++i) {
            t.push_back({indexedKey("QueryFont", i), &D::QueryFont, i, "MS Sans Serif"});
            t.push_back({indexedKey("QueryFontSize", i), &D::QueryFontSize, i, "13"});
            t.push_back({indexedKey("QueryBold", i), &D::QueryBold, i, "-1"});
            t.push_back({indexedKey("QueryItalic", i), &D::QueryItalic, i, "0"});
            t.push_back({indexedKey("QueryUnderline", i), &D::QueryUnderline, i, "-1"});
            t.push_back({indexedKey("QueryStrikeThru", i), &D::QueryStrikeThru, i, "0"});
        }
        // Red, blue, olive, green, dark red, crimson and slate blue.
        const char* const queryColours[QueryStyleCount] = {"255", "16711680", "4227200", "65280",
                                                           "128", "3278280",  "12615808"};
        // A colour is blue * 65536 + green * 256 + red: olive is 64 * 65536 + 128 * 256 + 128 =
        // 4227200. The list needs an entry for each style, because a larger QueryStyleCount would
        // leave null pointers at its end.
        for (int i = 0; i < QueryStyleCount; ++i)
            t.push_back({indexedKey("QueryColor", i), &D::QueryColor, i, queryColours[i]});
        const std::vector<Setting> rest{
            {"BackColor", &D::BackColor, 0, "12632256"},
            {"MainColor", &D::MainColor, 0, "0"},
            {"MainUnderline", &D::MainUnderline, 0, "0"},
            {"MainItalic", &D::MainItalic, 0, "0"},
            {"MainBold", &D::MainBold, 0, "0"},
            {"MainFontSize", &D::MainFontSize, 0, "12"},
            {"MainFontName", &D::MainFontName, 0, "MS Sans Serif"},
            {"NoteBackColor", &D::NoteBackColor, 0, "16711680"},
            {"NoteColor", &D::NoteColor, 0, "16767215"},
            {"NoteUnderline", &D::NoteUnderline, 0, "0"},
            {"NoteItalic", &D::NoteItalic, 0, "0"},
            {"NoteBold", &D::NoteBold, 0, "-1"},
            {"NoteFontSize", &D::NoteFontSize, 0, "12"},
            {"NoteFontName", &D::NoteFontName, 0, "MS Sans Serif"},
            {"NoteHeight", &D::NoteHeight, 0, "73"},
            {"IndexUnderline", &D::IndexUnderline, 0, "0"},
            {"IndexItalic", &D::IndexItalic, 0, "0"},
            {"IndexBold", &D::IndexBold, 0, "0"},
            {"IndexFontSize", &D::IndexFontSize, 0, "10"},
            {"IndexFontName", &D::IndexFontName, 0, "MS Sans Serif"},
            {"OptionNumPagesToPrint", &D::OptionNumPagesToPrint, 0, "0"},
            {"NumPagesToPrint", &D::NumPagesToPrint, 0, "50"},
            {"PrintPaperMarginSize", &D::PrintPaperMarginSize, 0, "1"},
            {"PrintFontSize", &D::PrintFontSize, 0, "12"},
            {"Reportname", &D::ReportName, 0, "12normal.rpt"},
            {"NumIndexItems", &D::NumIndexItems, 0, "50"},
            {"Path", &A::DataPath, 0, {}, DefaultFrom::DataFolder},
            {"Bible", &A::Bible, 0, ""},
            {"FoundVersesPlace", &A::FoundVersesPlace, 0, ""},
            {"PrintPassage", &D::PrintPassage, 0, ""},
        };
        t.insert(t.end(), rest.begin(), rest.end());
        return t;
    }();
    return table;
}

// Every key in the order and spelling in which SaveSettings writes them.
const QStringList& writeOrder()
{
    // A new setting must be entered here as well as in settingsTable(). A key only in the table is
    // read but never saved, and a key only here makes the lookup in settingFor() fail.
    static const QStringList order = [] {
        QStringList o{"Path", "WindowTop", "WindowWidth", "WindowLeft", "WindowHeight", "VersesPerPage"};
        for (int i = 0; i < QueryStyleCount; ++i) {
            for (const char* stem : {"QueryFont", "QueryFontSize", "QueryColor", "QueryBold", "QueryItalic",
                                     "QueryUnderline", "QueryStrikeThru"})
                o << indexedKey(stem, i);
        }
        // clang-format off
        o << "BackColor" << "MainColor" << "MainItalic" << "MainUnderline" << "MainBold"
          << "MainFontSize" << "MainFontName" << "NoteBackColor" << "NoteColor" << "NoteItalic"
          << "NoteUnderline" << "NoteBold" << "NoteFontSize" << "NoteFontName" << "NoteHeight"
          << "IndexItalic" << "IndexUnderline" << "IndexBold" << "IndexFontSize"
          << "IndexFontName" << "PrintPaperMarginSize" << "NumPagesToPrint" << "PrintFontSize"
          << "ReportName" << "NumIndexItems" << "OptionNumPagesToPrint" << "PrintPassage" << "Bible"
          << "FoundVersesPlace";
        // clang-format on
        return o;
    }();
    return order;
}

// Case is ignored because the table has "Reportname" where writeOrder() has "ReportName"; an exact
// comparison would not find that setting.
const Setting& settingFor(const QString& key)
{
    for (const Setting& s : settingsTable()) {
        if (s.key.compare(key, Qt::CaseInsensitive) == 0)
            return s;
    }
    // Getting here is undefined behaviour in a release build, so callers may pass only keys that
    // the table holds.
    Q_UNREACHABLE();
}

// Merges several lambdas into one object whose call operators overload each other, so std::visit
// picks the lambda by the type of the member pointer. A new alternative in Field does not compile
// until each visitor handles it.
template<class... Ts>
struct Overloaded : Ts...
{
    using Ts::operator()...;
};

// Rounds to the nearest whole number, halves to the even neighbour; nothing outside T's range.
template<typename T>
std::optional<T> roundedInto(double number)
{
    if (!std::isfinite(number))
        return std::nullopt;
    const double rounded = std::nearbyint(number);
    // The range is tested after rounding and before the cast, which would be undefined for a
    // number that does not fit. For qint16, 32767.4 becomes 32767 and is kept, while 32767.5
    // becomes 32768 and gives nothing.
    if (rounded < double(std::numeric_limits<T>::min()) || rounded > double(std::numeric_limits<T>::max()))
        return std::nullopt;
    return T(rounded);
}

// A window value: the whole text, blanks around it allowed, must be a number.
std::optional<qint32> windowValue(const QString& text)
{
    bool ok = false;
    // Unlike valueAsNumber(), this rejects trailing text and accepts an exponent: "12cm" gives
    // nothing and "1e3" gives 1000.
    const double number = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return roundedInto<qint32>(number);
}

// Text without a leading number counts as 0 and so does overwrite the field; only a number out of
// range, such as "40000", gives nothing.
std::optional<qint16> leadingNumber16(const QString& text)
{
    return roundedInto<qint16>(valueAsNumber(text));
}

// A flag as written: the number with a leading blank when it is not negative.
QString flagText(qint16 flag)
{
    // The leading blank does no harm on the way back, as valueAsNumber() skips it: 0 is written as
    // " 0" and read as 0.
    return flag < 0 ? QString::number(flag) : u' ' + QString::number(flag);
}

QString defaultFor(const Setting& s, int screenWidthTwips, int screenHeightTwips)
{
    switch (s.defaultFrom) {
    case DefaultFrom::Text: break;
    case DefaultFrom::NinetyPercentOfScreenWidth: return valueFromNumber(screenWidthTwips * 0.9);
    case DefaultFrom::NinetyPercentOfScreenHeight: return valueFromNumber(screenHeightTwips * 0.9);
    case DefaultFrom::DataFolder: return defaultDataPath();
    }
    return s.defaultText;
}

} // namespace

void LoadSettings(const SettingsStore& store, AppSettings& app, qint16& versesPerPage, DisplaySettings& display,
                  int screenWidthTwips, int screenHeightTwips)
{
    for (const Setting& s : settingsTable()) {
        // A default is text like a stored value and goes through the same conversion. A screen
        // 20490 twips wide gives "18441", which windowValue() turns into 18441.
        const QString text = store.read(s.key, defaultFor(s, screenWidthTwips, screenHeightTwips));
        std::visit(Overloaded{
                       [&](qint32 AppSettings::*m) {
                           if (const auto n = windowValue(text))
                               app.*m = *n;
                       },
                       [&](QString AppSettings::*m) { app.*m = text; },
                       [&](VersesPerPageField) {
                           if (const auto n = leadingNumber16(text))
                               versesPerPage = *n;
                       },
                       [&](QString DisplaySettings::*m) { display.*m = text; },
                       [&](qint16 DisplaySettings::*m) {
                           if (const auto n = leadingNumber16(text))
                               display.*m = *n;
                       },
                       [&](QueryStyles DisplaySettings::*m) { (display.*m)[s.index] = text; },
                   },
                   s.field);
    }
}

void SaveSettings(SettingsStore& store, const AppSettings& app, qint16 versesPerPage, const DisplaySettings& display,
                  double windowTop, double windowWidth, double windowLeft, double windowHeight)
{
    // The last return stands for WindowHeight without a test, so another qint32 field in
    // AppSettings would be saved as the window's height unless it gets its own branch. Fractions
    // are written as they are and rounded on the next load.
    const auto windowText = [&](qint32 AppSettings::*m) {
        if (m == &AppSettings::WindowTop)
            return valueFromNumber(windowTop);
        if (m == &AppSettings::WindowWidth)
            return valueFromNumber(windowWidth);
        if (m == &AppSettings::WindowLeft)
            return valueFromNumber(windowLeft);
        return valueFromNumber(windowHeight);
    };
    for (const QString& key : writeOrder()) {
        const Setting& s = settingFor(key);
        const QString text = std::visit(Overloaded{
                                            windowText,
                                            [&](QString AppSettings::*m) { return app.*m; },
                                            [&](VersesPerPageField) { return QString::number(versesPerPage); },
                                            [&](QString DisplaySettings::*m) { return display.*m; },
                                            [&](qint16 DisplaySettings::*m) { return flagText(display.*m); },
                                            [&](QueryStyles DisplaySettings::*m) { return (display.*m)[s.index]; },
                                        },
                                        s.field);
        // Writes under the spelling from writeOrder(), not under s.key, which may differ in case.
        store.write(key, text);
    }
    store.sync();
}

QString defaultDataPath()
{
    // GenericDataLocation has no organisation or application name in it, so the program's own
    // folder is added here.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/lectoria/");
}

// Marks off the longest leading number by hand and converts just that piece. In "  12.5cm" the
// start is 2 and the scan stops at 6, leaving "12.5". Exponents are not read, so "1e3" gives 1.
double valueAsNumber(const QString& text)
{
    qsizetype pos = 0;
    const qsizetype size = text.size();
    while (pos < size && (text[pos] == u' ' || text[pos] == u'\t'))
        ++pos;
    const qsizetype start = pos;
    if (pos < size && (text[pos] == u'+' || text[pos] == u'-'))
        ++pos;
    qsizetype digits = 0;
    // isDigit() is also true for the digits of other scripts, hence the limit to ASCII.
    for (; pos < size && text[pos].isDigit() && text[pos].unicode() < 128; ++pos)
        ++digits;
    if (pos < size && text[pos] == u'.') {
        ++pos;
        for (; pos < size && text[pos].isDigit() && text[pos].unicode() < 128; ++pos)
            ++digits;
    }
    // Covers empty text, a lone sign and a lone point; ".5" has a digit and passes.
    if (digits == 0)
        return 0;
    const double number = QStringView(text).mid(start, pos - start).toDouble();
    // The conversion returns an infinity on overflow. The largest finite double replaces it, which
    // roundedInto() still rejects as out of range.
    if (std::isinf(number))
        return std::copysign(std::numeric_limits<double>::max(), number);
    return number;
}

// Text without a number gives 0, not an empty result: "abc" gives 0, "12.5cm" gives 12 and
// "3000000000" gives nothing.
std::optional<qint32> valueAsInt32(const QString& text)
{
    return roundedInto<qint32>(valueAsNumber(text));
}

QString valueFromNumber(double number)
{
    // Fifteen significant digits, as much as a double holds exactly, so that 20490 * 0.9 reads
    // "18441" and not "18441.000000000004".
    double shown = QString::number(number, 'g', 15).toDouble();
    // Negative zero compares equal to 0, so this assignment drops its sign.
    if (shown == 0)
        shown = 0; // no "-0"
    // Formatting again with 'f' keeps exponents out: 'g' would show 1e15 as "1e+15", while this
    // gives "1000000000000000". The shortest precision adds no trailing zeros.
    return QString::number(shown, 'f', QLocale::FloatingPointShortest);
}
