/*
 * Serves a JSON snapshot of the program's widgets over a local socket. The one object made at the
 * start listens, and each connection leads to a walk over the top-level windows: every window is
 * described like a plain widget, then extended with what only windows have, then given a flat list
 * of its named descendants. Nothing is read from the client and nothing is kept between
 * connections, so each answer shows the widgets as they are at that moment. Connections are
 * answered from the event loop of the thread that owns the widgets, so no locking is needed.
 */
#include "main/Probe.h"

#include "app/ReaderSession.h"
#include "reader/NoteWriter.h"
#include "reader/frmMain.h"
#include "store/Database.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

// The first cast that matches decides which extra keys a widget gets; a class that matches none
// has just the common ones. A reader of the JSON must therefore expect "text", "index" or "value"
// to be absent.
QJsonObject describe(QWidget* w)
{
    QJsonObject o;
    o[QStringLiteral("name")] = w->objectName();
    o[QStringLiteral("class")] = QString::fromLatin1(w->metaObject()->className());
    o[QStringLiteral("visible")] = w->isVisible();
    o[QStringLiteral("enabled")] = w->isEnabled();
    o[QStringLiteral("focus")] = w->hasFocus();
    // The widget's own top left corner in screen coordinates; for a window this is the corner
    // inside its frame, so the title bar lies above "y".
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    o[QStringLiteral("x")] = at.x();
    o[QStringLiteral("y")] = at.y();
    o[QStringLiteral("w")] = w->width();
    o[QStringLiteral("h")] = w->height();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        o[QStringLiteral("text")] = e->text();
    else if (auto* t = qobject_cast<QTextEdit*>(w)) {
        o[QStringLiteral("text")] = t->toPlainText();
        o[QStringLiteral("pointSize")] = t->font().pointSizeF();
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        o[QStringLiteral("text")] = p->toPlainText();
        o[QStringLiteral("pointSize")] = p->font().pointSizeF();
        // Where the caret stands on the screen: the place of a character to point at.
        const QRect caret = p->cursorRect();
        // The caret's rectangle is in the coordinates of the viewport, not of the editor; mapping
        // it through the editor would be off by the frame and margins.
        const QPoint caretAt = p->viewport()->mapToGlobal(caret.topLeft());
        o[QStringLiteral("caretX")] = caretAt.x();
        o[QStringLiteral("caretY")] = caretAt.y();
        o[QStringLiteral("caretH")] = caret.height();
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        o[QStringLiteral("text")] = l->text();
        o[QStringLiteral("tip")] = l->toolTip();
        o[QStringLiteral("hintW")] = l->sizeHint().width(); // the width its text needs
    } else if (auto* n = qobject_cast<QAbstractSpinBox*>(w))
        o[QStringLiteral("text")] = n->text();
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        o[QStringLiteral("text")] = b->text();
        if (b->isCheckable())
            o[QStringLiteral("checked")] = b->isChecked();
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        o[QStringLiteral("text")] = c->currentText();
        // This is -1 when no entry is chosen.
        o[QStringLiteral("index")] = c->currentIndex();
    } else if (auto* s = qobject_cast<QAbstractSlider*>(w)) {
        o[QStringLiteral("value")] = s->value();
        o[QStringLiteral("min")] = s->minimum();
        o[QStringLiteral("max")] = s->maximum();
    } else if (auto* list = qobject_cast<QAbstractItemView*>(w); list && list->model()) {
        // The current row, the number of rows and the first column's text of the first rows.
        const QAbstractItemModel* model = list->model();
        o[QStringLiteral("index")] = list->currentIndex().row();
        // The full number of top-level rows, while "rows" stops at 50: a list of 120 gives a count
        // of 120 and 50 texts.
        o[QStringLiteral("count")] = model->rowCount();
        QJsonArray rows;
        QJsonArray ticks; // whether each row is ticked, for a list whose rows have ticks
        bool ticked = false;
        for (int row = 0; row < std::min(model->rowCount(), 50); ++row) {
            rows.append(model->index(row, 0).data().toString());
            const QVariant tick = model->index(row, 0).data(Qt::CheckStateRole);
            // True once some row has a check state at all, even an unticked one. A row without one
            // still adds false, so that "ticks" keeps step with "rows": a plain row followed by a
            // ticked one gives [false, true]. A partly ticked row counts as false.
            ticked = ticked || tick.isValid();
            ticks.append(tick.toInt() == Qt::Checked);
        }
        o[QStringLiteral("rows")] = rows;
        if (ticked)
            o[QStringLiteral("ticks")] = ticks;
    }
    return o;
}

