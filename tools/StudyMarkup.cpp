/*
 * Converts OSIS or TEI markup to a small HTML subset and reads lexicon entries and passage
 * references out of it. convert() does the main work: it takes the tags from a MarkupReader in
 * turn, keeps the state of dropped elements and captured fields, and sends escaped text and inline
 * tags to an HtmlBuilder, which forms the paragraphs. studyHtml() returns that HTML as it is,
 * while lexiconEntry() goes on to split the definition from the usage. parseOsisReference() stands
 * apart and turns a passage link's osisRef into places.
 */
#include "StudyMarkup.h"

#include "ImportedBible.h"
#include "Markup.h"

#include <QRegularExpression>
#include <QVector>

namespace {

QString decoded(QStringView text);

// The value of the attribute `key` of `tag`, empty when the tag has none.
QString attribute(const MarkupTag& tag, const char* key)
{
    const QStringView attributes = tag.attributes;
    const QLatin1String name(key);
    qsizetype at = 0;
    while ((at = attributes.indexOf(name, at)) >= 0) {
        const bool starts = at == 0 || attributes.at(at - 1).isSpace();
        qsizetype i = at + name.size();
        // The next search starts behind this match, so each `continue` below makes progress and
        // the loop ends.
        at = i;
        while (i < attributes.size() && attributes.at(i).isSpace()) {
            ++i;
        }
        if (!starts || i >= attributes.size() || attributes.at(i) != QLatin1Char('=')) {
            continue;
        }
        ++i;
        while (i < attributes.size() && attributes.at(i).isSpace()) {
            ++i;
        }
        if (i >= attributes.size() || (attributes.at(i) != QLatin1Char('"') && attributes.at(i) != QLatin1Char('\''))) {
            continue;
        }
        const qsizetype close = attributes.indexOf(attributes.at(i), i + 1);
        return close < 0 ? QString() : decoded(attributes.mid(i + 1, close - i - 1));
    }
    return QString();
}

// Whether `tag` is the start of a pair of milestones (<title sID="..."/>).
bool milestoneStart(const MarkupTag& tag)
{
    return tag.selfClosing && tag.attributes.contains(u"sID=");
}

// Text between tags with its character references decoded; an unknown one stays as written.
QString decoded(QStringView text)
{
    if (!text.contains(QLatin1Char('&'))) {
        return text.toString();
    }
    QString result;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype amp = text.indexOf(QLatin1Char('&'), i);
        if (amp < 0) {
            result += text.mid(i);
            break;
        }
        result += text.mid(i, amp - i);
        const qsizetype semicolon = text.indexOf(QLatin1Char(';'), amp);
        // A name of more than 9 characters is not looked up, which keeps a lone '&' from reaching
        // for a semicolon far away.
        const QStringView name =
            semicolon < 0 || semicolon - amp > 10 ? QStringView() : text.mid(amp + 1, semicolon - amp - 1);
        const char32_t code = name == u"nbsp" ? 0xA0 : characterReference(name);
        if (code == 0) {
            result += QLatin1Char('&');
            // Goes on directly after the '&', not after the semicolon. In "A & B &amp; C" the
            // first '&' finds the name " B &amp", which is unknown; the reference inside it is
            // still decoded on the next round.
            i = amp + 1;
            continue;
        }
        result += QString::fromUcs4(&code, 1);
        i = semicolon + 1;
    }
    return result;
}

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// "G25" from the text or target of a lexicon link ("G25", "H0175", "StrongsGreek:25").
QString strongsLink(const QString& label, const QString& target)
{
    static const QRegularExpression shown(QStringLiteral(R"(^\s*([GH])0*(\d+)\s*$)"));
    // The label wins when it is a whole key: "H0175" gives "H175", without the leading zeros.
    // Otherwise the number after the target's colon is used, so "StrongsGreek:25" gives "G25".
    const QRegularExpressionMatch match = shown.match(label);
    if (match.hasMatch()) {
        return match.captured(1) + match.captured(2);
    }
    const qsizetype colon = target.indexOf(QLatin1Char(':'));
    const QChar prefix = target.startsWith(QLatin1String("StrongsHebrew")) ? QLatin1Char('H') : QLatin1Char('G');
    // Without a colon, `colon` is -1 and the whole target is tried as the number.
    return strongsKey(QStringView(target).mid(colon + 1), prefix);
}

