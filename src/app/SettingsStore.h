#pragma once

#include "store/StoreError.h"

#include <QSettings>
#include <QString>
#include <optional>

// A settings write that did not reach the settings file. Handlers that catch the store's errors
// catch this one too.
class SettingsError : public StoreError
{
public:
    using StoreError::StoreError;
};

// The per-user store of the settings that outlive a run: one text value per key, under
// application "Quorvel" and section "Lectoria". It is an INI file read and written through
// QSettings; the user's file is <config folder>/Quorvel/Quorvel.ini, replaced atomically on sync.
// Key names (and the section name) are matched without regard to case.
class SettingsStore
{
public:
    static QString application() { return QStringLiteral("Quorvel"); }
    static QString section() { return QStringLiteral("Lectoria"); }
    // The user's settings file: Quorvel/Quorvel.ini in the user's config folder
    // ($XDG_CONFIG_HOME, usually ~/.config).
    static QString defaultFileName();

    // The store in the user's settings file.
    SettingsStore();
    // The store in `fileName`; the file and its folders are made on the first sync. Something
    // other than a regular file at `fileName` (a folder, a named pipe, a device; links followed)
    // is never opened: the store then reads only the defaults and writes nothing (see refusal()).
    explicit SettingsStore(const QString& fileName);
    // Writes what is still pending, without reporting a failure.
    virtual ~SettingsStore();

    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    QString fileName() const;

    // Why the settings file is not used, as a sentence for the user; empty when it is used.
    QString refusal() const;

    // The text stored under `key`, or `defaultText` when the key is absent. Never fails: a stored
    // value in one of Qt's own forms reads as its text where it has one (a comma-separated list
    // as its items joined by ", ", a byte array as its bytes) and as empty text otherwise.
    virtual QString read(const QString& key, const QString& defaultText) const;

    // Stores `text` exactly under `key`, in that spelling; a key differing only in case is
    // removed. The value reaches the file on sync() or when the store is destroyed. Throws
    // SettingsError, storing nothing, when the settings file cannot be written or is refused.
    virtual void write(const QString& key, const QString& text);

    // Writes every pending value to the file now. Throws SettingsError when the file cannot be
    // written; the file then keeps its earlier content.
    virtual void sync();

private:
    QString fullKey(const QString& key) const;

    QString m_fileName;
    QString m_refusal;
    std::optional<QSettings> m_settings; // none when the file is refused
};

// The settings store of this run: the user's file, unless a test installed another.
SettingsStore& settingsStore();
void installSettingsStore(SettingsStore* store); // not owned; nullptr goes back to the user's file
