/*
 * Carries out the host services with Qt: message boxes, common dialogs, mail, screen measures and
 * the busy pointer, with the twip, colour and folder helpers beside them. Platform::instance()
 * picks the installed platform or else the Qt one, and the twip conversions ask that instance for
 * their scale, so installing another platform changes where controls are placed too. message and
 * confirm let go of held mouse buttons before they open a box, which then cuts its text to fit the
 * screen. Mail goes to a launcher process, whose failure is reported later through a callback.
 */
#include "platform/QtPlatform.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

QtPlatform g_qtPlatform;
// Whoever installs a platform must install another or nullptr before destroying it, since
// instance() hands out a reference to it.
Platform* g_installed = nullptr;

QSize screenPixels()
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return screen->size();
    return {1024, 768};
}

// 1440 twips to the inch; Qt reports the logical dots per inch (96 on a standard desktop).
int twipsPerPixel(bool horizontal)
{
    double dpi = 96.0;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        dpi = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    // A density outside 24 to 960 is taken for a wrong report and read as 96.
    if (dpi < 24.0 || dpi > 960.0)
        dpi = 96.0;
    // 96 dpi gives 15, 120 dpi gives 12 and 144 dpi gives 10. Other densities are rounded to a
    // whole number (110 dpi: 13.09, so 13). Callers divide by the result, so it must not be zero.
    return std::max(1, static_cast<int>(std::lround(1440.0 / dpi)));
}

// A message box never taller than its screen: a text that would make it so (thousands of
// characters, or hundreds of lines) is cut at the end, with "...", until the box fits, and the box
// is then centred again over its window within the screen.
class ScreenFittingMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event); // sizes the box to its text
        fitScreen();
    }

private:
    void fitScreen()
    {
        const QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
        if (!where)
            return;
        const QRect room = where->availableGeometry();
        // The window manager's frame is not known before the box is shown; this leaves room
        // for a title bar and borders.
        constexpr int FrameAllowance = 64;
        // However low the screen, the box may take 120 pixels, so that some text stays.
        const int highest = std::max(120, room.height() - FrameAllowance);
        if (height() <= highest)
            return;
        // Each round cuts the text in proportion to the excess height, less a tenth, then measures
        // the box again. With 10000 characters in a box 2000 high and a limit of 1000, the first
        // round keeps 10000 * 0.5 * 0.9 = 4500. The count of tries bounds the loop if the box will
        // not shrink enough.
        for (int tries = 0; height() > highest && tries < 30; ++tries) {
            const QString full = text();
            qsizetype keep = qsizetype(double(full.size()) * highest / height() * 0.9);
            // The dots add three characters, so at least four must go for the text to get shorter.
            // Of 12 characters a computed 10 becomes 8, which gives 11 with the dots.
            if (keep >= full.size() - 3)
                keep = full.size() - 4;
            if (keep < 1)
                break;
            // keep is at least 1 here, so the index is valid; stepping back leaves out both halves
            // of a surrogate pair.
            if (full.at(keep - 1).isHighSurrogate())
                --keep;
            setText(full.left(keep) + QStringLiteral("..."));
        }
        QRect place(QPoint(0, 0), QSize(width(), height() + FrameAllowance));
        const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
        place.moveCenter(over ? over->frameGeometry().center() : room.center());
        // right() is the last column inside the rectangle, hence the + 1. The inner max keeps the
        // upper bound from falling below the lower one, which std::clamp requires: in a room from
        // 0 to 799, a box 900 wide gives -100, raised to 0, so its left edge stays in view.
        place.moveLeft(std::clamp(place.left(), room.left(), std::max(room.left(), room.right() + 1 - place.width())));
        place.moveTop(std::clamp(place.top(), room.top(), std::max(room.top(), room.bottom() + 1 - place.height())));
        move(place.topLeft());
    }
};

} // namespace

Platform& Platform::instance()
{
    return g_installed ? *g_installed : static_cast<Platform&>(g_qtPlatform);
}

void Platform::install(Platform* platform)
{
    g_installed = platform;
}

void endMousePress(QWidget* widget, Qt::MouseButtons held)
{
    if (!widget)
        return;
    const QPointF outside(-1, -1);
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        if (!(held & button))
            continue;
        // Each event carries the buttons still down after it. With left and right held, the left
        // release reports right as held, and the right release reports none.
        held &= ~button;
        QMouseEvent release(QEvent::MouseButtonRelease, outside, widget->mapToGlobal(outside), button, held,
                            Qt::NoModifier);
        // sendEvent delivers before it returns, so the widget has let go by the time the caller
        // opens its modal box.
        QCoreApplication::sendEvent(widget, &release);
    }
}

