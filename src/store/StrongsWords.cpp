/*
 * Answers which words a verse has and which verses have words with a given Strong's number.
 * ofVerse reads the rows of one verse straight from the words table. versesWith and countOf first
 * bring the typed number to its normal spelling, then let visitPlaces decode the packed list of
 * places stored for it. versesWith groups those places by verse and cuts each word's text out of
 * the Body in memory, while countOf only counts them. The lookups ask available() before touching
 * the tables, and its answer is kept for the life of the object.
 */
#include "store/StrongsWords.h"

#include "store/Database.h"
#include "store/DatabaseData.h"
#include "store/StoreError.h"

#include <sqlite3.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace strongs {

namespace {

// The highest number accepted is 67108863; normalNumber gives nothing above it.
constexpr quint32 LargestNumber = (quint32(1) << 26) - 1;

QStringList split(const unsigned char* text)
{
    // A NULL column gives an empty list, and repeated blanks give no empty items.
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)).split(QLatin1Char(' '), Qt::SkipEmptyParts)
                : QStringList();
}

// A prepared statement that finalizes itself.
struct Statement
{
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

} // namespace

std::optional<QString> normalNumber(QStringView typed, std::optional<Testament> testament)
{
    // Removing the blanks makes "G 26" the same as "G26".
    const QString text = typed.toString().simplified().remove(QLatin1Char(' '));
    if (text.isEmpty()) {
        return std::nullopt;
    }
    QChar letter;
    qsizetype i = 0;
    if (text.at(0).isLetter()) {
        // A typed letter wins over the testament: "H430" stays "H430" even when the New Testament
        // is passed.
        letter = text.at(0).toUpper();
        if (letter != QLatin1Char('G') && letter != QLatin1Char('H')) {
            return std::nullopt;
        }
        i = 1;
    } else if (testament) {
        letter = *testament == Testament::New ? QLatin1Char('G') : QLatin1Char('H');
    } else {
        return std::nullopt;
    }
    qsizetype digits = i;
    // The range is compared directly because QChar::isDigit would also accept digits of other
    // scripts.
    while (digits < text.size() && text.at(digits) >= QLatin1Char('0') && text.at(digits) <= QLatin1Char('9')) {
        ++digits;
    }
    if (digits == i) {
        return std::nullopt;
    }
    QString suffix;
    // One letter from a to z may follow the digits, and only as the last character: "H1254A" gives
    // "H1254a", but "H1254ab" gives nothing.
    if (digits + 1 == text.size() && text.at(digits).isLetter() && text.at(digits).toLower() >= QLatin1Char('a') &&
        text.at(digits).toLower() <= QLatin1Char('z')) {
        suffix = text.at(digits).toLower();
    } else if (digits != text.size()) {
        return std::nullopt;
    }
    bool ok = false;
    // toUInt reports overflow through ok, so an overlong run of digits is refused. Printing the
    // number again drops the leading zeros.
    const quint32 number = text.mid(i, digits - i).toUInt(&ok);
    if (!ok || number == 0 || number > LargestNumber) {
        return std::nullopt;
    }
    return QString(letter) + QString::number(number) + suffix;
}

Words::Words(Database& database)
    : m_database(database)
{
}

Words::~Words() = default;

bool Words::available() const
{
    if (!m_available) {
        Statement check;
        DatabaseData& data = *m_database.m_data;
        if (sqlite3_prepare_v2(data.handle,
                               "SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN (?1, ?2)", -1,
                               &check.stmt, nullptr) != SQLITE_OK) {
            data.fail(QStringLiteral("Cannot read the words of the verses"));
        }
        sqlite3_bind_text(check.stmt, 1, WordsTable, -1, SQLITE_STATIC);
        sqlite3_bind_text(check.stmt, 2, NumbersTable, -1, SQLITE_STATIC);
        // A count always yields one row, so any other result is an error.
        if (sqlite3_step(check.stmt) != SQLITE_ROW) {
            data.fail(QStringLiteral("Cannot read the words of the verses"));
        }
        // Both tables must exist; with just one of them every lookup gives nothing.
        m_available = sqlite3_column_int(check.stmt, 0) == 2;
    }
    return *m_available;
}

