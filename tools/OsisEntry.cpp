#include "OsisEntry.h"

#include "Markup.h"

#include <QRegularExpression>

#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

// Whether the tag has an attribute that `attribute` matches.
bool has(const MarkupTag& tag, const QRegularExpression& attribute)
{
    return attribute.match(tag.attributes).hasMatch();
}

// The text between tags with its character references decoded.
QString decoded(QStringView text)
{
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype amp = text.indexOf(QLatin1Char('&'), i);
        if (amp < 0) {
            result += text.mid(i);
            break;
        }
        result += text.mid(i, amp - i);
        const qsizetype semicolon = text.indexOf(QLatin1Char(';'), amp);
        const QStringView name = semicolon < 0 ? QStringView() : text.mid(amp + 1, semicolon - amp - 1);
        const char32_t code = characterReference(name);
        if (code == 0) {
            fail(QStringLiteral("unknown character reference in \"%1\"")
                     .arg(text.mid(amp, semicolon < 0 ? 12 : semicolon - amp + 1)));
        }
        result += QString::fromUcs4(&code, 1);
        i = semicolon + 1;
    }
    return result;
}

} // namespace

bool endsVerse(QStringView name, QStringView type, bool end)
{
    if (name == u"chapter") {
        return end;
    }
    if (name != u"div") {
        return false;
    }
    if (type == u"book" || type == u"bookGroup" || type == u"x-testament") {
        return true;
    }
    if (end) {
        return false;
    }
    for (const char16_t* outside : {u"glossary", u"introduction", u"front", u"back", u"appendix", u"preface",
                                    u"titlePage", u"coverPage", u"colophon", u"bibliography", u"index"}) {
        if (type == QStringView(outside)) {
            return true;
        }
    }
    return false;
}

namespace {

// The last character of `text` that is not a word mark (OsisEntry.h); null when none.
QChar lastVisible(const QString& text)
{
    qsizetype i = text.size() - 1;
    while (i >= 0) {
        const char16_t c = text.at(i).unicode();
        if (c == WordEnd || c == WordStart) {
            --i;
        } else if (c == WordText) {
            i = text.lastIndexOf(QChar(WordStart), i) - 1;
        } else {
            return text.at(i);
        }
    }
    return {};
}

} // namespace

