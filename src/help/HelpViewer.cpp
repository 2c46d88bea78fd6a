#include "help/HelpViewer.h"

#include "app/AppState.h"
#include "platform/Platform.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString ViewerName = QStringLiteral("helpViewer");

QUrl withoutFragment(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveFragment);
}

} // namespace

HelpBrowser::HelpBrowser(QWidget* parent)
    : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("helpBrowser"));
    // Every link comes to the viewer, which decides where it goes.
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name)
{
    if (type == QTextDocument::HtmlResource && !m_file.isEmpty() && withoutFragment(name) == m_file) {
        QFile file(m_file.toLocalFile());
        if (file.open(QIODevice::ReadOnly))
            return QString::fromUtf8(file.readAll());
        return {};
    }
    if (type == QTextDocument::ImageResource && name.scheme() == QLatin1String("qrc")) {
        QFile picture(QLatin1Char(':') + name.path());
        if (picture.open(QIODevice::ReadOnly))
            return picture.readAll();
    }
    return {};
}

HelpViewer::HelpViewer(QWidget& owner)
    : QWidget(&owner, Qt::Window)
{
    setObjectName(ViewerName);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Lectoria Help"));
    resize(760, 600);

    cmdContents = new QPushButton(QStringLiteral("&Contents"), this);
    cmdContents->setObjectName(QStringLiteral("cmdContents"));
    cmdBack = new QPushButton(QStringLiteral("&Back"), this);
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    cmdBack->setEnabled(false);
    browser = new HelpBrowser(this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdContents);
    buttons->addWidget(cmdBack);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser);

    connect(cmdContents, &QPushButton::clicked, this, [this] { browser->setSource(m_file, QTextDocument::HtmlResource); });
    connect(cmdBack, &QPushButton::clicked, browser, &QTextBrowser::backward);
    connect(browser, &QTextBrowser::backwardAvailable, cmdBack, &QPushButton::setEnabled);
    connect(browser, &QTextBrowser::anchorClicked, this, &HelpViewer::linkClicked);
    connect(browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = browser->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Lectoria Help") : title);
    });
}

HelpViewer* HelpViewer::of(QWidget& owner)
{
    return owner.findChild<HelpViewer*>(ViewerName, Qt::FindDirectChildrenOnly);
}

HelpViewer* HelpViewer::showContents(QWidget& owner, const QString& file)
{
    if (!FileExists(file)) {
        Platform::instance().message(
            QStringLiteral("The help file \"%1\" cannot be found. Copy lectoria.hlp into the Lectoria data folder.")
                .arg(file),
            Platform::Icon::Exclamation);
        return nullptr;
    }
    HelpViewer* viewer = of(owner);
    if (!viewer)
        viewer = new HelpViewer(owner);
    viewer->open(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return viewer;
}

void HelpViewer::closeViewer(QWidget& owner)
{
    if (HelpViewer* viewer = of(owner))
        viewer->close();
}

void HelpViewer::open(const QUrl& file)
{
    if (file != m_file) {
        m_file = file;
        browser->setHelpFile(file);
        browser->clearHistory();
        browser->clear();
    }
    // The contents page is the top of the file.
    browser->setSource(file, QTextDocument::HtmlResource);
}

void HelpViewer::linkClicked(const QUrl& link)
{
    const QUrl target = browser->source().resolved(link);
    if (withoutFragment(target) == m_file)
        browser->setSource(target, QTextDocument::HtmlResource);
    else
        Platform::instance().openExternal(target);
}
