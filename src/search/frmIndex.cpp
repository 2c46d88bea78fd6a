#include "search/frmIndex.h"

#include "app/AppState.h"
#include "app/ColourPresets.h"
#include "app/DisplayStyle.h"
#include "app/ReaderSession.h"
#include "app/Settings.h"
#include "platform/Platform.h"
#include "platform/SingleWindow.h"
#include "platform/frmWorking.h"
#include "reader/ReaderWindow.h"
#include "store/StoreError.h"
#include "store/VerseFields.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <optional>

namespace {

constexpr int ButtonWidth = 1455;
constexpr int ButtonHeight = 495;
constexpr int ListLeft = 120;
constexpr int ListTop = 240;

bool isEnter(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// A key that types a character into a box, as opposed to moving, scrolling or leaving it.
bool typesCharacter(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return false;
    case Qt::Key_Backspace: return true;
    default: return !e->text().isEmpty();
    }
}

// A closed index is kept until the next one is made: it may close from inside one of its own
// handlers, which goes on using it after the close.
SingleWindow<frmIndex> g_index(SingleWindow<frmIndex>::Closed::KeptUntilNext);

} // namespace

IndexItemCount indexItemCount(const QString& numIndexItems)
{
    const double value = valueAsNumber(numIndexItems);
    if (value < 1)
        return {25, QStringLiteral("25")};
    if (value > 99)
        return {100, QStringLiteral("100")};
    return {int(value), numIndexItems};
}

QString indexItemCriterion(qint32 id)
{
    return QStringLiteral("ID =") + QString::number(id);
}

frmIndex::frmIndex(ReaderWindow& main)
    : QDialog(&main.widget(), Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_main(main)
{
    setObjectName(QStringLiteral("frmIndex"));
    setWindowTitle(QStringLiteral("Index of Found Items"));
    setModal(false);

    lstIndex = new QListWidget(this);
    lstIndex->setObjectName(QStringLiteral("lstIndex"));
    lstIndex->setSelectionMode(QAbstractItemView::SingleSelection);
    lstIndex->setAccessibleName(QStringLiteral("Found verses"));
    placeTwips(lstIndex, ListLeft, ListTop, 3015, 1425);

    txtIndex = new QPlainTextEdit(this);
    txtIndex->setObjectName(QStringLiteral("txtIndex"));
    txtIndex->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtIndex->setReadOnly(true);
    txtIndex->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPalette palette = txtIndex->palette();
    palette.setColor(QPalette::Base, QColor(128, 128, 255));
    palette.setColor(QPalette::Text, Qt::white);
    txtIndex->setPalette(palette);
    placeTwips(txtIndex, 1080, 1200, 2295, 735);
    txtIndex->hide();

    CmdIndex[Exit] = new QPushButton(QStringLiteral("Exit"), this);
    placeTwips(CmdIndex[Exit], 1080, 2640, ButtonWidth, ButtonHeight);
    CmdIndex[GoTo] = new QPushButton(QStringLiteral("Go To 'This' Verse"), this);
    placeTwips(CmdIndex[GoTo], 1080, 3240, ButtonWidth, ButtonHeight);
    for (int i = 0; i < 2; ++i)
        CmdIndex[i]->setObjectName(QStringLiteral("CmdIndex%1").arg(i));
    CmdIndex[GoTo]->setDefault(true);

    statHelp = new QStatusBar(this);
    statHelp->setObjectName(QStringLiteral("statHelp"));
    statHelp->setSizeGripEnabled(false);

    connect(CmdIndex[GoTo], &QPushButton::clicked, this, &frmIndex::GoToIndexItem);
    connect(CmdIndex[Exit], &QPushButton::clicked, this, &frmIndex::exitIndex);
    connect(lstIndex, &QListWidget::itemSelectionChanged, this, &frmIndex::itemSelected);
    connect(lstIndex, &QListWidget::itemDoubleClicked, this, [this] { CmdIndex[GoTo]->click(); });
    lstIndex->installEventFilter(this);
    txtIndex->installEventFilter(this);

    m_main.widget().hide();
    LayoutIndexWindow();
    GetData();
}

frmIndex::~frmIndex() = default;

frmIndex* frmIndex::showIndex(ReaderWindow& main)
{
    frmIndex* index = g_index.get([&main] { return new frmIndex(main); });
    index->showMaximized();
    index->raise();
    index->activateWindow();
    return index;
}

void frmIndex::LayoutIndexWindow()
{
    const Platform& p = Platform::instance();
    placeControls(p.screenWidthTwips(), p.screenHeightTwips());
    const DisplaySettings& d = appState().Display;
    lstIndex->setFont(displayFont(d, DisplayText::Index, lstIndex->font()));
    txtIndex->setFont(displayFont(d, DisplayText::Index, txtIndex->font()));
    // A dark page has a dark index.
    if (const std::optional<IndexColours> dark = indexColours(d)) {
        QPalette list = lstIndex->palette();
        list.setColor(QPalette::Base, dark->listBack);
        list.setColor(QPalette::Text, dark->listText);
        lstIndex->setPalette(list);
        QPalette verse = txtIndex->palette();
        verse.setColor(QPalette::Base, dark->verseBack);
        verse.setColor(QPalette::Text, dark->verseText);
        txtIndex->setPalette(verse);
    }
}

void frmIndex::placeControls(double width, double height)
{
    const Platform& p = Platform::instance();
    const double px = p.twipsPerPixelX();
    const double py = p.twipsPerPixelY();

    const double exitLeft = width - ButtonWidth - 10 * px;
    const double exitTop = height - 80 * py;
    placeTwips(CmdIndex[Exit], exitLeft, exitTop, ButtonWidth, ButtonHeight);
    // The Go button is widened where its caption would not fit in the design width.
    const double goWidth = std::max<double>(ButtonWidth, pixelsToTwipsX(CmdIndex[GoTo]->sizeHint().width()));
    placeTwips(CmdIndex[GoTo], exitLeft - goWidth - 100, exitTop, goWidth, ButtonHeight);

    const double listWidth = width - 20 * px;
    placeTwips(lstIndex, ListLeft, ListTop, listWidth, exitTop - 6 * py);

    const double boxWidth = 0.35 * width;
    const double boxHeight = 0.2 * height;
    placeTwips(txtIndex, ListLeft + listWidth - boxWidth - 270, exitTop - boxHeight - 5 * py, boxWidth, boxHeight);

    const int lineHeight = statHelp->sizeHint().height();
    const int windowHeight = twipsToPixelsY(height);
    statHelp->setGeometry(0, windowHeight - lineHeight, twipsToPixelsX(width), lineHeight);
}

void frmIndex::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Maximized, the window gets the screen less what the desktop keeps for itself; the layout
    // then follows the space the window really has, so that nothing falls off its bottom edge.
    if (isVisible())
        placeControls(pixelsToTwipsX(width()), pixelsToTwipsY(height()));
}