// Builds the paragraphs of the HTML. Inline elements (italics, bold, links) that are open at a
// paragraph's end are closed there and opened again in the next one.
class HtmlBuilder
{
public:
    // Takes text that is already escaped and adds it to the paragraph. Runs of spaces and control
    // characters collapse to one space, which is held back until a visible character follows, so a
    // paragraph neither starts nor ends with one. A no-break space counts as a space here as well.
    void text(const QString& plain)
    {
        for (const QChar c : plain) {
            if (c.isSpace() || c.category() == QChar::Other_Control) {
                m_space = true;
                continue;
            }
            if (m_space && m_hasText) {
                m_paragraph += QLatin1Char(' ');
            }
            m_space = false;
            if (!m_hasText) {
                m_hasText = true;
                // The paragraph is still empty at this point, because open() and close() write
                // nothing before the first text. The start tags of the elements open now come
                // first, including those carried over from the paragraph before.
                m_paragraph.prepend(reopened());
            }
            m_paragraph += c;
        }
    }
    // An inline element: `start` is written before its first text, `end` after its last (both
    // may be empty, for an element that is shown as its text).
    void open(const QString& start, const QString& end)
    {
        // Before the first text the element is only remembered, and text() writes its start tag.
        // An element closed again without text thus leaves no empty pair of tags.
        if (m_hasText) {
            // Puts a waiting space outside the element: "see <b>x</b>", not "see<b> x</b>".
            spaceBeforeTag();
            m_paragraph += start;
        }
        m_open.append({start, end});
    }
    // A waiting space is not written here, so a space at the end of an element moves behind its
    // end tag: "<i>a </i>b" becomes "<i>a</i> b".
    void close()
    {
        if (m_open.isEmpty()) {
            return;
        }
        if (m_hasText) {
            m_paragraph += m_open.constLast().second;
        }
        m_open.removeLast();
    }
    int depth() const { return int(m_open.size()); }
    // Closes the innermost elements first until `depth` of them are left open.
    void closeTo(int depth)
    {
        while (m_open.size() > depth) {
            close();
        }
    }
    void separator() { m_space = true; }
    // Ends the paragraph but leaves m_open alone, so its elements start again in the next one:
    // "<b>a<lb/>c</b>" gives "<p><b>a</b></p><p><b>c</b></p>". Without text nothing is written, so
    // several breaks in a row make no empty paragraphs.
    void paragraph()
    {
        if (m_hasText) {
            for (qsizetype i = m_open.size() - 1; i >= 0; --i) {
                m_paragraph += m_open.at(i).second;
            }
            m_html += QStringLiteral("<p>") + m_paragraph + QStringLiteral("</p>");
        }
        m_paragraph.clear();
        m_hasText = false;
        m_space = false;
    }
    QString finish()
    {
        paragraph();
        return m_html;
    }

private:
    void spaceBeforeTag()
    {
        if (m_space) {
            m_paragraph += QLatin1Char(' ');
            m_space = false;
        }
    }
    QString reopened() const
    {
        QString starts;
        for (const auto& [start, end] : m_open) {
            starts += start;
        }
        return starts;
    }

    QString m_html;
    QString m_paragraph; // escaped text and tags of the paragraph under way
    bool m_hasText = false;
    bool m_space = false;
    // Start and end tag of the open elements, outermost first.
    QVector<std::pair<QString, QString>> m_open;
};

