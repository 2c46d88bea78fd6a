/*
 * Reads commentaries, lexicons and topical dictionaries from the installed SWORD library into a
 * StudyWork. Each public function loads a Library of its own; kindOf() decides whether and how a
 * module is read, and readStudyModule() passes it to the reader for that kind. The readers walk
 * the module from top to bottom, convert entries with the markup functions and count what they
 * leave out, which summary() later puts into words. Module pointers belong to the Library and are
 * valid only while it lives, so results are copied into Qt strings.
 */
#include "StudyModule.h"

#include "StudyMarkup.h"

#include <swlog.h>
#include <swmgr.h>
#include <swmodule.h>
#include <versekey.h>

#include <QFileInfo>

#include <memory>
#include <optional>
#include <stdexcept>

namespace {

// Being noreturn, it lets callers use a pointer after the check without an else branch.
[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

QString text(const char* value)
{
    return value ? QString::fromUtf8(value).trimmed() : QString();
}

// The library, with one repair: a commentary whose configuration names the driver with 4-byte
// entry sizes (zCom4) while its index holds 2-byte ones, as Debian's Matthew Henry's Concise
// Commentary does, is read with the driver that fits its index; otherwise every entry is read at
// the wrong place. An index entry of zCom is 10 bytes long, one of zCom4 12.
class Library : public sword::SWMgr
{
public:
    // The base class is told not to load by itself: during its constructor a virtual call would
    // reach its own createModule() and not the override below. load() therefore runs here, after
    // the log level is set.
    Library()
        : sword::SWMgr(nullptr, nullptr, false)
    {
        sword::SWLog::getSystemLog()->setLogLevel(sword::SWLog::LOG_ERROR);
        load();
    }

protected:
    sword::SWModule* createModule(const char* name, const char* driver, sword::ConfigEntMap& section) override
    {
        const QByteArray given(driver ? driver : "");
        if (given == "zCom4" || given == "zCom") {
            static const sword::SWBuf dataPath("DataPath");
            const auto entry = section.find(dataPath);
            const QString folder = QString::fromUtf8(prefixPath) + QLatin1Char('/') +
                                   (entry == section.end() ? QString() : QString::fromUtf8(entry->second.c_str()));
            const bool fourByte = indexFits(folder, 12);
            const bool twoByte = indexFits(folder, 10);
            // The driver changes only when the index fits the other size alone. An index of 130
            // bytes fits 10 but not 12, so zCom is used; one of 120 bytes fits both and the
            // configuration stands. It also stands when there are no index files, since neither
            // size fits then.
            if (given == "zCom4" && twoByte && !fourByte) {
                return sword::SWMgr::createModule(name, "zCom", section);
            }
            if (given == "zCom" && fourByte && !twoByte) {
                return sword::SWMgr::createModule(name, "zCom4", section);
            }
        }
        return sword::SWMgr::createModule(name, driver, section);
    }

private:
    // Whether the index files of both testaments are whole numbers of entries of that size.
    static bool indexFits(const QString& folder, qint64 entrySize)
    {
        bool any = false;
        for (const char* file : {"/ot.bzv", "/nt.bzv", "/ot.czv", "/nt.czv"}) {
            const QFileInfo index(folder + QLatin1String(file));
            if (index.exists() && index.size() > 0) {
                if (index.size() % entrySize != 0) {
                    return false;
                }
                any = true;
            }
        }
        return any;
    }
};

// The configuration can hold several Feature lines, so the whole range of that key is searched.
bool hasFeature(sword::SWModule* module, const char* feature)
{
    const sword::ConfigEntMap& config = module->getConfig();
    for (auto it = config.lower_bound("Feature"); it != config.upper_bound("Feature"); ++it) {
        if (it->second == feature) {
            return true;
        }
    }
    return false;
}

// The kind of a module, or nothing for one that cannot be imported.
std::optional<QString> kindOf(sword::SWModule* module)
{
    const QByteArray type(module->getType());
    if (type == sword::SWMgr::MODTYPE_BIBLES) {
        return QStringLiteral("bible");
    }
    if (type == sword::SWMgr::MODTYPE_COMMENTARIES) {
        return studyKindName(StudyKind::Commentary);
    }
    if (type == sword::SWMgr::MODTYPE_LEXDICTS) {
        // Tested before the features that exclude a module, so a dictionary of Greek or Hebrew
        // definitions counts as a lexicon even if it also has images. What remains after both
        // tests is taken for a topical dictionary.
        if (hasFeature(module, "GreekDef") || hasFeature(module, "HebrewDef")) {
            return studyKindName(StudyKind::Lexicon);
        }
        if (hasFeature(module, "DailyDevotion") || hasFeature(module, "Images")) {
            return std::nullopt;
        }
        return studyKindName(StudyKind::Topics);
    }
    return std::nullopt;
}

StudyWorkInfo infoOf(sword::SWModule* module, StudyKind kind)
{
    StudyWorkInfo info;
    info.kind = kind;
    info.module = text(module->getName());
    info.name = text(module->getDescription());
    info.language = text(module->getLanguage());
    info.source = QStringLiteral("SWORD module %1").arg(info.module);
    const QString textSource = text(module->getConfigEntry("TextSource"));
    if (!textSource.isEmpty()) {
        info.source += QStringLiteral(", from %1").arg(textSource);
    }
    QStringList licence;
    for (const char* entry : {"ShortCopyright", "Copyright", "CopyrightHolder", "DistributionLicense"}) {
        const QString value = text(module->getConfigEntry(entry));
        // Some modules repeat the same words under several keys; each distinct value is kept once,
        // in the order of the list.
        if (!value.isEmpty() && !licence.contains(value)) {
            licence += value;
        }
    }
    info.licence = licence.join(QLatin1Char('\n'));
    return info;
}

class Progress
{
public:
    Progress(const ImportProgress& report, long total)
        : m_report(report)
        , m_total(std::max(1L, total))
    {
    }
    void at(long done)
    {
        // `done` is capped at the total, so the percentage cannot pass 100.
        const int percent = int(std::min(done, m_total) * 100 / m_total);
        if (m_report && percent != m_last) {
            m_report(percent);
            m_last = percent;
        }
    }

private:
    const ImportProgress& m_report;
    long m_total;
    int m_last = -1;
};

// The entries of a commentary. Verses that the module links to one text are one entry, from the
// first of them to the last; places without text are left out.
void readCommentary(sword::SWModule* module, StudyWork& work, const ImportProgress& report)
{
    std::unique_ptr<sword::SWKey> created(module->createKey());
    auto* key = dynamic_cast<sword::VerseKey*>(created.get());
    if (!key) {
        fail(QStringLiteral("the module \"%1\" has no verse keys").arg(work.info.module));
    }
    // Makes the walk stop at introductions too, which would otherwise be passed over.
    key->setIntros(true);
    module->setKey(*key);
    // Linked verses must be visited one by one, because each of them moves the end of the entry
    // further.
    module->setSkipConsecutiveLinks(false);
    sword::VerseKey last(*key);
    last.setPosition(sword::BOTTOM);
    // The index of the last position serves as the total, and the index of each stored entry as
    // the progress.
    Progress progress(report, last.getIndex());
    sword::VerseKey previous(*key);
    bool open = false; // whether the last entry read may go on with a linked place

    for (module->setPosition(sword::TOP); !module->popError(); module->increment()) {
        const auto* at = dynamic_cast<const sword::VerseKey*>(module->getKey());
        if (!at || at->getTestament() == 0 || at->getBook() == 0) {
            open = false;
            continue; // the module's and the testaments' introductions
        }
        const int book = osisBookNumber(QString::fromLatin1(at->getOSISBookName()));
        const ImportedPlace place{book, at->getChapter(), at->getVerse()};
        // Three verses linked to one text give one comment: the first is appended with itself as
        // both ends, then the second and the third each move `last`. `open` prevents a link to a
        // place that was left out from extending an older comment.
        const bool linked = open && module->isLinked(&previous, at);
        // Must follow the link test, which needs the place before this one, and come before the
        // exits below, so that places without text are remembered too.
        previous = *at;
        if (linked) {
            work.comments.last().last = place;
            continue;
        }
        open = false;
        const char* raw = module->getRawEntry();
        if (!raw || !*raw) {
            // Places without text are usual in a commentary and are not counted as skipped. Only
            // text in a book without a number is.
            continue;
        }
        if (book == 0) {
            ++work.skippedEntries;
            continue;
        }
        StudyHtml html = studyHtml(QString::fromUtf8(raw));
        if (html.html.isEmpty()) {
            continue;
        }
        work.comments.append(ImportedComment{place, place, std::move(html.html)});
        open = true;
        progress.at(at->getIndex());
    }
}

// Walks a dictionary twice: first to count the entries, as the total for the progress, then to
// hand the key and raw text of each to `read`. Both walks need the same link setting, or the count
// would not match.
template<typename Read>
void readEntries(sword::SWModule* module, const ImportProgress& report, Read read)
{
    module->setSkipConsecutiveLinks(true);
    long count = 0;
    for (module->setPosition(sword::TOP); !module->popError(); module->increment()) {
        ++count;
    }
    Progress progress(report, count);
    long done = 0;
    for (module->setPosition(sword::TOP); !module->popError(); module->increment()) {
        read(QString::fromUtf8(module->getKeyText()), QString::fromUtf8(module->getRawEntry()));
        progress.at(++done);
    }
}

void readLexicon(sword::SWModule* module, StudyWork& work, const ImportProgress& report)
{
    const QChar prefix = hasFeature(module, "HebrewDef") ? QLatin1Char('H') : QLatin1Char('G');
    QSet<QString> keys;
    readEntries(module, report, [&](const QString& key, const QString& raw) {
        ImportedLexiconEntry entry = lexiconEntry(key, raw, prefix);
        // The first entry of a key wins. Later ones are counted as skipped, since tblLexicon has
        // the key as its primary key and would refuse them.
        if (entry.key.isEmpty() || keys.contains(entry.key) || raw.trimmed().isEmpty()) {
            ++work.skippedEntries;
            return;
        }
        keys.insert(entry.key);
        work.lexicon.append(std::move(entry));
    });
}

void readTopics(sword::SWModule* module, StudyWork& work, const ImportProgress& report)
{
    readEntries(module, report, [&](const QString& key, const QString& raw) {
        const QString topic = key.simplified();
        StudyHtml html = studyHtml(raw);
        if (topic.isEmpty() || html.html.isEmpty()) {
            ++work.skippedEntries;
            return;
        }
        // Moves only the HTML string; the list of passages in `html` is still read below.
        ImportedTopic entry{topic, std::move(html.html), {}};
        for (const QString& osisRef : std::as_const(html.passages)) {
            ImportedReference reference;
            if (parseOsisReference(osisRef, reference)) {
                entry.references.append(reference);
            } else {
                // The passage is missing from the topic's references, but its link stays in the
                // body.
                ++work.unreadReferences;
            }
        }
        work.topics.append(std::move(entry));
    });
}

// For the error message of readStudyModule(). Bibles are listed too, because kindOf() gives them a
// kind.
QString installed(sword::SWMgr& library)
{
    QStringList names;
    for (const auto& [name, module] : library.Modules) {
        if (kindOf(module)) {
            names += text(module->getName());
        }
    }
    return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
}

} // namespace

// Returns Bibles as well, with the kind "bible"; modules without a kind are left out.
QVector<ImportableModule> listImportableModules()
{
    Library library;
    QVector<ImportableModule> modules;
    for (const auto& [name, module] : library.Modules) {
        if (const std::optional<QString> kind = kindOf(module)) {
            modules.append(
                {text(module->getName()), text(module->getLanguage()), text(module->getDescription()), *kind});
        }
    }
    return modules;
}

bool isStudyModule(const QString& name)
{
    Library library;
    sword::SWModule* module = library.getModule(name.toUtf8().constData());
    // A name that is not installed also gives true. readStudyModule() then fails with a message
    // that lists the installed modules.
    return !module || qstrcmp(module->getType(), sword::SWMgr::MODTYPE_BIBLES) != 0;
}

StudyWork readStudyModule(const QString& name, const ImportProgress& progress)
{
    Library library;
    sword::SWModule* module = library.getModule(name.toUtf8().constData());
    if (!module) {
        fail(QStringLiteral("no SWORD module named \"%1\" is installed (installed: %2)").arg(name, installed(library)));
    }
    const std::optional<QString> kind = kindOf(module);
    if (!kind || *kind == u"bible") {
        const QByteArray type(module->getType());
        // A kind that is set can only be a Bible at this point, so the tests after the first
        // describe modules that kindOf() refused.
        const QString what = kind                                     ? QStringLiteral("a Bible")
                             : type == sword::SWMgr::MODTYPE_GENBOOKS ? QStringLiteral("a general book")
                             : hasFeature(module, "DailyDevotion")    ? QStringLiteral("a book of daily devotions")
                             : hasFeature(module, "Images")
                                 ? QStringLiteral("a book of images")
                                 : QStringLiteral("a module of the kind \"%1\"").arg(QString::fromUtf8(type));
        fail(QStringLiteral("the SWORD module \"%1\" is %2, which Lectoria does not import as a commentary, lexicon "
                            "or topical dictionary")
                 .arg(name, what));
    }
    StudyWork work;
    if (*kind == studyKindName(StudyKind::Commentary)) {
        work.info = infoOf(module, StudyKind::Commentary);
        readCommentary(module, work, progress);
    } else if (*kind == studyKindName(StudyKind::Lexicon)) {
        work.info = infoOf(module, StudyKind::Lexicon);
        readLexicon(module, work, progress);
    } else {
        work.info = infoOf(module, StudyKind::Topics);
        readTopics(module, work, progress);
    }
    // A module whose entries were all left out is an error, not an empty work.
    if (work.comments.isEmpty() && work.lexicon.isEmpty() && work.topics.isEmpty()) {
        fail(QStringLiteral("the SWORD module \"%1\" holds no entry that can be read").arg(name));
    }
    // The dictionary readers reach 100 on their last entry, so the callback may get 100 twice.
    if (progress) {
        progress(100);
    }
    return work;
}

QString StudyWork::summary() const
{
    // readStudyModule() fills one of the three lists, so the sum is the size of that one.
    const qsizetype count = comments.size() + lexicon.size() + topics.size();
    // The name goes in last, so a "%1" within it is not taken for a placeholder. One topic gives
    // "Imported 1 topic of" and the name.
    QString text = QStringLiteral("Imported %1 %2 of %3.")
                       .arg(count)
                       .arg(QLatin1String(info.kind == StudyKind::Topics ? (count == 1 ? "topic" : "topics")
                                                                         : (count == 1 ? "entry" : "entries")))
                       .arg(info.name);
    QStringList skipped;
    if (skippedEntries > 0) {
        skipped += QStringLiteral("%1 entries outside the 66 books or without a usable key").arg(skippedEntries);
    }
    if (unreadReferences > 0) {
        skipped +=
            QStringLiteral("%1 references that name no place of the 66 books (kept as text)").arg(unreadReferences);
    }
    text += skipped.isEmpty() ? QStringLiteral(" Nothing was skipped.")
                              : QStringLiteral(" Skipped: %1.").arg(skipped.join(QStringLiteral("; ")));
    return text;
}
