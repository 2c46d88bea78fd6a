/*
 * Finds the Bibles installed for the SWORD library and turns one of them into an ImportedBible.
 * Both public functions open the library afresh and return copied strings, so their results do not
 * depend on the manager that owns the modules. readSwordModule() walks the places of the module in
 * order, handing verses to a VerseCollector and introductions to VerseTitles. How a linked place
 * is treated depends on what the place before it held, so the walk has to stay sequential.
 */
#include "SwordModule.h"

#include "OsisEntry.h"

#include <swlog.h>
#include <swmgr.h>
#include <swmodule.h>
#include <versekey.h>

#include <memory>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

QString text(const char* value)
{
    return value ? QString::fromUtf8(value).trimmed() : QString();
}

bool isBible(sword::SWModule* module)
{
    // The null test comes first, so what getModule() returns for an unknown name can be passed in
    // directly.
    return module && qstrcmp(module->getType(), sword::SWMgr::MODTYPE_BIBLES) == 0;
}

// The library, quiet: a module it cannot read is reported by us, not on its own log.
std::unique_ptr<sword::SWMgr> openLibrary()
{
    sword::SWLog::getSystemLog()->setLogLevel(sword::SWLog::LOG_ERROR);
    auto manager = std::make_unique<sword::SWMgr>();
    // Modules whose markup is not OSIS are read as the library strips them; none of what the
    // options below switch on is verse text.
    for (const char* option : {"Footnotes", "Strong's Numbers", "Morphological Tags", "Headings", "Cross-references",
                               "Lemmas", "Word Javascript", "Morpheme Segmentation"}) {
        manager->setGlobalOption(option, "Off");
    }
    return manager;
}

Translation translationOf(sword::SWModule* module)
{
    Translation t;
    t.name = text(module->getDescription());
    t.abbreviation = text(module->getConfigEntry("Abbreviation"));
    if (t.abbreviation.isEmpty()) {
        t.abbreviation = text(module->getName());
    }
    t.language = text(module->getLanguage());
    t.source = QStringLiteral("SWORD module %1").arg(text(module->getName()));
    QStringList licence;
    for (const char* entry : {"ShortCopyright", "Copyright", "CopyrightHolder", "DistributionLicense"}) {
        const QString value = text(module->getConfigEntry(entry));
        if (!value.isEmpty() && !licence.contains(value)) {
            licence += value;
        }
    }
    t.licence = licence.join(QLatin1Char('\n'));
    return t;
}

} // namespace

QVector<SwordModuleInfo> listSwordModules()
{
    const auto manager = openLibrary();
    QVector<SwordModuleInfo> modules;
    for (const auto& [name, module] : manager->Modules) {
        if (isBible(module)) {
            modules.append({text(module->getName()), text(module->getLanguage()), text(module->getDescription())});
        }
    }
    return modules;
}

ImportedBible readSwordModule(const QString& name, const ImportProgress& progress)
{
    const auto manager = openLibrary();
    sword::SWModule* module = manager->getModule(name.toUtf8().constData());
    if (!isBible(module)) {
        QStringList installed;
        for (const auto& [other, candidate] : manager->Modules) {
            if (isBible(candidate)) {
                installed += text(candidate->getName());
            }
        }
        fail(QStringLiteral("no SWORD Bible module named \"%1\" is installed (installed: %2)")
                 .arg(name, installed.isEmpty() ? QStringLiteral("none") : installed.join(QStringLiteral(", "))));
    }
    const bool osisMarkup = module->getMarkup() == sword::FMT_OSIS;

    ImportedBible bible;
    bible.translation = translationOf(module);
    VerseCollector collector(bible);
    VerseTitles titles;

    std::unique_ptr<sword::SWKey> created(module->createKey());
    auto* key = dynamic_cast<sword::VerseKey*>(created.get());
    if (!key) {
        fail(QStringLiteral("the module \"%1\" has no verse keys").arg(name));
    }
    // With intros on, the walk also stops at chapter 0 and verse 0, where book and chapter
    // introductions lie; their entries go to `titles` below.
    key->setIntros(true);
    module->setKey(*key);
    // Linked entries (verses joined in one) are read one by one, to tell them from empty ones.
    module->setSkipConsecutiveLinks(false);
    // A copy is moved to the end to learn the highest index, which leaves `key` where it is. The
    // total is at least 1 because it is a divisor below.
    sword::VerseKey last(*key);
    last.setPosition(sword::BOTTOM);
    const long total = std::max(1L, last.getIndex());
    int lastPercent = -1;
    sword::VerseKey previous(*key);
    bool havePrevious = false;
    bool previousText = false; // whether the previous place held text

    for (module->setPosition(sword::TOP); !module->popError(); module->increment()) {
        const auto* at = dynamic_cast<const sword::VerseKey*>(module->getKey());
        if (!at || at->getTestament() == 0 || at->getBook() == 0) {
            continue; // the module's and the testaments' introductions
        }
        const QString bookName = text(at->getOSISBookName());
        const int book = osisBookNumber(bookName);
        const int chapter = at->getChapter();
        const int verse = at->getVerse();
        // This has to come before `previous` is overwritten. `previous` is a copy because `at`
        // points to the module's own key, which moves on with increment().
        const bool linked = havePrevious && module->isLinked(&previous, at);
        previous = *at;
        havePrevious = true;
        const bool place = chapter > 0 && verse > 0;
        if (linked) {
            // previousText stays as it is in this branch, so a chain holds together: if verse 1
            // has text and verses 2 and 3 are linked on from it, both are joined. After a place
            // without text, a linked verse is added as empty.
            if (place && previousText) {
                collector.join(book, chapter, verse);
            } else if (place) {
                collector.add(book, bookName, chapter, verse, QString());
            }
            continue;
        }
        const char* raw = module->getRawEntry();
        if (!raw || !*raw) {
            // A place of the versification that the module leaves empty.
            if (place) {
                collector.add(book, bookName, chapter, verse, QString());
            }
            previousText = false;
            continue;
        }
        OsisEntry entry;
        if (osisMarkup) {
            try {
                entry = readOsisEntry(QString::fromUtf8(raw));
            } catch (const std::runtime_error& error) {
                // Puts the place, such as Gen.1.1, before the message, since readOsisEntry() is
                // given the entry alone and cannot name it.
                fail(QStringLiteral("%1: %2").arg(text(at->getOSISRef()), QString::fromUtf8(error.what())));
            }
        } else {
            entry.text = QString::fromUtf8(module->stripText());
        }
        if (!place) {
            if (book > 0) {
                titles.skipEntry(entry);
            }
            // Without this, a verse linked to an introduction would be joined to the verse before
            // that introduction.
            previousText = false;
            continue;
        }
        const QString verseText = book > 0 ? titles.verseText(entry) : entry.text;
        // Judged by the cleaned text, not the raw entry: an entry that has markup but no words
        // left counts as empty, and places linked to it are not joined.
        previousText = !cleanVerseText(verseText).isEmpty();
        collector.add(book, bookName, chapter, verse, verseText);
        if (progress) {
            // Index 15000 of 30000 gives 50. Linked and empty places skip this step, so
            // percentages can be passed over.
            const int percent = int(at->getIndex() * 100 / total);
            if (percent != lastPercent) {
                progress(percent);
                lastPercent = percent;
            }
        }
    }
    collector.finish();
    if (progress) {
        progress(100);
    }
    return bible;
}
