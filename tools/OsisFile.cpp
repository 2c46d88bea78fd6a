#include "OsisFile.h"

#include "OsisEntry.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

// The place that one osisID names: "Gen.1.1", also with a work prefix ("Bible.KJV:Gen.1.1").
struct Place
{
    QString book;
    int chapter = -1; // -1: not a verse reference
    int verse = -1;
};

Place placeOf(QStringView osisId)
{
    const QStringView reference = osisId.mid(osisId.lastIndexOf(QLatin1Char(':')) + 1);
    const QList<QStringView> parts = reference.split(QLatin1Char('.'));
    Place place;
    if (parts.size() != 3) {
        return place;
    }
    bool chapterOk = false;
    bool verseOk = false;
    const int chapter = parts.at(1).toInt(&chapterOk);
    const int verse = parts.at(2).toInt(&verseOk);
    if (chapterOk && verseOk && chapter >= 0 && verse >= 0) {
        place = Place{parts.at(0).toString(), chapter, verse};
    }
    return place;
}

// The places of an osisID: one, or several joined in one verse ("Gen.1.1 Gen.1.2").
QVector<Place> placesOf(const QString& osisId)
{
    QVector<Place> places;
    for (const QStringView one : QStringView(osisId).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        places.append(placeOf(one));
    }
    if (places.isEmpty()) {
        places.append(Place());
    }
    return places;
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
// between them, and read by readOsisEntry: the same rules as for a module's entries. Between
// verses only canonical titles matter, so text there is kept only inside a title.
class OsisReader
{
public:
    OsisReader(QIODevice& device, const QString& name, const ImportProgress& progress)
        : m_device(device)
        , m_name(name)
        , m_xml(&device)
        , m_progress(progress)
        , m_collector(m_bible)
    {
    }

    ImportedBible read()
    {
        if (!m_xml.readNextStartElement() || m_xml.name() != u"osis") {
            if (m_xml.hasError()) {
                fail(QStringLiteral("%1 is not an XML document: %2").arg(m_name, m_xml.errorString()));
            }
            fail(QStringLiteral("%1 is not an OSIS document (its root element is <%2>, not <osis>)")
                     .arg(m_name, m_xml.name().toString()));
        }
        m_bible.translation.source = QStringLiteral("OSIS file %1").arg(m_name);
        const qint64 size = m_device.size();
        int lastPercent = -1;
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement: startElement(); break;
            case QXmlStreamReader::EndElement: endElement(); break;
            case QXmlStreamReader::Characters: characters(); break;
            default: break;
            }
            if (m_progress && size > 0) {
                const int percent = int(std::min<qint64>(99, m_device.pos() * 100 / size));
                if (percent != lastPercent) {
                    m_progress(percent);
                    lastPercent = percent;
                }
            }
        }
        if (m_xml.hasError()) {
            fail(QStringLiteral("%1 is not well-formed OSIS (line %2: %3); it may be truncated")
                     .arg(m_name)
                     .arg(m_xml.lineNumber())
                     .arg(m_xml.errorString()));
        }
        finishVerse();
        m_collector.finish();
        if (m_progress) {
            m_progress(100);
        }
        return std::move(m_bible);
    }