// Elements that end one paragraph and begin another.
bool breaks(QStringView name)
{
    for (const char16_t* block : {u"div", u"p", u"lb", u"l", u"lg", u"list", u"item", u"row", u"table", u"title",
                                  u"entryFree", u"chapter", u"br", u"head"}) {
        if (name == QStringView(block)) {
            return true;
        }
    }
    return false;
}

// Elements dropped with all they hold.
bool dropped(const MarkupTag& tag)
{
    return tag.name == u"note" || (tag.name == u"orth" && attribute(tag, "type") == u"writing");
}

// The elements that a lexicon entry gives its own field: the first of each.
enum class Field {
    None,
    Headword,
    Transliteration,
    Pronunciation
};

// An orth element without a type is the headword, and one of type "trans" the transliteration.
// Other types get no field and stay in the definition.
Field fieldOf(const MarkupTag& tag)
{
    if (tag.name == u"pron") {
        return Field::Pronunciation;
    }
    if (tag.name == u"orth") {
        const QString type = attribute(tag, "type");
        return type.isEmpty() ? Field::Headword : type == u"trans" ? Field::Transliteration : Field::None;
    }
    return Field::None;
}

// `html` holds escaped HTML, while the captured strings in `fields` are plain text.
struct Converted
{
    StudyHtml html;
    ImportedLexiconEntry fields;
};

