#pragma once

#include "app/ReaderSession.h"
#include "platform/ScriptedPlatform.h"

#include <QEvent>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class frmMain;
class QWidget;
class SettingsStore;

// The reader session that the newest window of a test reads: that of the newest TestSession alive.
ReaderSession& testSession();

// A reader session that testSession() gives for as long as it lives, unless a newer one is made.
class TestSession
{
public:
    TestSession();
    ~TestSession();
    TestSession(const TestSession&) = delete;
    TestSession& operator=(const TestSession&) = delete;

    ReaderSession& session() { return m_session; }

private:
    ReaderSession m_session;
};

// The line that the page shows for the row with `id` of the open verse database.
QString pageLineOfId(int id);
// "Genesis 1:1" for the row with `id` of the open verse database.
QString referenceOfId(int id);
// The lines of the page that `window` shows.
QStringList pageLines(const frmMain& window);
// The ID of the current row of the shared cursor, or 0 when it stands on no row.
int currentId();

// Sends a mouse event straight to `widget` (through its event filters), `pos` in its coordinates:
// `button` is the one that changed, `buttons` those held afterwards.
void sendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::NoButton,
               Qt::MouseButtons buttons = Qt::NoButton);

// A main window loaded the way the program loads it, for widget tests: a temporary folder is the
// current directory and the only place the start-up search finds the verse database in, the
// settings file lies in it too, and the host services are scripted (messages are recorded, the
// end of the program throws). Put a verse database at databasePath(), then call load().
class MainWindowFixture
{
public:
    // A fresh temporary folder, removed with the fixture; or `folder`, which is left as it is.
    explicit MainWindowFixture(const QString& folder = {});
    ~MainWindowFixture();

    MainWindowFixture(const MainWindowFixture&) = delete;
    MainWindowFixture& operator=(const MainWindowFixture&) = delete;

    // The temporary folder, with a trailing '/'.
    QString folder() const;
    // Where load() finds the verse database: bible.mdb in folder().
    QString databasePath() const;
    // The settings file of the run.
    QString settingsPath() const;

    // Fresh shared state, the settings of settingsPath(), the window's load, shown. Returns
    // nullptr (after a warning) when the program ended during the load.
    frmMain* load();
    frmMain* window() const { return m_window.get(); }
    ReaderSession& session() { return m_session->session(); }
    ScriptedPlatform& platform() { return *m_platform; }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
    QString m_previousCurrent;
    std::unique_ptr<ScriptedPlatform> m_platform;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<TestSession> m_session;
    std::unique_ptr<frmMain> m_window;
};