void frmIndex::GetData()
{
    ReaderSession& s = m_main.session();
    frmWorking* working = frmWorking::showWindow();
    working->lblWorking->setText(QStringLiteral("Now building index"));
    Platform::instance().processEvents();
    std::optional<QString> failure;
    {
        BusyPointer busy;
        const IndexItemCount items = indexItemCount(appState().Display.NumIndexItems);
        appState().Display.NumIndexItems = items.setting;
        const double total = valueAsNumber(s.VerseCountText);
        // Events let run below may replace or move the shared cursor (a query run meanwhile):
        // the list then stops with what it holds rather than read a cursor that is gone.
        bool cursorChanged = false;
        // The list is read through the shared cursor, which is put back on the verse of the page
        // shown afterwards: leaving the index moves nothing.
        const std::optional<qint64> shown = s.currentId();
        const QMetaObject::Connection watch =
            connect(&s, &ReaderSession::cursorChanged, this, [&cursorChanged] { cursorChanged = true; });
        try {
            Recordset* rs = s.CurrentRecordset();
            if (!rs)
                throw StoreError(QStringLiteral("No current record."));
            rs->moveFirst();
            if (rs->eof())
                throw StoreError(QStringLiteral("No current record."));
            for (int n = 1; n <= items.count && !rs->eof(); ++n) {
                const qint32 id = qint32(rs->field(VerseField::ID).integer);
                lstIndex->addItem(rs->field(VerseField::Body).toString());
                IndexItemIds[n] = id;
                if (frmWorking* w = frmWorking::current()) {
                    w->lblWorking->setText(QStringLiteral("Adding Item: ") + QString::number(id));
                    w->pbWorking->setValue(total > 0 ? std::clamp(int(100.0 * id / total), 0, 100) : 0);
                }
                Platform::instance().processEvents();
                if (cursorChanged)
                    break;
                rs->moveNext();
            }
        } catch (const StoreError& e) {
            failure = e.description();
        }
        disconnect(watch);
        frmWorking::closeWindow();
        if (Recordset* rs = s.CurrentRecordset(); rs && !cursorChanged) {
            try {
                rs->moveFirst();
                if (shown)
                    rs->findFirst(indexItemCriterion(qint32(*shown)));
            } catch (const StoreError&) {
                // a cursor without IDs: it stays on its first row
            }
        }
    }
    // The list stops where the failure came; the window stays usable with what it holds.
    if (failure)
        Platform::instance().message(QStringLiteral("Error in Index Setup: \n\n") + *failure);
}

void frmIndex::GoToIndexItem()
{
    const QList<QListWidgetItem*> selected = lstIndex->selectedItems();
    if (selected.isEmpty()) {
        Platform::instance().message(QStringLiteral("Please click on the verse you would like to go to first."),
                                     Platform::Icon::Information);
        return;
    }
    try {
        const int position = lstIndex->row(selected.first());
        ReaderSession& s = m_main.session();
        if (!s.CurrentRecordset())
            throw StoreError(QStringLiteral("No current record."));
        if (position == 0)
            s.goToFirst();
        else if (!s.find(ReaderSession::Find::First, indexItemCriterion(IndexItemIds[position + 1])))
            s.showAgain();
        m_main.widget().show();
        Platform::instance().processEvents();
        close();
        Platform::instance().processEvents();
    } catch (const StoreError& e) {
        Platform::instance().message(QStringLiteral("Error in Getting Index Item: \n\n") + e.description());
    }
}

void frmIndex::itemSelected()
{
    const QList<QListWidgetItem*> selected = lstIndex->selectedItems();
    if (selected.isEmpty())
        return;
    txtIndex->show();
    txtIndex->setPlainText(selected.first()->text());
}

void frmIndex::exitIndex()
{
    m_main.widget().show();
    close();
}

void frmIndex::reject()
{
    CmdIndex[Exit]->click();
}

bool frmIndex::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == lstIndex && isEnter(key)) {
            // Handled here only, so one Enter goes to the item once and never also presses the
            // default button.
            if (lstIndex->selectedItems().isEmpty())
                Platform::instance().message(QStringLiteral("Please click on the page you would like to go to first."),
                                             Platform::Icon::Information);
            else
                CmdIndex[GoTo]->click();
            return true;
        }
        if (watched == txtIndex && typesCharacter(key))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmIndex::closeEvent(QCloseEvent* event)
{
    // However the window goes, the program is never left without its main window.
    if (!m_main.widget().isVisible())
        m_main.widget().show();
    event->accept();
}