QVector<Word> Words::ofVerse(qint64 id) const
{
    QVector<Word> words;
    if (!available()) {
        return words;
    }
    Statement select;
    DatabaseData& data = *m_database.m_data;
    if (sqlite3_prepare_v2(data.handle,
                           "SELECT Position, Offset, Word, Strong, Morph, Red FROM tblWords WHERE ID = ?1 "
                           "ORDER BY Position",
                           -1, &select.stmt, nullptr) != SQLITE_OK) {
        data.fail(QStringLiteral("Cannot read the words of the verses"));
    }
    sqlite3_bind_int64(select.stmt, 1, id);
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(select.stmt)) == SQLITE_ROW) {
        Word word;
        word.position = sqlite3_column_int(select.stmt, 0);
        word.offset = sqlite3_column_int(select.stmt, 1);
        word.text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select.stmt, 2)));
        word.numbers = split(sqlite3_column_text(select.stmt, 3));
        word.morphs = split(sqlite3_column_text(select.stmt, 4));
        word.wordsOfChrist = sqlite3_column_int(select.stmt, 5) != 0;
        words.append(word);
    }
    // The loop also ends on an error. Only SQLITE_DONE means that all the words were read, so a
    // partial list is not returned as complete.
    if (code != SQLITE_DONE) {
        data.fail(QStringLiteral("Cannot read the words of the verses"));
    }
    return words;
}

// Each place is four numbers in a row: the step from the previous ID, the position, the offset and
// the length. Steps 5, 0 and 7 therefore give the IDs 5, 5 and 12, where the step 0 marks another
// word of the same verse. A number without a row gives no visits. Damage is noticed only on
// reaching it, so places before it have already been visited when the error is thrown.
template<typename Visit>
void Words::visitPlaces(const QString& number, Visit&& visit) const
{
    Statement select;
    DatabaseData& data = *m_database.m_data;
    if (sqlite3_prepare_v2(data.handle, "SELECT Places FROM tblStrongs WHERE Number = ?1", -1, &select.stmt, nullptr) !=
        SQLITE_OK) {
        data.fail(QStringLiteral("Cannot read the words of the verses"));
    }
    // SQLITE_STATIC makes SQLite use these bytes without copying them, so key has to live until
    // the step is done.
    const QByteArray key = number.toUtf8();
    sqlite3_bind_text(select.stmt, 1, key.constData(), int(key.size()), SQLITE_STATIC);
    const int code = sqlite3_step(select.stmt);
    if (code == SQLITE_DONE) {
        return;
    }
    if (code != SQLITE_ROW) {
        data.fail(QStringLiteral("Cannot read the words of the verses"));
    }
    // The bytes belong to the statement, which must be neither stepped nor finalized while they
    // are decoded.
    const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(select.stmt, 0));
    const int size = sqlite3_column_bytes(select.stmt, 0);
    int at = 0;
    // One unsigned LEB128 number; false at the end or on a broken one.
    auto next = [&](quint32& value) {
        value = 0;
        // Each byte carries seven bits, lowest first, and its high bit says that more follow: 0xAC
        // 0x02 is 44 + (2 << 7) = 300. The shift limit allows at most five bytes.
        for (int shift = 0; shift < 32 && at < size; shift += 7) {
            const unsigned char byte = bytes[at++];
            value |= quint32(byte & 0x7F) << shift;
            if (!(byte & 0x80)) {
                return true;
            }
        }
        return false;
    };
    qint64 id = 0;
    while (at < size) {
        quint32 idStep = 0;
        quint32 position = 0;
        quint32 offset = 0;
        quint32 length = 0;
        if (!next(idStep) || !next(position) || !next(offset) || !next(length)) {
            throw StoreError(
                QStringLiteral("The index of Strong's number %1 in %2 is damaged.").arg(number, data.path));
        }
        id += idStep;
        visit(id, int(position), int(offset), int(length));
    }
}