namespace {
// A modal box takes the release of a button held now: the widget pressed (an arrow that repeats
// while it is down) is let go first.
void releaseHeldButtons()
{
    if (const Qt::MouseButtons held = QGuiApplication::mouseButtons()) {
        QWidget* pressed = QWidget::mouseGrabber();
        // Without a grabber the widget under the pointer is taken. That may be null as well, which
        // endMousePress ignores.
        if (!pressed)
            pressed = QApplication::widgetAt(QCursor::pos());
        endMousePress(pressed, held);
    }
}
} // namespace

void QtPlatform::message(const QString& text, Icon icon, const QString& title)
{
    releaseHeldButtons();
    ScreenFittingMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title.isEmpty() ? applicationTitle() : title);
    box.setText(text);
    switch (icon) {
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::None: break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

bool QtPlatform::confirm(const QString& text, const QString& title)
{
    releaseHeldButtons();
    ScreenFittingMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title.isEmpty() ? applicationTitle() : title);
    box.setText(text);
    box.setIcon(QMessageBox::Question);
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    // Escape or closing the box counts as Cancel, so only an explicit OK gives true.
    return box.exec() == QMessageBox::Ok;
}

QString QtPlatform::openFileName(const QString& title)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title);
}

QString QtPlatform::saveFileName(const QString& title, const QString& filter, QString* chosenFilter)
{
    if (!chosenFilter)
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, QString(), filter);
    QFileDialog dialog(QApplication::activeWindow(), title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension gets the one of the filter chosen before the dialog looks
    // for a file of that name to ask about.
    const auto extensionOf = [](const QString& chosen) {
        // Takes the extension of the first pattern that has one: "Text (*.txt *.log)" gives "txt".
        // "All files (*)" gives an empty string, so no suffix is added.
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(chosen);
        return match.hasMatch() ? match.captured(1) : QString();
    };
    // The signal below reports only later choices, so the filter selected at first is applied
    // here.
    dialog.setDefaultSuffix(extensionOf(dialog.selectedNameFilter()));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, extensionOf](const QString& chosen) { dialog.setDefaultSuffix(extensionOf(chosen)); });
    // After a cancel, chosenFilter keeps the value the caller gave it.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    *chosenFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}

