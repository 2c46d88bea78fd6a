#include "reader/PlaceKeeper.h"

#include "app/ReaderSession.h"
#include "platform/Platform.h"
#include "reader/frmMain.h"

#include <QComboBox>
#include <QIcon>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QWidget>

namespace {

QToolButton* historyButton(QWidget* panel, const char* name, int left, const QString& tip, const QString& theme,
                           const QString& own)
{
    auto* button = new QToolButton(panel);
    button->setObjectName(QLatin1String(name));
    placeTwips(button, left, 0, 405, 405);
    button->setIcon(QIcon::fromTheme(theme, QIcon(QStringLiteral(":/icons/%1.svg").arg(own))));
    button->setIconSize(button->size() - QSize(6, 6));
    button->setAutoRaise(true);
    button->setToolTip(tip);
    button->setAccessibleName(tip.left(tip.indexOf(QLatin1String(" ("))));
    button->setEnabled(false);
    return button;
}

} // namespace

PlaceKeeper::PlaceKeeper(frmMain& window)
    : QObject(&window)
    , m_window(window)
{
    cmdBack = historyButton(window.pnlMain, "cmdBack", 9240, QStringLiteral("Back to the page before (Alt+Left)"),
                            QStringLiteral("go-previous-view"), QStringLiteral("back"));
    cmdForward = historyButton(window.pnlMain, "cmdForward", 9645, QStringLiteral("Forward again (Alt+Right)"),
                               QStringLiteral("go-next-view"), QStringLiteral("forward"));
    connect(cmdBack, &QToolButton::clicked, this, &PlaceKeeper::goBack);
    connect(cmdForward, &QToolButton::clicked, this, &PlaceKeeper::goForward);
}

void PlaceKeeper::start()
{
    if (m_started)
        return;
    m_started = true;
    m_shown = currentPlace();
    connect(&m_window.session(), &ReaderSession::cursorChanged, this, &PlaceKeeper::cursorChanged);
    // The places name verses by the IDs of one database: another one starts a history of its own.
    connect(&m_window.session(), &ReaderSession::databaseSwitched, this, [this] {
        m_history = ReadingHistory();
        m_shown = {};
        updateButtons();
    });
    updateButtons();
}

ReadingPlace PlaceKeeper::currentPlace() const
{
    return {m_window.session().currentId().value_or(0), std::max(0, m_window.cmbTestament->currentIndex())};
}

void PlaceKeeper::cursorChanged()
{
    const ReaderSession& s = m_window.session();
    const ReadingPlace now = currentPlace();
    if (now.id <= 0)
        return;
    if (!m_moving && !s.Stepping && m_shown.id > 0 && !(now == m_shown)) {
        m_history.left(m_shown);
        updateButtons();
    }
    m_shown = now;
}

void PlaceKeeper::showPlace(const ReadingPlace& place)
{
    ReaderSession& s = m_window.session();
    if (!s.CurrentRecordset())
        return;
    {
        const QScopedValueRollback moving(m_moving, true);
        if (m_window.cmbTestament->currentIndex() != place.testament) {
            if (s.QueryActive)
                m_window.UnQuery();
            m_window.cmbTestament->setCurrentIndex(place.testament);
            m_window.ChooseTestament(place.testament);
        }
        if (!s.goToId(place.id) && s.QueryActive) {
            m_window.UnQuery();
            s.goToId(place.id);
        }
    }
    m_shown = currentPlace();
}

void PlaceKeeper::goBack()
{
    if (const std::optional<ReadingPlace> place = m_history.back(m_shown))
        showPlace(*place);
    updateButtons();
}

void PlaceKeeper::goForward()
{
    if (const std::optional<ReadingPlace> place = m_history.forward(m_shown))
        showPlace(*place);
    updateButtons();
}

void PlaceKeeper::updateButtons()
{
    cmdBack->setEnabled(m_history.canGoBack());
    cmdForward->setEnabled(m_history.canGoForward());
}
