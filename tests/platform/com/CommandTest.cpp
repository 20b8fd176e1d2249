/*
 * Runs the register command and a host program as processes of their own and checks their exit
 * codes and what they print. The fixture puts the registry's path into COM_REGISTRY_FILE, which
 * child processes inherit, so what one process registers is what the next one looks up. The tests
 * follow a library from registration to removal, go through the ways the command can fail, and
 * damage a registry to see when it is replaced.
 */
#include "ComFixture.h"

#include "platform/com/Registry.h"

namespace {

// The command works on the registry that COM_REGISTRY_FILE names at the moment of the call. An
// exit code of -1 means that it crashed.
ProcessResult registerCommand(const QStringList& args) {
    return run(REGISTER_COMMAND_FILE, args);
}
// The host ends with 0 when creation and calls went through, 1 when an error ended it early, and 2
// when it did not get exactly one argument.
ProcessResult hostProcess(const QString& progId) {
    return run(TEST_HOST_FILE, {progId});
}

} // namespace

// The whole road as a deployment takes it: the command registers the library, a host
// in another process creates the class by its identifier and calls it by name.
TEST_F(ComRegistry, RegisterCreateInAnotherProcessUnregister) {
    // The command gets the path as the macro spells it, but must print it absolute and cleaned.
    const QString file = componentFile();
    ProcessResult registered = registerCommand({TEST_COMPONENT_FILE});
    ASSERT_EQ(registered.exitCode, 0) << registered.err.toStdString();
    EXPECT_TRUE(registered.out.contains("Registered ComTest.Counter: class "
                                        "{4f0c1a9e-2b7d-4c55-9e1a-3d6b8f2a7c01}, file " +
                                        file + ", version 1.0\n"))
        << registered.out.toStdString();
    EXPECT_TRUE(registered.out.contains("Registered ComTest.Greeter:"));
    EXPECT_TRUE(registered.out.contains("Registry: " + registryFile));

    // The host catches the error of Fail separately and prints it, so its exit code stays 0.
    ProcessResult host = hostProcess("ComTest.Counter");
    EXPECT_EQ(host.exitCode, 0) << host.err.toStdString();
    EXPECT_EQ(host.out, QStringLiteral("Count=5\nFail=%1|ComTest.Counter|An unknown error has "
                                       "occurred!\n")
                            .arg(platform::Error::ObjectErrorBase + 9999));

    ProcessResult unregistered = registerCommand({"--unregister", TEST_COMPONENT_FILE});
    ASSERT_EQ(unregistered.exitCode, 0) << unregistered.err.toStdString();
    EXPECT_EQ(unregistered.out.count("Unregistered ComTest."), 3);

    // Creation now raises in the host, which prints the error to standard output; hence the check
    // on out and not on err.
    host = hostProcess("ComTest.Counter");
    EXPECT_EQ(host.exitCode, 1);
    EXPECT_EQ(host.out, "error=429|ComTest.Counter|Cannot create object: \"ComTest.Counter\" is "
                        "not registered\n");
}

TEST_F(ComRegistry, RegisterCommandFailsClearly) {
    const QString missing = dir.filePath("missing.so");
    const QString text = textFile();
    // A path below a plain file: no folder can exist there, so writing fails whatever rights the
    // user has.
    const QString blocked = text + "/registry.json";
    const struct {
        const char* what;
        QStringList args;
        QString registry;
        int exitCode;
        QString message;
    } cases[] = {
        {"no file", {}, registryFile, 2, "Usage: countwell-register"},
        // A file that is not there or cannot be written ends as a file failure (3), a file
        // that is no component as refused input (1).
        {"missing file", {missing}, registryFile, 3, "File not found: " + missing},
        {"missing file, unregister",
         {"--unregister", missing},
         registryFile,
         3,
         "File not found: " + missing},
        {"not a shared library", {text}, registryFile, 1, "Error in loading library " + text},
        {"no entry points",
         {PLAIN_LIBRARY_FILE},
         registryFile,
         1,
         "Can't find entry point DllRegisterServer"},
        {"registry not writable",
         {TEST_COMPONENT_FILE},
         blocked,
         3,
         "Cannot write the component registry " + blocked},
    };
    // Each case sets the registry anew, as the last one points it elsewhere.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qputenv("COM_REGISTRY_FILE", QFile::encodeName(c.registry));
        const ProcessResult r = registerCommand(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_EQ(r.out, "");
    }
    // No failed run may leave a registry behind, not even an empty one.
    EXPECT_FALSE(QFile::exists(registryFile));
}

// A registry cut off half way: refused as it is; with --replace-damaged it is kept
// beside itself, byte for byte, and the registration goes into a new one.
TEST_F(ComRegistry, RegisterCommandSetsADamagedRegistryAsideOnlyWhenAsked) {
    ASSERT_EQ(registerCommand({TEST_COMPONENT_FILE}).exitCode, 0);
    QByteArray whole;
    {
        QFile f(registryFile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        whole = f.readAll();
    }
    const QByteArray cut = whole.left(whole.size() / 2);
    // A failed ASSERT in here leaves only the lambda; the test itself would go on.
    const auto write = [&](const QByteArray& text) {
        QFile f(registryFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    write(cut);

    // A registry that does not read is a file failure.
    const ProcessResult refused = registerCommand({TEST_COMPONENT_FILE});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_TRUE(refused.err.contains("is damaged")) << refused.err.toStdString();

    const ProcessResult replaced = registerCommand({"--replace-damaged", TEST_COMPONENT_FILE});
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
    EXPECT_TRUE(replaced.err.contains("The component registry " + registryFile + " is damaged"))
        << replaced.err.toStdString();
    // The text after ".damaged-" is not fixed, so the copy is looked up by pattern.
    const QStringList copies =
        QDir(dir.path()).entryList({QFileInfo(registryFile).fileName() + ".damaged-*"});
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(replaced.err.contains("Kept it as " + dir.filePath(copies.first())));
    QFile copy(dir.filePath(copies.first()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), cut);
    EXPECT_TRUE(replaced.out.contains("Registered ComTest.Counter:"));
    EXPECT_EQ(platform::com::Registry::damage(registryFile), "");

    // A sound registry is left alone.
    const ProcessResult again = registerCommand({"--replace-damaged", TEST_COMPONENT_FILE});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.err, "");
    // Still the one copy from before: the option alone sets nothing aside.
    EXPECT_EQ(
        QDir(dir.path()).entryList({QFileInfo(registryFile).fileName() + ".damaged-*"}).size(), 1);
}
