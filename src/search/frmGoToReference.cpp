/*
 * Turns a typed reference into a move of the session's shared cursor. The text is read against the
 * verse layout of the open Bible, which yields a first verse ID or an error, and the session is
 * then asked to go to that ID. Failures of any of these steps end in one text, and whether it is
 * empty decides between closing and showing a message with the dialog left open.
 */
#include "search/frmGoToReference.h"

#include "app/ReaderSession.h"
#include "app/ScriptureReference.h"
#include "platform/Platform.h"
#include "platform/SingleWindow.h"
#include "reader/ReaderWindow.h"
#include "reader/StayInFront.h"
#include "store/StoreError.h"

#include <QCloseEvent>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

SingleWindow<frmGoToReference> g_goToReference;

} // namespace

frmGoToReference::frmGoToReference(ReaderWindow& main)
    : QDialog(&main.widget(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_main(main)
{
    setObjectName(QStringLiteral("frmGoToReference"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Go to Reference"));
    setModal(false);

    lblReference = new QLabel(QStringLiteral("&Reference:"), this);
    lblReference->setObjectName(QStringLiteral("lblReference"));
    txtReference = new QLineEdit(this);
    txtReference->setObjectName(QStringLiteral("txtReference"));
    txtReference->setMinimumWidth(txtReference->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24);
    lblReference->setBuddy(txtReference);
    lblExamples = new QLabel(QStringLiteral("For example: John 3:16, jn 3.16, 1 Cor 13, Ps 23-24"), this);
    lblExamples->setObjectName(QStringLiteral("lblExamples"));

    // The box owns the completer, so the two are deleted together.
    auto* completer = new QCompleter(referenceBookNames(m_main.session().Books), txtReference);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    txtReference->setCompleter(completer);

    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    // As the default button, OK is also pressed by Enter in the reference box.
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* box = new QHBoxLayout;
    box->addWidget(lblReference);
    box->addWidget(txtReference, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(box);
    layout->addWidget(lblExamples);
    layout->addLayout(buttons);
    // The size hint is right only once the layout holds all its widgets, and the centring below
    // needs the final size.
    setFixedSize(sizeHint());

    connect(cmdOk, &QPushButton::clicked, this, &frmGoToReference::GoToReference);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    m_stayInFront = std::make_unique<StayInFront>(this, [this] { return m_going; });

    const QRect outer = m_main.widget().frameGeometry();
    // For a main window centred on 800, 500 and a dialog of 400 by 120, the corner goes to 601,
    // 441.
    move(outer.center() - rect().center());
    txtReference->setFocus();
}

// Defined here because the unique_ptr needs the complete StayInFront to delete it, and the header
// only declares that class.
frmGoToReference::~frmGoToReference() = default;

frmGoToReference* frmGoToReference::showDialog(ReaderWindow& main)
{
    frmGoToReference* dialog = g_goToReference.get([&main] { return new frmGoToReference(main); });
    bringForward(dialog);
    return dialog;
}

void frmGoToReference::GoToReference()
{
    // A message box runs its own event loop, so a second call could arrive before the first has
    // ended.
    if (m_going)
        return;
    m_going = true;
    ReaderSession& s = m_main.session();
    QString problem;
    try {
        // Reading can succeed and the move still fail, since the shared cursor may hold fewer
        // verses than the Bible.
        const ReferenceResult r = readReference(txtReference->text(), s.verseLayout(), s.Books);
        if (!r.ok()) {
            problem = r.error;
        } else if (!s.goToId(r.passage.firstId)) {
            // The cursor holds a testament or the verses of a query, and not this verse.
            const QString verse = QStringLiteral("%1 %2:%3")
                                      .arg(s.Books.BookNames[r.passage.book])
                                      .arg(r.passage.firstChapter)
                                      .arg(r.passage.firstVerse);
            problem = s.QueryActive ? QStringLiteral("%1 is not among the verses found.").arg(verse)
                                    : QStringLiteral("%1 is not in the testament shown.").arg(verse);
        }
    } catch (const StoreError& e) {
        problem = QStringLiteral("Error in Go to Reference: \n\n") + e.description();
    }
    if (problem.isEmpty()) {
        // Closing only schedules the deletion, so the members can still be used down to the end of
        // this method.
        close();
        bringForward(&m_main.widget());
    } else {
        Platform::instance().message(problem, Platform::Icon::Exclamation);
        txtReference->setFocus();
    }
    m_going = false;
}

// Going through close() gives Escape the same path as Cancel, including the deletion on close.
void frmGoToReference::reject()
{
    close();
}

// QDialog's own handler would call reject(), which calls close() again; accepting the event
// directly avoids that circle.
void frmGoToReference::closeEvent(QCloseEvent* event)
{
    event->accept();
}