QVector<Verse> Words::versesWith(QStringView number, std::optional<Testament> testament) const
{
    QVector<Verse> verses;
    const std::optional<QString> normal = normalNumber(number, testament);
    if (!normal || !available()) {
        return verses;
    }
    // The words' texts come from the Body in memory.
    TableData* main = m_database.m_data->table(u"tblMain");
    int bodyColumn = -1;
    if (main) {
        const auto& columns = main->schema.columns;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (columns[c].compare(QLatin1String("Body"), Qt::CaseInsensitive) == 0) {
                bodyColumn = int(c);
            }
        }
    }
    // Without the table, its ID column, the index or the Body, the verses are still returned, but
    // their words have no text.
    const TableData::ValueIndex* rows = main && main->idColumn >= 0 ? main->valueIndex(main->idColumn) : nullptr;
    const jet::CellColumn* body = main && bodyColumn >= 0 ? &main->columns[std::size_t(bodyColumn)] : nullptr;

    struct Place
    {
        qint64 id;
        int position;
        int offset;
        int length;
    };
    std::vector<Place> places;
    visitPlaces(*normal, [&places](qint64 id, int position, int offset, int length) {
        places.push_back({id, position, offset, length});
    });
    qsizetype verseCount = 0;
    for (std::size_t i = 0; i < places.size(); ++i) {
        // Counts a verse wherever the ID changes: 5, 5, 12 makes two.
        verseCount += i == 0 || places[i].id != places[i - 1].id ? 1 : 0;
    }
    verses.reserve(verseCount);
    // The IDs come in ascending order: each is looked for after the one before.
    auto from = rows ? rows->values.begin() : std::vector<qint64>::const_iterator();
    for (std::size_t i = 0; i < places.size();) {
        // Places of one verse stand next to each other, so the run from i to end is the whole
        // verse.
        std::size_t end = i + 1;
        while (end < places.size() && places[end].id == places[i].id) {
            ++end;
        }
        Verse& verse = verses.emplace_back(Verse{places[i].id, {}});
        verse.words.reserve(qsizetype(end - i));
        int row = -1;
        if (rows && body) {
            // Continuing from the last position is right only while the IDs ascend; values and
            // rows run in parallel, so the position found in one serves the other.
            from = std::lower_bound(from, rows->values.end(), verse.id);
            if (from != rows->values.end() && *from == verse.id) {
                row = rows->rows[std::size_t(from - rows->values.begin())];
            }
        }
        const std::string_view utf8 = row >= 0 ? body->utf8(row) : std::string_view();
        // Offsets count characters: in plain ASCII they are bytes, else the Body is decoded.
        const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; });
        const QString wide = row >= 0 && !ascii ? body->text(row) : QString();
        for (; i < end; ++i) {
            const Place& place = places[i];
            Word& word = verse.words.emplace_back();
            word.position = place.position;
            word.offset = place.offset;
            // A verse missing from the table in memory keeps its positions and offsets, with empty
            // texts.
            if (row < 0) {
                continue;
            }
            if (!ascii) {
                // mid cuts off what lies beyond the end of the Body; the ASCII branch leaves the
                // text empty when the place does not fit.
                word.text = wide.mid(place.offset, place.length);
            } else if (std::size_t(place.offset) + std::size_t(place.length) <= utf8.size()) {
                word.text = QString::fromLatin1(utf8.data() + place.offset, place.length);
            }
        }
    }
    return verses;
}

int Words::countOf(QStringView number, std::optional<Testament> testament) const
{
    const std::optional<QString> normal = normalNumber(number, testament);
    if (!normal || !available()) {
        return 0;
    }
    int count = 0;
    // Counts words, not verses: a verse with two such words adds 2. The Body is not needed.
    visitPlaces(*normal, [&count](qint64, int, int, int) { ++count; });
    return count;
}

} // namespace strongs
