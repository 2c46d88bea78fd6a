// libFuzzer target: the reader of Lectoria's notes file. Whatever the reader accepts, written
// again by the program's own JSON writer and read again, gives the same translation and the same
// notes, in the same order; and a refused file always says why. The notes also go through the
// Markdown and CSV writers, which must take any text.
#include "app/NotesExchange.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what, const QString& detail = {})
{
    std::fprintf(stderr, "FuzzNotesFile: %s %s\n", what, qPrintable(detail));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace NotesExchange;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const std::optional<NotesFile> file = parse(bytes, &error);
    if (!file) {
        if (error.isEmpty())
            fail("a file was refused without a reason");
        return 0;
    }
    if (!error.isEmpty())
        fail("a file was read with an error:", error);

    std::vector<Note> notes;
    notes.reserve(file->notes.size());
    for (const ImportedNote& note : file->notes)
        notes.push_back({note.book, note.chapter, note.verse, QStringLiteral("Book"), QStringLiteral("text"),
                         note.stored, note.colour, note.created, note.changed});
    const QDateTime exported(QDate(2024, 5, 1), QTime(9, 30), Qt::UTC);
    const QByteArray written = render(notes, Format::Json, file->translation, exported);
    const std::optional<NotesFile> again = parse(written, &error);
    if (!again)
        fail("the file written again was refused:", error);
    if (again->translation != file->translation)
        fail("the translation changed:", again->translation);
    if (again->notes.size() != file->notes.size())
        fail("the number of notes changed");
    for (size_t i = 0; i < notes.size(); ++i) {
        const ImportedNote& a = file->notes[i];
        const ImportedNote& b = again->notes[i];
        if (a.book != b.book || a.chapter != b.chapter || a.verse != b.verse || a.stored != b.stored ||
            a.colour != b.colour || a.created != b.created || a.changed != b.changed)
            fail("a note changed:", b.stored);
    }

    for (const Format format : {Format::Markdown, Format::Csv})
        if (render(notes, format, file->translation, exported).isEmpty())
            fail("a readable format wrote nothing");
    return 0;
}
