/*
 * Exercises the component registry through real files in temporary folders: which file a lookup
 * consults first, how entries are replaced and removed, and how damaged or unwritable files are
 * reported. One fixture points the environment variables behind Registry::fromEnvironment at
 * folders of its own; the remaining tests open the shared fixture's registryFile directly.
 * Registry objects are made afresh for the same path again and again, so what one writes has to
 * reach another through the file alone.
 */
#include "ComFixture.h"

#include "platform/com/Errors.h"
#include "platform/com/Registry.h"

#include <QJsonDocument>
#include <QJsonObject>

using platform::com::Registry;
using platform::com::RegistryEntry;

namespace {

// Writes n as twelve decimal digits into the last group of the class id, so n = 2 ends in
// 000000000002. With the default, entries share one class id and the tests tell them apart by
// file.
RegistryEntry entry(const QString& progId, const QString& file, int n = 1) {
    return {progId,
            QUuid(QStringLiteral("{00000000-0000-4000-8000-%1}").arg(n, 12, 10, QChar('0'))), file,
            QStringLiteral("1.0")};
}

// Points the configuration places at folders of the test, and restores them.
class ComRegistryPlaces : public ::testing::Test {
protected:
    // The old values are recorded before anything is changed. If the folder is invalid, the
    // assertion leaves first, saved stays empty and TearDown restores nothing.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (const char* name : {"COM_REGISTRY_FILE", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "HOME"})
            saved.emplace_back(name, qgetenv(name), qEnvironmentVariableIsSet(name));
        // Left set, it would send fromEnvironment to another file than the folders under test.
        qunsetenv("COM_REGISTRY_FILE");
    }
    void TearDown() override {
        // A variable that was unset has to be removed again; writing back its empty value would
        // leave it defined.
        for (const auto& [name, value, set] : saved)
            set ? qputenv(name, value) : qunsetenv(name);
    }
    QString path(const QString& relative) const { return dir.filePath(relative); }

    QTemporaryDir dir;
    // Name, former value and whether the variable was set at all, since qgetenv gives an empty
    // array both for unset and for empty.
    std::vector<std::tuple<const char*, QByteArray, bool>> saved;
};

} // namespace

TEST_F(ComRegistryPlaces, PerUserFileFirstThenSystemFilesInOrder) {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(path("home")));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(path("site") + ":" + path("vendor")));

    // Built before any of the files exist. The lookups below still find what is written later, so
    // the object must not settle its contents here.
    const Registry registry = Registry::fromEnvironment();
    EXPECT_EQ(registry.writableFile(), path("home/cw-com/registry.json"));

    Registry(path("vendor/cw-com/registry.json"))
        .put(
            {entry("Lib.Shared", "/vendor/shared.so"), entry("Lib.VendorOnly", "/vendor/only.so")});
    // Lib.Shared now stands in both system files with different libraries. The site folder comes
    // first in XDG_CONFIG_DIRS, so its entry must win although the vendor file was written
    // earlier.
    Registry(path("site/cw-com/registry.json")).put({entry("Lib.Shared", "/site/shared.so")});
    Registry(registry.writableFile()).put({entry("Lib.Mine", "/home/mine.so")});

    EXPECT_EQ(registry.find("Lib.Mine")->file, "/home/mine.so");
    EXPECT_EQ(registry.find("Lib.Shared")->file, "/site/shared.so");
    EXPECT_EQ(registry.find("lib.vendoronly")->file, "/vendor/only.so");
    EXPECT_FALSE(registry.find("Lib.Nowhere"));

    // The user's own registration shadows the system-wide one.
    Registry(registry.writableFile()).put({entry("Lib.Shared", "/home/shared.so")});
    EXPECT_EQ(registry.find("Lib.Shared")->file, "/home/shared.so");
}

