#include "OsisFile.h"

#include "OsisEntry.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <algorithm>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

// The place that an osisID names: "Gen.1.1", also with a work prefix ("Bible.KJV:Gen.1.1"); of
// several places ("Gen.1.1 Gen.1.2", verses joined in one) the first.
struct Place
{
    QString book;
    int chapter = -1;
    int verse = -1;
};

Place placeOf(const QString& osisId)
{
    QString first = osisId.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    first = first.section(QLatin1Char(':'), -1);
    const QStringList parts = first.split(QLatin1Char('.'));
    Place place;
    if (parts.size() != 3) {
        return place;
    }
    bool chapterOk = false;
    bool verseOk = false;
    place.book = parts.at(0);
    place.chapter = parts.at(1).toInt(&chapterOk);
    place.verse = parts.at(2).toInt(&verseOk);
    if (!chapterOk || !verseOk) {
        place.chapter = place.verse = -1;
    }
    return place;
}

QString escaped(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('&')) {
            result += QLatin1String("&amp;");
        } else if (c == QLatin1Char('<')) {
            result += QLatin1String("&lt;");
        } else if (c == QLatin1Char('>')) {
            result += QLatin1String("&gt;");
        } else {
            result += c;
        }
    }
    return result;
}

// Streams through the document. The markup of each verse (and of what lies between verses) is
// kept as the tags that decide what is text, notes, titles and divine names, with the text
// between them, and read by readOsisEntry: the same rules as for a module's entries.
class OsisReader
{
public:
    OsisReader(QFile& file, const ImportProgress& progress)
        : m_file(file)
        , m_xml(&file)
        , m_progress(progress)
        , m_collector(m_bible)
    {
    }

    ImportedBible read()
    {
        const QString name = QFileInfo(m_file.fileName()).fileName();
        if (!m_xml.readNextStartElement() || m_xml.name() != u"osis") {
            if (m_xml.hasError()) {
                fail(QStringLiteral("%1 is not an XML document: %2").arg(name, m_xml.errorString()));
            }
            fail(QStringLiteral("%1 is not an OSIS document (its root element is <%2>, not <osis>)")
                     .arg(name, m_xml.name().toString()));
        }
        m_bible.translation.source = QStringLiteral("OSIS file %1").arg(name);
        int lastPercent = -1;
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement: startElement(); break;
            case QXmlStreamReader::EndElement: endElement(); break;
            case QXmlStreamReader::Characters: characters(); break;
            default: break;
            }
            if (m_progress && m_file.size() > 0) {
                const int percent = int(std::min<qint64>(99, m_xml.characterOffset() * 100 / m_file.size()));
                if (percent != lastPercent) {
                    m_progress(percent);
                    lastPercent = percent;
                }
            }
        }
        if (m_xml.hasError()) {
            fail(QStringLiteral("%1 is not well-formed OSIS (line %2: %3); it may be truncated")
                     .arg(name)
                     .arg(m_xml.lineNumber())
                     .arg(m_xml.errorString()));
        }
        finishVerse();
        m_collector.finish();
        if (m_progress) {
            m_progress(100);
        }
        return m_bible;
    }

