/*
 * Lists the imported works of one kind in a combo box, has the derived pane open the chosen one,
 * and routes clicks on links in the text. reloadWorks() fills the box, picks the work kept in the
 * settings and passes it to the virtual openWork(); a choice by the user goes through chosen(),
 * which stores it first. A snapshot of the folder, taken at each reload, tells showEvent() and
 * changeEvent() whether the list is out of date.
 */
#include "study/StudyWorkPane.h"

#include "app/SettingsStore.h"
#include "platform/Platform.h"
#include "reader/ReaderWindow.h"
#include "store/StoreError.h"
#include "study/StudyLinks.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QTextBrowser>
#include <QVBoxLayout>

// Opens no work here: openWork() is pure virtual and a call from this constructor could not reach
// the derived class, so the first reloadWorks() must come later.
StudyWorkPane::StudyWorkPane(ReaderWindow& main, QString kind, QString key, QWidget* parent)
    : QWidget(parent)
    , m_main(main)
    , m_kind(std::move(kind))
    , m_key(std::move(key))
{
    cboWork = new QComboBox(this);
    cboWork->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboWork->setMinimumContentsLength(12);
    txtEntry = new QTextBrowser(this);
    // The browser must not follow links itself; anchorClicked still reports them to linkClicked().
    txtEntry->setOpenLinks(false);
    txtEntry->setUndoRedoEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(cboWork);
    layout->addWidget(txtEntry, 1);

    connect(cboWork, &QComboBox::activated, this, &StudyWorkPane::chosen);
    connect(txtEntry, &QTextBrowser::anchorClicked, this, &StudyWorkPane::linkClicked);
}

// One string per file, as name|size|time, for example "nave.sqlite|4096|1700000000000". A file
// replaced under the same name thus changes the listing too, and sorting by name keeps two
// listings comparable.
QStringList StudyWorkPane::listing() const
{
    QStringList files;
    const QString folder = studyDataFolder() + studyFolderOf(m_kind);
    for (const QFileInfo& f : QDir(folder).entryInfoList({QStringLiteral("*.sqlite")}, QDir::Files, QDir::Name))
        files << f.fileName() + QLatin1Char('|') + QString::number(f.size()) + QLatin1Char('|') +
                     QString::number(f.lastModified().toMSecsSinceEpoch());
    return files;
}

void StudyWorkPane::reloadWorks()
{
    // Taken before the works are read: a file that arrives in between is then missing from the
    // snapshot and causes another reload.
    m_listed = listing();
    m_works = studyWorks(m_kind);
    const QString folder = studyDataFolder();
    QString kept;
    try {
        kept = settingsStore().read(m_key, QString());
    } catch (const StoreError&) {
        // the settings cannot be read: the first work is chosen
    }
    cboWork->blockSignals(true);
    cboWork->clear();
    // The first work stands in when the kept one is no longer listed.
    int chosenIndex = 0;
    for (int i = 0; i < m_works.size(); ++i) {
        const StudyFileEntry& w = m_works[i];
        cboWork->addItem(w.error.isEmpty() ? w.name : w.name + QStringLiteral(" (cannot be read)"));
        cboWork->setItemData(i, w.path, Qt::ToolTipRole);
        // The setting holds a path relative to the data folder, so the choice survives a move of
        // that folder.
        if (QDir(folder).relativeFilePath(w.path) == kept)
            chosenIndex = i;
    }
    cboWork->setVisible(m_works.size() > 0);
    cboWork->setCurrentIndex(m_works.isEmpty() ? -1 : chosenIndex);
    cboWork->blockSignals(false);
    // Called with null as well, so that the derived pane can let go of its file; nothingImported()
    // comes after it and is the text that stays.
    openWork(work());
    if (m_works.isEmpty())
        showHtml(nothingImported());
}

// The pointer leads into m_works and is valid only until the next reloadWorks().
const StudyFileEntry* StudyWorkPane::work() const
{
    const int i = cboWork->currentIndex();
    return i >= 0 && i < m_works.size() ? &m_works[i] : nullptr;
}

void StudyWorkPane::chosen(int index)
{
    if (index < 0 || index >= m_works.size())
        return;
    try {
        settingsStore().write(m_key, QDir(studyDataFolder()).relativeFilePath(m_works[index].path));
    } catch (const StoreError&) {
        // the settings file cannot be written: the next run starts from the first work
    }
    openWork(work());
}

void StudyWorkPane::showHtml(const QString& html)
{
    txtEntry->setHtml(html);
}

void StudyWorkPane::showProblem(const QString& sentence)
{
    txtEntry->setHtml(QStringLiteral("<p style=\"color:#b00020\">%1</p>").arg(sentence.toHtmlEscaped()));
}

void StudyWorkPane::tell(const QString& sentence)
{
    Platform::instance().message(sentence, Platform::Icon::Exclamation);
}

// The folders are joined without separators, so each must bring its own slash. The result is
// already escaped for use inside HTML.
QString StudyWorkPane::importCommand(const QString& module, const QString& file) const
{
    return QStringLiteral("lectoria-import --sword %1 %2%3%4")
        .arg(module, studyDataFolder(), studyFolderOf(m_kind), file)
        .toHtmlEscaped();
}

void StudyWorkPane::linkClicked(const QUrl& url)
{
    const QString scheme = url.scheme();
    // What follows the scheme: "strongs:G25" leaves "G25".
    const QString target = url.toString(QUrl::RemoveScheme | QUrl::FullyDecoded).mid(0);
    if (scheme == u"bible") {
        if (const auto range = osisRange(target)) {
            if (const QString problem = openInMain(m_main, *range); !problem.isEmpty())
                tell(problem);
        } else {
            tell(QStringLiteral("The link \"%1\" names no verse of the 66 books.").arg(target));
        }
    } else if (scheme == u"strongs") {
        Q_EMIT strongsLinkActivated(target);
    } else if (scheme == u"topic") {
        topicLinkActivated(target);
    }
}

void StudyWorkPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // An empty snapshot reloads at every showing; otherwise an unchanged folder leaves the open
    // work and its text alone.
    if (m_listed.isEmpty() || listing() != m_listed)
        reloadWorks();
}

// Activation changes are also reported when the window loses the focus, hence the test for the
// active window; the folder is read only after the cheaper tests pass.
void StudyWorkPane::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A work imported while the window stood behind joins the list when it comes forward.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && listing() != m_listed)
        reloadWorks();
}
