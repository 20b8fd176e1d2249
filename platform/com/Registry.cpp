#include "platform/com/Registry.h"

#include "platform/com/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <utility>

namespace platform::com {

namespace {

const QString kRelativePath = QStringLiteral("cw-com/registry.json");

Error damaged(const QString& file, const QString& why) {
    return Error(FileAccessFailed, file,
                 QStringLiteral("The component registry %1 is damaged: %2").arg(file, why));
}

QList<RegistryEntry> parse(const QString& file, const QByteArray& text);

QList<RegistryEntry> readFile(const QString& file) {
    QFile in(file);
    if (!in.exists()) return {};
    if (!in.open(QIODevice::ReadOnly))
        throw Error(FileAccessFailed, file,
                    QStringLiteral("Cannot read the component registry %1: %2")
                        .arg(file, in.errorString()));
    return parse(file, in.readAll());
}

QList<RegistryEntry> parse(const QString& file, const QByteArray& text) {
    if (text.trimmed().isEmpty()) return {};

    QJsonParseError parse{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &parse);
    if (parse.error != QJsonParseError::NoError) throw damaged(file, parse.errorString());
    const QJsonValue classes = document.object().value(QLatin1String("classes"));
    if (!document.isObject() || !classes.isObject())
        throw damaged(file, QStringLiteral("no \"classes\" object"));

    QList<RegistryEntry> entries;
    const QJsonObject table = classes.toObject();
    for (auto it = table.begin(); it != table.end(); ++it) {
        const QJsonObject fields = it.value().toObject();
        RegistryEntry entry{it.key(), QUuid(fields.value(QLatin1String("clsid")).toString()),
                            fields.value(QLatin1String("file")).toString(),
                            fields.value(QLatin1String("typeLibVersion")).toString()};
        // Only an absolute path is loaded: a bare name would be looked for along the
        // library search path, wherever that points.
        if (entry.progId.isEmpty() || entry.clsid.isNull() || !QDir::isAbsolutePath(entry.file))
            throw damaged(file, QStringLiteral("the entry \"%1\" needs a class id and an "
                                               "absolute library path")
                                    .arg(entry.progId));
        entries.append(entry);
    }
    return entries;
}

// Replaces the whole file with the given entries, creating its folder first if needed.
void writeFile(const QString& file, const QList<RegistryEntry>& entries) {
    const auto failed = [&](const QString& why) {
        return Error(FileAccessFailed, file,
                     QStringLiteral("Cannot write the component registry %1: %2").arg(file, why));
    };
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder))
        throw failed(QStringLiteral("cannot create the folder %1").arg(folder));

    QJsonObject table;
    for (const RegistryEntry& entry : entries)
        table.insert(entry.progId,
                     QJsonObject{{QLatin1String("clsid"), entry.clsid.toString()},
                                 {QLatin1String("file"), entry.file},
                                 {QLatin1String("typeLibVersion"), entry.typeLibVersion}});
    const QByteArray text = QJsonDocument(QJsonObject{{QLatin1String("classes"), table}})
                                .toJson(QJsonDocument::Indented);

    // QSaveFile writes to a temporary file and puts it in place on commit. If opening or writing
    // fails, the chain stops before commit and the previous registry stays as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
        throw failed(out.errorString());
}

bool sameId(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// An exact match wins over one that differs in case, wherever it stands in the list. With
// "Lib.Thing" and "lib.thing" both present, "lib.thing" finds the second, while "LIB.THING" finds
// whichever comes first.
std::optional<RegistryEntry> findIn(const QList<RegistryEntry>& entries, const QString& progId) {
    const auto exact = std::find_if(entries.begin(), entries.end(),
                                    [&](const RegistryEntry& e) { return e.progId == progId; });
    if (exact != entries.end()) return *exact;
    const auto anyCase = std::find_if(entries.begin(), entries.end(), [&](const RegistryEntry& e) {
        return sameId(e.progId, progId);
    });
    if (anyCase != entries.end()) return *anyCase;
    return std::nullopt;
}

} // namespace

QString libraryPath(const QString& file) {
    const QFileInfo info(file);
    // Empty when the file does not exist. A missing "/opt/x/../b.so" then becomes "/opt/b.so", so
    // entries of a deleted library can still be compared.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QString Registry::damage(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return {};
    try {
        parse(file, in.readAll());
    } catch (const Error& e) {
        return e.description();
    }
    return {};
}

Registry Registry::fromEnvironment() {
    const QString pointed = qEnvironmentVariable("COM_REGISTRY_FILE");
    // An empty variable counts as unset. A relative path is resolved against the current directory
    // now, so a later change of directory does not move the registry.
    if (!pointed.isEmpty()) return Registry(QFileInfo(pointed).absoluteFilePath());

    // On this platform the generic configuration places are $XDG_CONFIG_HOME first, then
    // $XDG_CONFIG_DIRS, with their usual defaults.
    QStringList places = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // The standard locations include the writable one, which find() already reads first.
    places.removeAll(user);
    QStringList systemFiles;
    for (const QString& place : std::as_const(places))
        systemFiles.append(place + QLatin1Char('/') + kRelativePath);
    return Registry(user + QLatin1Char('/') + kRelativePath, systemFiles);
}

Registry::Registry(QString writableFile, QStringList systemFiles)
    : m_writableFile(std::move(writableFile)), m_systemFiles(std::move(systemFiles)) {}

// Files are tried one at a time, so a match in any case in the user's file beats an exact match in
// a system file. Files after the hit are not read, and damage in an earlier one raises instead of
// falling through.
std::optional<RegistryEntry> Registry::find(const QString& progId) const {
    if (auto entry = findIn(readFile(m_writableFile), progId)) return entry;
    for (const QString& file : m_systemFiles)
        if (auto entry = findIn(readFile(file), progId)) return entry;
    return std::nullopt;
}

QList<RegistryEntry> Registry::entries() const {
    QList<RegistryEntry> all = readFile(m_writableFile);
    // The order is case-sensitive, so "Zoo.A" comes before "app.B".
    std::sort(all.begin(), all.end(),
              [](const RegistryEntry& a, const RegistryEntry& b) { return a.progId < b.progId; });
    return all;
}

void Registry::put(const QList<RegistryEntry>& added) {
    QList<RegistryEntry> all = readFile(m_writableFile);
    for (const RegistryEntry& entry : added) {
        // Drops every spelling of the identifier, including one added earlier in this loop: given
        // "Lib.A" and then "lib.a", only the last remains.
        all.removeIf([&](const RegistryEntry& e) { return sameId(e.progId, entry.progId); });
        all.append(entry);
    }
    writeFile(m_writableFile, all);
}

QList<RegistryEntry> Registry::removeFile(const QString& file) {
    // Both sides go through libraryPath, so an entry stored through a symbolic link still matches.
    const QString wanted = libraryPath(file);
    const auto naming = [&](const RegistryEntry& e) { return libraryPath(e.file) == wanted; };
    QList<RegistryEntry> all = readFile(m_writableFile);
    QList<RegistryEntry> removed;
    for (const RegistryEntry& e : std::as_const(all))
        if (naming(e)) removed.append(e);
    // With nothing to remove, the file is neither rewritten nor created.
    if (removed.isEmpty()) return removed;
    all.removeIf(naming);
    writeFile(m_writableFile, all);
    return removed;
}

} // namespace platform::com