std::optional<int> QtPlatform::chooseItem(const QString& title, const QString& prompt, const QStringList& items,
                                          int current)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("dlgChooseItem"));
    dialog.setWindowTitle(title.isEmpty() ? applicationTitle() : title);
    dialog.setLabelText(prompt);
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    // An index outside the list leaves the dialog's own first choice in place.
    if (current >= 0 && current < items.size())
        dialog.setTextValue(items.at(current));
    if (auto* list = dialog.findChild<QComboBox*>())
        list->setObjectName(QStringLiteral("cboChooseItem"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The dialog returns text, not a position, so the items need to be distinct for the index to
    // tell them apart.
    const qsizetype chosen = items.indexOf(dialog.textValue());
    return chosen < 0 ? std::nullopt : std::optional<int>(int(chosen));
}

// Builds the font the chooser opens on. The name asked for may not be installed, so it is replaced
// by the family and style that Qt resolves it to; the chooser then starts on a face it can list. A
// size of zero or less leaves the default size.
QFont fontChooserStart(const FontChoice& initial)
{
    QFont font(initial.name);
    if (initial.size > 0)
        font.setPointSizeF(initial.size);
    font.setBold(initial.bold);
    font.setItalic(initial.italic);
    font.setUnderline(initial.underline);
    font.setStrikeOut(initial.strikeOut);
    const QFontInfo face(font);
    if (!face.family().isEmpty()) {
        font.setFamilies({face.family()});
        font.setStyleName(face.styleName());
    }
    return font;
}

// Takes over only what differs between the font first shown and the one chosen, so that a
// substituted face is not stored as if the user had picked it. If "Foo" is stored but shown as
// "DejaVu Sans", choosing only bold sets bold and keeps the name "Foo". A stored size of 0
// likewise stays 0 until the user changes the size.
FontChoice fontChooserResult(const FontChoice& initial, const QFont& shown, const QFont& chosen)
{
    FontChoice result = initial;
    if (chosen.family() != shown.family())
        result.name = chosen.family();
    if (chosen.pointSizeF() != shown.pointSizeF())
        result.size = chosen.pointSizeF();
    if (chosen.bold() != shown.bold())
        result.bold = chosen.bold();
    if (chosen.italic() != shown.italic())
        result.italic = chosen.italic();
    if (chosen.underline() != shown.underline())
        result.underline = chosen.underline();
    if (chosen.strikeOut() != shown.strikeOut())
        result.strikeOut = chosen.strikeOut();
    return result;
}

std::optional<FontChoice> QtPlatform::chooseFont(const FontChoice& initial)
{
    QFontDialog dialog(QApplication::activeWindow());
    dialog.setCurrentFont(fontChooserStart(initial));
    // Read back from the dialog, which may settle on another font than the one set; the comparison
    // needs what the user really saw.
    const QFont shown = dialog.currentFont();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    FontChoice result = fontChooserResult(initial, shown, dialog.selectedFont());
    // Qt's font dialog has no colour of its own; the colour chooser follows it.
    const QColor color = QColorDialog::getColor(colorFromValue(initial.color), QApplication::activeWindow(),
                                                QStringLiteral("Font colour"));
    // Cancelling the colour keeps the earlier one, and the font already accepted still counts.
    if (color.isValid())
        result.color = valueFromColor(color);
    return result;
}

std::optional<qint64> QtPlatform::chooseColor(qint64 initial)
{
    const QColor color = QColorDialog::getColor(colorFromValue(initial), QApplication::activeWindow());
    if (!color.isValid())
        return std::nullopt;
    return valueFromColor(color);
}

// 3 and 4 are exit codes that the xdg-utils launchers share; other statuses are put into the
// sentence as a number.
QString mailFailureReason(int exitStatus)
{
    switch (exitStatus) {
    case 3: return QStringLiteral("No mail program is set up on this computer.");
    case 4: return QStringLiteral("The mail program could not take the message.");
    default: return QStringLiteral("The mail program could not be started (status %1).").arg(exitStatus);
    }
}

// Starts a mail launcher and returns at once. The process deletes itself when it has ended or
// could not be started, so a caller must neither delete the pointer nor keep it past that. failed
// is copied into both handlers, because they run after the caller's own copy may be gone.
QProcess* handOverMail(const QString& program, const QStringList& arguments,
                       const std::function<void(const QString& why)>& failed)
{
    // Without a parent: the launcher may still run when the program ends, and must not be killed.
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    // With all three streams on the null device, the launcher can neither wait for input nor
    // depend on its output being read.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, [process, failed](int code, QProcess::ExitStatus status) {
        // Deleted later, not now, since the process is still sending this signal.
        process->deleteLater();
        if (status == QProcess::CrashExit)
            failed(QStringLiteral("The mail program stopped unexpectedly."));
        else if (code != 0)
            failed(mailFailureReason(code));
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, failed](QProcess::ProcessError error) {
        // A crash raises this signal and finished as well, so it is left to the handler above;
        // otherwise failed would run twice. A program that never started gets no finished signal
        // and is dealt with here.
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        failed(QStringLiteral("The mail program could not be started: %1").arg(process->errorString()));
    });
    // Started only after both handlers are connected, so that an early failure is not missed.
    process->start();
    return process;
}

void QtPlatform::composeMail(const QString& subject, const QString& body,
                             std::function<void(const QString& why)> failed)
{
    // xdg-email hands the message to the user's mail program; where it is missing, xdg-open or
    // the desktop opens a mailto: link. Both launchers end with a status that says whether a mail
    // program took the message, and it is awaited without holding the window.
    const QString xdgEmail = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (!xdgEmail.isEmpty()) {
        // The arguments go as a list without a shell, so quotes, spaces and line breaks in the
        // message need no escaping.
        handOverMail(xdgEmail, {QStringLiteral("--subject"), subject, QStringLiteral("--body"), body}, failed);
        return;
    }
    QUrl url(QStringLiteral("mailto:"));
    QUrlQuery query;
    // Encoded beforehand because QUrlQuery leaves a plus sign alone, and some programs read that
    // as a space: "A + B" becomes "A%20%2B%20B".
    query.addQueryItem(QStringLiteral("subject"), QString::fromUtf8(QUrl::toPercentEncoding(subject)));
    query.addQueryItem(QStringLiteral("body"), QString::fromUtf8(QUrl::toPercentEncoding(body)));
    url.setQuery(query);
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!xdgOpen.isEmpty()) {
        handOverMail(xdgOpen, {url.toString(QUrl::FullyEncoded)}, failed);
        return;
    }
    // Unlike with the launchers, a failure here is known at once, so failed runs before this
    // method returns.
    if (!QDesktopServices::openUrl(url))
        failed(QStringLiteral("No mail program could be started."));
}

