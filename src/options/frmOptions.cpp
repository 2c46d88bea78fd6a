/*
 * Builds the options dialog and lets the user edit a draft of the display settings with a live
 * preview. Opening copies the current settings into DraftSettings; the buttons change that draft
 * through the font or colour chooser or a preset, and the preview or the index sample is then
 * redrawn from it. Ok commits the draft, while Cancel and the other ways of closing drop it. The
 * number of verses per page is not in the draft: its scroll bar writes to appState() directly.
 * While open, the dialog marks the settings as being edited, so zooming is refused.
 */
#include "options/frmOptions.h"

#include "app/AppState.h"
#include "app/ColourPresets.h"
#include "app/DisplayStyle.h"
#include "app/SettingsChanges.h"
#include "options/CommonDialog.h"
#include "platform/PasteGuard.h"
#include "platform/Pictures.h"
#include "platform/Platform.h"
#include "platform/SingleWindow.h"
#include "platform/frmWorking.h"
#include "reader/ReaderWindow.h"
#include "reader/StatusTips.h"
#include "reader/StayInFront.h"
#include "store/StoreError.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <optional>
#include <variant>

namespace {

SingleWindow<frmOptions> g_options;

// Twips, as are the positions and sizes handed to placed(): at 15 twips to the pixel the window is
// 8340 / 15 = 556 by 401 pixels.
constexpr int WindowWidth = 8340;
constexpr int WindowHeight = 6015;

const QString PreviewText = QStringLiteral(
    "A preview of the font styles and colours of the main text and each of the 7 search text styles. Search text "
    "one and search text two and  search text three and  search text four and  search text five and search text six "
    "and  search text seven each can look different. ");
// ShowPreview() styles the first match of each word in PreviewText, ignoring case and word
// boundaries, so a reworded text must not hold "one" any earlier, say inside "tone". Entry i gets
// query style i, and its word must start after the first character.
const std::array<QString, QueryStyleCount> SampleWords = {
    QStringLiteral("one"),  QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("four"),
    QStringLiteral("five"), QStringLiteral("six"), QStringLiteral("seven")};

const QString VersesChangedHint = QStringLiteral("Sets how many verses per pages will be shown as once.");
const QString IndexChangedHint = QStringLiteral("Sets how many pages will be indexed when index is chosen");

// Runs one step of a handler on its own: a step that fails on the verse store, on the settings
// file or on a setting whose value is no number is skipped, and the next one runs. Any other
// error is a fault of the program and is not hidden.
template<typename F>
void step(F&& f)
{
    // A missing number arrives here as bad_optional_access, because callers unwrap the parsed
    // value with value(). Whatever f did before it threw stays done.
    try {
        f();
    } catch (const StoreError&) { // the settings file's errors are the store's too
    } catch (const std::bad_optional_access&) {
    }
}

// A number written the way the program writes a count in a label: with one leading blank when
// it is not negative.
QString withSignSpace(int number)
{
    return number < 0 ? QString::number(number) : QLatin1Char(' ') + QString::number(number);
}

// Font sizes come back from the chooser as single-precision numbers.
QString sizeText(double size)
{
    // Seven significant digits drop the noise of the widened float: 8.3 in single precision reads
    // 8.300000190734863 as a double, yet comes out as 8.3.
    return valueFromNumber(QString::number(float(size), 'g', 7).toDouble());
}

QString flagValue(bool on)
{
    return valueFromNumber(on ? -1 : 0);
}

// On is -1 and off is 0, but readers test against 0, so a stored 1 counts as on too.
qint16 flag(bool on)
{
    return on ? -1 : 0;
}

bool isOn(const QString& value)
{
    return valueAsNumber(value) != 0;
}

// A size that a font can take; nothing when the text gives none.
std::optional<double> pointSize(const QString& value)
{
    // Both limits are exclusive: 0 and 1000 give nothing, 999.5 passes. ShowPreview() unwraps the
    // result inside a step, so a refused size leaves the preview at the size it had.
    const double size = valueAsNumber(value);
    if (size > 0 && size < 1000)
        return size;
    return std::nullopt;
}

// Tabs with half the usual blank space beside their captions, so that the four captions fit
// side by side in the narrow tab control.
class CompactTabStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        return metric == PM_TabBarTabHSpace ? value / 2 : value;
    }
};

} // namespace

