/*
 * Looks up topics in the chosen topical dictionary and shows their text. Typing asks the open file
 * for matching names and feeds them to the completer; Enter, a pick from the popup and a topic:
 * link all end in showTopic(). The base class calls openWork() whenever a work is listed or
 * chosen, which replaces m_file; while m_file is null, typing and lookups do nothing. m_shown
 * carries the topic over from one dictionary to the next.
 */
#include "study/TopicPane.h"

#include "app/ReaderSession.h"
#include "reader/ReaderWindow.h"
#include "store/StoreError.h"
#include "study/StudyLinks.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QStringListModel>
#include <QTextBrowser>

TopicPane::TopicPane(ReaderWindow& main, QWidget* parent)
    : StudyWorkPane(main, QStringLiteral("topics"), QStringLiteral("StudyTopics"), parent)
{
    setObjectName(QStringLiteral("paneTopics"));
    cboWork->setObjectName(QStringLiteral("cboTopics"));
    cboWork->setAccessibleName(QStringLiteral("Topical dictionary"));
    txtEntry->setObjectName(QStringLiteral("txtTopicEntry"));
    txtEntry->setAccessibleName(QStringLiteral("Topic"));

    txtTopic = new QLineEdit(this);
    txtTopic->setObjectName(QStringLiteral("txtTopic"));
    txtTopic->setAccessibleName(QStringLiteral("Topic to look up"));
    txtTopic->setPlaceholderText(QStringLiteral("Type a topic, then Enter"));
    txtTopic->setClearButtonEnabled(true);
    m_names = new QStringListModel(this);
    completer = new QCompleter(m_names, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setMaxVisibleItems(12);
    txtTopic->setCompleter(completer);
    // Index 1 puts the field between the combo box and the text. The cast relies on the base
    // constructor having installed a QVBoxLayout.
    static_cast<QBoxLayout*>(layout())->insertWidget(1, txtTopic);

    // textEdited reports only the user's typing, so the setText() in showTopic() does not bring up
    // completions.
    connect(txtTopic, &QLineEdit::textEdited, this, &TopicPane::typed);
    // While the popup is open the pick arrives through the completer's activated signal; looking
    // up the field here as well would try the half-typed word.
    connect(txtTopic, &QLineEdit::returnPressed, this, [this] {
        if (!completer->popup()->isVisible())
            showTopic(txtTopic->text());
    });
    connect(completer, qOverload<const QString&>(&QCompleter::activated), this, &TopicPane::showTopic);
    // Must come last: it calls openWork(), which uses txtTopic and m_names.
    reloadWorks();
}

TopicPane::~TopicPane() = default;

QString TopicPane::nothingImported() const
{
    return QStringLiteral("<p><b>No topical dictionary is imported.</b></p>"
                          "<p>Import one with File, Import Bible... (an installed SWORD dictionary such as "
                          "Nave's Topical Bible, Debian's package sword-dict-naves), or on the command "
                          "line:</p><p><tt>%1</tt></p>")
        .arg(importCommand(QStringLiteral("Nave"), QStringLiteral("nave.sqlite")));
}

// Drops the old file, the completions and the input first, so every early return leaves the pane
// closed to lookups.
void TopicPane::openWork(const StudyFileEntry* work)
{
    m_file.reset();
    m_names->setStringList({});
    txtTopic->setEnabled(false);
    if (!work)
        return;
    try {
        // An error found while listing takes the same path as a failure to open the file now.
        if (!work->error.isEmpty())
            throw StoreError(work->error);
        m_file = std::make_unique<TopicFile>(work->path);
    } catch (const StoreError& e) {
        showProblem(QStringLiteral("This topical dictionary cannot be read: ") + e.description());
        return;
    }
    txtTopic->setEnabled(true);
    // A topic already shown is looked up again in this work, which lets the user compare
    // dictionaries.
    if (!m_shown.isEmpty())
        showTopic(m_shown);
    else
        showHtml(QStringLiteral("<p><i>Type a topic of %1 above (for example \"Faith\").</i></p>")
                     .arg(work->name.toHtmlEscaped()));
}

// Empty text or a failed read leaves names empty, which clears the old completions and opens no
// popup.
void TopicPane::typed(const QString& text)
{
    if (!m_file)
        return;
    QStringList names;
    if (!text.isEmpty()) {
        try {
            names = m_file->complete(text);
        } catch (const StoreError& e) {
            showProblem(QStringLiteral("This topical dictionary cannot be read: ") + e.description());
        }
    }
    // The model is filled before the prefix is set and the popup opened, because the completer
    // matches the prefix against the names the model holds.
    m_names->setStringList(names);
    completer->setCompletionPrefix(text);
    if (!names.isEmpty())
        completer->complete();
}

// Surrounding spaces are ignored, and a blank name leaves the pane as it is. A read error also
// leaves m_shown unchanged.
void TopicPane::showTopic(const QString& name)
{
    if (!m_file || name.trimmed().isEmpty())
        return;
    std::optional<Topic> topic;
    try {
        topic = m_file->topic(name.trimmed());
    } catch (const StoreError& e) {
        showProblem(QStringLiteral("This topical dictionary cannot be read: ") + e.description());
        return;
    }
    if (!topic) {
        m_shown.clear();
        showHtml(QStringLiteral("<p><i>%1 has no topic \"%2\".</i></p>")
                     .arg(work() ? work()->name.toHtmlEscaped() : QString(), name.trimmed().toHtmlEscaped()));
        return;
    }
    m_shown = topic->name;
    // Typing "faith" for "Faith" leaves the field untouched, while a link to another topic puts
    // that topic's name there.
    if (txtTopic->text().compare(topic->name, Qt::CaseInsensitive) != 0)
        txtTopic->setText(topic->name);
    // The name is plain text and gets escaped; the entry is already HTML and goes in unchanged.
    // Passing both to one arg() call keeps a percent sign in the name from being read as a
    // placeholder.
    QString html = QStringLiteral("<h3>%1</h3>%2").arg(topic->name.toHtmlEscaped(), topic->html);
    // Gives "1 passage." for one reference, "3 passages." for three and no line for none.
    if (!topic->references.isEmpty())
        html += QStringLiteral("<p><i>%1 passage%2.</i></p>")
                    .arg(topic->references.size())
                    .arg(topic->references.size() == 1 ? QString() : QStringLiteral("s"));
    showHtml(html);
}

void TopicPane::topicLinkActivated(const QString& topic)
{
    showTopic(topic);
}