OsisEntry readOsisEntry(QStringView markup, bool markWords)
{
    static const QRegularExpression lemmaValue(QStringLiteral(R"(\blemma\s*=\s*(["'])([^"']*)\1)"));
    static const QRegularExpression morphValue(QStringLiteral(R"(\bmorph\s*=\s*(["'])([^"']*)\1)"));
    static const QRegularExpression jesus(QStringLiteral(R"(\bwho\s*=\s*(["'])Jesus\1)"));
    static const QRegularExpression canonical(QStringLiteral(R"(\bcanonical\s*=\s*(["'])true\1)"));
    static const QRegularExpression typeValue(QStringLiteral(R"(\btype\s*=\s*(["'])([^"']*)\1)"));
    static const QRegularExpression startId(QStringLiteral(R"(\bsID\s*=)"));
    static const QRegularExpression endId(QStringLiteral(R"(\beID\s*=)"));

    OsisEntry entry;
    int noteDepth = 0;
    int titleDepth = 0;
    // Divine names are printed in small capitals: text that stands directly after a divineName
    // start tag is given in capitals ("<divineName>Lord</divineName>" gives "LORD"), while a name
    // inside nested word markup keeps its spelling there ("LORD's"), as SWORD's plain
    // rendering has it.
    bool capitals = false;
    bool titleKept = false; // the open outermost title is canonical and outside notes
    QString title;
    // A note that stands between two words without a blank ("God<note>...</note>created") is
    // left out with a blank in its place, so that the words stay apart.
    bool afterNote = false;
    bool ended = false; // an element ended the verse: text after it is not the verse's
    // For the marks of words: the q elements open (whether each is the words of Christ), the
    // q milestone of Christ's words open, and the word elements open (whether each was marked).
    QVector<bool> quotes;
    bool quoteMilestone = false;
    QVector<bool> openWords;

    auto openTitle = [&](const MarkupTag& tag) {
        if (titleDepth++ == 0) {
            titleKept = noteDepth == 0 && has(tag, canonical);
            title.clear();
        }
    };
    auto closeTitle = [&] {
        if (titleDepth == 0) {
            fail(QStringLiteral("a title is closed that was not opened"));
        }
        if (--titleDepth > 0 || !titleKept) {
            return;
        }
        if (title.trimmed().isEmpty()) {
            return;
        }
        if (entry.text.trimmed().isEmpty() && !ended) {
            entry.titles.append(title);
        } else {
            entry.trailingTitles.append(title);
        }
    };
    auto addText = [&](QStringView text) {
        if (text.isEmpty() || noteDepth > 0 || (titleDepth > 0 && !titleKept) || (ended && titleDepth == 0)) {
            return;
        }
        const QString plain = capitals ? decoded(text).toUpper() : decoded(text);
        QString& target = titleDepth > 0 ? title : entry.text;
        const QChar last = markWords ? lastVisible(target) : (target.isEmpty() ? QChar() : target.back());
        if (afterNote && last.isLetterOrNumber() && plain.front().isLetterOrNumber()) {
            target += QLatin1Char(' ');
        }
        afterNote = false;
        target += plain;
    };

    MarkupReader reader(markup);
    while (reader.next()) {
        addText(reader.text());
        const MarkupTag tag = reader.tag();
        capitals = tag.name == u"divineName" && !tag.end && !tag.selfClosing;
        if (!ended && (tag.name == u"chapter" || tag.name == u"div")) {
            const QRegularExpressionMatch type = typeValue.match(tag.attributes);
            ended = endsVerse(tag.name, type.hasMatch() ? type.capturedView(2) : QStringView(),
                              tag.end || (tag.selfClosing && has(tag, endId)));
        }
        if (markWords && tag.name == u"q") {
            if (tag.selfClosing) {
                if (has(tag, endId)) {
                    quoteMilestone = false;
                } else if (has(tag, startId)) {
                    quoteMilestone = has(tag, jesus);
                }
            } else if (tag.end) {
                if (!quotes.isEmpty()) {
                    quotes.removeLast();
                }
            } else {
                quotes.append(has(tag, jesus));
            }
        } else if (markWords && tag.name == u"w" && !tag.selfClosing) {
            QString& target = titleDepth > 0 ? title : entry.text;
            if (tag.end) {
                if (!openWords.isEmpty()) {
                    if (openWords.takeLast()) {
                        target += QChar(WordEnd);
                    }
                }
            } else {
                const bool kept = noteDepth == 0 && (titleDepth == 0 || titleKept) && (!ended || titleDepth > 0);
                openWords.append(kept);
                if (kept) {
                    const QRegularExpressionMatch lemma = lemmaValue.match(tag.attributes);
                    const QRegularExpressionMatch morph = morphValue.match(tag.attributes);
                    const bool red = quoteMilestone || quotes.contains(true);
                    target += QChar(WordStart) + (lemma.hasMatch() ? lemma.captured(2) : QString()) + QChar(WordField) +
                              (morph.hasMatch() ? morph.captured(2) : QString()) + QChar(WordField) +
                              QLatin1Char(red ? '1' : '0') + QChar(WordText);
                }
            }
        }
        if (tag.name == u"note") {
            if (tag.end) {
                if (noteDepth == 0) {
                    fail(QStringLiteral("a note is closed that was not opened"));
                }
                afterNote = --noteDepth == 0;
            } else if (!tag.selfClosing) {
                ++noteDepth;
            }
        } else if (tag.name == u"title") {
            // A title is an element, or a pair of milestones <title sID=.../> ... <title eID=.../>.
            if (tag.end || (tag.selfClosing && has(tag, endId))) {
                closeTitle();
            } else if (!tag.selfClosing || has(tag, startId)) {
                openTitle(tag);
            }
        }
    }
    addText(reader.text());
    if (!reader.unclosed().isEmpty()) {
        fail(QStringLiteral("a tag has no closing '>': %1").arg(reader.unclosed().left(40)));
    }
    if (noteDepth > 0 || titleDepth > 0) {
        fail(QStringLiteral("a %1 is still open at the end of the entry")
                 .arg(QLatin1String(noteDepth > 0 ? "note" : "title")));
    }
    return entry;
}

QString VerseTitles::verseText(const OsisEntry& entry)
{
    QString text;
    for (const QString& title : std::as_const(m_waiting) + entry.titles) {
        text += title.trimmed() + QLatin1Char(' ');
    }
    m_waiting = entry.trailingTitles;
    if (text.isEmpty()) {
        return entry.text;
    }
    qsizetype start = 0;
    while (start < entry.text.size() && entry.text.at(start).isSpace()) {
        ++start;
    }
    return text + entry.text.mid(start);
}

void VerseTitles::skipEntry(const OsisEntry& entry)
{
    m_waiting += entry.titles;
    m_waiting += entry.trailingTitles;
}
