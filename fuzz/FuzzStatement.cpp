// libFuzzer target: statements of the dialect (a table name, SELECT, CREATE TABLE). Any input
// either parses or raises StoreError with a description.
#include "store/StoreError.h"
#include "store/jet/Statement.h"
#include "store/jet/Value.h"

#include <QString>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const jet::Schema verses{{QStringLiteral("ID"), QStringLiteral("Book"), QStringLiteral("Chapter"),
                                     QStringLiteral("Verse"), QStringLiteral("Body"), QStringLiteral("Note")}};
    static const jet::Schema staging{{QStringLiteral("holytext")}};
    // Names compare without regard to case, so "TBLMAIN" gives the six-column schema and any other
    // unknown name gives null. The returned pointers stay valid after the call because both
    // schemas are static.
    const jet::SchemaLookup lookup = [](QStringView name) -> const jet::Schema* {
        if (name.compare(QLatin1String("tblMain"), Qt::CaseInsensitive) == 0)
            return &verses;
        if (name.compare(QLatin1String("holytext"), Qt::CaseInsensitive) == 0)
            return &staging;
        return nullptr;
    };
    // The input has no terminating NUL, so its size is passed along. Malformed UTF-8 becomes
    // replacement characters and still reaches the parser.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const jet::Statement s = jet::parseStatement(text, lookup);
        (void)s.table.size();
    } catch (const StoreError& e) {
        // Only StoreError is caught here; an exception of another type escapes and ends the run as
        // a failure.
        if (e.description().isEmpty())
            std::abort();
    }
    return 0;
}
