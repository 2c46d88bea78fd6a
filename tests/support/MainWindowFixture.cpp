/*
 * Sets up and tears down a main window for widget tests and gives them short ways to read it. The
 * constructor prepares the surroundings (current directory, scripted platform, settings store),
 * load() then builds session and window on top, and the destructor takes the window down before
 * the things it depends on. The functions that look up rows go through testSession(), which reads
 * the pointer that TestSession sets, so they need a session that is alive.
 */
#include "MainWindowFixture.h"

#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "app/SettingsStore.h"
#include "main/Startup.h"
#include "platform/frmWorking.h"
#include "reader/frmMain.h"
#include "store/StoreError.h"
#include "store/VerseText.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTextEdit>
#include <QtGlobal>

namespace {
ReaderSession* g_testSession = nullptr;
} // namespace

ReaderSession& testSession()
{
    if (!g_testSession)
        qFatal("no reader session: load a window first");
    return *g_testSession;
}

TestSession::TestSession()
{
    g_testSession = &m_session;
}

TestSession::~TestSession()
{
    // When load() replaces a session, the new one registers itself before the old one is
    // destroyed; the comparison keeps the old one from clearing the newer pointer.
    if (g_testSession == &m_session)
        g_testSession = nullptr;
}

MainWindowFixture::MainWindowFixture(const QString& folder)
    : m_previousCurrent(QDir::currentPath())
    , m_platform(std::make_unique<ScriptedPlatform>())
{
    if (folder.isEmpty()) {
        m_dir = std::make_unique<QTemporaryDir>();
        m_folder = m_dir->path();
    } else {
        m_folder = QDir(folder).absolutePath();
    }
    if (!m_folder.endsWith(QLatin1Char('/')))
        m_folder += QLatin1Char('/');
    QDir::setCurrent(m_folder);
    CandidateFolders& f = m_platform->folders;
    // These places point to a subfolder that is not created here, which leaves the current
    // directory for the search.
    for (QString& drive : f.drives)
        drive = m_folder + QStringLiteral("none/");
    f.userData = f.drives[0];
    f.secondLectoria = f.drives[0];
    f.programFiles[0] = f.programFiles[1] = f.drives[0];
    m_store = std::make_unique<SettingsStore>(settingsPath());
    installSettingsStore(m_store.get());
}

MainWindowFixture::~MainWindowFixture()
{
    // The window goes first because it was built on the session, and the store is uninstalled
    // before it is destroyed. The temporary folder is removed only after this body, when it is no
    // longer the current directory.
    m_window.reset();
    frmWorking::closeWindow();
    m_session.reset();
    installSettingsStore(nullptr);
    m_store.reset();
    m_platform.reset();
    QDir::setCurrent(m_previousCurrent);
}

QString MainWindowFixture::folder() const
{
    return m_folder;
}

QString MainWindowFixture::databasePath() const
{
    return folder() + QStringLiteral("bible.mdb");
}

QString MainWindowFixture::settingsPath() const
{
    return folder() + QStringLiteral("config/Quorvel.ini");
}

frmMain* MainWindowFixture::load()
{
    // An earlier window was built on the earlier session, so it has to go before m_session is
    // replaced.
    m_window.reset();
    try {
        InitGlobals();
        LoadAllSettings();
        m_session = std::make_unique<TestSession>();
        m_window = std::make_unique<frmMain>(m_session->session());
        connectShutdown(*m_window);
        m_window->Load();
        m_window->show();
    } catch (const ScriptedPlatform::ProgramExit& e) {
        qWarning("the program ended during the load with status %d", e.status);
        m_window.reset();
    }
    return m_window.get();
}

void sendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

QString pageLineOfId(int id)
{
    ReaderSession& s = testSession();
    const auto rs = s.VerseDatabase()->openRecordset(QStringLiteral("Select * from tblMain where ID = %1").arg(id));
    if (rs->eof())
        return QStringLiteral("<no row %1>").arg(id);
    return pageLineOf(*rs, s.Books);
}

QString referenceOfId(int id)
{
    ReaderSession& s = testSession();
    const auto rs = s.VerseDatabase()->openRecordset(QStringLiteral("Select * from tblMain where ID = %1").arg(id));
    if (rs->eof())
        return QStringLiteral("<no row %1>").arg(id);
    return verseReferenceOf(*rs, s.Books);
}

QStringList pageLines(const frmMain& window)
{
    return window.txtMain->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int currentId()
{
    return int(testSession().currentId().value_or(0));
}