private:
    void startElement()
    {
        const QStringView name = m_xml.name();
        const QXmlStreamAttributes attributes = m_xml.attributes();
        const QStringView type = attributes.value(QLatin1String("type"));
        const bool startId = attributes.hasAttribute(QLatin1String("sID"));
        const bool endId = attributes.hasAttribute(QLatin1String("eID"));
        ++m_depth;
        // An element that ends the verse when it closes: a chapter or a book.
        m_endsOnClose.append(endsVerse(name, type, true));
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
            if (endId) {
                finishVerse();
            } else if (attributes.hasAttribute(QLatin1String("osisID"))) {
                finishVerse();
                startVerse(attributes.value(QLatin1String("osisID")).toString());
                if (!startId) {
                    m_verseDepth = m_depth;
                }
            }
            return;
        }
        // The end of a chapter or book, back matter; and for a verse begun by a milestone, the
        // start of the next chapter or book.
        if (m_inVerse && (endsVerse(name, type, endId) ||
                          (m_verseDepth < 0 && !endId && (name == u"chapter" || endsVerse(name, type, true))))) {
            finishVerse();
        }
        if (name != u"note" && name != u"title" && name != u"divineName") {
            return;
        }
        const bool milestone = startId || endId;
        QString tag = QLatin1Char('<') + name.toString();
        for (const QLatin1String kept : {QLatin1String("canonical"), QLatin1String("sID"), QLatin1String("eID")}) {
            if (attributes.hasAttribute(kept)) {
                tag += QStringLiteral(" %1=\"%2\"").arg(kept, escaped(attributes.value(kept)));
            }
        }
        if (milestone) {
            markup() += tag + QLatin1String("/>");
            if (name == u"title") {
                m_titleMilestones += startId ? 1 : -1;
            }
            m_open.append(OpenTag());
        } else {
            tag += QLatin1Char('>');
            markup() += tag;
            m_open.append(OpenTag{tag, QStringLiteral("</%1>").arg(name), name == u"title"});
        }
    }

    void endElement()
    {
        const QStringView name = m_xml.name();
        const bool endsOnClose = !m_endsOnClose.isEmpty() && m_endsOnClose.takeLast();
        if (m_headerDepth > 0) {
            if (m_depth == m_headerDepth) {
                m_headerDepth = 0;
            }
            m_headerElement.clear();
        } else if ((name == u"note" || name == u"title" || name == u"divineName") && !m_open.isEmpty()) {
            markup() += m_open.takeLast().closing;
        } else if ((name == u"verse" && m_depth == m_verseDepth) || endsOnClose) {
            finishVerse();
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
        if (m_inVerse || inTitle()) {
            markup() += escaped(m_xml.text());
        }
    }

    bool inTitle() const
    {
        return m_titleMilestones > 0 ||
               std::any_of(m_open.cbegin(), m_open.cend(), [](const OpenTag& open) { return open.title; });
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
        m_places = placesOf(osisId);
        m_osisId = osisId;
        m_inVerse = true;
        // The note, title and divine name elements open around the verse are open in it too.
        m_verse.clear();
        for (const OpenTag& open : std::as_const(m_open)) {
            m_verse += open.opening;
        }
    }

    void finishVerse()
    {
        if (!m_inVerse) {
            return;
        }
        m_inVerse = false;
        m_verseDepth = -1;
        // Elements still open close with the verse and open again in what follows it.
        for (auto open = m_open.crbegin(); open != m_open.crend(); ++open) {
            m_verse += open->closing;
        }
        m_between.clear();
        for (const OpenTag& open : std::as_const(m_open)) {
            m_between += open.opening;
        }
        for (const Place& place : std::as_const(m_places)) {
            if (place.chapter < 0) {
                fail(QStringLiteral("line %1: \"%2\" is not a verse reference").arg(m_xml.lineNumber()).arg(m_osisId));
            }
            if (place.chapter > MaxChapter || place.verse > MaxVerse) {
                fail(QStringLiteral("line %1: \"%2\" names chapter %3, verse %4; no Bible has a chapter beyond %5 "
                                    "or a verse beyond %6")
                         .arg(m_xml.lineNumber())
                         .arg(m_osisId)
                         .arg(place.chapter)
                         .arg(place.verse)
                         .arg(MaxChapter)
                         .arg(MaxVerse));
            }
        }
        OsisEntry entry;
        try {
            entry = readOsisEntry(m_verse);
        } catch (const std::runtime_error& error) {
            fail(QStringLiteral("%1: %2").arg(m_osisId, QString::fromUtf8(error.what())));
        }
        m_verse.clear();
        const Place& place = m_places.constFirst();
        const int book = osisBookNumber(place.book);
        if (place.chapter == 0 || place.verse == 0) {
            if (book > 0) {
                m_titles.skipEntry(entry);
            }
            return;
        }
        const QString text = book > 0 ? m_titles.verseText(entry) : entry.text;
        m_collector.add(book, place.book, place.chapter, place.verse, text);
        // The other places of joined verses share its text, or its want of text.
        const bool empty = cleanVerseText(text).isEmpty();
        for (qsizetype i = 1; i < m_places.size(); ++i) {
            const Place& joined = m_places.at(i);
            const int joinedBook = osisBookNumber(joined.book);
            if (joined.chapter == 0 || joined.verse == 0) {
                continue;
            }
            if (empty) {
                m_collector.add(joinedBook, joined.book, joined.chapter, joined.verse, QString());
            } else {
                m_collector.join(joinedBook, joined.chapter, joined.verse);
            }
        }
    }

    // A note, title or divine name element open where the reader is, as it stands in the markup.
    struct OpenTag
    {
        QString opening; // empty for a milestone
        QString closing;
        bool title = false;
    };

    QIODevice& m_device;
    const QString m_name;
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
    QVector<Place> m_places;
    QString m_osisId;
    QString m_verse;
    QString m_between;
    QVector<OpenTag> m_open;     // the open note, title and divineName elements and milestones
    QVector<bool> m_endsOnClose; // per open element: whether its end ends a verse
    int m_titleMilestones = 0;   // title milestones begun and not yet ended
};

} // namespace

ImportedBible readOsis(QIODevice& device, const QString& name, const ImportProgress& progress)
{
    return OsisReader(device, name, progress).read();
}

ImportedBible readOsisFile(const QString& path, const ImportProgress& progress)
{
    // Opened without waiting, so that a pipe or a device is refused rather than waited on.
    const QByteArray encoded = QFile::encodeName(path);
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        fail(QStringLiteral("cannot read %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        fail(QStringLiteral("cannot read %1: it is not a regular file (a pipe, a device or a folder); "
                            "choose an OSIS XML file")
                 .arg(path));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    }
    return readOsis(file, QFileInfo(path).fileName(), progress);
}