Converted convert(QStringView markup, bool lexicon)
{
    Converted result;
    HtmlBuilder out;
    int dropDepth = 0;                             // depth inside a dropped element
    QString droppedName;                           // the element dropped
    Field capturing = Field::None;                 // the field whose text is read
    QString capture;                               // its text so far
    QVector<std::pair<QString, int>> inlineDepths; // element name and builder depth it opened

    // The default case stands for Pronunciation. Callers must not pass None, which would end up
    // there too.
    auto fieldText = [&](Field field) -> QString& {
        switch (field) {
        case Field::Headword: return result.fields.headword;
        case Field::Transliteration: return result.fields.transliteration;
        default: return result.fields.pronunciation;
        }
    };
    // Text goes to one of three places: nowhere inside a dropped element, to the capture while a
    // field is read, or else to the HTML. Only the last is escaped.
    auto addText = [&](QStringView raw) {
        if (raw.isEmpty() || dropDepth > 0) {
            return;
        }
        const QString plain = decoded(raw);
        if (capturing != Field::None) {
            capture += plain;
            return;
        }
        out.text(escaped(plain));
    };
    // Each call adds one item to inlineDepths and one to the builder, even when the tags are
    // empty, so the two stacks keep step and the end tag finds its partner.
    auto openInline = [&](const MarkupTag& tag, const QString& start, const QString& end) {
        inlineDepths.append({tag.name.toString(), out.depth()});
        out.open(start, end);
    };
    // Looks for the innermost open element of that name and closes it with all that was opened
    // inside it. In "<hi>a<w>b</hi>c</w>" the </hi> closes both, and the later </w> finds no
    // partner and is ignored.
    auto closeInline = [&](QStringView name) {
        for (qsizetype i = inlineDepths.size() - 1; i >= 0; --i) {
            if (inlineDepths.at(i).first == name) {
                out.closeTo(inlineDepths.at(i).second);
                inlineDepths.remove(i, inlineDepths.size() - i);
                return;
            }
        }
    };

    MarkupReader reader(markup);
    while (reader.next()) {
        // This is the text in front of the tag, so it must be added before the tag changes any
        // state.
        addText(reader.text());
        const MarkupTag tag = reader.tag();
        if (dropDepth > 0) {
            // Only tags of the dropped element's own name are counted, so a note within a note
            // goes 1, 2, 1, 0 and unbalanced tags of other names inside cannot end the dropping
            // early.
            if (tag.name == droppedName && !tag.selfClosing) {
                dropDepth += tag.end ? -1 : 1;
            }
            continue;
        }
        if (!tag.end && !tag.selfClosing && dropped(tag)) {
            dropDepth = 1;
            droppedName = tag.name.toString();
            continue;
        }
        if (capturing != Field::None) {
            // A superscript in a headword is the lexicon's mark on it, not a letter.
            if (!tag.end && !tag.selfClosing && tag.name == u"hi" && attribute(tag, "rend") == u"super") {
                dropDepth = 1;
                droppedName = tag.name.toString();
                continue;
            }
            // An end tag has no attributes, so the type is unknown here and any </orth> or </pron>
            // ends the field. Other tags inside a field are ignored, but their text is kept.
            if (tag.end && fieldOf(MarkupTag{tag.name, false, false, {}}) != Field::None) {
                fieldText(capturing) = capture.simplified();
                capturing = Field::None;
            }
            continue;
        }
        if (lexicon && !tag.end && !tag.selfClosing) {
            const Field field = fieldOf(tag);
            // A field already filled is not overwritten: a second headword falls through to the
            // definition, where it becomes bold. If the first one held only spaces, the field is
            // still empty and the next one is taken.
            if (field != Field::None && fieldText(field).isEmpty()) {
                capturing = field;
                capture.clear();
                continue;
            }
        }
        if (breaks(tag.name)) {
            // Comes before the title's <b> is opened, so that the bold begins in the new
            // paragraph. "<title>A</title>B" gives "<p><b>A</b></p><p>B</p>".
            out.paragraph();
            if (tag.name == u"title") {
                // A title may be an ordinary element or a pair of empty milestones. A self-closing
                // title without sID ends the pair and so takes the other branch.
                if (!tag.end && (!tag.selfClosing || milestoneStart(tag))) {
                    openInline(tag, QStringLiteral("<b>"), QStringLiteral("</b>"));
                } else {
                    closeInline(tag.name);
                }
            }
            continue;
        }
        // Start and end tags of a cell both ask for a space, which collapse to one between
        // neighbouring cells.
        if (tag.name == u"cell") {
            out.separator();
            continue;
        }
        // No end tag will follow, so opening it would leave it open until an outer element closes.
        if (tag.selfClosing) {
            continue;
        }
        if (tag.end) {
            closeInline(tag.name);
            continue;
        }
        if (tag.name == u"hi" || tag.name == u"emph" || tag.name == u"orth" || tag.name == u"pron") {
            // Both attributes are searched, as either may carry the style. When bold and italic
            // apply together, bold wins.
            const QString style = attribute(tag, "type") + QLatin1Char(' ') + attribute(tag, "rend");
            const bool bold = style.contains(QLatin1String("bold")) || tag.name == u"orth";
            const bool italic = style.contains(QLatin1String("italic")) || tag.name == u"emph" || tag.name == u"pron";
            openInline(tag,
                       bold     ? QStringLiteral("<b>")
                       : italic ? QStringLiteral("<i>")
                                : QString(),
                       bold     ? QStringLiteral("</b>")
                       : italic ? QStringLiteral("</i>")
                                : QString());
        } else if (tag.name == u"ref" || tag.name == u"reference") {
            const QString osisRef = attribute(tag, "osisRef");
            const QString target = attribute(tag, "target");
            QString href;
            if (!osisRef.isEmpty()) {
                href = QStringLiteral("bible:") + osisRef;
                result.html.passages.append(osisRef);
            } else if (target.startsWith(QLatin1String("Strongs"))) {
                // The address is taken from the link's text ("G25"), which the module gets right
                // where its target does not; read ahead to the end of the link.
                const qsizetype end = reader.rest().indexOf(QLatin1String("</ref>"));
                const QString label = end < 0 ? QString() : decoded(reader.rest().left(end));
                href = QStringLiteral("strongs:") + strongsLink(label, target);
            } else if (target.contains(QLatin1Char(':'))) {
                href = QStringLiteral("topic:") + target.mid(target.indexOf(QLatin1Char(':')) + 1);
            }
            // A reference that yields no address is shown as plain text.
            openInline(tag, href.isEmpty() ? QString() : QStringLiteral("<a href=\"%1\">").arg(escaped(href)),
                       href.isEmpty() ? QString() : QStringLiteral("</a>"));
        } else {
            // Elements shown as their text (words, names, quotations...): no tag of their own.
            openInline(tag, QString(), QString());
        }
    }
    addText(reader.text());
    addText(reader.unclosed()); // a '<' without its '>' is text
    // Markup that ends inside a field still gives the field the text read so far.
    if (capturing != Field::None) {
        fieldText(capturing) = capture.simplified();
    }
    result.html.html = out.finish();
    return result;
}

} // namespace