// Shows the one options dialog, making it if none is open, and brings it to the front. A negative
// tab, such as the -1 of the Options button, keeps the tab that is showing. The returned pointer
// goes stale once the dialog closes.
frmOptions* frmOptions::open(ReaderWindow& main, int tab)
{
    // Asked before get(), after which a dialog is open in either case. Only a new dialog is
    // centred, so one that the user has moved stays put.
    const bool load = !g_options.isOpen();
    frmOptions* dialog = g_options.get([&main] { return new frmOptions(main); });
    dialog->show();
    if (load)
        CentreWindow(dialog); // again, now that the window's frame is known
    dialog->raise();
    dialog->activateWindow();
    if (tab >= 0)
        dialog->tabOptions->setCurrentIndex(tab);
    return dialog;
}

frmOptions* frmOptions::current()
{
    return g_options.current();
}

// The order matters: ShowPreview() sets the scroll bars, whose handlers are connected by then and
// use m_tips, so the tabs, the preview widgets and m_tips must all exist before it runs.
frmOptions::frmOptions(ReaderWindow& main)
    : QDialog(&main.widget(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_main(main)
{
    setObjectName(QStringLiteral("frmOptions"));
    // Closing destroys the dialog, so a later open() starts from the settings then in force
    // instead of an old draft.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Options"));
    setWindowIcon(ownPicture(QStringLiteral("lectoria")));
    setFixedSize(twipsToPixelsX(WindowWidth), twipsToPixelsY(WindowHeight));

    tabOptions = placed(new QTabWidget(this), QStringLiteral("tabOptions"), 105, 105, 4335, 5535);
    QTabBar* tabs = tabOptions->tabBar();
    auto* tabStyle = new CompactTabStyle;
    // setStyle() does not take ownership, so the tab bar is made the parent and deletes the style
    // with itself.
    tabStyle->setParent(tabs);
    tabs->setStyle(tabStyle);
    QFont tabFont = tabs->font();
    tabFont.setFamilies({QStringLiteral("Arial")});
    tabFont.setPointSizeF(8);
    tabs->setFont(tabFont);
    tabOptions->addTab(buildMainTextTab(), QStringLiteral("Main Text"));
    tabOptions->addTab(buildQueryTextTab(), QStringLiteral("Query Text"));
    tabOptions->addTab(buildStudyNotesTab(), QStringLiteral("Study Notes"));
    tabOptions->addTab(buildGeneralTab(), QStringLiteral("General"));

    famExample =
        placed(new QGroupBox(QStringLiteral("Preview"), this), QStringLiteral("famExample"), 4560, 105, 3675, 4905);
    txtPreview = placed(new PasteGuard<QTextEdit>(famExample), QStringLiteral("txtPreview"), 120, 285, 3435, 3975);
    txtPreview->setReadOnly(true);
    txtPreview->setTextInteractionFlags(Qt::TextSelectableByMouse);
    txtPreview->setPlainText(PreviewText);
    // Mouse presses on a text box are delivered to its viewport, so that is where the filter has
    // to sit.
    txtPreview->viewport()->installEventFilter(this);
    txtNote = placed(new PasteGuard<QPlainTextEdit>(famExample), QStringLiteral("txtNote"), 120, 4320, 3435, 495);
    txtNote->setPlainText(QStringLiteral("This is your study note\n"));
    txtNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    cdmOption[Ok] =
        placed(new QPushButton(QStringLiteral("Ok"), this), QStringLiteral("cdmOption0"), 5535, 5130, 1215, 405);
    cdmOption[Ok]->setDefault(true);
    cdmOption[Cancel] =
        placed(new QPushButton(QStringLiteral("Cancel"), this), QStringLiteral("cdmOption1"), 6975, 5130, 1215, 405);
    connect(cdmOption[Ok], &QPushButton::clicked, this, &frmOptions::okClicked);
    connect(cdmOption[Cancel], &QPushButton::clicked, this, &frmOptions::cancelClicked);

    m_tips = new StatusTips(this, QStringLiteral("Choose your settings"));
    help = m_tips->line();
    watchHints();
    m_stayInFront = std::make_unique<StayInFront>(this, [this] { return m_choosing; });

    tabOptions->setFocus();

    // The load.
    settingsChanges().beginEditing();
    // ShowPreview() draws from the draft, so the draft is filled first. Editing has been announced
    // by now, so no zoom can change the font sizes after they are copied.
    initialize();
    ShowPreview();
    CentreWindow(this);
}

frmOptions::~frmOptions() = default;

QWidget* frmOptions::buildMainTextTab()
{
    auto* page = new QWidget;
    famFontStyle[0] = placed(new QGroupBox(QStringLiteral("Font Style"), page), QStringLiteral("famFontStyle0"), 120,
                             120, 4035, 1005);
    cmdFontStyle[0] = placed(new QPushButton(QStringLiteral("Text Style"), famFontStyle[0]),
                             QStringLiteral("cmdFontStyle0"), 180, 390, 1800, 435);
    connect(cmdFontStyle[0], &QPushButton::clicked, this, &frmOptions::chooseMainFont);

    famColours = placed(new QGroupBox(QStringLiteral("Advanced Color Selection"), page), QStringLiteral("famColours"),
                        120, 1320, 4035, 1005);
    cmdcolor[0] = placed(new QPushButton(QStringLiteral("Text Color"), famColours), QStringLiteral("cmdcolor0"), 180,
                         390, 1800, 435);
    cmdcolor[1] = placed(new QPushButton(QStringLiteral("Background Color"), famColours), QStringLiteral("cmdcolor1"),
                         2055, 390, 1800, 435);
    connect(cmdcolor[0], &QPushButton::clicked, this, [this] { chooseColor(DraftSettings.MainColor, true); });
    connect(cmdcolor[1], &QPushButton::clicked, this, [this] { chooseColor(DraftSettings.BackColor, true); });

    famPreset = placed(new QGroupBox(QStringLiteral("Color Presets"), page), QStringLiteral("famPreset"), 120, 2520,
                       4035, 1545);
    cmdPreset[0] =
        placed(new QPushButton(QStringLiteral("Light"), famPreset), QStringLiteral("cmdPreset0"), 180, 390, 1800, 435);
    cmdPreset[1] =
        placed(new QPushButton(QStringLiteral("Dark"), famPreset), QStringLiteral("cmdPreset1"), 2055, 390, 1800, 435);
    lblPreset =
        placed(new QLabel(QStringLiteral("The colors of the main text, the notes and the query words."), famPreset),
               QStringLiteral("lblPreset"), 180, 900, 3675, 555);
    lblPreset->setWordWrap(true);
    lblPreset->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (int i = 0; i < 2; ++i)
        connect(cmdPreset[i], &QPushButton::clicked, this, [this, i] { choosePreset(i); });
    return page;
}

QWidget* frmOptions::buildQueryTextTab()
{
    auto* page = new QWidget;
    famFontStyle[1] = placed(new QGroupBox(QStringLiteral("Font Style"), page), QStringLiteral("famFontStyle1"), 120,
                             120, 4035, 4440);
    for (int i = 0; i < QueryStyleCount; ++i) {
        const int top = 390 + i * 570;
        const QString number = QString::number(i + 1);
        // Slot 0 of cmdFontStyle is the main text's button, so query style i sits at i + 1,
        // whereas cmdQueryColor starts at 0. The first row thus pairs cmdFontStyle1 with
        // cmdQueryColor0.
        cmdFontStyle[i + 1] = placed(new QPushButton(QStringLiteral("Text Style ") + number, famFontStyle[1]),
                                     QStringLiteral("cmdFontStyle%1").arg(i + 1), 180, top, 1800, 435);
        cmdQueryColor[i] = placed(new QPushButton(QStringLiteral("Text Color ") + number, famFontStyle[1]),
                                  QStringLiteral("cmdQueryColor%1").arg(i), 2055, top, 1800, 435);
        connect(cmdFontStyle[i + 1], &QPushButton::clicked, this, [this, i] { chooseQueryFont(i); });
        connect(cmdQueryColor[i], &QPushButton::clicked, this,
                [this, i] { chooseColor(DraftSettings.QueryColor[i], true); });
    }
    return page;
}

QWidget* frmOptions::buildStudyNotesTab()
{
    auto* page = new QWidget;
    famFontStyle[2] = placed(new QGroupBox(QStringLiteral("Font Style"), page), QStringLiteral("famFontStyle2"), 120,
                             120, 4035, 1005);
    cmdNote[0] = placed(new QPushButton(QStringLiteral("Text Style"), famFontStyle[2]), QStringLiteral("cmdNote0"), 180,
                        390, 1800, 435);
    connect(cmdNote[0], &QPushButton::clicked, this, &frmOptions::chooseNoteFont);

    Frame1 = placed(new QGroupBox(QStringLiteral("Advanced Color Selection"), page), QStringLiteral("Frame1"), 120,
                    1320, 4035, 1005);
    cmdNote[1] =
        placed(new QPushButton(QStringLiteral("Text Color"), Frame1), QStringLiteral("cmdNote1"), 180, 390, 1800, 435);
    cmdNote[2] = placed(new QPushButton(QStringLiteral("Background Color"), Frame1), QStringLiteral("cmdNote2"), 2055,
                        390, 1800, 435);
    connect(cmdNote[1], &QPushButton::clicked, this, [this] { chooseColor(DraftSettings.NoteColor, false); });
    connect(cmdNote[2], &QPushButton::clicked, this, [this] { chooseColor(DraftSettings.NoteBackColor, false); });
    return page;
}

QWidget* frmOptions::buildGeneralTab()
{
    auto* page = new QWidget;
    auto counter = [page](QGroupBox*& frame, const QString& frameName, const QString& caption, int top,
                          QScrollBar*& bar, const QString& barName, QLabel*& number, const QString& numberName,
                          QLabel*& label, const QString& labelName, const QString& text) {
        frame = placed(new QGroupBox(caption, page), frameName, 120, top, 4035, 1275);
        bar = placed(new QScrollBar(Qt::Horizontal, frame), barName, 240, 390, 3525, 255);
        // Without tracking, valueChanged waits until a dragged slider is released, while
        // sliderMoved fires during the drag. That is why both signals are connected below: one
        // keeps the number current, the other also shows the hint.
        bar->setTracking(false);
        number = placed(new QLabel(QStringLiteral("0"), frame), numberName, 240, 765, 555, 255);
        number->setAlignment(Qt::AlignRight | Qt::AlignTop);
        label = placed(new QLabel(text, frame), labelName, 915, 765, 2850, 435);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    };
    counter(fraIndex, QStringLiteral("fraIndex"), QStringLiteral("Max Number of Pages to Index"), 120, scrIndex,
            QStringLiteral("scrIndex"), lblIndex, QStringLiteral("lblIndex"), Label1, QStringLiteral("Label1"),
            QStringLiteral("pages will be in the index when you ask for it."));
    // Must come before the connections below: setRange() lifts the bar from 0 to 1, and a
    // connected handler would then use m_tips, which the constructor makes only after the tabs.
    scrIndex->setRange(1, 100);
    scrIndex->setPageStep(5);
    counter(Frame2, QStringLiteral("Frame2"), QStringLiteral("Number of Verses Per Page to Show"), 1515, scrNumVerses,
            QStringLiteral("scrNumVerses"), lblNumVerses, QStringLiteral("lblNumVerses"), Label2,
            QStringLiteral("Label2"), QStringLiteral("verses will be shown per page."));
    scrNumVerses->setRange(1, 15);
    scrNumVerses->setPageStep(2);
    connect(scrIndex, &QScrollBar::sliderMoved, this, &frmOptions::indexScrolled);
    connect(scrIndex, &QScrollBar::valueChanged, this, &frmOptions::indexChanged);
    connect(scrNumVerses, &QScrollBar::sliderMoved, this, &frmOptions::numVersesScrolled);
    connect(scrNumVerses, &QScrollBar::valueChanged, this, &frmOptions::numVersesChanged);

    fraIndex2 = placed(new QGroupBox(QStringLiteral("Font Style of Index"), page), QStringLiteral("fraIndex2"), 120,
                       2910, 4035, 1275);
    cmdIndex =
        placed(new QPushButton(QStringLiteral("Font"), fraIndex2), QStringLiteral("cmdIndex"), 240, 390, 1215, 435);
    lblIndexFont = placed(new QLabel(QStringLiteral("Example Text"), fraIndex2), QStringLiteral("lblIndexFont"), 1575,
                          345, 2190, 795);
    lblIndexFont->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    connect(cmdIndex, &QPushButton::clicked, this, &frmOptions::chooseIndexFont);
    return page;
}

void frmOptions::watchHints()
{
    m_tips->watch(Label1, QStringLiteral("How many verses to index"));
    m_tips->watch(Label2, QStringLiteral("How many verses to show per page"));
    m_tips->watch(cmdIndex, QStringLiteral("Changes index font settings"));
    for (QPushButton* button : cmdFontStyle)
        m_tips->watch(button, QStringLiteral("Change search font settings"));
    for (QPushButton* button : cmdQueryColor)
        m_tips->watch(button, QStringLiteral("Change search font color settings"));
    m_tips->watch(cmdNote[0], QStringLiteral("Change study note font settings"));
    m_tips->watch(cmdNote[1], QStringLiteral("Change studt note font color settings"));
    m_tips->watch(cmdNote[2], QStringLiteral("Change studt note font color settings"));
    m_tips->watch(cmdcolor[0], QStringLiteral("Change main font color settings"));
    m_tips->watch(cmdcolor[1], QStringLiteral("Change main font background color settings"));
    m_tips->watch(cmdPreset[0], QStringLiteral("The light colors for every text"));
    m_tips->watch(cmdPreset[1], QStringLiteral("The dark colors for every text"));
}

void frmOptions::initialize()
{
    DraftSettings = appState().Display;
}

// Redraws the preview, the scroll bars, the index sample and the note box, at the start and again
// after a font, colour or preset change. Settings that may fail to parse have steps of their own,
// so one bad value costs just its own detail.
void frmOptions::ShowPreview()
{
    const DisplaySettings& d = DraftSettings;
    txtPreview->hide();
    step([&] {
        QPalette palette = txtPreview->palette();
        palette.setColor(QPalette::Base, colorFromValue(valueAsInt32(d.BackColor).value()));
        txtPreview->setPalette(palette);
    });
    QTextCursor cursor(txtPreview->document());
    cursor.beginEditBlock();
    step([&] {
        QTextCharFormat main;
        // A colour or size that cannot be used is left out of the format, and merging then leaves
        // that property of the text as it was.
        step([&] { main.setForeground(colorFromValue(valueAsInt32(d.MainColor).value())); });
        main.setFontFamilies({d.MainFontName});
        step([&] { main.setFontPointSize(pointSize(d.MainFontSize).value()); });
        main.setFontWeight(d.MainBold != 0 ? QFont::Bold : QFont::Normal);
        main.setFontUnderline(d.MainUnderline != 0);
        main.setFontItalic(d.MainItalic != 0);
        cursor.select(QTextCursor::Document);
        // The main style goes over the whole text before the query words get theirs; in the other
        // order it would overwrite their fonts and colours.
        cursor.mergeCharFormat(main);
        cursor.clearSelection();
    });
    const QString text = txtPreview->toPlainText();
    for (int i = 0; i < QueryStyleCount; ++i) {
        step([&] {
            QFont caption = cmdFontStyle[i + 1]->font();
            caption.setFamilies({d.QueryFont[i]});
            cmdFontStyle[i + 1]->setFont(caption);
        });
        // The first character of the text is never searched.
        const qsizetype at = text.indexOf(SampleWords[i], 1, Qt::CaseInsensitive);
        if (at < 0) {
            Platform::instance().message(QStringLiteral("preview text bad"));
            continue;
        }
        cursor.setPosition(int(at));
        cursor.setPosition(int(at + SampleWords[i].size()), QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(queryTextFormat(d, i));
        cursor.clearSelection();
    }
    cursor.endEditBlock();
    txtPreview->show();

    // A stored count outside a bar's range leaves the bar where it is.
    const auto setBar = [](QScrollBar* bar, std::optional<qint32> value) {
        if (value && *value >= bar->minimum() && *value <= bar->maximum())
            bar->setValue(*value);
    };
    // A bar that moves here emits valueChanged, so its handler runs, writes the same count back
    // and shows its hint.
    setBar(scrIndex, valueAsInt32(d.NumIndexItems));
    setBar(scrNumVerses, appState().VersesPerPage);
    // Set directly, since a bar that stays put emits nothing. A VersesPerPage of 0 is below the
    // bar's minimum and still reads " 1" here; 4 reads " 5".
    lblNumVerses->setText(withSignSpace(appState().VersesPerPage + 1));

    showIndexFont();

    // The note box holds plain text, so its font goes on the widget and its colours into the
    // palette, not into character formats. The two colours are separate steps, so a bad one does
    // not hold back the other.
    txtNote->hide();
    txtNote->setFont(displayFont(d, DisplayText::Note, txtNote->font()));
    step([&] {
        QPalette palette = txtNote->palette();
        palette.setColor(QPalette::Text, colorFromValue(valueAsInt32(d.NoteColor).value()));
        txtNote->setPalette(palette);
    });
    txtNote->show();
    step([&] {
        QPalette palette = txtNote->palette();
        palette.setColor(QPalette::Base, colorFromValue(valueAsInt32(d.NoteBackColor).value()));
        txtNote->setPalette(palette);
    });
}

void frmOptions::showIndexFont()
{
    const DisplaySettings& d = DraftSettings;
    lblIndexFont->setFont(displayFont(d, DisplayText::Index, lblIndexFont->font()));
}

// A flag of a font in the settings: a number for the page, the notes and the index, a value text
// for the query words; none where the font has no such choice.
using FontFlag = std::variant<std::monostate, qint16*, QString*>;

// The settings of one font that the font chooser shows and changes.
struct FontFields
{
    // The members refer straight into DraftSettings, so what chooseFont() writes lands in the
    // draft at once. A FontFlag that holds a pointer must hold a valid one, as isOn() and
    // setFlag() do not check it.
    QString& name;
    QString& size;
    FontFlag bold;
    FontFlag italic;
    FontFlag underline;
    FontFlag strikeOut;
    QString* color; // none: the chooser keeps its own
};

namespace {

bool isOn(const FontFlag& field)
{
    if (const auto number = std::get_if<qint16*>(&field))
        return **number != 0;
    if (const auto value = std::get_if<QString*>(&field))
        return isOn(**value);
    return false;
}

void setFlag(const FontFlag& field, bool on)
{
    if (const auto number = std::get_if<qint16*>(&field))
        **number = flag(on);
    else if (const auto value = std::get_if<QString*>(&field))
        **value = flagValue(on);
}

} // namespace

// Runs the font chooser on one font of the draft: loads the fields into the shared chooser, shows
// it and writes the result back. The write-back does not ask whether OK was pressed, because
// Cancel leaves the chooser's font as it was given.
void frmOptions::chooseFont(const FontFields& fields)
{
    CommonDialog& chooser = CommonDialog::of(m_main.widget());
    FontChoice& f = chooser.font;
    f.name = fields.name;
    f.size = valueAsNumber(fields.size);
    f.bold = isOn(fields.bold);
    f.italic = isOn(fields.italic);
    f.underline = isOn(fields.underline);
    // The chooser is shared and remembers its effects, so a strike-out left by a query font stays
    // in it when, say, the note font is chosen. setFlag() below then ignores it, having no field
    // to write.
    if (!std::holds_alternative<std::monostate>(fields.strikeOut))
        f.strikeOut = isOn(fields.strikeOut);
    if (fields.color)
        step([&] { f.color = valueAsInt32(*fields.color).value(); });
    // True only while the chooser is up; the StayInFront test reads it. The step keeps a
    // StoreError from jumping past the reset.
    m_choosing = true;
    step([&] { chooser.showFont(); });
    m_choosing = false;
    fields.name = f.name;
    fields.size = sizeText(f.size);
    setFlag(fields.bold, f.bold);
    setFlag(fields.italic, f.italic);
    setFlag(fields.underline, f.underline);
    setFlag(fields.strikeOut, f.strikeOut);
    if (fields.color)
        *fields.color = valueFromNumber(double(f.color));
}

void frmOptions::chooseMainFont()
{
    DisplaySettings& d = DraftSettings;
    m_tips->show(QStringLiteral("Change main font settings"));
    chooseFont({d.MainFontName, d.MainFontSize, &d.MainBold, &d.MainItalic, &d.MainUnderline, {}, &d.MainColor});
    ShowPreview();
}

void frmOptions::chooseQueryFont(int i)
{
    DisplaySettings& d = DraftSettings;
    chooseFont({d.QueryFont[i], d.QueryFontSize[i], &d.QueryBold[i], &d.QueryItalic[i], &d.QueryUnderline[i],
                &d.QueryStrikeThru[i], &d.QueryColor[i]});
    ShowPreview();
}

void frmOptions::chooseNoteFont()
{
    DisplaySettings& d = DraftSettings;
    chooseFont({d.NoteFontName, d.NoteFontSize, &d.NoteBold, &d.NoteItalic, &d.NoteUnderline, {}, &d.NoteColor});
    ShowPreview();
}

void frmOptions::chooseIndexFont()
{
    DisplaySettings& d = DraftSettings;
    // With nullptr the draft's colours stay out of it: none is loaded into the chooser and none is
    // stored afterwards.
    chooseFont({d.IndexFontName, d.IndexFontSize, &d.IndexBold, &d.IndexItalic, &d.IndexUnderline, {}, nullptr});
    showIndexFont();
}

// Opens the colour chooser and stores its value in the given field of the draft. With refuseBlack
// a value of 0 is not stored: 255 replaces the field, 0 leaves it. The note colours pass false and
// take 0 as well.
void frmOptions::chooseColor(QString& field, bool refuseBlack)
{
    CommonDialog& chooser = CommonDialog::of(m_main.widget());
    m_choosing = true;
    step([&] { chooser.showColor(); });
    m_choosing = false;
    // The chooser is not given the field's colour: a cancelled chooser still holds the colour it
    // had, and that is what is stored.
    const qint64 value = chooser.color();
    if (!refuseBlack || value != 0)
        field = valueFromNumber(double(value));
    ShowPreview();
}

void frmOptions::choosePreset(int preset)
{
    // Any index but 1 means light; the two preset buttons pass 0 and 1. The change is made to the
    // draft, so Cancel drops it too.
    applyColourPreset(DraftSettings, preset == 1 ? ColourPreset::Dark : ColourPreset::Light);
    ShowPreview();
}

// Runs during a drag and, through numVersesChanged(), for other moves of the bar. The value stored
// is one less than the label: 4 is kept where 5 is shown. The cast cannot overflow, as the bar
// ends at 15.
void frmOptions::numVersesScrolled(int value)
{
    appState().VersesPerPage = qint16(value);
    lblNumVerses->setText(withSignSpace(value + 1));
}

void frmOptions::numVersesChanged(int value)
{
    numVersesScrolled(value);
    m_tips->show(VersesChangedHint);
}

void frmOptions::indexScrolled(int value)
{
    DraftSettings.NumIndexItems = valueFromNumber(value);
    lblIndex->setText(QString::number(value));
}

void frmOptions::indexChanged(int value)
{
    indexScrolled(value);
    m_tips->show(IndexChangedHint);
}

void frmOptions::okClicked()
{
    // The windows that show these settings refresh themselves on the change.
    settingsChanges().endEditing();
    // Editing ends before the commit, so that windows refreshing themselves on it no longer find
    // the settings marked as being edited.
    settingsChanges().commit(DraftSettings);
    close();
}

void frmOptions::cancelClicked()
{
    settingsChanges().endEditing();
    close();
}

// Reached from the title bar's close button and from close() in the two button handlers.
// QDialog::closeEvent() calls reject() on a visible dialog, so endEditing() can run several times
// for one closing and has to bear that.
void frmOptions::closeEvent(QCloseEvent* event)
{
    settingsChanges().endEditing();
    QDialog::closeEvent(event);
}

// Escape arrives here without a close event, so the editing has to be ended here as well.
void frmOptions::reject()
{
    settingsChanges().endEditing();
    QDialog::reject();
}

bool frmOptions::eventFilter(QObject* watched, QEvent* event)
{
    // The event is passed on after the hint, so selecting text in the preview still works.
    if (watched == txtPreview->viewport() && event->type() == QEvent::MouseButtonPress)
        m_tips->show(QStringLiteral("An example of how the main text will look"));
    return QDialog::eventFilter(watched, event);
}