private:
    void startElement()
    {
        const QStringView name = m_xml.name();
        const QXmlStreamAttributes attributes = m_xml.attributes();
        ++m_depth;
        if (name == u"osisText") {
            m_bible.translation.abbreviation = attributes.value(QLatin1String("osisIDWork")).toString();
            m_bible.translation.language = attributes.value(QLatin1String("xml:lang")).toString();
        } else if (name == u"header") {
            m_headerDepth = m_depth;
        }
        if (m_headerDepth > 0) {
            m_headerElement = name.toString();
            return;
        }
        if (name == u"verse") {
            if (attributes.hasAttribute(QLatin1String("eID"))) {
                finishVerse();
            } else if (attributes.hasAttribute(QLatin1String("osisID"))) {
                finishVerse();
                startVerse(attributes.value(QLatin1String("osisID")).toString());
                if (!attributes.hasAttribute(QLatin1String("sID"))) {
                    m_verseDepth = m_depth;
                }
            }
            return;
        }
        if (name != u"note" && name != u"title" && name != u"divineName") {
            return;
        }
        const bool milestone =
            attributes.hasAttribute(QLatin1String("sID")) || attributes.hasAttribute(QLatin1String("eID"));
        QString tag = QLatin1Char('<') + name.toString();
        for (const QLatin1String kept : {QLatin1String("canonical"), QLatin1String("sID"), QLatin1String("eID")}) {
            if (attributes.hasAttribute(kept)) {
                tag += QStringLiteral(" %1=\"%2\"").arg(kept, escaped(attributes.value(kept)));
            }
        }
        tag += milestone ? QLatin1String("/>") : QLatin1String(">");
        markup() += tag;
        m_closing.append(milestone ? QString() : QStringLiteral("</%1>").arg(name));
    }

    void endElement()
    {
        const QStringView name = m_xml.name();
        if (m_headerDepth > 0) {
            if (m_depth == m_headerDepth) {
                m_headerDepth = 0;
            }
            m_headerElement.clear();
        } else if (name == u"verse" && m_depth == m_verseDepth) {
            finishVerse();
        } else if ((name == u"note" || name == u"title" || name == u"divineName") && !m_closing.isEmpty()) {
            markup() += m_closing.takeLast();
        }
        --m_depth;
    }

    void characters()
    {
        if (m_headerDepth > 0) {
            Translation& t = m_bible.translation;
            const QString text = m_xml.text().toString().simplified();
            if (m_headerElement == u"title" && t.name.isEmpty()) {
                t.name = text;
            } else if (m_headerElement == u"rights" && !text.isEmpty()) {
                t.licence += (t.licence.isEmpty() ? QString() : QStringLiteral("\n")) + text;
            } else if (m_headerElement == u"language" && t.language.isEmpty()) {
                t.language = text;
            }
            return;
        }
        markup() += escaped(m_xml.text());
    }

    QString& markup() { return m_inVerse ? m_verse : m_between; }

    void startVerse(const QString& osisId)
    {
        // What stood between the verses holds no verse text; its canonical titles wait.
        try {
            m_titles.skipEntry(readOsisEntry(m_between));
        } catch (const std::runtime_error&) {
            // Headings that span verses are editors' headings; nothing of them is verse text.
        }
        m_between.clear();
        m_place = placeOf(osisId);
        m_osisId = osisId;
        m_inVerse = true;
        m_verse.clear();
    }

    void finishVerse()
    {
        if (!m_inVerse) {
            return;
        }
        m_inVerse = false;
        m_verseDepth = -1;
        if (m_place.chapter < 0) {
            fail(QStringLiteral("line %1: \"%2\" is not a verse reference").arg(m_xml.lineNumber()).arg(m_osisId));
        }
        OsisEntry entry;
        try {
            entry = readOsisEntry(m_verse);
        } catch (const std::runtime_error& error) {
            fail(QStringLiteral("%1: %2").arg(m_osisId, QString::fromUtf8(error.what())));
        }
        const int book = osisBookNumber(m_place.book);
        if (m_place.chapter == 0 || m_place.verse == 0) {
            if (book > 0) {
                m_titles.skipEntry(entry);
            }
            return;
        }
        const QString text = book > 0 ? m_titles.verseText(entry) : entry.text;
        m_collector.add(book, m_place.book, m_place.chapter, m_place.verse, text);
    }

    QFile& m_file;
    QXmlStreamReader m_xml;
    const ImportProgress& m_progress;
    ImportedBible m_bible;
    VerseCollector m_collector;
    VerseTitles m_titles;
    int m_depth = 0;
    int m_headerDepth = 0;
    QString m_headerElement;
    int m_verseDepth = -1; // depth of the open <verse> element; -1 for a milestone or none
    bool m_inVerse = false;
    Place m_place;
    QString m_osisId;
    QString m_verse;
    QString m_between;
    QStringList m_closing; // end tags of the open note, title and divineName elements
};

} // namespace

ImportedBible readOsisFile(const QString& path, const ImportProgress& progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    }
    return OsisReader(file, progress).read();
}