// These names are stored in tblWork.Kind and compared by the module reader, so a change here
// alters the databases written.
QString studyKindName(StudyKind kind)
{
    switch (kind) {
    case StudyKind::Commentary: return QStringLiteral("commentary");
    case StudyKind::Lexicon: return QStringLiteral("lexicon");
    case StudyKind::Topics: break;
    }
    return QStringLiteral("topics");
}

// Without the lexicon flag no fields are captured, so orth and pron elements stay in the text as
// bold and italic.
StudyHtml studyHtml(QStringView markup)
{
    return convert(markup, false).html;
}

// Leading zeros vanish in the number. Zero, a number too large for uint and a key such as "25a"
// all give the empty string.
QString strongsKey(QStringView moduleKey, QChar prefix)
{
    bool ok = false;
    const uint number = moduleKey.trimmed().toUInt(&ok);
    return ok && number > 0 ? prefix + QString::number(number) : QString();
}

ImportedLexiconEntry lexiconEntry(QStringView moduleKey, QStringView markup, QChar prefix)
{
    Converted converted = convert(markup, true);
    ImportedLexiconEntry entry = converted.fields;
    // Composes letters with their accents, so that the same word has one spelling in code points.
    entry.headword = entry.headword.normalized(QString::NormalizationForm_C);
    QString definition = converted.html.html;
    // The renderings of the King James Version follow the last ":--" or "; --" (Greek) or ": -"
    // (Hebrew).
    static const QRegularExpression usageStart(QStringLiteral(R"(([:;])((?:</[bi]>)*)\s*(--?)\s*)"));
    qsizetype at = -1;
    QRegularExpressionMatch last;
    for (const QRegularExpressionMatch& match : usageStart.globalMatch(definition)) {
        // The pattern also matches a semicolon with a single dash, which is refused here as
        // ordinary punctuation. The loop keeps the last match that passes.
        if (match.capturedView(1) == u":" || match.capturedView(3) == u"--") {
            at = match.capturedStart();
            last = match;
        }
    }
    if (at >= 0) {
        // Traced for "<p>love:--dear. Also x</p>": `rest` is "dear. Also x</p>", `more` becomes
        // "<p>Also x</p>", the usage is "dear" and the definition ends as "<p>love:</p><p>Also
        // x</p>".
        QString rest = definition.mid(last.capturedEnd());
        // The renderings end with the sentence; what follows it (another sense of the word, in a
        // few entries) belongs to the definition.
        static const QRegularExpression sentenceEnd(QStringLiteral(R"(\.\s+(?=[A-Z]))"));
        const QRegularExpressionMatch end = sentenceEnd.match(rest);
        QString more;
        if (end.hasMatch()) {
            more = QStringLiteral("<p>") + rest.mid(end.capturedEnd());
            rest.truncate(end.capturedStart());
        }
        static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
        rest.replace(tags, QStringLiteral(" "));
        // The usage is plain text, so the escapes are undone. "&amp;" must come last, or
        // "&amp;lt;" would turn into "<" instead of "&lt;".
        rest.replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&#x27;"), QLatin1String("'"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        entry.usage = rest.simplified();
        if (entry.usage.endsWith(QLatin1Char('.'))) {
            entry.usage.chop(1);
        }
        definition = definition.left(at) + last.captured(1) + last.captured(2) + QStringLiteral("</p>");
        // The tags opened in the cut paragraph and closed after the cut are closed here.
        const QString cut = definition.mid(definition.lastIndexOf(QLatin1String("<p>")));
        for (const auto& [start, end] :
             {std::pair("<a ", "</a>"), std::pair("<b>", "</b>"), std::pair("<i>", "</i>")}) {
            for (qsizetype n = cut.count(QLatin1String(end)); n < cut.count(QLatin1String(start)); ++n) {
                // The definition ends with "</p>" here, so size() - 4 is the place just before it.
                // "<p><i>love:</p>" has one <i> and no </i>, so one is added:
                // "<p><i>love:</i></p>".
                definition.insert(definition.size() - 4, QLatin1String(end));
            }
        }
        definition += more;
    }
    entry.definition = definition;
    entry.moduleKey = moduleKey.toString();
    entry.key = strongsKey(moduleKey, prefix);
    return entry;
}

