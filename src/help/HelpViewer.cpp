#include "help/HelpViewer.h"

#include "app/AppState.h"
#include "platform/Platform.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString ViewerName = QStringLiteral("helpViewer");

// The most of a help file that is read: the shipped one is a few dozen kilobytes, and a file far
// larger than this is not a help file (a link to a device, a disk image under the wrong name).
constexpr qint64 HelpFileCap = qint64{4} * 1024 * 1024;

// Why `file` cannot be shown, as the end of a sentence; empty when it can.
QString helpFileProblem(const QString& file)
{
    const QFileInfo info(file);
    if (!info.exists())
        return QStringLiteral("cannot be found");
    if (!info.isFile())
        return QStringLiteral("is not a regular file (it is a folder, a named pipe or a device)");
    if (info.size() > HelpFileCap)
        return QStringLiteral("is larger than %1 MB, far too large for a help file")
            .arg(HelpFileCap / (qint64{1024} * 1024));
    if (!FileExists(file))
        return QStringLiteral("cannot be read");
    return {};
}

QUrl withoutFragment(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveFragment);
}

// The size the viewer asks for, and what a window manager's frame adds at most, in pixels.
constexpr QSize ViewerSize(760, 600);
constexpr QMargins FrameAllowance(8, 40, 8, 8);

} // namespace

QRect helpViewerPlace(const QRect& owner, const QRect& available, const QSize& wanted, const QMargins& frame)
{
    const QRect room = available.marginsRemoved(frame);
    QRect place(QPoint(), wanted.boundedTo(room.size()).expandedTo(QSize(1, 1)));
    place.moveCenter(owner.center());
    place.moveLeft(std::clamp(place.left(), room.left(), std::max(room.left(), room.right() - place.width() + 1)));
    place.moveTop(std::clamp(place.top(), room.top(), std::max(room.top(), room.bottom() - place.height() + 1)));
    return place;
}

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
        // Looked at again, since the file may have changed since the viewer opened it.
        QFile file(m_file.toLocalFile());
        if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.read(HelpFileCap + 1);
        if (bytes.size() > HelpFileCap)
            return {};
        return QString::fromUtf8(bytes);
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
    // On the owner's screen, whole, however small the screen is.
    const QScreen* screen = owner.screen() ? owner.screen() : QGuiApplication::primaryScreen();
    if (screen) {
        setGeometry(helpViewerPlace(owner.frameGeometry(), screen->availableGeometry(), ViewerSize, FrameAllowance));
    } else {
        resize(ViewerSize);
    }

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

    connect(cmdContents, &QPushButton::clicked, this,
            [this] { browser->setSource(m_file, QTextDocument::HtmlResource); });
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
    const QString problem = helpFileProblem(file);
    if (!problem.isEmpty()) {
        Platform::instance().message(
            QStringLiteral("The help file \"%1\" %2. Copy lectoria.hlp into the Lectoria data folder.")
                .arg(file, problem),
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