QJsonObject describeWindow(QWidget* top)
{
    QJsonObject o = describe(top);
    o[QStringLiteral("title")] = top->windowTitle();
    o[QStringLiteral("minimized")] = top->isMinimized();
    o[QStringLiteral("active")] = top->isActiveWindow();
    o[QStringLiteral("modal")] = top->isModal();
    if (auto* box = qobject_cast<QMessageBox*>(top)) {
        o[QStringLiteral("text")] = box->text();
        // The buttons have no names of their own: listed by their texts, for a click on one.
        QJsonArray buttons;
        const auto boxButtons = box->buttons();
        for (QAbstractButton* button : boxButtons)
            buttons.append(describe(button));
        o[QStringLiteral("buttons")] = buttons;
    }
    if (auto* chooser = qobject_cast<QFontDialog*>(top)) {
        const QFont font = chooser->currentFont();
        o[QStringLiteral("font")] = QJsonObject{{QStringLiteral("family"), font.family()},
                                                {QStringLiteral("style"), QFontDatabase::styleString(font)},
                                                {QStringLiteral("size"), font.pointSizeF()},
                                                {QStringLiteral("bold"), font.bold()}};
    }
    if (auto* main = qobject_cast<frmMain*>(top)) {
        // The verse that the note box writes to, and the verse database read.
        o[QStringLiteral("noteVerse")] = main->notes().boundReference();
        Database* database = main->session().VerseDatabase();
        o[QStringLiteral("database")] = database ? database->path() : QString();
    }
    QJsonArray controls;
    // The search goes through all levels, so a named dialog whose parent is this window appears
    // here as well as in the list of windows. Names that begin with "qt_" belong to the inner
    // parts of Qt's own widgets, such as the line edit inside a spin box.
    const auto children = top->findChildren<QWidget*>();
    for (QWidget* child : children)
        if (!child->objectName().isEmpty() && !child->objectName().startsWith(QLatin1String("qt_")))
            controls.append(describe(child));
    o[QStringLiteral("controls")] = controls;
    return o;
}

} // namespace

// Needs the application object to exist already: the probe takes it as its parent, which is what
// deletes it, since no pointer is kept here.
void Probe::startFromEnvironment()
{
    const QString path = qEnvironmentVariable("LECTORIA_PROBE");
    if (!path.isEmpty())
        new Probe(path);
}

Probe::Probe(const QString& path)
    : QObject(qApp)
    , m_server(new QLocalServer(this))
{
    // A socket file left behind by a run that crashed would make listening on the same name fail.
    QLocalServer::removeServer(path);
    m_server->listen(path);
    connect(m_server, &QLocalServer::newConnection, this, &Probe::answer);
}

void Probe::answer()
{
    // Takes every waiting connection, as several may have queued up by the time this runs; each
    // gets a snapshot of its own.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        QJsonArray windows;
        const auto tops = QApplication::topLevelWidgets();
        for (QWidget* top : tops)
            if (top->isVisible() || !top->objectName().isEmpty())
                windows.append(describeWindow(top));
        QJsonObject state;
        state[QStringLiteral("windows")] = windows;
        // Null while another program has the active window, which gives an empty string.
        QWidget* active = QApplication::activeWindow();
        state[QStringLiteral("active")] = active ? active->objectName() : QString();
        QWidget* focus = QApplication::focusWidget();
        state[QStringLiteral("focus")] = focus ? focus->objectName() : QString();
        QWidget* modal = QApplication::activeModalWidget();
        state[QStringLiteral("modal")] = modal ? QString::fromLatin1(modal->metaObject()->className()) : QString();
        socket->write(QJsonDocument(state).toJson(QJsonDocument::Compact));
        socket->flush();
        // Closes only after the bytes still waiting have been written, so a long document is not
        // cut short. The close also marks the end of the answer, as no length is sent.
        socket->disconnectFromServer();
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}