// The result may be partly written when this returns false, so callers must not use it then. A
// verse of 0 stands for a reference without a verse: "Num.17" gives chapter 17, verse 0.
bool parseOsisReference(QStringView osisRef, ImportedReference& reference)
{
    // Book.Chapter[.Verse], and after '-' the same, or the book left out, or a verse alone.
    static const QRegularExpression place(QStringLiteral(R"(^([1-3]?[A-Za-z]+)\.(\d+)(?:\.(\d+))?$)"));
    static const QRegularExpression bare(QStringLiteral(R"(^(\d+)(?:\.(\d+))?$)"));
    const qsizetype dash = osisRef.indexOf(QLatin1Char('-'));
    const QString from = osisRef.left(dash < 0 ? osisRef.size() : dash).trimmed().toString();
    const QRegularExpressionMatch first = place.match(from);
    if (!first.hasMatch()) {
        return false;
    }
    const int book = osisBookNumber(first.capturedView(1));
    if (book == 0) {
        return false;
    }
    reference.first = ImportedPlace{book, first.capturedView(2).toInt(), first.capturedView(3).toInt()};
    // The end starts as a copy of the beginning, so the short forms below need to replace only
    // what they name.
    reference.last = reference.first;
    if (dash >= 0) {
        const QString to = osisRef.mid(dash + 1).trimmed().toString();
        const QRegularExpressionMatch full = place.match(to);
        const QRegularExpressionMatch shortForm = bare.match(to);
        if (full.hasMatch()) {
            const int lastBook = osisBookNumber(full.capturedView(1));
            if (lastBook == 0) {
                return false;
            }
            reference.last = ImportedPlace{lastBook, full.capturedView(2).toInt(), full.capturedView(3).toInt()};
        } else if (shortForm.hasMatch() && shortForm.capturedView(2).isEmpty()) {
            // "Gen.1.1-3": verses of the same chapter; "Ps.23-24": chapters.
            if (reference.first.verse > 0) {
                reference.last.verse = shortForm.capturedView(1).toInt();
            } else {
                reference.last.chapter = shortForm.capturedView(1).toInt();
            }
        } else if (shortForm.hasMatch()) {
            // Chapter and verse without a book: "Gen.1.1-2.3" ends at chapter 2, verse 3 of the
            // same book.
            reference.last.chapter = shortForm.capturedView(1).toInt();
            reference.last.verse = shortForm.capturedView(2).toInt();
        } else {
            return false;
        }
    }
    // Chapters and verses are checked against general limits, not against the length of the book
    // named.
    auto valid = [](const ImportedPlace& p) {
        return p.chapter >= 1 && p.chapter <= MaxChapter && p.verse >= 0 && p.verse <= MaxVerse;
    };
    auto order = [](const ImportedPlace& p) { return std::tuple(p.book, p.chapter, p.verse); };
    // Places compare by book, then chapter, then verse, so a range that runs backwards, such as
    // "Gen.1.5-3", is refused.
    return valid(reference.first) && valid(reference.last) && order(reference.first) <= order(reference.last);
}
