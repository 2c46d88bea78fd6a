#include "app/SettingsStore.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

namespace {

// The text of a stored value. Values this store writes are always strings; other forms only
// come from a file edited by hand, where Qt reads "a, b" as a list and "@..." as a typed value.
QString valueText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString: return value.toString();
    case QMetaType::QStringList: return value.toStringList().join(QStringLiteral(", "));
    default: return value.canConvert<QString>() ? value.toString() : QString();
    }
}

} // namespace

QString SettingsStore::defaultFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' + application() + u'/' +
           application() + QStringLiteral(".ini");
}

SettingsStore::SettingsStore()
    : SettingsStore(defaultFileName())
{
}

SettingsStore::SettingsStore(const QString& fileName)
    : m_fileName(fileName)
{
    // Looked at before QSettings opens it: reading a named pipe or a device waits for ever or
    // never ends.
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile()) {
        m_refusal = QStringLiteral("The settings file %1 is not a regular file (it is a folder, a named pipe or a "
                                   "device). Lectoria starts with its default settings and does not save them when "
                                   "it closes.")
                        .arg(fileName);
        return;
    }
    m_settings.emplace(fileName, QSettings::IniFormat);
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::fileName() const
{
    return m_settings ? m_settings->fileName() : m_fileName;
}

QString SettingsStore::refusal() const
{
    return m_refusal;
}

QString SettingsStore::fullKey(const QString& key) const
{
    return section() + u'/' + key;
}

QString SettingsStore::read(const QString& key, const QString& defaultText) const
{
    if (!m_settings)
        return defaultText;
    const QString wanted = fullKey(key);
    if (m_settings->contains(wanted))
        return valueText(m_settings->value(wanted));
    const QStringList keys = m_settings->allKeys();
    for (const QString& stored : keys) {
        if (stored.compare(wanted, Qt::CaseInsensitive) == 0)
            return valueText(m_settings->value(stored));
    }
    return defaultText;
}

void SettingsStore::write(const QString& key, const QString& text)
{
    if (!m_settings)
        throw SettingsError(m_refusal);
    if (!m_settings->isWritable())
        throw SettingsError(QStringLiteral("The settings file %1 cannot be written.").arg(fileName()));
    const QString wanted = fullKey(key);
    const QStringList keys = m_settings->allKeys();
    for (const QString& stored : keys) {
        if (stored != wanted && stored.compare(wanted, Qt::CaseInsensitive) == 0)
            m_settings->remove(stored);
    }
    m_settings->setValue(wanted, text);
}

void SettingsStore::sync()
{
    if (!m_settings)
        throw SettingsError(m_refusal);
    m_settings->sync();
    // A FormatError only says that the earlier file held lines that could not be parsed; the
    // new content has been written all the same.
    if (m_settings->status() == QSettings::AccessError)
        throw SettingsError(QStringLiteral("The settings file %1 could not be written.").arg(fileName()));
}

namespace {
SettingsStore* g_store = nullptr;
} // namespace

SettingsStore& settingsStore()
{
    if (g_store)
        return *g_store;
    static SettingsStore userStore;
    return userStore;
}

void installSettingsStore(SettingsStore* store)
{
    g_store = store;
}
