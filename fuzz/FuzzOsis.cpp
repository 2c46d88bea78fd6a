// libFuzzer target: the OSIS reader. The first byte chooses what the rest is.
//
// Even: a document as it stands. It is read or refused with a description; every verse read lies
// in the 66 books within MaxChapter and MaxVerse, in canonical order, once, with its text clean.
//
// Odd: the recipe of a Bible that a small writer here turns into OSIS, its verses as elements or
// as pairs of milestones, in any order, with notes, headings, chapter and book ends, glossaries and
// other back matter around and inside them, all of which hold the word "Zqx". The reader must give
// back exactly the verses written, in canonical order, and "Zqx" in none of them.
#include "ImportedBible.h"
#include "OsisFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QSet>
#include <QString>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <tuple>

namespace {

const char* const BookNames[] = {"Gen",  "Exod",   "Lev",    "Num",   "Deut", "Josh",  "Judg", "Ruth", "1Sam", "2Sam",
                                 "1Kgs", "2Kgs",   "1Chr",   "2Chr",  "Ezra", "Neh",   "Esth", "Job",  "Ps",   "Prov",
                                 "Eccl", "Song",   "Isa",    "Jer",   "Lam",  "Ezek",  "Dan",  "Hos",  "Joel", "Amos",
                                 "Obad", "Jonah",  "Mic",    "Nah",   "Hab",  "Zeph",  "Hag",  "Zech", "Mal",  "Matt",
                                 "Mark", "Luke",   "John",   "Acts",  "Rom",  "1Cor",  "2Cor", "Gal",  "Eph",  "Phil",
                                 "Col",  "1Thess", "2Thess", "1Tim",  "2Tim", "Titus", "Phlm", "Heb",  "Jas",  "1Pet",
                                 "2Pet", "1John",  "2John",  "3John", "Jude", "Rev"};

// Words of verse text as written in the markup, and as they read.
const char* const Words[][2] = {
    {"In", "In"},       {"the", "the"},       {"beginning", "beginning"},    {"Se\xC3\xB1or", "Se\xC3\xB1or"},
    {"A&amp;B", "A&B"}, {"&lt;x&gt;", "<x>"}, {"&#8217;s", "\xE2\x80\x99s"}, {"1:2", "1:2"},
    {"\"q\"", "\"q\""}};

// Markup that holds no verse text, between verses.
const char* const Between[] = {
    "<p>Zqx</p>", "<title>Zqx</title>", "<div type='introduction'><p>Zqx</p></div>", "<note>Zqx</note>",
    " Zqx ",      "<lg><l>Zqx</l></lg>"};

// Markup inside a verse, after its text, that ends it or holds no verse text.
const char* const Inside[] = {"<note>Zqx</note>", "<title>Zqx</title>", "<chapter eID='c'/>Zqx",
                              "<div eID='b' type='book'/> Zqx", "<div sID='g' type='glossary'/><p>Zqx</p>"};

[[noreturn]] void fault()
{
    std::abort();
}

ImportedBible read(const QByteArray& document)
{
    QBuffer buffer;
    buffer.setData(document);
    buffer.open(QIODevice::ReadOnly);
    return readOsis(buffer, QStringLiteral("fuzz.xml"));
}

void checkVerses(const ImportedBible& bible)
{
    for (qsizetype i = 0; i < bible.verses.size(); ++i) {
        const VerseLine& v = bible.verses.at(i);
        if (v.book < 1 || v.book > 66 || v.chapter < 1 || v.chapter > MaxChapter || v.verse < 1 || v.verse > MaxVerse ||
            v.body.isEmpty() || cleanVerseText(v.body) != v.body) {
            fault();
        }
        if (i > 0) {
            const VerseLine& p = bible.verses.at(i - 1);
            if (std::tie(p.book, p.chapter, p.verse) >= std::tie(v.book, v.chapter, v.verse)) {
                fault();
            }
        }
    }
}

void asItStands(const QByteArray& document)
{
    try {
        checkVerses(read(document));
    } catch (const std::runtime_error& error) {
        if (!*error.what()) {
            fault();
        }
    }
}

void written(FuzzedDataProvider& recipe)
{
    QVector<VerseLine> expected;
    QSet<int> places;
    QByteArray document = "<osis><osisText>";
    int id = 0;
    while (recipe.remaining_bytes() > 0 && expected.size() < 40) {
        const int book = recipe.ConsumeIntegralInRange(1, 66);
        const int chapter = recipe.ConsumeIntegralInRange(1, MaxChapter);
        const int verse = recipe.ConsumeIntegralInRange(1, MaxVerse);
        const int wordCount = recipe.ConsumeIntegralInRange(1, 6);
        QByteArray markup;
        QByteArray text;
        for (int w = 0; w < wordCount; ++w) {
            const auto& word = Words[recipe.ConsumeIntegralInRange<size_t>(0, std::size(Words) - 1)];
            const QByteArray written = word[0];
            markup += (w > 0 ? " " : "") + (recipe.ConsumeBool() ? "<w lemma='x'>" + written + "</w>" : written);
            text += (w > 0 ? " " : "") + QByteArray(word[1]);
        }
        const QByteArray inside =
            recipe.ConsumeBool() ? Inside[recipe.ConsumeIntegralInRange<size_t>(0, std::size(Inside) - 1)] : "";
        const QByteArray between = Between[recipe.ConsumeIntegralInRange<size_t>(0, std::size(Between) - 1)];
        const QByteArray osisId =
            QByteArray(BookNames[book - 1]) + '.' + QByteArray::number(chapter) + '.' + QByteArray::number(verse);
        if (places.contains(book * 1'000'000 + chapter * 1000 + verse)) {
            continue;
        }
        places.insert(book * 1'000'000 + chapter * 1000 + verse);
        expected.append(VerseLine{book, chapter, verse, cleanVerseText(QString::fromUtf8(text))});
        ++id;
        if (recipe.ConsumeBool()) {
            document += "<verse osisID='" + osisId + "'>" + markup + ' ' + inside + "</verse>";
        } else {
            const QByteArray sid = "v" + QByteArray::number(id);
            document += "<verse sID='" + sid + "' osisID='" + osisId + "'/>" + markup + ' ' + inside + "<verse eID='" +
                        sid + "'/>";
        }
        document += between;
    }
    document += "</osisText></osis>";
    if (expected.isEmpty()) {
        return;
    }
    std::sort(expected.begin(), expected.end(), [](const VerseLine& a, const VerseLine& b) {
        return std::tie(a.book, a.chapter, a.verse) < std::tie(b.book, b.chapter, b.verse);
    });
    ImportedBible bible;
    try {
        bible = read(document);
    } catch (const std::runtime_error&) {
        fault(); // a document of the writer is always read
    }
    checkVerses(bible);
    if (bible.verses.size() != expected.size()) {
        fault();
    }
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const VerseLine& a = expected.at(i);
        const VerseLine& b = bible.verses.at(i);
        if (a.book != b.book || a.chapter != b.chapter || a.verse != b.verse || a.body != b.body ||
            b.body.contains(QLatin1String("Zqx"))) {
            fault();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    if (data[0] % 2 == 0) {
        asItStands(QByteArray(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1)));
    } else {
        FuzzedDataProvider recipe(data + 1, size - 1);
        written(recipe);
    }
    return 0;
}
