/*
 * Reads the verses of the main window's page in several translations, one column for each.
 * follow() decides whether a column shows the session's own database or needs its own reader, so
 * it has to run before readStudyPage(). That function walks the session's cursor once, collecting
 * the references and the session's own cells, puts the cursor back, and then gives each column
 * those cells or what its read() finds for the references. A StoreError in a column's file stays
 * in that column as its error text.
 */
#include "study/StudyPage.h"

#include "app/ReaderSession.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "store/Translation.h"
#include "store/VerseFields.h"
#include "store/VerseFileReader.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString titleOf(const QString& path)
{
    QString title;
    try {
        title = Translation::ofFile(path).title();
    } catch (const StoreError&) {
        // named by its file name; its column says what is wrong with it
    }
    // A file without a readable title goes by its name less the last suffix: "my.bible.mdb"
    // becomes "my.bible".
    return title.isEmpty() ? QFileInfo(path).completeBaseName() : title;
}

// Resolves links and relative parts so that two spellings of one file compare equal.
// canonicalFilePath() is empty for a file that does not exist, hence the absolute path instead.
QString canonical(const QString& path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QFileInfo(path).absoluteFilePath() : c;
}

QString shownNote(const jet::Value& cell)
{
    if (!isNote(cell))
        return {};
    return noteBoxText(QStringView(cell.text)).toString();
}

} // namespace

// The file named by `kjvFileName` comes first when it exists, then those of "bibles" by name.
// `folder` is joined as it stands and must end in '/'. A missing "bibles" folder adds nothing.
std::vector<StudyTranslation> studyTranslations(const QString& folder, const QString& kjvFileName)
{
    std::vector<StudyTranslation> list;
    const QString kjv = folder + kjvFileName;
    if (QFileInfo(kjv).isFile())
        list.push_back({kjvFileName, kjv, titleOf(kjv)});
    const QDir bibles(folder + QStringLiteral("bibles"));
    for (const QString& name : bibles.entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name))
        list.push_back({QStringLiteral("bibles/") + name, bibles.filePath(name), titleOf(bibles.filePath(name))});
    return list;
}

StudyColumn::StudyColumn(StudyTranslation translation)
    : m_translation(std::move(translation))
    , m_canonical(canonical(m_translation.path))
{
}

// Defaulted here, where VerseFileReader is a complete type, as destroying m_reader requires.
StudyColumn::~StudyColumn() = default;
StudyColumn::StudyColumn(StudyColumn&&) noexcept = default;
StudyColumn& StudyColumn::operator=(StudyColumn&&) noexcept = default;

void StudyColumn::follow(const ReaderSession& session, bool retry, bool open)
{
    const Database* database = session.VerseDatabase();
    m_sessions = database && canonical(database->path()) == m_canonical;
    // The session already reads this file, so the column gives up its own reader, what it kept and
    // an earlier error.
    if (m_sessions) {
        m_reader.reset();
        m_read.clear();
        m_error.clear();
        return;
    }
    // Nothing to do with a reader open, or when opening is not wanted. A file that failed before
    // is tried again just on `retry`, so a broken one is not reopened at each step of the page.
    if (m_reader || !open || (!m_error.isEmpty() && !retry))
        return;
    try {
        m_reader = std::make_unique<VerseFileReader>(m_translation.path);
        m_read.clear();
        m_error.clear();
    } catch (const StoreError& e) {
        m_error = e.description();
    }
}

std::vector<StudyCell> StudyColumn::read(const std::vector<StudyReference>& references)
{
    std::vector<StudyCell> cells(references.size());
    // Still one cell for each reference, so the rows line up with the other columns.
    if (!m_reader)
        return cells;
    // A step of the page brings one reference and keeps the others: those read already are taken
    // from what this connection read of them (the file is read only here).
    if (m_read.size() > MostKept)
        m_read.clear();
    try {
        for (size_t i = 0; i < references.size(); ++i) {
            const StudyReference& r = references[i];
            // Book, chapter and verse packed in one number: 43, 3, 16 gives 43 * 65536 + 3 * 256 +
            // 16 = 2818832.
            const quint32 key = quint32(r.book) << 16 | quint32(r.chapter & 0xff) << 8 | quint32(r.verse & 0xff);
            // The masks keep eight bits, so chapter 256 would share its key with chapter 0. Such
            // references bypass the kept cells and are read from the file each time.
            const bool plain = r.chapter >= 0 && r.chapter < 256 && r.verse >= 0 && r.verse < 256;
            if (const auto kept = m_read.constFind(key); plain && kept != m_read.cend()) {
                cells[i] = *kept;
                continue;
            }
            if (const auto v = m_reader->verse(r.book, r.chapter, r.verse)) {
                cells[i].present = true;
                cells[i].body = v->body;
                if (isNote(QStringView(v->note)))
                    cells[i].note = noteBoxText(QStringView(v->note)).toString();
            }
            // A verse the file lacks is kept as well, which saves looking for it again.
            if (plain)
                m_read.insert(key, cells[i]);
        }
    } catch (const StoreError& e) {
        // One failure drops the whole page of this column, cells already read included. With the
        // reader gone and the error set, follow() leaves the file alone until a retry.
        m_reader.reset();
        m_read.clear();
        m_error = e.description();
        return std::vector<StudyCell>(references.size());
    }
    return cells;
}

StudyPage readStudyPage(ReaderSession& session, std::vector<StudyColumn>& columns, int verses)
{
    StudyPage page;
    std::vector<StudyCell> own; // the session's rows
    if (Recordset* rs = session.CurrentRecordset()) {
        // Counts the rows passed, which can be fewer than `verses` at the end of the records, so
        // that the cursor returns to where the page began.
        int appended = 0;
        for (int count = 0; count < verses; ++count) {
            if (rs->bof())
                rs->moveFirst();
            if (rs->eof())
                break;
            const StudyReference r{int(rs->field(VerseField::Book).toString().toInt()),
                                   int(rs->field(VerseField::Chapter).toString().toInt()),
                                   int(rs->field(VerseField::Verse).toString().toInt())};
            QString text;
            try {
                text = session.Books.name(r.book) + QStringLiteral(" %1:%2").arg(r.chapter).arg(r.verse);
            } catch (const StoreError&) {
                // a row that names no book is named by its numbers
                text = QStringLiteral("%1 %2:%3").arg(r.book).arg(r.chapter).arg(r.verse);
            }
            page.references.push_back(r);
            page.referenceTexts.push_back(text);
            own.push_back({true, rs->field(VerseField::Body).toString(), shownNote(rs->field(VerseField::Note))});
            ++appended;
            rs->moveNext();
        }
        for (int i = 0; i < appended; ++i)
            rs->movePrevious();
    }
    page.cells.reserve(columns.size());
    // One entry for each column, in the order of `columns`. Without a recordset the references are
    // empty, and so are the entries.
    for (StudyColumn& column : columns)
        page.cells.push_back(column.isSessions() ? own : column.read(page.references));
    return page;
}
