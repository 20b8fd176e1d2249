#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace platform::com {

struct RegistryEntry {
    QString progId;         // "Library.Class"
    QUuid clsid;            // the class identifier the library's factory answers to
    QString file;           // absolute path of the library
    QString typeLibVersion; // "6.0"

    friend bool operator==(const RegistryEntry&, const RegistryEntry&) = default;
};

// The path a library file is known by: its canonical path (links resolved) when it
// exists, else the cleaned absolute path; so that another path to the same file finds
// its registration.
QString libraryPath(const QString& file);

// The map from programmatic identifier to class, library file and type library
// version, kept in a JSON file. Identifiers match regardless of case.
//
// Where it lives (fromEnvironment):
//   1. COM_REGISTRY_FILE, when set, names the one file that is read and written;
//   2. otherwise registrations are written to the per-user file
//      $XDG_CONFIG_HOME/cw-com/registry.json (~/.config when unset), and a lookup reads
//      that file first and then, for an identifier it lacks, the system-wide files
//      <dir>/cw-com/registry.json for each dir of $XDG_CONFIG_DIRS (/etc/xdg when
//      unset), in order.
//
// A damaged or unreadable file, or one that cannot be written, raises
// FileAccessFailed naming the file; a damaged file is never overwritten.
class Registry {
public:
    static Registry fromEnvironment();

    // Why the file cannot be read as a registry (cut off, not JSON, entries without a
    // class id or an absolute path), or an empty text when it can, is missing or cannot
    // be opened.
    static QString damage(const QString& file);
    explicit Registry(QString writableFile, QStringList systemFiles = {});

    const QString& writableFile() const { return m_writableFile; }

    std::optional<RegistryEntry> find(const QString& progId) const;

    // The entries of the writable file, in identifier order.
    QList<RegistryEntry> entries() const;

    // Adds the entries or replaces those with the same identifiers, in one atomic write.
    void put(const QList<RegistryEntry>& entries);

    // Removes every entry naming the library file (by libraryPath); returns what it
    // removed.
    QList<RegistryEntry> removeFile(const QString& file);

private:
    QString m_writableFile;
    QStringList m_systemFiles;
};

} // namespace platform::com
