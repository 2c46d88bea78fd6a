// libFuzzer target: criteria of the verse table, parsed and evaluated over a few rows. Any input
// either parses or raises StoreError with a description; evaluation never crashes. The texts that
// the criterion tells a search to look for first are checked against the evaluation: a row that
// matches holds one of them, and when they are said to suffice, a row that holds one matches.
#include "store/StoreError.h"
#include "store/jet/FoldedColumn.h"
#include "store/jet/Statement.h"
#include "store/jet/Value.h"

#include <QString>
#include <cstdint>
#include <cstdlib>

namespace {

const jet::Schema& schema()
{
    static const jet::Schema s{{QStringLiteral("ID"), QStringLiteral("Book"), QStringLiteral("Chapter"),
                                QStringLiteral("Verse"), QStringLiteral("Body"), QStringLiteral("Note")}};
    return s;
}

std::vector<jet::Row> rows()
{
    auto row = [](qint64 id, qint64 book, const char* body, const char* note) {
        return jet::Row{jet::Cell::make(jet::Value::fromInteger(id)),
                        jet::Cell::make(jet::Value::fromInteger(book)),
                        jet::Cell::make(jet::Value::fromInteger(1)),
                        jet::Cell::make(jet::Value::fromInteger(id)),
                        jet::Cell::make(jet::Value::fromText(QString::fromUtf8(body))),
                        jet::Cell::make(note ? jet::Value::fromText(QString::fromUtf8(note)) : jet::Value::null())};
    };
    return {row(2, 1, "In the beginning God created the heaven and the earth.", nullptr),
            row(23181, 40, "The LORD's word, \"quoted\" and 'single'", "a note"), row(31155, 66, "", "")};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<jet::Row> sample = rows();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const jet::Criterion c = jet::Criterion::parse(text, schema());
        const jet::Criterion::RequiredTexts required = c.requiredTexts();
        for (const jet::Row& r : sample) {
            const bool matches = c.matches(r);
            bool holds = required.texts.empty();
            for (const auto& [column, literal] : required.texts) {
                jet::FoldedColumn folded;
                folded.append(r[std::size_t(column)].value);
                holds = holds || folded.text(0).find(literal) != std::string_view::npos;
            }
            if ((matches && !holds) || (required.sufficient && holds && !matches))
                std::abort();
        }
    } catch (const StoreError& e) {
        if (e.description().isEmpty())
            std::abort();
    }
    return 0;
}
