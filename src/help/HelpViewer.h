#pragma once

#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

class QPushButton;

// The browser of the help viewer. It loads the one help file it is given and the program's own
// pictures, and nothing else: no other file, nothing from the network. It runs no scripts.
class HelpBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    explicit HelpBrowser(QWidget* parent = nullptr);

    void setHelpFile(const QUrl& file) { m_file = file; }
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QUrl m_file;
};

// Where a help viewer of `wanted` size goes for an owner window at `owner` (its frame) on a screen
// whose free area is `available`, all in pixels of the desktop: `frame` is what the window
// manager adds around the window. It is no larger than the free area holds with its frame, is
// centred on the owner, and stands wholly inside the free area.
QRect helpViewerPlace(const QRect& owner, const QRect& available, const QSize& wanted, const QMargins& frame);

// The help viewer: a window of the program that shows the help file, an HTML document, from its
// contents page. Links within the file are followed; any other link is handed to the desktop.
// An owner window has at most one viewer, which closes with it.
class HelpViewer : public QWidget
{
    Q_OBJECT
public:
    // Opens the viewer of `owner` on the contents of `file`. A file that cannot be shown (missing,
    // not a regular file, unreadable, larger than a help file can be) is named in a message that
    // says why, and no viewer opens; returns the viewer, or null.
    static HelpViewer* showContents(QWidget& owner, const QString& file);
    // Closes the viewer of `owner`, if it has one open.
    static void closeViewer(QWidget& owner);
    // The viewer of `owner`, or null.
    static HelpViewer* of(QWidget& owner);

    // The help file shown, as an absolute file link.
    QUrl file() const { return m_file; }

    HelpBrowser* browser;
    QPushButton* cmdContents;
    QPushButton* cmdBack;

private:
    explicit HelpViewer(QWidget& owner);
    void open(const QUrl& file);
    void linkClicked(const QUrl& link);

    QUrl m_file;
};