TEST_F(ComRegistryPlaces, DefaultsAndTheVariableThatPointsElsewhere) {
    // Without XDG_CONFIG_HOME the per-user file falls back to .config below HOME.
    qunsetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(path("user")));
    EXPECT_EQ(Registry::fromEnvironment().writableFile(),
              path("user/.config/cw-com/registry.json"));

    // Takes over for reading and writing alike: the put lands in this file, and the default one is
    // not even created.
    qputenv("COM_REGISTRY_FILE", QFile::encodeName(path("elsewhere.json")));
    Registry::fromEnvironment().put({entry("Lib.Here", "/x/here.so")});
    EXPECT_TRUE(QFile::exists(path("elsewhere.json")));
    EXPECT_FALSE(QFile::exists(path("user/.config/cw-com/registry.json")));
    EXPECT_TRUE(Registry::fromEnvironment().find("Lib.Here"));
}

TEST_F(ComRegistry, PutReplacesByIdentifierAndRemoveFileTakesOnlyThatFile) {
    Registry registry(registryFile);
    registry.put({entry("B.Two", "/lib/b.so", 2), entry("A.One", "/lib/a.so", 1)});
    // Identifiers are compared without case, so a.one replaces A.One along with its spelling,
    // class id and file. B.Other shares only the library with B.Two and is added beside it, which
    // makes three entries.
    registry.put({entry("a.one", "/lib/a2.so", 3), entry("B.Other", "/lib/b.so", 4)});

    const QList<RegistryEntry> all = registry.entries();
    ASSERT_EQ(all.size(), 3);
    // Capitals sort before small letters, which puts both B entries ahead of a.one.
    EXPECT_EQ(all[0], entry("B.Other", "/lib/b.so", 4));
    EXPECT_EQ(all[1], entry("B.Two", "/lib/b.so", 2));
    EXPECT_EQ(all[2], entry("a.one", "/lib/a2.so", 3));

    const QList<RegistryEntry> removed = registry.removeFile("/lib/b.so");
    EXPECT_EQ(removed.size(), 2);
    EXPECT_EQ(registry.entries(), QList<RegistryEntry>{entry("a.one", "/lib/a2.so", 3)});

    // Written as a plain JSON file that a person can read and mend.
    QFile f(registryFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject classes = QJsonDocument::fromJson(f.readAll()).object()["classes"].toObject();
    EXPECT_EQ(classes["a.one"].toObject()["file"].toString(), "/lib/a2.so");
}

TEST_F(ComRegistry, DamagedFileIsReportedAndNeverOverwritten) {
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"{ \"classes\": { ", "damaged"},
        {"[1, 2]", "no \"classes\" object"},
        // A bare library name would be looked for along the search path.
        {R"({"classes": {"X.Y": {"clsid": "{00000000-0000-4000-8000-000000000001}",
                                  "file": "libx.so", "typeLibVersion": "1.0"}}})",
         "absolute library path"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        {
            // The inner scope closes the file, so the text is flushed to disk before the registry
            // reads it.
            QFile f(registryFile);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.text);
        }
        Registry registry(registryFile);
        expectError([&] { registry.find("X.Y"); }, platform::com::FileAccessFailed, registryFile,
                    c.why);
        // Writing has to fail as well: a put that took the damaged file for an empty one would
        // wipe out whatever a person could still rescue from it.
        expectError([&] { registry.put({entry("A.B", "/a.so")}); }, platform::com::FileAccessFailed,
                    registryFile, registryFile);
        QFile f(registryFile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray(c.text));
    }
}

TEST_F(ComRegistry, RegistryThatCannotBeWritten) {
    // A folder that cannot exist, since a file holds its name: fails even for root.
    const QString blocked = textFile() + "/registry.json";
    expectError([&] { Registry(blocked).put({entry("A.B", "/a.so")}); },
                platform::com::FileAccessFailed, blocked, "Cannot write the component registry");
    // Nothing to read there is simply nothing registered.
    EXPECT_FALSE(Registry(blocked).find("A.B"));
}
