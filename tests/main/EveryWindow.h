#pragma once

#include "Fixtures.h"
#include "MainWindowFixture.h"
#include "main/Wiring.h"
#include "reader/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <memory>

// For tests that walk every window the main window opens: the main window on a copy of the King
// James Version with every command wired, one data row per window (the main window alone, the
// About box, then each command of MainCommand), opening the row's window, and the windows shown.
class EveryWindow
{
public:
    // The main window, loaded afresh; null when it did not load.
    frmMain* load()
    {
        m_fixture = std::make_unique<MainWindowFixture>();
        copyKjvDatabase(m_fixture->folder());
        m_window = m_fixture->load();
        if (m_window)
            installCommands(*m_window);
        return m_window;
    }

    // Closes every window that the row opened, then the main window and its folder.
    void close()
    {
        for (QWidget* window : shown())
            if (window != m_window)
                window->close();
        m_window = nullptr;
        m_fixture.reset();
    }

    // The column "command" and a row for each window: -1 the main window alone, -2 the About box,
    // else the command.
    static void addRows()
    {
        QTest::addColumn<int>("command");
        QTest::newRow("main window") << -1;
        QTest::newRow("About box") << -2;
        for (int c = 0; c <= int(LastMainCommand); ++c)
            QTest::newRow(qPrintable(QStringLiteral("command %1").arg(c))) << c;
    }

    // Opens the window of the row's `command` and lets it settle.
    void open(int command)
    {
        if (command >= 0) {
            m_window->runCommand(MainCommand(command));
        } else if (command == -2) {
            for (QAction* action : m_window->menuBar()->findChildren<QAction*>())
                if (action->text() == QLatin1String("&About"))
                    action->trigger();
        }
        QTest::qWait(50);
    }

    // The top-level windows shown, menus left out.
    static QList<QWidget*> shown()
    {
        QList<QWidget*> windows;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && !qobject_cast<QMenu*>(window))
                windows << window;
        return windows;
    }

private:
    std::unique_ptr<MainWindowFixture> m_fixture;
    frmMain* m_window = nullptr;
};
