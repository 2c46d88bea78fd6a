/*
 * Opens each window of the program under a dark application palette and measures the contrast of
 * the text that its widgets show. The palette is set once, before any window exists, and put back
 * at the end. Each data row loads a fresh main window, opens the row's window through EveryWindow,
 * and walks the visible widgets of all the windows shown. textColours() picks the pair of colours
 * for a widget, and pairs with too little contrast are gathered into one failure message.
 */
#include "../options/LayoutCheck.h"
#include "EveryWindow.h"

#include "app/AppState.h"
#include "app/ColourPresets.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// A dark desktop's palette, readable in itself.
QPalette darkPalette()
{
    QPalette p;
    // The Disabled group is not set, which is why the test below passes over disabled widgets.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, QColor(0x2A2A2A));
        p.setColor(group, QPalette::WindowText, QColor(0xE0E0E0));
        p.setColor(group, QPalette::Base, QColor(0x1E1E1E));
        p.setColor(group, QPalette::AlternateBase, QColor(0x262626));
        p.setColor(group, QPalette::Text, QColor(0xE0E0E0));
        p.setColor(group, QPalette::Button, QColor(0x353535));
        p.setColor(group, QPalette::ButtonText, QColor(0xE0E0E0));
        p.setColor(group, QPalette::Highlight, QColor(0x2F65CA));
        p.setColor(group, QPalette::HighlightedText, Qt::white);
        p.setColor(group, QPalette::ToolTipBase, QColor(0x353535));
        p.setColor(group, QPalette::ToolTipText, QColor(0xE0E0E0));
    }
    return p;
}

// The text and background colours that `w` draws with, when it shows text.
std::optional<std::pair<QColor, QColor>> textColours(const QWidget* w)
{
    // color() with a role alone reads the palette's current group, which Qt sets from the state of
    // the widget.
    const QPalette& p = w->palette();
    if (auto* label = qobject_cast<const QLabel*>(w); label && !label->text().isEmpty())
        return std::pair{p.color(QPalette::WindowText), p.color(QPalette::Window)};
    // Fields and lists count even when empty, unlike labels and buttons, which need a caption to
    // be measured.
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
        qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractItemView*>(w))
        return std::pair{p.color(QPalette::Text), p.color(QPalette::Base)};
    if (auto* button = qobject_cast<const QAbstractButton*>(w); button && !button->text().isEmpty())
        return std::pair{p.color(QPalette::ButtonText), p.color(QPalette::Button)};
    // Containers, and buttons with only a picture, have no text to measure.
    return std::nullopt;
}

} // namespace

// Every window on a dark desktop: the page takes the dark colours, and every text that a window
// shows stands out from its background.
class TestDarkDesktop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_light = QApplication::palette();
        QApplication::setPalette(darkPalette());
    }
    void cleanupTestCase() { QApplication::setPalette(m_light); }
    // Runs after each row, failed ones too, so that the next row does not find this one's windows
    // still shown.
    void cleanup() { m_windows.close(); }

    void everyTextIsReadable_data() { EveryWindow::addRows(); }
    void everyTextIsReadable()
    {
        QFETCH(int, command);
        QVERIFY(m_windows.load());
        // Loading the main window must already have given the page the dark preset, before any
        // command runs.
        QVERIFY(hasPresetColours(appState().Display, ColourPreset::Dark));
        m_windows.open(command);
        QStringList faults;
        // The main window is among those shown in every row, so it is measured again beside each
        // window opened from it.
        for (QWidget* window : EveryWindow::shown()) {
            saveScreenshot(window, QStringLiteral("dark %1-%2").arg(QTest::currentDataTag(), window->objectName()));
            for (QWidget* w : window->findChildren<QWidget*>()) {
                if (!w->isVisible() || !w->isEnabled())
                    continue;
                const auto colours = textColours(w);
                if (!colours)
                    continue;
                const double ratio = contrastRatio(colours->first, colours->second);
                // Exactly 4.5 passes. Faults are collected rather than failing at the first, so
                // one run names every unreadable text in the row.
                if (ratio < 4.5)
                    faults << QStringLiteral("%1/%2 (%3): %4 on %5, %6:1")
                                  .arg(window->objectName(), w->objectName(),
                                       QString::fromLatin1(w->metaObject()->className()), colours->first.name(),
                                       colours->second.name())
                                  .arg(ratio, 0, 'f', 2);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

private:
    EveryWindow m_windows;
    QPalette m_light;
};

QTEST_MAIN(TestDarkDesktop)
#include "TestDarkDesktop.moc"