bool QtPlatform::openExternal(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

int QtPlatform::screenWidthTwips() const
{
    // Uses the same rounded scale as the conversions, so dividing gives back the exact pixels:
    // 1920 * 15 = 28800 twips, and 28800 / 15 = 1920.
    return screenPixels().width() * twipsPerPixelX();
}

int QtPlatform::screenHeightTwips() const
{
    return screenPixels().height() * twipsPerPixelY();
}

QList<QRect> QtPlatform::desktopScreens() const
{
    QList<QRect> screens;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        screens << primary->geometry();
    // The primary screen is already at the head of the list and is skipped here, so that it does
    // not appear twice.
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            screens << screen->geometry();
    if (screens.isEmpty())
        return Platform::desktopScreens();
    return screens;
}

int QtPlatform::twipsPerPixelX() const
{
    return twipsPerPixel(true);
}

int QtPlatform::twipsPerPixelY() const
{
    return twipsPerPixel(false);
}

void QtPlatform::setBusy(bool busy)
{
    // Qt keeps override pointers on a stack, so each showing pushes one and each taking back pops
    // one.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void QtPlatform::processEvents()
{
    QCoreApplication::processEvents();
}

void QtPlatform::exitNow(int status)
{
    // _Exit runs no static destructors or exit handlers and need not flush the C streams, so
    // buffered output is written out first.
    std::fflush(nullptr);
    std::_Exit(status);
}

namespace {

// Pixels of a length in twips, kept within the whole numbers a widget takes (a damaged setting
// may hold any number).
int toPixels(double twips, int twipsPerPixel)
{
    const double pixels = twips / twipsPerPixel;
    // Written as a negated comparison so that not-a-number, which compares false with everything,
    // is caught here too and does not reach lround. The limits of a thousand million fit a 32-bit
    // int.
    if (!(pixels > -1e9))
        return -1000000000;
    if (pixels > 1e9)
        return 1000000000;
    return static_cast<int>(std::lround(pixels));
}

} // namespace

int twipsToPixelsX(double twips)
{
    return toPixels(twips, Platform::instance().twipsPerPixelX());
}

int twipsToPixelsY(double twips)
{
    return toPixels(twips, Platform::instance().twipsPerPixelY());
}

void placeTwips(QWidget* widget, double left, double top, double width, double height)
{
    // Each measure is rounded on its own: at 15 twips a pixel, 100 twips are 6.67 and become 7
    // pixels. A size that is not a number arrives as a large negative one and ends as 0.
    widget->setGeometry(twipsToPixelsX(left), twipsToPixelsY(top), std::max(0, twipsToPixelsX(width)),
                        std::max(0, twipsToPixelsY(height)));
}

// Whole pixels survive the way to twips and back, but twips need not: 100 twips become 7 pixels,
// and those become 105 twips.
double pixelsToTwipsX(int pixels)
{
    return double(pixels) * Platform::instance().twipsPerPixelX();
}

double pixelsToTwipsY(int pixels)
{
    return double(pixels) * Platform::instance().twipsPerPixelY();
}

// Builds the search folders, each ending in a slash so that a file name can be appended directly.
CandidateFolders CandidateFolders::standard()
{
    CandidateFolders f;
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    const QString home = QDir::homePath();
    f.userData = data + QStringLiteral("/lectoria/");
    f.drives[0] = f.userData;
    f.drives[1] = QStringLiteral("/usr/local/share/lectoria/");
    f.drives[2] = QStringLiteral("/usr/share/lectoria/");
    f.drives[3] = QStringLiteral("/opt/lectoria/");
    f.drives[4] = home + QStringLiteral("/lectoria/");
    f.drives[5] = home + QStringLiteral("/Lectoria/");
    f.programFiles[0] = QStringLiteral("/usr/local/lib/lectoria/");
    f.programFiles[1] = QStringLiteral("/usr/lib/lectoria/");
    f.secondLectoria = f.drives[1];
    const auto addInstalled = [&f](const QString& share) {
        // cleanPath resolves the ".." and drops a trailing slash, so one is added again: a program
        // in /usr/bin gives /usr/share/lectoria/. Cleaned paths also let the comparison below find
        // duplicates.
        const QString folder = QDir::cleanPath(share + QStringLiteral("/lectoria")) + QLatin1Char('/');
        // The user's own folder is left out, as the installed files are copied into it. A folder
        // found twice keeps its first, earlier place.
        if (folder != f.userData && !f.installed.contains(folder))
            f.installed << folder;
    };
    // applicationDirPath needs an application object; without one, the folder under the program's
    // prefix is not added.
    if (QCoreApplication::instance())
        addInstalled(QCoreApplication::applicationDirPath() + QStringLiteral("/../share"));
    for (const QString& share : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        addInstalled(share);
    return f;
}

CandidateFolders QtPlatform::candidateFolders() const
{
    return CandidateFolders::standard();
}

QColor colorFromValue(qint64 value)
{
    // 255 is pure red, 65280 pure green and 65535 yellow. Bits above the third byte are masked
    // off, so that any stored number gives a valid colour.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

qint64 valueFromColor(const QColor& color)
{
    // The alpha value is not stored, so a colour read back is opaque.
    return qint64(color.red()) | (qint64(color.green()) << 8) | (qint64(color.blue()) << 16);
}
